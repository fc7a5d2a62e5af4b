// Translated functions: the collision surfaces, four values (A, B, C, D) for
// each kind of surface a hit reports by bits 24 to 26 of its surface word,
// kept in sixteen floats at 0x826C2DF0 to 0x826C2E2C.
#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kU = 0x82000A30;
constexpr uint32_t kResetAC = 0x82001BE4;  // what a reset stores for A and C
constexpr uint32_t kTableHigh = 0x826C0000;

// The entries of one value, as offsets from 0x826C0000: the one read for a
// word with none of the three bits, then those of bits 24, 25 and 26, and
// the default entry the setter writes (D's getter reads B's default entry).
struct Entries {
    uint32_t read_default, bit24, bit25, bit26, written_default;
};
constexpr Entries kA = {0x2DFC, 0x2E20, 0x2E04, 0x2E18, 0x2DFC};
constexpr Entries kB = {0x2E08, 0x2DF4, 0x2E24, 0x2E1C, 0x2E08};
constexpr Entries kC = {0x2DF0, 0x2E0C, 0x2E10, 0x2E00, 0x2DF0};
constexpr Entries kD = {0x2E08, 0x2DF8, 0x2E28, 0x2E2C, 0x2E14};

// The getter: rlwinm. tests of bits 24, 25 and 26 in that order, lfs of the
// entry chosen into f1.
inline void Get(PPCContext& ctx, uint8_t* base, const Entries& e) {
    EnterScalar(ctx);
    ctx.r11 = kTableHigh;
    ctx.r10 = static_cast<uint32_t>(ctx.r3) & 0x01000000u;
    if (ctx.r10 != 0) {
        ctx.f1 = Lfs(base, ctx.r11 + e.bit24);
        return;
    }
    ctx.r10 = static_cast<uint32_t>(ctx.r3) & 0x02000000u;
    if (ctx.r10 != 0) {
        ctx.f1 = Lfs(base, ctx.r11 + e.bit25);
        return;
    }
    ctx.r10 = static_cast<uint32_t>(ctx.r3) & 0x04000000u;
    if (ctx.r10 != 0) {
        ctx.f1 = Lfs(base, ctx.r11 + e.bit26);
        return;
    }
    ctx.f1 = Lfs(base, ctx.r11 + e.read_default);
}

// The setter: frsp of f1, then the default entry when any kind bit is set,
// then each entry whose bit is set.
inline void Set(PPCContext& ctx, uint8_t* base, const Entries& e) {
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    ctx.r11 = kTableHigh;
    ctx.r10 = static_cast<uint32_t>(ctx.r4) & 0x07000000u;
    if (ctx.r10 != 0) Stfs(base, ctx.r11 + e.written_default, ctx.f0);
    ctx.r10 = static_cast<uint32_t>(ctx.r4) & 0x01000000u;
    if (ctx.r10 != 0) Stfs(base, ctx.r11 + e.bit24, ctx.f0);
    ctx.r10 = static_cast<uint32_t>(ctx.r4) & 0x02000000u;
    if (ctx.r10 != 0) Stfs(base, ctx.r11 + e.bit25, ctx.f0);
    ctx.r10 = static_cast<uint32_t>(ctx.r4) & 0x04000000u;
    if (ctx.r10 != 0) Stfs(base, ctx.r11 + e.bit26, ctx.f0);
}

}  // namespace

// sub_820BC1F8 CollisionSurface::A(r3 surface word) -> f1.
PPC_FUNC_IMPL(__imp__sub_820BC1F8) { Get(ctx, base, kA); }

// sub_820BC240 CollisionSurface::B(r3 surface word) -> f1.
PPC_FUNC_IMPL(__imp__sub_820BC240) { Get(ctx, base, kB); }

// sub_820BC288 CollisionSurface::C(r3 surface word) -> f1.
PPC_FUNC_IMPL(__imp__sub_820BC288) { Get(ctx, base, kC); }

// sub_820BC2D0 CollisionSurface::D(r3 surface word) -> f1; a word with none
// of the three bits reads 0x826C2E08, B's default entry.
PPC_FUNC_IMPL(__imp__sub_820BC2D0) { Get(ctx, base, kD); }

// sub_820BC318 CollisionSurface::SetA(r4 surface word, f1 value); r3 unread.
PPC_FUNC_IMPL(__imp__sub_820BC318) { Set(ctx, base, kA); }

// sub_820BC360 CollisionSurface::SetB(r4 surface word, f1 value).
PPC_FUNC_IMPL(__imp__sub_820BC360) { Set(ctx, base, kB); }

// sub_820BC3A8 CollisionSurface::SetC(r4 surface word, f1 value).
PPC_FUNC_IMPL(__imp__sub_820BC3A8) { Set(ctx, base, kC); }

// sub_820BC3F0 CollisionSurface::SetD(r4 surface word, f1 value); its default
// entry is 0x826C2E14, which no getter reads.
PPC_FUNC_IMPL(__imp__sub_820BC3F0) { Set(ctx, base, kD); }

// sub_820BC438 CollisionSurfaces::Reset(r3 unread): the word of [0x82001BE4]
// into every A and C entry, the word of one into every B and D entry.
PPC_FUNC_IMPL(__imp__sub_820BC438) {
    EnterScalar(ctx);
    ctx.r11 = kTableHigh;
    ctx.r10 = PPC_LOAD_U32(kResetAC);
    ctx.r9 = PPC_LOAD_U32(kU);
    for (const Entries* e : {&kA, &kC}) {
        PPC_STORE_U32(ctx.r11 + e->written_default, ctx.r10);
        PPC_STORE_U32(ctx.r11 + e->bit24, ctx.r10);
        PPC_STORE_U32(ctx.r11 + e->bit25, ctx.r10);
        PPC_STORE_U32(ctx.r11 + e->bit26, ctx.r10);
    }
    for (const Entries* e : {&kB, &kD}) {
        PPC_STORE_U32(ctx.r11 + e->written_default, ctx.r9);
        PPC_STORE_U32(ctx.r11 + e->bit24, ctx.r9);
        PPC_STORE_U32(ctx.r11 + e->bit25, ctx.r9);
        PPC_STORE_U32(ctx.r11 + e->bit26, ctx.r9);
    }
}

// sub_820BC530 CollisionSurface::OfC: a branch to CollisionSurface::C.
PPC_FUNC_IMPL(__imp__sub_820BC530) { sub_820BC288(ctx, base); }

// sub_820BC538 CollisionSurface::OfD: a branch to CollisionSurface::D.
PPC_FUNC_IMPL(__imp__sub_820BC538) { sub_820BC2D0(ctx, base); }

// sub_820BC540 CollisionSurface::OfA: a branch to CollisionSurface::A.
PPC_FUNC_IMPL(__imp__sub_820BC540) { sub_820BC1F8(ctx, base); }

// sub_820BC548 CollisionSurface::OfB: a branch to CollisionSurface::B.
PPC_FUNC_IMPL(__imp__sub_820BC548) { sub_820BC240(ctx, base); }

// sub_820BC550 CollisionWorld::ResetSurfaces(): r3 = 0x826C2E30, the
// surfaces object, then a branch to CollisionSurfaces::Reset.
PPC_FUNC_IMPL(__imp__sub_820BC550) {
    ctx.r3 = 0x826C2E30;
    sub_820BC438(ctx, base);
}
