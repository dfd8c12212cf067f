// command_line.h -- the program's command line: the mode word and the port's options.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace nebula {

// Parses the port's `--options` out of argv (they may stand anywhere) and
// returns the remaining words in order; words[0] is the mode word if any.
// Unknown options or bad values set `error` to a one-line message.
struct CommandLine {
    PlatformOptions options;
    std::vector<std::string> words;
    bool help = false;     // -h or --help
    bool version = false;  // --version
    std::string error;
};
CommandLine ParseCommandLine(int argc, char** argv);
const char* UsageText();
// "t_nebula VERSION", one line.
std::string VersionText();
// One line for standard error when the first word is not a mode word but
// looks like a misspelt one ("playgmae", "LIGHTS"); empty otherwise.
std::string ModeWordWarning(const std::vector<std::string>& words);

}  // namespace nebula
