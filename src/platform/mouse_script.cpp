// mouse_script.cpp -- reading mouse scripts, following them, keeping a game as one.
#include "platform/mouse_script.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/exit_codes.h"
#include "platform/paths.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

namespace {

// One whole number field of a script line, within [lo, hi].
bool ParseField(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
    // from_chars takes no leading white space and no plus sign, and `p == end` refuses a tail:
    // "12x" stores 12 in `*value` and still returns false. So `*value` means something only after
    // true.
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && p == end && *value >= lo && *value <= hi;
}

// A line's second field decides which kind it is. A mouse line has its column there, a number, so
// these words cannot be mistaken for one.
bool IsCourseWord(const std::string& word) { return word == "hit" || word == "miss" || word == "key" || word == "end"; }

// The end reasons as the game gives them and as a line writes them (one word).
std::string ReasonWord(const std::string& reason) { return reason == "all hit" ? "all-hit" : reason; }

// Padded to eight digits because ParseMouseScript refuses a digest of any other length: 0x1a2b
// becomes "00001a2b".
std::string Hex8(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

const std::string kVersionText = std::string("t_nebula ") + NEBULA_VERSION;

}  // namespace

bool LoadMouseScript(const std::string& file, MouseScript* script, std::string* error, int* exitCode) {
    // A plain file only (a FIFO without a writer would wait for ever, a
    // device never end), read whole up to a size no script reaches; a stop
    // signal is acted on between blocks.
    constexpr size_t kMaxScriptBytes = 64u << 20;
    std::string notRegular;
    const int fd = PlatformOpenInput(file, &notRegular);
    if (fd < 0) {
        *error = "cannot read the mouse script " + file + ": " +
                 (notRegular.empty() ? std::string(std::strerror(errno)) : "it is " + notRegular + ", not a file");
        *exitCode = kExitNoInput;
        return false;
    }
    std::string text;
    char block[65536];
    ssize_t got;
    // `got` tells afterwards why the loop ended: 0 is the end of the file, below 0 a failed read,
    // above 0 a block that would have passed the size limit. The two checks after the close rely
    // on this.
    while ((got = ::read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        // The size is tested before the block is appended, so `text` never grows past 67108864
        // bytes; a file of exactly that size is still taken.
        if (got < 0 || text.size() + static_cast<size_t>(got) > kMaxScriptBytes) break;
        text.append(block, static_cast<size_t>(got));
        PlatformCheckStop();
    }
    // close may set errno itself, so the read's reason is saved first.
    const int readErrno = errno;
    ::close(fd);
    if (got < 0) {
        *error = "cannot read the mouse script " + file + ": " + std::strerror(readErrno);
        *exitCode = kExitNoInput;
        return false;
    }
    if (got > 0) {
        *error = "mouse script " + file + " is larger than 64 MiB, which no mouse script is";
        *exitCode = kExitBadInput;
        return false;
    }
    return ParseMouseScript(text, file, script, error, exitCode);
}

// Reads both plain scripts (mouse lines only) and kept games (a game line, then mouse, hit, miss,
// key and end lines in the order they happened). `*script` is cleared first and filled as lines
// pass, so after a refusal it holds the lines before the bad one and must not be played.
bool ParseMouseScript(const std::string& text, const std::string& file, MouseScript* script, std::string* error,
                      int* exitCode) {
    *script = MouseScript{};
    script->file = file;
    std::istringstream in(text);
    struct Field {
        const char* name;
        int64_t lo, hi;
        const char* range;
    };
    // In the order of a mouse line's fields, since the loop below pairs kFields[i] with fields[i].
    // The first entry also bounds the tick of hit, miss, key and end lines.
    static const Field kFields[] = {
        {"TICK", 0, INT64_MAX / 2, "a game tick, 0 or more"},
        {"X", 0, 319, "a column from 0 to 319"},
        {"Y", 0, 199, "a row from 0 to 199"},
        {"BUTTONS", 0, 3, "0 to 3 (bit 0 left, bit 1 right)"},
    };
    // Returns false so that a caller can set the message and the exit code and leave in one
    // statement.
    auto refuse = [&](int number, const std::string& why) {
        *error = "mouse script " + file + ", line " + std::to_string(number) + ": " + why;
        *exitCode = kExitBadInput;
        return false;
    };
    // The last mouse line's tick (a value: a pointer into the entries
    // would dangle once they grow).
    bool anyMouse = false;
    int64_t lastMouseTick = 0;
    std::string line;
    // Blank lines and comments are counted too, so the number in a message is the line's number in
    // the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // With \r in the set, an empty line that ends in CR LF counts as blank. On other lines the
        // word splitting drops the \r as white space.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty()) continue;  // other white space only (a form feed, a vertical tab)

        // Only blank lines and comments may stand before the game line: `entries` must still be
        // empty, since the lines after it are checked against its target count.
        if (fields[0] == "game") {
            // game TARGETS DIGEST VERSION
            if (script->kept || !script->entries.empty()) return refuse(number, "the game line comes first, once");
            int64_t targets = 0, digest = 0;
            if (fields.size() != 4) return refuse(number, "expected game TARGETS DIGEST VERSION");
            if (!ParseField(fields[1], 1, 30000, &targets))
                return refuse(number, "TARGETS must be a number of targets, not '" + fields[1] + "'");
            // Read into 64 bits because the digest is unsigned: ffffffff is 4294967295, too large
            // for a signed 32-bit number.
            const auto [p, dec] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), digest, 16);
            if (fields[2].size() != 8 || dec != std::errc() || p != fields[2].data() + fields[2].size())
                return refuse(number, "DIGEST must be 8 hexadecimal digits, not '" + fields[2] + "'");
            // From here on hit, miss, key and end lines are allowed, and playback follows the
            // entries one by one instead of by tick.
            script->kept = true;
            script->gameLine = number;
            script->targets = static_cast<int32_t>(targets);
            script->digest = static_cast<uint32_t>(digest);
            script->version = fields[3];
            continue;
        }

        ScriptEntry e{};
        // Kept so that playback can name the line where a game parts from the script.
        e.line = number;
        // Tested before the count of four fields, because these lines have two or five: "120 hit 5
        // 300 40" is tick 120, target 5, score 300, energy 40.
        if (fields.size() >= 2 && IsCourseWord(fields[1])) {
            const std::string& word = fields[1];
            if (!script->kept) return refuse(number, "a " + word + " line belongs to a kept game, after its game line");
            if (!ParseField(fields[0], kFields[0].lo, kFields[0].hi, &e.tick))
                return refuse(number, "TICK must be a game tick, 0 or more, not '" + fields[0] + "'");
            if (word == "key") {
                if (fields.size() != 2) return refuse(number, "expected TICK key");
                e.kind = ScriptEntryKind::Key;
                script->entries.push_back(e);
                continue;
            }
            const bool end = word == "end";
            if (fields.size() != 5)
                return refuse(number, end ? "expected TICK end REASON SCORE ENERGY"
                                          : "expected TICK " + word + " TARGET SCORE ENERGY");
            // v[0] is set for a hit or a miss only; an end line has no target and stores 0 below.
            int64_t v[3];
            if (end) {
                if (fields[2] != "key" && fields[2] != "energy" && fields[2] != "all-hit")
                    return refuse(number, "REASON must be key, energy or all-hit, not '" + fields[2] + "'");
                // Undoes ReasonWord, so that the reason compares equal to the one the game
                // reports.
                e.reason = fields[2] == "all-hit" ? "all hit" : fields[2];
            } else if (!ParseField(fields[2], 1, script->targets, &v[0])) {
                return refuse(number, "TARGET must be a target from 1 to " + std::to_string(script->targets) +
                                          ", not '" + fields[2] + "'");
            }
            // Score and energy may be negative. The bounds are those of 32 and 16 bits, so the
            // casts below lose nothing.
            if (!ParseField(fields[3], INT32_MIN, INT32_MAX, &v[1]))
                return refuse(number, "SCORE must be a whole number, not '" + fields[3] + "'");
            if (!ParseField(fields[4], INT16_MIN, INT16_MAX, &v[2]))
                return refuse(number, "ENERGY must be a whole number, not '" + fields[4] + "'");
            e.kind = end ? ScriptEntryKind::End : word == "hit" ? ScriptEntryKind::Hit : ScriptEntryKind::Miss;
            e.target = end ? 0 : static_cast<int32_t>(v[0]);
            e.score = static_cast<int32_t>(v[1]);
            e.energy = static_cast<int32_t>(v[2]);
            script->entries.push_back(e);
            continue;
        }

        if (fields.size() != 4)
            return refuse(number, "expected TICK X Y BUTTONS, found " + std::to_string(fields.size()) + " fields");
        int64_t v[4];
        for (int i = 0; i < 4; ++i)
            if (!ParseField(fields[i], kFields[i].lo, kFields[i].hi, &v[i]))
                return refuse(number, std::string(kFields[i].name) + " must be " + kFields[i].range + ", not '" +
                                          fields[i] + "'");
        // Equal ticks are allowed: after tick 50 another 50 passes and 49 is refused.
        // ScriptMouseRead's binary search needs this order.
        if (anyMouse && v[0] < lastMouseTick)
            return refuse(number,
                          "TICK " + fields[0] + " comes before the line before's " + std::to_string(lastMouseTick));
        e.kind = ScriptEntryKind::Mouse;
        e.tick = v[0];
        e.x = static_cast<int>(v[1]), e.y = static_cast<int>(v[2]), e.buttons = static_cast<int>(v[3]);
        script->entries.push_back(e);
        // Only mouse lines move this mark; a hit or key line between two of them does not count
        // for the order.
        anyMouse = true;
        lastMouseTick = e.tick;
    }
    return true;
}

// ---- playback -------------------------------------------------------------------

namespace {

// What is being played. For a kept game `next` only moves forward, one entry for each mouse read,
// hit, miss, key or end that matches; a plain script leaves it at 0.
struct Playback {
    MouseScript script;
    bool loaded = false;
    size_t next = 0;  // a kept game: the first entry not yet followed
    // Once set it stays set until the next ScriptStart: the key goes on waiting without using up
    // another entry.
    bool keyCame = false;
    std::vector<int64_t> mouseTicks;  // a plain script: its mouse lines' ticks, for the search
    std::vector<size_t> mouseAt;      // ... and where they stand among the entries
};
Playback pb;

// Hits and misses leave the switch and share the sentence at the end.
std::string Describe(const ScriptEntry& e) {
    switch (e.kind) {
        case ScriptEntryKind::Mouse:
            return "a mouse read";
        case ScriptEntryKind::Key:
            return "a key";
        case ScriptEntryKind::End:
            return "the end (" + e.reason + ", score " + std::to_string(e.score) + ", energy " +
                   std::to_string(e.energy) + ")";
        case ScriptEntryKind::Hit:
        case ScriptEntryKind::Miss:
            break;
    }
    return std::string(e.kind == ScriptEntryKind::Hit ? "a hit" : "a miss") + " of target " + std::to_string(e.target) +
           " (score " + std::to_string(e.score) + ", energy " + std::to_string(e.energy) + ")";
}

// Turned into an entry first, so that both halves of a message are worded alike. A Start event
// would come out as an end; ScriptGameEvent deals with Start before it gets here.
std::string Describe(const GameEvent& g) {
    ScriptEntry e{};
    e.kind = g.kind == GameEventKind::Hit    ? ScriptEntryKind::Hit
             : g.kind == GameEventKind::Miss ? ScriptEntryKind::Miss
                                             : ScriptEntryKind::End;
    e.target = g.target, e.score = g.score, e.energy = g.energy, e.reason = g.reason;
    return Describe(e);
}

// The game has parted from the kept one at `line`: it is not played on.
[[noreturn]] void Parted(int line, const std::string& why) {
    PlatformMessage("mouse script " + pb.script.file + ", line " + std::to_string(line) + ": " + why);
    PlatformExit(kExitBadInput);
}

[[noreturn]] void PartedAt(const std::string& game) {
    // When the kept entries are used up there is no next line to name, so the message points at
    // the game line and says the kept game has nothing more.
    const bool more = pb.next < pb.script.entries.size();
    const int line = more ? pb.script.entries[pb.next].line : pb.script.gameLine;
    Parted(line, "this game (" + kVersionText + ") no longer goes as the kept one (" + pb.script.version +
                     "): here it has " + game + " where the kept game has " +
                     (more ? Describe(pb.script.entries[pb.next]) : std::string("nothing more")));
}

}  // namespace

void ScriptStart(MouseScript script) {
    pb = Playback{};
    // Taken before the move below, which may empty the name. A script without a file name counts
    // as none.
    pb.loaded = !script.file.empty();
    pb.script = std::move(script);
    for (size_t i = 0; i < pb.script.entries.size(); ++i)
        if (pb.script.entries[i].kind == ScriptEntryKind::Mouse) {
            // Filled for kept games as well: ScriptMouseRead needs the last mouse line once the
            // entries run out, and ScriptLeave can turn a kept game into a plain script.
            pb.mouseTicks.push_back(pb.script.entries[i].tick);
            pb.mouseAt.push_back(i);
        }
}

bool ScriptLoaded() { return pb.loaded; }
bool ScriptKept() { return pb.loaded && pb.script.kept; }

// A kept game answers by order: each read takes the next entry, whatever `now` says. A plain
// script answers by time, with the last line whose tick has come.
void ScriptMouseRead(int64_t now, int* x, int* y, int* buttons) {
    // Before the script's first line the mouse rests where a reset puts it.
    *x = 320, *y = 100, *buttons = 0;
    const ScriptEntry* m = nullptr;
    if (ScriptKept()) {
        const std::vector<ScriptEntry>& entries = pb.script.entries;
        if (pb.next < entries.size()) {
            // A read where the kept game has a hit, a key or its end next means the two have
            // parted; PartedAt does not return.
            if (entries[pb.next].kind != ScriptEntryKind::Mouse) PartedAt("a mouse read");
            m = &entries[pb.next++];
        } else if (!pb.mouseAt.empty()) {
            m = &entries[pb.mouseAt.back()];  // past the kept reads the mouse stays where it was
        }
    } else {
        // upper_bound finds the first tick after `now`, and the line before it holds. With ticks
        // 0, 100, 100, 250 and `now` 100 it stops at index 3, so index 2 is used, the later of the
        // two equal lines. Before the first tick `m` stays null and the resting place stands.
        auto after = std::upper_bound(pb.mouseTicks.begin(), pb.mouseTicks.end(), now);
        if (after != pb.mouseTicks.begin()) m = &pb.script.entries[pb.mouseAt[after - pb.mouseTicks.begin() - 1]];
    }
    // Script columns are 0 to 319 and the driver's units are 640 wide, so column 319 becomes 638;
    // rows are the same in both.
    if (m) *x = 2 * m->x, *y = m->y, *buttons = m->buttons;
}

// In play the key comes as soon as it is the next entry, whatever its tick, because the order of
// entries fixes its place. Outside play it also waits until `now` reaches the tick.
bool ScriptKeyWaiting(int64_t now, bool inPlay) {
    if (pb.keyCame) return true;
    if (!ScriptKept() || pb.next >= pb.script.entries.size()) return false;
    const ScriptEntry& e = pb.script.entries[pb.next];
    if (e.kind != ScriptEntryKind::Key || (!inPlay && now < e.tick)) return false;
    ++pb.next;
    pb.keyCame = true;
    return true;
}

bool ScriptKeyAhead() {
    if (!ScriptKept() || pb.keyCame) return false;
    // Only looks: `next` stays where it is, so asking does not change the playback.
    for (size_t i = pb.next; i < pb.script.entries.size(); ++i)
        if (pb.script.entries[i].kind == ScriptEntryKind::Key) return true;
    return false;
}

void ScriptLeave() {
    // Without `kept`, game events are no longer compared and the mouse lines are followed by tick
    // like a plain script's. After the key has come the game stays a kept one.
    if (ScriptKept() && !pb.keyCame) pb.script.kept = false;
}

void ScriptGameEvent(const GameEvent& g) {
    if (!ScriptKept()) return;
    const MouseScript& s = pb.script;
    if (g.kind == GameEventKind::Start) {
        // For a Start event `target` is the number of targets. It uses up no entry, since the game
        // line is not among them. A different version alone does not stop the playback; it is only
        // named in the message.
        if (g.target != s.targets || g.digest != s.digest)
            Parted(s.gameLine, "this game (" + kVersionText + ") starts with " + std::to_string(g.target) +
                                   " targets " + Hex8(g.digest) + ", the kept one (" + s.version + ") with " +
                                   std::to_string(s.targets) + " targets " + Hex8(s.digest) +
                                   ": it would be another game");
        return;
    }
    const ScriptEntryKind kind = g.kind == GameEventKind::Hit    ? ScriptEntryKind::Hit
                                 : g.kind == GameEventKind::Miss ? ScriptEntryKind::Miss
                                                                 : ScriptEntryKind::End;
    const ScriptEntry* e = pb.next < s.entries.size() ? &s.entries[pb.next] : nullptr;
    // A null `e` means the game goes on past the kept entries. Ticks are not compared, only the
    // kind, score, energy and the target, or for an end the reason.
    if (!e || e->kind != kind || e->score != g.score || e->energy != g.energy ||
        (kind == ScriptEntryKind::End ? e->reason != g.reason : e->target != g.target))
        PartedAt(Describe(g));
    ++pb.next;
}

// Points into the playing script's entries, so the next ScriptStart makes it invalid.
const ScriptEntry* ScriptNextEntry() {
    if (!ScriptKept() || pb.next >= pb.script.entries.size()) return nullptr;
    return &pb.script.entries[pb.next];
}

int64_t ScriptClockCap() {
    const ScriptEntry* e = ScriptNextEntry();
    // No tick in a script is below 0, so -1 can stand for "no next entry".
    return e ? e->tick : -1;
}

// ---- keeping a game --------------------------------------------------------------

namespace {

// The game being written down, held in memory until KeepFinish writes it in one go. Nothing is
// added before the Start event.
struct Keeping {
    std::string file;
    bool asked = false;  // --save-input: a failure to write it is a failed output
    bool active = false;
    bool started = false;  // the game's start has come
    bool keyWritten = false;
    int64_t lastRead = -1;
    std::string head;   // the game line
    std::string lines;  // the rest
};
Keeping keep;

}  // namespace

std::string LastGamePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    // A relative XDG_STATE_HOME is ignored, as if unset. With HOME=/home/u the result is
    // /home/u/.local/state/t_nebula/last-game.txt; with neither variable it is empty, and
    // KeepStart then keeps nothing.
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return "";
        base = std::filesystem::path(home) / ".local" / "state";
    }
    return (base / "t_nebula" / "last-game.txt").string();
}

void KeepStart(const std::string& file, bool asked) {
    keep = Keeping{};
    keep.file = file;
    keep.asked = asked;
    keep.active = !file.empty();
}

bool KeepActive() { return keep.active; }

void KeepMouseRead(int64_t tick, int x, int y, int buttons) {
    if (!keep.active || !keep.started) return;
    // Every read gets a line, even when the mouse has not moved, because the playback uses one
    // entry per read. Halving undoes the doubling in ScriptMouseRead: 638 is written as 319.
    keep.lines += std::to_string(tick) + " " + std::to_string(x / 2) + " " + std::to_string(y) + " " +
                  std::to_string(buttons) + "\n";
    keep.lastRead = tick;
}

void KeepKey(int64_t tick) {
    // One key line is enough: the playback lets the first key wait for good and would never get
    // past a second.
    if (!keep.active || !keep.started || keep.keyWritten) return;
    keep.keyWritten = true;
    keep.lines += std::to_string(tick) + " key\n";
}

void KeepGameEvent(const GameEvent& g) {
    if (!keep.active) return;
    const std::string tick = std::to_string(g.tick);
    switch (g.kind) {
        case GameEventKind::Start:
            keep.started = true;
            // The version must be a single word, as the reader wants exactly four fields on this
            // line.
            keep.head = "game " + std::to_string(g.target) + " " + Hex8(g.digest) + " " + NEBULA_VERSION + "\n";
            return;
        case GameEventKind::Hit:
        case GameEventKind::Miss:
            if (!keep.started) return;
            keep.lines += tick + (g.kind == GameEventKind::Hit ? " hit " : " miss ") + std::to_string(g.target) + " " +
                          std::to_string(g.score) + " " + std::to_string(g.energy) + "\n";
            return;
        case GameEventKind::End:
            if (!keep.started) return;
            // ReasonWord makes "all hit" one word; with the space the line would have six fields
            // and be refused when read back.
            keep.lines += tick + " end " + ReasonWord(g.reason) + " " + std::to_string(g.score) + " " +
                          std::to_string(g.energy) + "\n";
            return;
    }
}

void KeepFinish(int64_t now, bool closed) {
    if (!keep.active) return;
    // Cleared at once, so a second call does nothing and later reads are not added.
    keep.active = false;
    if (!keep.started) return;  // no game was played: the last one stays
    if (closed && !keep.keyWritten) {
        // Cut short: the playback ends where this game was left.
        keep.lines += "# the game was left here\n" + std::to_string(std::max(now, keep.lastRead)) + " key\n";
    }
    char date[64];
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
    // The comments may come first because the reader skips them; the game line must come before
    // all other entries.
    const std::string text = "# " + kVersionText + ": a game played on " + date +
                             "\n# replay: t_nebula playgame --mouse-script FILE (add --headless, --record game.mp4)\n" +
                             keep.head + keep.lines;

#ifdef __EMSCRIPTEN__
    // In the browser the page offers it as a download.
    WebGameKept(text);
    return;
#endif
    // Written beside the file and renamed over it, so that a crash or a
    // full disk never leaves half a game where the last whole one was.
    std::error_code ec;
    const std::filesystem::path target(keep.file);
    // A failure here is not reported by itself: the fopen below then fails and gives the reason.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // In the same directory, so the rename stays within one file system. The process number keeps
    // two running programs from writing the same temporary file.
    const std::string temporary = keep.file + ".tmp-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The data is flushed and synced before the rename; otherwise the new name could reach the
    // disk ahead of its contents. `ok` stands last so that a short write still counts as a
    // failure.
    ok = f && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
    // Saved before fclose, which may set errno itself.
    const int writeErrno = errno;
    if (f) std::fclose(f);
    if (ok && std::rename(temporary.c_str(), keep.file.c_str()) == 0) {
        PlatformMessage("the game is kept in " + keep.file + " (t_nebula playgame --mouse-script " + keep.file +
                        " plays it again)");
        return;
    }
    // If `ok` is still true, the write went well and the rename failed, so errno is the rename's.
    const std::string why = std::strerror(ok ? errno : writeErrno);
    std::remove(temporary.c_str());
    if (keep.asked)
        PlatformOutputFailed("cannot write the game to " + keep.file + ": " + why);
    else
        PlatformMessage("cannot keep the game in " + keep.file + ": " + why);
}

}  // namespace nebula::plat
