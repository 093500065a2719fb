#pragma once

#include "cli/runreport.h"

#include <string>

// The run as a table for people: one line per package, in the order given,
// with its state, its path and its new name; beneath it, indented, why it
// cannot go ahead or what the user should know, in the window's words; then
// the files that are no song packages (with Verbose) and the counts. Control
// characters in names show as their control pictures, so that a name cannot
// break a line or steer the terminal.
std::string HumanReport(const TRunReport& Report, bool Verbose);
