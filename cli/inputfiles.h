#pragma once

#include <string>
#include <vector>

// One file that a PATH named or that a folder PATH holds.
struct TInputFile {
    std::string Path;
    // A regular file (or a link to one), read as a package; anything else
    // (a pipe, a device) is only counted, since reading it could wait forever.
    bool Regular = true;
};

// A PATH that gives no files because it cannot be read.
struct TPathProblem {
    std::string Path;
    std::string Reason; // the system's words
};

struct TInputFiles {
    std::vector<TInputFile> Files;
    std::vector<TPathProblem> Problems;
};

// The files that the PATHs name, in the order given. A folder gives its files
// in the order of their names' bytes (code points on Windows), whatever the
// locale; with Recursive, each folder inside it gives its files at the place
// of its name, in turn. Links to folders are not followed inside a folder, so
// that a link cannot lead round in a circle; a link named as a PATH is.
// Paths are joined with the folder as given, so they stay relative where it is.
TInputFiles CollectInputFiles(const std::vector<std::string>& Paths, bool Recursive);
