#include "app/app_state.h"
#include "romset/romset.h"
#include "video/video.h"

// clang-format off
const std::array<std::string, 22> FrameTexts = {
    "休閒遊戲.僅供娛樂",
    "Funny Game For Amusement Only",
    "http://www.青松白雲.遊戲/歡迎光臨",
    "http://www.pelmorastine.game/welcome",
    "GAME", "祝您", "Enjoy",
    "xx", "----", "Help",
    "ESC", "離開", "Exit",
    "GAME", "愉快", "Yourself",
    "M + C", "開分", "Key In",
    "M + B", "洗分", "K Out",
};
// clang-format on

const LanguageText MenuBarText = {
    "檔案 (F)     編輯 (E)     檢視 (V)     我的最愛 (A)     工具 (T)     說明 (H)",
    "File (F)     Edit (E)     View (V)     Favorite (A)     Tool (T)     Help (H)"};
const LanguageText AddressLabelText = {"網址", "WEB SITE"};
const LanguageText GoButtonText = {"移至", "Move"};
const LanguageText LinksButtonText = {"連結", "Link"};

namespace {

constexpr int kForcedEntrySpacing = 32;  // the frame colours sit at 32, 64, ... 224

const std::string& InLanguage(const LanguageText& text) {
  return ChineseLanguage ? text.chinese : text.english;
}
// Fits only an index whose English text directly follows the Chinese one: 2 gives FrameTexts[2] or
// FrameTexts[3]. A key label's index must have 1 added first.
const std::string& InLanguage(int chineseIndex) {
  return FrameTexts[ChineseLanguage ? chineseIndex : chineseIndex + 1];
}

struct Box {
  int x;
  int y;
  int w;
  int h;
};

// The help panel: each triplet's key label above its caption, in 52 x 19 boxes.
struct HelpEntry {
  int firstText;  // the key label; the Chinese and English captions follow it
  int x;
  int labelY;
  int captionY;
};
// The triplets start at 4, after the slogan and address pairs, and advance by three: the entry
// with 13 shows FrameTexts[13] above FrameTexts[14] or FrameTexts[15].
constexpr std::array<HelpEntry, 6> kHelpPanel = {{
    {4, 6, 342, 361},
    {7, 6, 389, 408},
    {10, 6, 436, 455},
    {13, 582, 342, 361},
    {16, 582, 389, 408},
    {19, 582, 436, 455},
}};
constexpr int kHelpBoxWidth = 52;
constexpr int kHelpBoxHeight = 19;

void DrawCentred(TextContext context, const std::string& text, const Box& box) {
  TextCentred(context, text, box.x, box.y, box.w, box.h);
}

}  // namespace

uint8_t TextColourIndex(const TextColour& colour) {
  int best = kForcedEntrySpacing;
  int bestDistance = INT32_MAX;
  for (int index = kForcedEntrySpacing; index < 256; index += kForcedEntrySpacing) {
    const int dr = HostPalette[index].red - colour.red;
    const int dg = HostPalette[index].green - colour.green;
    const int db = HostPalette[index].blue - colour.blue;
    // White against an entry of (250, 240, 255) gives 25 + 225 + 0 = 250. The largest possible sum
    // is 3 * 255 * 255 = 195075, so the first entry always replaces INT32_MAX; on a tie the lower
    // index stays.
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

void TextLeftMiddle(TextContext context, const std::string& text, int x, int y, int h) {
  int width = 0;
  int height = 0;
  GetTextExtent(context, text, &width, &height);
  // A text 16 high in the band y = 5, h = 20 is drawn at 5 + (20 - 16) / 2 = 7.
  DrawText(context, x, y + (h - height) / 2, text);
}

void TextCentred(TextContext context, const std::string& text, int x, int y, int w, int h) {
  int width = 0;
  int height = 0;
  GetTextExtent(context, text, &width, &height);
  // An oversized text is not shortened: one 60 wide in a box 52 wide starts 4 pixels left of x.
  DrawText(context, x + (w - width) / 2, y + (h - height) / 2, text);
}

void DrawFrameTexts() {
  TextContext context = GetSurfaceTextContext(FrameSurface);
  // Without a context the texts are left out, but the picture is still copied to the screen.
  if (context != nullptr) {
    SetTextColourIndex(context, TextColourIndex(kTextWhite));
    TextLeftMiddle(context, InLanguage(0), 28, 5, 20);

    SetTextColourIndex(context, TextColourIndex(kTextBlack));
    TextLeftMiddle(context, InLanguage(MenuBarText), 18, 31, 23);
    DrawCentred(context, InLanguage(AddressLabelText), {13, 60, 74, 23});
    DrawCentred(context, InLanguage(GoButtonText), {519, 60, 46, 23});
    DrawCentred(context, InLanguage(LinksButtonText), {576, 60, 46, 23});
    TextLeftMiddle(context, InLanguage(2), 118, 61, 21);

    for (const HelpEntry& entry : kHelpPanel) {
      SetTextColourIndex(context, TextColourIndex(kTextYellow));
      DrawCentred(context, FrameTexts[entry.firstText],
                  {entry.x, entry.labelY, kHelpBoxWidth, kHelpBoxHeight});
      SetTextColourIndex(context, TextColourIndex(kTextCyan));
      DrawCentred(context, InLanguage(entry.firstText + 1),
                  {entry.x, entry.captionY, kHelpBoxWidth, kHelpBoxHeight});
    }
    // Released before the copy below, because DirectDraw keeps a surface locked while its device
    // context is held.
    ReleaseSurfaceTextContext(FrameSurface, context);
  }
  FastBlit(PrimarySurface, 0, 0, FrameSurface, {0, 0, FramePictureWidth(), FramePictureHeight()},
           true);
}
