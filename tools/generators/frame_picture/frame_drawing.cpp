#include "frame_drawing.h"

#include <cstring>

namespace frame {
namespace {

struct Rect {
  int x;
  int y;
  int w;
  int h;
  int Right() const { return x + w - 1; }
  int Bottom() const { return y + h - 1; }
};

// A small picture as text, one string a row: K black, D dark grey, L light grey, W white,
// C cyan, Y yellow, N navy, X the caller's colour, anything else leaves the pixel as it is.
struct Icon {
  const char* const* rows;
  int height;
};
template <size_t N>
constexpr Icon MakeIcon(const char* const (&rows)[N]) {
  return {rows, static_cast<int>(N)};
}

class Canvas {
 public:
  Canvas() : pixels_(kWidth * kHeight, kLightGrey) {}

  std::vector<uint8_t> Take() { return std::move(pixels_); }

  void Set(int x, int y, uint8_t colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels_[y * kWidth + x] = colour;
  }
  void Fill(Rect r, uint8_t colour) {
    for (int y = r.y; y <= r.Bottom(); ++y)
      HLine(r.x, r.Right(), y, colour);
  }
  void HLine(int x0, int x1, int y, uint8_t colour) {
    for (int x = x0; x <= x1; ++x)
      Set(x, y, colour);
  }
  void VLine(int x, int y0, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
      Set(x, y, colour);
  }
  // Every other pixel, starting with the first.
  void DottedHLine(int x0, int x1, int y, uint8_t colour) {
    for (int x = x0; x <= x1; x += 2)
      Set(x, y, colour);
  }
  void DottedVLine(int x, int y0, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; y += 2)
      Set(x, y, colour);
  }
  void Outline(Rect r, uint8_t colour) { Edges(r, colour, colour); }
  // One-pixel edges: top and left in one colour, bottom and right in another.
  void Edges(Rect r, uint8_t topLeft, uint8_t bottomRight) {
    HLine(r.x, r.Right(), r.y, topLeft);
    VLine(r.x, r.y, r.Bottom(), topLeft);
    HLine(r.x, r.Right(), r.Bottom(), bottomRight);
    VLine(r.Right(), r.y, r.Bottom(), bottomRight);
  }
  static Rect Inset(Rect r, int by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

  // The 3-D edges of the time: light from the top left.
  void RaisedButton(Rect r) {
    Fill(r, kLightGrey);
    Edges(r, kWhite, kBlack);
    Edges(Inset(r, 1), kLightGrey, kDarkGrey);
  }
  void ThinRaised(Rect r) { Edges(r, kWhite, kDarkGrey); }
  void Sunken(Rect r, uint8_t inside) {
    Fill(r, inside);
    Edges(r, kDarkGrey, kWhite);
    Edges(Inset(r, 1), kBlack, kLightGrey);
  }
  void WindowFrame(Rect r) {
    Edges(r, kLightGrey, kBlack);
    Edges(Inset(r, 1), kWhite, kDarkGrey);
  }
  // An etched groove: a dark line with a white one below or to the right.
  void EtchedHLine(int x0, int x1, int y) {
    HLine(x0, x1, y, kDarkGrey);
    HLine(x0, x1, y + 1, kWhite);
  }
  void EtchedVLine(int x, int y0, int y1) {
    VLine(x, y0, y1, kDarkGrey);
    VLine(x + 1, y0, y1, kWhite);
  }
  // The handle at the left of a toolbar band.
  void Gripper(int x, int y0, int y1) {
    VLine(x, y0, y1, kWhite);
    VLine(x + 2, y0, y1, kDarkGrey);
    Set(x + 1, y0, kWhite);
    Set(x + 1, y1, kDarkGrey);
  }

  void Draw(const Icon& icon, int x, int y, uint8_t substitute = kBlack, bool mirrored = false) {
    for (int row = 0; row < icon.height; ++row) {
      const char* text = icon.rows[row];
      const int width = static_cast<int>(std::strlen(text));
      for (int column = 0; column < width; ++column) {
        const int colour = ValueOf(text[column], substitute);
        if (colour < 0) continue;
        Set(mirrored ? x + width - 1 - column : x + column, y + row, static_cast<uint8_t>(colour));
      }
    }
  }

  void Disk(int cx, int cy, int radius, uint8_t colour) {
    for (int y = -radius; y <= radius; ++y) {
      for (int x = -radius; x <= radius; ++x) {
        if (x * x + y * y <= radius * radius + radius) Set(cx + x, cy + y, colour);
      }
    }
  }

 private:
  static int ValueOf(char c, uint8_t substitute) {
    switch (c) {
      case 'K':
        return kBlack;
      case 'D':
        return kDarkGrey;
      case 'L':
        return kLightGrey;
      case 'W':
        return kWhite;
      case 'C':
        return kCyan;
      case 'Y':
        return kYellow;
      case 'N':
        return kNavy;
      case 'X':
        return substitute;
      default:
        return -1;
    }
  }

  std::vector<uint8_t> pixels_;
};

// ---------------------------------------------------------------------------------------
// Icons, one text row per pixel row.

// clang-format off

// The window icon at the left of the title bar: four panes, four colours.
constexpr const char* kWindowIcon[] = {
    "................",
    ".KKKKKKK.KKKKKKK",
    ".KCCCCCK.KYYYYYK",
    ".KCCCCCK.KYYYYYK",
    ".KCCCCCK.KYYYYYK",
    ".KCCCCCK.KYYYYYK",
    ".KCCCCCK.KYYYYYK",
    ".KKKKKKK.KKKKKKK",
    "................",
    ".KKKKKKK.KKKKKKK",
    ".KWWWWWK.KLLLLLK",
    ".KWWWWWK.KLLLLLK",
    ".KWWWWWK.KLLLLLK",
    ".KWWWWWK.KLLLLLK",
    ".KWWWWWK.KLLLLLK",
    ".KKKKKKK.KKKKKKK",
};

// Caption button glyphs, 8 x 7.
constexpr const char* kMinimiseGlyph[] = {
    "........",
    "........",
    "........",
    "........",
    "........",
    ".KKKKKK.",
    ".KKKKKK.",
};
constexpr const char* kRestoreGlyph[] = {
    "..KKKKKK",
    "..KKKKKK",
    "..K....K",
    "KKKKKK.K",
    "KKKKKKKK",
    "K....K..",
    "KKKKKK..",
};
constexpr const char* kCloseGlyph[] = {
    "KK....KK",
    ".KK..KK.",
    "..KKKK..",
    "...KK...",
    "..KKKK..",
    ".KK..KK.",
    "KK....KK",
};

// A page with a globe: the emblem in the address field.
constexpr const char* kPageEmblem[] = {
    "..KKKKKKKKK.....",
    "..KWWWWWWWKK....",
    "..KWWWWWWWKWK...",
    "..KWWWWWWWKKKK..",
    "..KWWWNNNWWWWK..",
    "..KWWNCCCNWWWK..",
    "..KWNCCNCCNWWK..",
    "..KWNCNNNCNWWK..",
    "..KWNCCNCCNWWK..",
    "..KWWNCCCNWWWK..",
    "..KWWWNNNWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KKKKKKKKKKKK..",
    "................",
};

constexpr const char* kDropDownGlyph[] = {
    "KKKKKKK",
    ".KKKKK.",
    "..KKK..",
    "...K...",
};

constexpr const char* kGoArrow[] = {
    "......K.......",
    "......KK......",
    "......KCK.....",
    "KKKKKKKCCK....",
    "KCCCCCCCCCK...",
    "KCCCCCCCCCCK..",
    "KCCCCCCCCCCCK.",
    "KCCCCCCCCCCK..",
    "KCCCCCCCCCK...",
    "KKKKKKKCCK....",
    "......KCK.....",
    "......KK......",
    "......K.......",
};

constexpr const char* kChevron[] = {
    "K...K...",
    ".K...K..",
    "..K...K.",
    "...K...K",
    "..K...K.",
    ".K...K..",
    "K...K...",
};

// A closed book in the caller's colour, pages to the right and below.
constexpr const char* kBook[] = {
    "..KKKKKKKKKK....",
    "..KXXXXXXXXXK...",
    "..KXXXXXXXXXKK..",
    "..KXXWWWWWXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KXXWWWWXXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KXXXXXXXXXKWK.",
    "..KKKKKKKKKKKWK.",
    "...KWWWWWWWWWWK.",
    "....KKKKKKKKKKK.",
};

constexpr const char* kPlusBox[] = {
    "DDDDDDDDD",
    "DWWWWWWWD",
    "DWWWKWWWD",
    "DWWWKWWWD",
    "DWKKKKKWD",
    "DWWWKWWWD",
    "DWWWKWWWD",
    "DWWWWWWWD",
    "DDDDDDDDD",
};

constexpr const char* kLeftArrow[] = {
    "...K",
    "..KK",
    ".KKK",
    "KKKK",
    ".KKK",
    "..KK",
    "...K",
};

// Toolbar icons, 16 x 16.
constexpr const char* kNewIcon[] = {
    "................",
    "..KKKKKKKK......",
    "..KWWWWWWKK.....",
    "..KWWWWWWKWK....",
    "..KWWWWWWKWWK...",
    "..KWWWWWWKKKKK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KWWWWWWWWWWK..",
    "..KKKKKKKKKKKK..",
    "................",
};
constexpr const char* kOpenIcon[] = {
    "................",
    "................",
    "..........KKK...",
    ".........K...K.K",
    "..............KK",
    ".KKKK........KKK",
    "KYWYWKKKKKK.....",
    "KWYWYWYWYWK.....",
    "KYWYWYKKKKKKKKKK",
    "KWYWYKDDDDDDDDDK",
    "KYWYKDDDDDDDDDK.",
    "KWYKDDDDDDDDDK..",
    "KYKDDDDDDDDDK...",
    "KKDDDDDDDDDK....",
    "KKKKKKKKKKK.....",
    "................",
};
constexpr const char* kSaveIcon[] = {
    "................",
    ".KKKKKKKKKKKKKK.",
    ".KNKWWWWWWWWKNK.",
    ".KNKWWWWWWWWKNK.",
    ".KNKWWWWWWWWKNK.",
    ".KNKWWWWWWWWKNK.",
    ".KNKWWWWWWWWKNK.",
    ".KNNKKKKKKKKNNK.",
    ".KNNNNNNNNNNNNK.",
    ".KNNLLLLLLLLNNK.",
    ".KNNLLKKLLLLNNK.",
    ".KNNLLKKLLLLNNK.",
    ".KNNLLKKLLLLNNK.",
    "..KKKKKKKKKKKKK.",
    "................",
    "................",
};
constexpr const char* kPrintIcon[] = {
    "................",
    "....KKKKKKKK....",
    "....KWWWWWWK....",
    "....KWKKKKWK....",
    "....KWWWWWWK....",
    "..KKKKKKKKKKKK..",
    ".KLLLLLLLLLLLLK.",
    ".KLLLLLLLLLCCLK.",
    ".KLLLLLLLLLLLLK.",
    ".KDDDDDDDDDDDDK.",
    ".KLLLLLLLLLLLLK.",
    "..KKKKKKKKKKKK..",
    "...KWWWWWWWWK...",
    "...KWKKKKKKWK...",
    "...KKKKKKKKKK...",
    "................",
};
constexpr const char* kCutIcon[] = {
    "................",
    "....K.....K.....",
    "....K.....K.....",
    "....K.....K.....",
    "....KK...KK.....",
    ".....K...K......",
    ".....KK.KK......",
    "......KKK.......",
    ".......K........",
    "......NKN.......",
    "....NNN.NNN.....",
    "...N..N.N..N....",
    "...N..N.N..N....",
    "...N..N.N..N....",
    "....NN...NN.....",
    "................",
};
constexpr const char* kCopyIcon[] = {
    "KKKKKK..........",
    "KWWWWKK.........",
    "KWKKWKWK........",
    "KWWWWKKKK.......",
    "KWKKKKKKKKK.....",
    "KWWWWKWWWWKK....",
    "KWKKKKWKKWKWK...",
    "KWWWWKWWWWKKKK..",
    "KWKKKKWKKKKKWK..",
    "KWWWWKWWWWWWWK..",
    "KKKKKKWKKKKKWK..",
    ".....KWWWWWWWK..",
    ".....KWKKKKKWK..",
    ".....KWWWWWWWK..",
    ".....KKKKKKKKK..",
    "................",
};
constexpr const char* kPasteIcon[] = {
    "................",
    ".....KKKK.......",
    "..KKKKYYKKKK....",
    ".KYYKLLLLKYYK...",
    ".KYKKKKKKKKYK...",
    ".KYYYYYYYYYYK...",
    ".KYYYYKKKKKKKKK.",
    ".KYYYYKWWWWWWKWK",
    ".KYYYYKWKKKKWKKK",
    ".KYYYYKWWWWWWWWK",
    ".KYYYYKWKKKKKKWK",
    ".KYYYYKWWWWWWWWK",
    ".KYYYYKWKKKKKKWK",
    "..KKKKKWWWWWWWWK",
    "......KKKKKKKKKK",
    "................",
};
constexpr const char* kDeleteIcon[] = {
    "................",
    "................",
    "...KK......KK...",
    "...KKK....KKK...",
    "....KKK..KKK....",
    ".....KKKKKK.....",
    "......KKKK......",
    "......KKKK......",
    ".....KKKKKK.....",
    "....KKK..KKK....",
    "...KKK....KKK...",
    "...KK......KK...",
    "................",
    "................",
    "................",
    "................",
};
// Undo; redo is the same arrow mirrored.
constexpr const char* kUndoIcon[] = {
    "................",
    "................",
    "...N............",
    "..NN....NNNN....",
    ".NNNNNNNNNNNNN..",
    "NNNNNNNNNNNNNNN.",
    ".NNNNNNNNN...NNN",
    "..NN..........NN",
    "...N..........NN",
    "..............NN",
    ".............NNN",
    "............NNN.",
    "..........NNNN..",
    "................",
    "................",
    "................",
};
constexpr const char* kFindIcon[] = {
    "................",
    ".....KKKK.......",
    "...KKCCCCKK.....",
    "..KCCWWCCCCK....",
    "..KCWWCCCCCK....",
    ".KCCWCCCCCCCK...",
    ".KCCCCCCCCCCK...",
    ".KCCCCCCCCCCK...",
    ".KCCCCCCCCCCK...",
    "..KCCCCCCCCK....",
    "..KCCCCCCCCKK...",
    "...KKCCCCKKKKK..",
    ".....KKKK..KKKK.",
    "............KKKK",
    ".............KKK",
    "................",
};
constexpr const char* kRefreshIcon[] = {
    "................",
    ".....KKKKKK.....",
    "...KKNNNNNNKK.K.",
    "..KNNKK..KKNNKNK",
    ".KNNK......KNNNK",
    ".KNK......KNNNNK",
    "KNNK.....KKKKKK.",
    "KNK.............",
    ".............KNK",
    ".KKKKKK.....KNNK",
    "KNNNNK......KNK.",
    "KNNNK......KNNK.",
    "KNKNNKK..KKNNK..",
    ".K.KKNNNNNNKK...",
    ".....KKKKKK.....",
    "................",
};
// clang-format on

// ---------------------------------------------------------------------------------------
// The parts of the window, top to bottom, then the side columns.

void DrawTitleBar(Canvas& canvas) {
  canvas.Fill({4, 4, 632, 22}, kNavy);  // rows 4-25
  canvas.Draw(MakeIcon(kWindowIcon), 7, 7);
  // The slogan goes from x 28 in the band of rows 5-24; the caption buttons at the right.
  const int buttonY = 8;
  const int xs[] = {584, 600, 618};
  const Icon glyphs[] = {MakeIcon(kMinimiseGlyph), MakeIcon(kRestoreGlyph), MakeIcon(kCloseGlyph)};
  for (int i = 0; i < 3; ++i) {
    canvas.RaisedButton({xs[i], buttonY, 16, 14});
    canvas.Draw(glyphs[i], xs[i] + 4, buttonY + 3);
  }
}

// The turning globe in its black box at the right end of the menu strip.
void DrawLogoBox(Canvas& canvas) {
  const Rect box{592, 28, 42, 26};
  canvas.Fill(box, kBlack);
  canvas.Edges(box, kDarkGrey, kWhite);
  const int cx = box.x + box.w / 2;
  const int cy = box.y + box.h / 2;
  canvas.Disk(cx, cy, 9, kCyan);
  // Meridian and parallels.
  canvas.VLine(cx, cy - 9, cy + 9, kNavy);
  for (int dy : {-5, 0, 5})
    canvas.HLine(cx - 8, cx + 8, cy + dy, kNavy);
  for (int dy = -7; dy <= 7; ++dy) {
    const int dx = dy * dy < 25 ? 4 : 3;
    canvas.Set(cx - dx, cy + dy, kNavy);
    canvas.Set(cx + dx, cy + dy, kNavy);
  }
  // A yellow orbit across it.
  for (int x = -17; x <= 17; ++x) {
    const int y = -x * 5 / 17;
    canvas.Set(cx + x, cy + y, kYellow);
    canvas.Set(cx + x, cy + y + 1, kYellow);
  }
}

void DrawMenuStrip(Canvas& canvas) {
  // Rows 26-56; the menu line is drawn over rows 31-53 from x 18.
  canvas.EtchedHLine(2, 637, 26);
  canvas.Gripper(6, 30, 52);
  DrawLogoBox(canvas);
  canvas.EtchedHLine(2, 637, 55);
}

void DrawAddressBar(Canvas& canvas) {
  // Rows 57-88: the label box 13-86 (its text drawn in rows 60-82), the field, the go button
  // and the links.
  canvas.Gripper(6, 60, 82);
  const Rect field{90, 59, 408, 25};  // white inside: rows 61-81, columns 92-495
  canvas.Sunken(field, kWhite);
  canvas.Draw(MakeIcon(kPageEmblem), 96, 63);
  // The address line is drawn from x 118; the drop-down button closes the field.
  const Rect dropDown{479, 61, 17, 21};
  canvas.RaisedButton(dropDown);
  canvas.Draw(MakeIcon(kDropDownGlyph), dropDown.x + 5, dropDown.y + 9);

  // The go button: its arrow, then its text in columns 519-564.
  canvas.RaisedButton({501, 59, 66, 25});
  canvas.Draw(MakeIcon(kGoArrow), 504, 65);
  canvas.EtchedVLine(570, 59, 83);
  // The links button's text goes in columns 576-621.
  canvas.Draw(MakeIcon(kChevron), 625, 68);
  canvas.EtchedHLine(2, 637, 86);
}

// Columns 0-63 beside the game: a tree view of ten books with "+" expanders and a
// horizontal scroll bar.
void DrawTreePanel(Canvas& canvas) {
  const Rect panel{3, 92, 58, 242};
  canvas.Sunken(panel, kWhite);
  const int covers[] = {kNavy, kCyan,   kYellow, kDarkGrey, kNavy,
                        kCyan, kYellow, kNavy,   kDarkGrey, kCyan};
  const int firstY = 96;
  const int pitch = 22;
  canvas.DottedVLine(11, firstY + 4, firstY + 9 * pitch + 4, kDarkGrey);
  for (int i = 0; i < 10; ++i) {
    const int y = firstY + i * pitch;
    canvas.DottedHLine(16, 20, y + 8, kDarkGrey);
    canvas.Draw(MakeIcon(kPlusBox), 7, y + 4);
    canvas.Draw(MakeIcon(kBook), 18, y + 1, static_cast<uint8_t>(covers[i]));
    // The book's title, too small to read, in the first entry on the selection.
    const int titleWidth = 12 + (i * 7) % 11;
    if (i == 0) {
      canvas.Fill({35, y + 3, titleWidth + 4, 11}, kNavy);
      canvas.Fill({37, y + 7, titleWidth, 2}, kWhite);
    } else {
      canvas.Fill({37, y + 7, titleWidth, 2}, kDarkGrey);
    }
  }

  // The scroll bar along the panel's bottom: arrows, a checkered track, the thumb.
  const int barY = panel.Bottom() - 2 - 15;  // on the inside of the sunken edge
  const int left = panel.x + 2;
  const int right = panel.Right() - 2;
  for (int y = barY; y < barY + 16; ++y) {
    for (int x = left; x <= right; ++x)
      canvas.Set(x, y, (x + y) % 2 ? kWhite : kLightGrey);
  }
  canvas.RaisedButton({left, barY, 14, 16});
  canvas.Draw(MakeIcon(kLeftArrow), left + 5, barY + 4);
  canvas.RaisedButton({right - 13, barY, 14, 16});
  canvas.Draw(MakeIcon(kLeftArrow), right - 13 + 5, barY + 4, kBlack, true);
  canvas.RaisedButton({left + 14, barY, 16, 16});
}

// Columns 576-639 beside the game: two columns of toolbar buttons in three groups.
void DrawToolbar(Canvas& canvas) {
  const Rect panel{578, 92, 60, 242};
  canvas.ThinRaised(panel);
  struct Tool {
    const Icon icon;
    bool mirrored;
  };
  const Tool tools[] = {
      {MakeIcon(kNewIcon), false},   {MakeIcon(kOpenIcon), false},
      {MakeIcon(kSaveIcon), false},  {MakeIcon(kPrintIcon), false},
      {MakeIcon(kCutIcon), false},   {MakeIcon(kCopyIcon), false},
      {MakeIcon(kPasteIcon), false}, {MakeIcon(kDeleteIcon), false},
      {MakeIcon(kUndoIcon), false},  {MakeIcon(kUndoIcon), true},
      {MakeIcon(kFindIcon), false},  {MakeIcon(kRefreshIcon), false},
  };
  const int groupY[] = {98, 178, 258};
  for (int i = 0; i < 12; ++i) {
    const int group = i / 4;
    const int x = panel.x + 3 + (i % 2) * 28;
    const int y = groupY[group] + ((i % 4) / 2) * 32;
    canvas.RaisedButton({x, y, 26, 26});
    canvas.Draw(tools[i].icon, x + 5, y + 5, kBlack, tools[i].mirrored);
  }
  canvas.EtchedHLine(panel.x + 4, panel.Right() - 4, 168);
  canvas.EtchedHLine(panel.x + 4, panel.Right() - 4, 248);
}

// The three grey boxes under a side column; the key help goes in them.
void DrawHelpBoxes(Canvas& canvas, int x) {
  for (int y : {340, 387, 434}) {
    const Rect box{x, y, 56, 42};
    canvas.Fill(box, kDarkGrey);
    canvas.Edges(box, kBlack, kWhite);
  }
}

// A one-pixel sunken edge around the game rectangle.
void DrawGameEdge(Canvas& canvas) {
  canvas.Fill({kGameLeft - 1, kGameTop - 1, kGameRight - kGameLeft + 3, kGameBottom - kGameTop + 3},
              kGame);
  canvas.Edges(
      {kGameLeft - 1, kGameTop - 1, kGameRight - kGameLeft + 3, kGameBottom - kGameTop + 3},
      kDarkGrey, kWhite);
}

}  // namespace

std::vector<uint8_t> DrawFramePicture() {
  Canvas canvas;
  canvas.WindowFrame({0, 0, kWidth, kHeight});
  DrawTitleBar(canvas);
  DrawMenuStrip(canvas);
  DrawAddressBar(canvas);
  DrawTreePanel(canvas);
  DrawHelpBoxes(canvas, 4);
  DrawToolbar(canvas);
  DrawHelpBoxes(canvas, 580);
  DrawGameEdge(canvas);
  return canvas.Take();
}

}  // namespace frame
