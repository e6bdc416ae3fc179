#include "app/warning.h"

#include "platform/platform.h"

void ShowWarning(const std::string& text) {
  ShowErrorMessageBox(text, "WARNING");
}
