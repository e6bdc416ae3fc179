// The start-up dialogs: templates 146 and 148 of the resource script, created modeless with
// CreateDialogParam; their procedure is the system's, reached through one Win32 dialog
// procedure.
#include "platform/win32/win32_host.h"

namespace {

DialogProcedure ProcedureOf(HWND dialog) {
  return reinterpret_cast<DialogProcedure>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The system's procedure comes with WM_INITDIALOG as the creation parameter; messages
// before it (such as WM_SETFONT) are left to the dialog manager.
INT_PTR CALLBACK SystemDialogProcedure(HWND dialog, UINT code, WPARAM wParam, LPARAM lParam) {
  if (code == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return ProcedureOf(dialog)(Handle(dialog), MessageKind::InitDialog, wParam, 0) ? TRUE : FALSE;
  }
  const DialogProcedure procedure = ProcedureOf(dialog);
  if (procedure == nullptr) return FALSE;
  return procedure(Handle(dialog), KindOfMessage(code), wParam, lParam) ? TRUE : FALSE;
}

}  // namespace

WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure) {
  if (procedure == nullptr) return nullptr;
  return Handle(CreateDialogParamW(ProgramInstance(), MAKEINTRESOURCEW(dialogTemplate.resourceId),
                                   Hwnd(parent), SystemDialogProcedure,
                                   reinterpret_cast<LPARAM>(procedure)));
}

bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text) {
  // A button's line breaks are "\r\n" in Windows' texts.
  std::string windowsText;
  for (char c : text) {
    if (c == '\n') windowsText += '\r';
    windowsText += c;
  }
  return SetDlgItemTextW(Hwnd(dialog), static_cast<int>(controlId),
                         WideFromUtf8(windowsText).c_str()) != FALSE;
}

bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  MSG msg = MsgFromMessage(message);
  return IsDialogMessageW(Hwnd(dialog), &msg) != FALSE;
}
