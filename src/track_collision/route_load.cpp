// The course route's preparation and completion natively, behind
// native_collision_world. The completion runs on the archive's streaming
// thread; readers on the game's thread see the relocated file once they load
// the state 2 with acquire order.
#include "track_collision/route_load.h"

#include <atomic>
#include <bit>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "memory/native_heap.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "track_collision/course_load_end.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"
#include "track_collision/guest_words.h"
#include "track_collision/route_file.h"

namespace track_collision {
namespace {

namespace rf = route_file;
namespace rr = route_record;

int16_t Half(const uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

void Relocate(uint8_t* base, uint32_t address, uint32_t file) { SetWord(base, address, Word(base, address) + file); }

// The selected tables applied in order; each table and each entry's slice
// checked just before it is read. Answers the tables and entries skipped for
// lying outside the file or naming no slice.
uint32_t ApplyAdjustments(uint8_t* base, uint32_t file, uint32_t size, uint32_t options) {
    uint32_t skipped = 0;
    for (uint32_t t = 0; t < rf::kAdjustmentTables; ++t) {
        if (((options >> t) & 1u) == 0) continue;
        const uint32_t table = Word(base, Word(base, file + rf::kAdjustments) + 4u * t);
        // qel-fix: the table's own pointer and count checked before its
        // entries are read; a table outside the file is skipped and counted.
        if (!AdjustmentTableValid(base, file, size, table)) {
            ++skipped;
            continue;
        }
        const uint32_t count = guest::load_be<uint16_t>(base, table + rf::kAdjustmentCount);
        const bool raises = guest::load_be<uint16_t>(base, table + rf::kAdjustmentMode) == 0;
        for (uint32_t j = 0; j < count; ++j) {
            const uint32_t entry = table + rf::kAdjustmentEntries + rf::kAdjustmentEntry * j;
            const int16_t section = Half(base, entry + 0);
            const int16_t slice = Half(base, entry + 2);
            if (section < 0 || slice < 0) continue;
            // qel-fix: the entry's slice checked as it is applied.
            if (!AdjustmentTargetValid(base, file, size, section, slice)) {
                ++skipped;
                continue;
            }
            const uint32_t record = Word(base, Word(base, file + rf::kSections) + 4u * static_cast<uint32_t>(section)) +
                                    rf::kSectionHeader + rf::kSliceSize * static_cast<uint32_t>(slice);
            const uint32_t limit = record + (raises ? rf::kLimitLow : rf::kLimitHigh);
            const double value = ppc_ops::Lfs(base, entry + 4);
            PPCCRField cr{};
            ppc_ops::Fcmpu(cr, value, ppc_ops::Lfs(base, limit));
            if (raises ? cr.gt : cr.lt) ppc_ops::Stfs(base, limit, value);
        }
    }
    return skipped;
}

}  // namespace

void TrackRoutePrepare(uint8_t* base, uint32_t route) {
    QEL_LOG_ONCE("sub_820F8600 TrackRoute::Prepare");
    SetWord(base, route + rr::kFile, 0);
    SetWord(base, route + rr::kState, rr::kPrepared);
}

bool TrackRouteOnLoaded(uint8_t* base, uint32_t route) {
    QEL_LOG_ONCE("sub_820F9050 TrackRoute::OnLoaded");
    CourseCompletion completion(route);
    // qel-fix: the file checked against the read its load noted before
    // anything is written; a stale completion touches no record.
    const CompletionStart start = StartNativeCompletion(completion, "TrackRoute::OnLoaded", route);
    if (start != CompletionStart::kRelocate) return start == CompletionStart::kDone;
    AcceptRouteFile(base, route, completion);
    const uint32_t file = Word(base, route + rr::kFile);

    Relocate(base, file + rf::kSections, file);
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, file + rf::kSectionCount)); ++i)
        Relocate(base, Word(base, file + rf::kSections) + 4u * static_cast<uint32_t>(i), file);
    Relocate(base, file + rf::kExtras, file);
    for (uint32_t i = 0; i < Word(base, file + rf::kExtraCount); ++i)
        Relocate(base, Word(base, file + rf::kExtras) + 4u * i, file);
    Relocate(base, file + rf::kAdjustments, file);
    for (uint32_t i = 0; i < rf::kAdjustmentTables; ++i)
        Relocate(base, Word(base, file + rf::kAdjustments) + 4u * i, file);

    const uint32_t options = Word(base, Word(base, kRaceDataGlobal) + kRaceRouteOptions);
    ReportSkippedAdjustments(completion, ApplyAdjustments(base, file, completion.size(), options));

    uint32_t total = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Word(base, file + rf::kSectionCount)); ++i) {
        const uint32_t section = Word(base, Word(base, file + rf::kSections) + 4u * static_cast<uint32_t>(i));
        total += static_cast<uint32_t>(static_cast<int32_t>(Half(base, section + rf::kSliceCount)));
    }
    SetWord(base, route + rr::kSliceTotal, total);
    // The state last, with release order: a reader that loads 2 with acquire
    // order sees every relocated word.
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + route + rr::kState))
        .store(guest::byteswap(rr::kLoaded), std::memory_order_release);
    return true;
}

namespace {

void AdaptRoutePrepare(PPCContext& ctx, uint8_t* base) { TrackRoutePrepare(base, static_cast<uint32_t>(ctx.r3)); }

// The completion's argument is r6; r3 = 12 afterwards, as the translated
// body leaves it. The flush bits are cleared as the translated body clears
// them before its float steps.
void AdaptRouteOnLoaded(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    if (TrackRouteOnLoaded(base, static_cast<uint32_t>(ctx.r6))) {
        ctx.r3 = 12;
    } else {
        __imp__sub_820F9050(ctx, base);
    }
}

}  // namespace
}  // namespace track_collision

QEL_OVERRIDE(sub_820F8600, native_collision_world, (&track_collision::AdaptRoutePrepare))
QEL_OVERRIDE(sub_820F9050, native_collision_world, (&track_collision::AdaptRouteOnLoaded))
