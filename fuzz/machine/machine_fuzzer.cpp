// The whole machine under any board program: the input's program image and graphics words
// are packed into the program and graphics ROMs of a ROM set whose sample ROM is fixed,
// loaded by the system's own loaders and run for a few frames on the headless host, with the
// input's key events. Whatever the program does (banks, overlay, blits, palette, ports, voice
// commands, saves), the host stays inside its stores (the sanitizers watch every access), the
// run ends, no message box appears and the stores the board cannot write keep their contents.
//
// Input: byte 0 the number of key events (at most kLargestEvents); 0xFF also makes the
// first frame the last step of a run's fade-in, which draws the frame picture and its texts
// (the other inputs run as after the fade-in: its drawing costs more than all the rest of a
// run and depends on nothing the board does but the palette). Then two bytes for each event (the
// first: bits 0-1 the frame less 1, 3 as 0, bit 7 down; the second: the DirectInput key code),
// kGraphicsWords graphics file words, and the program image from ROM offset 0.
//
// The ROM set is loaded once per process by the system's own start-up, stopped just before
// the machine thread. Each input then reloads the program and graphics ROMs, opens the window
// and the devices anew on a reset host, restores what the board may change, powers the board
// on, runs the turns on this thread and resets the host again, so that nothing an input made
// outlives it.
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

constexpr uint32_t kFrames = 3;
constexpr uint32_t kLargestEvents = 16;
// A turn shorter than the system's, so that the few frames come soon: what the host does
// with a frame is what matters here, not how much the program runs in between.
constexpr int32_t kTurnLength = 64;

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
  std::array<uint8_t, kProgramFileBytes> blankFile{};  // the file of a ROM of zeros
};

uint8_t FileByte(const ProgramKey& key, uint32_t romOffset, uint8_t value) {
  const uint32_t j = key.fileOffsetOf[romOffset];
  return key.fileBitsOf[value ^ key.maskOf[romOffset]] ^ static_cast<uint8_t>(j);
}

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
  for (uint32_t a = 0; a < kProgramFileBytes; ++a)
    key.blankFile[key.fileOffsetOf[a]] = FileByte(key, a, 0);
  return key;
}

// KOVA.BXP for the program: the blank file with the program's bytes and the balance word
// scrambled into their places. The harness's own loops need no coverage feedback.
[[clang::no_sanitize("coverage")]] void PackProgram(const ProgramKey& key, const uint8_t* program,
                                                    size_t size,
                                                    std::array<uint8_t, kProgramFileBytes>& file) {
  file = key.blankFile;
  uint32_t sum = 0;
  for (uint32_t a = 0; a < size; ++a) {
    sum += static_cast<uint32_t>(program[a]) << (8 * (a & 1));
    file[key.fileOffsetOf[a]] = FileByte(key, a, program[a]);
  }
  const uint16_t balance = static_cast<uint16_t>(key.balanceBase - sum);
  file[key.fileOffsetOf[kBalanceOffset]] =
      FileByte(key, kBalanceOffset, static_cast<uint8_t>(balance));
  file[key.fileOffsetOf[kBalanceOffset + 1]] =
      FileByte(key, kBalanceOffset + 1, static_cast<uint8_t>(balance >> 8));
}

// KOVA.EXP for the input's graphics words, as the file holds them, then the complement of
// each: a byte and its complement add 255 to the file sum and, since the unscrambling only
// moves bits, 255 to the pixel sum, so the words and their complements always add the same
// to both sums and one set of balance words, laid out by the packer once, brings every file
// to an accepted pair. The words land all over block 0.
constexpr uint32_t kGraphicsWords = 64;
constexpr uint32_t kGraphicsFileWords = 2 * kGraphicsWords + kGraphicsBalanceWords;
using GraphicsFile = std::array<uint8_t, 2 * kGraphicsFileWords>;

GraphicsFile MakeGraphicsBalance() {
  std::vector<uint16_t> values(kGraphicsFileWords, 0);
  std::fill_n(values.begin() + kGraphicsWords, kGraphicsWords, 0xFFFF);  // complements of 0
  Check(BalanceGraphicsWords(values, 2 * kGraphicsWords, kGraphicsSumPairs[0]));
  std::array<uint8_t, 256> fileLow{};
  std::array<uint8_t, 256> fileHigh{};
  for (uint32_t b = 0; b < 256; ++b) {
    fileLow[GfxLowByteOf(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    fileHigh[GfxHighByteOf(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
  }
  GraphicsFile file{};
  for (uint32_t i = 2 * kGraphicsWords; i < kGraphicsFileWords; ++i) {
    file[2 * i] = fileLow[values[i] & 0xFF];
    file[2 * i + 1] = fileHigh[values[i] >> 8];
  }
  return file;
}

[[clang::no_sanitize("coverage")]] void PackGraphics(const GraphicsFile& balance,
                                                     const uint8_t* words, size_t bytes,
                                                     GraphicsFile& file) {
  file = balance;
  std::fill_n(file.begin(), 2 * kGraphicsWords, 0);
  std::copy_n(words, std::min<size_t>(bytes, 2 * kGraphicsWords), file.begin());
  for (uint32_t i = 0; i < 2 * kGraphicsWords; ++i)
    file[2 * kGraphicsWords + i] = static_cast<uint8_t>(~file[i]);
}

// KOVA.CCE: one short phrase, through the packer.
void WriteSamples() {
  ManifestSound sound;
  sound.name = "beep";
  sound.bank = 0;
  sound.phrase = 1;
  sound.rate = kLowPhraseRate;
  for (int i = 0; i < 600; ++i)
    sound.samples.push_back(static_cast<int16_t>((i % 40 < 20 ? 1 : -1) * 6000));
  std::vector<uint8_t> samples;
  std::string error;
  Check(PackSampleRom({sound}, samples, error));
  WriteFuzzFile(kSampleRomFileName, samples.data(), samples.size());
}

// What the start-up left that the board may change, restored before every input.
struct Snapshot {
  std::vector<uint8_t> image;   // MemoryImage
  std::vector<uint8_t> frames;  // FrameBuffers, which the power-on keeps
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
bool StartHost(const ProgramKey& key, const GraphicsFile& balance) {
  HeadlessReset();
  ProgramDirectory = FuzzDirectory();
  HeadlessSetCommandLine(FuzzDirectory() + "kova.exe -k");
  WriteSamples();
  GraphicsFile graphics{};
  PackGraphics(balance, nullptr, 0, graphics);
  WriteFuzzFile(kGraphicsRomFileName, graphics.data(), graphics.size());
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
  Start.frames.assign(FrameBuffers.begin(), FrameBuffers.end());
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
  // The ROMs come from the loads; the battery RAM, the RAM banks and the frame buffers from
  // the start.
  std::memcpy(FrameBuffers.data(), Start.frames.data(), FrameBuffers.size());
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

// The graphics words the loader wrote: all within block 0; the rest of the store is 0. The
// board has no way to write the store; comparing all of it costs more than a short run, so
// every 16th input (the first of every run included, so a reproduced input is always
// checked) compares it.
constexpr uint32_t kStoreCheckEvery = 16;
std::array<uint8_t, 3 * kGraphicsBlockWords> LoadedPixels;

const std::array<uint8_t, kGraphicsStoreSize - LoadedPixels.size()> kUnloaded{};

bool PixelsAsLoaded() {
  return std::memcmp(GraphicsStore.data(), LoadedPixels.data(), LoadedPixels.size()) == 0 &&
         std::memcmp(GraphicsStore.data() + LoadedPixels.size(), kUnloaded.data(),
                     kUnloaded.size()) == 0;
}

// Reads the input's parts: the key events, whether the fade-in runs, the graphics words and
// the program image.
struct Parts {
  bool fadeIn = false;
  const uint8_t* graphics = nullptr;
  size_t graphicsBytes = 0;
  const uint8_t* program = nullptr;
  size_t programBytes = 0;
};

Parts SplitInput(const uint8_t* data, size_t size) {
  Parts parts;
  Events.clear();
  if (size == 0) return parts;
  parts.fadeIn = data[0] == 0xFF;
  const size_t events = std::min<size_t>({data[0], kLargestEvents, (size - 1) / 2});
  size_t offset = 1;
  for (size_t i = 0; i < events; ++i, offset += 2) {
    Events.push_back(
        {1 + (data[offset] & 3u) % kFrames, data[offset + 1], (data[offset] & 0x80) != 0});
  }
  if (offset < size) {
    const size_t words = std::min<size_t>(data[offset++], kGraphicsWords);
    parts.graphics = data + offset;
    parts.graphicsBytes = std::min<size_t>(size - offset, 2 * words);
    offset += parts.graphicsBytes;
  }
  parts.program = data + offset;
  parts.programBytes = std::min<size_t>(size - offset, kLargestProgram);
  return parts;
}

// The program and graphics files packed from the input, loaded by the system's loaders.
void LoadInputRoms(const ProgramKey& key, const GraphicsFile& balance, const Parts& parts) {
  static std::array<uint8_t, kProgramFileBytes> program;
  PackProgram(key, parts.program, parts.programBytes, program);
  WriteFuzzFile(kProgramRomFileName, program.data(), program.size());
  Check(LoadProgramRom());
  Check(parts.programBytes == 0 ||
        std::memcmp(parts.program, MemoryImage.data(), parts.programBytes) == 0);

  static GraphicsFile graphics;
  PackGraphics(balance, parts.graphics, parts.graphicsBytes, graphics);
  WriteFuzzFile(kGraphicsRomFileName, graphics.data(), graphics.size());
  Check(LoadGraphicsRom());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ProgramKey key = MakeProgramKey();
  static const GraphicsFile balance = MakeGraphicsBalance();
  static const bool started = StartHost(key, balance);
  Check(started);

  const Parts parts = SplitInput(data, size);
  LoadInputRoms(key, balance, parts);
  static uint32_t runs = 0;
  const bool checkStore = runs++ % kStoreCheckEvery == 0;
  if (checkStore) std::memcpy(LoadedPixels.data(), GraphicsStore.data(), LoadedPixels.size());
  OpenHost();
  RestoreBoard();
  FramesRead = 0;
  MachineStart();
  // The frames start where the fade-in ends: in its last step, or after it.
  FadeStep = parts.fadeIn ? -kFadeSteps : 0;
  MachineRunning.store(1, std::memory_order_relaxed);
  BeginRun();
  RunLoop.TurnLength = kTurnLength;
  for (uint32_t turn = 0; turn < kFrames * kTurnsPerFrame && RunTurn(); ++turn) {
  }
  MachineRunning.store(0, std::memory_order_relaxed);

  Check(HeadlessMessageBoxes().empty());
  Check(!checkStore || PixelsAsLoaded());
  Check(std::memcmp(DecodedSamples.data(), Start.samples.data(), DecodedSamples.size()) == 0);
  HeadlessReset();
  return 0;
}
