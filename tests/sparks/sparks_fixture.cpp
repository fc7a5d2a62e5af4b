/*
 * Sets up the guest memory the sparks tests run on and wraps the guest calls so that a test can
 * pass plain values instead of registers. The constructor fills the image with constants, a class
 * table, camera vectors, a description and its parameters, then clones it for the model. From then
 * on the two images are separate: the helpers write to the first, and SyncModel carries over a
 * sparks block and the camera vectors. Build must run on a block before Emit or Streak is used on
 * it, as the block starts out as a fill pattern.
 */
#include "sparks_fixture.h"

#include "qel_pch.h"
#include "race_overlays/views.h"
#include "records/overlay_sprites.h"
#include "records/sparks.h"

namespace sparks_test {
namespace {

namespace sp = ::sparks;
namespace spp = ::sparks::params;

// Both writes are needed for a virtual call: the table gives the guest address, and the lookup
// table turns that address into a host function.
void PlaceSlot(const test_support::GuestImage& image, uint32_t slot, uint32_t function, PPCFunc* callable) {
    image.Write<uint32_t>(sp::kClassTable + 4 * slot, function);
    image.PlaceInLookupTable(function, callable);
}

}  // namespace

SparksTest::SparksTest() : set_(GetParam()) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // All eight slots first get an address of their own, then the real ones are written over them,
    // so this loop has to come before the PlaceSlot calls.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(sp::kClassTable + 4 * slot, 0x7D000000u + slot);
    PlaceSlot(image_, sp::slots::kDestructor, sp::fn::kDeleting, &sub_8212EA40);
    PlaceSlot(image_, sp::slots::kReset, sp::fn::kReset, &sub_8212D6E0);
    PlaceSlot(image_, sp::slots::kUpdate, sp::fn::kUpdate, &sub_8212DDC8);
    PlaceSlot(image_, sp::slots::kInit, sp::fn::kInit, &sub_821292C8);
    PlaceSlot(image_, sp::slots::kDraw, sp::fn::kDraw, &sub_8212DFB8);
    // The camera passes: a pattern, so that a read of another pass shows.
    for (uint32_t n = 0; n < overlay_sprites::camera::kPassCount; ++n)
        for (uint32_t k = 0; k < 16; k += 4)
            image_.Write<float>(sp::kCameraPasses + sp::kCameraPassSize * n + sp::kCameraVector + k,
                                -0.25f * (n + 1) + 0.375f * k);
    image_.Write<uint32_t>(kTextureEntry, kTextureHandle);
    // Each word differs by its offset, for example 0x5D000008 at +8, so a field that construction
    // leaves unwritten does not pass for zero.
    for (const uint32_t block : {kSparks, kTopSparks})
        for (uint32_t k = 0; k < sp::kSize; k += 4) image_.Write<uint32_t>(block + k, 0x5D000000u + k);
    image_.Write<uint32_t>(kDescription, 1);
    image_.Write<uint32_t>(kDescription + 4, 2);
    // The description holds the address of the parameters, so a later WriteParams changes them
    // without touching the description.
    image_.Write<uint32_t>(kDescription + sp::kDescriptorParams, kParams);
    SetState(0x2468ACE1u);
    WriteParams({30, 0.2f, 220.0f, 8});
    WriteVec(kOrigin, {4.0f, 1.0f, -6.0f, 1.0f});
    fakes_.BindBody(sp::fn::kSpriteListReset);
    // The list is read during the call, from the registers and memory as they stand then, and kept
    // in call order.
    fakes_.BindBody(sp::fn::kRecordListIfShown, [this](PPCContext& ctx, uint8_t*) {
        handed_.push_back(test_support::ReadHandedSpriteList(image_, ctx));
    });
    // Cloned last, so that the model starts with everything written above.
    model_image_ = image_.Clone();
}

// The random state is a word of the image, outside the sparks block: Clone copies it, a copy of
// the block does not.
uint32_t SparksTest::State() const { return W(race_overlays::kRandState); }
void SparksTest::SetState(uint32_t state) const { PutW(race_overlays::kRandState, state); }

void SparksTest::WriteParams(const Params& p) const {
    PutW(kParams + spp::kLife, p.life);
    PutF(kParams + spp::kSize, p.size);
    PutF(kParams + spp::kFade, p.fade);
    PutW(kParams + spp::kFadeTicks, p.fade_ticks);
}

void SparksTest::WriteVec(uint32_t at, const Vec& v) const {
    PutF(at + 0, v.x);
    PutF(at + 4, v.y);
    PutF(at + 8, v.z);
    PutF(at + 12, v.w);
}

// Reaches the main image only; the model sees the vector after SyncModel.
void SparksTest::WriteCameraVector(uint32_t pass, const Vec& v) const {
    WriteVec(sp::kCameraPasses + sp::kCameraPassSize * pass + sp::kCameraVector, v);
}

// The context is local, so whatever the function returns in registers is lost; Emit and Streak
// return theirs.
void SparksTest::Call(PPCFunc* function, uint32_t r3, uint32_t r4) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    function(ctx, image_.base());
}

void SparksTest::Build(uint32_t sparks) const {
    Call(sub_8212E9A0, sparks);
    Call(sub_8212D6D8, sparks, kTextureEntry);
    // Init takes a third argument, the capacity in r5, which Call cannot pass.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = sparks;
    ctx.r4 = kDescription;
    ctx.r5 = sp::kEntryCount;
    sub_821292C8(ctx, image_.base());
}

// The random state and the parameters are not copied, so a test that changes them must bring the
// model up to date itself.
void SparksTest::SyncModel(uint32_t sparks) const {
    for (uint32_t k = 0; k < sp::kSize; k += 4) model_image_.Write<uint32_t>(sparks + k, W(sparks + k));
    for (uint32_t n = 0; n < overlay_sprites::camera::kPassCount; ++n)
        for (uint32_t k = 0; k < 16; k += 4) {
            const uint32_t at = sp::kCameraPasses + sp::kCameraPassSize * n + sp::kCameraVector + k;
            model_image_.Write<uint32_t>(at, W(at));
        }
}

// Packs two floats into one register, the first in the high word: High(1.0f, 0.0f) is
// 0x3F80000000000000. A vector takes two such registers.
uint64_t SparksTest::High(float x, float y) {
    return (uint64_t{std::bit_cast<uint32_t>(x)} << 32) | std::bit_cast<uint32_t>(y);
}

// The context comes back by value so that a caller can read r3, 1 for a spark emitted and 0 for
// none, and f1.
PPCContext SparksTest::Emit(uint32_t sparks, uint32_t origin, double strength, const Vec& position) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = sparks;
    ctx.r4 = origin;
    ctx.f2 = strength;
    ctx.r6 = High(position.x, position.y);
    ctx.r7 = High(position.z, position.w);
    sub_8212D818(ctx, image_.base());
    return ctx;
}

// The anchor goes in r4 and r5, the flag in r6 and the mode in r8; r7 is left as MakeContext gives
// it.
PPCContext SparksTest::Streak(uint32_t sparks, double speed, const Vec& anchor, uint32_t active,
                              uint32_t mode) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = sparks;
    ctx.f1 = speed;
    ctx.r4 = High(anchor.x, anchor.y);
    ctx.r5 = High(anchor.z, anchor.w);
    ctx.r6 = active;
    ctx.r8 = mode;
    sub_8212E660(ctx, image_.base());
    return ctx;
}

}  // namespace sparks_test
