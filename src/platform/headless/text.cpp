// Text of the headless host: a built-in bitmap font, so that text extents and the pixels a
// text sets are the same on every machine. Each ASCII glyph is a 5 x 8 design (row 7 for
// descenders) drawn one pixel wide and two pixels high at column 1 of an 8 x 16 cell; every
// other code point is a hollow 16 x 16 box, the width of a CJK character.
#include <string_view>

#include "platform/headless/headless_internal.h"

HandleRegistry<PlatformTextContext> TextContexts;

namespace {

// Drawing finds a glyph by its place in the table; the character is there for GlyphTableWellFormed
// to check that place.
struct Glyph {
  char character;
  std::array<const char*, 8> rows;  // '#' drawn, '.' left as it was
};

// clang-format off
constexpr std::array<Glyph, 95> kGlyphs = {{
  {' ', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#..", "....."}},
  {'"', {".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
  {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#.", "....."}},
  {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#..", "....."}},
  {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##", "....."}},
  {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#", "....."}},
  {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", ".....", "....."}},
  {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#.", "....."}},
  {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#...", "....."}},
  {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", ".....", "....."}},
  {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."}},
  {',', {".....", ".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
  {'-', {".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."}},
  {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", "....."}},
  {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", ".....", "....."}},
  {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", "....."}},
  {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
  {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", "....."}},
  {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", "....."}},
  {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "....."}},
  {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", "....."}},
  {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", "....."}},
  {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", "....."}},
  {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", "....."}},
  {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", "....."}},
  {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", ".....", "....."}},
  {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#...", "....."}},
  {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#.", "....."}},
  {'=', {".....", ".....", "#####", ".....", "#####", ".....", ".....", "....."}},
  {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#...", "....."}},
  {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#..", "....."}},
  {'@', {".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###.", "....."}},
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####.", "....."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", "....."}},
  {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###..", "....."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####", "....."}},
  {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#....", "....."}},
  {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####", "....."}},
  {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."}},
  {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
  {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##..", "....."}},
  {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", "....."}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####", "....."}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", "....."}},
  {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "....."}},
  {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#....", "....."}},
  {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#", "....."}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "....."}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####.", "....."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
  {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
  {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#.", "....."}},
  {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", "....."}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "....."}},
  {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####", "....."}},
  {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###.", "....."}},
  {'\\', {".....", "#....", ".#...", "..#..", "...#.", "....#", ".....", "....."}},
  {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###.", "....."}},
  {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", ".....", "....."}},
  {'_', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
  {'`', {".#...", "..#..", "...#.", ".....", ".....", ".....", ".....", "....."}},
  {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", "....."}},
  {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####.", "....."}},
  {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", "....."}},
  {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####", "....."}},
  {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", "....."}},
  {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#...", "....."}},
  {'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
  {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#", "....."}},
  {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."}},
  {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
  {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "....."}},
  {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
  {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#", "....."}},
  {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", "....."}},
  {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."}},
  {'p', {".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}},
  {'q', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"}},
  {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "....."}},
  {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", "....."}},
  {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##.", "....."}},
  {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#", "....."}},
  {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."}},
  {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", "....."}},
  {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."}},
  {'y', {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
  {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", "....."}},
  {'{', {"...#.", "..#..", "..#..", ".#...", "..#..", "..#..", "...#.", "....."}},
  {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
  {'}', {".#...", "..#..", "..#..", "...#.", "..#..", "..#..", ".#...", "....."}},
  {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", ".....", "....."}},
}};
// clang-format on

constexpr int kDesignWidth = 5;
// The 5 design columns fill cell columns 1 to 5, and the blank columns on either side keep
// neighbouring letters apart.
constexpr int kGlyphLeft = 1;  // column of the cell where a design starts
constexpr int kBoxInset = 1;   // the box glyph's outline lies 1 pixel inside its cell
constexpr uint32_t kFirstGlyph = 0x20;
// The range from 0x20 to 0x7E holds 95 code points, the size of kGlyphs; the three have to change
// together.
constexpr uint32_t kLastGlyph = 0x7E;

// Evaluated during compilation by the static_assert below. DrawGlyph indexes the table by code
// point and reads five characters from each row without checks, so a misplaced glyph or a short
// row has to stop the build.
constexpr bool GlyphTableWellFormed() {
  for (size_t i = 0; i < kGlyphs.size(); i++) {
    // Index and code point must run in step: 'A' is 0x41, so it has to stand at index 0x41 - 0x20
    // = 33.
    if (static_cast<uint32_t>(kGlyphs[i].character) != kFirstGlyph + i) return false;
    for (const char* row : kGlyphs[i].rows) {
      for (int column = 0; column < kDesignWidth; column++) {
        // A row that is too short fails here, because its terminator is neither of the two marks,
        // so the loop does not read beyond the string.
        if (row[column] != '#' && row[column] != '.') return false;
      }
      // The terminator must follow the fifth mark directly, which rejects rows that are too long.
      if (row[kDesignWidth] != '\0') return false;
    }
  }
  return true;
}
static_assert(GlyphTableWellFormed(), "every ASCII glyph in order, 8 rows of 5 cells");

// The next code point of UTF-8 text at `offset`, advancing it; a byte that does not start a
// well-formed sequence is taken alone (and drawn as the box).
uint32_t NextCodePoint(std::string_view text, size_t* offset) {
  // The offset must lie inside the text, since the lead byte is read without a check; TextWidth
  // and DrawText call this only while it does. The cast keeps bytes from 0x80 up from turning
  // negative where char is signed.
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(*offset);
  // The high bits of the lead byte give the length: 0 means one byte, 110 two, 1110 three and
  // 11110 four. Others, such as a continuation byte standing alone, get 0.
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  // This also catches a sequence cut off by the end of the text. One byte is still consumed, so
  // callers make progress and the next byte is tried as a lead of its own.
  if (length == 0 || *offset + length > text.size()) {
    (*offset)++;
    // U+FFFD, the Unicode replacement character, lies outside the narrow range and so takes the
    // wide box and the wide advance.
    return 0xFFFD;
  }
  // The mask strips the length bits from the lead: for three bytes 0x7F >> 3 is 0x0F, which keeps
  // the low four bits, and for two bytes it is 0x1F.
  uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; i++) {
    uint8_t continuation = byte(*offset + i);
    // Continuation bytes have the form 10xxxxxx. On a mismatch just the lead is consumed, so the
    // bytes E4 41 42 give a box followed by A and B, and no readable letter is swallowed.
    if ((continuation & 0xC0) != 0x80) {
      (*offset)++;
      return 0xFFFD;
    }
    // Each continuation adds six bits: E4 B8 AD starts at 4, grows to 0x138 and ends as 0x4E2D.
    codePoint = (codePoint << 6) | (continuation & 0x3F);
  }
  *offset += length;
  return codePoint;
}

// True for the code points that have a design in kGlyphs. Control characters fall outside, so a
// newline or tab is measured and drawn as a wide box and does not move the text to another line.
bool Narrow(uint32_t codePoint) {
  return codePoint >= kFirstGlyph && codePoint <= kLastGlyph;
}

// Adds up the same advances by which DrawText moves its pen, so a measured width matches the drawn
// one. Empty text has width 0. A change to the choice of advance must be made in both places.
int TextWidth(std::string_view text) {
  int width = 0;
  for (size_t offset = 0; offset < text.size();) {
    width += Narrow(NextCodePoint(text, &offset)) ? kHeadlessNarrowAdvance : kHeadlessWideAdvance;
  }
  return width;
}

void Plot(PlatformSurface& surface, int x, int y, uint8_t index) {
  const uint8_t set = 1;
  DrawMaskPixels(surface.image, x, y, &set, 1, 1, 1, index);
}

// The position is the top left corner of the cell. Just the marked pixels are written, so the
// background shows through the rest of the cell.
void DrawGlyph(PlatformSurface& surface, int x, int y, uint32_t codePoint, uint8_t index) {
  if (Narrow(codePoint)) {
    const Glyph& glyph = kGlyphs[codePoint - kFirstGlyph];
    for (int row = 0; row < 8; row++) {
      for (int column = 0; column < kDesignWidth; column++) {
        if (glyph.rows[row][column] != '#') continue;
        // Each design row covers two pixel rows, which stretches 8 rows to the 16 of the cell: row
        // 3 lands on y + 6 and y + 7, and column 0 on x + 1.
        Plot(surface, x + kGlyphLeft + column, y + 2 * row, index);
        Plot(surface, x + kGlyphLeft + column, y + 2 * row + 1, index);
      }
    }
    return;
  }
  int first = kBoxInset;
  // For a cell 16 pixels wide the outline runs from 1 to 14, which leaves a gap of two pixels
  // between neighbouring boxes.
  int last = kHeadlessWideAdvance - 1 - kBoxInset;
  // One pass draws all four sides, top, bottom, left and right; the corners are plotted twice with
  // the same index, which changes nothing.
  for (int i = first; i <= last; i++) {
    Plot(surface, x + i, y + first, index);
    Plot(surface, x + i, y + last, index);
    Plot(surface, x + first, y + i, index);
    Plot(surface, x + last, y + i, index);
  }
}

// One entry for each successful DrawText since the last ResetText. Releasing a context or its
// surface does not remove entries, so a recorded surface handle may no longer be live.
std::vector<HeadlessTextRecord> TextRecords;

}  // namespace

void ResetText() {
  TextContexts.live.clear();
  TextRecords.clear();
}

TextContext GetSurfaceTextContext(SurfaceHandle surface) {
  if (InjectedFailure(HeadlessCall::GetSurfaceTextContext) || !Usable(Surfaces, surface)) {
    return nullptr;
  }
  // A surface has at most one text context at a time, and none can be taken while it is locked or
  // lost. The context has to be released before another is requested.
  if (surface->locked || surface->lost || surface->text != nullptr) return nullptr;
  TextContext context = TextContexts.Add();
  // The link goes both ways: the context needs the surface to draw on, and the surface's pointer
  // blocks a second context. Both sides must be set and undone together.
  context->surface = surface;
  surface->text = context;
  return context;
}

void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context) {
  if (!Usable(Surfaces, surface) || !Usable(TextContexts, context)) return;
  // The two must belong together. Removing another surface's context would leave that surface
  // pointing to a context that is gone, and it would refuse new ones.
  if (surface->text != context) return;
  surface->text = nullptr;
  TextContexts.Remove(context);
}

void SetTextColourIndex(TextContext context, uint8_t paletteIndex) {
  // Affects later DrawText calls only; pixels already drawn and entries in TextRecords keep the
  // index they were made with.
  if (Usable(TextContexts, context)) context->colourIndex = paletteIndex;
}

bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height) {
  if (InjectedFailure(HeadlessCall::GetTextExtent) || !Usable(TextContexts, context)) {
    return false;
  }
  // The results are written after all checks have passed, so the caller's variables keep their
  // values on failure.
  if (width == nullptr || height == nullptr) return false;
  *width = TextWidth(text);
  *height = kHeadlessTextHeight;
  return true;
}

bool DrawText(TextContext context, int x, int y, const std::string& text) {
  if (InjectedFailure(HeadlessCall::DrawText) || !Usable(TextContexts, context)) return false;
  PlatformSurface& surface = *context->surface;
  // The pen moves along while x stays as the start, which the record below needs for its position
  // and width.
  int penX = x;
  for (size_t offset = 0; offset < text.size();) {
    uint32_t codePoint = NextCodePoint(text, &offset);
    DrawGlyph(surface, penX, y, codePoint, context->colourIndex);
    // The advance depends on the decoded code point, not on the number of bytes: a three-byte
    // character moves the pen once, by the wide advance.
    penX += Narrow(codePoint) ? kHeadlessNarrowAdvance : kHeadlessWideAdvance;
  }
  // Records the call as it was asked for: position and width ignore clipping, so text wholly
  // outside the surface is listed with its full width, and empty text with width 0.
  TextRecords.push_back(
      {context->surface, text, x, y, context->colourIndex, penX - x, kHeadlessTextHeight});
  return true;
}

std::vector<HeadlessTextRecord> HeadlessTextRecords() {
  // Returned by value, so the caller's list is unaffected by later drawing or a reset.
  return TextRecords;
}
