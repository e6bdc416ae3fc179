// Instruction traces: one line per executed instruction with the frame it belongs to (the
// frame presented next), its place, its bytes, its disassembly and the registers after it,
// and one line per interrupt taken, with its vector, the interrupt mode and the handler.
//
//       12 0x0123     3a 40 e0     ld a,(0xe040)         af=0144 bc=0000 de=0000 ...
//       12 interrupt 0x46, im 2, to 0x0200
#include <cinttypes>

#include "cpu/cpu.h"
#include "kit/disassembler.h"
#include "session/session_internal.h"

namespace {

uint64_t TraceFrame() {
  return Session.framesPresented + 1;
}

}  // namespace

void TraceInterrupt(uint8_t vector, uint8_t mode, uint16_t target) {
  std::fprintf(Session.trace, "%8" PRIu64 " interrupt 0x%02x, im %u, to %s\n", TraceFrame(), vector,
               mode, PlaceText(target, CurrentBank()).c_str());
}

void TraceInstruction(uint16_t address, int bank, const std::array<uint8_t, 4>& bytes) {
  const int symbolBank = address >= 0x8000 && address < 0xE000 ? bank : -1;
  const DisassembledInstruction instruction =
      DisassembleInstruction(bytes, address, &SessionSymbols(), symbolBank);
  char hex[16] = "";
  for (int i = 0, at = 0; i < instruction.length; ++i) {
    at += std::snprintf(hex + at, sizeof hex - at, i > 0 ? " %02x" : "%02x", bytes[i]);
  }
  const CpuState& s = Cpu;
  std::fprintf(Session.trace,
               "%8" PRIu64
               " %-9s  %-11s  %-22s af=%04x bc=%04x de=%04x hl=%04x ix=%04x "
               "iy=%04x sp=%04x\n",
               TraceFrame(), PlaceText(address, bank).c_str(), hex, instruction.text.c_str(),
               s.AF(), s.BC(), s.DE(), s.HL(), s.ix, s.iy, s.sp);
}

void UpdateTracing() {
  if (Session.trace == nullptr) {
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
