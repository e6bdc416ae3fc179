// The voice chip's command protocol: play commands, stop bytes, status, bank and rate.
#include <array>
#include <vector>

#include "sound_fixture.h"

namespace {

// Sends command bytes to the voice chip and checks the global Voices, the status byte and
// PhaseStep. A play takes two bytes, a phrase byte with bit 7 set and then a voice byte; a byte
// below 0x80 that arrives when no phrase is waiting stops voices. The three phrases lie apart in
// the store, so a voice's position alone tells which phrase and bank it took. Most checks need no
// mixing, and MixSlice is called only where a voice must advance or run out.
constexpr int32_t kPhrase5 = 1000;  // bank 0 phrase 5
constexpr int32_t kPhrase6 = 3000;  // bank 0 phrase 6
constexpr int32_t kBank1Phrase5 = 5000;

class VoiceChipTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    SetConstantPhrase(0, 5, kPhrase5, 500, 200);
    SetConstantPhrase(0, 6, kPhrase6, 700, 60);
    SetConstantPhrase(1, 5, kBank1Phrase5, 300, 90);
    OpenSound();
  }
};

// Bit n of `status` stands for voice n. Volumes are checked for idle voices too, since a stop
// leaves them as they were.
struct CommandCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint8_t status;
  std::array<int32_t, 4> positions;  // kNoPosition: idle
  std::array<int32_t, 4> volumes;
};

constexpr int32_t kIdle = kNoPosition;

// Starts all four voices on phrase 5 at attenuations 0, 1, 2, 3.
const std::vector<uint8_t> kAllFour = {0x85, 0x10, 0x85, 0x21, 0x85, 0x42, 0x85, 0x83};

// Works on a copy, so kAllFour stays the same for the other rows. In a stop byte bits 3 to 6 stand
// for voices 0 to 3: 0x50 has bits 4 and 6 set and stops voices 1 and 3.
std::vector<uint8_t> AllFourThen(uint8_t stopByte) {
  std::vector<uint8_t> bytes = kAllFour;
  bytes.push_back(stopByte);
  return bytes;
}

// In a voice byte the high four bits choose the voice and the low four the attenuation. The volume
// is 144 less 16 a step and does not go below 0: 0x24 gives voice 1 at 144 - 64 = 80, and 0x4C
// gives 0. The rows copy kAllFour while the program initializes, so it must stay defined above
// this table.
const CommandCase kCommandCases[] = {
    {"phrase 0x85, voice 0x20: voice 1 at 144",
     {0x85, 0x20},
     0x02,
     {kIdle, kPhrase5, kIdle, kIdle},
     {0, 144, 0, 0}},
    {"voice 0x30: only the lowest, voice 0",
     {0x85, 0x30},
     0x01,
     {kPhrase5, kIdle, kIdle, kIdle},
     {144, 0, 0, 0}},
    {"voice 0x4C: voice 2 at 0", {0x85, 0x4C}, 0x04, {kIdle, kIdle, kPhrase5, kIdle}, {0, 0, 0, 0}},
    {"voice byte 0x88 with bit 7 set: voice 3 at 16",
     {0x85, 0x88},
     0x08,
     {kIdle, kIdle, kIdle, kPhrase5},
     {0, 0, 0, 16}},
    {"voice 0xF3: voice 0 at 96",
     {0x85, 0xF3},
     0x01,
     {kPhrase5, kIdle, kIdle, kIdle},
     {96, 0, 0, 0}},
    {"busy voice: new volume, phrase runs on",
     {0x85, 0x10, 0x86, 0x19},
     0x01,
     {kPhrase5, kIdle, kIdle, kIdle},
     {0, 0, 0, 0}},
    {"idle voice after another's command starts the latched phrase",
     {0x85, 0x10, 0x86, 0x24},
     0x03,
     {kPhrase5, kPhrase6, kIdle, kIdle},
     {144, 80, 0, 0}},
    {"four voices", kAllFour, 0x0F, {kPhrase5, kPhrase5, kPhrase5, kPhrase5}, {144, 128, 112, 96}},
    {"stop 0x78 stops all four, volumes kept",
     AllFourThen(0x78),
     0x00,
     {kIdle, kIdle, kIdle, kIdle},
     {144, 128, 112, 96}},
    {"stop 0x08 stops voice 0 only",
     AllFourThen(0x08),
     0x0E,
     {kIdle, kPhrase5, kPhrase5, kPhrase5},
     {144, 128, 112, 96}},
    {"stop 0x50 stops voices 1 and 3",
     AllFourThen(0x50),
     0x05,
     {kPhrase5, kIdle, kPhrase5, kIdle},
     {144, 128, 112, 96}},
    {"stop 0x07 stops nothing",
     AllFourThen(0x07),
     0x0F,
     {kPhrase5, kPhrase5, kPhrase5, kPhrase5},
     {144, 128, 112, 96}},
    {"voice byte 0x0F starts nothing",
     {0x85, 0x0F},
     0x00,
     {kIdle, kIdle, kIdle, kIdle},
     {0, 0, 0, 0}},
    {"after voice byte 0x0F the next byte is a new command",
     {0x85, 0x0F, 0x86, 0x10},
     0x01,
     {kPhrase6, kIdle, kIdle, kIdle},
     {144, 0, 0, 0}},
    {"phrase 0 leaves the voice idle, volume set",
     {0x80, 0x12},
     0x00,
     {kIdle, kIdle, kIdle, kIdle},
     {112, 0, 0, 0}},
    {"a lone stop byte before any play", {0x78}, 0x00, {kIdle, kIdle, kIdle, kIdle}, {0, 0, 0, 0}},
};

TEST_F(VoiceChipTest, CommandTable) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.name);
    // Clears voices, volumes and a waiting phrase byte, so each row starts from the zero volumes
    // it expects.
    VoiceChipInit(kVoiceChipClock);
    for (uint8_t byte : c.bytes)
      VoiceChipCommand(byte);
    EXPECT_EQ(VoiceChipStatus(), c.status);
    for (int n = 0; n < 4; ++n) {
      EXPECT_EQ(Voices[n].position, c.positions[n]) << "voice " << n;
      EXPECT_EQ(Voices[n].volume, c.volumes[n]) << "voice " << n;
    }
  }
}

TEST_F(VoiceChipTest, StartResetsTheVoiceToTheStartOfThePhrase) {
  // kNoPosition makes the voice idle, so the play counts as a start. Stale sample values would
  // otherwise colour the first output samples of the new phrase.
  Voices[2] = {kNoPosition, 7, 0, 99, -500, 700};  // left over from an earlier phrase
  Play(6, 0x40);
  EXPECT_EQ(Voices[2].position, kPhrase6);
  EXPECT_EQ(Voices[2].remaining, 700);
  EXPECT_EQ(Voices[2].phase, 0);
  EXPECT_EQ(Voices[2].previous, 0);
  EXPECT_EQ(Voices[2].current, 0);
}

TEST_F(VoiceChipTest, BusyVoiceKeepsItsPlaceWhenRevoiced) {
  Play(5, 0x10);
  // One slice uses about 60 of the 500 bytes, so a restart at the beginning would show in the
  // position and in what remains.
  MixSlice();
  const Voice before = Voices[0];
  Play(6, 0x19);
  EXPECT_EQ(Voices[0].position, before.position);
  EXPECT_EQ(Voices[0].remaining, before.remaining);
  EXPECT_EQ(Voices[0].phase, before.phase);
  EXPECT_EQ(Voices[0].volume, 0);
  // Attenuation 9 gives volume 0, yet the voice still counts as busy: status follows the position,
  // not the loudness.
  EXPECT_EQ(VoiceChipStatus(), 0x01);
}

TEST_F(VoiceChipTest, BankSelectsTheHalfOfThePhraseTablesForLaterCommands) {
  // A nonzero value selects bank 1, whichever bit is set; the next test does it with 1. Going back
  // to bank 0 leaves the voice already playing on its bank 1 phrase.
  VoiceChipSelectBank(0x20);
  Play(5, 0x10);
  VoiceChipSelectBank(0);
  Play(5, 0x20);
  EXPECT_EQ(Voices[0].position, kBank1Phrase5);
  EXPECT_EQ(Voices[0].remaining, 300);
  EXPECT_EQ(Voices[1].position, kPhrase5);
  EXPECT_EQ(Voices[1].remaining, 500);
}

TEST_F(VoiceChipTest, BankIsReadWhenTheVoiceByteArrives) {
  VoiceChipCommand(0x85);
  VoiceChipSelectBank(1);
  VoiceChipCommand(0x10);
  EXPECT_EQ(Voices[0].position, kBank1Phrase5);
}

TEST_F(VoiceChipTest, PhaseStepFollowsTheRateFromAOneMegahertzClock) {
  // The step is the rate * 256 / 44100, rounded down: 6060 Hz gives 35.18 and so 35, 7575 Hz gives
  // 43.97 and so 43.
  EXPECT_EQ(PhaseStep, 35);  // 6060 Hz
  VoiceChipSelectRate(0x40);
  EXPECT_EQ(PhaseStep, 43);  // 7575 Hz
  VoiceChipSelectRate(1);
  EXPECT_EQ(PhaseStep, 43);
  VoiceChipSelectRate(0);
  EXPECT_EQ(PhaseStep, 35);
}

TEST_F(VoiceChipTest, InitSelectsLowRateAndBankZeroAndClearsTheCommandState) {
  VoiceChipSelectRate(1);
  VoiceChipSelectBank(1);
  Play(5, 0x10);
  VoiceChipCommand(0x86);  // a phrase byte left waiting for its voice byte
  VoiceChipInit(kVoiceChipClock);
  EXPECT_EQ(PhaseStep, 35);
  EXPECT_EQ(VoiceChipStatus(), 0);
  // Had the 0x86 survived, this byte would start phrase 6 on voice 0 and the status would be 1.
  VoiceChipCommand(0x10);  // a stop byte now, not a voice byte
  EXPECT_EQ(VoiceChipStatus(), 0);
  Play(5, 0x10);
  EXPECT_EQ(Voices[0].position, kPhrase5);  // bank 0
}

TEST_F(VoiceChipTest, PhraseOutsideTheStoreNeverReadsPastIt) {
  // The tables are set directly because SetPhrase would copy its bytes past the end of the store.
  // Phrase 9 is cut to the 4 bytes that remain; phrase 10 begins beyond the end and does not
  // start.
  PhraseStart[0][9] = kDecodedSamplesSize - 4;
  PhraseLength[0][9] = 1000;
  PhraseStart[0][10] = kDecodedSamplesSize + 10;
  PhraseLength[0][10] = 2;
  Play(9, 0x10);
  Play(10, 0x20);
  EXPECT_EQ(Voices[0].remaining, 4);
  EXPECT_EQ(VoiceChipStatus(), 0x01);
  // Two slices advance about 120 source bytes, far more than the 4 left, so the voice must have
  // gone idle.
  for (int slice = 0; slice < 2; ++slice)
    MixSlice();
  EXPECT_EQ(VoiceChipStatus(), 0x00);
}

// Derives from SoundTest because VoiceChipTest opens the sound in SetUp, before a test could take
// the device away.
class NoSoundDeviceTest : public SoundTest {};

TEST_F(NoSoundDeviceTest, PlayCommandsStartNothing) {
  SetConstantPhrase(0, 5, kPhrase5, 500, 200);
  HeadlessSetSoundDevicePresent(false);
  ASSERT_TRUE(SoundOpen(window));
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  // One bit for each of the four voices, all at attenuation 0.
  for (uint8_t voiceByte : {0x10, 0x20, 0x40, 0x80}) {
    Play(5, voiceByte);
    EXPECT_EQ(VoiceChipStatus(), 0);
  }
}

}  // namespace
