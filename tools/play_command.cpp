// kova-tool play: the desktop game (the kova.exe beside kova-tool) on a ROM set of one's own.
// The game reads its data files from its own directory and must be named KOVA.EXE, so it runs
// from a private folder of links: kova.exe to the game, KOVA.BXP, KOVA.EXP and KOVA.CCE to the
// set's files, and KOVA.DAT to the set's battery RAM file, whether it exists yet or not. The
// game saves through a link to the file it names (a complete new file beside that one, renamed
// over it), so every save lands in the set's folder as the game makes it. The folder goes once
// the game has ended; the set's folder gets nothing but its KOVA.DAT.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/files.h"
#include "command_line.h"
#include "commands.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRomSetFiles[] = {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"};
constexpr const char* kBatteryFile = "KOVA.DAT";

int Failure(const std::string& message) {
  std::fprintf(stderr, "kova-tool play: %s\n", message.c_str());
  return 1;
}

// The game, as installed and built: kova.exe in kova-tool's own directory.
fs::path GamePath() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path() / "kova.exe";
}

// The game that a signal to this process is passed on to while it runs.
volatile sig_atomic_t GameProcess = 0;

void PassOn(int signal) {
  if (GameProcess > 0) kill(static_cast<pid_t>(GameProcess), signal);
}

// Runs the game from `folder` with `mode` ("-k", "-m" or none) and waits for it. A Ctrl+C on
// the terminal reaches the game itself; a termination request to this process is passed on.
int RunGame(const fs::path& folder, const std::string& mode) {
  const std::string program = (folder / "kova.exe").string();
  std::vector<char*> arguments = {const_cast<char*>(program.c_str())};
  if (!mode.empty()) arguments.push_back(const_cast<char*>(mode.c_str()));
  arguments.push_back(nullptr);

  struct sigaction ignore {
  }, pass{}, oldInterrupt{}, oldQuit{}, oldTerminate{}, oldHangUp{};
  ignore.sa_handler = SIG_IGN;
  pass.sa_handler = PassOn;
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTERM, &pass, &oldTerminate);
  sigaction(SIGHUP, &pass, &oldHangUp);
  const pid_t game = fork();
  if (game == 0) {
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTERM, &oldTerminate, nullptr);
    sigaction(SIGHUP, &oldHangUp, nullptr);
    execv(program.c_str(), arguments.data());
    std::fprintf(stderr, "kova-tool play: %s: %s\n", program.c_str(), std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  if (game > 0) {
    GameProcess = game;
    while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
    }
    GameProcess = 0;
  }
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGTERM, &oldTerminate, nullptr);
  sigaction(SIGHUP, &oldHangUp, nullptr);
  if (game < 0) return Failure(std::string("cannot start the game: ") + std::strerror(errno));
  if (WIFSIGNALED(status)) {
    return Failure("the game ended on signal " + std::to_string(WTERMSIG(status)));
  }
  return WEXITSTATUS(status);
}

// The private folder: links to the game and to the set's files (found in ProgramDirectory, the
// set's, as the game finds them), named as the game looks for them. False with `error` set
// when a link cannot be made.
bool LinkGameFolder(const fs::path& folder, const fs::path& game, const fs::path& romset,
                    std::string& error) {
  std::vector<std::pair<fs::path, const char*>> links = {{game, "kova.exe"}};
  for (const char* name : kRomSetFiles)
    links.emplace_back(romset / FindInProgramDirectory(name), name);
  links.emplace_back(romset / FindInProgramDirectory(kBatteryFile), kBatteryFile);
  for (const auto& [target, name] : links) {
    std::error_code code;
    fs::create_symlink(target, folder / name, code);
    if (code) {
      error = (folder / name).string() + ": " + code.message();
      return false;
    }
  }
  return true;
}

}  // namespace

int PlayCommand(int argc, char** argv) {
  CLI::App app{
      "The desktop game on a ROM set of one's own, from a private folder of links; the set's "
      "KOVA.DAT is read and written in its own folder, as the game saves it."};
  NameCommandLine(app, "play");
  std::string romsetDirectory;
  std::string mode;
  app.add_option("--romset", romsetDirectory,
                 "the directory of KOVA.BXP, KOVA.EXP, KOVA.CCE and the KOVA.DAT the game reads "
                 "and writes; required")
      ->type_name("DIR");
  for (const char* flag : {"-k", "-m"}) {
    app.add_flag_callback(
           flag, [&mode, flag] { mode = flag; },
           std::string(flag[1] == 'k' ? "keyboard" : "mouse") +
               " play (without -k or -m the game asks)")
        ->trigger_on_parse();
  }
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  if (romsetDirectory.empty()) return BadArgument(app, "--romset DIR is required");
  std::error_code code;
  const fs::path romset = fs::absolute(romsetDirectory, code);
  if (code || !fs::is_directory(romset)) {
    return BadArgument(app, romsetDirectory + ": not a directory");
  }
  ProgramDirectory = romset.string() + "/";
  for (const char* name : kRomSetFiles) {
    const fs::path file = romset / FindInProgramDirectory(name);
    if (!fs::is_regular_file(file)) return Failure(file.string() + ": no such file");
  }
  const fs::path game = GamePath();
  if (game.empty() || !fs::is_regular_file(game)) {
    return Failure((game.empty() ? fs::path("kova.exe") : game).string() +
                   ": no such file (the desktop game is played from kova-tool's directory)");
  }

  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = (fs::path(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") /
                         "kova-play-XXXXXX")
                            .string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return Failure(pattern + ": " + std::strerror(errno));
  }
  const fs::path folder = pattern;
  std::string error;
  const int result =
      LinkGameFolder(folder, game, romset, error) ? RunGame(folder, mode) : Failure(error);
  fs::remove_all(folder, code);
  return result;
}
