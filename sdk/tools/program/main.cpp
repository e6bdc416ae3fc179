// kova-program: makes a board program's image from its linked parts and checks it.
//   kova-program --out IMAGE --map MAIN.map --main MAIN.ihx [--bank N FILE.ihx]...
//                [--bank-map N FILE.map]... [--listing FILE.rst]... [--bank-listing N FILE.rst]...
//                [--listings-of FILE.lk]... [--listing-source FILE.rst SOURCE.s]...
//                [--variables ADDR]
//                [--symbols OUT.noi --noi MAIN.noi [--bank-noi N FILE.noi]...]
//                [--cdb OUT.cdb --main-cdb MAIN.cdb [--bank-cdb N FILE.cdb]...]
// MAIN.ihx holds the fixed ROM and bank 0, each --bank file one more bank linked at 0x8000,
// with its link's map as --bank-map. --listings-of names a linker file of objects (FILE.rel,
// one a line) whose listings (FILE.rst) are the fixed link's too. --listing-source names the
// assembly file a listing comes from, for the problems found in it; a compiler's listing
// names its C lines itself.
// Fails (status 1) on any problem: areas outside the memory plan, an undocumented (or, on
// this board, useless) instruction in a listing, a listed instruction not in the image, a
// byte of the image that no listing accounts for. --symbols writes the program's symbols
// (the links' and the listings' static ones) as one NoICE file, each bank's window symbols at
// BANK x 0x10000 + ADDRESS; --cdb the links' C debug records (SDCC's --debug) as one file, the
// fixed link's first, each bank's window addresses given the same way.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/cdb.h"
#include "kit/numbers.h"
#include "kit/symbols.h"
#include "program_image.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: kova-program --out IMAGE --map MAIN.map --main MAIN.ihx "
               "[--bank N FILE.ihx]... [--bank-map N FILE.map]... [--listing FILE.rst]... "
               "[--bank-listing N FILE.rst]... [--listings-of FILE.lk]... "
               "[--listing-source FILE.rst SOURCE.s]... "
               "[--variables ADDR] [--symbols OUT.noi --noi MAIN.noi [--bank-noi N FILE.noi]...] "
               "[--cdb OUT.cdb --main-cdb MAIN.cdb [--bank-cdb N FILE.cdb]...]\n");
  return 2;
}

// The starts "s__NAME" of the areas a link's NoICE file gives the length 0 ("l__NAME 0x0"):
// sections that hold nothing, whose starts would only crowd the program's names.
std::set<std::string> EmptyAreaStarts(const std::string& path) {
  std::set<std::string> starts;
  std::ifstream file(path);
  std::string def, name, value;
  while (file >> def >> name >> value) {
    uint32_t length = 0;
    if (def == "DEF" && name.starts_with("l__") &&
        ParseNumber<uint32_t>(value, 0xFFFFFFFF, &length) && length == 0) {
      starts.insert("s__" + name.substr(3));
    }
    file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return starts;
}

// Drops `names`, and the names of SDCC's debug records (C$FILE$LINE..., with a '$'), which
// the .cdb holds.
void DropSymbols(const std::set<std::string>& names, std::vector<Symbol>* symbols) {
  std::erase_if(*symbols, [&](const Symbol& symbol) {
    return names.contains(symbol.name) || symbol.name.find('$') != std::string::npos;
  });
}

// The variables of bank `bank`'s link, from its debug records, each with the C file of its
// module: the one its listing's comments name. None without the records.
std::vector<PlacedVariable> BankVariables(
    int bank, const std::vector<std::pair<int, std::string>>& cdbs,
    const std::vector<std::pair<int, std::string>>& listings) {
  std::vector<PlacedVariable> variables;
  for (const auto& [cdb_bank, path] : cdbs) {
    DebugInfo info;
    std::string error;
    if (cdb_bank != bank || !LoadCdb(path, &info, &error)) continue;
    for (const CVariable& variable : info.variables) {
      if (variable.storage != CStorage::Static || !variable.hasAddress) continue;
      std::string file = variable.module + ".c";
      for (const auto& [listing_bank, listing] : listings) {
        if (listing_bank == bank && std::filesystem::path(listing).stem() == variable.module) {
          const std::string named = ListingCFile(listing);
          if (!named.empty()) file = named;
        }
      }
      variables.push_back({variable.name, file, variable.address, TypeSize(info, variable.type)});
    }
  }
  return variables;
}

// The fixed link's listings of the objects a linker file names, one a line.
bool AddListingsOf(const std::string& path, std::vector<std::pair<int, std::string>>* listings,
                   std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + " cannot be read";
    return false;
  }
  std::string object;
  while (std::getline(file, object)) {
    if (object.empty()) continue;
    if (!object.ends_with(".rel")) {
      error = path + ": " + object + " is no object (.rel)";
      return false;
    }
    listings->emplace_back(0, object.substr(0, object.size() - 4) + ".rst");
  }
  return true;
}

bool ReadText(const std::string& path, std::string* text, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + " cannot be read";
    return false;
  }
  text->assign(std::istreambuf_iterator<char>(file), {});
  return true;
}

bool WriteDebugRecords(const std::string& out, const std::string& main_cdb,
                       const std::vector<std::pair<int, std::string>>& bank_cdbs,
                       std::string& error) {
  std::string all;
  if (!ReadText(main_cdb, &all, error)) return false;
  for (const auto& [bank, path] : bank_cdbs) {
    std::string text;
    if (!ReadText(path, &text, error)) return false;
    all += BankDebugRecords(text, bank);
  }
  std::ofstream file(out, std::ios::binary);
  file << all;
  file.close();
  if (!file) {
    error = out + " cannot be written";
    return false;
  }
  return true;
}

// The main link's symbols as they are, and each bank link's symbols in the window with their
// bank (the rest of a bank link's symbols, area starts and lengths, name nothing there); the
// starts of empty areas left out; then the listings' static functions and variables.
bool WriteSymbols(const std::string& out, const std::string& main_noi,
                  const std::vector<std::pair<int, std::string>>& bank_nois,
                  const std::vector<std::pair<int, std::string>>& listings, std::string& error) {
  SymbolTable all;
  if (!LoadSymbols(main_noi, &all, &error)) return false;
  DropSymbols(EmptyAreaStarts(main_noi), &all.symbols);
  for (const auto& [bank, path] : bank_nois) {
    SymbolTable linked;
    if (!LoadSymbols(path, &linked, &error)) return false;
    DropSymbols(EmptyAreaStarts(path), &linked.symbols);
    for (Symbol& symbol : linked.symbols) {
      if (!InBankWindow(symbol.address)) continue;
      symbol.bank = static_cast<int16_t>(bank);
      all.symbols.push_back(symbol);
    }
  }
  for (const auto& [bank, path] : listings) {
    for (const ListedLabel& label : ListingLabels(path)) {
      if (label.address > 0xFFFF) continue;
      const auto address = static_cast<uint16_t>(label.address);
      const Symbol symbol{label.name, address,
                          InBankWindow(address) ? static_cast<int16_t>(bank) : int16_t{-1}};
      // Each file that includes kova.h lists its registers again.
      const bool known = std::any_of(all.symbols.begin(), all.symbols.end(), [&](const Symbol& s) {
        return s.name == symbol.name && s.address == symbol.address && s.bank == symbol.bank;
      });
      if (!known) all.symbols.push_back(symbol);
    }
  }
  std::ofstream file(out);
  for (const Symbol& symbol : all.symbols) {
    const unsigned value =
        symbol.bank > 0 ? symbol.bank * 0x10000u + symbol.address : symbol.address;
    file << "DEF " << symbol.name << " 0x" << std::hex << std::uppercase << value << std::dec
         << "\n";
  }
  file.close();
  if (!file) {
    error = out + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, map, main_hex, symbols_out, main_noi, cdb_out, main_cdb;
  uint32_t variables = kDefaultVariablesStart;
  std::vector<std::pair<int, std::string>> banks;
  std::vector<std::pair<int, std::string>> listings;
  std::vector<std::pair<int, std::string>> bank_nois;
  std::vector<std::pair<int, std::string>> bank_maps;
  std::vector<std::pair<int, std::string>> bank_cdbs;
  std::map<std::string, std::string> listing_sources;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (option == "--map" && i + 1 < argc) {
      map = argv[++i];
    } else if (option == "--main" && i + 1 < argc) {
      main_hex = argv[++i];
    } else if (option == "--listing" && i + 1 < argc) {
      listings.emplace_back(0, argv[++i]);
    } else if (option == "--listing-source" && i + 2 < argc) {
      listing_sources[argv[i + 1]] = argv[i + 2];
      i += 2;
    } else if (option == "--listings-of" && i + 1 < argc) {
      std::string error;
      if (!AddListingsOf(argv[++i], &listings, error)) {
        std::fprintf(stderr, "kova-program: %s\n", error.c_str());
        return 1;
      }
    } else if (option == "--symbols" && i + 1 < argc) {
      symbols_out = argv[++i];
    } else if (option == "--noi" && i + 1 < argc) {
      main_noi = argv[++i];
    } else if (option == "--cdb" && i + 1 < argc) {
      cdb_out = argv[++i];
    } else if (option == "--main-cdb" && i + 1 < argc) {
      main_cdb = argv[++i];
    } else if (option == "--variables" && i + 1 < argc) {
      if (!ParseNumber<uint32_t>(argv[++i], 0xFBFF, &variables) || variables < 0xE000)
        return Usage();
    } else if ((option == "--bank" || option == "--bank-listing" || option == "--bank-noi" ||
                option == "--bank-map" || option == "--bank-cdb") &&
               i + 2 < argc) {
      uint8_t bank = 0;
      if (!ParseNumber<uint8_t>(argv[i + 1], 6, &bank) || bank < 1) return Usage();
      auto& list = option == "--bank"       ? banks
                   : option == "--bank-noi" ? bank_nois
                   : option == "--bank-map" ? bank_maps
                   : option == "--bank-cdb" ? bank_cdbs
                                            : listings;
      list.emplace_back(bank, argv[i + 2]);
      i += 2;
    } else {
      return Usage();
    }
  }
  if (out.empty() || map.empty() || main_hex.empty()) return Usage();
  if (symbols_out.empty() != main_noi.empty()) return Usage();
  if (cdb_out.empty() != main_cdb.empty()) return Usage();

  // The stores first: an area too big for its store also overlaps what lies beyond it, and
  // the store's own problem says by how much.
  std::string error;
  std::vector<MapArea> areas;
  if (!ReadMapAreas(map, areas, error)) {
    std::fprintf(stderr, "kova-program: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> problems = CheckAreas(areas, variables);
  for (const auto& [bank, path] : bank_maps) {
    std::vector<MapArea> bank_areas;
    if (!ReadMapAreas(path, bank_areas, error)) {
      std::fprintf(stderr, "kova-program: %s\n", error.c_str());
      return 1;
    }
    for (const std::string& problem :
         CheckBankLayout(bank, bank_areas, BankVariables(bank, bank_cdbs, listings)))
      problems.push_back(problem);
  }
  for (const std::string& problem : problems)
    std::fprintf(stderr, "kova-program: %s\n", problem.c_str());
  if (!problems.empty()) return 1;

  ProgramImage image;
  if (!AddHexFile(image, main_hex, 0, error)) {
    std::fprintf(stderr, "kova-program: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [bank, path] : banks) {
    if (!AddHexFile(image, path, bank, error)) {
      std::fprintf(stderr, "kova-program: %s\n", error.c_str());
      return 1;
    }
  }
  problems = CheckImage(image);
  size_t instructions = 0;
  std::vector<bool> listed(image.bytes.size(), false);
  for (const auto& [bank, path] : listings) {
    const auto source = listing_sources.find(path);
    instructions += CheckListing(image, path, bank, problems, &listed,
                                 source == listing_sources.end() ? "" : source->second);
  }
  if (instructions == 0) problems.push_back("no instructions found in the listings");
  for (const std::string& problem : CheckAllListed(image, listed))
    problems.push_back(problem);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "kova-program: %s\n", problem.c_str());
  if (!problems.empty()) return 1;

  if (!symbols_out.empty() && !WriteSymbols(symbols_out, main_noi, bank_nois, listings, error)) {
    std::fprintf(stderr, "kova-program: %s\n", error.c_str());
    return 1;
  }
  if (!cdb_out.empty() && !WriteDebugRecords(cdb_out, main_cdb, bank_cdbs, error)) {
    std::fprintf(stderr, "kova-program: %s\n", error.c_str());
    return 1;
  }
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(image.bytes.data()),
             static_cast<std::streamsize>(image.bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "kova-program: %s cannot be written\n", out.c_str());
    return 1;
  }
  std::printf("kova-program: %s, %zu bytes; %zu instructions checked, all documented\n",
              out.c_str(), image.bytes.size(), instructions);
  return 0;
}
