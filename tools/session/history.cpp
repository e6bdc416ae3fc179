// The history of a debugged run and the ways back through it. The history is a list of
// snapshot bodies by their place (the steps executed before them): one at the run's first
// place, one at the start of the batch after every kHistoryFrames-th present, and one wherever
// the debugger changed the machine. A body is kept in pages; a page equal to the one at the
// same offset of the snapshot before is shared with it, so the program ROM, the quiet parts of
// the memory and the unchanged parts of the screen are kept once.
//
// Going back restores the last snapshot at or before the place wanted and replays from it
// (Replay), or, to find the last place where something held, scans the stretch from the last
// snapshot before here to here, then the stretch before, and so on (Scan), and replays to the
// last place found. Forwards, a change the debugger made comes back at its place: arriving
// there by execution puts the snapshot made after the change into the machine.
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "cpu/cpu.h"
#include "cpu/instruction_set.h"
#include "session/session_internal.h"

namespace {

constexpr size_t kPageSize = 4096;
constexpr uint32_t kFrameMilliseconds = 17;  // 17 turns of a millisecond on the virtual clock

using Page = std::shared_ptr<const std::vector<uint8_t>>;

struct HistoryEntry {
  uint64_t place = 0;
  bool change = false;  // made where the debugger changed the machine
  size_t size = 0;      // of the body
  std::vector<Page> pages;
};

struct HistoryStore {
  std::deque<HistoryEntry> entries;  // by place
  size_t frameEntries = 0;           // of them, those made at frame boundaries
  std::vector<uint8_t> body;         // the body being made or put back
};
HistoryStore History;

bool Keeping() {
  return Session.stopHandler && Session.options->historySeconds > 0;
}

// The frame boundaries' snapshots that cover the history's length, and the one it starts at.
size_t LargestFrameEntries() {
  const uint64_t frames = uint64_t{Session.options->historySeconds} * 1000 / kFrameMilliseconds;
  return static_cast<size_t>((frames + kHistoryFrames - 1) / kHistoryFrames + 1);
}

// The machine here as an entry, its pages shared with `before` where they are equal.
HistoryEntry MakeEntry(bool change, const HistoryEntry* before) {
  WriteSnapshotBody(&History.body);
  HistoryEntry entry;
  entry.place = Session.steps;
  entry.change = change;
  entry.size = History.body.size();
  for (size_t offset = 0; offset < entry.size; offset += kPageSize) {
    const size_t length = std::min(kPageSize, entry.size - offset);
    const uint8_t* bytes = History.body.data() + offset;
    const size_t index = offset / kPageSize;
    if (before != nullptr && index < before->pages.size() &&
        before->pages[index]->size() == length &&
        std::memcmp(before->pages[index]->data(), bytes, length) == 0) {
      entry.pages.push_back(before->pages[index]);
    } else {
      entry.pages.push_back(std::make_shared<const std::vector<uint8_t>>(bytes, bytes + length));
    }
  }
  return entry;
}

void Append(bool change) {
  const HistoryEntry* before = History.entries.empty() ? nullptr : &History.entries.back();
  History.entries.push_back(MakeEntry(change, before));
  if (change) return;
  ++History.frameEntries;
  while (History.frameEntries > LargestFrameEntries()) {
    History.frameEntries -= History.entries.front().change ? 0 : 1;
    History.entries.pop_front();
  }
}

void FindNextChange() {
  Session.nextChange = UINT64_MAX;
  for (const HistoryEntry& entry : History.entries) {
    if (entry.change && entry.place > Session.steps) {
      Session.nextChange = entry.place;
      return;
    }
  }
}

// The last entry at or before `place` (`strictly`: before it); the number of entries when none.
size_t EntryBefore(uint64_t place, bool strictly) {
  size_t found = History.entries.size();
  for (size_t k = 0; k < History.entries.size(); ++k) {
    const uint64_t at = History.entries[k].place;
    if (at < place || (!strictly && at == place)) found = k;
  }
  return found;
}

// Puts entry `index` into the machine: the batch goes on from its place.
void Restore(size_t index) {
  const HistoryEntry& entry = History.entries[index];
  History.body.resize(entry.size);
  size_t offset = 0;
  for (const Page& page : entry.pages) {
    std::memcpy(History.body.data() + offset, page->data(), page->size());
    offset += page->size();
  }
  std::string error;
  // The body was made on this machine a moment ago; it always fits.
  if (!ApplySnapshotBody(History.body, &error)) {
    Session.problems.push_back("the history could not be put back: " + error);
    QuitSession();
  }
  Session.steps = entry.place;
  Session.restoredHere = true;
  Session.watchHit = false;
  Session.stepDone = false;
  Session.frameReached = false;
  FindNextChange();
}

void BeginReplay(size_t index, uint64_t target, const StopReport& report) {
  Session.back.phase = BackPhase::Replay;
  Session.back.target = target;
  Session.back.report = report;
  Restore(index);
  UpdateTracing();
}

void ReplayToHistoryStart() {
  StopReport report;
  report.kind = StopKind::HistoryStart;
  BeginReplay(0, History.entries.front().place, report);
}

// What a scan knows of the place before: whether its instruction was a call, and the
// interrupts accepted up to it.
struct ScanTrack {
  bool first = true;
  bool call = false;
  uint16_t stack = 0;
  uint16_t after = 0;  // the address of the instruction after it
  uint64_t acceptances = 0;
};
ScanTrack Track;

void BeginScan(size_t index, uint64_t end) {
  Session.back.phase = BackPhase::Scan;
  Session.back.entry = index;
  Session.back.target = end;
  Restore(index);
  Track = {};
  UpdateTracing();
}

// The place as the search is shown it.
ScannedPlace Scanned() {
  ScannedPlace place;
  place.place = Session.steps;
  place.pc = Cpu.pc;
  place.sp = Cpu.sp;
  place.bank = CurrentBank();
  place.first = Track.first;
  place.accepted = !Track.first && Session.acceptances != Track.acceptances;
  // A call taken pushed its return address; an interrupt accepted after it pushed another.
  const auto called = static_cast<uint16_t>(Track.stack - (place.accepted ? 4 : 2));
  place.called = !Track.first && Track.call && Cpu.sp == called && Cpu.pc != Track.after;
  place.callStack = Track.stack;
  const std::array<uint8_t, 4> bytes = InstructionBytes(Cpu.pc, -1);
  Track.first = false;
  Track.call = IsCallOpcode(bytes[0]);
  Track.stack = Cpu.sp;
  Track.after = static_cast<uint16_t>(Cpu.pc + ShapeOfInstruction(bytes).length);
  Track.acceptances = Session.acceptances;
  return place;
}

void BeginSearch(uint64_t here) {
  Session.back.search = Session.back.makeSearch();
  const size_t index = EntryBefore(here, true);
  if (index == History.entries.size()) {
    ReplayToHistoryStart();
  } else {
    BeginScan(index, here);
  }
}

// A scanned stretch has come to its end: replay to the place the search wants in it, or scan
// the stretch before it, or go to the start of the history.
void EndOfStretch() {
  BackRun& back = Session.back;
  uint64_t place = 0;
  StopReport report;
  if (back.search->EndStretch(&place, &report)) {
    BeginReplay(back.entry, place, report);
  } else if (back.entry > 0) {
    BeginScan(back.entry - 1, History.entries[back.entry].place);
  } else {
    ReplayToHistoryStart();
  }
}

// Begins the way back asked for at this stop.
void BeginBack() {
  const uint64_t here = Session.steps;
  const uint64_t start = History.entries.front().place;
  if (Session.back.instructions > 0) {
    const uint64_t instructions = Session.back.instructions;
    if (here - start < instructions) {
      ReplayToHistoryStart();
      return;
    }
    StopReport report;
    report.kind = StopKind::Step;
    BeginReplay(EntryBefore(here - instructions, false), here - instructions, report);
    return;
  }
  BeginSearch(here);
}

// The last place before here where the test holds.
class TestSearch : public BackSearch {
 public:
  explicit TestSearch(PlaceTest test) : test_(std::move(test)) {}
  void AtPlace(const ScannedPlace& place) override {
    if (StopReport seen; test_(&seen)) {
      found_ = true;
      place_ = place.place;
      report_ = seen;
    }
  }
  bool EndStretch(uint64_t* place, StopReport* report) override {
    *place = place_;
    *report = report_;
    return found_;
  }

 private:
  PlaceTest test_;
  bool found_ = false;
  uint64_t place_ = 0;
  StopReport report_;
};

bool CanGoBack(std::string* error) {
  if (RunEnded()) {
    *error = "the run has ended";
    return false;
  }
  if (!Keeping() || History.entries.empty()) {
    *error = "no history is kept (--history 0)";
    return false;
  }
  return true;
}

}  // namespace

void ResetHistory() {
  History.entries.clear();
  History.frameEntries = 0;
  Session.historyDue = Keeping();  // the run's first place
}

HistoryAction HistoryAtPlace(bool afterAcceptance, StopReport* report) {
  // Where the forward run could stop: an interrupt due is taken first.
  const bool stopPlace = afterAcceptance || !InterruptDue();
  BackRun& back = Session.back;
  switch (back.phase) {
    case BackPhase::Replay:
      Session.watchHit = false;
      if (Session.steps != back.target || !stopPlace) return HistoryAction::Silent;
      // Searched back as often as asked: stop here; else search again from here.
      if (back.report.kind == StopKind::HistoryStart || back.searches <= 1) {
        back.phase = BackPhase::None;
        back.search.reset();
        *report = back.report;
        UpdateTracing();
        return HistoryAction::Stop;
      }
      --back.searches;
      BeginSearch(Session.steps);
      return HistoryAction::Restored;
    case BackPhase::Scan:
      if (!stopPlace) return HistoryAction::Silent;
      if (Session.steps == back.target) {
        EndOfStretch();
        return HistoryAction::Restored;
      }
      back.search->AtPlace(Scanned());
      Session.watchHit = false;
      return HistoryAction::Silent;
    case BackPhase::None:
      break;
  }
  if (Session.historyDue && !afterAcceptance) {
    Session.historyDue = false;
    // Forwards again over the history's stretch, its snapshots are there already.
    if (History.entries.empty() || History.entries.back().place < Session.steps) Append(false);
  }
  if (Session.steps == Session.nextChange && stopPlace && !Session.restoredHere) {
    Restore(EntryBefore(Session.steps, false));
    return HistoryAction::Restored;
  }
  return HistoryAction::Forward;
}

bool HistoryAfterStop() {
  if (Session.changedHere) {
    Session.changedHere = false;
    if (Keeping()) {
      // A new course from here: what the history held of the old one after this is gone.
      while (!History.entries.empty() && History.entries.back().place >= Session.steps) {
        History.frameEntries -= History.entries.back().change ? 0 : 1;
        History.entries.pop_back();
      }
      Append(true);
      FindNextChange();
    }
  }
  if (Session.mode != ResumeMode::Back) return false;
  Session.mode = ResumeMode::Continue;
  BeginBack();
  return true;
}

void NoteHistoryFrame(uint64_t frame) {
  if (Keeping() && Session.back.phase == BackPhase::None && frame % kHistoryFrames == 0) {
    Session.historyDue = true;
  }
}

uint64_t StepsExecuted() {
  return Session.steps;
}

uint64_t HistoryBegins() {
  return History.entries.empty() ? Session.steps : History.entries.front().place;
}

void NoteMachineChanged() {
  Session.changedHere = true;
}

bool ResumeBackSteps(uint64_t instructions, std::string* error) {
  if (!CanGoBack(error)) return false;
  if (instructions == 0) {
    *error = "going back needs a count of 1 or more";
    return false;
  }
  Session.mode = ResumeMode::Back;
  Session.back = {};
  Session.back.instructions = instructions;
  return true;
}

bool ResumeBackSearch(BackSearchMaker make, uint64_t times, std::string* error) {
  if (!CanGoBack(error)) return false;
  if (times == 0) {
    *error = "going back needs a count of 1 or more";
    return false;
  }
  Session.mode = ResumeMode::Back;
  Session.back = {};
  Session.back.makeSearch = std::move(make);
  Session.back.searches = times;
  return true;
}

bool ResumeBackTo(PlaceTest found, std::string* error) {
  return ResumeBackSearch([found] { return std::make_unique<TestSearch>(found); }, 1, error);
}

bool ResumeBackToPoint(std::string* error) {
  return ResumeBackTo(PointHit, error);
}
