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
    std::vector<std::string> given;  // the options' names as the command line gave them
};
CommandLine ParseCommandLine(int argc, char** argv);

// Applies the window's settings file (`text`, settings_file.h) to `cl`:
// each key whose option the command line did not give, checked as that
// option's value is. A line that is no "key = value" of a known key, or
// whose value is bad, is left out with a line in `warnings` naming `file`
// and its line number. Headless runs do not call it.
void ApplySettings(CommandLine& cl, const std::string& text, const std::string& file,
                   std::vector<std::string>* warnings);
const char* UsageText();
// "t_nebula VERSION", one line.
std::string VersionText();
// One line for standard error when the first word is not a mode word but
// looks like a misspelt one ("playgmae", "LIGHTS"); empty otherwise.
std::string ModeWordWarning(const std::vector<std::string>& words);

}  // namespace nebula
