#include "kivo/filesystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace kivo::filesystem {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The text below the device: after "game:" or "d:" (any case), or the whole
// path when it names no device; none for another device.
std::optional<std::string_view> BelowTheDevice(std::string_view path) {
    const size_t colon = path.find(':');
    if (colon == std::string_view::npos) return path;
    const std::string device = Lower(path.substr(0, colon));
    if (device != "game" && device != "d") return std::nullopt;
    return path.substr(colon + 1);
}

// The components in their own case, empty ones and "." dropped; none for ".."
// or for a component with a NUL byte anywhere in it. A host path ends at its
// first NUL, so "..\0" would name the parent folder and "a\0b" the file a.
std::optional<std::vector<std::string>> Components(std::string_view rest) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = at;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::string_view part = rest.substr(at, end - at);
        if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
        if (!part.empty() && part != ".") parts.emplace_back(part);
        at = end + 1;
    }
    return parts;
}

// The entry of folder named part: the exact name when it exists, else the
// first entry in directory order whose name matches without case, else part.
fs::path Entry(const fs::path& folder, const std::string& part) {
    fs::path exact = folder / part;
    std::error_code error;
    if (fs::exists(fs::status(exact, error))) return exact;
    const std::string lowered = Lower(part);
    fs::directory_iterator it(folder, error);
    if (error) return exact;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        if (Lower(it->path().filename().string()) == lowered) return it->path();
    }
    return exact;
}

}  // namespace

fs::path GetExecutableFolder() {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path();
}

fs::path GetUserFolder() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return data_home;

    std::string home;
    if (const char* from_env = std::getenv("HOME"); from_env && from_env[0] != '\0') {
        home = from_env;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share";
}

std::optional<fs::path> ResolveTitlePath(const fs::path& root, std::string_view title_path) {
    if (root.empty()) return std::nullopt;
    const auto rest = BelowTheDevice(title_path);
    if (!rest) return std::nullopt;
    const auto parts = Components(*rest);
    if (!parts || parts->empty()) return std::nullopt;
    fs::path current = root;
    for (const auto& part : *parts) current = Entry(current, part);
    return current;
}

FILE* OpenFile(const fs::path& path, const char* mode) {
    if (!mode) return nullptr;
    return std::fopen(path.c_str(), mode);
}

}  // namespace kivo::filesystem
