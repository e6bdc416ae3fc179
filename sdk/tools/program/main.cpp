// demo_program: makes the demo's program image from the linked board program and checks it.
//   demo_program --out IMAGE --map MAIN.map --main MAIN.ihx [--bank N FILE.ihx]...
//                [--listing FILE.rst]... [--bank-listing N FILE.rst]...
// MAIN.ihx holds the fixed ROM and bank 0, each --bank file one more bank linked at 0x8000.
// Fails (status 1) on any problem: areas outside the memory plan, an undocumented (or, on
// this board, useless) instruction in a listing, a listed instruction not in the image, a
// byte of the image that no listing accounts for.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "program_image.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: demo_program --out IMAGE --map MAIN.map --main MAIN.ihx "
               "[--bank N FILE.ihx]... [--listing FILE.rst]... [--bank-listing N FILE.rst]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, map, mainHex;
  std::vector<std::pair<int, std::string>> banks;
  std::vector<std::pair<int, std::string>> listings;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (option == "--map" && i + 1 < argc) {
      map = argv[++i];
    } else if (option == "--main" && i + 1 < argc) {
      mainHex = argv[++i];
    } else if (option == "--listing" && i + 1 < argc) {
      listings.emplace_back(0, argv[++i]);
    } else if ((option == "--bank" || option == "--bank-listing") && i + 2 < argc) {
      const int bank = std::atoi(argv[i + 1]);
      if (bank < 1 || bank > 6) return Usage();
      (option == "--bank" ? banks : listings).emplace_back(bank, argv[i + 2]);
      i += 2;
    } else {
      return Usage();
    }
  }
  if (out.empty() || map.empty() || mainHex.empty()) return Usage();

  ProgramImage image;
  std::string error;
  if (!AddHexFile(image, mainHex, 0, error)) {
    std::fprintf(stderr, "demo_program: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [bank, path] : banks) {
    if (!AddHexFile(image, path, bank, error)) {
      std::fprintf(stderr, "demo_program: %s\n", error.c_str());
      return 1;
    }
  }
  std::vector<MapArea> areas;
  if (!ReadMapAreas(map, areas, error)) {
    std::fprintf(stderr, "demo_program: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> problems = CheckLayout(image, areas);
  size_t instructions = 0;
  std::vector<bool> listed(image.bytes.size(), false);
  for (const auto& [bank, path] : listings)
    instructions += CheckListing(image, path, bank, problems, &listed);
  if (instructions == 0) problems.push_back("no instructions found in the listings");
  for (const std::string& problem : CheckAllListed(image, listed))
    problems.push_back(problem);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "demo_program: %s\n", problem.c_str());
  if (!problems.empty()) return 1;

  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(image.bytes.data()),
             static_cast<std::streamsize>(image.bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "demo_program: %s cannot be written\n", out.c_str());
    return 1;
  }
  std::printf("demo_program: %s, %zu bytes; %zu instructions checked, all documented\n",
              out.c_str(), image.bytes.size(), instructions);
  return 0;
}
