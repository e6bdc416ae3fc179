#include "lzhuf_encoder.h"

#include <array>
#include <memory>

#include "base/little_endian.h"
#include "romset/lzhuf_tree.h"

namespace {

using namespace lzhuf;

// Bits most significant first; the last byte is padded with 0 bits.
struct BitWriter {
  std::vector<uint8_t>& out;
  uint32_t buffer = 0;  // pending bits at the bottom
  uint32_t count = 0;

  void Put(uint32_t bits, uint32_t width) {
    for (uint32_t n = width; n > 0; --n) {
      buffer = (buffer << 1) | ((bits >> (n - 1)) & 1);
      if (++count == 8) {
        out.push_back(static_cast<uint8_t>(buffer));
        buffer = 0;
        count = 0;
      }
    }
  }
  void Flush() {
    if (count > 0) out.push_back(static_cast<uint8_t>(buffer << (8 - count)));
    buffer = 0;
    count = 0;
  }
};

// For each upper 6 bits of a position: the first byte value that codes it, and the code's
// length, inverted from the decoder's tables.
struct PositionCodes {
  std::array<uint8_t, 64> code{};
  std::array<uint8_t, 64> length{};
};
constexpr PositionCodes MakePositionCodes() {
  PositionCodes codes;
  for (int i = 255; i >= 0; --i) {
    codes.code[kPositionHigh[i]] = static_cast<uint8_t>(i);
    codes.length[kPositionHigh[i]] = kPositionCodeBits[i];
  }
  return codes;
}
constexpr PositionCodes kPositionCodes = MakePositionCodes();

// The ring of the last 4096 bytes, the first kLongestMatch - 1 mirrored past its end so that a
// match can be compared without wrapping, and one binary search tree per first byte over the
// ring positions that matches may start at.
class MatchFinder {
 public:
  static constexpr uint32_t kNone = kRingSize;

  uint32_t matchLength = 0;
  uint32_t matchPosition = 0;  // distance back from the current position, less 1

  MatchFinder() {
    for (uint32_t i = kRingSize + 1; i <= kRingSize + 256; ++i)
      right_[i] = kNone;
    for (uint32_t i = 0; i < kRingSize; ++i)
      parent_[i] = kNone;
  }

  uint8_t& At(uint32_t position) { return ring_[position]; }
  void Store(uint32_t position, uint8_t byte) {
    ring_[position] = byte;
    if (position < kLongestMatch - 1) ring_[position + kRingSize] = byte;
  }

  // Adds the string at position r to its tree and finds the longest match for it (the
  // nearest one among equally long matches).
  void Insert(uint32_t r) {
    const uint8_t* key = &ring_[r];
    uint32_t p = kRingSize + 1 + key[0];
    left_[r] = right_[r] = kNone;
    matchLength = 0;
    int cmp = 1;
    for (;;) {
      if (cmp >= 0) {
        if (right_[p] == kNone) {
          right_[p] = r;
          parent_[r] = p;
          return;
        }
        p = right_[p];
      } else {
        if (left_[p] == kNone) {
          left_[p] = r;
          parent_[r] = p;
          return;
        }
        p = left_[p];
      }
      uint32_t i = 1;
      for (; i < kLongestMatch; ++i) {
        cmp = key[i] - ring_[p + i];
        if (cmp != 0) break;
      }
      if (i > kThreshold) {
        const uint32_t position = ((r - p) & kRingMask) - 1;
        if (i > matchLength) {
          matchPosition = position;
          matchLength = i;
          if (matchLength >= kLongestMatch) break;
        } else if (i == matchLength && position < matchPosition) {
          matchPosition = position;
        }
      }
    }
    // A full-length match: r takes p's place in the tree.
    parent_[r] = parent_[p];
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = r;
    } else {
      left_[parent_[p]] = r;
    }
    parent_[p] = kNone;
  }

  void Remove(uint32_t p) {
    if (parent_[p] == kNone) return;
    uint32_t q;
    if (right_[p] == kNone) {
      q = left_[p];
    } else if (left_[p] == kNone) {
      q = right_[p];
    } else {
      q = left_[p];
      if (right_[q] != kNone) {
        do {
          q = right_[q];
        } while (right_[q] != kNone);
        right_[parent_[q]] = left_[q];
        parent_[left_[q]] = parent_[q];
        left_[q] = left_[p];
        parent_[left_[p]] = q;
      }
      right_[q] = right_[p];
      parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
      right_[parent_[p]] = q;
    } else {
      left_[parent_[p]] = q;
    }
    parent_[p] = kNone;
  }

 private:
  std::array<uint8_t, kRingSize + kLongestMatch - 1> ring_{};
  std::array<uint32_t, kRingSize + 1> left_{};
  std::array<uint32_t, kRingSize + 257> right_{};  // entries above kRingSize: the trees' roots
  std::array<uint32_t, kRingSize + 1> parent_{};
};

struct Encoder {
  HuffmanTree tree;
  MatchFinder finder;
  BitWriter bits;
  std::array<uint8_t, kNodes> path;  // one bit per level, leaf first

  void PutSymbol(int symbol) {
    uint32_t depth = 0;
    for (int node = tree.parent[symbol + kNodes]; node != kRoot; node = tree.parent[node])
      path[depth++] = static_cast<uint8_t>(node & 1);
    while (depth > 0)
      bits.Put(path[--depth], 1);
    UpdateTree(tree, symbol);
  }

  void PutPosition(uint32_t position) {
    const uint32_t high = position >> 6;
    const uint32_t length = kPositionCodes.length[high];
    bits.Put(kPositionCodes.code[high] >> (8 - length), length);
    bits.Put(position & 0x3F, 6);
  }

  void Run(const uint8_t* data, size_t size) {
    ResetTree(tree);
    size_t next = 0;                // next input byte to enter the ring
    uint32_t oldest = 0;            // the ring position the next input byte replaces
    uint32_t current = kRingStart;  // the first byte not yet coded
    for (uint32_t i = oldest; i < current; ++i)
      finder.Store(i, ' ');
    uint32_t ahead = 0;  // bytes of input in the ring from current on, not yet coded
    while (ahead < kLongestMatch && next < size)
      finder.Store(current + ahead++, data[next++]);
    for (uint32_t i = 1; i <= kLongestMatch; ++i)
      finder.Insert(current - i);
    finder.Insert(current);

    while (ahead > 0) {
      if (finder.matchLength > ahead) finder.matchLength = ahead;
      uint32_t coded;
      if (finder.matchLength <= kThreshold) {
        coded = 1;
        PutSymbol(finder.At(current));
      } else {
        coded = finder.matchLength;
        PutSymbol(MatchSymbol(static_cast<int>(coded)));
        PutPosition(finder.matchPosition);
      }
      for (uint32_t i = 0; i < coded; ++i) {
        finder.Remove(oldest);
        if (next < size) {
          finder.Store(oldest, data[next++]);
        } else {
          --ahead;
        }
        oldest = (oldest + 1) & kRingMask;
        current = (current + 1) & kRingMask;
        if (ahead > 0) finder.Insert(current);
      }
    }
    bits.Flush();
  }
};

}  // namespace

bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  if (size > 0x7FFFFFFF) return false;
  AppendLittleEndian(out, static_cast<uint32_t>(size));
  if (size == 0) return true;
  // About 60 KiB of state: on the heap.
  auto encoder = std::unique_ptr<Encoder>(new Encoder{{}, {}, {out}, {}});
  encoder->Run(data, size);
  return true;
}

bool EncodeChecksummedChunk(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  if (!EncodeBlock(data, size, out)) return false;
  while ((out.size() - start) % 4 != 0)
    out.push_back(0);
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i)
    sum += data[i];
  AppendLittleEndian(out, sum);
  return true;
}
