#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a program run through its real executable gave.
struct TProgramRun {
    int Status = -1; // the exit status; -1 when it did not end by itself
    std::string Output;
    std::string Errors;
};

// Runs Program with Arguments (bytes, as a shell passes them) in the working
// folder Folder, with nothing on standard input and its output and errors
// caught in files of Capture (neither is a terminal), and waits for its end.
TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::filesystem::path& Folder, const std::filesystem::path& Capture);
