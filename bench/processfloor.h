#pragma once

#include <string>
#include <vector>

// The floor of intake's own work at the machine's limit: separate processes
// side by side (copies of this program), each on an equal share of the
// packages, each reading info.dat with plain libzip and passing it through a
// scratch file of its own as intake must, then scanning it. Processes share
// no allocator, no address space and no locks, so what intake pays beyond
// this is what its threads pay for living in one process.
class TProcessFloor {
public:
    TProcessFloor(const std::vector<std::string>& Paths, int Processes);
    ~TProcessFloor();
    TProcessFloor(const TProcessFloor&) = delete;
    TProcessFloor& operator=(const TProcessFloor&) = delete;

    // One pass: the processes are started and wait until all are ready, so
    // that starting a program is not timed; the time runs from the signal to
    // go until the last one has ended. Milliseconds; Rows gets the packages
    // read and Processor what the processes spent on the work itself, in
    // milliseconds (their start and end not counted).
    double Pass(int& Rows, double& Processor);

private:
    std::string Folder_;
    std::string PathList_;
    int Processes_;
};

// The part a copy of this program runs when started with "--floor-part";
// its exit code. Whether Arguments ask for it.
bool IsFloorPart(int ArgumentCount, char** Arguments);
int RunFloorPart(int ArgumentCount, char** Arguments);
