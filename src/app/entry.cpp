#include "app/app.h"
#include "board/board.h"
#include "input/input.h"
#include "machine/machine.h"
#include "romset/romset.h"
#include "sound/sound.h"
#include "video/video.h"

void ClearHostState() {
  InputObject = nullptr;
  KeyboardDevice = nullptr;
  MouseDevice = nullptr;
  SoundDevice = nullptr;
  PrimaryBuffer = nullptr;
  StreamBuffer = nullptr;
  EffectBuffer = nullptr;
  DisplayObject = nullptr;
  PrimarySurface = nullptr;
  DisplayPalette = nullptr;
  BufferSurface = {nullptr, nullptr};
  CursorSurface = {nullptr, nullptr};
  FrameSurface = nullptr;
  MainWindow = nullptr;
  EscapeHoldCount = 0;
  MHoldCount = 0;
}

namespace {

// A full-screen popup: (0, 0, screen width, screen height), which AdjustWindowRect leaves
// as it is for a popup without menu.
WindowHandle CreateGameWindow() {
  return CreateMainWindow(kWindowClassName, GameTitle, 0, 0, ScreenWidth(), ScreenHeight());
}

int RunMessageLoop() {
  Message message;
  while (GetMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
  // The quit message carries the exit code in wParam.
  return static_cast<int>(message.wParam);
}

}  // namespace

bool StartUp() {
  MachineRunning.store(0, std::memory_order_relaxed);
  // ClearHostState does not cover this handle, and KovaMain's failure path sends an OK to whatever
  // it holds.
  DialogHandle = nullptr;
  ClearHostState();
  if (!NoOtherInstance()) {
    ShowWarning(RunningMessage());
    return false;
  }
  HostPalette.fill(PaletteEntry{});

  MainWindow = CreateGameWindow();
  if (MainWindow == nullptr) return false;
  ShowWindow(MainWindow);
  UpdateWindow(MainWindow);

  if (!InputOpen(MainWindow)) return false;
  if (!SoundOpen(MainWindow)) return false;
  if (!CheckProgramName()) return false;
  // A mode switch on the command line has already set ModeChosen and skips the dialog.
  if (!ModeChosen) RunPlayModeDialog();
  OpenWaitDialog();
  SetSettingBytes();
  if (!LoadRomSet()) {
    ShowWarning("I/O Card Error");
    return false;
  }
  CloseStartUpDialog();
  ShowSystemCursor(false);  // hidden for the rest of the run
  if (!SetUpDisplay()) return false;

  MachineStart();
  // Set before the thread is created, so the thread does not start with the flag still at 0.
  MachineRunning.store(1, std::memory_order_relaxed);
  if (!CreateMachineThread(MachineThread)) {
    ShowWarning("Can Not Create Thread");
    return false;
  }
  return true;
}

void ShutDown() {
  // Ends the time-critical priority KovaMain gave this thread before the slower release and file
  // work.
  SetCurrentThreadPriority(ThreadPriority::Normal);
  SetProcessPriorityHigh();
  TearDownDisplay();
  SoundClose();
  InputClose();
  // A run whose machine data never loaded leaves the battery-RAM file alone.
  if (NvramLoaded) SaveNvram();
}

bool StartProgram() {
  SetProcessPriorityHigh();
  SetCurrentThreadPriority(ThreadPriority::TimeCritical);
  ChooseLanguage();
  RegisterMainWindowClass();
  ParseCommandLine(CommandLineArguments(CommandLine()));
  return StartUp();
}

void AbandonStartUp() {
  CloseStartUpDialog();
  if (MainWindow != nullptr) {
    ShutDown();
    if (!DestroyWindow(MainWindow)) ShowWarning("Can Not Destroy Window");
    PostQuitMessage(-1);
  }
}

int KovaMain() {
  if (StartProgram()) return RunMessageLoop();
  AbandonStartUp();
  return 0;
}
