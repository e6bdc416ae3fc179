// The documented Z80 instruction set, as far as a build check needs it: whether a byte
// sequence begins with a documented instruction, and how long that instruction is. The
// board's processor runs every other form as a no-operation, so the demo program must not
// contain any. Three documented forms are refused as well, because they cannot work on this
// board: HALT (it does not wait here), IN A,(n) and OUT (n),A (they put 0 on the port
// number's high byte, which the board decodes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Z80Decoded {
  bool documented = false;
  int length = 0;      // bytes of the instruction (when documented)
  std::string reason;  // why not, when it is not
};

Z80Decoded DecodeZ80(const uint8_t* bytes, size_t available);
