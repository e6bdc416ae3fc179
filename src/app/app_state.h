// What the host application settles before the run and the subsystems read: the language and
// the titles, the play mode, the main window. Apart from app.h so that a subsystem that needs
// one of these names does not build on the whole application.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

extern bool ChineseLanguage;      // the system's default language is 1028 (Chinese, Taiwan)
extern std::string GameTitle;     // the title in the chosen language
extern std::string EnglishTitle;  // the romanised title
extern uint32_t MouseMode;        // 1: mouse play, 0: keyboard play; fixed before the run
extern bool ModeChosen;           // the play mode is fixed (command line or dialog)

// The Chinese title in the window's title table, and both titles as built at entry.
constexpr uint16_t kChineseTaiwan = 1028;
inline constexpr const char* kChineseGameTitle = "青松白雲 - 測試版本";
inline constexpr const char* kEnglishGameTitle = "PELMORASTINE - Test Version";
inline constexpr const char* kRomanisedTitle = "PELMORASTINE";

// Sets ChineseLanguage from the system's default language and builds the titles.
void ChooseLanguage();

extern WindowHandle MainWindow;  // null until created
