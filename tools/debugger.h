// What kova-tool debug's command files share: places and watchpoints as its commands write
// them, and its error lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/session.h"

// Prints "error: MESSAGE".
void Error(const std::string& message);
// LOC: 0x1234, BANK:0x9000 (in the bank window, with that bank mapped) or a linker symbol.
bool ParseLocation(const std::string& text, Location* where, std::string* error);
// An address of the processor's view: a number or a symbol, without a bank.
bool ParseAddress(const std::string& text, uint16_t* address, std::string* error);
// "0x0123 <_main+0x3>".
std::string PlaceWithSymbol(const Location& where);
const char* WatchKindName(WatchKind kind);
// watch write|read|access ADDR[-END], watch out|in PORT.
void CommandWatch(const std::vector<std::string>& words);
