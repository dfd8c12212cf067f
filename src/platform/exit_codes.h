// exit_codes.h -- the exit codes of the port's own failures.
//
// The demo's own codes are 0 (the music video ended, also after a sound
// error), 1 (the game or the hidden picture ended, no mouse), the DOS
// error number of a failed data file (2, 3, 4, 5, 100, 101, 103), 99 (no
// sound configuration) and 203 (out of memory). What only the port can
// get wrong has codes outside that set, after the BSD sysexits values.
#pragma once

namespace nebula {

constexpr int kExitUsage = 64;       // bad command line: option, value or combination
constexpr int kExitBadInput = 65;    // a file named on the command line is malformed
constexpr int kExitNoInput = 66;     // a file named on the command line cannot be opened
constexpr int kExitCantCreate = 73;  // an output (or the display) cannot be opened at start
constexpr int kExitIoError = 74;     // writing an output failed during the run
constexpr int kExitNeverEnds = 75;   // a headless run that could never end was stopped
constexpr int kExitSignalBase = 128; // killed by signal N: 128 + N

}  // namespace nebula
