// record.cpp -- --record: loads the recorder plugin and passes it the run.
//
// libav and its codec libraries are many, and mapping them took most of
// every start-up; only a recording needs them. So the encoders live in the
// plugin t_nebula-record.so (plugin/record_encoder.cpp), opened here when
// a recording starts: first next to the program (the build folder), then
// in the installed lib/t_nebula beside its bin folder. Without it --record
// fails at start with one line and exit 73, like any output that cannot be
// opened. Runs without --record never load it.
#include "capture/record.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/private/platform_internal.h"
#include "capture/private/record_plugin.h"
#include "platform/paths.h"

namespace nebula::plat {

namespace {

const RecordPlugin* plugin = nullptr;

void HostOutputFailed(const std::string& line) { PlatformOutputFailed(line); }

void HostSnapshot(int64_t tick, RecordSnapshot* s) {
    s->graphics = machine.graphics;
    if (s->graphics) {
        s->pixels.assign(machine.frameBuffer, machine.frameBuffer + 64000);
        for (int i = 0; i < 256; ++i)
            s->palette[i] = uint32_t{PlatformDacTo8Bits(machine.dac[i][0])} << 16 |
                            uint32_t{PlatformDacTo8Bits(machine.dac[i][1])} << 8 | PlatformDacTo8Bits(machine.dac[i][2]);
    } else {
        int w, h;
        RenderDisplay(tick, &s->rgb, &w, &h);
    }
    s->lamps = machine.lightsShown.load();
    s->lights = machine.lights.load();
}

const RecordHost kHost = {HostOutputFailed, HostSnapshot};

// Whether the file at `place` can be mapped as this program's plugin: a
// plain file, whole (every part its ELF headers name lies within it: a
// mapped page past the end of a cut file would end the program with
// SIGBUS), and made by a build with this program's interface (its mark
// and fingerprint are in it). "" if so, else what is wrong.
std::string CheckPluginFile(const std::filesystem::path& place) {
    std::string notRegular;
    const int fd = PlatformOpenInput(place.string(), &notRegular);
    if (fd < 0) return notRegular.empty() ? std::string(std::strerror(errno)) : "it is " + notRegular;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    ssize_t got;
    constexpr size_t kMaxPluginBytes = 256u << 20;
    while ((got = ::read(fd, block, sizeof block)) > 0 && bytes.size() < kMaxPluginBytes)
        bytes.insert(bytes.end(), block, block + got);
    ::close(fd);
    if (got < 0) return std::strerror(errno);
    const size_t size = bytes.size();
    const std::string cut = "it is cut short or damaged (" + std::to_string(size) + " bytes)";
    Elf64_Ehdr eh;
    if (size < sizeof eh) return cut;
    std::memcpy(&eh, bytes.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_phentsize != sizeof(Elf64_Phdr))
        return "it is no shared library of this machine (" + std::to_string(size) + " bytes)";
    if (eh.e_phoff > size || eh.e_phnum > (size - eh.e_phoff) / sizeof(Elf64_Phdr)) return cut;
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, bytes.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
        if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset) return cut;
    }
    if (eh.e_shoff != 0 && (eh.e_shoff > size || uint64_t{eh.e_shnum} * eh.e_shentsize > size - eh.e_shoff)) return cut;
    const std::string mark = std::string(kRecordPluginMark) + NEBULA_RECORD_FINGERPRINT;
    if (std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end()) == bytes.end())
        return "it is from another build of t_nebula";
    return "";
}

// Opens the plugin once; false with a one-line message when there is none
// to be had.
bool LoadPlugin(std::string* error) {
    if (plugin) return true;
    std::error_code ec;
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    const std::filesystem::path places[] = {bin / kRecordPluginFile,
                                            bin.parent_path() / "lib" / "t_nebula" / kRecordPluginFile};
    std::string refused;  // a copy that is there but does not load
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::exists(place, ec)) continue;
        if (const std::string wrong = CheckPluginFile(place); !wrong.empty()) {
            if (refused.empty()) refused = place.string() + ": " + wrong;
            continue;
        }
        void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            if (refused.empty()) refused = dlerror();
            continue;
        }
        const auto entry = reinterpret_cast<RecordPluginEntry>(dlsym(library, kRecordPluginEntry));
        const RecordPlugin* table = entry ? entry(&kHost) : nullptr;
        if (!table || table->version != kRecordPluginVersion) {
            if (refused.empty()) refused = place.string() + " is from another build of t_nebula";
            dlclose(library);
            continue;
        }
        plugin = table;
        SetConsoleWillWrite(RecordConsoleWillWrite);  // the progress line makes room
        return true;
    }
    *error = "--record needs the recorder plugin " + std::string(kRecordPluginFile) + ", " +
             (refused.empty() ? "found neither in " + bin.string() + " nor in " + places[1].parent_path().string()
                              : "which does not load: " + refused);
    return false;
}

void FinishAtExit() {
    std::string error;
    if (!RecordFinish(&error)) PlatformOutputFailed(error);
}

}  // namespace

// One run at a time writes a recording: the file is held (flock) for the
// whole run, before the plugin empties it, and a second run is refused.
bool HoldRecording(const std::string& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return true;  // the plugin's open says why
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        *error = "cannot create the recording " + file + ": another run is writing it";
        return false;
    }
    return true;  // kept open, and so held, until the program ends
}

bool RecordOpen(const PlatformOptions& options, std::string* error) {
    if (!LoadPlugin(error) || !HoldRecording(options.recordFile, error) || !plugin->open(options, error)) return false;
    static bool registered = false;
    if (!registered) {
        PlatformAtExit(FinishAtExit);
        registered = true;
    }
    return true;
}

void RecordTickEnded(int64_t tick) {
    // A seek plays the show up to its start unseen: the recording starts there.
    if (plugin && !machine.seeking) plugin->tickEnded(tick);
}

void RecordConsoleWillWrite() {
    if (plugin) plugin->consoleWillWrite();
}

bool RecordFinish(std::string* error) { return plugin ? plugin->finish(error) : true; }

bool RecordLosslessPictures(const std::string& file, int width, int height,
                            const std::vector<std::vector<uint32_t>>& pictures, std::string* error) {
    return LoadPlugin(error) && plugin->losslessPictures(file, width, height, pictures, error);
}

}  // namespace nebula::plat

// ---- what the sound system hands over --------------------------------------------

namespace nebula {

void PlatformAudioFormat(int rate, int channels, int bits) {
    if (plat::plugin) plat::plugin->audioFormat(rate, channels, bits);
}

void PlatformAudioMixed(const uint8_t* samples, int frames) {
    if (plat::plugin && !plat::machine.seeking) plat::plugin->audioMixed(samples, frames);
}

void PlatformSongLength(int64_t milliseconds) {
    if (plat::plugin) plat::plugin->songLength(milliseconds);
}

}  // namespace nebula
