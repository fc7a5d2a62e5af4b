// Translated functions: the race lights.
//   sub_8215CF78 RaceLights::SetUp               counters cleared, then the eleven records and their counts
//   sub_8215C368 RaceLights::SetUpLight          one record by its index (11 or more: untouched)
//   sub_8215D008 RaceLights::Update              the fixed vector, then every directional record published
//   sub_8215C698 RaceLights::PublishDirectional  the normalised direction and both colours to slot k
//
// Frames: 112 bytes with r31 and r30 saved (SetUp: r31 block, r30 index;
// SetUpLight: r31 record, r30 index) or r31 to r29 (Update: r31 block, r30
// record index, r29 the directional number k),
// stored as the title's prologue stores them. PublishDirectional is a leaf
// without a frame. Return addresses of the calls are inside each function's
// range, increasing (assumed).
//
// SetUpLight and Update are scalar code and clear the flush bits first; the
// directional light's normalisation runs on the vector unit with
// flush-to-zero and denormals-are-zero set, and leaves them set. It is spelt
// out rather than taken from ppc_ops::NormalizeVectorAt: the title refines
// with y1 = y0 - (t y0) (a vsubfp, not the helper's (-t) y0 + y0, which
// differs in a NaN's sign) and does not clear the flush bits at the end.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_lights.h"

using namespace ppc_ops;

PPC_FUNC(sub_825A8978);  // cos
PPC_FUNC(sub_8215C368);  // RaceLights::SetUpLight
PPC_FUNC(sub_8215C698);  // RaceLights::PublishDirectional

namespace {

namespace blk = race_lights::block;
namespace rec = race_lights::record;
namespace kind = race_lights::kind;
namespace k = race_lights::constants;
namespace pub = race_lights::published;

constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 2;
constexpr unsigned kUpdateSaved = 3;

// Return addresses (assumed).
constexpr uint32_t kSetUpAfterLight = 0x8215CFB4u;
constexpr uint32_t kLightAfterInnerCos = 0x8215C4ECu;
constexpr uint32_t kLightAfterOuterCos = 0x8215C500u;
constexpr uint32_t kUpdateAfterPublish = 0x8215D064u;

static_assert(Built(k::kOne) == k::kOne && Built(k::kZero) == k::kZero && Built(k::kNear) == k::kNear);
static_assert(Built(k::kFar) == k::kFar && Built(k::kDirectionalTint) == k::kDirectionalTint);
static_assert(Built(k::kSecondTint) == k::kSecondTint && Built(k::kFurtherX) == k::kFurtherX);
static_assert(Built(k::kFurtherY) == k::kFurtherY && Built(k::kInnerAngle) == k::kInnerAngle);
static_assert(Built(k::kOuterAngle) == k::kOuterAngle && Built(pub::kFixedVector) == pub::kFixedVector);
static_assert(Built(pub::kDirections) == pub::kDirections);
static_assert(Built(pub::kFirstColours) == pub::kFirstColours && Built(pub::kSecondColours) == pub::kSecondColours);

// lis r11,hi; lfs f,lo(r11): a float constant of the title.
inline double LoadK(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = Lis(address);
    return Lfs(base, U32(ctx.r11) + Low(address));
}

// Four stfs: a vector's x, y, z and w at `address`.
inline void StoreVector(uint8_t* base, uint64_t address, double x, double y, double z, double w) {
    Stfs(base, address + 0, x);
    Stfs(base, address + 4, y);
    Stfs(base, address + 8, z);
    Stfs(base, address + 12, w);
}

// The direction of record r31 by its index r30.
void StoreDirection(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, k::kNear);   // A
    ctx.f13 = LoadK(ctx, base, k::kFar);   // B
    ctx.f12 = LoadK(ctx, base, k::kZero);  // c0
    ctx.f11 = LoadK(ctx, base, k::kOne);   // c1
    const uint64_t at = ctx.r31 + rec::kDirection;
    switch (U32(ctx.r30)) {
        case 1: StoreVector(base, at, ctx.f0, ctx.f0, ctx.f13, ctx.f11); break;
        case 2: StoreVector(base, at, ctx.f13, ctx.f0, ctx.f0, ctx.f11); break;
        case 3: StoreVector(base, at, ctx.f0, ctx.f0, ctx.f0, ctx.f11); break;
        case 4: StoreVector(base, at, ctx.f12, ctx.f0, ctx.f13, ctx.f11); break;
        case 5: StoreVector(base, at, ctx.f13, ctx.f0, ctx.f12, ctx.f11); break;
        case 6: StoreVector(base, at, ctx.f0, ctx.f0, ctx.f12, ctx.f11); break;
        default: StoreVector(base, at, ctx.f13, ctx.f0, ctx.f13, ctx.f11); break;  // 0, 7 to 10
    }
}

}  // namespace

// sub_8215C368 RaceLights::SetUpLight(r3 record, r4 index).
PPC_FUNC_IMPL(__imp__sub_8215C368) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    EnterScalar(ctx);
    if (U32(ctx.r30) < blk::kRecordCount) {  // cmplwi r30,10; bgt: an index of 11 or more is left
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + rec::kKind, ctx.r11);
        ctx.f13 = LoadK(ctx, base, k::kOne);  // c1
        if (U32(ctx.r30) < race_lights::kDirectionalRecords) {
            ctx.r11 = kind::kDirectional;
            PPC_STORE_U32(ctx.r31 + rec::kKind, ctx.r11);
            ctx.f0 = LoadK(ctx, base, k::kDirectionalTint);
            StoreVector(base, ctx.r31 + rec::kFirstColour, ctx.f0, ctx.f0, ctx.f0, ctx.f13);
            StoreVector(base, ctx.r31 + rec::kSecondColour, ctx.f13, ctx.f13, ctx.f13, ctx.f13);
        } else {
            ctx.r11 = kind::kSecond;
            PPC_STORE_U32(ctx.r31 + rec::kKind, ctx.r11);
            ctx.f0 = LoadK(ctx, base, k::kSecondTint);
            ctx.f12 = LoadK(ctx, base, k::kZero);
            StoreVector(base, ctx.r31 + rec::kFirstColour, ctx.f0, ctx.f12, ctx.f12, ctx.f13);
            StoreVector(base, ctx.r31 + rec::kSecondColour, ctx.f13, ctx.f13, ctx.f13, ctx.f13);
            ctx.f0 = LoadK(ctx, base, k::kFurtherX);
            ctx.f12 = LoadK(ctx, base, k::kFurtherY);
            StoreVector(base, ctx.r31 + rec::kFurther, ctx.f0, ctx.f12, ctx.f13, ctx.f13);
            // The cone's cosines in double precision, stored rounded to single.
            ctx.r11 = Lis(k::kInnerAngle);
            ctx.f1 = Lfd(base, U32(ctx.r11) + Low(k::kInnerAngle));
            Call(ctx, base, sub_825A8978, kLightAfterInnerCos);
            EnterScalar(ctx);
            ctx.f0 = Frsp(ctx.f1);
            Stfs(base, ctx.r31 + rec::kCone + 0, ctx.f0);
            ctx.r11 = Lis(k::kOuterAngle);
            ctx.f1 = Lfd(base, U32(ctx.r11) + Low(k::kOuterAngle));
            Call(ctx, base, sub_825A8978, kLightAfterOuterCos);
            EnterScalar(ctx);
            ctx.f0 = Frsp(ctx.f1);
            Stfs(base, ctx.r31 + rec::kCone + 4, ctx.f0);
            ctx.f12 = LoadK(ctx, base, k::kZero);
            ctx.f13 = LoadK(ctx, base, k::kOne);
            Stfs(base, ctx.r31 + rec::kCone + 8, ctx.f12);
            Stfs(base, ctx.r31 + rec::kCone + 12, ctx.f13);
        }
        StoreDirection(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8215CF78 RaceLights::SetUp(r3 block).
PPC_FUNC_IMPL(__imp__sub_8215CF78) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + blk::kLitCount, ctx.r11);
    PPC_STORE_U32(ctx.r31 + blk::kDirectionalCount, ctx.r11);
    PPC_STORE_U32(ctx.r31 + blk::kSecondKindCount, ctx.r11);
    PPC_STORE_U32(ctx.r31 + blk::kTrailingWord, ctx.r11);
    for (ctx.r30 = 0; U32(ctx.r30) < blk::kRecordCount; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r3 = U32(ctx.r31 + blk::kRecords + blk::kRecordSize * U32(ctx.r30));
        ctx.r4 = ctx.r30;
        Call(ctx, base, sub_8215C368, kSetUpAfterLight);
        ctx.r3 = U32(ctx.r31 + blk::kRecords + blk::kRecordSize * U32(ctx.r30));
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kKind);
        if (U32(ctx.r11) == kind::kDirectional) {
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + blk::kDirectionalCount);
            PPC_STORE_U32(ctx.r31 + blk::kDirectionalCount, U32(ctx.r10 + 1));
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + blk::kLitCount);
            PPC_STORE_U32(ctx.r31 + blk::kLitCount, U32(ctx.r10 + 1));
        } else if (U32(ctx.r11) == kind::kSecond) {
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + blk::kSecondKindCount);
            PPC_STORE_U32(ctx.r31 + blk::kSecondKindCount, U32(ctx.r10 + 1));
            ctx.r10 = PPC_LOAD_U32(ctx.r31 + blk::kLitCount);
            PPC_STORE_U32(ctx.r31 + blk::kLitCount, U32(ctx.r10 + 1));
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8215C698 RaceLights::PublishDirectional(r3 record, r4 number k).
PPC_FUNC_IMPL(__imp__sub_8215C698) {
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], ctx.r3 + rec::kDirection);  // v
    Vmsum3fp(ctx.v[1], ctx.v[0], ctx.v[0]);              // L in every lane
    Vspltisw(ctx.v[2], 0);
    Vcmpeqfp(ctx.v[3], ctx.v[1], ctx.v[2]);              // L == 0
    Vrsqrtefp(ctx.v[4], ctx.v[1]);                       // y0
    Vspltisw(ctx.v[5], 1);
    Vcfsx(ctx.v[5], ctx.v[5], 1);                        // 0.5
    Vspltisw(ctx.v[6], -1);
    Vcfsx(ctx.v[6], ctx.v[6], 1);                        // -0.5
    Vmulfp(ctx.v[7], ctx.v[5], ctx.v[1]);                // 0.5 L
    Vmulfp(ctx.v[8], ctx.v[4], ctx.v[4]);                // y0 y0
    Vmulfp(ctx.v[8], ctx.v[8], ctx.v[7]);                // times 0.5 L
    Vaddfp(ctx.v[8], ctx.v[8], ctx.v[6]);                // plus -0.5
    Vmulfp(ctx.v[8], ctx.v[8], ctx.v[4]);                // times y0
    Vsubfp(ctx.v[4], ctx.v[4], ctx.v[8]);                // y1
    Vmulfp(ctx.v[0], ctx.v[0], ctx.v[4]);                // n = v y1, w included
    Vsel(ctx.v[0], ctx.v[0], ctx.v[2], ctx.v[3]);        // zeros where L is 0

    ctx.r11 = U32(ctx.r4) << 4;
    ctx.r10 = Lis(pub::kDirections);
    ctx.r10 = U32(ctx.r10 + Low(pub::kDirections));
    PPC_STORE_V128(U32(ctx.r10 + ctx.r11), ctx.v[0]);
    PPC_LOAD_V128(ctx.v[9], ctx.r3 + rec::kFirstColour);
    ctx.r10 = Lis(pub::kFirstColours);
    ctx.r10 = U32(ctx.r10 + Low(pub::kFirstColours));
    PPC_STORE_V128(U32(ctx.r10 + ctx.r11), ctx.v[9]);
    PPC_LOAD_V128(ctx.v[10], ctx.r3 + rec::kSecondColour);
    ctx.r10 = Lis(pub::kSecondColours);
    ctx.r10 = U32(ctx.r10 + Low(pub::kSecondColours));
    PPC_STORE_V128(U32(ctx.r10 + ctx.r11), ctx.v[10]);
}

// sub_8215D008 RaceLights::Update(r3 block).
PPC_FUNC_IMPL(__imp__sub_8215D008) {
    guest_frames::Open(ctx, base, kFrame, kUpdateSaved);
    ctx.r31 = ctx.r3;
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k::kZero);
    ctx.f13 = LoadK(ctx, base, k::kOne);
    ctx.r10 = Lis(pub::kFixedVector);
    StoreVector(base, U32(ctx.r10 + Low(pub::kFixedVector)), ctx.f0, ctx.f0, ctx.f0, ctx.f13);
    ctx.r29 = 0;  // k
    for (ctx.r30 = 0; U32(ctx.r30) < blk::kRecordCount; ctx.r30 = U32(ctx.r30 + 1)) {
        ctx.r3 = U32(ctx.r31 + blk::kRecords + blk::kRecordSize * U32(ctx.r30));
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kKind);
        if (U32(ctx.r11) != kind::kDirectional) continue;
        ctx.r4 = ctx.r29;
        Call(ctx, base, sub_8215C698, kUpdateAfterPublish);
        ctx.r29 = U32(ctx.r29 + 1);
    }
    guest_frames::Close(ctx, base, kFrame, kUpdateSaved);
}
