// Translated function: the release of every pool-B record, ScenePools::FreeB
// (sub_820C59B0). Each kind's list is walked by position from its head, one
// position for each record the list held when its walk began, while the
// records before the position have already been destroyed and freed. The
// pooled records' destructors (virtual slot 0) unlink their node, so the
// list shrinks under the position; once the position is past the end,
// List::At answers the head, and every record goes, each once. A destructor
// that left its node linked would make the walk read the links of freed
// records: one line per release says when the walk passes through a record
// that this release has already freed.
#include <vector>

#include "qel_pch.h"

#include "base/log.h"
#include "car_specs/scene_records.h"
#include "guest_frames.h"

namespace {

namespace sc = car_specs::scene;

constexpr uint32_t kVirtualFree = 0x82295330u;
constexpr uint32_t kMemRelease = 0x8000u;

// 112 bytes, r26..r31 saved at its top.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 6;

// A freed record's pages: at least from the record to the end of its 4 KiB
// page belong to the allocation it started.
constexpr uint32_t kPage = 4096;

bool InReleased(const std::vector<uint32_t>& released, uint32_t node) {
    for (const uint32_t record : released) {
        const uint64_t end = (static_cast<uint64_t>(record) | (kPage - 1)) + 1;
        if (node >= record && node < end) return true;
    }
    return false;
}

// The nodes List::At(list, position) passes through, the one it answers
// included: the first released one, or 0. Reads guest words only.
uint32_t ReleasedOnTheWalk(uint8_t* base, uint32_t list, uint32_t position, const std::vector<uint32_t>& released) {
    uint32_t node = PPC_LOAD_U32(list + sc::kListHead);
    if (node == 0 || released.empty()) return 0;
    for (uint32_t step = 0;; ++step) {
        if (InReleased(released, node)) return node;
        if (step >= position) return 0;
        const uint32_t next = PPC_LOAD_U32(node + sc::kNodeNext);
        if (next == 0) return 0;
        node = next;
    }
}

}  // namespace

// sub_820C59B0 ScenePools::FreeB(r3 scene): the readiness test runs (its
// answer unused), then for each kind and each position below the kind's
// count as the walk begins: the record's destructor (virtual slot 0, r4 = 0)
// and VirtualFree(record, 0, MEM_RELEASE). r3 = what the last VirtualFree
// left, or the readiness answer when the pool holds no record.
PPC_FUNC_IMPL(__imp__sub_820C59B0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820C59CCu;
    sub_820C5798(ctx, base);  // ScenePools::UpdateB
    std::vector<uint32_t> released;
    bool logged = false;
    ctx.r30 = 0;  // kind
    ctx.r29 = ctx.r31 + sc::kPoolBLists;
    do {
        ctx.r28 = 0;  // position
        ctx.r26 = PPC_LOAD_U32(ctx.r29 + sc::kListCount);  // the positions to walk
        while (static_cast<int32_t>(ctx.r28) < static_cast<int32_t>(ctx.r26)) {
            if (!logged) {
                const uint32_t node = ReleasedOnTheWalk(base, static_cast<uint32_t>(ctx.r29),
                                                        static_cast<uint32_t>(ctx.r28), released);
                if (node != 0) {
                    logged = true;
                    base::Log(base::LogLevel::kWarning,
                              "scene pools: releasing pool B of scene {:08X}, kind {} position {} walks "
                              "through record {:08X}, which this release has already freed",
                              static_cast<uint32_t>(ctx.r31), static_cast<uint32_t>(ctx.r30),
                              static_cast<uint32_t>(ctx.r28), node);
                }
            }
            ctx.r3 = ctx.r29;
            ctx.r4 = ctx.r28;
            ctx.lr = 0x820C5A04u;
            sub_82593FC0(ctx, base);  // List::At
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                ctx.r27 = ctx.r3;  // the record
                ctx.r4 = 0;
                guest_frames::CallSlot(ctx, base, 0, 0x820C5A1Cu);
                ctx.r3 = ctx.r27;
                ctx.r4 = 0;
                ctx.r5 = kMemRelease;
                ctx.lr = 0x820C5A2Cu;
                sub_82295330(ctx, base);  // VirtualFree
                released.push_back(static_cast<uint32_t>(ctx.r27));
            }
            ctx.r28 = static_cast<uint32_t>(ctx.r28 + 1);
        }
        ctx.r30 = ctx.r30 + 1;
        ctx.r29 = ctx.r29 + sc::kListSize;
    } while (static_cast<uint32_t>(ctx.r30) < sc::kPoolBKinds);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
