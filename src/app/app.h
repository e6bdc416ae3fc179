// The host application: the entry point, start-up and shutdown, the main window and its
// procedure, the single-instance check, the command line, the two start-up dialogs, and the
// program directory with the file helpers that every loader and the battery-RAM save use.
#pragma once

#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "app/files.h"
#include "app/icon.h"
#include "app/warning.h"
#include "platform/platform.h"

// Language, titles, play mode and the main window: app/app_state.h. The warning box:
// app/warning.h. The icons: app/icon.h.

// ---------------------------------------------------------------------------------------
// Entry point, start-up and shutdown.

extern WindowHandle DialogHandle;  // the start-up dialog open now, else null

// The whole program: priorities, language and titles, window class, command line, StartUp,
// then the message loop. Returns the exit code: the final Quit's (0), or 0 after a failed
// start-up.
int KovaMain();

// Every device handle null, no window, no holds counted: the state before any set-up.
void ClearHostState();
// From nothing to a running machine thread; false after its message (none when the window
// itself cannot be created). Whatever was created is left for ShutDown.
bool StartUp();
// Releases display, sound and input, then saves the battery RAM if it was loaded.
void ShutDown();

// ---------------------------------------------------------------------------------------
// Main window, single instance and command line.

inline constexpr const char* kWindowClassName = "ZUX-PC-GAME";

// The procedure of MainWindow: deactivation ends the run, the exit command shuts down,
// keys and system commands are swallowed.
int64_t MainWindowProcedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
// Registers the main window's class with our procedure and icons.
void RegisterMainWindowClass();

// The title of the running instance found by NoOtherInstance (at most 255 characters).
extern std::string OtherInstanceTitle;
// True when no window of another instance exists, by class name or by title.
bool NoOtherInstance();
// The running-instance message for OtherInstanceTitle.
std::string RunningMessage();

// The text after the program name, as WinMain receives it.
std::string CommandLineArguments(const std::string& commandLine);
// Sets MouseMode and ModeChosen from -K, -k, -M, -m (or with '/'); the last switch wins.
void ParseCommandLine(const std::string& text);

// Moves a window so that it is centred on the screen.
void CentreOnScreen(WindowHandle window);

// ---------------------------------------------------------------------------------------
// Start-up dialogs.

constexpr uint32_t kPlayModeDialogId = 146;
constexpr uint32_t kWaitDialogId = 148;

namespace control {  // control identifiers of the two dialogs
constexpr uint32_t kPlayModeTitle = 1004;
constexpr uint32_t kPlayModePrompt = 1002;
constexpr uint32_t kPlayModeChoice = 1052;
constexpr uint32_t kMouseButton = 1033;
constexpr uint32_t kKeyboardButton = 1050;
constexpr uint32_t kWaitTitle = 1000;
constexpr uint32_t kWaitEnglishTitle = 1001;
constexpr uint32_t kWaitChineseNote = 1003;
}  // namespace control

const DialogTemplate& PlayModeDialogTemplate();
const DialogTemplate& WaitDialogTemplate();
bool PlayModeDialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam,
                             int64_t lParam);
bool WaitDialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t lParam);

// Shows the play-mode dialog and pumps messages until the player confirms with OK.
void RunPlayModeDialog();
// Shows the wait dialog (a still picture while the machine data loads).
void OpenWaitDialog();
// Closes the open start-up dialog, if any, as its OK would.
void CloseStartUpDialog();

// ---------------------------------------------------------------------------------------
// Program directory and file helpers.

// In app/files.h, which needs nothing of the platform layer.
