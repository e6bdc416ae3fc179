#include "notation.h"

#include <algorithm>

namespace {

constexpr const char kSuits[] = "mpsz";

int SuitIndex(char letter) {
  for (int i = 0; i < 4; ++i) {
    if (kSuits[i] == letter) return i;
  }
  return -1;
}

}  // namespace

bool ParseTiles(const std::string& text, std::vector<uint8_t>* tiles, std::string* error) {
  tiles->clear();
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      continue;
    }
    const int suit = SuitIndex(c);
    if (suit < 0) {
      *error = std::string("'") + c + "' is neither a digit nor a suit (m, p, s, z)";
      return false;
    }
    if (digits.empty()) {
      *error = std::string("'") + c + "' has no digits before it";
      return false;
    }
    const char highest = suit == 3 ? '7' : '9';
    for (const char digit : digits) {
      if (digit < '1' || digit > highest) {
        *error =
            std::string("no tile ") + digit + c + " (" + c + " runs from 1 to " + highest + ")";
        return false;
      }
      tiles->push_back(static_cast<uint8_t>(suit * 9 + (digit - '1')));
    }
    digits.clear();
  }
  if (!digits.empty()) {
    *error = "digits '" + digits + "' have no suit after them";
    return false;
  }
  if (tiles->empty()) {
    *error = "no tiles";
    return false;
  }
  return true;
}

std::string FormatTiles(const std::vector<uint8_t>& tiles) {
  std::vector<uint8_t> sorted = tiles;
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (int suit = 0; suit < 4; ++suit) {
    std::string digits;
    for (const uint8_t kind : sorted) {
      if (kind / 9 == suit) digits += static_cast<char>('1' + kind % 9);
    }
    if (!digits.empty()) text += digits + kSuits[suit];
  }
  return text;
}
