// Going back by C line: the searches of reverse-step, reverse-next and reverse-finish over the
// history. Each keeps, through a stretch, the frames active at every place (by the stack
// pointer at which each has returned) and the places it might want; at the stretch's end it
// walks them from the latest, knowing now the highest the stack pointer came after each, so
// which of their frames were still active at the place it started from.
//
// reverse-step comes to the start of the last line that began before here (in a function that
// was called and has returned, too), reverse-next to that of the last line of this frame or
// of a caller, both passing over lines of the line record the stop is at the start of and over
// interrupt handlers that have returned; reverse-finish to the call of this frame.
#include <algorithm>

#include "cpu/cpu.h"
#include "session/session_internal.h"

namespace {

constexpr uint32_t kNever = 0x10000;  // the outermost frame, which never returns

enum class LineBack { Step, Next, Finish };

// The frames active at each place of a stretch, innermost last, as the stack pointer at which
// each has returned: those the stack shows at the stretch's first place, then those that each
// call and interrupt on the way adds.
class FrameTrack {
 public:
  void AtPlace(const ScannedPlace& place) {
    if (place.first) {
      frames_.clear();
      const std::vector<CallFrame> stack = CallStack();
      // Frame k - 1 returns once the stack pointer is back at frame k's; frame k was
      // interrupted when frame k - 1 is a handler.
      for (size_t k = stack.size(); k-- > 1;)
        frames_.push_back({stack[k].sp, stack[k].interrupted});
    } else {
      if (place.called) frames_.push_back({place.callStack, false});
      if (place.accepted) frames_.push_back({static_cast<uint32_t>(place.sp) + 2, true});
    }
    while (!frames_.empty() && place.sp >= frames_.back().returned)
      frames_.pop_back();
  }
  uint32_t Innermost() const { return frames_.empty() ? kNever : frames_.back().returned; }
  // That of the innermost interrupt handler's frame.
  uint32_t InnermostInterrupt() const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
      if (frame->interrupt) return frame->returned;
    }
    return kNever;
  }

 private:
  struct Frame {
    uint32_t returned;
    bool interrupt;
  };
  std::vector<Frame> frames_;
};

class LineSearch : public BackSearch {
 public:
  explicit LineSearch(LineBack kind) : kind_(kind) {
    const int bank = CurrentBank();
    const CLine* line = LineAt(SessionDebugInfo(), Cpu.pc, bank);
    // The lines of this line record are passed over from its start, not from inside it.
    if (line != nullptr && IsStatementStart(Cpu.pc, bank)) {
      rangeStart_ = line->address;
      rangeEnd_ = LineEnd(SessionDebugInfo(), *line);
      rangeBank_ = line->bank;
    }
  }

  void AtPlace(const ScannedPlace& place) override {
    frames_.AtPlace(place);
    highest_ = std::max<uint32_t>(highest_, place.sp);
    stretchHighest_ = std::max<uint32_t>(stretchHighest_, place.sp);
    if (kind_ == LineBack::Finish) {
      // The call is one instruction back; its frame returns at the stack pointer before it.
      if (place.called) Note(place.place - 1, place.callStack, kNever, false);
      return;
    }
    if (!IsStatementStart(place.pc, place.bank)) return;
    const bool sameBank = !InBankWindow(place.pc) || rangeBank_ < 0 || rangeBank_ == place.bank;
    const bool inRange = sameBank && place.pc >= rangeStart_ && place.pc < rangeEnd_;
    Note(place.place, frames_.Innermost(), frames_.InnermostInterrupt(), inRange);
  }

  bool EndStretch(uint64_t* place, StopReport* report) override {
    // The place the stretch ends at is after all of its candidates.
    const uint32_t end = Cpu.sp;
    highest_ = std::max(highest_, end);
    if (!candidates_.empty()) candidates_.back().highestAfter = highest_;
    uint32_t highest = laterHighest_;
    for (auto candidate = candidates_.rbegin(); candidate != candidates_.rend(); ++candidate) {
      highest = std::max(highest, candidate->highestAfter);
      if (Wanted(*candidate, highest)) {
        *place = candidate->place;
        *report = {};
        report->kind = StopKind::Step;
        return true;
      }
    }
    // On to the stretch before, which ends where this one began.
    laterHighest_ = std::max({laterHighest_, stretchHighest_, end});
    candidates_.clear();
    highest_ = 0;
    stretchHighest_ = 0;
    return false;
  }

 private:
  struct Candidate {
    uint64_t place;
    uint32_t returned;           // the stack pointer at which its innermost frame returns
    uint32_t interruptReturned;  // that of the interrupt handler it is in, if any
    bool inRange;                // at a line of the record the search started at
    uint32_t highestAfter = 0;   // the stack pointer's highest up to the next candidate
  };

  void Note(uint64_t place, uint32_t returned, uint32_t interruptReturned, bool inRange) {
    if (!candidates_.empty()) candidates_.back().highestAfter = highest_;
    highest_ = 0;
    candidates_.push_back({place, returned, interruptReturned, inRange});
  }

  // `highest`: the stack pointer's highest from after the candidate to the place the search
  // started at. A frame whose return point it reached has returned on the way.
  bool Wanted(const Candidate& candidate, uint32_t highest) const {
    const bool active = highest < candidate.returned;
    const bool handlerReturned = highest >= candidate.interruptReturned;
    switch (kind_) {
      case LineBack::Step:
        return !handlerReturned && !(candidate.inRange && active);
      case LineBack::Next:
        return active && !candidate.inRange;
      case LineBack::Finish:
        return active;
    }
    return false;
  }

  LineBack kind_;
  uint32_t rangeStart_ = 0;
  uint32_t rangeEnd_ = 0;
  int rangeBank_ = -1;
  FrameTrack frames_;
  std::vector<Candidate> candidates_;
  uint32_t highest_ = 0;         // since the last candidate
  uint32_t stretchHighest_ = 0;  // over the whole stretch
  uint32_t laterHighest_ = 0;    // over the stretches after this one, up to where it started
};

bool ResumeBack(LineBack kind, uint64_t count, std::string* error) {
  if (SessionDebugInfo().lines.empty()) {
    *error =
        "the program's C line records are not loaded (--symbols NAME.cdb); reverse-stepi goes "
        "back by instruction";
    return false;
  }
  return ResumeBackSearch([kind] { return std::make_unique<LineSearch>(kind); }, count, error);
}

}  // namespace

bool ResumeBackLines(bool overCalls, uint64_t count, std::string* error) {
  return ResumeBack(overCalls ? LineBack::Next : LineBack::Step, count, error);
}

bool ResumeBackFinish(std::string* error) {
  return ResumeBack(LineBack::Finish, 1, error);
}
