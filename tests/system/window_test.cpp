// The host's pieces around start-up: command-line switches, the single-instance check, the
// window procedure, centring, the titles and the icons.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Tests put state into the host's globals or the headless system, call the host or send it
// messages, and read the outcome back from those globals, the window and the posted messages. The
// globals outlive a single test, so SetUp resets the system first, and the table loops restore
// their own starting values for every row. Tests of the window procedure call OpenTestWindow
// before SendMessage, because MainWindow is the handle they send to.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWholeSystem(); }
};

// A '-' or '/' takes the character right after it as its letter, wherever it stands in the text.
// In "--m" the first dash uses up the second, so the m is left without a switch character. Unknown
// letters are passed over, and the last known one wins: "-M -k" ends at 0.
TEST_F(WindowTest, CommandLineSwitches) {
  struct Case {
    const char* text;
    bool chosen;
    uint32_t mouseMode;
  } cases[] = {
      {"-m", true, 1},   {"/M", true, 1},    {"x-mouse", true, 1}, {"-k", true, 0},
      {"/K", true, 0},   {"--m", false, 0},  {"-K -M", true, 1},   {"-M -k", true, 0},
      {"", false, 0},    {"-", false, 0},    {"m k", false, 0},    {"-x -m", true, 1},
      {"/-k", false, 0}, {"abc/k", true, 0}, {"-M-", true, 1},     {"-/m", false, 0},
  };
  for (const Case& c : cases) {
    MouseMode = 0;
    // Starting from true makes the rows without a switch prove that ParseCommandLine clears the
    // flag itself.
    ModeChosen = true;
    ParseCommandLine(c.text);
    EXPECT_EQ(ModeChosen, c.chosen) << "'" << c.text << "'";
    if (c.chosen) {
      EXPECT_EQ(MouseMode, c.mouseMode) << "'" << c.text << "'";
    }
  }
}

TEST_F(WindowTest, TheProgramNameIsNotPartOfTheSwitches) {
  struct Case {
    const char* commandLine;
    const char* arguments;
  } cases[] = {
      {"kova.exe -m", "-m"},
      {"/home/x-mouse/kova.exe -k", "-k"},
      {"\"/home/my games/-m/kova.exe\" -k", "-k"},
      {"  \t/opt/kova.exe  \t -m /K", "-m /K"},
      {"kova.exe", ""},
      {"\"unterminated -m", ""},
      {"\"/home/a\"\"b/kova.exe\" -k", "-k"},  // a doubled quote belongs to the path
      {"\"/home/a\"\"/kova.exe\"\"\" -m", "-m"},
      {"\"/home/a\" /kova.exe -m", "/kova.exe -m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineArguments(c.commandLine), c.arguments);
}

// Class and title are compared exactly, including case and trailing spaces. In the last row the
// first and third windows both match and the third one's title is kept, so the search does not
// stop at the first match.
TEST_F(WindowTest, AnotherInstanceIsFoundByClassOrExactTitle) {
  struct Case {
    std::vector<TopLevelWindow> windows;
    bool blocked;
    const char* title;
  } cases[] = {
      {{}, false, ""},
      {{{"ZUX-PC-GAME", "anything"}}, true, "anything"},
      {{{"Notepad", "青松白雲"}}, true, "青松白雲"},
      {{{"Notepad", "_青松白雲_"}}, true, "_青松白雲_"},
      {{{"Notepad", "翠竹紅梅"}}, true, "翠竹紅梅"},
      {{{"Notepad", "_翠竹紅梅_"}}, true, "_翠竹紅梅_"},
      {{{"Notepad", "青松白雲 "}}, false, ""},
      {{{"Notepad", "青松白雲 - 測試版本"}}, false, ""},
      {{{"zux-pc-game", "x"}}, false, ""},
      {{{"ZUX-PC-GAME", "first"}, {"Other", "second"}, {"X", "翠竹紅梅"}}, true, "翠竹紅梅"},
  };
  for (const Case& c : cases) {
    HeadlessReset();
    // Rows that find nothing expect an empty title, so one stored by the row before must not carry
    // over.
    OtherInstanceTitle.clear();
    HeadlessSetTopLevelWindows(c.windows);
    EXPECT_EQ(NoOtherInstance(), !c.blocked) << c.windows.size();
    EXPECT_EQ(OtherInstanceTitle, c.title);
  }
  OtherInstanceTitle = "青松白雲";
  EXPECT_EQ(RunningMessage(), "\"青松白雲\" 正在執行中\n\nApplication is running");
}

// A long title is cut, not rejected: 300 characters come back as 255, and the window still counts
// as another instance.
TEST_F(WindowTest, AnInstanceTitleIsReadAsAt255Characters) {
  const std::string longTitle(300, 'x');
  HeadlessSetTopLevelWindows({{"ZUX-PC-GAME", longTitle}});
  EXPECT_FALSE(NoOtherInstance());
  EXPECT_EQ(OtherInstanceTitle, std::string(255, 'x'));
}

TEST_F(WindowTest, TheWindowProcedureSwallowsKeysAndSystemCommands) {
  ASSERT_NE(OpenTestWindow(), nullptr);
  for (MessageKind kind :
       {MessageKind::KeyDown, MessageKind::KeyUp, MessageKind::Char, MessageKind::SysKeyDown,
        MessageKind::SysKeyUp, MessageKind::SysChar, MessageKind::SysCommand}) {
    EXPECT_EQ(SendMessage(MainWindow, kind, 0xF060, 0), 0);  // SC_CLOSE for SysCommand
  }
  EXPECT_TRUE(HeadlessGetWindowInfo(MainWindow).alive);
  EXPECT_TRUE(HeadlessPostedMessages().empty());
}

TEST_F(WindowTest, DeactivationEndsOnlyARunningMachine) {
  ASSERT_NE(OpenTestWindow(), nullptr);
  MachineRunning.store(1);
  EXPECT_EQ(SendMessage(MainWindow, MessageKind::ActivateApp, 1, 0), 0);
  EXPECT_EQ(MachineRunning.load(), 1u);
  EXPECT_EQ(SendMessage(MainWindow, MessageKind::ActivateApp, 0, 0), 0);
  EXPECT_EQ(MachineRunning.load(), 0u);
  // A second deactivation must leave the value at 0; a decrement would wrap around, as the value
  // is unsigned.
  EXPECT_EQ(SendMessage(MainWindow, MessageKind::ActivateApp, 0, 0), 0);
  EXPECT_EQ(MachineRunning.load(), 0u);
}

TEST_F(WindowTest, TheExitCommandShutsDownAndDestroysTheWindow) {
  ASSERT_NE(OpenTestWindow(), nullptr);
  // Both are opened so that the zero counts below show the command released them.
  ASSERT_TRUE(InputOpen(MainWindow));
  ASSERT_TRUE(SoundOpen(MainWindow));
  EXPECT_EQ(SendMessage(MainWindow, MessageKind::Command, 7, 0), 0);  // another command
  EXPECT_TRUE(HeadlessGetWindowInfo(MainWindow).alive);
  // The command id is in the low 16 bits of wParam. The extra 0x10000 sets a bit above them, which
  // must not keep the id from matching.
  EXPECT_EQ(SendMessage(MainWindow, MessageKind::Command, 0x10000 | ExitCommand, 0), 0);
  EXPECT_FALSE(HeadlessGetWindowInfo(MainWindow).alive);
  EXPECT_EQ(HeadlessLiveHandleCounts().inputDevices, 0);
  EXPECT_EQ(HeadlessLiveHandleCounts().soundBuffers, 0);
  const std::vector<Message> posted = HeadlessPostedMessages();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, MessageKind::Quit);
  EXPECT_EQ(posted[0].wParam, 0u);
}

TEST_F(WindowTest, CentringTruncatesTowardZero) {
  HeadlessSetScreenSize(1024, 768);
  const DialogTemplate& wait = WaitDialogTemplate();
  WindowHandle dialog = CreateDialog(
      wait, nullptr, [](WindowHandle, MessageKind, uint64_t, int64_t) { return false; });
  ASSERT_NE(dialog, nullptr);
  Rect rect;
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  CentreOnScreen(dialog);
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  EXPECT_EQ(rect.left, (1024 - width) / 2);
  EXPECT_EQ(rect.top, (768 - height) / 2);

  // The differences are now -3 and -5, whose halves truncate to -1 and -2; rounding down would
  // give -2 and -3.
  HeadlessSetScreenSize(width - 3, height - 5);  // larger than the screen
  CentreOnScreen(dialog);
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.top, -2);
}

TEST_F(WindowTest, TitlesForEachLanguage) {
  HeadlessSetDefaultLanguage(1028);
  ChooseLanguage();
  EXPECT_TRUE(ChineseLanguage);
  EXPECT_EQ(GameTitle, "青松白雲 - 測試版本");
  EXPECT_EQ(EnglishTitle, "PELMORASTINE - Test Version");
  // These ids run after the Chinese one, so ChooseLanguage must also clear the flag and replace
  // both titles. The English strings move over by one: what was EnglishTitle becomes GameTitle.
  for (uint16_t language : {uint16_t{1033}, uint16_t{2052}, uint16_t{1041}}) {
    HeadlessSetDefaultLanguage(language);
    ChooseLanguage();
    EXPECT_FALSE(ChineseLanguage) << language;
    EXPECT_EQ(GameTitle, "PELMORASTINE - Test Version");
    EXPECT_EQ(EnglishTitle, "PELMORASTINE");
  }
}

TEST_F(WindowTest, IconsAreDrawnInFull) {
  for (const IconImage& icon : {LargeIcon(), SmallIcon()}) {
    ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(icon.width * icon.height));
    EXPECT_EQ(icon.pixels.front() & 0xFF, 0u);  // transparent corner
    // The low byte of a pixel is its opacity. Partly transparent pixels are not counted, so more
    // than half must be fully opaque.
    const size_t opaque = std::count_if(icon.pixels.begin(), icon.pixels.end(),
                                        [](uint32_t pixel) { return (pixel & 0xFF) == 0xFF; });
    EXPECT_GT(opaque, icon.pixels.size() / 2);
  }
  EXPECT_EQ(LargeIcon().width, 32);
  EXPECT_EQ(SmallIcon().width, 16);
}

}  // namespace
