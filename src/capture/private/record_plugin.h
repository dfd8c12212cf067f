// record_plugin.h -- the table between the program and its recorder plugin.
//
// The encoders and the container writer use libav, whose libraries take
// most of a start-up to map; they live in the plugin t_nebula-record.so,
// which the program loads only for --record (record.cpp). The plugin
// exports one function, kRecordPluginEntry: given what the program lends
// it, it returns its table. Both sides are built from this tree at once,
// so the table holds C++ types; the version number guards a stale copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/record.h"

namespace nebula::plat {

constexpr int kRecordPluginVersion = 1;
constexpr const char* kRecordPluginFile = "t_nebula-record.so";
constexpr const char* kRecordPluginEntry = "nebula_record_plugin";
// The plugin's file holds this text followed by the build's fingerprint
// (NEBULA_RECORD_FINGERPRINT, 32 hexadecimal digits), which the program
// looks for before it maps the file.
constexpr const char* kRecordPluginMark = "t_nebula-record interface ";

// What the program lends the plugin.
struct RecordHost {
    // A write failed: the program stops at its next wait point (exit 74).
    void (*outputFailed)(const std::string& line);
    // The display as tick `tick` left it: everything of the snapshot but
    // `frame` and `tick` (`lamps` says whether the lights are shown).
    void (*snapshot)(int64_t tick, RecordSnapshot* s);
};

// The recorder, as in record.h.
struct RecordPlugin {
    int version;
    bool (*open)(const PlatformOptions& options, std::string* error);
    void (*tickEnded)(int64_t tick);  // not called for the ticks of a seek
    void (*consoleWillWrite)();
    bool (*finish)(std::string* error);
    void (*audioFormat)(int rate, int channels, int bits);
    void (*audioMixed)(const uint8_t* samples, int frames);  // not called during a seek
    void (*songLength)(int64_t milliseconds);
    bool (*losslessPictures)(const std::string& file, int width, int height,
                             const std::vector<std::vector<uint32_t>>& pictures, std::string* error);
};

using RecordPluginEntry = const RecordPlugin* (*)(const RecordHost* host);

}  // namespace nebula::plat
