// The host application's warning box, which every subsystem's failure message goes through.
#pragma once

#include <string>

// A modal box without owner window, captioned "WARNING", with the error icon and OK.
void ShowWarning(const std::string& text);
