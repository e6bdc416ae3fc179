// The contract suite on Windows itself, through the Win32 host, under wine in its own X
// server. The system alone loses surfaces and gives input, so the cases that would need the
// suite to do either are skipped (contract.h) and these two calls never come.
#include "contract.h"

const HostTraits& ContractHost::Traits() {
  return kWin32Traits;
}

void ContractHost::SetUp() {}
void ContractHost::TearDown() {}
void ContractHost::LosePrimarySurface() {}
void ContractHost::FeedKey(uint8_t, bool) {}
void ContractHost::FeedMouse(int32_t, int32_t, int32_t, bool) {}
