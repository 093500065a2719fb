#pragma once

#include <functional>
#include <string>

// Runs the window's events until Done holds, asleep between them as the
// program's own event loop is: a loop that polls would take a core from the
// very threads whose work is being timed. Throws when Done does not come
// within LimitMilliseconds; What names the wait in that message.
void RunEventsUntil(const std::function<bool()>& Done, int LimitMilliseconds, const std::string& What);
