/*
 * Closes the message with a full stop, unless it is empty, before the advice on both buttons.
 */
#include "util/errordialogtext.h"

std::string ErrorDialogText(std::string_view Message)
{
    std::string Text(Message);
    if (!Text.empty() && Text.back() != '.')
        Text += '.';
    Text += "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
    return Text;
}
