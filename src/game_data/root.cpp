/*
 * Holds one folder path behind a mutex; Root returns a copy, which a later SetRoot can't change.
 */
#include "game_data/root.h"

#include <mutex>

namespace game_data {
namespace {
std::mutex g_mutex;
std::filesystem::path g_root;
}  // namespace

void SetRoot(const std::filesystem::path& root) {
    std::lock_guard lock(g_mutex);
    g_root = root;
}

std::filesystem::path Root() {
    std::lock_guard lock(g_mutex);
    return g_root;
}

}  // namespace game_data
