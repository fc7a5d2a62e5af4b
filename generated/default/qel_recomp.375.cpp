// Translated function: a car entry's installed upgrade parts applied to its
// car data (sub_820C0D28): per-level factors on the affected parameters, the
// body-kit records, the mass each change adds at the two ends of the car,
// the mass and its position recomputed, and the torque curve reshaped behind
// its peak. Scalar floating-point code: the flush bits are cleared on entry.
#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "base/log.h"
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// A single of the constant page at 0x82000000, by its low address bits.
double K(uint8_t* base, uint32_t low) { return Lfs(base, 0x82000000u | low); }

constexpr uint16_t ONE = 0x0A30;
constexpr uint16_t Z = 0x0A34;

// The frame: four factor tables of up to ten entries from +80, the local
// body record at +240 (36 bytes), the saved f28 to f31, r28 to r31 and the
// link at the top.
constexpr uint32_t kFrame = 352;
constexpr uint32_t kTable0 = 80;
constexpr uint32_t kTable1 = 120;
constexpr uint32_t kTable2 = 160;
constexpr uint32_t kTable3 = 200;
constexpr uint32_t kBodyRecord = 240;

constexpr uint32_t kCurve = 1292;
constexpr uint32_t kCurveSamples = 32;

// Writes a factor table of the title's constants into the frame at `at`.
void StoreTable(uint8_t* base, uint32_t at, std::initializer_list<uint16_t> lows) {
    uint32_t o = 0;
    for (uint16_t low : lows) {
        PPC_STORE_U32(at + o, PPC_LOAD_U32(0x82000000u | low));
        o += 4;
    }
}

// The entry of a frame table by level.
double Entry(uint8_t* base, uint32_t table, int32_t n) { return Lfs(base, table + 4 * static_cast<uint32_t>(n)); }

// The level fields of the entry, each with the last row of its tables and
// its once-flag.
struct LevelField {
    uint32_t field;
    int32_t last;
    std::atomic<bool> logged;
};
LevelField g_engine{1656, 9, {}};
LevelField g_balance{1676, 6, {}};
LevelField g_level1672{1672, 6, {}};
LevelField g_level1664{1664, 6, {}};
LevelField g_level1680{1680, 6, {}};
LevelField g_level1684{1684, 6, {}};
LevelField g_level1688{1688, 6, {}};
LevelField g_level1696{1696, 6, {}};
LevelField g_level1708{1708, 6, {}};

// qel-fix: the levels come from the user's saved car entries and index the
// factor tables without a bound; a level past a table read the frame beyond
// it (garbage physics). It takes the table's last row (a negative balance
// level the first row), logged once per field with the car entry. Every
// in-range level reads its row as before.
int32_t ClampLevel(uint32_t car, LevelField& f, int32_t n) {
    int32_t row = n;
    if (n > f.last) row = f.last;
    if (n < 0) row = 0;
    if (row != n && !f.logged.exchange(true)) {
        base::Log(base::LogLevel::kWarning,
                  "CarData::ApplyParts: car entry 0x{:08X} field +{} holds level {}; row {} is used", car, f.field,
                  n, row);
    }
    return row;
}

// The part of a change that goes to the second accumulator:
// fma(L, h, X) / L with the car data's current length and mass position.
double Share(uint8_t* base, uint32_t cd) {
    const double l = Lfs(base, cd + 4);
    return Fdivs(Fmadds(l, K(base, 0x2BC0), Lfs(base, cd + 80)), l);
}

// Spreads the mass change M x (t - ONE) over the two accumulators (f30 the
// second, f31 the first) with the constant c.
void Spread(PPCContext& ctx, uint8_t* base, uint32_t cd, double t, double c) {
    const double one = K(base, ONE);
    ctx.f13 = Lfs(base, cd + 0);
    ctx.f12 = Fsubs(t, one);
    ctx.f11 = Fmuls(ctx.f13, ctx.f12);  // dm
    ctx.f10 = Share(base, cd);
    ctx.f30 = Fmadds(Fmuls(ctx.f11, ctx.f10), c, ctx.f30);
    ctx.f31 = Fmadds(Fmuls(Fmuls(Fsubs(one, ctx.f10), ctx.f12), ctx.f13), c, ctx.f31);
}

// A body block (28 bytes): its mass changes, two width offsets and two
// factors; the first block sets the factors instead of multiplying them.
void ApplyBlock(PPCContext& ctx, uint8_t* base, uint32_t cd, uint32_t b, bool first) {
    const double s = K(base, 0x2BD0);
    ctx.f31 = Fadds(ctx.f31, Lfs(base, b + 0));
    ctx.f30 = Fadds(ctx.f30, Lfs(base, b + 4));
    Stfs(base, cd + 1712, Fnmsubs(Lfs(base, b + 8), s, Lfs(base, cd + 1712)));
    Stfs(base, cd + 1716, Fnmsubs(Lfs(base, b + 12), s, Lfs(base, cd + 1716)));
    if (first) {
        PPC_STORE_U32(cd + 1800, PPC_LOAD_U32(b + 16));
        PPC_STORE_U32(cd + 1804, PPC_LOAD_U32(b + 20));
    } else {
        Stfs(base, cd + 1800, Fmuls(Lfs(base, cd + 1800), Lfs(base, b + 16)));
        Stfs(base, cd + 1804, Fmuls(Lfs(base, cd + 1804), Lfs(base, b + 20)));
    }
}

// Block 3, or the second accumulator's deduction when the entry's word
// +1756 is -1.
void BlockThree(PPCContext& ctx, uint8_t* base, uint32_t cd, uint32_t car) {
    if (static_cast<int32_t>(PPC_LOAD_U32(car + 1756)) != -1) {
        ApplyBlock(ctx, base, cd, car + 3720, false);
    } else {
        ctx.f30 = Fsubs(ctx.f30, K(base, 0x21F4));
    }
}

double IntToSingle(int32_t n) { return Frsp(static_cast<double>(static_cast<int64_t>(n))); }

}  // namespace

// sub_820C0D28 CarData::ApplyParts(r3 car data, r4 car entry).
PPC_FUNC_IMPL(__imp__sub_820C0D28) {
    EnterScalar(ctx);
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 40, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    PPC_STORE_F64(ctx.r1 - 72, ctx.f28);
    PPC_STORE_F64(ctx.r1 - 64, ctx.f29);
    PPC_STORE_F64(ctx.r1 - 56, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 48, ctx.f31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(ctx.r1, caller_r1);
    const uint32_t frame = Low(ctx.r1);
    ctx.r31 = ctx.r3;  // the car data
    ctx.r30 = ctx.r4;  // the car entry
    const uint32_t cd = Low(ctx.r31);
    const uint32_t car = Low(ctx.r30);
    const uint32_t t0 = frame + kTable0, t1 = frame + kTable1, t2 = frame + kTable2, t3 = frame + kTable3;

    ctx.r3 = car;
    ctx.lr = 0x820C0D60;
    sub_820C4550(ctx, base);
    ctx.r29 = Low(ctx.r3);
    const uint32_t resolved = Low(ctx.r29);
    const uint8_t layout = PPC_LOAD_U8(resolved + 69);

    // 1: the accumulators (f31 A, f30 B), the curve tail factor (f29 E) and
    // the +84 shift (f28 F).
    ctx.f31 = K(base, Z);
    ctx.f28 = K(base, Z);
    ctx.f29 = K(base, ONE);
    const double one = K(base, ONE);

    // 2: the engine, its level read through the word accessor.
    ctx.r3 = car + 1648;
    ctx.lr = 0x820C0D9C;
    sub_822BE2C8(ctx, base);
    if (static_cast<int32_t>(Low(ctx.r3)) > 0) {
        const int32_t n = ClampLevel(car, g_engine, static_cast<int32_t>(Low(ctx.r3)));
        StoreTable(base, t0, {ONE, 0x29DC, 0x29DC, 0x2CB0, 0x2CB0, 0x2CB0, 0x2CB4, 0x2CB4, 0x29F0, 0x2CB8});
        StoreTable(base, t1, {ONE, 0x29DC, 0x29DC, 0x2CB0, 0x2CB0, 0x2CB4, 0x2CB4, 0x29D4, 0x29D4, 0x2A40});
        StoreTable(base, t2, {Z, Z, Z, 0x2A0C, 0x2A0C, 0x2A0C, 0x1FB8, 0x1FB8, 0x27A4, 0x27A4});
        StoreTable(base, t3, {ONE, 0x2A2C, 0x2CA4, 0x2CA0, 0x2C9C, 0x2A14, 0x2C98, 0x2C94, 0x2C90, 0x2C8C});
        const uint8_t kind = PPC_LOAD_U8(resolved + 68);
        uint32_t e;
        if (kind == 0) {
            e = 0x21E4;
        } else if (kind == 2 || kind == 4 || kind == 5) {
            e = 0x2CAC;
        } else if (kind == 6) {
            e = 0x0C34;
        } else if (kind == 7) {
            e = 0x21E8;
        } else {
            e = 0x21F8;  // 1, 3 and 8 or more
        }
        if (layout != 0) {
            ctx.f12 = Entry(base, t1, n);
            ctx.f11 = K(base, 0x2568);
        } else {
            ctx.f12 = Entry(base, t0, n);
            ctx.f11 = K(base, 0x2CA8);
        }
        Stfs(base, cd + 1548, Fmuls(Lfs(base, cd + 1548), Entry(base, t3, n)));
        ctx.f0 = Fmuls(Lfs(base, cd + 0), Fdivs(Lfs(base, cd + 1288), K(base, e)));
        ctx.f31 = Fmuls(Fmuls(K(base, 0x2C88), Fmuls(ctx.f0, ctx.f11)), Fsubs(ctx.f12, one));
        Stfs(base, cd + 1628, Fadds(Lfs(base, cd + 1628), Entry(base, t2, n)));
    }

    // 3: the second accumulator from the balance level, used whatever its sign.
    {
        StoreTable(base, t0, {Z, 0x1FD8, 0x2C84, 0x2C78, 0x2C70, 0x2C6C, 0x29D0});
        const int32_t m = ClampLevel(car, g_balance, static_cast<int32_t>(PPC_LOAD_U32(car + 1676)));
        ctx.f30 = Entry(base, t0, m);
    }

    // 4: level +1672, which also sets the curve tail factor.
    ctx.r11 = PPC_LOAD_U32(car + 1672);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1672, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {ONE, 0x2C64, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80});
        StoreTable(base, t1, {ONE, 0x2B90, 0x2C74, 0x2C80, 0x2C60, 0x29DC, 0x2C5C});
        StoreTable(base, t2, {ONE, 0x1070, 0x295C, 0x2A3C, 0x2A04, 0x2A14, 0x2BC0});
        ctx.f0 = Entry(base, layout != 0 ? t1 : t0, n);
        Stfs(base, cd + 1420, Fmuls(ctx.f0, Lfs(base, cd + 1420)));
        ctx.f13 = Fmuls(Fsubs(Entry(base, t2, n), one), Lfs(base, cd + 0));
        ctx.f30 = Fmadds(ctx.f13, K(base, 0x256C), ctx.f30);
        ctx.f29 = Fmadds(IntToSingle(n), K(base, 0x2204), one);
    }

    // 5: level +1664.
    ctx.r11 = PPC_LOAD_U32(car + 1664);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1664, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {ONE, 0x2C64, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80});
        StoreTable(base, t1, {ONE, 0x2B90, 0x2C68, 0x2C74, 0x2C7C, 0x2C80, 0x2C54});
        StoreTable(base, t2, {ONE, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C});
        StoreTable(base, t3, {ONE, 0x1070, 0x1070, 0x2A2C, 0x2A2C, 0x2A2C, 0x2A2C});
        uint32_t a = t0, b = t2, w = 0x21E4;
        if (layout != 0) {
            a = t1;
            b = t3;
            w = 0x2570;
        }
        Stfs(base, cd + 1420, Fmuls(Entry(base, a, n), Lfs(base, cd + 1420)));
        ctx.f0 = Fmuls(K(base, w), Fmuls(Fsubs(Entry(base, b, n), one), Lfs(base, cd + 0)));
        ctx.f31 = Fmadds(ctx.f0, K(base, 0x222C), ctx.f31);
    }

    // 6: level +1680; entries 1 to 8 of the table at +1632 take one value.
    ctx.r11 = PPC_LOAD_U32(car + 1680);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1680, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {ONE, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C});
        StoreTable(base, t1, {0x2A10, 0x2C50, 0x296C, 0x2968, 0x2208, 0x2C4C, 0x2BBC});
        Spread(ctx, base, cd, Entry(base, t0, n), K(base, 0x2A1C));
        ctx.f0 = Entry(base, t1, n);
        ctx.f13 = K(base, 0x2BBC);
        if (ctx.f13 > ctx.f0) ctx.f0 = ctx.f13;
        for (uint32_t i = 1; i <= 8; ++i) Stfs(base, cd + 1632 + 4 * i, ctx.f0);
    }

    // 7: level +1684.
    ctx.r11 = PPC_LOAD_U32(car + 1684);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1684, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {Z, 0x2A08, 0x222C, 0x2A18, 0x2BB4, 0x2C44, 0x2C44});
        StoreTable(base, t1, {ONE, 0x1070, 0x1070, 0x2C58, 0x2C58, 0x2A2C, 0x2A2C});
        StoreTable(base, t2, {ONE, 0x2A34, 0x2A2C, 0x2C58, 0x1070, 0x2A3C, 0x2BC0});
        StoreTable(base, t3, {Z, 0x222C, 0x2A18, 0x2BB4, 0x2C44, 0x2C48, 0x256C});
        ctx.f0 = Entry(base, t0, n);
        for (uint32_t i = 0; i < 9; ++i) Stfs(base, cd + 1500 + 4 * i, Fadds(Lfs(base, cd + 1500 + 4 * i), ctx.f0));
        Stfs(base, cd + 1552, Fadds(Entry(base, t3, n), Lfs(base, cd + 1552)));
        Stfs(base, cd + 1560, Fmuls(Entry(base, t2, n), Lfs(base, cd + 1560)));
        Spread(ctx, base, cd, Entry(base, t1, n), K(base, 0x222C));
    }

    // 8: level +1688, the four stiffness fields and an even mass change.
    ctx.r11 = PPC_LOAD_U32(car + 1688);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1688, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {ONE, 0x2A34, 0x2A2C, 0x2C58, 0x2C58, 0x2C58, 0x1070});
        StoreTable(base, t1, {ONE, 0x2CB0, 0x29D4, 0x29F0, 0x2CB8, 0x27A8, 0x2C40});
        ctx.f0 = Entry(base, t1, n);
        for (uint32_t at : {1720u, 1732u, 1740u, 1752u}) Stfs(base, cd + at, Fmuls(Lfs(base, cd + at), ctx.f0));
        ctx.f13 = Fmuls(Lfs(base, cd + 0), Fsubs(Entry(base, t0, n), one));
        ctx.f12 = K(base, 0x2BB4);
        ctx.f31 = Fmadds(ctx.f13, ctx.f12, ctx.f31);
        ctx.f30 = Fmadds(ctx.f13, ctx.f12, ctx.f30);
    }

    // 9: level +1696, the ratio fields and the two axle masses.
    ctx.r11 = PPC_LOAD_U32(car + 1696);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1696, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {Z, 0x2BA0, 0x2C3C, 0x2C38, 0x2C34, 0x2C30, 0x2C30});
        StoreTable(base, t1, {ONE, 0x2C2C, 0x2C28, 0x2C24, 0x2C20, 0x27A8, 0x2C1C});
        StoreTable(base, t2, {ONE, 0x2A34, ONE, 0x29DC, 0x2CB0, 0x2CB4, ONE});
        ctx.f0 = Fadds(Entry(base, t0, n), Lfs(base, cd + 168));
        if (ctx.f0 < K(base, Z)) {
            ctx.f0 = K(base, Z);
        } else if (ctx.f0 > Lfs(base, cd + 164)) {
            ctx.f0 = Lfs(base, cd + 164);
        }
        Stfs(base, cd + 168, ctx.f0);
        ctx.f13 = Entry(base, t1, n);
        Stfs(base, cd + 132, Fmuls(Lfs(base, cd + 132), ctx.f13));
        Stfs(base, cd + 136, Fmuls(Lfs(base, cd + 136), ctx.f13));
        ctx.f12 = Fdivs(one, ctx.f13);
        Stfs(base, cd + 156, Fmuls(Lfs(base, cd + 156), ctx.f12));
        Stfs(base, cd + 160, Fmuls(Lfs(base, cd + 160), ctx.f12));
        ctx.f11 = Fmuls(Lfs(base, cd + 0), Fsubs(Entry(base, t2, n), one));
        ctx.f10 = K(base, 0x256C);
        Stfs(base, cd + 400, Fmadds(ctx.f11, ctx.f10, Lfs(base, cd + 400)));
        Stfs(base, cd + 672, Fmadds(ctx.f11, ctx.f10, Lfs(base, cd + 672)));
    }

    // 10: the per-axle offsets, always.
    {
        const double off = K(base, 0x21E4);
        if (PPC_LOAD_U32(car + 1728) != 0) {
            ctx.f0 = Fsubs(Lfs(base, cd + 400), off);
            Stfs(base, cd + 400, Fadds(ctx.f0, IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(car + 1732)))));
        }
        if (PPC_LOAD_U32(car + 1736) != 0) {
            ctx.f0 = Fsubs(Lfs(base, cd + 672), off);
            Stfs(base, cd + 672, Fadds(ctx.f0, IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(car + 1740)))));
        }
        ctx.f13 = Lfs(base, cd + 388);
        Stfs(base, cd + 536, Fmuls(Fmuls(Lfs(base, cd + 400), ctx.f13), ctx.f13));
        ctx.f13 = Lfs(base, cd + 660);
        Stfs(base, cd + 808, Fmuls(Fmuls(Lfs(base, cd + 672), ctx.f13), ctx.f13));
        if (PPC_LOAD_U32(car + 1800) != 0) ctx.f31 = Fsubs(ctx.f31, K(base, 0x1FD8));
    }

    // 11: level +1708, its mass change as two sums and the +84 shift.
    ctx.r11 = PPC_LOAD_U32(car + 1708);
    if (static_cast<int32_t>(Low(ctx.r11)) > 0) {
        const int32_t n = ClampLevel(car, g_level1708, static_cast<int32_t>(Low(ctx.r11)));
        StoreTable(base, t0, {Z, 0x222C, 0x2BB4, 0x2C48, 0x256C, 0x2204, 0x2804});
        StoreTable(base, t1, {ONE, 0x2A34, 0x2A2C, 0x2C18, 0x2C58, 0x2C14, 0x1070});
        StoreTable(base, t2, {Z, 0x2C10, 0x2C0C, 0x2C08, 0x2C04, 0x2C00, 0x2C00});
        ctx.f0 = Fadds(Lfs(base, cd + 1552), Entry(base, t0, n));
        if (ctx.f0 > one) ctx.f0 = one;
        Stfs(base, cd + 1552, ctx.f0);
        ctx.f13 = Lfs(base, cd + 0);
        ctx.f12 = Fsubs(Entry(base, t1, n), one);
        ctx.f10 = Share(base, cd);
        ctx.f30 = Fmadds(Fmuls(Fmuls(ctx.f10, ctx.f13), ctx.f12), one, ctx.f30);
        ctx.f31 = Fmadds(Fmuls(Fmuls(Fsubs(one, ctx.f10), ctx.f13), ctx.f12), one, ctx.f31);
        ctx.f28 = Entry(base, t2, n);
    }

    // 12: the body kit.
    PPC_STORE_U32(cd + 1800, PPC_LOAD_U32(0x82000A30u));
    PPC_STORE_U32(cd + 1804, PPC_LOAD_U32(0x82000A30u));
    const double u = K(base, 0x2BFC);
    if (PPC_LOAD_U8(resolved + 131) == 0) {
        const uint32_t r0 = frame + kBodyRecord;
        if (PPC_LOAD_U32(car + 1784) == 0) {
            for (uint32_t o = 0; o < 36; o += 4) PPC_STORE_U32(r0 + o, PPC_LOAD_U32(car + 3804 + o));
            ApplyBlock(ctx, base, cd, car + 3636, true);
            ApplyBlock(ctx, base, cd, car + 3664, false);
            ApplyBlock(ctx, base, cd, car + 3692, false);
            BlockThree(ctx, base, cd, car);
            ApplyBlock(ctx, base, cd, car + 3748, false);
            ApplyBlock(ctx, base, cd, car + 3776, false);
        } else {
            for (uint32_t o = 0; o < 36; o += 4) PPC_STORE_U32(r0 + o, PPC_LOAD_U32(car + 3840 + o));
            ctx.r11 = PPC_LOAD_U32(r0 + 24);
            if ((Low(ctx.r11) & 0x2u) != 0) BlockThree(ctx, base, cd, car);
            if ((Low(ctx.r11) & 0x1u) != 0) ApplyBlock(ctx, base, cd, car + 3748, false);
        }
        ApplyBlock(ctx, base, cd, r0, false);
        Stfs(base, cd + 8, Fmadds(Lfs(base, r0 + 28), u, Lfs(base, cd + 8)));
        Stfs(base, cd + 12, Fmadds(Lfs(base, r0 + 32), u, Lfs(base, cd + 12)));
    }

    // 13: the width adjustments.
    if (static_cast<int32_t>(PPC_LOAD_U32(car + 1728)) > 0) {
        Stfs(base, cd + 8, Fmadds(Lfs(base, resolved + 900), u, Lfs(base, cd + 8)));
    }
    if (static_cast<int32_t>(PPC_LOAD_U32(car + 1736)) > 0) {
        Stfs(base, cd + 12, Fmadds(Lfs(base, resolved + 904), u, Lfs(base, cd + 12)));
    }

    // 14: the mass, its position along the car and the mass-proportional
    // term recomputed from the two accumulators.
    {
        const double m = Lfs(base, cd + 0);
        const double l = Lfs(base, cd + 4);
        const double x = Lfs(base, cd + 80);
        const double h = K(base, 0x2BC0);
        const double hl = Fmuls(l, h);
        const double kl = Fmuls(K(base, 0x1BE8), l);
        Stfs(base, cd + 84, Fadds(Lfs(base, cd + 84), ctx.f28));
        ctx.f0 = Fmsubs(m, x, Fmuls(kl, m));
        ctx.f13 = Fdivs(Fmuls(ctx.f0, h), hl);          // q
        ctx.f12 = Fadds(Fsubs(m, ctx.f13), ctx.f30);    // a
        ctx.f11 = Fadds(ctx.f13, ctx.f31);              // b
        ctx.f10 = Fadds(ctx.f11, ctx.f12);              // the new mass
        Stfs(base, cd + 0, ctx.f10);
        Stfs(base, cd + 36, Fmuls(Fdivs(ctx.f10, m), Lfs(base, cd + 36)));
        Stfs(base, cd + 80, Fdivs(Fmadds(ctx.f11, hl, Fmuls(kl, ctx.f12)), ctx.f10));
    }

    // 15: the clamps.
    for (uint32_t i = 0; i < 9; ++i) {
        ctx.f0 = Lfs(base, cd + 1500 + 4 * i);
        if (ctx.f0 < one) Stfs(base, cd + 1500 + 4 * i, one);
    }
    if (Lfs(base, cd + 1552) < one) Stfs(base, cd + 1552, one);
    if (Lfs(base, cd + 1832) > one) Stfs(base, cd + 1832, one);

    // 16: the curve behind its peak (the first sample from 1 on that equals
    // the one word), when level +1672 made the tail factor smaller than it.
    {
        uint32_t peak = 0;
        for (uint32_t i = 1; i < kCurveSamples; ++i) {
            if (Lfs(base, cd + kCurve + 4 * i) == one) {
                peak = i;
                break;
            }
        }
        if (ctx.f29 < one) {
            const double k = K(base, 0x2BF8);
            for (uint32_t i = peak + 1; i < kCurveSamples; ++i) {
                ctx.f0 = Fmuls(Lfs(base, cd + kCurve + 4 * (i - 1)), k);
                ctx.f13 = Lfs(base, cd + kCurve + 4 * i);
                if (ctx.f0 > ctx.f13) {
                    ctx.f12 = Fmuls(ctx.f13, ctx.f29);
                    Stfs(base, cd + kCurve + 4 * i, ctx.f0 < ctx.f12 ? ctx.f0 : ctx.f12);
                }
            }
        }
    }

    ctx.r1 = caller_r1;
    ctx.f28 = PPC_LOAD_F64(ctx.r1 - 72);
    ctx.f29 = PPC_LOAD_F64(ctx.r1 - 64);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 56);
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 48);
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 40);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.lr = PPC_LOAD_U32(ctx.r1 - 8);
}
