#include "app/app.h"

WindowHandle DialogHandle = nullptr;

namespace {

struct DialogText {
  uint32_t id;
  const char* chinese;
  const char* english;
};

constexpr DialogText kPromptText = {control::kPlayModePrompt, "您選擇的操作方式是",
                                    "You Would Play by"};
// Both choice texts go to the same read-only field; the button pressed last decides which one it
// shows.
constexpr DialogText kMouseChoiceText = {control::kPlayModeChoice, "滑鼠 (Mouse)", "Mouse"};
constexpr DialogText kKeyboardChoiceText = {control::kPlayModeChoice, "鍵盤 (Keyboard)",
                                            "Keyboard"};
constexpr DialogText kMouseButtonText = {control::kMouseButton, "滑鼠\nMouse", "Mouse"};
constexpr DialogText kKeyboardButtonText = {control::kKeyboardButton, "鍵盤\nKeyboard", "Keyboard"};
constexpr DialogText kOkButtonText = {kIdOk, "確定\nOK", "OK"};
constexpr const char* kWaitChineseNote = "系統設定中,請稍候......";

void SetText(WindowHandle dialog, const DialogText& text) {
  SetDialogItemText(dialog, text.id, ChineseLanguage ? text.chinese : text.english);
}

// The control's identifier is the low 16 bits of wParam; the high word of a command carries a
// notification code and must not take part in the comparison.
uint32_t CommandId(uint64_t wParam) {
  return static_cast<uint32_t>(wParam & 0xFFFF);
}

// Destroys a start-up dialog; the handle is forgotten with it, so nothing is sent to a
// window that no longer exists.
void DestroyStartUpDialog(WindowHandle dialog) {
  DestroyWindow(dialog);
  if (DialogHandle == dialog) DialogHandle = nullptr;
}

}  // namespace

// The static template is built on the first call and outlives every dialog made from it, so
// returning a reference is sound.
const DialogTemplate& PlayModeDialogTemplate() {
  static const DialogTemplate kTemplate = {
      kPlayModeDialogId,
      187,
      159,
      "System",
      10,
      {
          {control::kPlayModeTitle, ControlKind::StaticCentredFramed, 7, 7, 173, 34, ""},
          {control::kPlayModePrompt, ControlKind::StaticCentred, 7, 49, 94, 12, ""},
          {control::kPlayModeChoice, ControlKind::EditCentredReadOnly, 105, 49, 75, 12, ""},
          {control::kMouseButton, ControlKind::PushButtonMultiline, 7, 68, 82, 50, ""},
          {control::kKeyboardButton, ControlKind::PushButtonMultiline, 98, 68, 82, 50, ""},
          {kIdOk, ControlKind::PushButtonMultiline, 7, 122, 173, 30, ""},
      }};
  return kTemplate;
}

// The last control has identifier 0 because its text is fixed here and no code needs to address
// it.
const DialogTemplate& WaitDialogTemplate() {
  static const DialogTemplate kTemplate = {
      kWaitDialogId,
      187,
      96,
      "System",
      10,
      {
          {control::kWaitTitle, ControlKind::StaticCentred, 7, 5, 173, 15, ""},
          {control::kWaitEnglishTitle, ControlKind::StaticCentred, 7, 17, 173, 15, ""},
          {control::kWaitChineseNote, ControlKind::StaticCentred, 7, 46, 173, 15, ""},
          {0, ControlKind::StaticCentred, 7, 65, 173, 11, "Setup System, Please Wait......"},
      }};
  return kTemplate;
}

bool PlayModeDialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t) {
  if (kind == MessageKind::InitDialog) {
    SetWindowText(dialog, GameTitle);
    MouseMode = 1;  // mouse play is preselected
    SetDialogItemText(dialog, control::kPlayModeTitle, GameTitle);
    SetText(dialog, kPromptText);
    SetText(dialog, kMouseChoiceText);
    SetText(dialog, kMouseButtonText);
    SetText(dialog, kKeyboardButtonText);
    SetText(dialog, kOkButtonText);
    CentreOnScreen(dialog);
    return true;
  }
  if (kind != MessageKind::Command) return false;
  switch (CommandId(wParam)) {
    case control::kMouseButton:
      // A press changes only the mode and the text shown; the player can still switch until OK.
      MouseMode = 1;
      SetText(dialog, kMouseChoiceText);
      break;
    case control::kKeyboardButton:
      MouseMode = 0;
      SetText(dialog, kKeyboardChoiceText);
      break;
    case kIdOk:
      DestroyStartUpDialog(dialog);
      // Only this ends the loop in RunPlayModeDialog. MouseMode keeps the last button's value, or
      // the preselected 1 if neither was pressed.
      ModeChosen = true;
      break;
    default:
      break;
  }
  return false;
}

bool WaitDialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t) {
  if (kind == MessageKind::InitDialog) {
    SetWindowText(dialog, GameTitle);
    SetDialogItemText(dialog, control::kWaitTitle, GameTitle);
    // Outside a Chinese system GameTitle is already the English title, so the second title line
    // and the Chinese note stay blank.
    SetDialogItemText(dialog, control::kWaitEnglishTitle, ChineseLanguage ? EnglishTitle : "");
    SetDialogItemText(dialog, control::kWaitChineseNote, ChineseLanguage ? kWaitChineseNote : "");
    CentreOnScreen(dialog);
    return true;
  }
  // CloseStartUpDialog relies on this branch to take the dialog down.
  if (kind == MessageKind::Command && CommandId(wParam) == kIdOk) DestroyStartUpDialog(dialog);
  return false;
}

void RunPlayModeDialog() {
  WindowHandle dialog = CreateDialog(PlayModeDialogTemplate(), MainWindow, PlayModeDialogProcedure);
  DialogHandle = dialog;
  if (dialog == nullptr) {
    // Without the dialog nobody could confirm a choice: take its preselection.
    MouseMode = 1;
    ModeChosen = true;
    return;
  }
  ShowWindow(dialog);
  UpdateWindow(dialog);
  // A poll that never blocks, until OK fixes the mode.
  while (!ModeChosen) {
    Message message;
    // IsDialogMessage handles what belongs to the dialog, such as keyboard navigation; only
    // messages it declines are dispatched here, or they would be processed twice.
    if (PeekMessage(&message) && !IsDialogMessage(dialog, message)) {
      TranslateMessage(message);
      DispatchMessage(message);
    }
  }
}

void OpenWaitDialog() {
  DialogHandle = CreateDialog(WaitDialogTemplate(), MainWindow, WaitDialogProcedure);
  if (DialogHandle == nullptr) return;
  ShowWindow(DialogHandle);
  UpdateWindow(DialogHandle);  // painted once: no messages are pumped while it is open
}

void CloseStartUpDialog() {
  // SendMessage returns after the procedure has run, so the dialog's OK branch has cleared
  // DialogHandle by then and a second call does nothing. On the play-mode dialog this would also
  // set ModeChosen.
  if (DialogHandle != nullptr) SendMessage(DialogHandle, MessageKind::Command, kIdOk, 0);
}
