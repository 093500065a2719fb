#pragma once

#include "bench/benchfigures.h"

#include <memory>
#include <string>
#include <vector>

class TProcessFloor;
class TVorskForm;

struct TBenchTimes {
    double Wall;
    double Processor; // what this process itself spent, whatever else runs
    double ThisThread; // what the thread that measured spent: for intake, the window's
};

// Measures one corpus: the floor (each info.dat read into memory and scanned,
// nothing else, one package after another), the parallel floor (the same read
// on as many threads as intake has workers), the process floor (intake's own
// work, scratch file and all, in as many separate processes), against the
// program's own intake through the window, then the list commands on a full
// list.
class TBenchSession {
public:
    TBenchSession(const std::vector<std::string>& Paths, bool Cold, TBenchFigures& Figures);
    ~TBenchSession();

    // Floors and intake alternate; the list is cleared after every round.
    void RunRounds(int Rounds);
    void RunListCommands(int Repeats);

    // Medians over the rounds of intake time / floor time of the same round.
    double IntakeVsFloor() const;
    double IntakeVsParallelFloor() const;
    double IntakeVsProcessFloor() const;

private:
    TBenchTimes FloorPass();
    TBenchTimes ParallelFloorPass();
    TBenchTimes ProcessFloorPass();
    TBenchTimes IntakePass();
    // A drop of these paths on the window, read to its end.
    void Drop(std::vector<std::string> Paths);
    void Warm();
    void Fill();
    void SortColumns(int Repeats);
    void SelectRows();
    void Keystrokes();
    void ToggleChecks(int Repeats);
    void RemoveRows(int Repeats);
    void RenameCleanup();

    const std::vector<std::string>& Paths_;
    bool Cold_;
    TBenchFigures& Figures_;
    std::unique_ptr<TVorskForm> Form_;
    std::unique_ptr<TProcessFloor> ProcessFloor_;
    std::vector<double> Ratios_;
    std::vector<double> ParallelRatios_;
    std::vector<double> ProcessRatios_;
    double LongestBlock_ = 0;
    int FloorRows_ = -1;
};
