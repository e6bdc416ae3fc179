// Writes the fuzz targets' seeds made by the packer and the encoders into DIR/<target>/ (the
// beginnings of packed data files, a sample ROM image, LZHUF blocks, manifests with their
// images and sounds, a saved battery RAM), a few board programs for the whole machine and
// cpu-step cases. Its output is committed under fuzz/corpus/, beside the hand-made seeds and
// the findings:
//   build/fuzz/fuzz_corpus_generator fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "lzhuf_encoder.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::filesystem::path Root;
bool Ok = true;

void Write(const std::string& target, const std::string& name, const Bytes& data) {
  std::error_code code;
  std::filesystem::create_directories(Root / target, code);
  std::string error;
  if (code || !WriteBinaryFile((Root / target / name).string(), data, error)) {
    std::fprintf(stderr, "fuzz_corpus_generator: %s/%s cannot be written\n", target.c_str(),
                 name.c_str());
    Ok = false;
  }
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

Bytes Prefix(const Bytes& data, size_t size) {
  return Bytes(data.begin(), data.begin() + std::min(size, data.size()));
}

ManifestSheet Sheet(uint32_t width, uint32_t height, uint32_t word) {
  ManifestSheet sheet;
  sheet.name = "s" + std::to_string(word);
  sheet.placed = true;
  sheet.word = word;
  sheet.width = width;
  sheet.height = height;
  for (uint32_t i = 0; i < width * height; ++i)
    sheet.pixels.push_back(static_cast<uint8_t>((i * 7) % 32));
  return sheet;
}

// The packed files, cut to their first bytes: the targets read any length.
void ProgramAndGraphicsSeeds() {
  std::string error;
  Bytes program(0x3000);
  for (size_t i = 0; i < program.size(); ++i)
    program[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  Bytes file;
  if (!PackProgramRom(program, file, error)) Ok = false;
  Write("romset_program_rom_fuzzer", "packed_4k", Prefix(file, 4096));
  Write("romset_program_rom_fuzzer", "packed_1k", Prefix(file, 1024));

  Bytes graphics;
  if (!PackGraphicsRom({Sheet(12, 8, 0), Sheet(6, 4, 40)}, graphics, error)) Ok = false;
  Write("romset_graphics_rom_fuzzer", "packed_4k", Prefix(graphics, 4096));
}

// The sample ROM target's input: the image length, bank 0's table, bank 1's table, the data
// from offset 0x400 on.
void SampleSeeds() {
  std::string error;
  for (const bool twoBanks : {false, true}) {
    std::vector<PackedPhrase> phrases = {{0, 1, Bytes(40, 0x17)}, {0, 3, Bytes(9, 0x80)}};
    if (twoBanks) phrases.push_back({1, 2, Bytes(30, 0x3C)});
    Bytes image;
    if (!BuildSampleRomImage(phrases, image, error)) Ok = false;
    const uint32_t n = static_cast<uint32_t>(image.size());
    Bytes input = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                   static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    const Bytes table1 = n > kSampleBankSize
                             ? Bytes(image.begin() + kSampleBankSize,
                                     image.begin() + kSampleBankSize + kPhraseTableSize)
                             : Bytes(kPhraseTableSize);
    input.insert(input.end(), image.begin(), image.begin() + kPhraseTableSize);
    input.insert(input.end(), table1.begin(), table1.end());
    input.insert(input.end(), image.begin() + kPhraseTableSize,
                 image.begin() + std::min<size_t>(n, kPhraseTableSize + 256));
    Write("sample_rom_fuzzer", twoBanks ? "packed_two_banks" : "packed_one_bank", input);
  }
}

void LzhufSeeds() {
  Bytes text = Text("kova kova kova: the LZHUF blocks of the sample ROM and the frame picture\n");
  Bytes block;
  if (!EncodeBlock(text.data(), text.size(), block)) Ok = false;
  Write("lzhuf_fuzzer", "packed_text", block);
}

// Parts of the packer target's input, separated as it expects.
Bytes Parts(const std::vector<Bytes>& parts) {
  Bytes input;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) input.insert(input.end(), {'@', '@', 'K', 'O', 'V', 'A', '@', '@', '\n'});
    input.insert(input.end(), parts[i].begin(), parts[i].end());
  }
  return input;
}

Bytes FileBytes(const std::filesystem::path& path) {
  Bytes data;
  std::string error;
  if (!ReadBinaryFile(path.string(), 1 << 16, data, error)) Ok = false;
  return data;
}

void ManifestSeeds() {
  std::string error;
  const std::filesystem::path scratch = Root / "scratch";
  std::filesystem::create_directories(scratch);
  Bytes pixels(6 * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<uint8_t>(i % 32);
  Bytes samples(48);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<uint8_t>(128 + (i % 8 < 4 ? 40 : -40));
  if (!WriteSheetPng((scratch / "a.png").string(), 6, 4, pixels.data(), error) ||
      !WritePhraseWav((scratch / "b.wav").string(), kLowPhraseRate, samples.data(),
                      static_cast<uint32_t>(samples.size()), error)) {
    Ok = false;
  }
  const Bytes png = FileBytes(scratch / "a.png");
  const Bytes wav = FileBytes(scratch / "b.wav");
  const Bytes program = {0xF3, 0x31, 0x00, 0xF0, 0x3E, 0x01, 0x76};
  std::filesystem::remove_all(scratch);

  const std::string target = "romset_build_fuzzer";
  Write(target, "everything",
        Parts({Text("# all three parts\nprogram c.bin\nrate 6060\nsheet tiles a.png\n"
                    "sheet title \"a.png\" at 0x100\nsound coin b.wav\n"
                    "sound win b.wav bank 1 phrase 5 rate 7575\n"),
               png, wav, program}));
  Write(target, "sheets_only", Parts({Text("sheet a a.png\nsheet b a.png\n"), png}));
  Write(target, "sound_only", Parts({Text("sound s b.wav phrase 127\n"), {}, wav}));
  const Bytes nibbles = {0x08, 0x80, 0x17, 0x71, 0x9F, 0xF9, 0x00, 0x00};
  Write(target, "adpcm_as_it_is",
        Parts({Text("sound raw d.adpcm phrase 3\nsound again d.adpcm bank 1 rate 7575\n"),
               {},
               {},
               {},
               nibbles}));
  Write(target, "overlap", Parts({Text("sheet a a.png at 0\nsheet b a.png at 1\n"), png}));
  Write(target, "empty", Text(""));
}

// Inputs for the whole machine: byte 0 the number of key events (0xFF: 16, and the
// fade-in's last step first), the events, the number of graphics file words and up to 64 of
// them (the first words of a sheet's packed KOVA.EXP), then the board program from address 0.
// Each program does one kind of thing the host must survive, then loops.
Bytes MachineInput(uint8_t header, const Bytes& events, const Bytes& graphics,
                   const Bytes& program) {
  Bytes input = {header};
  input.insert(input.end(), events.begin(), events.end());
  const Bytes words = Prefix(graphics, 128);
  input.push_back(static_cast<uint8_t>(words.size() / 2));
  input.insert(input.end(), words.begin(), words.end());
  input.insert(input.end(), program.begin(), program.end());
  return input;
}

void MachineSeeds() {
  std::string error;
  Bytes graphics;
  if (!PackGraphicsRom({Sheet(24, 8, 0)}, graphics, error)) Ok = false;
  const std::string target = "machine_fuzzer";
  // Palette writes through bank 14, a blit, a flip, a voice command, interrupts on.
  const Bytes blit = {0x31, 0x00, 0xF0,  // LD SP,0xF000
                      0x3E, 0x0E,        // LD A,14
                      0x32, 0xFB, 0xFF,  // LD (BankSelect),A
                      0x21, 0x00, 0x80,  // LD HL,0x8000
                      0x36, 0x1F,        // LD (HL),0x1F
                      0x3E, 0x10,        // LD A,16
                      0x32, 0xF0, 0xFF,  // LD (BlitWidth),A
                      0x32, 0xF1, 0xFF,  // LD (BlitHeight),A
                      0x32, 0xF9, 0xFF,  // LD (BlitStart),A
                      0x3E, 0x07,        // LD A,7
                      0x32, 0xFA, 0xFF,  // LD (DisplayControl),A
                      0x01, 0x00, 0x43,  // LD BC,0x4300
                      0x3E, 0x81,        // LD A,0x81: phrase 1
                      0xED, 0x79,        // OUT (C),A
                      0x3E, 0x10,        // LD A,0x10: voice 1
                      0xED, 0x79,        // OUT (C),A
                      0xFB,              // EI
                      0x18, 0xFE};       // JR $
  Write(target, "blit_palette_voice", MachineInput(0x00, {}, graphics, blit));
  // Every bank, the overlay page, a save and a key row, with keys going down in frames 2 and 3.
  const Bytes banks = {0x31, 0x00, 0xF0,  // LD SP,0xF000
                       0xAF,              // XOR A
                       0x32, 0xFB, 0xFF,  // loop: LD (BankSelect),A
                       0x32, 0xFC, 0xFF,  // LD (OverlayPageSelect),A
                       0x3C,              // INC A
                       0xE6, 0x0F,        // AND 15
                       0x20, 0xF5,        // JR NZ,loop
                       0x01, 0x01, 0x42,  // LD BC,0x4201
                       0xED, 0x79,        // OUT (C),A: save
                       0x01, 0x00, 0x41,  // LD BC,0x4100
                       0xED, 0x78,        // IN A,(C): a key row
                       0x18, 0xFE};       // JR $
  Write(target, "banks_save_keys", MachineInput(0x02, {0x81, 0x01, 0x82, 0x1E}, {}, banks));
  // Every register at its edge: a blit of the largest size from past the store's end to the
  // frame's corner, opaque and filled in palette bank 7, then a transparent one; bank 15's
  // overhang, the overlay over the battery RAM's top, all voices on phrase 127, the key and
  // setting selects and the settings port.
  const Bytes edges = {0x31, 0x00, 0xF0,  // LD SP,0xF000
                       0x21, 0xF0, 0xFF,  // LD HL,BlitWidth
                       0x36, 0xFF, 0x23,  // LD (HL),255: width; INC HL
                       0x36, 0xFF, 0x23,  // height
                       0x36, 0xFF, 0x23,  // source, bits 0-7
                       0x36, 0xFF, 0x23,  // bits 8-15
                       0x36, 0x3F, 0x23,  // bits 16-21
                       0x36, 0x1F, 0x23,  // mode: bank 7, opaque, fill
                       0x36, 0xFE, 0x23,  // X and Y
                       0x36, 0xFF, 0x23,  //
                       0x36, 0xFF, 0x23,  //
                       0x36, 0x01,        // LD (HL),1: start
                       0x3E, 0x07,        // LD A,7
                       0x32, 0xF5, 0xFF,  // LD (BlitMode),A: transparent
                       0x32, 0xF9, 0xFF,  // LD (BlitStart),A
                       0x3E, 0x0F,        // LD A,15
                       0x32, 0xFB, 0xFF,  // LD (BankSelect),A
                       0x21, 0xFF, 0xDF,  // LD HL,0xDFFF
                       0x77,              // LD (HL),A
                       0x3E, 0xFF,        // LD A,255
                       0x32, 0xFC, 0xFF,  // LD (OverlayPageSelect),A
                       0x32, 0x7F, 0xFF,  // LD (0xFF7F),A
                       0x01, 0x00, 0x43,  // LD BC,0x4300
                       0xED, 0x79,        // OUT (C),A: phrase 127
                       0x3E, 0xF0,        // LD A,0xF0: voices 1-4
                       0xED, 0x79,        // OUT (C),A
                       0xAF,              // XOR A
                       0x01, 0x00, 0x42,  // LD BC,0x4200
                       0xED, 0x79,        // OUT (C),A: every key row
                       0x01, 0x80, 0x41,  // LD BC,0x4180
                       0xED, 0x79,        // OUT (C),A: setting select
                       0x01, 0x80, 0x42,  // LD BC,0x4280
                       0xED, 0x78,        // IN A,(C): settings
                       0x18, 0xFE};       // JR $
  Write(target, "edges", MachineInput(0x00, {}, graphics, edges));
  Write(target, "halt", MachineInput(0x00, {}, {}, {0x76}));
}

// KOVA.DAT as the system saves it: a battery RAM of counters and a name.
void NvramSeeds() {
  const std::filesystem::path scratch = Root / "scratch";
  std::filesystem::create_directories(scratch);
  ProgramDirectory = scratch.string() + "/";
  for (uint32_t k = 0; k < kNvramSize; ++k)
    Nvram()[k] = static_cast<uint8_t>(k < 16 ? "KOVA credits 042"[k] : (k * 31) >> 4);
  SaveNvram();
  Write("nvram_fuzzer", "saved", FileBytes(scratch / kNvramFileName));
  std::filesystem::remove_all(scratch);
}

void CpuStepSeeds() {
  const std::string registers =
      "\"pc\":0,\"sp\":65535,\"a\":1,\"f\":0,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"h\":6,\"l\":7,"
      "\"i\":0,\"r\":0,\"af_\":0,\"bc_\":0,\"de_\":0,\"hl_\":0,\"ix\":0,\"iy\":0,\"iff1\":1,"
      "\"iff2\":1,\"im\":1";
  const std::string target = "cpu_step_fuzzer";
  Write(target, "add", Text("{" + registers + ",\"ram\":[[0,128]],\"ports\":[]}\n"));
  Write(target, "in_out_irq",
        Text("{" + registers +
             ",\"ram\":[[0,219],[1,254],[2,211],[3,16]],\"ports\":[[254,90,\"r\"]],"
             "\"irq\":255,\"steps\":3,\"seed\":7}\n"));
  Write(target, "errors",
        Text("{" + registers + ",\"ram\":[[0,1],[0,2]],\"ports\":[]}\nnot json\n[1,2]\n"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus_generator DIR\n");
    return 2;
  }
  Root = argv[1];
  ProgramAndGraphicsSeeds();
  SampleSeeds();
  LzhufSeeds();
  ManifestSeeds();
  MachineSeeds();
  NvramSeeds();
  CpuStepSeeds();
  return Ok ? 0 : 1;
}
