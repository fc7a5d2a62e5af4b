/*
 * Remembers in one atomic word the last course collision owner an unload deleted, so that a
 * repeated delete is recognised and skipped.
 */
#include "track_collision/course_owner.h"

#include <atomic>

#include "base/log.h"

namespace track_collision {
namespace {

// The deleted owner's address with bit 32 set; 0 when none is noted.
std::atomic<uint64_t> g_deleted_owner{0};
// Bit 32 lies above any 32-bit address, so a noted owner 0 (0x100000000) differs from no note (0).
constexpr uint64_t kNoted = uint64_t{1} << 32;

}  // namespace

void NoteOwnerDeleted(uint32_t owner) { g_deleted_owner.store(kNoted | owner, std::memory_order_relaxed); }

void NoteOwnerStored() { g_deleted_owner.store(0, std::memory_order_relaxed); }

bool SkipOwnerDelete(uint32_t owner) {
    // The note is kept after a skip, so further unloads of that owner are skipped as well.
    if (g_deleted_owner.load(std::memory_order_relaxed) != (kNoted | owner)) return false;
    base::Log(base::LogLevel::kError,
              "TrackCollision::Unload: the course collision owner 0x{:08X} was deleted by an earlier unload and no "
              "load has replaced it; it is not deleted again",
              owner);
    return true;
}

}  // namespace track_collision
