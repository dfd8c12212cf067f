// mouse_script.h -- the game's mouse from a file, and a played game kept as one.
//
// A mouse script is lines "TICK X Y BUTTONS": from game tick TICK on the
// mouse stands at column X, row Y with those buttons (bit 0 left, bit 1
// right), until the next line. '#' starts a comment line.
//
// A kept game (--save-input, or the window's last game) is a mouse script
// with the game's course written down as well, so that playing it back can
// follow it read by read and check that it goes the same way:
//
//   game TARGETS DIGEST VERSION       first: the targets as spawned (their
//                                     digest) and the version that played
//   TICK X Y BUTTONS                  the mouse as the game read it, one line per read
//   TICK hit|miss TARGET SCORE ENERGY what followed a read (a hit) or came before it
//   TICK key                          a key was pressed (after the read before it)
//   TICK end REASON SCORE ENERGY      the game ended (REASON key, energy or all-hit)
//
// Played back, the n-th read of the game gets the n-th mouse line; a game
// that goes otherwise than written (another version whose targets or rules
// differ) is refused with the line where it parted from the kept one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace nebula::plat {

enum class ScriptEntryKind { Mouse, Hit, Miss, Key, End };

struct ScriptEntry {
    ScriptEntryKind kind;
    int64_t tick;
    int x = 0, y = 0, buttons = 0;              // Mouse: x in 320 columns
    int32_t target = 0, score = 0, energy = 0;  // Hit, Miss, End
    std::string reason;                         // End: "key", "energy" or "all hit"
    int line = 0;                               // where it stands in the file
};

struct MouseScript {
    std::string file;
    std::vector<ScriptEntry> entries;
    // A kept game: its "game" line.
    bool kept = false;
    int gameLine = 0;
    int32_t targets = 0;
    uint32_t digest = 0;
    std::string version;
};

// Reads a script; false with the file and line named (exit 65) or why it
// cannot be read (exit 66).
// The file must be a plain file (a FIFO or a device is refused unread) of
// at most 64 MiB (more is exit 65).
bool LoadMouseScript(const std::string& file, MouseScript* script, std::string* error, int* exitCode);
// The same from the file's bytes, `file` naming it in the messages.
bool ParseMouseScript(const std::string& text, const std::string& file, MouseScript* script, std::string* error,
                      int* exitCode);

// ---- playback (both back-ends) ---------------------------------------------

// The script the game's mouse follows from now on (none: an empty one).
void ScriptStart(MouseScript script);
bool ScriptLoaded();
// A kept game: reads follow the file line by line.
bool ScriptKept();
// The mouse for a read at game tick `now` (x in 640-column driver units).
// A kept game's next mouse line, checked to be next; a plain script's
// last line at or before `now`.
void ScriptMouseRead(int64_t now, int* x, int* y, int* buttons);
// Whether the script's key has come: in a kept game, as soon as the game
// asks after the read it followed (in play) or once the clock reaches its
// tick (after play).
bool ScriptKeyWaiting(int64_t now, bool inPlay);
// Whether a key line is still to come.
bool ScriptKeyAhead();
// A key not of the script's came: the game leaves the kept course, and is
// no longer checked against it.
void ScriptLeave();
// The game reports its course: a kept game checks it against the file.
void ScriptGameEvent(const GameEvent& event);
// A kept game's next line to follow, null when there is none (or the
// script is not a kept game).
const ScriptEntry* ScriptNextEntry();
// How far a kept game's clock may run before the game has followed its
// next line: that line's tick, -1 for no limit. Played back, the game
// clock stands at each line's tick when the game gets there, as it did
// when the game was played.
int64_t ScriptClockCap();

// ---- keeping the game being played ----------------------------------------

// Where the window keeps the last game: $XDG_STATE_HOME/t_nebula/last-game.txt
// (~/.local/state/t_nebula/...), "" without a home folder.
std::string LastGamePath();
// Starts keeping a game into `file` (written at the end, through a
// temporary file renamed into place); `asked`: named with --save-input,
// so that failing to write it is a failed output (exit 74).
void KeepStart(const std::string& file, bool asked);
bool KeepActive();
void KeepMouseRead(int64_t tick, int x, int y, int buttons);  // x in 640-column driver units
void KeepKey(int64_t tick);
void KeepGameEvent(const GameEvent& event);
// Writes the file and says where it is, in one line; `closed`: the game
// was cut short (a closed window, a stop), so a key line ends it there.
void KeepFinish(int64_t now, bool closed);

}  // namespace nebula::plat
