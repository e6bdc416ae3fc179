// The LZHUF decoder on the classic program's blocks, the encoder's round trips, bounded
// decoding of broken blocks, and the checksummed chunk's layout.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lzhuf_encoder.h"
#include "romset/romset.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadVector(const std::string& name) {
  std::ifstream file(std::string(KOVA_LZHUF_VECTORS_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  return {std::istreambuf_iterator<char>(file), {}};
}

Bytes Encode(const Bytes& data) {
  Bytes block;
  EXPECT_TRUE(EncodeBlock(data.data(), data.size(), block));
  return block;
}

Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data(n);
  for (uint8_t& byte : data)
    byte = static_cast<uint8_t>(random());
  return data;
}

// A store with guard bytes after its capacity, to see that nothing lands past it.
struct GuardedStore {
  static constexpr size_t kGuard = 64;
  static constexpr uint8_t kFill = 0xA5;
  explicit GuardedStore(size_t capacity) : bytes(capacity + kGuard, kFill), capacity(capacity) {}
  bool GuardIntact() const {
    for (size_t i = capacity; i < bytes.size(); ++i) {
      if (bytes[i] != kFill) return false;
    }
    return true;
  }
  Bytes bytes;
  size_t capacity;
};

DecodedBlock DecodeInto(const Bytes& block, GuardedStore& store) {
  return DecodeBlock(block.data(), block.size(), store.bytes.data(), store.capacity);
}

void PutLittleEndian32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// ---------------------------------------------------------------------------------------
// The classic program's blocks.

class ClassicVectorTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ClassicVectorTest, DecodesByteForByte) {
  const Bytes plain = ReadVector(GetParam());
  const Bytes block = ReadVector(std::string(GetParam()) + ".lzh");
  GuardedStore store(plain.size());
  const DecodedBlock decoded = DecodeInto(block, store);
  ASSERT_TRUE(decoded.fits);
  EXPECT_EQ(decoded.length, plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), store.bytes.begin()));
  EXPECT_TRUE(store.GuardIntact());
  // The classic program writes no byte that the stream does not use.
  EXPECT_EQ(decoded.used, block.size());
  EXPECT_EQ(decoded.end, (block.size() + 3) & ~size_t{3});
}

TEST_P(ClassicVectorTest, EncoderRoundTrips) {
  const Bytes plain = ReadVector(GetParam());
  const Bytes block = Encode(plain);
  GuardedStore store(plain.size());
  const DecodedBlock decoded = DecodeInto(block, store);
  ASSERT_TRUE(decoded.fits);
  EXPECT_EQ(decoded.length, plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), store.bytes.begin()));
  EXPECT_EQ(decoded.used, block.size());
}

// Our encoder makes the classic encoder's choices (same match search, same tie rule), so its
// blocks come out identical; a change of that shows here before anywhere else.
TEST_P(ClassicVectorTest, EncoderChoosesAsTheClassicOne) {
  EXPECT_EQ(Encode(ReadVector(GetParam())), ReadVector(std::string(GetParam()) + ".lzh"));
}

INSTANTIATE_TEST_SUITE_P(Vectors, ClassicVectorTest,
                         ::testing::Values("empty.bin", "one.bin", "spaces4096.txt", "run6000.bin",
                                           "random30k.bin", "sym32455.bin", "text200k.txt",
                                           "records160k.bin"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// ---------------------------------------------------------------------------------------
// Round trips through our own encoder.

struct RoundTripCase {
  const char* name;
  Bytes data;
};

Bytes Text(size_t n) {
  const std::string words[] = {"mahjong ", "tile ", "east ", "wind ", "dragon ", "\n", "bamboo "};
  std::mt19937 random(7);
  Bytes data;
  while (data.size() < n) {
    const std::string& word = words[random() % 7];
    data.insert(data.end(), word.begin(), word.end());
  }
  data.resize(n);
  return data;
}

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases = {
      {"Empty", {}},
      {"OneByte", {0x41}},
      {"TwoBytes", {0x00, 0xFF}},
      {"SpacesOnly", Bytes(5000, ' ')},
      {"RunOfOneByte", Bytes(100000, 0x07)},
      {"Text", Text(300000)},
      {"Random", RandomBytes(70000, 1)},
      // The first rebuild of the tree lands on the 32,455th symbol: just before, on and after.
      {"Random32454", RandomBytes(32454, 2)},
      {"Random32455", RandomBytes(32455, 3)},
      {"Random32456", RandomBytes(32456, 4)},
  };
  // Runs of every length around the match limits, separated by a changing byte.
  Bytes runs;
  for (int length = 1; length <= 130; ++length) {
    runs.insert(runs.end(), length, static_cast<uint8_t>(length));
    runs.push_back(0xEE);
  }
  cases.push_back({"Runs", runs});
  // Far matches: a block repeated just within and just beyond the 4,096-byte ring.
  Bytes far = RandomBytes(4000, 5);
  const Bytes again(far.begin(), far.end());
  far.insert(far.end(), again.begin(), again.end());
  far.insert(far.end(), 200, 0);
  far.insert(far.end(), again.begin(), again.end());
  cases.push_back({"FarMatches", far});
  return cases;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, DecodesToItsInput) {
  const Bytes& plain = GetParam().data;
  const Bytes block = Encode(plain);
  GuardedStore store(plain.size());
  const DecodedBlock decoded = DecodeInto(block, store);
  ASSERT_TRUE(decoded.fits);
  ASSERT_EQ(decoded.length, plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), store.bytes.begin()));
  EXPECT_TRUE(store.GuardIntact());
  EXPECT_EQ(decoded.used, block.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, RoundTripTest, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzhufEncoderTest, CompressesRunsAndText) {
  // A 60-byte match costs at least a 1-bit symbol and a 9-bit position.
  EXPECT_LT(Encode(Bytes(100000, 0x07)).size(), 100000u / 45);
  EXPECT_LT(Encode(Text(300000)).size(), 300000u / 3);
}

// ---------------------------------------------------------------------------------------
// The stream's own edge cases.

TEST(LzhufDecoderTest, AMatchAtTheStartCopiesTheRingsSpaces) {
  const Bytes plain(40, ' ');
  const Bytes block = Encode(plain);
  EXPECT_LT(block.size(), 10u);  // one match symbol, not 40 literals
  GuardedStore store(plain.size());
  ASSERT_TRUE(DecodeInto(block, store).fits);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), store.bytes.begin()));
}

TEST(LzhufDecoderTest, AMatchPastTheDeclaredLengthIsCutThere) {
  // A block for 61 equal bytes (a literal, then one 60-byte match at distance 1), declared
  // shorter: the match stops at the declared length.
  Bytes block = Encode(Bytes(61, 'z'));
  for (uint32_t declared : {1u, 2u, 30u, 60u}) {
    PutLittleEndian32(block, 0, declared);
    GuardedStore store(declared);
    const DecodedBlock decoded = DecodeInto(block, store);
    ASSERT_TRUE(decoded.fits) << declared;
    EXPECT_EQ(std::count(store.bytes.begin(), store.bytes.begin() + declared, 'z'),
              static_cast<std::ptrdiff_t>(declared));
    EXPECT_TRUE(store.GuardIntact()) << declared;
  }
}

// ---------------------------------------------------------------------------------------
// Broken blocks: a clear refusal or wrong bytes, never a byte outside the store.

struct BrokenCase {
  const char* name;
  Bytes block;
  size_t capacity;
  bool fits;
  uint32_t length;
};

Bytes WithLength(uint32_t length, Bytes stream) {
  Bytes block(4 + stream.size());
  PutLittleEndian32(block, 0, length);
  std::copy(stream.begin(), stream.end(), block.begin() + 4);
  return block;
}

std::vector<BrokenCase> BrokenCases() {
  const Bytes text = Text(50000);
  Bytes truncated = Encode(text);
  truncated.resize(truncated.size() / 3);
  Bytes garbage = RandomBytes(3000, 9);
  PutLittleEndian32(garbage, 0, 20000);
  return {
      {"NoBytesAtAll", {}, 16, true, 0},
      {"TwoLengthBytes", {0x05, 0x00}, 16, true, 5},
      {"LengthOnly", WithLength(1000, {}), 1000, true, 1000},
      {"Truncated", truncated, text.size(), true, static_cast<uint32_t>(text.size())},
      {"Garbage", garbage, 20000, true, 20000},
      {"AllOnes", WithLength(5000, Bytes(64, 0xFF)), 5000, true, 5000},
      {"OneMoreThanTheStore", WithLength(1001, Encode(Bytes(1001, 1))), 1000, false, 1001},
      {"FarLargerThanTheStore", WithLength(0x7FFFFFFF, {0x12}), 4096, false, 0x7FFFFFFF},
      {"SignBitSet", WithLength(0x80000000, {0x12}), SIZE_MAX - 64, false, 0x80000000},
      {"AllLengthBitsSet", WithLength(0xFFFFFFFF, {0x12}), SIZE_MAX - 64, false, 0xFFFFFFFF},
  };
}

class BrokenBlockTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenBlockTest, StaysInsideItsStore) {
  const BrokenCase& c = GetParam();
  // The huge capacities are never written: those blocks must be refused first.
  const bool huge = c.capacity > 1 << 20;
  GuardedStore store(huge ? 0 : c.capacity);
  const DecodedBlock decoded =
      DecodeBlock(c.block.data(), c.block.size(), store.bytes.data(), c.capacity);
  EXPECT_EQ(decoded.fits, c.fits);
  EXPECT_EQ(decoded.length, c.length);
  if (!c.fits) {
    // Refused before anything was written.
    EXPECT_EQ(std::count(store.bytes.begin(), store.bytes.end(), GuardedStore::kFill),
              static_cast<std::ptrdiff_t>(store.bytes.size()));
  }
  EXPECT_TRUE(store.GuardIntact());
  if (c.fits && c.length > 0) {
    EXPECT_GT(decoded.used, c.block.size());  // it read zeros past its end
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, BrokenBlockTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzhufDecoderTest, BytesPastTheInputReadAsZero) {
  // Decoding a block cut short equals decoding it padded with zero bytes.
  Bytes block = Encode(Text(20000));
  block.resize(block.size() / 2);
  Bytes padded = block;
  padded.resize(block.size() + 100000, 0);
  GuardedStore cut(20000);
  GuardedStore zeros(20000);
  DecodeInto(block, cut);
  DecodeInto(padded, zeros);
  EXPECT_EQ(cut.bytes, zeros.bytes);
}

// ---------------------------------------------------------------------------------------
// Checksummed chunks.

Bytes Chunk(const Bytes& data) {
  Bytes chunk;
  EXPECT_TRUE(EncodeChecksummedChunk(data.data(), data.size(), chunk));
  return chunk;
}

// Random data whose block (length and bit stream) is exactly `size` bytes long.
Bytes DataWithBlockSize(size_t size) {
  for (uint32_t seed = 11; seed < 20; ++seed) {
    for (size_t n = size - 200; n < size; ++n) {
      Bytes data = RandomBytes(n, seed);
      if (Encode(data).size() == size) return data;
    }
  }
  ADD_FAILURE() << "no random input gives a block of " << size << " bytes";
  return {};
}

uint32_t Sum(const Bytes& data) {
  uint32_t sum = 0;
  for (uint8_t byte : data)
    sum += byte;
  return sum;
}

TEST(ChecksummedChunkTest, ChecksumFollowsTheStreamAtTheNextMultipleOfFour) {
  // A bit stream ending 10,061 bytes after the block's start: 3 alignment bytes, the
  // checksum at 10,064, the cursor then at 10,068.
  const Bytes data = DataWithBlockSize(10061);
  const Bytes chunk = Chunk(data);
  ASSERT_EQ(chunk.size(), 10068u);
  EXPECT_EQ(chunk[10061] | chunk[10062] | chunk[10063], 0);
  EXPECT_EQ(chunk[10064] | (chunk[10065] << 8) | (chunk[10066] << 16) |
                (static_cast<uint32_t>(chunk[10067]) << 24),
            Sum(data));

  // Two chunks from offset 1 on: the alignment counts from each block's own start.
  const Bytes small = Chunk({1, 2, 3});
  Bytes all = {0x77};
  all.insert(all.end(), small.begin(), small.end());
  all.insert(all.end(), chunk.begin(), chunk.end());
  ChunkCursor cursor{all.data(), all.size(), 1};
  const DecodedChunk first = DecodeChecksummedChunk(cursor, 100);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(cursor.offset, 1 + small.size());
  const DecodedChunk second = DecodeChecksummedChunk(cursor, 20000);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(cursor.offset, 1 + small.size() + 10068);
  ASSERT_EQ(second.length, data.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), second.data.get()));
}

TEST(ChecksummedChunkTest, EmptyChunkIsItsLengthAndAZeroSum) {
  const Bytes chunk = Chunk({});
  EXPECT_EQ(chunk, Bytes(8, 0));
  ChunkCursor cursor{chunk.data(), chunk.size(), 0};
  const DecodedChunk decoded = DecodeChecksummedChunk(cursor, 0);
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.length, 0u);
  EXPECT_EQ(cursor.offset, 8u);
}

TEST(ChecksummedChunkTest, AChangedSumFailsAfterTheCursorMoved) {
  Bytes chunk = Chunk(Text(5000));
  chunk.back() ^= 0x01;
  ChunkCursor cursor{chunk.data(), chunk.size(), 0};
  const DecodedChunk decoded = DecodeChecksummedChunk(cursor, 5000);
  EXPECT_FALSE(decoded.ok);
  EXPECT_EQ(cursor.offset, chunk.size());
}

TEST(ChecksummedChunkTest, AChangedStreamByteFails) {
  Bytes chunk = Chunk(Text(5000));
  chunk[chunk.size() / 2] ^= 0x10;
  ChunkCursor cursor{chunk.data(), chunk.size(), 0};
  EXPECT_FALSE(DecodeChecksummedChunk(cursor, 5000).ok);
}

TEST(ChecksummedChunkTest, AMissingSumReadsAsZeroAndFails) {
  Bytes chunk = Chunk(Text(5000));
  chunk.resize(chunk.size() - 4);
  ChunkCursor cursor{chunk.data(), chunk.size(), 0};
  EXPECT_FALSE(DecodeChecksummedChunk(cursor, 5000).ok);
  EXPECT_EQ(cursor.offset, chunk.size() + 4);
}

TEST(ChecksummedChunkTest, ALengthAboveTheLimitFailsWithoutMoving) {
  const Bytes chunk = Chunk(Text(5000));
  for (uint32_t limit : {0u, 4999u}) {
    ChunkCursor cursor{chunk.data(), chunk.size(), 0};
    const DecodedChunk decoded = DecodeChecksummedChunk(cursor, limit);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.data, nullptr);
    EXPECT_EQ(cursor.offset, 0u);
  }
}

TEST(ChecksummedChunkTest, ACursorAtOrPastTheEndReadsZeros) {
  const Bytes chunk = Chunk({9});
  for (size_t offset : {chunk.size(), chunk.size() + 100}) {
    ChunkCursor cursor{chunk.data(), chunk.size(), offset};
    const DecodedChunk decoded = DecodeChecksummedChunk(cursor, 16);
    EXPECT_TRUE(decoded.ok);  // length 0, sum 0
    EXPECT_EQ(decoded.length, 0u);
    EXPECT_EQ(cursor.offset, offset + 8);
  }
}

}  // namespace
