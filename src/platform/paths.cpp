// paths.cpp -- finding the data folder and the sound configuration's folder.
//
// The data folder is the first candidate that holds any of the demo's data
// files; a folder that holds only some of them is still taken, so that the
// loaders name the one that is missing instead of the demo quietly taking
// the rest from somewhere else. DOS ignored letter case in file names; the
// checks here do too.
#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/platform.h"

namespace nebula {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> dataNames;    // the demo's data files
// Unset means not searched for yet, which differs from a settled "." folder. PlatformDataDir hands
// out a reference into it, so a caller must not hold that reference across
// PlatformSetDataFileNames or PlatformForgetFolders, which both reset it.
std::optional<std::string> dataDir;    // settled at first use
std::vector<std::string> searched;     // the data folders looked in, for messages

// An unset variable and an empty one both give "", so callers need only test for empty.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "";
    return "";
}

// The folder the running program lies in, "" if it cannot be told.
std::string ProgramDir() {
    std::error_code ec;
    // The link is Linux's own name for the running program. With the error code form, a system
    // without /proc gives "" here instead of an exception.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// Folders of a colon-separated list, each with "/t_nebula" added; empty
// items are skipped, as the XDG base directory rules say.
void AddEach(const std::string& list, std::vector<std::string>* out) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t colon = list.find(':', start);
        const std::string item = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Relative items are skipped as well: "/a::b:/c" adds only /a/t_nebula and /c/t_nebula.
        if (!item.empty() && item[0] == '/') out->push_back((fs::path(item) / "t_nebula").string());
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
}

// The order is the precedence, since PlatformDataDir takes the first folder that qualifies:
// current folder, the program's own install tree, the user's data, then the system's.
std::vector<std::string> DataCandidates() {
    std::vector<std::string> c;
    c.push_back(".");
    const std::string program = ProgramDir();
    // A program in /opt/x/bin looks in /opt/x/share/t_nebula.
    if (!program.empty()) c.push_back((fs::path(program).parent_path() / "share" / "t_nebula").string());
    std::string dataHome = Env("XDG_DATA_HOME");
    // A relative path counts as unset. With no home folder either, this candidate is left out.
    if (dataHome.empty() || dataHome[0] != '/') {
        const std::string home = HomeDir();
        dataHome = home.empty() ? "" : (fs::path(home) / ".local" / "share").string();
    }
    if (!dataHome.empty()) c.push_back((fs::path(dataHome) / "t_nebula").string());
    std::string dataDirs = Env("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    AddEach(dataDirs, &c);
    return c;
}

}  // namespace

const std::vector<std::string>& DataFileNames() { return dataNames; }

void PlatformSetDataFileNames(const std::vector<std::string>& names) {
    dataNames = names;
    // Which folder qualifies depends on the names, so the next PlatformDataDir call has to search
    // again.
    dataDir.reset();
}

bool IsDataFileName(const std::string& name) {
    for (const std::string& n : dataNames)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return true;
    return false;
}

// Gives the name as spelled on disk, or "" when there is no match or the folder cannot be read.
std::string FindEntryAnyCase(const std::string& dir, const std::string& name) {
    std::error_code ec;
    std::string best;
    for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Directory order is unspecified, so of several matches the smallest in byte order wins:
        // A.DAT is taken before a.dat whichever is listed first.
        if (strcasecmp(entry.c_str(), name.c_str()) == 0 && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

bool FolderHoldsDataFiles(const std::string& dir) {
    std::error_code ec;
    for (const std::string& name : dataNames) {
        const std::string entry = FindEntryAnyCase(dir, name);
        // A folder that merely bears a data file's name does not count.
        if (!entry.empty() && fs::is_regular_file(fs::path(dir) / entry, ec)) return true;
    }
    return false;
}

// Names come back as spelled in dataNames, not as on disk. The test matches FolderHoldsDataFiles,
// so the two agree on what counts as present.
std::vector<std::string> MissingDataFiles(const std::string& dir) {
    std::vector<std::string> missing;
    std::error_code ec;
    for (const std::string& name : dataNames) {
        const std::string entry = FindEntryAnyCase(dir, name);
        if (entry.empty() || !fs::is_regular_file(fs::path(dir) / entry, ec)) missing.push_back(name);
    }
    return missing;
}

const std::string& PlatformDataDir() {
    if (dataDir) return *dataDir;
    searched.clear();
    // A folder given in the options is taken unchecked and nothing else is searched;
    // MissingDataFiles can tell what it lacks.
    const std::string& given = PlatformGetOptions().dataDir;
    if (!given.empty()) {
        searched.push_back(given);
        dataDir = given;
        return *dataDir;
    }
    for (const std::string& dir : DataCandidates()) {
        searched.push_back(dir);
        if (FolderHoldsDataFiles(dir)) {
            dataDir = dir;
            return *dataDir;
        }
    }
    // Nothing qualified. "." is already in the searched list as the first candidate, so it is not
    // added again.
    dataDir = ".";
    return *dataDir;
}

std::string PlatformDataPath(const std::string& name) {
    const std::string& dir = PlatformDataDir();
    // Other names, and those with a slash, pass through unchanged and so do not depend on the data
    // folder.
    if (!IsDataFileName(name) || name.find('/') != std::string::npos) return name;
    // The data files are found in any letter case, as on DOS (files copied
    // from a DOS disk are often in capitals).
    const std::string entry = FindEntryAnyCase(dir, name);
    // A missing file keeps the name asked for, so the caller still gets a path it can report.
    const std::string found = entry.empty() ? name : entry;
    return dir == "." ? found : (fs::path(dir) / found).string();
}

// The caller owns the descriptor returned. On -1 errno is set, and notRegular is non-empty only if
// the path opened but was no plain file.
int PlatformOpenInput(const std::string& path, std::string* notRegular) {
    notRegular->clear();
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before its type could be checked.
    // The flag is cleared again once the file proves to be plain.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // close() may overwrite errno, so the fstat error is kept across it.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *notRegular = S_ISDIR(st.st_mode)    ? "a folder"
                      : S_ISFIFO(st.st_mode) ? "a FIFO"
                      : S_ISCHR(st.st_mode)  ? "a character device"
                      : S_ISBLK(st.st_mode)  ? "a block device"
                      : S_ISSOCK(st.st_mode) ? "a socket"
                                             : "not a plain file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool PlatformDataDirIsCurrent() {
    const std::string& dir = PlatformDataDir();
    if (dir == ".") return true;
    std::error_code ec;
    // Compares the folders themselves, so an absolute path or a symlink to the current folder also
    // counts. An error gives false.
    return fs::equivalent(dir, ".", ec);
}

std::string PlatformDataSearchText() {
    // Called for its side effect: it fills the searched list if the folder is not settled yet.
    PlatformDataDir();
    if (!PlatformGetOptions().dataDir.empty()) return "the folder given with --data, " + searched.front();
    std::string text;
    for (size_t i = 0; i < searched.size(); ++i) {
        // Three folders read "the current folder, /a and /b".
        if (i > 0) text += i + 1 == searched.size() ? " and " : ", ";
        text += searched[i] == "." ? std::string("the current folder") : searched[i];
    }
    return text;
}

std::string UserConfigDir() {
    std::string base = Env("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') {
        const std::string home = HomeDir();
        if (home.empty()) return "";
        base = (fs::path(home) / ".config").string();
    }
    return (fs::path(base) / "t_nebula").string();
}

std::string UserPicturesDir() {
    std::string dir = Env("XDG_PICTURES_DIR");
    if (!dir.empty() && dir[0] == '/') return dir;
    const std::string home = HomeDir();
    if (home.empty()) return "";
    // user-dirs.dirs holds lines such as XDG_PICTURES_DIR="$HOME/Pictures".
    std::string base = Env("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') base = (fs::path(home) / ".config").string();
    std::ifstream in(fs::path(base) / "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // Only lines of exactly this form count. The length check keeps the opening quote from
        // passing as the closing one when the line stops right after it.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home /home/u, "$HOME/Pics" becomes /home/u/Pics.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    // Reached also when the file is missing, as the loop then never runs.
    return (fs::path(home) / "Pictures").string();
}

// A file in the current folder wins over the user's. The path returned need not exist: without a
// match it names where the file would lie in the user's folder.
std::string PlatformConfigPath(const std::string& name) {
    const std::string here = FindEntryAnyCase(".", name);
    if (!here.empty()) return here;
    const std::string user = UserConfigDir();
    if (user.empty()) return name;
    const std::string entry = FindEntryAnyCase(user, name);
    return (fs::path(user) / (entry.empty() ? name : entry)).string();
}

// The data file names stay, so the next PlatformDataDir call searches afresh with the options and
// environment of that moment.
void PlatformForgetFolders() {
    dataDir.reset();
    searched.clear();
}

}  // namespace nebula
