#pragma once

#include "bench/benchpackage.h"

#include <string>
#include <vector>

// The benchmark's song packages on disk. A folder that already holds the
// complete corpus for the same count is used as it is; otherwise the
// packages are written (again). Without a folder the corpus goes into a
// private temporary folder that is removed with this object. With fewer
// Distinct packages than Count, the first Distinct are written and every
// later one is a hard link to one of them under a name of its own: many
// packages without the disk they would take. The links stay in the folder;
// a run of a smaller count in it would read their names with the folder.
class TBenchCorpus {
public:
    TBenchCorpus(const std::string& Folder, int Count, int Distinct = 0, TBenchLayout Layout = TBenchLayout::Mixed);
    ~TBenchCorpus();
    TBenchCorpus(const TBenchCorpus&) = delete;
    TBenchCorpus& operator=(const TBenchCorpus&) = delete;

    const std::vector<std::string>& Paths() const { return Paths_; }
    bool WasWritten() const { return Written_; }

private:
    bool IsComplete(const std::string& Marker) const;
    void Write(const std::string& Marker);
    void LinkCopies();

    std::string Folder_;
    bool Private_ = false;
    bool Written_ = false;
    int Count_;
    int Distinct_;
    TBenchLayout Layout_;
    std::vector<std::string> Paths_;
};
