// The common hand notation of mahjong-rules: digits followed by their suit letter, as in
// "123m456p789s1122z" (m characters, p circles, s bamboos; 1z-7z East, South, West, North,
// White, Green, Red).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tiles of `text` as kinds (0-33), in the order written. False with `error` saying what
// is wrong for an empty text, a digit with no suit after it, a letter with no digit before
// it, a digit out of its suit's range, or any other character.
bool ParseTiles(const std::string& text, std::vector<uint8_t>* tiles, std::string* error);

// The kinds in the notation, grouped by suit in the order m, p, s, z.
std::string FormatTiles(const std::vector<uint8_t>& tiles);
