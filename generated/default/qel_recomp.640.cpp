// Translated functions: the scene utilities. Scene::CopyTextureEntry
// (sub_820C4DD8) and Car::CopyPaint (sub_820C4E68) copy a 20-byte entry and
// its word through the title's memcpy; Scene::BuildOffsetMatrix
// (sub_820C4EB8) normalises a direction with the vector unit and builds a
// translation along it; RaceData::IsMode6TwoPlayers (sub_820C4FB8) is the
// scene draw's split-screen test.
#include "car_specs/scene_records.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "vector_normalize.h"

PPC_FUNC(sub_825A7410);  // memcpy

using namespace ppc_ops;

namespace {

constexpr uint32_t kCopyFrame = 96;

namespace sc = car_specs::scene;

// The scene's texture entries and their words; the car record's paint lies
// at the same offsets as the scene's paint entry.
constexpr int32_t kTextureEntries = sc::kTextureEntries;
constexpr int32_t kTextureWords = sc::kTextureWords;
constexpr int32_t kPaint = sc::kPaintEntry;
constexpr int32_t kPaintWord = sc::kPaintPages;

// The offset matrix's output and its frame: the identity matrix built at
// +16 of a 96-byte frame.
constexpr int32_t kDirection = 96;
constexpr int32_t kMatrix = 112;
constexpr int32_t kTranslationRow = 160;
constexpr uint32_t kMatrixFrame = 96;
constexpr int32_t kIdentity = 16;
constexpr uint32_t kOneBits = 0x3F800000u;
constexpr int32_t kOneWord = 0x0A30;  // K30 at 0x82000A30

// The race data (pointer at 0x826C5B2C), the online peer-socket switch
// (0x826C7824).
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;  // lis r11,-32148
constexpr int32_t kRaceDataPointer = 0x5B2C;
constexpr int32_t kPeerSocketSwitch = 0x7824;
constexpr int32_t kPlayerCount = 366100;
constexpr int32_t kSetUpOrigin = 670448;

// r4 = r3 + first + 20 * entry, r31 = the word's source.
void CopyEntry(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = 20;
    ctx.lr = return_address;
    sub_825A7410(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r31);
    PPC_STORE_U32(ctx.r30, ctx.r11);
}

}  // namespace

// sub_820C4DD8 Scene::CopyTextureEntry(r3 scene record, r4 group, r5 index,
// r6 destination of 20 bytes, r7 destination word): entry = base(group) +
// index, with the bases 0, 4, 7, 11, 15 of groups 0 to 4 and 0 for any other
// group; entry's 20 bytes to r6 and its word to r7. As the title does, the
// index is not checked against the group's size (the callers keep it in
// range). r3 = memcpy's result, the destination.
PPC_FUNC_IMPL(__imp__sub_820C4DD8) {
    guest_frames::Open(ctx, base, kCopyFrame, 2);
    ctx.r30 = ctx.r7;
    switch (static_cast<uint32_t>(ctx.r4)) {
        case 1:
            ctx.r11 = 4;
            break;
        case 2:
            ctx.r11 = 7;
            break;
        case 3:
            ctx.r11 = 11;
            break;
        case 4:
            ctx.r11 = 15;
            break;
        default:
            ctx.r11 = 0;
            break;
    }
    ctx.r11 = static_cast<uint32_t>(ctx.r11 + ctx.r5);  // add r11,r11,r5
    ctx.r10 = static_cast<uint32_t>(ctx.r11 * 20);      // mulli r10,r11,20
    ctx.r9 = static_cast<uint32_t>(ctx.r11 << 2);       // rlwinm r9,r11,2,0,29
    ctx.r10 = static_cast<uint32_t>(ctx.r10 + ctx.r3);
    ctx.r9 = static_cast<uint32_t>(ctx.r9 + ctx.r3);
    ctx.r31 = static_cast<uint32_t>(ctx.r9 + kTextureWords);
    ctx.r4 = static_cast<uint32_t>(ctx.r10 + kTextureEntries);
    ctx.r3 = ctx.r6;
    CopyEntry(ctx, base, 0x820C4E48);
    guest_frames::Close(ctx, base, kCopyFrame, 2);
}

// sub_820C4E68 Car::CopyPaint(r3 car record, r4 destination of 20 bytes, r5
// destination word): car +992 (20 bytes) to r4, car +1012 to r5. r3 =
// memcpy's result, the destination.
PPC_FUNC_IMPL(__imp__sub_820C4E68) {
    guest_frames::Open(ctx, base, kCopyFrame, 2);
    ctx.r30 = ctx.r5;
    ctx.r31 = static_cast<uint32_t>(ctx.r3 + kPaintWord);
    ctx.r11 = ctx.r3;
    ctx.r3 = ctx.r4;
    ctx.r4 = static_cast<uint32_t>(ctx.r11 + kPaint);
    CopyEntry(ctx, base, 0x820C4E90);
    guest_frames::Close(ctx, base, kCopyFrame, 2);
}

// sub_820C4EB8 Scene::BuildOffsetMatrix(r3 output, r4 16-byte aligned
// direction, f1 distance d): n = the direction normalised (x, y and z; w
// scaled by the same factor; zero for a zero length) at +96, the identity
// at +112 with its last row (+160) replaced by (-d * n.x, -d * n.y, -d *
// n.z, K30). A zero direction gives -0 in the row for a positive d. r3 is
// left as it came. Wrapped as a draw step ("draw step part").
PPC_FUNC_IMPL(__imp__sub_820C4EB8) {
    debug::RunDrawStep(base, 0x820C4EB8u, [&] {
        guest_frames::Open(ctx, base, kMatrixFrame, 0);
        // The identity rows in the frame, one word at a time.
        ctx.r11 = kOneBits;
        ctx.r10 = 0;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                PPC_STORE_U32(ctx.r1 + kIdentity + 16 * row + 4 * column, row == column ? ctx.r11 : ctx.r10);
            }
        }
        // The normalisation runs under the vector unit's rules (flush to zero).
        NormalizeVectorAt(ctx, base, ctx.r4, ctx.r3 + kDirection);
        for (int row = 0; row < 4; ++row)
            guest_frames::CopyWords(ctx, base, ctx.r3 + kMatrix + 16 * row, ctx.r1 + kIdentity + 16 * row);
        // Scalar from here: flush to zero off, each product in double rounded to
        // single once.
        EnterScalar(ctx);
        ctx.f13 = Fneg(ctx.f1);
        for (int k = 0; k < 3; ++k) {
            ctx.f0 = Lfs(base, ctx.r3 + kDirection + 4 * k);
            ctx.f0 = Frsp(Fmul(ctx.f0, ctx.f13));
            Stfs(base, ctx.r3 + kTranslationRow + 4 * k, ctx.f0);
        }
        ctx.r11 = kConstantsHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOneWord);
        PPC_STORE_U32(ctx.r3 + kTranslationRow + 12, ctx.r11);
        guest_frames::Close(ctx, base, kMatrixFrame, 0);
    });
}

// sub_820C4FB8 RaceData::IsMode6TwoPlayers(r3 selector): a non-zero
// selector comes back unchanged without a read; for 0: 1 when the race
// data's set-up origin is 6, its local player count is 2 and the peer-socket
// switch is 0, else 0.
PPC_FUNC_IMPL(__imp__sub_820C4FB8) {
    if (static_cast<uint32_t>(ctx.r3) != 0) return;
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kRaceDataPointer);
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + kSetUpOrigin);
    if (static_cast<uint32_t>(ctx.r9) != 6) {
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + kPlayerCount);
    if (static_cast<uint32_t>(ctx.r9) != 2) {
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + kPeerSocketSwitch);
    // cntlzw r9,r9; rlwinm r3,r9,27,31,31: 1 exactly when the word is 0.
    ctx.r3 = static_cast<uint32_t>(ctx.r9) == 0 ? 1 : 0;
}
