#include "app/app_state.h"

bool ChineseLanguage = false;
std::string GameTitle;
std::string EnglishTitle;
uint32_t MouseMode = 0;
bool ModeChosen = false;

WindowHandle MainWindow = nullptr;

void ChooseLanguage() {
  ChineseLanguage = SystemDefaultLanguage() == kChineseTaiwan;
  GameTitle = ChineseLanguage ? kChineseGameTitle : kEnglishGameTitle;
  EnglishTitle = ChineseLanguage ? kEnglishGameTitle : kRomanisedTitle;
}
