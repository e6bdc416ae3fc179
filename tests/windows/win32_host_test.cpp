// The Win32 host on the real API under wine: text in its palette index, blits and fills on
// client-memory surfaces, messages through a window procedure, the dialog resources against
// the application's templates, the play-mode dialog's Enter, the window list, and the sound
// buffers. Runs in an X server (ctest starts it in one of its own).

// First, so that platform.h's PostQuitMessage repeats Win32's declaration.
#include "platform/win32/win32_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"

namespace {

constexpr const char* kTestClass = "KOVA-HOST-TEST";

struct ProcedureCall {
  MessageKind kind;
  uint64_t wParam;
};
std::vector<ProcedureCall> Calls;

int64_t RecordingProcedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (kind == MessageKind::Command) {
    Calls.push_back({kind, wParam});
    return 40 + static_cast<int64_t>(wParam);
  }
  return DefWindowProc(window, kind, wParam, lParam);
}

// One full-screen window and the display in its 8-bit mode for the whole suite, as the game
// has them.
class Win32HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterWindowClass({kTestClass, RecordingProcedure, {}, {}});
    Window = CreateMainWindow(kTestClass, "kova host test", 0, 0, ScreenWidth(), ScreenHeight());
    ASSERT_NE(Window, nullptr);
    ShowWindow(Window);
    UpdateWindow(Window);
    Display = CreateDisplay();
    ASSERT_NE(Display, nullptr);
    ASSERT_TRUE(SetExclusiveFullScreen(Display, Window));
    ASSERT_TRUE(SetDisplayMode(Display, 640, 480, 8));
  }

  static void TearDownTestSuite() {
    RestoreDisplayMode(Display);
    ReleaseDisplay(Display);
    DestroyWindow(Window);
  }

  static void PumpMessages() {
    Message message;
    while (PeekMessage(&message)) {
      TranslateMessage(message);
      DispatchMessage(message);
    }
  }

  static WindowHandle Window;
  static DisplayHandle Display;
};

WindowHandle Win32HostTest::Window = nullptr;
DisplayHandle Win32HostTest::Display = nullptr;

// A client-memory surface and the bytes beneath it.
struct ClientSurface {
  ClientSurface(DisplayHandle display, int width, int height, uint8_t fill, bool colourKey)
      : width(width), height(height), pixels(static_cast<size_t>(width * height), fill) {
    surface = CreateClientSurface(display, width, height, width, pixels.data(), colourKey);
  }
  ~ClientSurface() {
    if (surface != nullptr) ReleaseSurface(surface);
  }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

  int width;
  int height;
  std::vector<uint8_t> pixels;
  SurfaceHandle surface = nullptr;
};

struct TextCase {
  const char* text;
  uint8_t colourIndex;
};

void PrintTo(const TextCase& text, std::ostream* out) {
  *out << text.text << " in " << int{text.colourIndex};
}

class SurfaceTextTest : public Win32HostTest, public ::testing::WithParamInterface<TextCase> {};

// Every pixel the text sets is its palette index (no anti-aliasing, no colour matching
// through a palette), inside the measured extent, whose height fits the frame's bands.
TEST_P(SurfaceTextTest, DrawsInExactlyItsPaletteIndexWithinItsExtent) {
  const TextCase& text = GetParam();
  ClientSurface frame(Display, 640, 480, 0, true);
  ASSERT_NE(frame.surface, nullptr);
  TextContext context = GetSurfaceTextContext(frame.surface);
  ASSERT_NE(context, nullptr);
  SetTextColourIndex(context, text.colourIndex);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(GetTextExtent(context, text.text, &width, &height));
  ASSERT_TRUE(DrawText(context, 20, 30, text.text));
  ReleaseSurfaceTextContext(frame.surface, context);

  EXPECT_GE(height, 12);
  EXPECT_LE(height, 23);
  EXPECT_GT(width, 0);
  int set = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t pixel = frame.At(x, y);
      if (pixel == 0) continue;
      ++set;
      ASSERT_EQ(pixel, text.colourIndex) << "at " << x << ", " << y;
      // A last glyph such as "y" may overhang its advance by a pixel or two.
      ASSERT_TRUE(x >= 20 && x < 20 + width + 2 && y >= 30 && y < 30 + height)
          << "outside the extent at " << x << ", " << y;
    }
  }
  EXPECT_GT(set, 30);
}

INSTANTIATE_TEST_SUITE_P(FrameTexts, SurfaceTextTest,
                         ::testing::Values(TextCase{"Funny Game For Amusement Only", 128},
                                           TextCase{"休閒遊戲.僅供娛樂", 160},
                                           TextCase{"M + C", 192}, TextCase{"網址", 32},
                                           TextCase{"檔案 (F)     編輯 (E)", 32}));

std::vector<uint8_t> TextPixels(DisplayHandle display, const char* text) {
  ClientSurface frame(display, 128, 32, 0, true);
  TextContext context = GetSurfaceTextContext(frame.surface);
  SetTextColourIndex(context, 128);
  DrawText(context, 0, 0, text);
  ReleaseSurfaceTextContext(frame.surface, context);
  return frame.pixels;
}

// Chinese comes out in glyphs of its own: two different words never draw the same picture
// (as a face without them would, with one box for every character).
TEST_F(Win32HostTest, ChineseWordsDrawTheirOwnGlyphs) {
  const std::array<const char*, 4> words = {"祝您", "愉快", "開分", "洗分"};
  std::set<std::vector<uint8_t>> pictures;
  for (const char* word : words)
    pictures.insert(TextPixels(Display, word));
  EXPECT_EQ(pictures.size(), words.size());
}

// The present: each row of the 512 x 240 buffer lands on one or two rows of the 512 x 384
// rectangle, top to bottom, and nothing outside the rectangle changes.
TEST_F(Win32HostTest, StretchBlitRepeatsTheBufferRowsOntoTheRectangle) {
  ClientSurface buffer(Display, 512, 240, 0, false);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 512; ++x)
      buffer.pixels[static_cast<size_t>(y * 512 + x)] = static_cast<uint8_t>(y);
  }
  ClientSurface screen(Display, 640, 480, 0xF5, false);
  ASSERT_NE(buffer.surface, nullptr);
  ASSERT_NE(screen.surface, nullptr);
  ASSERT_TRUE(StretchBlit(screen.surface, {64, 90, 576, 474}, buffer.surface, {0, 0, 512, 240}));

  std::vector<int> rowsOf(240, 0);
  int previous = 0;
  for (int y = 90; y < 474; ++y) {
    const uint8_t row = screen.At(64, y);
    for (int x = 64; x < 576; ++x)
      ASSERT_EQ(screen.At(x, y), row) << "row " << y << " is not one buffer row";
    ASSERT_GE(row, previous) << "at screen row " << y;
    previous = row;
    ++rowsOf[row];
  }
  for (int row = 0; row < 240; ++row) {
    EXPECT_GE(rowsOf[row], 1) << "buffer row " << row << " is missing";
    EXPECT_LE(rowsOf[row], 2) << "buffer row " << row;
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x >= 64 && x < 576 && y >= 90 && y < 474) continue;
      ASSERT_EQ(screen.At(x, y), 0xF5) << "changed outside at " << x << ", " << y;
    }
  }
}

struct FastBlitCase {
  bool colourKey;
  uint8_t underZero;  // what a source pixel of index 0 leaves at its place
};

class FastBlitTest : public Win32HostTest, public ::testing::WithParamInterface<FastBlitCase> {};

TEST_P(FastBlitTest, ColourKeyLeavesTheDestinationUnderIndexZero) {
  ClientSurface source(Display, 8, 8, 0, GetParam().colourKey);
  for (int i = 0; i < 64; ++i)
    source.pixels[static_cast<size_t>(i)] = (i / 8 + i % 8) % 2 == 0 ? 0 : 5;
  ClientSurface destination(Display, 16, 16, 0, false);
  ASSERT_TRUE(FillSurface(destination.surface, 9));
  for (uint8_t pixel : destination.pixels)
    ASSERT_EQ(pixel, 9);
  ASSERT_TRUE(
      FastBlit(destination.surface, 4, 2, source.surface, {0, 0, 8, 8}, GetParam().colourKey));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12 && y >= 2 && y < 10;
      const uint8_t from = inside ? source.At(x - 4, y - 2) : 9;
      const uint8_t expected = !inside ? 9 : from == 0 ? GetParam().underZero : from;
      ASSERT_EQ(destination.At(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, FastBlitTest,
                         ::testing::Values(FastBlitCase{true, 9}, FastBlitCase{false, 0}));

// The exit command posted by another thread reaches the window procedure through the message
// loop; SendMessage calls it at once with its result; other messages pass through unchanged.
TEST_F(Win32HostTest, PostedCommandFromAnotherThreadReachesTheProcedure) {
  Calls.clear();
  std::thread poster([] { PostMessage(Window, MessageKind::Command, 105, 0); });
  poster.join();
  Message message;
  bool delivered = false;
  for (int i = 0; i < 1000 && !delivered; ++i) {
    if (!PeekMessage(&message)) {
      Sleep(1);
      continue;
    }
    delivered = message.window == Window && message.kind == MessageKind::Command;
    TranslateMessage(message);
    DispatchMessage(message);
  }
  ASSERT_TRUE(delivered);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].wParam, 105u);

  EXPECT_EQ(SendMessage(Window, MessageKind::Command, 7, 0), 47);
  EXPECT_EQ(Calls.size(), 2u);
  const auto user = static_cast<MessageKind>(kRawMessage | (WM_USER + 3));
  EXPECT_EQ(SendMessage(Window, user, 0, 0), 0);  // DefWindowProc's answer
  EXPECT_EQ(Calls.size(), 2u);
}

// The window list reads class names and titles through the wide API: a window titled with
// the game's Chinese name is found by the single-instance check, with its title.
TEST_F(Win32HostTest, WindowTitledWithTheChineseNameBlocksAStart) {
  ASSERT_TRUE(NoOtherInstance());
  ASSERT_TRUE(SetWindowText(Window, "青松白雲"));
  bool listed = false;
  for (const TopLevelWindow& window : ListTopLevelWindows())
    listed = listed || (window.className == kTestClass && window.title == "青松白雲");
  EXPECT_TRUE(listed);
  EXPECT_FALSE(NoOtherInstance());
  EXPECT_EQ(OtherInstanceTitle, "青松白雲");
  SetWindowText(Window, "kova host test");
}

// ---------------------------------------------------------------------------------------
// The dialog resources.

#pragma pack(push, 1)
struct DialogHeader {  // DLGTEMPLATEEX up to its variable parts
  uint16_t version;
  uint16_t signature;
  uint32_t helpId;
  uint32_t extendedStyle;
  uint32_t style;
  uint16_t items;
  int16_t x, y, cx, cy;
};
struct ItemHeader {  // DLGITEMTEMPLATEEX up to its variable parts
  uint32_t helpId;
  uint32_t extendedStyle;
  uint32_t style;
  int16_t x, y, cx, cy;
  uint32_t id;
};
#pragma pack(pop)

struct ParsedItem {
  ItemHeader header;
  uint16_t windowClass;  // 0x80 button, 0x81 edit, 0x82 static
};

struct ParsedDialog {
  DialogHeader header;
  uint16_t points = 0;
  std::wstring font;
  std::vector<ParsedItem> items;
};

const uint8_t* SkipText(const uint8_t* at, std::wstring* text = nullptr) {
  const auto* word = reinterpret_cast<const wchar_t*>(at);
  if (*word == 0xFFFF) return at + 4;  // an ordinal
  while (*word != 0) {
    if (text != nullptr) *text += *word;
    ++word;
  }
  return reinterpret_cast<const uint8_t*>(word + 1);
}

const uint8_t* AlignToDword(const uint8_t* at, const uint8_t* base) {
  return base + ((at - base + 3) & ~3);
}

bool ParseDialog(uint32_t id, WORD language, ParsedDialog* dialog) {
  const HRSRC resource =
      FindResourceExW(nullptr, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(id), language);
  if (resource == nullptr) return false;
  const auto* base = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, resource)));
  dialog->header = *reinterpret_cast<const DialogHeader*>(base);
  const uint8_t* at = base + sizeof(DialogHeader);
  at = SkipText(at);  // menu
  at = SkipText(at);  // class
  at = SkipText(at);  // caption
  dialog->points = *reinterpret_cast<const uint16_t*>(at);
  at = SkipText(at + 6, &dialog->font);  // points, weight, italic and character set
  for (int i = 0; i < dialog->header.items; ++i) {
    at = AlignToDword(at, base);
    ParsedItem item;
    item.header = *reinterpret_cast<const ItemHeader*>(at);
    at += sizeof(ItemHeader);
    item.windowClass = reinterpret_cast<const uint16_t*>(at)[1];
    at = SkipText(at);                                 // class
    at = SkipText(at);                                 // text
    at += 2 + *reinterpret_cast<const uint16_t*>(at);  // creation data
    dialog->items.push_back(item);
  }
  return true;
}

struct ControlLook {
  uint16_t windowClass;
  uint32_t style;  // bits the control must have
  uint32_t extendedStyle;
};

ControlLook LookOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::StaticCentred:
      return {0x82, SS_CENTER, 0};
    case ControlKind::StaticCentredFramed:
      return {0x82, SS_CENTER, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME};
    case ControlKind::EditCentredReadOnly:
      return {0x81, ES_CENTER | ES_READONLY | WS_BORDER, 0};
    case ControlKind::PushButtonMultiline:
      return {0x80, BS_MULTILINE, 0};
  }
  return {};
}

struct ResourceCase {
  const DialogTemplate& (*dialogTemplate)();
  WORD language;
};

class DialogResourceTest : public ::testing::TestWithParam<ResourceCase> {};

// Both languages' versions of dialogs 146 and 148 have the templates' size, font, styles and
// controls, in order, at their dialog-unit places.
TEST_P(DialogResourceTest, MatchesTheApplicationsTemplate) {
  const DialogTemplate& expected = GetParam().dialogTemplate();
  ParsedDialog dialog;
  ASSERT_TRUE(ParseDialog(expected.resourceId, GetParam().language, &dialog));
  EXPECT_EQ(dialog.header.signature, 0xFFFF);
  const uint32_t style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  EXPECT_EQ(dialog.header.style & style, style);
  EXPECT_EQ(dialog.header.cx, expected.width);
  EXPECT_EQ(dialog.header.cy, expected.height);
  EXPECT_EQ(dialog.points, expected.fontPoints);
  EXPECT_EQ(dialog.font, WideFromUtf8(expected.fontName));
  ASSERT_EQ(dialog.items.size(), expected.controls.size());
  for (size_t i = 0; i < dialog.items.size(); ++i) {
    const ItemHeader& item = dialog.items[i].header;
    const DialogControl& control = expected.controls[i];
    const ControlLook look = LookOf(control.kind);
    const uint32_t id = control.id == 0 ? 0xFFFFFFFFu : control.id;
    EXPECT_EQ(item.id, id) << "control " << i;
    EXPECT_EQ(item.x, control.x) << "control " << control.id;
    EXPECT_EQ(item.y, control.y) << "control " << control.id;
    EXPECT_EQ(item.cx, control.width) << "control " << control.id;
    EXPECT_EQ(item.cy, control.height) << "control " << control.id;
    EXPECT_EQ(dialog.items[i].windowClass, look.windowClass) << "control " << control.id;
    EXPECT_EQ(item.style & look.style, look.style) << "control " << control.id;
    EXPECT_EQ(item.extendedStyle & look.extendedStyle, look.extendedStyle)
        << "control " << control.id;
  }
}

constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogResourceTest,
                         ::testing::Values(ResourceCase{PlayModeDialogTemplate, kEnglish},
                                           ResourceCase{PlayModeDialogTemplate, kChinese},
                                           ResourceCase{WaitDialogTemplate, kEnglish},
                                           ResourceCase{WaitDialogTemplate, kChinese}));

std::wstring ItemText(HWND dialog, int id) {
  std::array<wchar_t, 256> text{};
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// The play-mode dialog in Chinese: its procedure's texts through the wide API, the buttons'
// line breaks as Windows draws them; Enter (through IsDialogMessage, as the start-up poll
// passes it) confirms the preselected mouse play and closes the dialog.
TEST_F(Win32HostTest, PlayModeDialogInChineseConfirmsMousePlayWithEnter) {
  ChineseLanguage = true;
  GameTitle = kChineseGameTitle;
  ModeChosen = false;
  MouseMode = 0;
  WindowHandle dialog = CreateDialog(PlayModeDialogTemplate(), Window, PlayModeDialogProcedure);
  ASSERT_NE(dialog, nullptr);
  DialogHandle = dialog;
  ShowWindow(dialog);
  UpdateWindow(dialog);
  const HWND hwnd = Hwnd(dialog);
  std::array<wchar_t, 64> caption{};
  GetWindowTextW(hwnd, caption.data(), static_cast<int>(caption.size()));
  EXPECT_EQ(std::wstring(caption.data()), L"青松白雲 - 測試版本");
  EXPECT_EQ(ItemText(hwnd, 1052), L"滑鼠 (Mouse)");
  EXPECT_EQ(ItemText(hwnd, 1033), L"滑鼠\r\nMouse");
  EXPECT_EQ(ItemText(hwnd, 1050), L"鍵盤\r\nKeyboard");
  EXPECT_EQ(ItemText(hwnd, IDOK), L"確定\r\nOK");
  EXPECT_EQ(MouseMode, 1u);

  SendMessage(dialog, MessageKind::Command, 1050, 0);  // the keyboard button
  EXPECT_EQ(ItemText(hwnd, 1052), L"鍵盤 (Keyboard)");
  EXPECT_EQ(MouseMode, 0u);
  SendMessage(dialog, MessageKind::Command, 1033, 0);  // back to the mouse
  EXPECT_EQ(MouseMode, 1u);

  const Message enter = {dialog, MessageKind::KeyDown, VK_RETURN, 1};
  EXPECT_TRUE(IsDialogMessage(dialog, enter));
  EXPECT_TRUE(ModeChosen);
  EXPECT_EQ(MouseMode, 1u);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(DialogHandle, nullptr);
  ChineseLanguage = false;
}

// ---------------------------------------------------------------------------------------
// The icons.

struct IconCase {
  int resourceId;
  IconImage (*picture)();
};

class IconResourceTest : public ::testing::TestWithParam<IconCase> {};

// Icons 107 and 108, made from the application's pictures at build time, hold those pictures:
// every opaque pixel in its colour, every transparent one masked out.
TEST_P(IconResourceTest, HoldsTheApplicationsPicture) {
  const IconImage picture = GetParam().picture();
  const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                                   MAKEINTRESOURCEW(GetParam().resourceId),
                                                   IMAGE_ICON, picture.width, picture.height, 0));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = picture.width;
  format.bmiHeader.biHeight = -picture.height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> colours(picture.pixels.size());
  std::vector<uint32_t> mask(picture.pixels.size());
  const HDC screen = GetDC(nullptr);
  ASSERT_EQ(
      GetDIBits(screen, info.hbmColor, 0, picture.height, colours.data(), &format, DIB_RGB_COLORS),
      picture.height);
  ASSERT_EQ(
      GetDIBits(screen, info.hbmMask, 0, picture.height, mask.data(), &format, DIB_RGB_COLORS),
      picture.height);
  ReleaseDC(nullptr, screen);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const uint32_t rgba = picture.pixels[i];
    const bool opaque = (rgba & 0xFF) != 0;
    EXPECT_EQ((mask[i] & 0xFFFFFF) == 0, opaque) << "mask at pixel " << i;
    if (opaque) {
      EXPECT_EQ(colours[i] & 0xFFFFFF, rgba >> 8) << "colour at pixel " << i;
    }
  }
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconResourceTest,
                         ::testing::Values(IconCase{107, LargeIcon}, IconCase{108, SmallIcon}));

// ---------------------------------------------------------------------------------------
// Sound.

// The stream buffer's shape: a lock over its end comes back in two regions, the second from
// its start; it plays looping with its play cursor inside it until stopped.
TEST_F(Win32HostTest, StreamBufferLocksAcrossItsEndAndPlaysLooping) {
  SoundHandle sound = CreateSound();
  ASSERT_NE(sound, nullptr) << "the wine runner's null sound device";
  ASSERT_TRUE(SetPriorityLevel(sound, Window));
  SoundBufferHandle primary = CreatePrimaryBuffer(sound);
  ASSERT_NE(primary, nullptr);
  EXPECT_TRUE(SetBufferFormat(primary, WaveFormat{}));
  SoundBufferHandle stream = CreateSecondaryBuffer(sound, 7056, WaveFormat{});
  ASSERT_NE(stream, nullptr);

  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  ASSERT_TRUE(LockBuffer(stream, 6174, 1764, &first, &firstBytes, &second, &secondBytes));
  EXPECT_EQ(firstBytes, 882u);
  EXPECT_EQ(secondBytes, 882u);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(UnlockBuffer(stream, first, firstBytes, second, secondBytes));

  bool playing = true;
  ASSERT_TRUE(IsBufferPlaying(stream, &playing));
  EXPECT_FALSE(playing);
  ASSERT_TRUE(SetBufferPosition(stream, 0));
  ASSERT_TRUE(PlayBuffer(stream, true));
  ASSERT_TRUE(IsBufferPlaying(stream, &playing));
  EXPECT_TRUE(playing);
  uint32_t cursor = 7056;
  EXPECT_TRUE(GetPlayCursor(stream, &cursor));
  EXPECT_LT(cursor, 7056u);
  EXPECT_TRUE(SetBufferVolume(stream, 0));
  ASSERT_TRUE(StopBuffer(stream));
  ASSERT_TRUE(IsBufferPlaying(stream, &playing));
  EXPECT_FALSE(playing);
  ReleaseSoundBuffer(stream);
  ReleaseSoundBuffer(primary);
  ReleaseSound(sound);
}

// The effect buffer's shape: played once, not looping, it stops by itself at its end.
TEST_F(Win32HostTest, EffectBufferPlaysOnceAndStopsAtItsEnd) {
  SoundHandle sound = CreateSound();
  ASSERT_NE(sound, nullptr) << "the wine runner's null sound device";
  ASSERT_TRUE(SetPriorityLevel(sound, Window));
  constexpr uint32_t kBytes = 44100;  // half a second
  SoundBufferHandle effect = CreateSecondaryBuffer(sound, kBytes, WaveFormat{});
  ASSERT_NE(effect, nullptr);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  ASSERT_TRUE(LockBuffer(effect, 0, kBytes, &first, &firstBytes, &second, &secondBytes));
  EXPECT_EQ(firstBytes, kBytes);
  EXPECT_EQ(secondBytes, 0u);
  std::fill_n(static_cast<uint8_t*>(first), firstBytes, uint8_t{0x40});
  EXPECT_TRUE(UnlockBuffer(effect, first, firstBytes, second, secondBytes));

  ASSERT_TRUE(SetBufferPosition(effect, 0));
  ASSERT_TRUE(PlayBuffer(effect, false));
  bool playing = false;
  ASSERT_TRUE(IsBufferPlaying(effect, &playing));
  EXPECT_TRUE(playing);
  for (int i = 0; i < 250 && playing; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(IsBufferPlaying(effect, &playing));
  }
  EXPECT_FALSE(playing) << "still playing 5 s after a half-second sound started";
  // Played again from the start, it plays again.
  ASSERT_TRUE(SetBufferPosition(effect, 0));
  ASSERT_TRUE(PlayBuffer(effect, false));
  ASSERT_TRUE(IsBufferPlaying(effect, &playing));
  EXPECT_TRUE(playing);
  EXPECT_TRUE(StopBuffer(effect));
  ReleaseSoundBuffer(effect);
  ReleaseSound(sound);
}

// ---------------------------------------------------------------------------------------
// Input.

struct DeviceCase {
  InputDeviceKind kind;
  uint32_t stateBytes;
};

class InputDeviceTest : public Win32HostTest, public ::testing::WithParamInterface<DeviceCase> {};

// Each device takes its standard format, the cooperative level and the buffer size, and
// (acquired while the window is in front) is read as immediate state.
TEST_P(InputDeviceTest, SetsUpAndReadsItsState) {
  InputHandle input = CreateInput();
  ASSERT_NE(input, nullptr);
  InputDeviceHandle device = CreateInputDevice(input, GetParam().kind);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(SetStandardDataFormat(device));
  EXPECT_TRUE(SetNonExclusiveForeground(device, Window));
  EXPECT_TRUE(SetInputBufferSize(device, 16));
  EXPECT_TRUE(DisableEventNotification(device));
  SetForegroundWindow(Hwnd(Window));
  PumpMessages();
  EXPECT_TRUE(AcquireDevice(device));
  std::array<uint8_t, 256> state{};
  EXPECT_TRUE(GetDeviceState(device, state.data(), GetParam().stateBytes));
  // Nothing is held in the test's X server.
  for (uint32_t i = GetParam().kind == InputDeviceKind::Mouse ? 12 : 0; i < GetParam().stateBytes;
       ++i)
    EXPECT_EQ(state[i] & 0x80, 0) << "byte " << i;
  EXPECT_TRUE(UnacquireDevice(device));
  ReleaseInputDevice(device);
  ReleaseInput(input);
}

INSTANTIATE_TEST_SUITE_P(Devices, InputDeviceTest,
                         ::testing::Values(DeviceCase{InputDeviceKind::Keyboard, 256},
                                           DeviceCase{InputDeviceKind::Mouse, 16}));

}  // namespace
