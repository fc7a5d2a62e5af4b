// Translated function: the points an online race awards from its racer records.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/race_points.h"

using namespace game_core;

namespace {

int32_t SkillFactor(int32_t average) {
    if (average == 100) return 150;
    if (average >= 80) return 130;
    if (average >= 60) return 110;
    return 100;
}

int32_t StandingFactor(int32_t d) {
    if (d <= -10000) return 200;
    if (d <= -5000) return 150;
    if (d <= -3000) return 130;
    if (d <= -1000) return 110;
    if (d <= 999) return 100;
    if (d < 3000) return 95;
    if (d < 5000) return 90;
    if (d < 10000) return 80;
    return 70;
}

}  // namespace

// RacePoints::Award (0x821059D0): r3 = points record, r4 = racer record
// array, r5 = side selector (non-zero: side 1), r6 = reference total.
// r3 = the points awarded, also added to the record's total; the records
// walked are added to its count.
PPC_FUNC_IMPL(__imp__sub_821059D0) {
    using namespace racer_record;
    const uint32_t points_at = R3(ctx), records = static_cast<uint32_t>(ctx.r4);
    const bool side_one = static_cast<uint32_t>(ctx.r5) != 0;
    const int32_t reference = static_cast<int32_t>(static_cast<uint32_t>(ctx.r6));

    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(records + kArrayCount));
    // qel-fix: the walk ends with the array's last record; a count word past
    // the 77 records would read the count word and what follows the array as
    // racers.
    const int32_t walked = count < static_cast<int32_t>(kCapacity) ? count : static_cast<int32_t>(kCapacity);
    uint32_t n = 0, sum_a = 0, sum_b = 0, side1 = 0, side2 = 0;
    for (int32_t k = 0; k < walked; ++k) {
        const uint32_t record = records + kSize * static_cast<uint32_t>(k);
        if (PPC_LOAD_U32(record + kPresent) == 0) break;
        ++n;
        sum_a += PPC_LOAD_U32(record + kMeasureA);
        sum_b += PPC_LOAD_U32(record + kMeasureB);
        const uint32_t side = PPC_LOAD_U32(record + kSide);
        if (side == 1) ++side1;
        if (side == 2) ++side2;
    }
    const uint32_t x = side_one ? sum_b : sum_a;
    const uint32_t m = side_one ? side1 : side2;

    // qel-fix: the products wrap in 32 bits as the guest's do, taken in
    // unsigned arithmetic so the host has no signed overflow.
    const int32_t q = static_cast<int32_t>(x * 100u) / 12000;
    // The divide by n is guarded by a trap on n = 0 (type 0): with no records
    // the trap is logged and execution goes on.
    if (n == 0) ppc_trap(ctx, base, 0);
    // qel-fix: the host division by zero would end the process; the guest's
    // guarded divide answers 0.
    const int32_t average = n == 0 ? 0 : q / static_cast<int32_t>(n);
    const int32_t e = SkillFactor(average);
    const uint32_t bonus = (side_one ? side1 > side2 : side1 <= side2) ? 300u : 0u;
    const uint32_t total = PPC_LOAD_U32(points_at + points_record::kTotal);
    const int32_t b = StandingFactor(static_cast<int32_t>(total - static_cast<uint32_t>(reference)));
    const uint32_t product = static_cast<uint32_t>(b) * static_cast<uint32_t>(e) * (m * 100u + bonus);
    const int32_t points = static_cast<int32_t>(product) / 10000;

    PPC_STORE_U32(points_at + points_record::kCounted, PPC_LOAD_U32(points_at + points_record::kCounted) + n);
    PPC_STORE_U32(points_at + points_record::kTotal, total + static_cast<uint32_t>(points));
    ctx.r3 = SignExtended(points);
}
