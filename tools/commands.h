// The subcommands of kova-tool. Each takes the arguments after its own name and returns the
// process exit status.
#pragma once

int CpuStepCommand(int argc, char** argv);  // cpu-step
int CpuRunCommand(int argc, char** argv);   // cpu-run FILE [--max N]
int LzhufCommand(int argc, char** argv);    // lzhuf encode|decode IN OUT
int AdpcmCommand(int argc, char** argv);    // adpcm encode|decode IN OUT
int NvramCommand(int argc, char** argv);    // nvram encode|decode IN OUT
int RomsetCommand(int argc, char** argv);   // romset build|verify|unpack ...
int RunCommand(int argc, char** argv);      // run --romset DIR ...
int DisasmCommand(int argc, char** argv);   // disasm FILE [--org ADDR] ...
int DebugCommand(int argc, char** argv);    // debug --romset DIR ...
int PlayCommand(int argc, char** argv);     // play --romset DIR [-k|-m]
