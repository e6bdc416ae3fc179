// Instruction traces: one line per executed instruction with the frame it belongs to (the
// frame presented next), its place, its bytes, its disassembly and the registers after it,
// one line per interrupt taken, with its vector, the interrupt mode and the handler, and with
// the program's C records a line of the C file and line (and its text, where the C file is
// found) before the first instruction of each C line's code.
//
//          ; game.c:40: score += 10;
//       12 0x0123     3a 40 e0     ld a,(0xe040)         af=0144 bc=0000 de=0000 ...
//       12 interrupt 0x46, im 2, to 0x0200
#include <cstdio>
#include <string>

#include "cpu/cpu.h"
#include "kit/disassembler.h"
#include "session/session_internal.h"

namespace {

uint64_t TraceFrame() {
  return Session.framesPresented + 1;
}

// A trace line built by hand: printf's parsing of its format would be most of a trace's cost.
class Line {
 public:
  void Decimal(uint64_t value, int width) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < 20);
    Pad(width - count);
    while (count > 0)
      Put(digits[--count]);
  }
  void Hex(uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
      Put(kHexDigits[(value >> shift) & 0xF]);
  }
  void Text(const char* text) {
    while (*text != '\0')
      Put(*text++);
  }
  // The text, then blanks up to `width` characters.
  void Column(const std::string& text, int width) {
    Text(text.c_str());
    Pad(width - static_cast<int>(text.size()));
  }
  // "0x0123", or "3:0x9000" in the window with the bank mapped there; then blanks up to
  // `width` characters.
  void Place(uint16_t address, int bank, int width) {
    const size_t start = size_;
    if (address >= 0x8000 && address < 0xE000 && bank >= 0) {
      Decimal(static_cast<uint64_t>(bank), 1);
      Put(':');
    }
    Text("0x");
    Hex(address, 4);
    Pad(width - static_cast<int>(size_ - start));
  }
  void Register(const char* name, uint16_t value) {
    Text(name);
    Hex(value, 4);
  }
  void Write(std::FILE* file) {
    Put('\n');
    std::fwrite(bytes_, 1, size_, file);
  }

 private:
  static constexpr char kHexDigits[] = "0123456789abcdef";
  void Put(char c) {
    if (size_ < sizeof bytes_) bytes_[size_++] = c;
  }
  void Pad(int count) {
    for (; count > 0; --count)
      Put(' ');
  }
  char bytes_[256];
  size_t size_ = 0;
};

}  // namespace

void TraceInterrupt(uint8_t vector, uint8_t mode, uint16_t target) {
  Line line;
  line.Decimal(TraceFrame(), 8);
  line.Text(" interrupt 0x");
  line.Hex(vector, 2);
  line.Text(", im ");
  line.Decimal(mode, 1);
  line.Text(", to ");
  line.Place(target, CurrentBank(), 0);
  line.Write(Session.trace);
}

namespace {

// "         ; game.c:40: score += 10;" before the first instruction of a C line's code.
void TraceSourceLine(uint16_t address, int bank) {
  const CLine* line = LineAt(SessionDebugInfo(), address, bank);
  if (line == nullptr) return;
  std::string text;
  if (SourceLine(line->file, line->line, &text)) {
    text.erase(0, text.find_first_not_of(" \t"));
    text = ": " + text;
  }
  std::fprintf(Session.trace, "%8s ; %s:%u%s\n", "", SessionDebugInfo().files[line->file].c_str(),
               line->line, text.c_str());
}

}  // namespace

void TraceInstruction(uint16_t address, int bank, const std::array<uint8_t, 4>& bytes) {
  if (!Session.debugInfo.lines.empty() && IsStatementStart(address, bank)) {
    TraceSourceLine(address, bank);
  }
  const int symbolBank = address >= 0x8000 && address < 0xE000 ? bank : -1;
  const DisassembledInstruction instruction =
      DisassembleInstruction(bytes, address, &SessionSymbols(), symbolBank);
  Line line;
  line.Decimal(TraceFrame(), 8);
  line.Text(" ");
  line.Place(address, bank, 9);
  line.Text("  ");
  for (int i = 0; i < 4; ++i) {
    if (i < instruction.length) {
      line.Text(i > 0 ? " " : "");
      line.Hex(bytes[i], 2);
    } else {
      line.Text("   ");
    }
  }
  line.Text("  ");
  line.Column(instruction.text, 22);
  const CpuState& s = Cpu;
  line.Register(" af=", s.AF());
  line.Register(" bc=", s.BC());
  line.Register(" de=", s.DE());
  line.Register(" hl=", s.HL());
  line.Register(" ix=", s.ix);
  line.Register(" iy=", s.iy);
  line.Register(" sp=", s.sp);
  line.Write(Session.trace);
}

void UpdateTracing() {
  // Going back runs forwards again over what was traced already.
  if (Session.trace == nullptr || Session.back.phase != BackPhase::None) {
    Session.tracing = false;
  } else if (!Session.traceByFrames) {
    Session.tracing = true;
  } else {
    const uint64_t frame = TraceFrame();
    Session.tracing = frame >= Session.options->traceFirst && frame <= Session.options->traceLast;
  }
}

bool StartTrace(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    *error = path + ": cannot be written";
    return false;
  }
  if (!StopTrace()) {
    std::fclose(file);
    *error = "the trace before could not be written completely";
    return false;
  }
  Session.trace = file;
  Session.traceByFrames = false;
  UpdateTracing();
  return true;
}

bool StopTrace() {
  bool written = true;
  if (Session.trace != nullptr) {
    written = std::ferror(Session.trace) == 0;
    written = std::fclose(Session.trace) == 0 && written;
  }
  Session.trace = nullptr;
  UpdateTracing();
  return written;
}
