// The whole machine under any board program: the input's program image is packed into the
// program ROM of a ROM set whose graphics and sample parts are fixed, loaded by the system's
// own loader and run for a few frames on the headless host, with the input's key events.
// Whatever the program does (banks, overlay, blits, palette, ports, voice commands, saves),
// the host stays inside its stores (the sanitizers watch every access), the run ends, no
// message box appears and the stores the board cannot write keep their contents.
//
// Input: byte 0 the number of key events (at most kLargestEvents), then two bytes for each
// (the first: bits 0-1 the frame, 1-4, bit 7 down; the second: the DirectInput key code), then
// the program image from ROM offset 0.
//
// The ROM set is loaded once per process by the system's own start-up, stopped just before
// the machine thread. Each input then opens the window and the devices anew on a reset host,
// reloads the program ROM, restores what the board may change, powers the board on, runs the
// turns on this thread and resets the host again, so that nothing an input made outlives it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "fuzz_directory.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

constexpr uint32_t kFrames = 4;
constexpr uint32_t kLargestEvents = 16;
// A turn shorter than the system's, so that the few frames come soon: what the host does
// with a frame is what matters here, not how much the program runs in between.
constexpr int32_t kTurnLength = 192;

// The program file covers ROM offsets 0x0000-0x3FFF (their file offsets are the same
// range): the program image, at most kLargestProgram bytes, then 0, and the balance word at
// kBalanceOffset that brings the ROM's sum to the check word the blank ROM holds.
constexpr uint32_t kProgramFileBytes = 0x4000;
constexpr uint32_t kBalanceOffset = 0x3FFE;
constexpr uint32_t kLargestProgram = kBalanceOffset;

struct ProgramKey {
  std::array<uint16_t, kProgramFileBytes> fileOffsetOf{};  // by ROM offset
  std::array<uint8_t, kProgramFileBytes> maskOf{};         // by ROM offset
  std::array<uint8_t, 256> fileBitsOf{};                   // ProgramRomBitsOf inverted
  uint16_t balanceBase = 0;  // the balance word when the program's words sum to 0
};

ProgramKey MakeProgramKey() {
  ProgramKey key;
  for (uint32_t j = 0; j < kProgramFileBytes; ++j)
    key.fileOffsetOf[ProgramRomOffsetOf(j)] = static_cast<uint16_t>(j);
  for (uint32_t b = 0; b < 256; ++b)
    key.fileBitsOf[ProgramRomBitsOf(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
  // The ROM the file does not reach holds its masks; the check word among them.
  std::vector<uint8_t> blank(kProgramRomSize);
  for (uint32_t a = 0; a < kProgramRomSize; ++a)
    blank[a] = a < kProgramFileBytes ? 0 : RomDataMaskOf(a);
  for (uint32_t a = 0; a < kProgramFileBytes; ++a)
    key.maskOf[a] = RomDataMaskOf(a);
  const uint16_t checkWord = static_cast<uint16_t>(blank[kProgramCheckWordOffset] |
                                                   blank[kProgramCheckWordOffset + 1] << 8);
  key.balanceBase = static_cast<uint16_t>(checkWord - ProgramRomSum(blank.data()));
  return key;
}

// KOVA.BXP for the program: ROM bytes scrambled into their file places.
void PackProgram(const ProgramKey& key, const uint8_t* program, size_t size,
                 std::array<uint8_t, kProgramFileBytes>& file) {
  std::array<uint8_t, kProgramFileBytes> rom{};
  std::copy_n(program, size, rom.begin());
  uint32_t sum = 0;
  for (uint32_t a = 0; a < kBalanceOffset; a += 2)
    sum += rom[a] | rom[a + 1] << 8;
  const uint16_t balance = static_cast<uint16_t>(key.balanceBase - sum);
  rom[kBalanceOffset] = static_cast<uint8_t>(balance);
  rom[kBalanceOffset + 1] = static_cast<uint8_t>(balance >> 8);
  for (uint32_t a = 0; a < kProgramFileBytes; ++a) {
    const uint32_t j = key.fileOffsetOf[a];
    file[j] = key.fileBitsOf[rom[a] ^ key.maskOf[a]] ^ static_cast<uint8_t>(j);
  }
}

// KOVA.EXP and KOVA.CCE: one small sheet and one short phrase, through the packer.
void WriteFixedParts() {
  ManifestSheet sheet;
  sheet.name = "tiles";
  sheet.placed = true;
  sheet.width = 24;
  sheet.height = 16;
  for (uint32_t i = 0; i < sheet.width * sheet.height; ++i)
    sheet.pixels.push_back(static_cast<uint8_t>(i % 32));
  ManifestSound sound;
  sound.name = "beep";
  sound.bank = 0;
  sound.phrase = 1;
  sound.rate = kLowPhraseRate;
  for (int i = 0; i < 600; ++i)
    sound.samples.push_back(static_cast<int16_t>((i % 40 < 20 ? 1 : -1) * 6000));
  std::vector<uint8_t> graphics;
  std::vector<uint8_t> samples;
  std::string error;
  Check(PackGraphicsRom({sheet}, graphics, error) && PackSampleRom({sound}, samples, error));
  WriteFuzzFile(kGraphicsRomFileName, graphics.data(), graphics.size());
  WriteFuzzFile(kSampleRomFileName, samples.data(), samples.size());
}

// What the start-up left that the board may change, restored before every input.
struct Snapshot {
  std::vector<uint8_t> image;  // MemoryImage
  std::vector<uint8_t> graphics;
  std::vector<uint8_t> samples;
  InputLatchBytes latches;
  uint8_t keySelect = 0;
  uint8_t dipSelect = 0;
};
Snapshot Start;

struct KeyEvent {
  uint32_t frame;
  uint8_t code;
  bool down;
};
std::vector<KeyEvent> Events;
uint32_t FramesRead = 0;

void ApplyEvents() {
  ++FramesRead;
  for (const KeyEvent& event : Events) {
    if (event.frame == FramesRead) HeadlessSetKey(event.code, event.down);
  }
}

// The system's own start-up, up to the machine thread, which is refused.
bool StartHost(const ProgramKey& key) {
  HeadlessReset();
  ProgramDirectory = FuzzDirectory();
  HeadlessSetCommandLine(FuzzDirectory() + "kova.exe -k");
  WriteFixedParts();
  std::array<uint8_t, kProgramFileBytes> file{};
  PackProgram(key, nullptr, 0, file);
  WriteFuzzFile(kProgramRomFileName, file.data(), file.size());

  ChooseLanguage();
  RegisterMainWindowClass();
  ParseCommandLine(CommandLineArguments(CommandLine()));
  HeadlessFailCall(HeadlessCall::CreateMachineThread, kHeadlessEveryCall);
  Check(!StartUp());
  HeadlessStopFailing(HeadlessCall::CreateMachineThread);
  const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  Check(boxes.size() == 1 && boxes[0].text == "Can Not Create Thread");

  Start.image.assign(MemoryImage.begin(), MemoryImage.end());
  Start.graphics.assign(GraphicsStore.begin(), GraphicsStore.end());
  Start.samples.assign(DecodedSamples.begin(), DecodedSamples.end());
  Start.latches = InputLatches;
  Start.keySelect = KeySelect;
  Start.dipSelect = DipSelect;
  HeadlessReset();
  return true;
}

// The window and the devices, as the start-up makes them.
void OpenHost() {
  HeadlessSetCommandLine(FuzzDirectory() + "kova.exe -k");
  RegisterMainWindowClass();
  ClearHostState();
  MainWindow = CreateMainWindow(kWindowClassName, GameTitle, 0, 0, ScreenWidth(), ScreenHeight());
  Check(MainWindow != nullptr && InputOpen(MainWindow) && SoundOpen(MainWindow) && SetUpDisplay());
  HeadlessSetKeyboardReadHook([](uint64_t) { ApplyEvents(); });
}

void RestoreBoard() {
  // The ROM comes from the load, which used the start of the GraphicsStore as its scratch;
  // the pixels there, the battery RAM and the RAM banks come from the start.
  std::memcpy(GraphicsStore.data(), Start.graphics.data(), kProgramFileBytes);
  std::memcpy(MemoryImage.data() + kNvramOffset, Start.image.data() + kNvramOffset, kNvramSize);
  std::memcpy(MemoryImage.data() + kProgramRomSize, Start.image.data() + kProgramRomSize,
              MemoryImage.size() - kProgramRomSize);
  OverlayRam.fill(0);
  InputLatches = Start.latches;
  KeySelect = Start.keySelect;
  DipSelect = Start.dipSelect;
  KeyboardState.fill(0);
  IrqPending = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ProgramKey key = MakeProgramKey();
  static const bool started = StartHost(key);
  Check(started);

  const size_t events = size == 0 ? 0 : std::min<size_t>({data[0], kLargestEvents, (size - 1) / 2});
  size_t offset = size == 0 ? 0 : 1;
  Events.clear();
  for (size_t i = 0; i < events; ++i, offset += 2) {
    Events.push_back({1 + (data[offset] & 3u), data[offset + 1], (data[offset] & 0x80) != 0});
  }
  const size_t programSize = std::min<size_t>(size - offset, kLargestProgram);
  std::array<uint8_t, kProgramFileBytes> file{};
  PackProgram(key, data + offset, programSize, file);
  WriteFuzzFile(kProgramRomFileName, file.data(), file.size());
  Check(LoadProgramRom());
  Check(std::equal(data + offset, data + offset + programSize, MemoryImage.begin()));

  OpenHost();
  RestoreBoard();
  FramesRead = 0;
  MachineStart();
  MachineRunning.store(1, std::memory_order_relaxed);
  BeginRun();
  RunLoop.TurnLength = kTurnLength;
  for (uint32_t turn = 0; turn < kFrames * kTurnsPerFrame && RunTurn(); ++turn) {
  }
  MachineRunning.store(0, std::memory_order_relaxed);

  Check(HeadlessMessageBoxes().empty());
  Check(std::memcmp(GraphicsStore.data(), Start.graphics.data(), GraphicsStore.size()) == 0);
  Check(std::memcmp(DecodedSamples.data(), Start.samples.data(), DecodedSamples.size()) == 0);
  HeadlessReset();
  return 0;
}
