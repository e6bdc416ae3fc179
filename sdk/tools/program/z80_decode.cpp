#include "z80_decode.h"

#include <array>
#include <cstdio>

#include "cpu/instruction_set.h"

namespace {

Z80Decoded Refused(const char* format, int a, int b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  return Z80Decoded{false, 0, text};
}

}  // namespace

Z80Decoded DecodeZ80(const uint8_t* bytes, size_t available) {
  if (available == 0) return Refused("no bytes", 0);
  const uint8_t op = bytes[0];
  if (op == 0x76) return Refused("HALT (76) does not wait on this board", 0);
  if (op == 0xD3) return Refused("OUT (n),A (D3) puts 0 on the port's high byte; use BC", 0);
  if (op == 0xDB) return Refused("IN A,(n) (DB) puts 0 on the port's high byte; use BC", 0);
  const bool prefixed = kUnprefixedLengths[op] == 0;
  if (prefixed && available < 2) return Refused("a prefix %02X without its instruction", op);
  std::array<uint8_t, 4> window{};
  for (size_t i = 0; i < window.size() && i < available; ++i)
    window[i] = bytes[i];
  const bool index_bit_group = (op == 0xDD || op == 0xFD) && window[1] == 0xCB;
  // The bit group's operation byte comes last; without it the form is still known.
  const InstructionShape shape =
      index_bit_group && available < 4 ? InstructionShape{4, true} : ShapeOfInstruction(window);
  if (!shape.implemented) {
    if (op == 0xCB) return Refused("the undocumented shift CB %02X", window[1]);
    if (op == 0xED) return Refused("the undocumented ED %02X", window[1]);
    if (index_bit_group) {
      return Refused("the undocumented indexed bit operation with final byte %02X (prefix %02X)",
                     window[3], op);
    }
    return Refused(
        "the undocumented %02X %02X (an index prefix without an index instruction, "
        "or a half of IX or IY)",
        op, window[1]);
  }
  if (shape.length > available) {
    return Refused("an instruction of %d bytes cut off after %d", shape.length,
                   static_cast<int>(available));
  }
  return Z80Decoded{true, shape.length, ""};
}
