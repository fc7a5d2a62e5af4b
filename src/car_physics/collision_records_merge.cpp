// The native of CollisionRecords::Merge with its override under
// native_car_physics: the same records, summary and frame temporaries as
// the translated merge, through the vector library's natives.
#include <cmath>

#include "car_physics/collision_step.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "qel_pch.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/collision_members.h"

namespace car_physics {
namespace {

using namespace step;
namespace vl = vector_library;
namespace va = vehicle_accessors;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000A34u;

using guest_singles::Word;
using guest_singles::PutWord;
using guest_singles::Float;
using guest_singles::PutFloat;
// The address of a record, with no bounds check; the count must already be cut to the buffers.
uint32_t Record(uint32_t array, uint32_t index) { return array + index * world::kRecordSize; }

// x, y, z of `to` = the record's push direction times its depth.
void ScaledPush(uint8_t* base, uint32_t to, uint32_t record) {
    // Weighting by depth lets deeper hits count for more in a sum: direction (0, 1, 0) at depth 2
    // gives (0, 2, 0). The fourth word of `to` is not written.
    const float depth = Float(base, record + kDepth);
    for (uint32_t k = 0; k < 12; k += 4) PutFloat(base, to + k, Float(base, record + kDirection + k) * depth);
}

// One over the count, through the frame's +80 doubleword as the title
// converts it.
float OneOver(uint8_t* base, uint32_t frame, uint32_t count) {
    // The high word is zero and the low word the count, so the doubleword reads as the count; the
    // division takes the count directly. Callers pass 2 or more, so it never divides by zero.
    PutWord(base, frame + 80, 0);
    PutWord(base, frame + 84, count);
    return Float(base, kOne) / static_cast<float>(count);
}

// Undoes ScaledPush: the vector's length becomes the depth and the direction is divided by it. (0,
// 3, 4) has the squared length 25, giving depth 5 and direction (0, 0.6, 0.8). `f1` receives the
// squared length, also when that is zero; then the direction is left alone, which avoids a
// division by zero.
void SplitPush(uint8_t* base, uint32_t record, double* f1) {
    const float s = vl::Vec3Dot(base, record + kDirection, record + kDirection);
    *f1 = s;
    const float zero = Float(base, kZero);
    if (s == zero) {
        PutFloat(base, record + kDepth, zero);
        return;
    }
    const float depth = static_cast<float>(std::sqrt(static_cast<double>(s)));
    PutFloat(base, record + kDepth, depth);
    for (uint32_t k = 0; k < 16; k += 4)
        PutFloat(base, record + kDirection + k, Float(base, record + kDirection + k) / depth);
}

}  // namespace

uint32_t CollisionRecordsMerge(uint8_t* base, uint32_t destination, uint32_t summary, uint32_t source, uint32_t n,
                               uint32_t frame, double* f1) {
    QEL_LOG_ONCE("sub_820B7ED0 CollisionRecords::Merge");
    // qel-fix: the query's count cut to the world's buffers (see the
    // translated form).
    const uint32_t w = Word(base, world::kWorldGlobal);
    // The cut comes before the test for an empty query, so a count cut to 0 takes that path as
    // well.
    if (w != 0) n = ClampTrackHits(n, Word(base, w + world::kHitRecords));
    if (n == 0) {
        va::CollisionRecordCopy(base, summary, destination);
        return 0;
    }
    // All the records are copied first because the merge adds into them and marks them in place.
    for (uint32_t i = 0; i < n; ++i) va::CollisionRecordCopy(base, Record(destination, i), Record(source, i));
    uint32_t m = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t r = Record(destination, i);
        if (Word(base, r + kKey) == kMerged) continue;
        uint32_t c = 0;
        for (uint32_t j = i + 1; j < n; ++j) {
            const uint32_t q = Record(destination, j);
            // An absorbed record cannot match again: its key is now kMerged, and a record with
            // that key never gets to be `r`.
            if (Word(base, q + kKey) != Word(base, r + kKey)) continue;
            vl::Vec3Add(base, r + kPoint, r + kPoint, q + kPoint);
            vl::Vec3Add(base, r + kNormal, r + kNormal, q + kNormal);
            // Until the first match, `r` holds a direction with its depth apart. Both pushes are
            // scaled here and their sum stored as the direction; from then on `r` holds a plain
            // sum and later matches are just added.
            if (c == 0) {
                ScaledPush(base, frame + 112, q);
                ScaledPush(base, frame + 128, r);
                vl::Vec3Sum(base, frame + 144, frame + 128, frame + 112);
                vl::Vec4Copy(base, r + kDirection, frame + 144);
            } else {
                PutWord(base, frame + 108, Word(base, kZero));
                ScaledPush(base, frame + 96, q);
                vl::Vec3Add(base, r + kDirection, r + kDirection, frame + 96);
            }
            PutWord(base, q + kKey, kMerged);
            ++c;
        }
        if (c != 0) {
            // The count includes `r` itself. Depths 1 and 3 along (0, 1, 0) sum to (0, 4, 0),
            // halve to (0, 2, 0) and split into depth 2 along (0, 1, 0).
            const float f = OneOver(base, frame, c + 1);
            for (uint32_t v : {kPoint, kNormal, kDirection}) vl::Vec4ScaleTo(base, r + v, r + v, f);
            SplitPush(base, r, f1);
        }
        // Closes the gaps left by absorbed records: keys 5, 5, 7 end as 5, 7 in slots 0 and 1. `m`
        // never passes `i`, so no unread record is overwritten.
        if (i != m) va::CollisionRecordCopy(base, Record(destination, m), r);
        ++m;
    }
    // With fewer than two records there is nothing to combine, and the summary is a copy of the
    // first.
    if (m < 2) {
        va::CollisionRecordCopy(base, summary, destination);
        return m;
    }
    for (uint32_t k = 0; k < world::kRecordSize; k += 4) PutWord(base, summary + k, 0);
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t r = Record(destination, k);
        // Records without a group bit add nothing to the sums, but `m` below still counts them.
        // The summary's kind and key come from the last record that did contribute.
        if ((Word(base, r + kKind) & kGroupBits) == 0) continue;
        vl::Vec3AddTo(base, summary + kPoint, r + kPoint);
        vl::Vec3AddTo(base, summary + kNormal, r + kNormal);
        ScaledPush(base, frame + 144, r);
        vl::Vec3AddTo(base, summary + kDirection, frame + 144);
        PutWord(base, summary + kKind, Word(base, r + kKind));
        PutWord(base, summary + kKey, Word(base, r + kKey));
    }
    vl::Vec4ScaleTo(base, summary, summary, OneOver(base, frame, m));
    vl::Vec3NormalizeSelf(base, summary + kNormal);
    SplitPush(base, summary, f1);
    return m;
}

namespace {

using guest::Low;

void AdaptMerge(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // Starts from the caller's f1, so it comes back unchanged when no push is split.
    double f1 = ctx.f1;
    ctx.r3 = CollisionRecordsMerge(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6),
                                   Low(ctx.r1) - kMergeFrame, &f1);
    ctx.f1 = f1;
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820B7ED0, native_car_physics, (&car_physics::AdaptMerge))
