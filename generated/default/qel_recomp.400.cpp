// Translated functions: the pair solve (sub_820BB868 to sub_820BD1C8): the
// response of a contact, the pair's next check time, the solve with its
// impact and push-out phases, the query's set-up and shapes, the swept
// sphere separation test of pairs that are not both boxes, and the title's
// shared getter of the word at +4.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr int32_t kFlip = 0x1BE0;      // 0x82001BE0
constexpr int32_t kMid = 0x1BE4;       // 0x82001BE4
constexpr int32_t kStartTime = 0x21E8; // 0x820021E8
constexpr int32_t kDiscFactor = 0x21F8;  // 0x820021F8
constexpr int32_t kSlop = 0x222C;      // 0x8200222C
constexpr int32_t kLeastMove = 0x2B08; // 0x82002B08
constexpr uint64_t kDataHigh = 0xFFFFFFFF82600000ull;   // lis r11,-32160
constexpr int32_t kImpulseScale = 0x0E84;               // 0x82600E84
constexpr uint64_t kCollisionHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kClock = 0x2D80;     // 0x826C2D80
constexpr int32_t kStep = 0x2D84;      // 0x826C2D84

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Object r11's word +mask against object r10's groups: cr0.eq when none.
inline bool MaskMeets(PPCContext& ctx, uint8_t* base, uint64_t a, int32_t mask, uint64_t b) {
    ctx.r11 = PPC_LOAD_U32(a + mask);
    ctx.r10 = PPC_LOAD_U32(b + 244);
    ctx.r11 = Low(ctx.r11) & Low(ctx.r10);
    return Low(ctx.r11) != 0;
}

// The solve's end test after a response (r30 A, r29 B, the query at r1 +
// 128): true unless each object is pushed out of the other and
// Query::SeparatedAfterMove finds them still overlapping.
inline bool SolveEnds(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    if (!MaskMeets(ctx, base, ctx.r30, 260, ctx.r29)) return true;
    if (!MaskMeets(ctx, base, ctx.r29, 260, ctx.r30)) return true;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = return_address;
    sub_820BD6E0(ctx, base);
    return Low(ctx.r3) != 0;
}

// r3 := the query's contact (RigidBody::Velocity's r3 + 32), then
// CollisionPair::Respond(A, B, contact).
inline void RespondToQuery(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = return_address;
    sub_820B6888(ctx, base);
    ctx.r5 = ctx.r3;
    ctx.r4 = ctx.r29;
    ctx.r3 = ctx.r30;
    ctx.lr = return_address + 16;
    sub_820BB868(ctx, base);
}

// r1 + out = the centre of object r30's shape record less that of object
// r29's (`centre` gives a record's current or previous centre), B's centre
// held in `held` across the second call.
inline void CentreDifference(PPCContext& ctx, uint8_t* base, PPCFunc* centre, uint64_t& held, int32_t out,
                             uint32_t return_address) {
    ctx.r3 = ctx.r29 + 32;
    ctx.lr = return_address;
    centre(ctx, base);
    held = ctx.r3;
    ctx.r3 = ctx.r30 + 32;
    ctx.lr = return_address + 12;
    centre(ctx, base);
    ctx.r5 = held;
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r1 + out;
    ctx.lr = return_address + 28;
    sub_822942E0(ctx, base);
}

// The push-apart of one object (Respond's r29 the contact, f31 the depth):
// r1 + first = the direction scaled by the depth, r1 + second = that scaled
// by the object's share, CollisionObject::Translate(object, r1 + second).
inline void PushApart(PPCContext& ctx, uint8_t* base, uint64_t object, int32_t first, int32_t second, double share,
                      uint32_t return_address) {
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r29 + 32;
    ctx.r3 = ctx.r1 + first;
    ctx.lr = return_address;
    sub_82294430(ctx, base);
    ctx.f1 = share;
    ctx.r4 = ctx.r1 + first;
    ctx.r3 = ctx.r1 + second;
    ctx.lr = return_address + 16;
    sub_82294430(ctx, base);
    ctx.r4 = ctx.r1 + second;
    ctx.r3 = object;
    ctx.lr = return_address + 28;
    sub_820B7B60(ctx, base);
}

}  // namespace

// sub_820BB868 CollisionPair::Respond(r3 A, r4 B, r5 contact), frame 240
// (r26 to r31, f29 to f31 saved): the push-apart weighted by the masses, the
// contact impulse gathered on the objects, one contact on each.
PPC_FUNC_IMPL(__imp__sub_820BB868) {
    Open(ctx, base, 240, 6, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = MaskMeets(ctx, base, ctx.r31, 260, ctx.r30) ? 1 : 0;
    ctx.r27 = MaskMeets(ctx, base, ctx.r30, 260, ctx.r31) ? 1 : 0;
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSlop);
    ctx.f13 = Lfs(base, ctx.r29 + 48);
    ctx.f31 = Fadds(ctx.f0, ctx.f13);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if ((Low(ctx.r28) | Low(ctx.r27)) != 0 && ctx.cr6.gt) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
        ctx.lr = 0x820BB8E4;
        sub_820B6708(ctx, base);
        ctx.f30 = ctx.f1;
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + 16);
        ctx.lr = 0x820BB8F0;
        sub_820B6708(ctx, base);
        ctx.f0 = Fadds(ctx.f1, ctx.f30);
        ctx.r11 = kConstantsHigh;
        ctx.f13 = Lfs(base, ctx.r11 + kOne);
        ctx.f30 = Fdivs(ctx.f13, ctx.f0);
        ctx.r3 = PPC_LOAD_U32(ctx.r30 + 16);
        ctx.lr = 0x820BB90C;
        sub_820B6638(ctx, base);
        ctx.r26 = ctx.r3 & 0xFF;
        if (Low(ctx.r26) != 0) {
            ctx.r11 = kConstantsHigh;
            ctx.f29 = Lfs(base, ctx.r11 + kOne);
        } else {
            ctx.r3 = PPC_LOAD_U32(ctx.r30 + 16);
            ctx.lr = 0x820BB928;
            sub_820B6708(ctx, base);
            ctx.f29 = Fmuls(ctx.f1, ctx.f30);
        }
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
        ctx.lr = 0x820BB938;
        sub_820B6638(ctx, base);
        if ((Low(ctx.r3) & 0xFF) != 0) {
            ctx.r11 = kConstantsHigh;
            ctx.f30 = Lfs(base, ctx.r11 + kFlip);
        } else {
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
            ctx.lr = 0x820BB954;
            sub_820B6708(ctx, base);
            ctx.f0 = Fmuls(ctx.f1, ctx.f30);
            ctx.f30 = Fneg(ctx.f0);
            if (Low(ctx.r28) != 0) PushApart(ctx, base, ctx.r31, 96, 112, ctx.f29, 0x820BB974);
        }
        if (Low(ctx.r27) != 0 && Low(ctx.r26) == 0) PushApart(ctx, base, ctx.r30, 112, 96, ctx.f30, 0x820BB9B0);
    }
    ctx.r28 = MaskMeets(ctx, base, ctx.r31, 256, ctx.r30) ? 1 : 0;
    ctx.r27 = MaskMeets(ctx, base, ctx.r30, 256, ctx.r31) ? 1 : 0;
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, ctx.r11 + kZero);
    if ((Low(ctx.r28) | Low(ctx.r27)) != 0) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
        ctx.r6 = PPC_LOAD_U32(ctx.r30 + 16);
        ctx.r5 = ctx.r29 + 16;
        ctx.r4 = ctx.r29;
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 16);
        ctx.lr = 0x820BBA1C;
        sub_820B72C8(ctx, base);
        ctx.f31 = ctx.f1;
        ctx.r11 = kDataHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kImpulseScale);
        ctx.f1 = Fmuls(ctx.f0, ctx.f31);
        ctx.r4 = ctx.r29 + 16;
        ctx.r3 = ctx.r1 + 112;
        ctx.lr = 0x820BBA38;
        sub_82294430(ctx, base);
        CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 112);
        if (Low(ctx.r28) != 0) {
            ctx.r5 = ctx.r1 + 80;
            ctx.r4 = ctx.r29;
            ctx.r3 = ctx.r31;
            ctx.lr = 0x820BBA68;
            sub_820B7DF8(ctx, base);
        }
        if (Low(ctx.r27) != 0) {
            ctx.r11 = kConstantsHigh;
            ctx.f1 = Lfs(base, ctx.r11 + kFlip);
            ctx.r4 = ctx.r1 + 80;
            ctx.r3 = ctx.r1 + 112;
            ctx.lr = 0x820BBA84;
            sub_82294430(ctx, base);
            ctx.r5 = ctx.r1 + 112;
            ctx.r4 = ctx.r29;
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820BBA94;
            sub_820B7DF8(ctx, base);
        }
    }
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820BBAA0;
    sub_820B7C50(ctx, base);
    ctx.r28 = ctx.r3;
    if (Low(ctx.r28) != 0) {
        CopyWords(ctx, base, ctx.r28 + 32, ctx.r29 + 16);
        CopyWords(ctx, base, ctx.r28 + 16, ctx.r29 + 0);
        Stfs(base, ctx.r28 + 64, ctx.f31);
        PPC_STORE_U32(ctx.r28 + 0, ctx.r30);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + 244);
        PPC_STORE_U32(ctx.r28 + 4, ctx.r11);
    }
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820BBAD8;
    sub_820B7C50(ctx, base);
    ctx.r28 = ctx.r3;
    if (Low(ctx.r28) != 0) {
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kFlip);
        ctx.r4 = ctx.r29 + 16;
        ctx.r3 = ctx.r1 + 112;
        ctx.lr = 0x820BBAF4;
        sub_82294430(ctx, base);
        CopyWords(ctx, base, ctx.r28 + 32, ctx.r1 + 112);
        ctx.r3 = ctx.r28 + 16;
        CopyWords(ctx, base, ctx.r3, ctx.r29 + 0);
        Stfs(base, ctx.r28 + 64, ctx.f31);
        PPC_STORE_U32(ctx.r28 + 0, ctx.r31);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 244);
        PPC_STORE_U32(ctx.r28 + 4, ctx.r11);
    }
    Close(ctx, base, 240, 6, 3);
}

// sub_820BBB20 CollisionPair::NextCheckTime(r3 pair) -> f1, frame 160 (r28
// to r31, f29 to f31 saved): the clock plus the step when either object asks
// for the full step or neither body closes in; else the clock plus the gap
// between the bounding spheres over the two bodies' rates.
PPC_FUNC_IMPL(__imp__sub_820BBB20) {
    Open(ctx, base, 160, 4, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + 20);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 272);
    ctx.r10 = PPC_LOAD_U32(ctx.r29 + 272);
    ctx.r9 = PPC_LOAD_U32(ctx.r30 + 276);
    ctx.r8 = PPC_LOAD_U32(ctx.r29 + 276);
    EnterScalar(ctx);
    if (Low(ctx.r11) != 0 || Low(ctx.r10) != 0 || Low(ctx.r9) != 0 || Low(ctx.r8) != 0) {
        ctx.r11 = kCollisionHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kClock);
        ctx.f13 = Lfs(base, ctx.r11 + kStep);
        ctx.f1 = Fadds(ctx.f0, ctx.f13);
        Close(ctx, base, 160, 4, 3);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r30 + 16);
    ctx.lr = 0x820BBB78;
    sub_820B68A0(ctx, base);
    ctx.f31 = ctx.f1;
    ctx.r3 = PPC_LOAD_U32(ctx.r29 + 16);
    ctx.lr = 0x820BBB84;
    sub_820B68A0(ctx, base);
    ctx.f30 = Fadds(ctx.f31, ctx.f1);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.eq) {
        ctx.r11 = kCollisionHigh;
        ctx.f0 = Lfs(base, ctx.r11 + kClock);
        ctx.f13 = Lfs(base, ctx.r11 + kStep);
        ctx.f1 = Fadds(ctx.f0, ctx.f13);
        Close(ctx, base, 160, 4, 3);
        return;
    }
    CentreDifference(ctx, base, &sub_820BAB20, ctx.r28, 80, 0x820BBBB0);
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BBBD4;
    sub_82294270(ctx, base);
    ctx.f31 = ctx.f1;
    ctx.r3 = PPC_LOAD_U32(ctx.r30 + 20);
    ctx.lr = 0x820BBBE0;
    sub_820BAB40(ctx, base);
    ctx.f29 = ctx.f1;
    ctx.r3 = PPC_LOAD_U32(ctx.r29 + 20);
    ctx.lr = 0x820BBBEC;
    sub_820BAB40(ctx, base);
    ctx.f0 = Fadds(ctx.f1, ctx.f29);
    ctx.f13 = Fsubs(ctx.f31, ctx.f0);
    ctx.f12 = Fdivs(ctx.f13, ctx.f30);
    ctx.r11 = kCollisionHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kClock);
    ctx.f1 = Fadds(ctx.f0, ctx.f12);
    Close(ctx, base, 160, 4, 3);
}

// sub_820BBE30 CollisionPair::Solve(r3 pair) -> r3, frame 1632 (r27 to r31
// saved; the query at r1 + 128): the separation test, up to ten impacts,
// the push direction from the previous centres, up to three push-outs, a
// response after each contact found.
PPC_FUNC_IMPL(__imp__sub_820BBE30) {
    Open(ctx, base, 1632, 5);
    ctx.r31 = ctx.r3;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BBE4C;
    sub_820BD1C8(ctx, base);
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 16);
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + 20);
    ctx.r5 = ctx.r29 + 32;
    ctx.r4 = ctx.r30 + 32;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BBE64;
    sub_820BC848(ctx, base);
    ctx.r4 = ctx.r31 + 24;
    ctx.r3 = ctx.r1 + 128;
    ctx.lr = 0x820BBE70;
    sub_820BD508(ctx, base);
    if (Low(ctx.r3) != 0) {
        ctx.r3 = 0;
        Close(ctx, base, 1632, 5);
        return;
    }
    ctx.r28 = 0;
    for (ctx.r27 = 0; Low(ctx.r27) < 10; ctx.r27 = ctx.r27 + 1) {
        ctx.r3 = ctx.r1 + 128;
        ctx.lr = 0x820BBE8C;
        sub_820BCE80(ctx, base);
        if (Low(ctx.r3) == 0) break;
        RespondToQuery(ctx, base, 0x820BBE98);
        ctx.r28 = 1;
        if (SolveEnds(ctx, base, 0x820BBED8)) {
            ctx.r3 = 1;
            Close(ctx, base, 1632, 5);
            return;
        }
    }
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);
    CentreDifference(ctx, base, &sub_820BAB30, ctx.r27, 112, 0x820BBF0C);
    CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 112);
    EnterScalar(ctx);
    for (int k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ctx.r29 + 208 + 4 * k);
        ctx.f13 = Lfs(base, ctx.r30 + 208 + 4 * k);
        ctx.f12 = Fmuls(ctx.f0, ctx.f13);
        ctx.f11 = Lfs(base, ctx.r1 + 80 + 4 * k);
        ctx.f11 = Fmuls(ctx.f11, ctx.f12);
        Stfs(base, ctx.r1 + 80 + 4 * k, ctx.f11);
    }
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BBF98;
    sub_82294170(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kSlop);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
    if (ctx.cr6.gt) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
        ctx.r9 = PPC_LOAD_U32(ctx.r11 + kOne);
        PPC_STORE_U32(ctx.r1 + 100, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 104, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 108, ctx.r10);
        PPC_STORE_U32(ctx.r1 + 96, ctx.r9);
        CopyWords(ctx, base, ctx.r1 + 80, ctx.r1 + 96);
    }
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BBFE8;
    sub_82294298(ctx, base);
    for (ctx.r27 = 0; Low(ctx.r27) < 3; ctx.r27 = ctx.r27 + 1) {
        ctx.r4 = ctx.r1 + 80;
        ctx.r3 = ctx.r1 + 128;
        ctx.lr = 0x820BBFF8;
        sub_820BCDD0(ctx, base);
        if (Low(ctx.r3) == 0) {
            ctx.r3 = ctx.r28;
            Close(ctx, base, 1632, 5);
            return;
        }
        RespondToQuery(ctx, base, 0x820BC004);
        ctx.r28 = 1;
        if (SolveEnds(ctx, base, 0x820BC044)) break;
    }
    ctx.r3 = 1;
    Close(ctx, base, 1632, 5);
}

// sub_820BC848 Query::SetShapes(r3 query, r4 record A, r5 record B), a leaf.
PPC_FUNC_IMPL(__imp__sub_820BC848) {
    PPC_STORE_U32(ctx.r3 + 0, ctx.r4);
    PPC_STORE_U32(ctx.r3 + 4, ctx.r5);
}

// sub_820BCF28 Query::SpheresSeparated(r3 query) -> r3, frame 208 (r26 to
// r31, f29 to f31 saved): the two bounding spheres moving linearly over the
// step; 1 when their contact interval lies wholly before or after it, else
// 0 with the first root at query + 88.
PPC_FUNC_IMPL(__imp__sub_820BCF28) {
    Open(ctx, base, 208, 6, 3);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BCF48;
    sub_820911F8(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BCF54;
    sub_822BE2C8(ctx, base);
    ctx.r29 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BCF60;
    sub_820911F8(ctx, base);
    ctx.r28 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BCF6C;
    sub_822BE2C8(ctx, base);
    ctx.r27 = ctx.r3;
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820BCF78;
    sub_820BAB40(ctx, base);
    ctx.f31 = ctx.f1;
    ctx.r3 = ctx.r28;
    ctx.lr = 0x820BCF84;
    sub_820BAB40(ctx, base);
    ctx.f31 = Fadds(ctx.f1, ctx.f31);
    ctx.r3 = ctx.r30;
    ctx.lr = 0x820BCF90;
    sub_820B97C0(ctx, base);
    ctx.r26 = ctx.r3;
    ctx.r3 = ctx.r28;
    ctx.lr = 0x820BCF9C;
    sub_820B97C0(ctx, base);
    ctx.r5 = ctx.r26;
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BCFAC;
    sub_822942E0(ctx, base);
    ctx.r3 = ctx.r29;
    ctx.lr = 0x820BCFB4;
    sub_820B97C0(ctx, base);
    ctx.r26 = ctx.r3;
    ctx.r3 = ctx.r27;
    ctx.lr = 0x820BCFC0;
    sub_820B97C0(ctx, base);
    ctx.r5 = ctx.r26;
    ctx.r4 = ctx.r3;
    ctx.r3 = ctx.r1 + 112;
    ctx.lr = 0x820BCFD0;
    sub_822942E0(ctx, base);
    ctx.r5 = ctx.r1 + 80;
    ctx.r4 = ctx.r1 + 112;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BCFD4;
    sub_822942E0(ctx, base);
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BCFE0;
    sub_82294170(ctx, base);
    ctx.f30 = ctx.f1;
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BCFEC;
    sub_82294170(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kStartTime);
    ctx.f29 = Fmuls(ctx.f0, ctx.f1);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BD000;
    sub_82294170(ctx, base);
    EnterScalar(ctx);
    ctx.f0 = Fnmsubs(ctx.f31, ctx.f31, ctx.f1);
    ctx.f13 = Fmuls(ctx.f0, ctx.f30);
    ctx.r11 = kConstantsHigh;
    ctx.f12 = Lfs(base, ctx.r11 + kDiscFactor);
    ctx.f11 = Fmuls(ctx.f12, ctx.f13);
    ctx.f1 = Fmsubs(ctx.f29, ctx.f29, ctx.f11);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
    if (ctx.cr6.gt) {
        ctx.r3 = 1;
        Close(ctx, base, 208, 6, 3);
        return;
    }
    ctx.lr = 0x820BD038;
    sub_82293590(ctx, base);
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r11 + kLeastMove);
    Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
    if (ctx.cr6.gt) ctx.f30 = ctx.f0;
    ctx.f13 = Lfs(base, ctx.r11 + kMid);
    ctx.f12 = Fdivs(ctx.f13, ctx.f30);
    ctx.f11 = Fneg(ctx.f29);
    ctx.f11 = Fsubs(ctx.f11, ctx.f1);
    ctx.f11 = Fmuls(ctx.f11, ctx.f12);
    ctx.f10 = Fsubs(ctx.f1, ctx.f29);
    ctx.f10 = Fmuls(ctx.f10, ctx.f12);
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    ctx.r3 = 1;
    Fcmpu(ctx.cr6, ctx.f11, ctx.f0);
    if (ctx.cr6.lt) {
        Fcmpu(ctx.cr6, ctx.f10, ctx.f0);
        if (ctx.cr6.lt) {
            Close(ctx, base, 208, 6, 3);
            return;
        }
    }
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    Fcmpu(ctx.cr6, ctx.f11, ctx.f0);
    if (ctx.cr6.gt) {
        Fcmpu(ctx.cr6, ctx.f10, ctx.f0);
        if (ctx.cr6.gt) {
            Close(ctx, base, 208, 6, 3);
            return;
        }
    }
    Stfs(base, ctx.r31 + 88, ctx.f11);
    ctx.r3 = 0;
    Close(ctx, base, 208, 6, 3);
}

// sub_820BD1C8 Query::Query(r3 query), a leaf: the w words of the contact,
// the push direction and every block corner, the records cleared, the four
// block pointers.
PPC_FUNC_IMPL(__imp__sub_820BD1C8) {
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kZero);
    PPC_STORE_U32(ctx.r3 + 44, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 60, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 76, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 108, ctx.r10);
    for (ctx.r9 = ctx.r3 + 112; Low(ctx.r9) != Low(ctx.r3 + 1456); ctx.r9 = ctx.r9 + 336) {
        for (ctx.r8 = 0; Low(ctx.r8) < 256; ctx.r8 = ctx.r8 + 32) PPC_STORE_U32(ctx.r9 + ctx.r8 + 92, ctx.r10);
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 4, ctx.r11);
    for (int k = 0; k < 4; ++k) {
        ctx.r10 = ctx.r3 + 112 + 336 * k;
        PPC_STORE_U32(ctx.r3 + 8 + 4 * k, ctx.r10);
    }
}

// sub_820911F8, the title's shared getter of the word at +4, a leaf.
PPC_FUNC_IMPL(__imp__sub_820911F8) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + 4); }
