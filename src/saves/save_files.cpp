/*
 * Reads, replaces, deletes and dates save files in a single host folder, and turns replay content
 * names into file names and back. Names pass through PathOf, which keeps a checked last component
 * and joins it to the current folder. Reads then go through OpenRegular, so the length and time
 * reported belong to the descriptor that was opened. Write fills and syncs a temporary file beside
 * the target before any rename touches the old save. The folder override and the table of write
 * calls are process-wide and unsynchronised, so set them before other threads use these functions.
 */
#include "saves/save_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "base/log.h"
#include "helpers/executable_folder.h"
#include "saves/save_files_testing.h"

namespace saves {
namespace {

namespace fs = std::filesystem;

// With no separator in the set, an accepted name can't leave the saves folder. The underscore must
// stay in it, because escaped replay names contain it.
bool ValidNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
           c == '_';
}

const fs::path& ExecutableSavesFolder() {
    // Worked out once, at first use. An empty path is kept as the answer when the executable's
    // folder can't be found, and PathOf then refuses every name.
    static const fs::path folder = [] {
        std::error_code error;
        const fs::path executable_folder = helpers::ExecutableFolder(error);
        return testing::FolderFor(executable_folder, static_cast<bool>(error));
    }();
    return folder;
}

// No value means the executable's saves folder. A set but empty path still counts as an override
// and leaves no folder at all.
std::optional<fs::path>& FolderOverride() {
    static std::optional<fs::path> folder;
    return folder;
}

const fs::path& Folder() { return FolderOverride() ? *FolderOverride() : ExecutableSavesFolder(); }

std::optional<fs::path> PathOf(std::string_view name) {
    const fs::path& folder = Folder();
    if (folder.empty()) return std::nullopt;
    const auto file = FileName(name);
    if (!file) return std::nullopt;
    return folder / *file;
}

// Only the steps of a write go through this table; reads, unlinks and closes call the system
// directly. The first entry gives the variadic open a fixed three-argument form.
const testing::WriteCalls kSystemCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); },
    [](int fd) { return ::fsync(fd); },
    [](const char* from, const char* to) { return ::rename(from, to); },
};
// Points to a table it doesn't own, so a table installed here must outlive its use.
const testing::WriteCalls* g_calls = &kSystemCalls;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    // The source is left at -1, so the descriptor is closed once when an OpenFile is moved into
    // its optional.
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when the close reports an error.
    bool Close() {
        const int fd = fd_;
        // Cleared before the close, so the destructor can't close the same number again after
        // another open has reused it.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens a regular file for reading without following a link in its last
// component and without blocking on a FIFO; the type is checked on the
// descriptor, so nothing can swap the file between check and use.
struct OpenFile {
    Descriptor fd;
    struct stat status;
};

std::optional<OpenFile> OpenRegular(const fs::path& path) {
    OpenFile file{Descriptor(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)), {}};
    if (!file.fd.valid()) return std::nullopt;
    // Directories, FIFOs and devices end here; the descriptor closes itself on the way out.
    if (::fstat(file.fd.get(), &file.status) != 0 || !S_ISREG(file.status.st_mode)) return std::nullopt;
    return file;
}

// Reads count bytes from the start of the file into bytes; false on an error.
bool ReadBytes(int fd, uint8_t* bytes, size_t count, size_t* got) {
    size_t done = 0;
    while (done < count) {
        // A short read continues at the next offset. With count 100 and a 60-byte file, the calls
        // return 60, then 0, and the result is true with got at 60, so callers must compare got
        // themselves.
        const ssize_t n = ::pread(fd, bytes + done, count - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    *got = done;
    return true;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = g_calls->write(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that makes no progress counts as a failure; otherwise the loop would never end.
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void RemoveQuietly(const fs::path& path) { ::unlink(path.c_str()); }

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    // Appends to the last component without a separator, so the result is a sibling in the same
    // folder, as the later rename needs.
    result += std::string(suffix);
    return result;
}

// The first of "<name>.damaged", "<name>.damaged-2", ... that names nothing.
fs::path FreeDamagedName(const fs::path& path) {
    for (unsigned n = 1;; ++n) {
        const fs::path candidate = WithSuffix(path, n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
        struct stat status;
        // Uses lstat, so a dangling link still counts as a taken name.
        if (::lstat(candidate.c_str(), &status) != 0 && errno == ENOENT) return candidate;
    }
}

// Keeps a save whose length is not the length about to be written: the
// user's bytes outlive the new save. False when it could not be kept.
bool KeepDamaged(const fs::path& path, uint32_t size) {
    const auto file = OpenRegular(path);
    // True also when no regular file is there or the length matches: the coming rename may then
    // replace it.
    if (!file || static_cast<uint64_t>(file->status.st_size) == size) return true;
    const fs::path kept = FreeDamagedName(path);
    if (g_calls->rename(path.c_str(), kept.c_str()) != 0) return false;
    base::Log(base::LogLevel::kWarning, "saves: kept the damaged save \"{}\" ({} bytes, {} expected) as \"{}\"",
              path.filename().string(), static_cast<uint64_t>(file->status.st_size), size,
              kept.filename().string());
    return true;
}

// Makes the renamed directory entry itself durable. A failure is ignored, since the new save is
// already in place.
void SyncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) g_calls->fsync(fd.get());
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Lowercase digits give -1, which keeps a single spelling for each escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Narrower than ValidNameCharacter: the underscore opens an escape, so a literal one has to be
// escaped too.
bool KeptCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

}  // namespace

std::optional<std::string> FileName(std::string_view text) {
    const size_t cut = text.find_last_of("/:\\");
    const std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
    // The leading-dot test refuses "." and ".." as well as hidden names; text that ends in a
    // separator leaves an empty name and is refused too.
    if (name.empty() || name.front() == '.') return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), ValidNameCharacter)) return std::nullopt;
    return std::string(name);
}

bool Exists(std::string name) { return LengthOf(std::move(name)).has_value(); }

std::optional<uint64_t> LengthOf(std::string name) {
    const auto path = PathOf(name);
    if (!path) return std::nullopt;
    const auto file = OpenRegular(*path);
    if (!file) return std::nullopt;
    return static_cast<uint64_t>(file->status.st_size);
}

// Accepts a file of another length: a 100-byte file read with size 64 gives length 100 and 64
// bytes, a 60-byte file read with size 100 gives 60 bytes.
std::optional<ReadResult> Read(std::string name, uint32_t size) {
    const auto path = PathOf(name);
    if (!path) return std::nullopt;
    const auto file = OpenRegular(*path);
    if (!file) return std::nullopt;
    ReadResult result;
    result.length = static_cast<uint64_t>(file->status.st_size);
    result.bytes.assign(size, 0);
    size_t got = 0;
    if (!ReadBytes(file->fd.get(), result.bytes.data(), size, &got)) return std::nullopt;
    result.bytes.resize(got);
    return result;
}

std::optional<std::vector<uint8_t>> ReadExact(std::string name, uint32_t size, std::optional<uint64_t>* length) {
    // Reset first, so after a failure an empty length means the file was never opened, and a set
    // one tells the caller what was found.
    if (length) length->reset();
    const auto path = PathOf(name);
    if (!path) return std::nullopt;
    const auto file = OpenRegular(*path);
    if (!file) return std::nullopt;
    const auto file_length = static_cast<uint64_t>(file->status.st_size);
    if (length) *length = file_length;
    if (file_length != size) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    size_t got = 0;
    // A file that shrank after its length was taken reads short and is refused here.
    if (!ReadBytes(file->fd.get(), bytes.data(), size, &got) || got != size) return std::nullopt;
    return bytes;
}

bool Write(std::string name, const uint8_t* bytes, uint32_t size) {
    const auto path = PathOf(name);
    if (!path) return false;
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    if (error) return false;

    // A stale temporary file goes first, a link as a link: the new one is
    // created exclusively, so nothing already there is ever written through.
    const fs::path temporary = WithSuffix(*path, ".tmp");
    RemoveQuietly(temporary);
    Descriptor fd(g_calls->open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on incomplete contents.
    const bool written = WriteAll(fd.get(), bytes, size) && g_calls->fsync(fd.get()) == 0;
    // Close comes first in the test so that it runs even after a failed write; it can also report
    // a late write error.
    if (!fd.Close() || !written) {
        RemoveQuietly(temporary);
        return false;
    }
    // KeepDamaged must precede the rename, which would otherwise replace the old bytes.
    if (!KeepDamaged(*path, size) || g_calls->rename(temporary.c_str(), path->c_str()) != 0) {
        RemoveQuietly(temporary);
        return false;
    }
    SyncFolder(path->parent_path());
    return true;
}

bool Delete(std::string name) {
    const auto path = PathOf(name);
    if (!path) return false;
    // A file that is already missing counts as deleted. A link is removed itself, not its target.
    if (::unlink(path->c_str()) != 0 && errno != ENOENT) return false;
    struct stat status;
    return ::lstat(path->c_str(), &status) != 0;
}

std::optional<std::string> WrittenAt(std::string name) {
    const auto path = PathOf(name);
    if (!path) return std::nullopt;
    const auto file = OpenRegular(*path);
    if (!file) return std::nullopt;
    const time_t seconds = file->status.st_mtim.tv_sec;
    struct tm utc;
    if (!gmtime_r(&seconds, &utc)) return std::nullopt;
    char text[32];
    // The time is UTC; years count from 1900 and months from 0, so 124, 2, 5, 9 and 7 print as
    // "2024/03/05 09:07".
    std::snprintf(text, sizeof text, "%04d/%02u/%02u %02d:%02d", utc.tm_year + 1900,
                  static_cast<unsigned>(utc.tm_mon + 1), static_cast<unsigned>(utc.tm_mday), utc.tm_hour, utc.tm_min);
    return std::string(text);
}

// Escapes each other byte as an underscore and two hex digits: in "rep 1" the space is 0x20, which
// gives "rep_201" before the suffix.
std::optional<std::string> ReplayFileName(std::string_view content_name) {
    if (!content_name.starts_with(kReplayPrefix)) return std::nullopt;
    std::string file;
    for (const char c : content_name) {
        if (KeptCharacter(c)) {
            file += c;
        } else {
            // Goes through an unsigned byte, since a negative char would index outside the digit
            // table.
            const auto byte = static_cast<uint8_t>(c);
            file += '_';
            file += kHexDigits[byte >> 4];
            file += kHexDigits[byte & 15];
        }
    }
    return file + std::string(kReplaySuffix);
}

std::optional<std::string> ReplayContentName(std::string_view file_name) {
    if (!file_name.ends_with(kReplaySuffix)) return std::nullopt;
    const std::string_view stem = file_name.substr(0, file_name.size() - kReplaySuffix.size());
    std::string content;
    for (size_t i = 0; i < stem.size(); ++i) {
        if (KeptCharacter(stem[i])) {
            content += stem[i];
            continue;
        }
        // An escape needs two characters after the underscore: "rep_2" has i = 3 and size 5, so 5
        // >= 5 refuses it.
        if (stem[i] != '_' || i + 2 >= stem.size()) return std::nullopt;
        const int high = HexValue(stem[i + 1]), low = HexValue(stem[i + 2]);
        // "_20" gives 2 * 16 + 0 = 32, a space. A bad digit's -1 also flows through here, and the
        // next test discards the result.
        const auto byte = static_cast<char>(high * 16 + low);
        // Only the one spelling the escape makes: no kept character in escaped form.
        if (high < 0 || low < 0 || KeptCharacter(byte) || byte == 0) return std::nullopt;
        content += byte;
        i += 2;
    }
    if (!content.starts_with(kReplayPrefix)) return std::nullopt;
    return content;
}

std::vector<std::string> ReplayContents() {
    std::vector<std::string> contents;
    const fs::path& folder = Folder();
    if (folder.empty()) return {};
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return {};
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view file = entry->d_name;
        auto content = ReplayContentName(file);
        // The file is opened only to confirm that it is a readable regular file, and closed at
        // once.
        if (content && OpenRegular(folder / file)) contents.push_back(std::move(*content));
    }
    ::closedir(listing);
    // Directory order is unspecified, and StartEnumerate cuts the list at a maximum, so sorting
    // decides which replays are listed.
    std::sort(contents.begin(), contents.end());
    return contents;
}

namespace testing {

void UseFolder(std::optional<std::filesystem::path> folder) { FolderOverride() = std::move(folder); }

std::filesystem::path FolderFor(const std::filesystem::path& executable_folder, bool unreadable) {
    // Without the empty check, joining would give a relative "saves" under the working directory.
    if (unreadable || executable_folder.empty()) return {};
    return executable_folder / "saves";
}

// Null restores the system calls.
void UseWriteCalls(const WriteCalls* calls) { g_calls = calls ? calls : &kSystemCalls; }
const WriteCalls& SystemWriteCalls() { return kSystemCalls; }

}  // namespace testing

}  // namespace saves
