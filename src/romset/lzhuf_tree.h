// The parts of LZHUF that its decoder (lzhuf.cpp) and the toolkit's encoder share: the
// parameters, the fixed position tables and the adaptive Huffman tree. Both sides must update
// the tree identically after every symbol, so there is exactly one copy of that code.
#pragma once

#include <array>
#include <cstdint>

namespace lzhuf {

constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingMask = kRingSize - 1;
constexpr uint32_t kLongestMatch = 60;
constexpr uint32_t kThreshold = 2;  // matches are kThreshold + 1 to kLongestMatch bytes
constexpr uint32_t kRingStart = kRingSize - kLongestMatch;  // first write position: 4036

// Symbols 0-255 are literal bytes, 256-313 the match lengths 3-60.
constexpr int kSymbols = 256 - kThreshold + kLongestMatch;  // 314
constexpr int kFirstMatchSymbol = 256;
constexpr int kNodes = 2 * kSymbols - 1;  // 627
constexpr int kRoot = kNodes - 1;
constexpr uint32_t kRebuildFrequency = 0x8000;

constexpr int MatchLength(int symbol) { return symbol - kFirstMatchSymbol + kThreshold + 1; }
constexpr int MatchSymbol(int length) { return length - kThreshold - 1 + kFirstMatchSymbol; }

// A match position is 12 bits: a code of 3 to 8 bits for its upper 6 bits, then its lower 6
// bits verbatim. The decoder reads 8 bits as a byte i: kPositionHigh[i] (lzhuf's d_code) is
// the upper 6 bits and kPositionCodeBits[i] (d_len) the code's length, so
// kPositionCodeBits[i] - 2 more bits complete the lower 6.
constexpr std::array<uint8_t, 256> MakePositionHigh() {
  // How many byte values share each upper value: 32 for 0, 16 for 1-3, 8 for 4-11, 4 for
  // 12-23, 2 for 24-47, 1 for 48-63.
  std::array<uint8_t, 256> table{};
  int i = 0;
  for (int high = 0; high < 64; ++high) {
    const int count = high == 0 ? 32 : high < 4 ? 16 : high < 12 ? 8 : high < 24 ? 4 : high < 48 ? 2 : 1;
    for (int n = 0; n < count; ++n) table[i++] = static_cast<uint8_t>(high);
  }
  return table;
}
constexpr std::array<uint8_t, 256> MakePositionCodeBits() {
  // Codes of 3 bits for the first 32 byte values, then 4, 5, 6, 7 and 8 bits.
  std::array<uint8_t, 256> table{};
  int i = 0;
  constexpr int kCounts[] = {32, 48, 64, 48, 48, 16};
  for (int n = 0; n < 6; ++n) {
    for (int k = 0; k < kCounts[n]; ++k) table[i++] = static_cast<uint8_t>(3 + n);
  }
  return table;
}
inline constexpr std::array<uint8_t, 256> kPositionHigh = MakePositionHigh();
inline constexpr std::array<uint8_t, 256> kPositionCodeBits = MakePositionCodeBits();

// The adaptive Huffman tree. Nodes are kept in order of rising frequency (node kRoot has the
// highest); node pairs (2m, 2m + 1) are siblings, so the second of a pair is reached by a 1 bit.
struct HuffmanTree {
  std::array<uint32_t, kNodes + 1> frequency;  // the extra entry is a sentinel above all others
  // parent[node] for nodes, parent[kNodes + symbol] for the leaf of a symbol.
  std::array<int32_t, kNodes + kSymbols> parent;
  // child[node]: the first of the node's two children, or kNodes + symbol for a leaf.
  std::array<int32_t, kNodes> child;
};

// Every symbol with frequency 1, paired up in order.
inline void ResetTree(HuffmanTree& tree) {
  for (int i = 0; i < kSymbols; ++i) {
    tree.frequency[i] = 1;
    tree.child[i] = i + kNodes;
    tree.parent[i + kNodes] = i;
  }
  int i = 0;
  for (int j = kSymbols; j <= kRoot; ++j, i += 2) {
    tree.frequency[j] = tree.frequency[i] + tree.frequency[i + 1];
    tree.child[j] = i;
    tree.parent[i] = tree.parent[i + 1] = j;
  }
  tree.frequency[kNodes] = 0xFFFF;
  tree.parent[kRoot] = 0;
}

// Halves every leaf frequency (rounding up) and builds the tree again from the leaves.
inline void RebuildTree(HuffmanTree& tree) {
  int leaves = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (tree.child[i] >= kNodes) {
      tree.frequency[leaves] = (tree.frequency[i] + 1) / 2;
      tree.child[leaves] = tree.child[i];
      ++leaves;
    }
  }
  // Join the two lowest remaining nodes into a new node, inserted where its frequency keeps
  // the order (after any equal ones).
  for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    const uint32_t f = tree.frequency[i] + tree.frequency[i + 1];
    int k = j - 1;
    while (f < tree.frequency[k]) --k;
    ++k;
    for (int m = j; m > k; --m) {
      tree.frequency[m] = tree.frequency[m - 1];
      tree.child[m] = tree.child[m - 1];
    }
    tree.frequency[k] = f;
    tree.child[k] = i;
  }
  for (int i = 0; i < kNodes; ++i) {
    const int k = tree.child[i];
    if (k >= kNodes) {
      tree.parent[k] = i;
    } else {
      tree.parent[k] = tree.parent[k + 1] = i;
    }
  }
}

// Counts one more occurrence of symbol: raises the frequencies from its leaf to the root,
// swapping a node that now outgrows its successors with the last of them.
inline void UpdateTree(HuffmanTree& tree, int symbol) {
  if (tree.frequency[kRoot] == kRebuildFrequency) RebuildTree(tree);
  int c = tree.parent[symbol + kNodes];
  do {
    const uint32_t k = ++tree.frequency[c];
    if (k > tree.frequency[c + 1]) {
      // The last node of the run of frequency k - 1 after c (the sentinel ends any run).
      int l = c + 1;
      while (k > tree.frequency[l + 1]) ++l;
      tree.frequency[c] = tree.frequency[l];
      tree.frequency[l] = k;

      const int i = tree.child[c];
      tree.parent[i] = l;
      if (i < kNodes) tree.parent[i + 1] = l;
      const int j = tree.child[l];
      tree.child[l] = i;
      tree.parent[j] = c;
      if (j < kNodes) tree.parent[j + 1] = c;
      tree.child[c] = j;
      c = l;
    }
    c = tree.parent[c];
  } while (c != 0);
}

}  // namespace lzhuf
