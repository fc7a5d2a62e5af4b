// Translated function: the player's set-up of a car entry applied to its car
// data (sub_820C05C8): ride heights through the arc sine, camber and toe
// steps, spring and damper steps through a power law, height offsets, ratio
// and balance steps and the per-axle values of a level-dependent group.
// Scalar floating-point code: the flush bits are cleared on entry.
#include <atomic>
#include <bit>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// A single of the constant page at 0x82000000, by its low address bits.
double K(uint8_t* base, uint32_t low) { return Lfs(base, 0x82000000u | low); }

// The set-up step at the car entry's byte +at: extsb, then fcfid and frsp
// (exact for a byte).
double Step(uint8_t* base, uint32_t car, uint32_t at) {
    return static_cast<double>(static_cast<int8_t>(PPC_LOAD_U8(car + at)));
}

// The frame: the level table t at +80, the saved f29 to f31 and the link.
constexpr uint32_t kFrame = 160;
constexpr uint32_t kLevelTable = 80;
// The level table's last row (four entries).
constexpr int32_t kLastLevel = 3;

std::atomic<bool> g_level_logged{false};

}  // namespace

// sub_820C05C8 CarData::ApplySetup(r3 car data, r4 car entry, r5 the entry's
// resolved record).
PPC_FUNC_IMPL(__imp__sub_820C05C8) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 64, ctx.f29);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the car data
    ctx.r30 = ctx.r4;  // the car entry
    ctx.r29 = ctx.r5;  // the resolved record
    const uint32_t cd = Low(ctx.r31);
    const uint32_t car = Low(ctx.r30);
    const uint32_t resolved = Low(ctx.r29);
    const double one = K(base, 0x0A30);
    const double zero = K(base, 0x0A34);

    // 1: the body-kit height step, when the entry's word +1756 is above 0.
    if (static_cast<int32_t>(PPC_LOAD_U32(car + 1756)) > 0) {
        ctx.f0 = Step(base, car, 94);
        ctx.f13 = Fnmsubs(ctx.f0, K(base, 0x2BF4), Lfs(base, cd + 1716));
        Stfs(base, cd + 1716, ctx.f13);
        ctx.f12 = Fmadds(ctx.f0, K(base, 0x2BF0), one);
        Stfs(base, cd + 1800, Fmuls(ctx.f12, Lfs(base, cd + 1800)));
    }

    // 2: ride heights to angle changes, first axle then second.
    ctx.f31 = K(base, 0x2BC0);
    ctx.f30 = K(base, 0x1FD4);
    ctx.f1 = Fdivs(Fmuls(Step(base, car, 78), ctx.f31), Fmuls(Lfs(base, cd + 388), ctx.f30));
    ctx.lr = 0x820C0690;
    sub_825A80A8(ctx, base);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, cd + 548, Fmadds(ctx.f0, K(base, 0x2BDC), Lfs(base, cd + 548)));
    ctx.f1 = Fdivs(Fmuls(Step(base, car, 79), ctx.f31), Fmuls(Lfs(base, cd + 660), ctx.f30));
    ctx.lr = 0x820C06C4;
    sub_825A80A8(ctx, base);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, cd + 820, Fmadds(ctx.f0, K(base, 0x2BDC), Lfs(base, cd + 820)));

    // 3: the angle steps.
    ctx.f13 = Step(base, car, 80);
    ctx.f12 = Step(base, car, 81);
    Stfs(base, cd + 544, Fadds(ctx.f13, Lfs(base, cd + 544)));
    Stfs(base, cd + 816, Fadds(ctx.f12, Lfs(base, cd + 816)));
    ctx.f11 = K(base, 0x2968);
    Stfs(base, cd + 540, Fmadds(ctx.f13, ctx.f11, Lfs(base, cd + 540)));
    Stfs(base, cd + 812, Fmadds(ctx.f12, ctx.f11, Lfs(base, cd + 812)));

    // 4: paired stiffness steps on the sum taken before either changes,
    // each raised to the zero word.
    {
        const double k = K(base, 0x2BB4);
        const uint32_t pairs[2][2] = {{1720, 1732}, {1740, 1752}};
        const uint32_t steps[2][2] = {{82, 86}, {83, 87}};
        for (int p = 0; p < 2; ++p) {
            ctx.f10 = Lfs(base, cd + pairs[p][0]);
            ctx.f9 = Lfs(base, cd + pairs[p][1]);
            ctx.f8 = Fadds(ctx.f10, ctx.f9);
            ctx.f0 = Fmadds(Fmuls(Step(base, car, steps[p][0]), k), ctx.f8, ctx.f10);
            if (ctx.f0 < zero) ctx.f0 = zero;
            Stfs(base, cd + pairs[p][0], ctx.f0);
            ctx.f0 = Fmadds(Fmuls(Step(base, car, steps[p][1]), k), ctx.f8, ctx.f9);
            if (ctx.f0 < zero) ctx.f0 = zero;
            Stfs(base, cd + pairs[p][1], ctx.f0);
        }
    }

    // 5: the power-law steps, each lowered to the one word.
    ctx.f29 = std::bit_cast<double>(PPC_LOAD_U64(0x82002BE8u));
    {
        const uint32_t fields[2][2] = {{1724, 1728}, {1744, 1748}};
        const uint32_t steps[2] = {84, 85};
        const uint32_t returns[2] = {0x820C07A0, 0x820C07E4};
        for (int p = 0; p < 2; ++p) {
            ctx.f1 = ctx.f29;
            ctx.f2 = Step(base, car, steps[p]);
            ctx.lr = returns[p];
            sub_825A8ED0(ctx, base);
            ctx.f31 = Frsp(ctx.f1);
            for (uint32_t at : fields[p]) {
                ctx.f0 = Fmuls(ctx.f31, Lfs(base, cd + at));
                if (ctx.f0 > one) ctx.f0 = one;
                Stfs(base, cd + at, ctx.f0);
            }
        }
    }

    // 6: height offsets from the car entry's factors for lowering
    // (negative steps) and raising (positive steps).
    {
        const double k = K(base, 0x2BE4);
        auto offset = [&](uint32_t step_at, uint32_t lower_at, uint32_t raise_at) {
            const double s = Step(base, car, step_at);
            if (s < 0.0) return Fmuls(Fmuls(s, Lfs(base, resolved + lower_at)), k);
            if (s > 0.0) return Fmuls(Fmuls(s, Lfs(base, resolved + raise_at)), k);
            return zero;
        };
        ctx.f13 = offset(88, 300, 304);
        Stfs(base, cd + 1736, Fsubs(Lfs(base, cd + 1736), ctx.f13));
        ctx.f12 = offset(89, 308, 312);
        Stfs(base, cd + 1756, Fsubs(Lfs(base, cd + 1756), ctx.f12));
        PPC_STORE_U32(cd + 312, PPC_LOAD_U32(0x82002BC0u));
        Stfs(base, cd + 84, Fmadds(Fadds(ctx.f13, ctx.f12), K(base, 0x2BBC), Lfs(base, cd + 84)));
    }

    // 7: the ratio steps.
    ctx.f11 = K(base, 0x277C);
    ctx.f10 = K(base, 0x2BBC);
    ctx.f0 = Fmadds(Fsubs(Step(base, car, 90), ctx.f11), ctx.f10, one);
    Stfs(base, cd + 132, Fmuls(ctx.f0, Lfs(base, cd + 132)));
    Stfs(base, cd + 148, Fmuls(K(base, 0x21F4), Lfs(base, cd + 148)));
    ctx.f0 = Fmadds(Fsubs(Step(base, car, 91), ctx.f11), ctx.f10, one);
    Stfs(base, cd + 136, Fmuls(ctx.f0, Lfs(base, cd + 136)));

    // 8: the balance step, twice.
    ctx.f0 = Fmuls(Step(base, car, 77), K(base, 0x2BA4));
    Stfs(base, cd + 140, ctx.f0);
    Stfs(base, cd + 144, ctx.f0);

    // 9: the drive split step, for a drive layout other than 0 and 1.
    ctx.r11 = PPC_LOAD_U32(cd + 172);
    if (Low(ctx.r11) != 0 && Low(ctx.r11) != 1 && PPC_LOAD_U8(car + 92) != 0) {
        ctx.f13 = Step(base, car, 93);
        Stfs(base, cd + 180, Fnmsubs(ctx.f13, K(base, 0x2204), one));
        if (PPC_LOAD_U32(cd + 176) == 1) {
            ctx.f12 = ctx.f13 < zero ? K(base, 0x29F8) : K(base, 0x2BBC);
            Stfs(base, cd + 260, Fmadds(ctx.f13, ctx.f12, one));
        }
    }

    // 10: the entry's own value and eight of the nine-entry table.
    PPC_STORE_U32(cd + 1536, PPC_LOAD_U32(car + 36));
    for (uint32_t i = 0; i < 8; ++i) PPC_STORE_U32(cd + 1432 + 4 * i, PPC_LOAD_U32(car + 40 + 4 * i));

    // 11: the per-axle group of the level at +1704.
    ctx.r10 = PPC_LOAD_U32(car + 1704);
    if (static_cast<int32_t>(Low(ctx.r10)) > 0) {
        ctx.r9 = PPC_LOAD_U32(car + 1700);
        if (Low(ctx.r9) == 0) {
            ctx.f31 = zero;
        } else if (Low(ctx.r9) == 1) {
            ctx.f31 = K(base, 0x2BC0);
        } else {
            ctx.f31 = one;
        }
        PPC_STORE_U32(frame + kLevelTable + 0, PPC_LOAD_U32(0x82000A30u));
        PPC_STORE_U32(frame + kLevelTable + 4, PPC_LOAD_U32(0x82000A30u));
        PPC_STORE_U32(frame + kLevelTable + 8, PPC_LOAD_U32(0x820027A8u));
        PPC_STORE_U32(frame + kLevelTable + 12, PPC_LOAD_U32(0x820021E8u));
        int32_t level = static_cast<int32_t>(Low(ctx.r10));
        // qel-fix: a level from the user's saved car entry past the table's
        // four rows read the frame beyond it (garbage physics); it takes the
        // last row, logged once.
        if (level > kLastLevel) {
            if (!g_level_logged.exchange(true)) {
                base::Log(base::LogLevel::kWarning,
                          "CarData::ApplySetup: car entry 0x{:08X} field +1704 holds level {}; the last row {} is used",
                          car, level, kLastLevel);
            }
            level = kLastLevel;
        }
        ctx.f30 = Fmuls(K(base, 0x2BE0), Lfs(base, frame + kLevelTable + 4 * level));
        ctx.f11 = K(base, 0x2968);
        ctx.r11 = PPC_LOAD_U32(cd + 172);
        if (Low(ctx.r11) != 1) {
            Stfs(base, cd + 604, Fmuls(ctx.f30, Step(base, car, 72)));
            ctx.f0 = Step(base, car, 74);
            Stfs(base, cd + 596, Fmuls(ctx.f0, ctx.f11));
            Stfs(base, cd + 600, Fmuls(Fmuls(ctx.f0, ctx.f31), ctx.f11));
        }
        if (Low(ctx.r11) != 0) {
            Stfs(base, cd + 876, Fmuls(ctx.f30, Step(base, car, 73)));
            ctx.f0 = Step(base, car, 75);
            Stfs(base, cd + 868, Fmuls(ctx.f0, ctx.f11));
            Stfs(base, cd + 872, Fmuls(ctx.f11, Fmuls(ctx.f0, ctx.f31)));
        }
    }

    ctx.r1 = caller_r1;
    ctx.f29 = PPC_LOAD_F64(ctx.r1 - 64);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}
