// kova-tool play under an X server: the real kova.exe runs on a ROM set in a folder of its own
// (names in any letter case, no kova.exe there), takes M held then C as Key In, saves the
// battery RAM into that folder as it runs, and ends on Escape with exit code 0, leaving the
// folder with nothing but its KOVA.DAT added and no private folder behind.
#include "desktop_support.h"

#include <algorithm>

#include "romset/romset.h"
#include "support/programs.h"

namespace {

using namespace std::chrono_literals;

bool Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const pid_t pid = desktop::Spawn(command, {});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::vector<std::string> Names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PlayCommand, RunsTheDesktopGameOnTheSetAndSavesItsBatteryRamBesideIt) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X server: run under xvfb-run";
  XSetErrorHandler(desktop::IgnoreXErrors);

  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("kova-play-test-" + std::to_string(getpid()));
  const std::filesystem::path set = root / "my set", temporary = root / "tmp";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(set);
  std::filesystem::create_directories(temporary);
  const std::filesystem::path showcase =
      std::filesystem::path(KOVA_BINARY_DIR) / "tests" / "system" / "romset";
  std::filesystem::copy_file(showcase / "KOVA.BXP", set / "KOVA.BXP");
  std::filesystem::copy_file(showcase / "KOVA.EXP", set / "kova.exp");
  std::filesystem::copy_file(showcase / "KOVA.CCE", set / "Kova.Cce");

  const pid_t tool = desktop::Spawn({KOVA_TOOL, "play", "--romset", set.string(), "-k"},
                                    {"SDL_AUDIODRIVER=dummy", "TMPDIR=" + temporary.string()});
  ASSERT_GT(tool, 0);
  desktop::Reaper reaper{tool};
  const Window window = desktop::WaitForWindowOfClass(display, "ZUX-PC-GAME", 20s);
  ASSERT_NE(window, 0u) << "no window of class ZUX-PC-GAME";
  std::this_thread::sleep_for(1500ms);  // past the fade-in

  // M held, then C: Key In. The board saves its battery RAM when it first sees it, and the
  // save lands beside the set while the game runs.
  EXPECT_TRUE(Xdotool({"keydown", "m"}));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Xdotool({"keydown", "c"}));
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(Xdotool({"keyup", "c"}));
  EXPECT_TRUE(Xdotool({"keyup", "m"}));
  for (auto deadline = std::chrono::steady_clock::now() + 10s;
       !std::filesystem::exists(set / "KOVA.DAT") && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(std::filesystem::is_regular_file(set / "KOVA.DAT")) << "no save while it ran";

  EXPECT_TRUE(Xdotool({"keydown", "Escape"}));
  const desktop::Ending ending = desktop::WaitForEnd(tool, 30s);
  reaper.waited = true;
  Xdotool({"keyup", "Escape"});
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.status, 0);

  std::vector<uint8_t> ram = ReadFileBytes(set / "KOVA.DAT");
  ASSERT_EQ(ram.size(), 8192u);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  EXPECT_EQ(ram[0], 'K');
  EXPECT_EQ(ram[1], 'T');
  EXPECT_EQ(ram[3], 0xF7) << "the board never saw Key In alone";
  EXPECT_EQ(Names(set), (std::vector<std::string>{"KOVA.BXP", "KOVA.DAT", "Kova.Cce", "kova.exp"}));
  EXPECT_TRUE(Names(temporary).empty()) << "the private folder is left behind";

  XCloseDisplay(display);
  std::filesystem::remove_all(root);
}

}  // namespace
