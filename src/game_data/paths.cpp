/*
 * Turns a guest path into the host path of an existing file. Find tries the spelling as given,
 * then a cache of earlier finds, and last walks down from the root folder by folder, matching
 * names without regard to ASCII case. The mutex guards only the cache, so threads can search
 * folders at the same time.
 */
#include "game_data/paths.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "game_data/root.h"

namespace game_data {
namespace {

namespace fs = std::filesystem;

std::mutex g_cache_mutex;
std::unordered_map<std::string, fs::path> g_cache;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The path's components in their own case, with empty ones and "." dropped;
// none when a ".." appears.
std::optional<std::vector<std::string>> Components(std::string_view relative) {
    std::vector<std::string> parts;
    size_t at = 0;
    // The bound includes the size itself, so substr may be asked for an empty part at the very
    // end, which is dropped. "a/b" has size 3: the parts start at 0 and 2, then the next start, 4,
    // ends the loop.
    while (at <= relative.size()) {
        size_t end = at;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        const std::string_view part = relative.substr(at, end - at);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.emplace_back(part);
        at = end + 1;
    }
    return parts;
}

bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::status(path, error));
}

// The entry of folder whose lowered name equals lowered, in directory order.
std::optional<fs::path> FindFolded(const fs::path& folder, const std::string& lowered) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        if (Lower(it->path().filename().string()) == lowered) return it->path();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> RelativePath(std::string_view path) {
    if (path.empty()) return std::string();
    const size_t colon = path.find(':');
    // Leading separators stay on a path without a device; Components drops them later as empty
    // parts.
    if (colon == std::string_view::npos) return std::string(path);
    if (Lower(path.substr(0, colon)) != "game") return std::nullopt;
    std::string_view rest = path.substr(colon + 1);
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    return std::string(rest);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<fs::path> Find(std::string_view relative) {
    // One copy of the root serves the whole search, so a change of root on another thread can't
    // mix two folders in one result.
    const fs::path root = Root();
    if (root.empty() || relative.empty()) return std::nullopt;
    const auto parts = Components(relative);
    if (!parts || parts->empty()) return std::nullopt;

    fs::path candidate = root;
    // qel-fix: the key begins with the root, so a cached path found under an
    // earlier root is never handed out after the root changes.
    std::string key = root.string();
    // Under the root /data, "Movies/Intro.bik" gives the key "/data/movies/intro.bik", the same
    // for every spelling of the case.
    for (const auto& part : *parts) {
        candidate /= part;
        key += '/';
        key += Lower(part);
    }
    if (IsRegularFile(candidate)) return candidate;

    {
        std::lock_guard lock(g_cache_mutex);
        if (const auto found = g_cache.find(key); found != g_cache.end()) return found->second;
    }

    fs::path current = root;
    for (const auto& part : *parts) {
        fs::path next = current / part;
        std::error_code error;
        // Only a component that doesn't exist as spelled costs a folder scan.
        if (!fs::exists(fs::status(next, error))) {
            const auto folded = FindFolded(current, Lower(part));
            if (!folded) return std::nullopt;
            next = *folded;
        }
        current = std::move(next);
    }
    // The walk may have ended on a folder. Failures are not cached, so a file added later can
    // still be found.
    if (!IsRegularFile(current)) return std::nullopt;

    std::lock_guard lock(g_cache_mutex);
    g_cache[key] = current;
    return current;
}

}  // namespace game_data
