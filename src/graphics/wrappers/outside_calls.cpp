#include "graphics/wrappers/outside_calls.h"

#include <mutex>
#include <set>
#include <utility>

#include "base/log.h"

namespace native {
namespace {

std::mutex g_outside_mutex;
std::set<std::pair<uint32_t, uint32_t>> g_outside_calls;

}  // namespace

void LogOutside(const char* name, uint32_t routine, uint32_t caller, uint32_t command) {
    bool inserted;
    {
        // qel-fix: calls outside the command list come from any guest thread,
        // so the shared set is guarded; the line is written outside the lock.
        std::lock_guard lock(g_outside_mutex);
        inserted = g_outside_calls.emplace(routine, caller).second;
    }
    if (!inserted || !base::LevelEnabled(base::LogLevel::kInfo)) return;
    base::Log(base::LogLevel::kInfo, "native renderer: {} ({:08X}) called from {:08X} in command {}{}", name, routine,
              caller, command, command == 0 ? " (outside the command list)" : "");
}

size_t OutsideCallsSeen() {
    std::lock_guard lock(g_outside_mutex);
    return g_outside_calls.size();
}

void ResetOutsideCalls() {
    std::lock_guard lock(g_outside_mutex);
    g_outside_calls.clear();
}

}  // namespace native
