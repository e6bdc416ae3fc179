#include "call_frames.h"

#include <array>
#include <optional>

#include "cpu/instruction_set.h"

namespace {

constexpr uint32_t kLongestRoutine = 0x1000;  // of code without C records, from its symbol
constexpr uint32_t kStackSearch = 64;         // bytes above SP searched for a return address

enum class IxHolds : uint8_t {
  Caller,  // the caller's value, untouched
  Zero,    // "ld ix,#0" of the frame set-up
  Frame,   // the frame pointer: entry SP - frameDepth
  Other,
};

// What is known of the stack before one instruction of a routine. Depths count the bytes
// pushed since the routine was entered; its return address lies at SP + depth.
struct StackState {
  bool known = false;
  int32_t depth = 0;
  int32_t savedIx = -1;  // the depth just after the caller's IX was pushed; -1: not saved
  IxHolds ix = IxHolds::Caller;
  int32_t frameDepth = 0;
  bool returnInHl = false;  // the return address has been popped into HL
  // The stack adjustment "ld r,#n; add r,sp; ld sp,r" under way, for HL and for IY.
  std::optional<int32_t> hlConstant, iyConstant;
  std::optional<int32_t> hlFromSp, iyFromSp;  // r = entry SP + this
  bool interruptReturn = false;               // a path of the routine ends in RETI or RETN
};

struct Routine {
  uint16_t start = 0;
  uint16_t end = 0;  // inclusive
  int bank = -1;
  const CFunction* function = nullptr;
  const Symbol* symbol = nullptr;
};

constexpr bool InWindow(uint32_t address) {
  return address >= 0x8000 && address < 0xE000;
}

int Region(uint16_t address) {
  return InWindow(address) ? 1 : address < 0x8000 ? 0 : 2;
}

uint16_t Word(const ReadByte& read, uint16_t address, int bank) {
  return static_cast<uint16_t>(read(address, bank) | read(static_cast<uint16_t>(address + 1), bank)
                                                         << 8);
}

// The routine that holds `pc`: a C function, else the code from the nearest linker symbol or
// entry point at or below it (in its part of the memory map) to the next one.
bool FindRoutine(const DebugInfo& info, const SymbolTable& symbols,
                 const std::vector<uint16_t>& entries, uint16_t pc, int bank, Routine* routine) {
  *routine = {};
  routine->bank = InWindow(pc) ? bank : -1;
  if (const CFunction* function = FunctionAt(info, pc, bank)) {
    routine->function = function;
    routine->start = function->start;
    routine->end = function->end;
    return true;
  }
  const Symbol* symbol = NearestSymbol(symbols, pc, routine->bank);
  bool found = symbol != nullptr;
  if (found) routine->start = symbol->address;
  for (uint16_t entry : entries) {
    if (entry <= pc && Region(entry) == Region(pc) && (!found || entry > routine->start)) {
      routine->start = entry;
      symbol = nullptr;
      found = true;
    }
  }
  if (!found) return false;
  routine->symbol = symbol;
  const uint16_t start = routine->start;
  uint32_t end = std::min<uint32_t>(uint32_t{start} + kLongestRoutine, 0xFFFF);
  auto cut = [&](uint16_t next) {
    if (next > start && next <= end && Region(next) == Region(start)) end = next - 1u;
  };
  for (const Symbol& other : symbols.symbols) {
    if ((!InWindow(other.address) || other.bank == routine->bank) &&
        !other.name.starts_with("s__")) {
      cut(other.address);
    }
  }
  for (const CFunction& function : info.functions) {
    if (function.hasAddress) cut(function.start);
  }
  for (uint16_t entry : entries)
    cut(entry);
  routine->end = static_cast<uint16_t>(end);
  return true;
}

std::array<uint8_t, 4> Bytes(const ReadByte& read, uint16_t address, int bank) {
  std::array<uint8_t, 4> bytes{};
  for (int i = 0; i < 4; ++i)
    bytes[i] = read(static_cast<uint16_t>(address + i), bank);
  return bytes;
}

bool IsCall(uint8_t op) {
  return op == 0xCD || (op & 0xC7) == 0xC4;
}

bool IsRestart(uint8_t op) {
  return (op & 0xC7) == 0xC7;
}

// The depth at every instruction of the routine that its code reaches from the start.
class StackAnalysis {
 public:
  StackAnalysis(const DebugInfo& info, const ReadByte& read, const Routine& routine)
      : info_(info),
        read_(read),
        routine_(routine),
        states_(uint32_t{routine.end} - routine.start + 1) {}

  void Run() {
    StackState entry;
    entry.known = true;
    Reach(routine_.start, entry);
    while (!work_.empty()) {
      const uint16_t address = work_.back();
      work_.pop_back();
      Step(address, states_[address - routine_.start]);
    }
  }

  const StackState* At(uint16_t pc) const {
    if (pc < routine_.start || pc > routine_.end) return nullptr;
    const StackState& state = states_[pc - routine_.start];
    return state.known ? &state : nullptr;
  }

  bool EndsInInterruptReturn() const { return interruptReturn_; }

 private:
  void Reach(uint32_t address, StackState state) {
    if (address < routine_.start || address > routine_.end) return;  // a jump elsewhere
    StackState& known = states_[address - routine_.start];
    if (known.known) return;  // the first path to come decides
    state.known = true;
    known = state;
    work_.push_back(static_cast<uint16_t>(address));
  }

  // The state after an instruction that leaves the stack alone and writes neither HL nor IY
  // as the stack adjustment needs them.
  static StackState Plain(StackState state) {
    state.hlConstant.reset();
    state.iyConstant.reset();
    state.hlFromSp.reset();
    state.iyFromSp.reset();
    return state;
  }

  void Step(uint16_t address, StackState state) {
    const std::array<uint8_t, 4> b = Bytes(read_, address, routine_.bank);
    const InstructionShape shape = ShapeOfInstruction(b);
    const uint32_t next = uint32_t{address} + shape.length;
    const auto target16 = static_cast<uint16_t>(b[1] | b[2] << 8);
    const uint32_t relative = static_cast<uint16_t>(next + static_cast<int8_t>(b[1]));
    StackState after = Plain(state);
    const uint8_t op = b[0];
    if (op == 0xDD || op == 0xFD) return StepIndexed(address, b, next, state);
    if (op == 0xED) {
      if (b[1] == 0x45 || b[1] == 0x4D) {  // RETN, RETI
        interruptReturn_ = true;
        return;
      }
      if (b[1] == 0x7B) return;  // ld sp,(nn): the depth is lost
      return Reach(next, after);
    }
    switch (op) {
      case 0xC5:
      case 0xD5:
      case 0xE5:
      case 0xF5:  // push
        after.depth += 2;
        return Reach(next, after);
      case 0xE1:  // pop hl: the return address itself, by a routine returning through JP (HL)
        if (state.depth == 0) after.returnInHl = true;
        [[fallthrough]];
      case 0xC1:
      case 0xD1:
      case 0xF1:
        after.depth -= 2;
        return Reach(next, after);
      case 0x33:  // inc sp
        after.depth -= 1;
        return Reach(next, after);
      case 0x3B:  // dec sp
        after.depth += 1;
        return Reach(next, after);
      case 0x21:  // ld hl,nn
        after.hlConstant = static_cast<int16_t>(target16);
        return Reach(next, after);
      case 0x39:  // add hl,sp
        if (state.hlConstant) after.hlFromSp = *state.hlConstant - state.depth;
        return Reach(next, after);
      case 0xF9:  // ld sp,hl
        if (!state.hlFromSp) return;
        after.depth = -*state.hlFromSp;
        return Reach(next, after);
      case 0x31:  // ld sp,nn
        return;
      case 0xC9:  // ret
        return;
      case 0xE9:  // jp (hl): a return when it holds the return address, else a jump table
        return;
      case 0xC3:
        return Reach(target16, after);
      case 0x18:
        return Reach(relative, after);
      case 0x10:
      case 0x20:
      case 0x28:
      case 0x30:
      case 0x38:
        Reach(relative, after);
        return Reach(next, after);
      default:
        break;
    }
    if ((op & 0xC7) == 0xC2) {  // jp cc,nn
      Reach(target16, after);
      return Reach(next, after);
    }
    if ((op & 0xC7) == 0xC0) return Reach(next, after);  // ret cc
    if (IsCall(op)) {
      if (const CFunction* callee = FunctionAt(info_, target16, routine_.bank);
          callee != nullptr && callee->start == target16) {
        after.depth -= static_cast<int32_t>(CalleeCleanup(info_, *callee));
      }
      return Reach(next, after);
    }
    Reach(next, after);
  }

  void StepIndexed(uint16_t address, const std::array<uint8_t, 4>& b, uint32_t next,
                   const StackState& state) {
    (void)address;
    const bool isIx = b[0] == 0xDD;
    StackState after = Plain(state);
    if (!isIx) {
      after.hlConstant = state.hlConstant;
      after.hlFromSp = state.hlFromSp;
    }
    const auto value = static_cast<uint16_t>(b[2] | b[3] << 8);
    switch (b[1]) {
      case 0xE5:  // push
        after.depth += 2;
        if (isIx && state.ix == IxHolds::Caller) after.savedIx = after.depth;
        return Reach(next, after);
      case 0xE1:  // pop
        if (isIx) {
          const bool restores = state.savedIx == state.depth;
          after.ix = restores ? IxHolds::Caller : IxHolds::Other;
          if (restores) after.savedIx = -1;
        }
        after.depth -= 2;
        return Reach(next, after);
      case 0xE9:  // jp (ix)
        return;
      case 0xF9:  // ld sp,ix
        if (isIx) {
          if (state.ix != IxHolds::Frame) return;
          after.depth = state.frameDepth;
        } else {
          if (!state.iyFromSp) return;
          after.depth = -*state.iyFromSp;
        }
        return Reach(next, after);
      case 0x21:  // ld ix,nn
        if (isIx) {
          after.ix = value == 0 ? IxHolds::Zero : IxHolds::Other;
        } else {
          after.iyConstant = static_cast<int16_t>(value);
        }
        return Reach(next, after);
      case 0x39:  // add ix,sp
        if (isIx) {
          after.ix = state.ix == IxHolds::Zero ? IxHolds::Frame : IxHolds::Other;
          after.frameDepth = state.depth;
        } else if (state.iyConstant) {
          after.iyFromSp = *state.iyConstant - state.depth;
        }
        return Reach(next, after);
      case 0x2A:  // ld ix,(nn)
      case 0x23:  // inc ix
      case 0x2B:  // dec ix
      case 0x09:  // add ix,rr
      case 0x19:
      case 0x29:
      case 0xE3:  // ex (sp),ix
        if (isIx) after.ix = IxHolds::Other;
        return Reach(next, after);
      default:
        return Reach(next, after);
    }
  }

  const DebugInfo& info_;
  const ReadByte& read_;
  const Routine& routine_;
  std::vector<StackState> states_;
  std::vector<uint16_t> work_;
  bool interruptReturn_ = false;
};

// A function set up with "push ix; ld ix,#0; add ix,sp" keeps IX as its frame pointer.
bool HasFramePrologue(const ReadByte& read, const Routine& routine) {
  constexpr uint8_t kPrologue[] = {0xDD, 0xE5, 0xDD, 0x21, 0x00, 0x00, 0xDD, 0x39};
  for (size_t i = 0; i < sizeof kPrologue; ++i) {
    if (read(static_cast<uint16_t>(routine.start + i), routine.bank) != kPrologue[i]) {
      return false;
    }
  }
  return true;
}

// The bank a return address into the window lies in: the mapped one if a call there leads to
// it, else the one bank whose C records cover it with such a call.
int ReturnBank(const DebugInfo& info, const ReadByte& read, uint16_t address, int mapped) {
  if (!InWindow(address)) return -1;
  if (FollowsCall(read, address, mapped)) return mapped;
  for (const CFunction& function : info.functions) {
    if (function.hasAddress && InWindow(function.start) && address > function.start &&
        address <= uint32_t{function.end} + 1 && FollowsCall(read, address, function.bank)) {
      return function.bank;
    }
  }
  return mapped;
}

struct Unwound {
  uint16_t returnAddress = 0;
  uint16_t callerSp = 0;
  bool callerIxKnown = false;
  uint16_t callerIx = 0;
  bool interrupted = false;
};

}  // namespace

bool FollowsCall(const ReadByte& read, uint16_t address, int bank) {
  return IsCall(read(static_cast<uint16_t>(address - 3), bank)) ||
         IsRestart(read(static_cast<uint16_t>(address - 1), bank));
}

uint32_t CalleeCleanup(const DebugInfo& info, const CFunction& function) {
  const int returned = info.types[function.type].target;
  if (returned >= 0 && info.types[returned].kind != CTypeKind::Void &&
      TypeSize(info, returned) > 2) {
    return 0;
  }
  uint32_t end = 4;  // the stack parameters begin above the return address and the saved IX
  for (int index : function.variables) {
    const CVariable& variable = info.variables[index];
    if (variable.storage == CStorage::Stack && variable.stackOffset >= 4) {
      end = std::max(end,
                     static_cast<uint32_t>(variable.stackOffset) + TypeSize(info, variable.type));
    }
  }
  return end - 4;
}

const CLine* FrameLine(const DebugInfo& info, const CallFrame& frame) {
  return LineAt(info, frame.atCall ? static_cast<uint16_t>(frame.pc - 1) : frame.pc, frame.bank);
}

std::vector<CallFrame> UnwindStack(const DebugInfo& info, const SymbolTable& symbols,
                                   const ReadByte& read, const MachineState& state, size_t most) {
  std::vector<CallFrame> frames;
  if (most == 0) return frames;
  CallFrame frame;
  frame.pc = state.pc;
  frame.bank = InWindow(state.pc) ? state.bank : -1;
  frame.sp = state.sp;
  frame.ixKnown = true;
  frame.ix = state.ix;
  while (frames.size() < most) {
    const bool innermost = frames.empty();
    // An outer frame's place is the call it made, the byte before where it goes on.
    const uint16_t place = frame.atCall ? static_cast<uint16_t>(frame.pc - 1) : frame.pc;
    Routine routine;
    const bool found = FindRoutine(info, symbols, state.entries, place, frame.bank, &routine);
    frame.function = routine.function;
    frame.routine = routine.symbol;
    Unwound unwound;
    bool unwinds = false;
    if (found) {
      StackAnalysis analysis(info, read, routine);
      analysis.Run();
      const StackState* at = analysis.At(frame.pc);
      if (at == nullptr && !innermost) at = analysis.At(place);
      const uint32_t cleanup =
          routine.function != nullptr ? CalleeCleanup(info, *routine.function) : 0;
      if (at != nullptr) {
        // SDCC's offsets count from where IX points once a frame is set up, two bytes below
        // the return address; a function without one reaches its parameters the same way.
        const uint16_t entry = static_cast<uint16_t>(frame.sp + at->depth);
        frame.hasFrameBase = true;
        frame.frameBase = static_cast<uint16_t>(entry - 2);
        if (at->returnInHl) {
          unwinds = innermost;
          unwound.returnAddress = state.hl;
        } else {
          unwound.returnAddress = Word(read, entry, -1);
          unwinds = true;
        }
        unwound.callerSp = static_cast<uint16_t>(entry + 2 + cleanup);
        if (at->ix == IxHolds::Caller && frame.ixKnown) {
          unwound.callerIxKnown = true;
          unwound.callerIx = frame.ix;
        } else if (at->savedIx >= 0) {
          unwound.callerIxKnown = true;
          unwound.callerIx =
              Word(read, static_cast<uint16_t>(frame.sp + at->depth - at->savedIx), -1);
        }
      } else if (routine.function != nullptr && HasFramePrologue(read, routine) && frame.ixKnown &&
                 frame.pc >= routine.start + 8) {
        // A place the code's flow does not show (a jump table's case): IX is the frame.
        frame.hasFrameBase = true;
        frame.frameBase = frame.ix;
        unwound.returnAddress = Word(read, static_cast<uint16_t>(frame.ix + 2), -1);
        unwound.callerSp = static_cast<uint16_t>(frame.ix + 4 + cleanup);
        unwound.callerIxKnown = true;
        unwound.callerIx = Word(read, frame.ix, -1);
        unwinds = true;
      }
      unwound.interrupted = analysis.EndsInInterruptReturn() ||
                            (routine.function != nullptr && routine.function->isInterrupt);
    }
    const int mapped = state.bank;
    const auto followsCall = [&](uint16_t address) {
      return address >= 3 && address < 0xE000 &&
             FollowsCall(read, address, ReturnBank(info, read, address, mapped));
    };
    if (!unwinds || !(unwound.interrupted || followsCall(unwound.returnAddress))) {
      // The code does not tell: the first word above SP that a call to this routine (or to
      // code without C records, such as a call through a pointer) returns to.
      unwinds = false;
      for (uint32_t offset = 0; offset + 1 < kStackSearch && !unwinds && found; ++offset) {
        const auto slot = static_cast<uint16_t>(frame.sp + offset);
        const uint16_t candidate = Word(read, slot, -1);
        if (!followsCall(candidate)) continue;
        const int bank = ReturnBank(info, read, candidate, mapped);
        const auto call = static_cast<uint16_t>(candidate - 3);
        if (IsCall(read(call, bank))) {
          const uint16_t target = Word(read, static_cast<uint16_t>(call + 1), bank);
          if (target != routine.start && FunctionAt(info, target, bank) != nullptr) continue;
        }
        unwound.returnAddress = candidate;
        unwound.callerSp = static_cast<uint16_t>(slot + 2);
        unwound.callerIxKnown = frame.ixKnown && !frame.hasFrameBase;
        unwound.callerIx = frame.ix;
        unwound.interrupted = false;
        unwinds = true;
      }
    }
    frames.push_back(frame);
    // The stack grows downwards: a caller's stack pointer lies above its callee's, or where
    // it is when the callee has taken everything of its own off (at its JP (HL)).
    if (!unwinds || unwound.callerSp < frame.sp) break;
    CallFrame caller;
    caller.pc = unwound.returnAddress;
    caller.bank = ReturnBank(info, read, caller.pc, mapped);
    caller.sp = unwound.callerSp;
    caller.ixKnown = unwound.callerIxKnown;
    caller.ix = unwound.callerIx;
    caller.interrupted = unwound.interrupted;
    caller.atCall = !unwound.interrupted;
    frame = caller;
  }
  return frames;
}
