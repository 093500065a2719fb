#pragma once

#include <stdexcept>
#include <string>

// A file-system failure that no caller absorbs: it ends the handler and is
// shown in the error dialog. Its text names the file and the system's reason.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
