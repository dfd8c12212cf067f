// Fuzz target: the command line, its words split at zero bytes.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "app/command_line.h"

// Builds an argv from the input behind a fixed program name, parses it, and aborts if the parser's
// error contains a newline.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"t_nebula"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // No zero byte ends the last word, so it is added here; empty input still gives one empty
    // argument.
    words.push_back(word);
    std::vector<char*> argv;
    // These pointers reach into the strings of `words`, which must not change size from here on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const nebula::CommandLine cl = nebula::ParseCommandLine(static_cast<int>(words.size()), argv.data());
    if (cl.error.find('\n') != std::string::npos) std::abort();  // one line
    (void)nebula::ModeWordWarning(cl.words);
    return 0;
}
