// paths.h -- where the demo finds its data files and its sound configuration.
//
// The demo reads its files from the current directory, as it always did,
// when that holds them. Installed, it finds them where the install put
// them, and the configuration in the user's own configuration folder:
//
//   data files   --data DIR; else the current folder if it holds any of
//                them; else the first of PROGRAM_DIR/../share/t_nebula,
//                $XDG_DATA_HOME/t_nebula and each $XDG_DATA_DIRS/t_nebula
//                that does; else the current folder (whose missing files
//                the loaders then report)
//   MIDAS.CFG    the current folder if it holds one (any letter case);
//                else $XDG_CONFIG_HOME/t_nebula (default ~/.config/t_nebula)
//
// The data folder is settled at its first use after PlatformInit and kept.
#pragma once

#include <string>
#include <vector>

namespace nebula {

// The names of the demo's own data files (the flow's list), given before
// the first file is opened. Only these names are looked for in the data
// folder; any other name is opened as it is.
void PlatformSetDataFileNames(const std::vector<std::string>& names);
// The names given (none before).
const std::vector<std::string>& DataFileNames();
// Whether `name` is one of them, ignoring letter case.
bool IsDataFileName(const std::string& name);

// Whether `dir` holds at least one of the data files, in any letter case.
bool FolderHoldsDataFiles(const std::string& dir);
// The data files that `dir` does not hold, in the order of the list.
std::vector<std::string> MissingDataFiles(const std::string& dir);
// The existing entry of `dir` whose name equals `name` ignoring letter
// case (the first in name order when there are several), or "" if none.
std::string FindEntryAnyCase(const std::string& dir, const std::string& name);

// The folder the data files are read from; "." for the current folder.
const std::string& PlatformDataDir();
// Where a data file of that name is opened: in the data folder for the
// demo's own data file names, unchanged for any other name or a path.
std::string PlatformDataPath(const std::string& name);
// Whether the data folder is the current one: only there may the demo
// write a file of its own (the blend table's archive).
bool PlatformDataDirIsCurrent();
// The folders that were looked in, in order, for messages.
std::string PlatformDataSearchText();

// The user's own configuration folder for the demo ($XDG_CONFIG_HOME/t_nebula
// or ~/.config/t_nebula), "" when there is no home folder.
std::string UserConfigDir();
// The user's pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR
// line of $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures; "" without a
// home folder.
std::string UserPicturesDir();
// Where the sound configuration file `name` is read from: the entry of
// the current folder of that name in any letter case when there is one,
// else the one in UserConfigDir() (which may not exist yet).
std::string PlatformConfigPath(const std::string& name);

// Opens `path` for reading, never waiting: a FIFO without a writer, a
// device, a socket or a folder is refused before anything is read from it
// (-1 with errno EINVAL and what it is in `*notRegular`, e.g. "a FIFO");
// -1 with errno from open otherwise. The descriptor reads normally
// (blocking) and is closed on exec.
int PlatformOpenInput(const std::string& path, std::string* notRegular);

// Forgets the data folder found, so that the next use looks again
// (PlatformInit calls it).
void PlatformForgetFolders();

}  // namespace nebula
