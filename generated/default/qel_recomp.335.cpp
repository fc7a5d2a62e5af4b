// Translated functions: the box-box separation tests (sub_820BA408 to
// sub_820BD6E0): a box seen from another in its normalised frame, the seen
// box's outcode, corners and their outcodes, the face-plane test, the full
// test with the pair's face cache, the re-test after a move, and the query's
// dispatch by shape kind.
#include "qel_pch.h"

#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "guest_frames.h"

using namespace ppc_ops;
using guest_frames::CallSlot;
using guest_frames::Close;
using guest_frames::CopyWords;
using guest_frames::Open;

namespace {

constexpr int32_t kLower = 0x1BE0;  // 0x82001BE0
constexpr int32_t kStep = 0x21E8;   // 0x820021E8

// lwz r11..r9 of x, y, z at `from`, the zero word in r8, stw all four to `to`.
inline void CopyWithZero(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from) {
    ctx.r8 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kZero);
    ctx.r11 = PPC_LOAD_U32(from + 0);
    ctx.r10 = PPC_LOAD_U32(from + 4);
    ctx.r9 = PPC_LOAD_U32(from + 8);
    PPC_STORE_U32(to + 0, ctx.r11);
    PPC_STORE_U32(to + 4, ctx.r10);
    PPC_STORE_U32(to + 8, ctx.r9);
    PPC_STORE_U32(to + 12, ctx.r8);
}

// The centre of the box in r31 in the normalised frame of the box in r29,
// into the block in r30: T_j = (dot(centre, axis j) - d_j) * s_j + U.
inline void CenterSteps(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    for (int j = 0; j < 3; ++j) {
        ctx.r4 = ctx.r29 + 320 + 32 * j;
        ctx.r3 = ctx.r31 + 48;
        ctx.lr = return_address + 24 * j;
        sub_82294170(ctx, base);
        ctx.r11 = kConstantsHigh;
        ctx.f0 = Lfs(base, ctx.r29 + 304 + 32 * j);
        ctx.f13 = Lfs(base, ctx.r29 + 144 + 4 * j);
        ctx.f12 = Lfs(base, ctx.r11 + kOne);
        ctx.f0 = Fsubs(ctx.f1, ctx.f0);
        ctx.f0 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
        Stfs(base, ctx.r30 + 48 + 4 * j, ctx.f0);
    }
}

// The outcode of the corner at r11 into r10 (the corner's word cleared first).
inline void CornerOutcode(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r11 + 16, ctx.r10);
    ctx.r9 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r9 + kOne);
    ctx.f12 = Lfs(base, ctx.r9 + kLower);
    for (int k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, ctx.r11 + 4 * k);
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
        if (ctx.cr6.gt) {
            ctx.r10 = ctx.r10 | (1u << (2 * k));
        } else {
            Fcmpu(ctx.cr6, ctx.f12, ctx.f0);
            if (ctx.cr6.gt) ctx.r10 = ctx.r10 | (2u << (2 * k));
        }
        PPC_STORE_U32(ctx.r11 + 16, ctx.r10);
    }
}

// The face r4 of a cached byte in r11 (bits 1, 2, 4, 8, 16 in turn, else 5).
inline void CachedFace(PPCContext& ctx) {
    if (ctx.r11 & 1) {
        ctx.r4 = 0;
    } else if (ctx.r11 & 2) {
        ctx.r4 = 3;
    } else if (ctx.r11 & 4) {
        ctx.r4 = 1;
    } else if (ctx.r11 & 8) {
        ctx.r4 = 4;
    } else if (ctx.r11 & 16) {
        ctx.r4 = 2;
    } else {
        ctx.r4 = 5;
    }
}

}  // namespace

// sub_820BA408 BoxShape::RelativePlacement(r3 a, r4 block, r5 b), frame 112.
PPC_FUNC_IMPL(__imp__sub_820BA408) {
    Open(ctx, base, 112, 3);
    EnterScalar(ctx);
    ctx.r29 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r31 = ctx.r5;
    CenterSteps(ctx, base, 0x820BA438);
    // Row i: B's axis i against A's axes, scaled by h_i and s_j in the
    // title's grouping: 0 (h*s)*D, 1 (h*D)*s, 2 (s*D)*h.
    static constexpr int kGrouping[3][3] = {{0, 1, 0}, {2, 1, 2}, {2, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            ctx.r4 = ctx.r29 + 320 + 32 * j;
            ctx.r3 = ctx.r31 + 320 + 32 * i;
            ctx.lr = 0x820BA4A0 + 40 * (3 * i + j);
            sub_82294170(ctx, base);
            ctx.f13 = Lfs(base, ctx.r31 + 128 + 4 * i);
            ctx.f12 = Lfs(base, ctx.r29 + 144 + 4 * j);
            switch (kGrouping[i][j]) {
                case 0:
                    ctx.f0 = Fmuls(ctx.f13, ctx.f12);
                    ctx.f0 = Fmuls(ctx.f0, ctx.f1);
                    break;
                case 1:
                    ctx.f0 = Fmuls(ctx.f13, ctx.f1);
                    ctx.f0 = Fmuls(ctx.f12, ctx.f0);
                    break;
                default:
                    ctx.f0 = Fmuls(ctx.f12, ctx.f1);
                    ctx.f0 = Fmuls(ctx.f13, ctx.f0);
                    break;
            }
            Stfs(base, ctx.r30 + 16 * i + 4 * j, ctx.f0);
        }
    }
    Close(ctx, base, 112, 3);
}

// sub_820BA5D8 BoxShape::RelativeCenter(r3 a, r4 block, r5 b), frame 112.
PPC_FUNC_IMPL(__imp__sub_820BA5D8) {
    Open(ctx, base, 112, 3);
    EnterScalar(ctx);
    ctx.r29 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r31 = ctx.r5;
    CenterSteps(ctx, base, 0x820BA608);
    Close(ctx, base, 112, 3);
}

// sub_820BD0C8 BoxBox::Outcode(r3 block) -> r3, a leaf.
PPC_FUNC_IMPL(__imp__sub_820BD0C8) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f11 = Lfs(base, ctx.r11 + kOne);
    ctx.f10 = Lfs(base, ctx.r11 + kZero);
    ctx.r10 = 0;
    for (int j = 0; j < 3; ++j) {
        ctx.f0 = Lfs(base, ctx.r3 + 16 + 4 * j);
        ctx.f13 = Lfs(base, ctx.r3 + 32 + 4 * j);
        ctx.f12 = Lfs(base, ctx.r3 + 4 * j);
        ctx.f0 = Fabs(ctx.f0);
        ctx.f13 = Fabs(ctx.f13);
        ctx.f12 = Fabs(ctx.f12);
        ctx.f0 = Fadds(ctx.f0, ctx.f13);
        ctx.f0 = Fadds(ctx.f0, ctx.f12);
        ctx.f0 = Fadds(ctx.f0, ctx.f11);
        ctx.f13 = Lfs(base, ctx.r3 + 48 + 4 * j);
        ctx.f12 = Fsubs(ctx.f13, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f12, ctx.f10);
        if (ctx.cr6.gt) {
            ctx.r10 = ctx.r10 | (1u << (2 * j));
            continue;
        }
        ctx.f12 = Fadds(ctx.f13, ctx.f0);
        Fcmpu(ctx.cr6, ctx.f10, ctx.f12);
        if (ctx.cr6.gt) ctx.r10 = ctx.r10 | (2u << (2 * j));
    }
    ctx.r3 = ctx.r10;
}

// sub_820BC978 BoxBox::BlockCorners(r3 block), frame 320.
PPC_FUNC_IMPL(__imp__sub_820BC978) {
    Open(ctx, base, 320, 1);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r5 = ctx.r31 + 0;
    ctx.r4 = ctx.r31 + 48;
    ctx.r3 = ctx.r1 + 240;
    ctx.lr = 0x820BC9A0;
    sub_822943C8(ctx, base);
    ctx.r5 = ctx.r31 + 16;
    ctx.r4 = ctx.r1 + 240;
    ctx.r3 = ctx.r1 + 96;
    ctx.lr = 0x820BC9B4;
    sub_822943C8(ctx, base);
    ctx.r5 = ctx.r31 + 32;
    ctx.r4 = ctx.r1 + 96;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = 0x820BC9C8;
    sub_822943C8(ctx, base);
    CopyWithZero(ctx, base, ctx.r1 + 176, ctx.r1 + 80);
    CopyWords(ctx, base, ctx.r31 + 80, ctx.r1 + 176);
    // The walk: from corner, row, minus, slot, to corner.
    static constexpr int kSteps[7][5] = {{0, 0, 1, 224, 1}, {1, 1, 1, 208, 3}, {3, 0, 0, 192, 2},
                                         {2, 2, 1, 160, 6}, {6, 1, 0, 112, 4}, {4, 0, 1, 128, 5},
                                         {5, 1, 1, 144, 7}};
    for (int n = 0; n < 7; ++n) {
        const int* step = kSteps[n];
        ctx.r11 = kConstantsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kStep);
        ctx.r4 = ctx.r31 + 16 * step[1];
        ctx.r3 = ctx.r1 + 80;
        ctx.lr = 0x820BCA20 + 72 * n;
        sub_822944B0(ctx, base);
        CopyWithZero(ctx, base, ctx.r1 + step[3], ctx.r1 + 80);
        ctx.r5 = ctx.r1 + step[3];
        ctx.r4 = ctx.r31 + 80 + 32 * step[0];
        ctx.r3 = ctx.r1 + 96;
        ctx.lr = 0x820BCA4C + 72 * n;
        if (step[2]) {
            sub_822942E0(ctx, base);
        } else {
            sub_822942A0(ctx, base);
        }
        CopyWords(ctx, base, ctx.r31 + 80 + 32 * step[4], ctx.r1 + 96);
    }
    for (int i = 0; i < 8; ++i) {
        ctx.r11 = ctx.r31 + 80 + 32 * i;
        CornerOutcode(ctx, base);
    }
    Close(ctx, base, 320, 1);
}

// sub_820BCCE8 BoxBox::MoveCorners(r3 corner 0, r4 shift), frame 112.
PPC_FUNC_IMPL(__imp__sub_820BCCE8) {
    Open(ctx, base, 112, 3);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = 8;
    do {
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 16, ctx.r11);
        ctx.r5 = ctx.r30;
        ctx.r4 = ctx.r31;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820BCD18;
        sub_82294028(ctx, base);
        ctx.r11 = ctx.r31;
        CornerOutcode(ctx, base);
        ctx.r31 = ctx.r31 + 32;
        ctx.r29 = static_cast<uint32_t>(ctx.r29) - 1;
    } while (static_cast<uint32_t>(ctx.r29) != 0);
    Close(ctx, base, 112, 3);
}

// sub_820BB300 BoxBox::FaceSeparates(r3 face prev, r4 face cur, r5 box prev,
// r6 box cur) -> r3, frame 128 (r28 to r31, f30 and f31 saved).
PPC_FUNC_IMPL(__imp__sub_820BB300) {
    Open(ctx, base, 128, 4, 2);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    for (int pass = 0; pass < 2; ++pass) {
        const uint64_t face = pass == 0 ? ctx.r31 : ctx.r30;
        const uint64_t box = pass == 0 ? ctx.r29 : ctx.r28;
        const uint32_t at = 0x820BB330 + 0x90 * pass;
        ctx.r4 = face + 16;
        ctx.r3 = box + 320;
        ctx.lr = at;
        sub_82294170(ctx, base);
        ctx.f31 = Fabs(ctx.f1);
        ctx.r4 = face + 16;
        ctx.r3 = box + 352;
        ctx.lr = at + 16;
        sub_82294170(ctx, base);
        ctx.f0 = Fabs(ctx.f1);
        ctx.f13 = Lfs(base, box + 132);
        ctx.f30 = Fmuls(ctx.f13, ctx.f0);
        ctx.r4 = face + 16;
        ctx.r3 = box + 384;
        ctx.lr = at + 40;
        sub_82294170(ctx, base);
        ctx.f0 = Fabs(ctx.f1);
        ctx.f13 = Lfs(base, box + 136);
        ctx.f30 = Fmadds(ctx.f13, ctx.f0, ctx.f30);
        ctx.f13 = Lfs(base, box + 128);
        ctx.f30 = Fmadds(ctx.f13, ctx.f31, ctx.f30);
        ctx.r4 = face + 16;
        ctx.r3 = box + 48;
        ctx.lr = at + 68;
        sub_82294170(ctx, base);
        ctx.f0 = Lfs(base, face + 0);
        ctx.f0 = Fsubs(ctx.f1, ctx.f0);
        if (pass == 0) {
            Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
            if (ctx.cr6.gt) {
                ctx.r3 = 0;
                Close(ctx, base, 128, 4, 2);
                return;
            }
        } else {
            Fcmpu(ctx.cr6, ctx.f0, ctx.f30);
            ctx.r3 = ctx.cr6.gt ? 1 : 0;
        }
    }
    Close(ctx, base, 128, 4, 2);
}

// sub_820BD280 BoxBox::Separated(r3 query, r4 separating faces) -> r3, frame
// 160 (r25 to r31 saved).
PPC_FUNC_IMPL(__imp__sub_820BD280) {
    Open(ctx, base, 160, 7);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BD2A4;
    sub_820BADF8(ctx, base);
    ctx.r29 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BD2B0;
    sub_820BAE38(ctx, base);
    ctx.r28 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BD2BC;
    sub_820BADF8(ctx, base);
    ctx.r27 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BD2C8;
    sub_820BAE38(ctx, base);
    ctx.r26 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    if (static_cast<uint32_t>(ctx.r11) != 0) {
        // The cached face: of A (low byte) or of B (second byte).
        uint64_t seeing_previous = 0, seeing_current = 0, seen_previous = 0, seen_current = 0;
        bool cached = false;
        if ((ctx.r11 & 0x3F) != 0) {
            seeing_previous = ctx.r29, seeing_current = ctx.r28, seen_previous = ctx.r27, seen_current = ctx.r26;
            cached = true;
        } else if ((ctx.r11 & 0x3F00) != 0) {
            ctx.r11 = (static_cast<uint32_t>(ctx.r11) >> 8) & 0xFFFFFFu;
            seeing_previous = ctx.r27, seeing_current = ctx.r26, seen_previous = ctx.r29, seen_current = ctx.r28;
            cached = true;
        }
        if (cached) {
            CachedFace(ctx);
            ctx.r25 = ctx.r4;
            ctx.r3 = seeing_previous;
            CallSlot(ctx, base, 14, 0x820BD36C);
            ctx.r11 = ctx.r3;
            ctx.r4 = ctx.r25;
            ctx.r25 = ctx.r11;
            ctx.r3 = seeing_current;
            CallSlot(ctx, base, 14, 0x820BD380);
            ctx.r4 = ctx.r3;
            ctx.r3 = ctx.r25;
            ctx.r5 = seen_previous;
            ctx.r6 = seen_current;
            ctx.lr = 0x820BD390;
            sub_820BB300(ctx, base);
            if (static_cast<uint32_t>(ctx.r3) != 0) {
                ctx.r3 = 1;
                Close(ctx, base, 160, 7);
                return;
            }
        }
    }
    // Blocks 1 and 2: B seen from A; then blocks 3 and 4: A seen from B.
    for (int side = 0; side < 2; ++side) {
        const uint64_t seeing[2] = {side == 0 ? ctx.r29 : ctx.r27, side == 0 ? ctx.r28 : ctx.r26};
        const uint64_t seen[2] = {side == 0 ? ctx.r27 : ctx.r29, side == 0 ? ctx.r26 : ctx.r28};
        for (int placement = 0; placement < 2; ++placement) {
            const int slot = 8 + 8 * side + 4 * placement;
            ctx.r5 = seen[placement];
            ctx.r4 = PPC_LOAD_U32(ctx.r31 + slot);
            ctx.r3 = seeing[placement];
            ctx.lr = 0x820BD3B0 + 0x48 * (2 * side + placement);
            sub_820BA408(ctx, base);
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + slot);
            ctx.lr = 0x820BD3BC + 0x48 * (2 * side + placement);
            sub_820BD0C8(ctx, base);
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + slot);
            PPC_STORE_U32(ctx.r11 + 64, ctx.r3);
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 8 + 8 * side);
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + 12 + 8 * side);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + 64);
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + 64);
        ctx.r11 = ctx.r11 & ctx.r10;
        if (static_cast<uint32_t>(ctx.r11) != 0) {
            if (side == 1) ctx.r11 = (static_cast<uint32_t>(ctx.r11) << 8) & 0xFFFFFF00u;
            PPC_STORE_U32(ctx.r30 + 0, ctx.r11);
            ctx.r3 = 1;
            Close(ctx, base, 160, 7);
            return;
        }
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r30 + 0, ctx.r11);
    for (int n = 0; n < 4; ++n) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 8 + 4 * n);
        ctx.lr = 0x820BD4D8 + 8 * n;
        sub_820BC978(ctx, base);
    }
    ctx.r3 = 0;
    Close(ctx, base, 160, 7);
}

// sub_820BD578 BoxBox::SeparatedAfterMove(r3 query) -> r3, frame 240 (r29 to
// r31 saved).
PPC_FUNC_IMPL(__imp__sub_820BD578) {
    Open(ctx, base, 240, 3);
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = 0x820BD598;
    sub_820BAE38(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = 0x820BD5A4;
    sub_820BAE38(ctx, base);
    ctx.r29 = ctx.r3;
    // Blocks 2 and 4: the old centre kept, the new one, its outcode.
    for (int side = 0; side < 2; ++side) {
        const int slot = side == 0 ? 12 : 20;
        const int keep = side == 0 ? 80 : 112;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + slot);
        CopyWithZero(ctx, base, ctx.r1 + keep, ctx.r11 + 48);
        ctx.r5 = side == 0 ? ctx.r29 : ctx.r30;
        ctx.r4 = PPC_LOAD_U32(ctx.r31 + slot);
        ctx.r3 = side == 0 ? ctx.r30 : ctx.r29;
        ctx.lr = 0x820BD5D0 + 0x50 * side;
        sub_820BA5D8(ctx, base);
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + slot);
        ctx.lr = 0x820BD5DC + 0x50 * side;
        sub_820BD0C8(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + slot);
        PPC_STORE_U32(ctx.r11 + 64, ctx.r3);
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + slot - 4);
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + 64);
        ctx.r11 = ctx.r3 & ctx.r10;
        if (static_cast<uint32_t>(ctx.r11) != 0) {
            ctx.r3 = 1;
            Close(ctx, base, 240, 3);
            return;
        }
    }
    // Both moved: the corners shifted by the centres' change.
    for (int side = 0; side < 2; ++side) {
        const int slot = side == 0 ? 12 : 20;
        const int keep = side == 0 ? 80 : 112;
        const int shift = side == 0 ? 96 : 128;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + slot);
        ctx.r5 = ctx.r1 + keep;
        ctx.r4 = ctx.r11 + 48;
        ctx.r3 = ctx.r1 + 144;
        ctx.lr = 0x820BD680 + 0x30 * side;
        sub_82294360(ctx, base);
        CopyWithZero(ctx, base, ctx.r1 + shift, ctx.r1 + 144);
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + slot);
        ctx.r4 = ctx.r1 + shift;
        ctx.r3 = ctx.r11 + 80;
        ctx.lr = 0x820BD6A0 + 0x30 * side;
        sub_820BCCE8(ctx, base);
    }
    ctx.r3 = 0;
    Close(ctx, base, 240, 3);
}

// sub_820BD508 Query::Separated(r3 query, r4 faces) -> r3, frame 112, and
// sub_820BD6E0 Query::SeparatedAfterMove(r3 query) -> r3, frame 96: with the
// query in r31 (and the faces in r30), kind A, kind B only after a box, the
// box test when both are boxes, else the swept spheres.
static void DispatchByKind(PPCContext& ctx, uint8_t* base, PPCFunc* box_test, bool faces, uint32_t at) {
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = at;
    sub_820BACB8(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 2) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
        ctx.lr = at + 16;
        sub_820BACB8(ctx, base);
        if (static_cast<uint32_t>(ctx.r3) == 2) {
            if (faces) ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            ctx.lr = at + 32;
            box_test(ctx, base);
            return;
        }
    }
    ctx.r3 = ctx.r31;
    ctx.lr = at + 52;
    sub_820BCF28(ctx, base);
}

PPC_FUNC_IMPL(__imp__sub_820BD508) {
    Open(ctx, base, 112, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    DispatchByKind(ctx, base, &sub_820BD280, true, 0x820BD528);
    Close(ctx, base, 112, 2);
}

PPC_FUNC_IMPL(__imp__sub_820BD6E0) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    DispatchByKind(ctx, base, &sub_820BD578, false, 0x820BD6FC);
    Close(ctx, base, 96, 1);
}
