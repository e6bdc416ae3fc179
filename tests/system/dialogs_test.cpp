// The play-mode dialog and the wait dialog in a whole start-up: when each is shown, their
// texts in both languages, the choice they make and their captions and placement.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Runs the whole program with a chosen command line, language and dialog script, then reads the
// host's records of the dialogs, their controls and the main window. The choice is followed from
// the switch or button through MouseMode to the setting byte saved in KOVA.DAT. Host settings have
// to be in place before RunKovaMain, and the records are read after it returns. Two tests do
// without a whole run: one calls the dialog functions directly, the other compares the templates.
class DialogsTest : public WholeRunTest {
 protected:
  // A whole run that ends at once: Escape is down from the first frame turn.
  int RunWith(const std::string& switches, uint16_t language = 1033) {
    // The reset comes first so that it cannot undo the language. Tests that have already scripted
    // a dialog, a failure or a screen size call RunWithoutReset to keep them.
    ResetWholeSystem();
    HeadlessSetDefaultLanguage(language);
    return RunWithoutReset(switches);
  }
  int RunWithoutReset(const std::string& switches) {
    SetCommandLine(switches);
    // The hook presses Escape again at each keyboard read, so the run ends without the test having
    // to time a key press.
    HeadlessSetKeyboardReadHook([](uint64_t) { HeadlessSetKey(key::kEscape, true); });
    return RunKovaMain();
  }

  static std::vector<uint32_t> DialogIds() {
    std::vector<uint32_t> ids;
    for (const HeadlessDialogRecord& dialog : HeadlessDialogs())
      ids.push_back(dialog.resourceId);
    return ids;
  }

  // Finds the first record with this id, or null. The records live in a static vector that each
  // call replaces, so a returned pointer holds only until the next call: finish with one dialog
  // before asking for another.
  static const HeadlessDialogRecord* Dialog(uint32_t resourceId) {
    static std::vector<HeadlessDialogRecord> dialogs;
    dialogs = HeadlessDialogs();
    for (const HeadlessDialogRecord& dialog : dialogs) {
      if (dialog.resourceId == resourceId) return &dialog;
    }
    return nullptr;
  }

  // The texts a control has held, oldest first, beginning with the template's own; back() is what
  // it showed last. An unknown id gives an empty list, on which back() must not be called.
  static std::vector<std::string> History(const HeadlessDialogRecord& dialog, uint32_t id) {
    for (const HeadlessControlRecord& control : dialog.controls) {
      if (control.id == id) return control.history;
    }
    return {};
  }
};

TEST_F(DialogsTest, TheCommandLineDecidesWhetherThePlayModeDialogIsShown) {
  struct Case {
    const char* switches;
    bool dialog;
    // A switch counts in either case, after a dash or a slash, and even inside a word as in
    // "x-mouse", but "--m" is not one. With both "-K" and "-M" given, mouse wins. Where the dialog
    // appears nothing is scripted for it, so the preselected mouse mode stands.
    uint32_t mouseMode;
  } cases[] = {
      {"-m", false, 1}, {"/M", false, 1}, {"x-mouse", false, 1}, {"-k", false, 0},
      {"/K", false, 0}, {"--m", true, 1}, {"-K -M", false, 1},   {"", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    EXPECT_EQ(RunWith(c.switches), 0);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    // The order matters: the mode is chosen before the wait dialog opens.
    const std::vector<uint32_t> expected =
        c.dialog ? std::vector<uint32_t>{kPlayModeDialogId, kWaitDialogId}
                 : std::vector<uint32_t>{kWaitDialogId};
    EXPECT_EQ(DialogIds(), expected);
    EXPECT_EQ(MouseMode, c.mouseMode);
    // The board saw the setting bytes of that mode (DipBank2 0xFE in mouse play).
    const std::vector<uint8_t> ram = ReadBatteryRam(directory_ / "KOVA.DAT");
    ASSERT_EQ(ram.size(), kNvramSize);
    // The two modes differ in bit 0 of this byte, which is clear for mouse play.
    EXPECT_EQ(ram[showcase::kDipBanks + 2], c.mouseMode == 1 ? 0xFE : 0xFF);
  }
}

TEST_F(DialogsTest, APlayModeDialogThatCannotBeMadeLeavesItsPreselection) {
  // The first dialog made is the play-mode one. Its failure leaves no record, while the wait
  // dialog, made second, still appears.
  HeadlessFailCall(HeadlessCall::CreateDialog, 1);
  EXPECT_EQ(RunWithoutReset(""), 0);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_EQ(DialogIds(), std::vector<uint32_t>{kWaitDialogId});
  EXPECT_EQ(MouseMode, 1u);
  const std::vector<uint8_t> ram = ReadBatteryRam(directory_ / "KOVA.DAT");
  ASSERT_EQ(ram.size(), kNvramSize);
  EXPECT_EQ(ram[showcase::kDipBanks + 2], 0xFE);
}

TEST_F(DialogsTest, AClosedDialogsHandleIsForgotten) {
  // No start-up runs here, so the test has to make the main window itself before it opens a
  // dialog.
  ASSERT_NE(OpenTestWindow(), nullptr);
  HeadlessScriptDialog(kPlayModeDialogId, {kIdOk});
  RunPlayModeDialog();
  EXPECT_TRUE(ModeChosen);
  // Both dialogs use this one global, so it must be null again before the wait dialog takes it
  // over.
  EXPECT_EQ(DialogHandle, nullptr);
  OpenWaitDialog();
  ASSERT_NE(DialogHandle, nullptr);
  CloseStartUpDialog();
  EXPECT_EQ(DialogHandle, nullptr);
  for (const HeadlessDialogRecord& dialog : HeadlessDialogs())
    EXPECT_FALSE(dialog.alive) << dialog.resourceId;
}

struct ControlLayout {
  uint32_t id;
  ControlKind kind;
  int x, y, width, height;
  const char* text;  // the template's own text
};

// Compares the controls position by position, so their order counts as well as their layout. The
// size is asserted first because the loop indexes both lists.
void ExpectTemplate(const DialogTemplate& dialog, uint32_t resourceId, int width, int height,
                    const std::vector<ControlLayout>& controls) {
  SCOPED_TRACE(resourceId);
  EXPECT_EQ(dialog.resourceId, resourceId);
  EXPECT_EQ(dialog.width, width);
  EXPECT_EQ(dialog.height, height);
  EXPECT_EQ(dialog.fontName, "System");
  EXPECT_EQ(dialog.fontPoints, 10);
  ASSERT_EQ(dialog.controls.size(), controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const DialogControl& control = dialog.controls[i];
    const ControlLayout& expected = controls[i];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(control.id, expected.id);
    EXPECT_EQ(control.kind, expected.kind);
    EXPECT_EQ(control.x, expected.x);
    EXPECT_EQ(control.y, expected.y);
    EXPECT_EQ(control.width, expected.width);
    EXPECT_EQ(control.height, expected.height);
    EXPECT_EQ(control.text, expected.text);
  }
}

// Most texts are empty because start-up fills them in by language; only the last line of the wait
// dialog keeps its own. The widths leave a margin of 7 on both sides: 7 + 173 and 98 + 82 both end
// at 180 of 187. The buttons are multiline because the Chinese labels contain a line break.
TEST(DialogTemplatesTest, EveryControlAtItsPlace) {
  constexpr ControlKind kStatic = ControlKind::StaticCentred;
  constexpr ControlKind kButton = ControlKind::PushButtonMultiline;
  ExpectTemplate(PlayModeDialogTemplate(), 146, 187, 159,
                 {{1004, ControlKind::StaticCentredFramed, 7, 7, 173, 34, ""},
                  {1002, kStatic, 7, 49, 94, 12, ""},
                  {1052, ControlKind::EditCentredReadOnly, 105, 49, 75, 12, ""},
                  {1033, kButton, 7, 68, 82, 50, ""},
                  {1050, kButton, 98, 68, 82, 50, ""},
                  {1, kButton, 7, 122, 173, 30, ""}});
  ExpectTemplate(WaitDialogTemplate(), 148, 187, 96,
                 {{1000, kStatic, 7, 5, 173, 15, ""},
                  {1001, kStatic, 7, 17, 173, 15, ""},
                  {1003, kStatic, 7, 46, 173, 15, ""},
                  {0, kStatic, 7, 65, 173, 11, "Setup System, Please Wait......"}});
}

TEST_F(DialogsTest, ThePlayerChoosesKeyboardThenOk) {
  // Mouse is already preselected, so choosing it first changes nothing, and ending on the keyboard
  // shows that the last choice before OK counts.
  HeadlessScriptDialog(kPlayModeDialogId, {1033, 1050, kIdOk});
  ASSERT_EQ(RunWithoutReset(""), 0);
  EXPECT_EQ(MouseMode, 0u);
  const HeadlessDialogRecord* dialog = Dialog(kPlayModeDialogId);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->commandsDelivered, (std::vector<uint32_t>{1033, 1050, kIdOk}));
  EXPECT_EQ(History(*dialog, control::kPlayModeChoice).back(), "Keyboard");
}

// The last two texts are empty in English, where the wait dialog's title is already the English
// one and no Chinese note is shown.
struct LanguageCase {
  uint16_t language;
  const char* title;
  const char* prompt;
  const char* mouseChoice;
  const char* keyboardChoice;
  const char* mouseButton;
  const char* keyboardButton;
  const char* ok;
  const char* waitEnglishTitle;
  const char* waitNote;
};

TEST_F(DialogsTest, DialogTextsInBothLanguages) {
  // 1033 and 1028 are the Windows language ids of US English and Traditional Chinese. In the
  // dialog scripts the number 1033 is something else, the id of the mouse button.
  const LanguageCase cases[] = {
      {1033, "PELMORASTINE - Test Version", "You Would Play by", "Mouse", "Keyboard", "Mouse",
       "Keyboard", "OK", "", ""},
      {1028, "青松白雲 - 測試版本", "您選擇的操作方式是", "滑鼠 (Mouse)", "鍵盤 (Keyboard)",
       "滑鼠\nMouse", "鍵盤\nKeyboard", "確定\nOK", "PELMORASTINE - Test Version",
       "系統設定中,請稍候......"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.language);
    ResetWholeSystem();
    // Scripted after the reset and before the run. Keyboard and then mouse makes the choice field
    // go through both texts and end where it began.
    HeadlessScriptDialog(kPlayModeDialogId, {1050, 1033, kIdOk});
    HeadlessSetDefaultLanguage(c.language);
    ASSERT_EQ(RunWithoutReset(""), 0);
    EXPECT_EQ(MouseMode, 1u);

    const HeadlessDialogRecord* play = Dialog(kPlayModeDialogId);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->caption, c.title);
    EXPECT_EQ(play->parent, MainWindow);
    EXPECT_TRUE(play->shown);
    EXPECT_EQ(History(*play, control::kPlayModeTitle).back(), c.title);
    EXPECT_EQ(History(*play, control::kPlayModePrompt).back(), c.prompt);
    EXPECT_EQ(History(*play, control::kMouseButton).back(), c.mouseButton);
    EXPECT_EQ(History(*play, control::kKeyboardButton).back(), c.keyboardButton);
    EXPECT_EQ(History(*play, kIdOk).back(), c.ok);
    // Preselected mouse, then keyboard, then mouse again.
    std::vector<std::string> choices = History(*play, control::kPlayModeChoice);
    choices.erase(choices.begin());  // the template's own text
    EXPECT_EQ(choices, (std::vector<std::string>{c.mouseChoice, c.keyboardChoice, c.mouseChoice}));

    // Replaces the records that `play` points into, so `play` is not used beyond this point.
    const HeadlessDialogRecord* wait = Dialog(kWaitDialogId);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->caption, c.title);
    EXPECT_TRUE(wait->shown);
    EXPECT_EQ(wait->paints, 1);
    EXPECT_FALSE(wait->alive);
    EXPECT_TRUE(wait->commandsDelivered.empty());  // closed by start-up, not by a poll
    EXPECT_EQ(History(*wait, control::kWaitTitle).back(), c.title);
    EXPECT_EQ(History(*wait, control::kWaitEnglishTitle).back(), c.waitEnglishTitle);
    EXPECT_EQ(History(*wait, control::kWaitChineseNote).back(), c.waitNote);
    // Start-up leaves this control alone, so the English line also appears in the Chinese dialog.
    EXPECT_EQ(History(*wait, 0).back(), "Setup System, Please Wait......");
  }
}

TEST_F(DialogsTest, BothDialogsAreCentredOnTheScreen) {
  HeadlessSetScreenSize(1280, 1024);
  ASSERT_EQ(RunWithoutReset(""), 0);
  for (const HeadlessDialogRecord& dialog : HeadlessDialogs()) {
    // The size is taken from the record, so the check does not depend on how dialog units turn
    // into pixels. A dialog 300 wide, for example, has to start at (1280 - 300) / 2 = 490.
    const int width = dialog.rect.right - dialog.rect.left;
    const int height = dialog.rect.bottom - dialog.rect.top;
    EXPECT_EQ(dialog.rect.left, (1280 - width) / 2) << dialog.resourceId;
    EXPECT_EQ(dialog.rect.top, (1024 - height) / 2) << dialog.resourceId;
  }
}

TEST_F(DialogsTest, TheMainWindowCoversTheScreenWithTheTitle) {
  HeadlessSetScreenSize(1280, 1024);
  HeadlessSetDefaultLanguage(1028);
  // The switch skips the play-mode dialog, which the window's size and title do not depend on.
  ASSERT_EQ(RunWithoutReset("-k"), 0);
  const HeadlessWindowInfo window = HeadlessGetWindowInfo(MainWindow);
  ASSERT_TRUE(window.exists);
  EXPECT_EQ(window.className, "ZUX-PC-GAME");
  // The title follows the language, while the class name above is the same in both.
  EXPECT_EQ(window.title, "青松白雲 - 測試版本");
  EXPECT_EQ(window.rect.left, 0);
  EXPECT_EQ(window.rect.top, 0);
  EXPECT_EQ(window.rect.right, 1280);
  EXPECT_EQ(window.rect.bottom, 1024);
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(window.paints, 1);
}

}  // namespace
