// The title's achievement-write wrapper (count, entries, request block),
// answered as a console with one local user: every entry {user index,
// achievement id} is recorded for the user (once; a repeat is no change),
// the request block finishes at once with success (status 0, length 0,
// extended result 0), and the wrapper answers 997, the request having
// started, as it does whenever a block is given. A write with no entries, no
// entries pointer or more entries than a title has achievements does not
// start: the block is marked failed and the wrapper answers 1627.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "kernel/guest_bytes.h"
#include "kernel/safe_point.h"
#include "kivo/achievements.h"
#include "kivo/local_user.h"
#include "kivo/logging.h"
#include "kivo/overlapped.h"
#include "kivo/ppc_context.h"

namespace kivo::achievements {
namespace {

inline constexpr uint32_t kEntryBytes = 8, kEntryUser = 0, kEntryId = 4;
// No title has more achievements than this in one write.
inline constexpr uint32_t kMostEntries = 64;

struct Store {
    std::mutex mutex;
    std::vector<Award> awards;
};

Store& TheStore() {
    static Store store;
    return store;
}

void Finish(uint8_t* base, uint32_t block, uint32_t status, uint32_t extended) {
    if (block != 0) overlapped::Finish(base, block, status, extended);
}

}  // namespace

std::vector<Award> Awarded() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.awards;
}

void ClearAwarded() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.awards.clear();
}

}  // namespace kivo::achievements

// DWORD achievement write(count, entries*, request block*): r3, r4, r5.
extern "C" void __imp__AchievementWrite(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::achievements;
    kivo::kernel::ReachSafePoint();
    const uint32_t count = static_cast<uint32_t>(ctx.r3);
    const uint32_t entries = static_cast<uint32_t>(ctx.r4);
    const uint32_t block = static_cast<uint32_t>(ctx.r5);
    auto* logger = kivo::GetLoggerRaw(kivo::log::core());
    if (count == 0 || count > kMostEntries || entries == 0) {
        if (logger) logger->error("achievement write refused: {} entries at {:08X}", count, entries);
        Finish(base, block, user::kErrorFunctionFailed, kivo::overlapped::kFailedExtended);
        ctx.r3 = user::kErrorFunctionFailed;
        return;
    }
    auto& store = TheStore();
    {
        std::lock_guard lock(store.mutex);
        for (uint32_t k = 0; k < count; ++k) {
            // Guest addresses wrap at 2^32.
            const uint32_t entry = entries + kEntryBytes * k;
            const Award award{kivo::kernel::load_be<uint32_t>(base, entry + kEntryUser),
                              kivo::kernel::load_be<uint32_t>(base, entry + kEntryId)};
            if (std::find(store.awards.begin(), store.awards.end(), award) != store.awards.end()) continue;
            store.awards.push_back(award);
            if (logger) logger->info("achievement {} awarded to user {}", award.id, award.user);
        }
    }
    Finish(base, block, user::kSuccess, user::kSuccess);
    ctx.r3 = user::kErrorIoPending;
}
