#pragma once

#include <string>
#include <string_view>

// The text of the dialog that shows an error no handler absorbed.
std::string ErrorDialogText(std::string_view Message);
