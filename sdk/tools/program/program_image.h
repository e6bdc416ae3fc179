// A board program's image at program ROM offsets, made from the linker's Intel HEX output,
// and the checks the build runs on it: where the areas lie (linker map), and that every
// instruction the assembler listed is a documented one and is in the image as listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Program ROM offsets: the fixed ROM and bank 0 at their processor addresses, bank n (1-6)
// at (n + 1) x 0x8000 for processor addresses 0x8000-0xDFFF.
constexpr uint32_t kBankWindow = 0x8000;
constexpr uint32_t kBankWindowEnd = 0xE000;
constexpr uint32_t OffsetOf(int bank, uint32_t address) {
  return address < kBankWindow || bank == 0 ? address
                                            : (bank + 1) * 0x8000u + (address - kBankWindow);
}

struct ProgramImage {
  std::vector<uint8_t> bytes;  // unused bytes 0xFF
  std::vector<bool> used;
};

// Adds an Intel HEX file linked for processor addresses, seen through `bank`.
bool AddHexFile(ProgramImage& image, const std::string& path, int bank, std::string& error);

struct MapArea {
  std::string name;
  uint32_t address = 0;
  uint32_t size = 0;
};
bool ReadMapAreas(const std::string& path, std::vector<MapArea>& areas, std::string& error);

// The memory plan's stores, from the linker's map: the fixed ROM's areas in 0x0100-0x6FFF
// (below the power-on overlay at 0x7000), bank 0's code in the bank window, the variables
// between the program's battery RAM blocks (below `variables_start`) and the stack's reserve
// from 0xFC00. A store too small for its areas is one problem that says the store, its size,
// the size its areas need, by how much that is over, and each area. Returns the problems.
constexpr uint32_t kDefaultVariablesStart = 0xE100;
std::vector<std::string> CheckAreas(const std::vector<MapArea>& areas,
                                    uint32_t variables_start = kDefaultVariablesStart);

// The image's own rules: 0xFF bytes at 0x7F00-0x7F7F under the overlay page, the packer's check
// word at 0x3DFFE free, at most 256 KiB. Returns the problems found.
std::vector<std::string> CheckImage(const ProgramImage& image);

// A variable of a link, from its debug records: its C file, where the link put it and its size.
struct PlacedVariable {
  std::string name;
  std::string file;
  uint32_t address = 0;
  uint32_t size = 0;
};

// A bank link (banks 1-6): its one area _BANKn inside the bank window and nothing else. Bank
// files hold code and constants only: their variables would be linked apart from the fixed
// ROM's, at addresses of no RAM, and never initialised. Each of `variables` in another area is
// a problem naming its file and itself; an area of no such variable names the area. Returns the
// problems found.
std::vector<std::string> CheckBankLayout(int bank, const std::vector<MapArea>& areas,
                                         const std::vector<PlacedVariable>& variables = {});

// Every instruction line of an assembler listing (relocated by the linker, .rst): the
// bytes must form one documented instruction and must be in the image at that address.
// Adds the problems found and returns the number of instructions checked. With `listed`
// (as long as the image), marks the image bytes the listing accounts for, data included.
// A problem names where its instruction comes from: in a compiler's listing the C file and
// line its last ";FILE:LINE:" comment gives (the very line of an __asm block, found in the C
// file) with the function of its "; Function NAME" comment; with `assembly_source`, that
// file's line; else the listing's own line.
size_t CheckListing(const ProgramImage& image, const std::string& path, int bank,
                    std::vector<std::string>& problems, std::vector<bool>* listed = nullptr,
                    const std::string& assembly_source = "");

// The C file a compiler's listing comes from, as its first ";FILE:LINE:" comment names it;
// empty for a listing with none.
std::string ListingCFile(const std::string& path);

// The file-local names of a listing (relocated, .rst) that the linker's symbol files leave
// out: labels "NAME:" (C's static functions and variables) and equates "NAME = VALUE" (C's
// variables at fixed addresses), for NAMEs of C's (starting with '_'). Global labels
// ("NAME::") and the compiler's own ("00101$:") are not among them.
struct ListedLabel {
  std::string name;
  uint32_t address = 0;
};
std::vector<ListedLabel> ListingLabels(const std::string& path);

// Every byte of the image must come from a listing, so that the instruction check has seen
// all the code (no library or stray object linked in unlisted).
std::vector<std::string> CheckAllListed(const ProgramImage& image, const std::vector<bool>& listed);

// A bank link's debug records (SDCC's .cdb text) with the address of every line and symbol
// record ("L:NAME:ADDRESS") in the bank window written as BANK x 0x10000 + ADDRESS, as the
// program's symbols give them; every other line as it is.
std::string BankDebugRecords(const std::string& text, int bank);
