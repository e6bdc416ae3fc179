// The input script reader of kova-tool run --keys and kova-tool debug --keys: a valid script
// into events by frame, and broken scripts refused with the file, the line and what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "session/session.h"

namespace {

std::string WriteScript(const std::string& name, const std::string& text) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kova-input-script-" + std::to_string(getpid()) + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(InputScriptTest, AScriptGivesItsEventsByFrameInOrder) {
  const std::string path = WriteScript("valid",
                                       "# Key In\n"
                                       "30 down m\n"
                                       "\n"
                                       "  36\tdown C   # the coin\n"
                                       "30 move -12 7\n"
                                       "40 press\n"
                                       "41 release\n"
                                       "42 up M\n");
  InputScript script;
  std::string error;
  ASSERT_TRUE(ReadInputScript(path, &script, &error)) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_EQ(script.size(), 5u);
  ASSERT_EQ(script[30].size(), 2u);
  EXPECT_EQ(script[30][0].kind, InputEventKind::KeyDown);
  EXPECT_EQ(script[30][0].keyCode, 0x32);  // M, in any letter case
  EXPECT_EQ(script[30][1].kind, InputEventKind::Move);
  EXPECT_EQ(script[30][1].dx, -12);
  EXPECT_EQ(script[30][1].dy, 7);
  ASSERT_EQ(script[36].size(), 1u);
  EXPECT_EQ(script[36][0].keyCode, 0x2E);  // C
  EXPECT_EQ(script[40].at(0).kind, InputEventKind::Press);
  EXPECT_EQ(script[41].at(0).kind, InputEventKind::Release);
  EXPECT_EQ(script[42].at(0).kind, InputEventKind::KeyUp);
  std::filesystem::remove(path);
}

TEST(InputScriptTest, ABrokenScriptIsRefusedAtItsLine) {
  const struct {
    const char* text;
    const char* error;  // after "PATH:"
  } cases[] = {
      {"0 down C\n", "1: '0' is not a frame number (1 or more)"},
      {"-5 down C\n", "1: '-5' is not a frame number (1 or more)"},
      {"+5 down C\n", "1: '+5' is not a frame number (1 or more)"},
      {"0x10 down C\n", "1: '0x10' is not a frame number (1 or more)"},
      {"18446744073709551616 down C\n",
       "1: '18446744073709551616' is not a frame number (1 or more)"},
      {"down C\n", "1: 'down' is not a frame number (1 or more)"},
      {"1 down C\n2 down NOKEY\n", "2: unknown key 'NOKEY'"},
      {"1 down\n", "1: expected 'FRAME down KEY'"},
      {"1 down C D\n", "1: expected 'FRAME down KEY'"},
      {"1 up\n", "1: expected 'FRAME down KEY'"},
      {"1 press now\n", "1: expected 'FRAME down KEY'"},
      {"1 move 3\n", "1: expected 'FRAME down KEY'"},
      {"1 move 1.5 2\n", "1: move needs two whole numbers"},
      {"1 move 1 2147483648\n", "1: move needs two whole numbers"},
      {"1 move 0x10 0\n", "1: move needs two whole numbers"},
      {"1 jump\n", "1: expected 'FRAME down KEY'"},
      {"# a comment\n\n1\n", "3: expected 'FRAME down KEY'"},
      {"1 DOWN C\n", "1: expected 'FRAME down KEY'"},  // the verbs are lower case
  };
  for (const auto& c : cases) {
    const std::string path = WriteScript("broken", c.text);
    InputScript script;
    std::string error;
    EXPECT_FALSE(ReadInputScript(path, &script, &error)) << c.text;
    EXPECT_EQ(error.rfind(path + ":" + c.error, 0), 0u) << c.text << error;
    std::filesystem::remove(path);
  }
  InputScript script;
  std::string error;
  EXPECT_FALSE(ReadInputScript("/nonexistent/keys.txt", &script, &error));
  EXPECT_EQ(error, "/nonexistent/keys.txt: cannot be read");
}

}  // namespace
