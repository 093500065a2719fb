#pragma once

#include "benchfigures.h"

#include <memory>
#include <string>
#include <vector>

class TVorskForm;

struct TBenchTimes {
    double Wall;
    double Processor; // what this process itself spent, whatever else runs
};

// Measures one corpus in one process: the floor (each info.dat read into
// memory and scanned, nothing else) against the program's own intake through
// the window, then the list commands on a full list.
class TBenchSession {
public:
    TBenchSession(const std::vector<std::string>& Paths, bool Cold, TBenchFigures& Figures);
    ~TBenchSession();

    // Floor and intake alternate; the list is cleared after every round.
    void RunRounds(int Rounds);
    void RunListCommands(int Repeats);

    // Median over the rounds of intake time / floor time of the same round.
    double IntakeVsFloor() const;

private:
    TBenchTimes FloorPass();
    TBenchTimes IntakePass();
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
    std::vector<double> Ratios_;
    int FloorRows_ = -1;
};
