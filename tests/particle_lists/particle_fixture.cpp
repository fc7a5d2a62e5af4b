/*
 * Builds one guest image with the tables, parameter records and camera passes that both lists'
 * functions read, then clones it for the host model. A test runs a translated function on image_
 * and the matching rule on model_image_, and compares the words they leave. The Write helpers put
 * an input into both images, while Run changes image_ alone. BuildB and BuildC run the translated
 * set-up and copy the finished block across, so both sides start from the same list.
 */
#include "particle_fixture.h"

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "support/first_difference.h"


namespace particle_lists_test {
namespace {

namespace pl = ::particle_lists;
namespace pp = ::particle_lists::params;

// The two writes belong together: the class table yields a guest address, and the lookup table
// turns that address into the host function to call.
void PlaceSlot(const test_support::GuestImage& image, uint32_t table, uint32_t slot, uint32_t function,
               PPCFunc* callable) {
    image.Write<uint32_t>(table + 4 * slot, function);
    image.PlaceInLookupTable(function, callable);
}

}  // namespace

// model_ holds a reference to model_image_, which has no memory yet; the clone assigned at the end
// of the body fills that same object, so the reference stays good.
ParticleTest::ParticleTest() : set_(GetParam()), model_(model_image_) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // Each of the eight slots first gets its own marker value, so a read of a slot that is not
    // placed below can be told from the others.
    for (const uint32_t table : {pl::b::kClassTable, pl::c::kClassTable})
        for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(table + 4 * slot, 0x7D000000u + slot);
    PlaceSlot(image_, pl::b::kClassTable, pl::slots::kDestructor, pl::fn::kBDeleting, &sub_8212C070);
    PlaceSlot(image_, pl::b::kClassTable, pl::slots::kReset, pl::fn::kBReset, &sub_8212BA98);
    PlaceSlot(image_, pl::b::kClassTable, pl::slots::kUpdate, pl::fn::kBUpdate, &sub_8212B748);
    PlaceSlot(image_, pl::b::kClassTable, pl::slots::kInit, pl::fn::kBInit, &sub_8212B3A8);
    PlaceSlot(image_, pl::b::kClassTable, pl::slots::kDraw, pl::fn::kBDraw, &sub_8212BB20);
    PlaceSlot(image_, pl::c::kClassTable, pl::slots::kDestructor, pl::fn::kCDeleting, &sub_8212CB70);
    PlaceSlot(image_, pl::c::kClassTable, pl::slots::kReset, pl::fn::kCReset, &sub_8212C0E8);
    PlaceSlot(image_, pl::c::kClassTable, pl::slots::kUpdate, pl::fn::kCUpdate, &sub_8212C2F0);
    PlaceSlot(image_, pl::c::kClassTable, pl::slots::kInit, pl::fn::kCInit, &sub_8212C0C0);
    PlaceSlot(image_, pl::c::kClassTable, pl::slots::kDraw, pl::fn::kCDraw, &sub_8212C6D0);
    // The camera passes: a pattern, so that a read of another pass shows.
    for (uint32_t n = 0; n < overlay_sprites::camera::kPassCount; ++n)
        for (uint32_t k = 0; k < 16; k += 4)
            image_.Write<float>(pl::kCameraPasses + pl::kCameraPassSize * n + pl::kCameraVector + k,
                                -0.25f * (n + 1) + 0.375f * k);
    image_.Write<uint32_t>(kTextureEntry, kTextureHandle);
    // The blocks start as a pattern rather than zeros, so a word that the set-up leaves alone can
    // be told from one it clears.
    for (uint32_t k = 0; k < pl::b::kSize; k += 4) image_.Write<uint32_t>(kListB + k, 0x5B000000u + k);
    for (uint32_t k = 0; k < pl::c::kSize; k += 4) image_.Write<uint32_t>(kListC + k, 0x5C000000u + k);
    image_.Write<uint32_t>(kDescription, 1);
    image_.Write<uint32_t>(kDescription + 4, pp::kListB);
    image_.Write<uint32_t>(kDescription + 8, pp::kListC);
    // A fixed seed makes the random draws repeat from run to run.
    image_.Write<uint32_t>(overlay_sprites::random::kState, 0x2468ACE1u);
    // These three calls reach image_ only, since the model's image is still empty; the clone below
    // carries their values over.
    WriteParamsB({12, 0.75f, 180.0f, 5});
    WriteParamsC({9, 0.5f, 160.0f, 4});
    WritePosition(10.0f, 2.0f, -30.0f);
    fakes_.BindBody(pl::fn::kSpriteListReset);
    fakes_.BindBody(pl::fn::kRecordListIfShown, [this](PPCContext& ctx, uint8_t*) {
        handed_.push_back(test_support::ReadHandedSpriteList(image_, ctx));
    });
    // This has to stay last: whatever is written to image_ after it would be absent from the
    // model's copy.
    model_image_ = image_.Clone();
}

void ParticleTest::WriteParamsB(const Params& p) const {
    for (const auto* image : {&image_, &model_image_}) {
        // The constructor calls this before the clone exists, when the model's image has no base
        // to write to.
        if (image->base() == nullptr) continue;
        image->Write<uint32_t>(pp::kListB + pp::kLife, p.life);
        image->Write<float>(pp::kListB + pp::kSize, p.size);
        image->Write<float>(pp::kListB + pp::kAlpha, p.alpha);
        image->Write<uint32_t>(pp::kListB + pp::kFade, p.fade);
    }
}

void ParticleTest::WriteParamsC(const Params& p) const {
    for (const auto* image : {&image_, &model_image_}) {
        if (image->base() == nullptr) continue;
        image->Write<uint32_t>(pp::kListC + pp::kLife, p.life);
        image->Write<float>(pp::kListC + pp::kSize, p.size);
        image->Write<float>(pp::kListC + pp::kAlpha, p.alpha);
        image->Write<uint32_t>(pp::kListC + pp::kFade, p.fade);
    }
}

void ParticleTest::WritePosition(float x, float y, float z) const {
    for (const auto* image : {&image_, &model_image_}) {
        if (image->base() == nullptr) continue;
        image->Write<float>(kPositionIn + 0, x);
        image->Write<float>(kPositionIn + 4, y);
        image->Write<float>(kPositionIn + 8, z);
        image->Write<float>(kPositionIn + 12, 1.0f);
    }
}

// Unlike the helpers above, this has no check for an empty model image, so it can be called only
// once the constructor has made the clone.
void ParticleTest::WriteCameraVector(uint32_t n, float x, float y, float z, float w) const {
    const uint32_t at = pl::kCameraPasses + pl::kCameraPassSize * n + pl::kCameraVector;
    for (const auto* image : {&image_, &model_image_}) {
        image->Write<float>(at + 0, x);
        image->Write<float>(at + 4, y);
        image->Write<float>(at + 8, z);
        image->Write<float>(at + 12, w);
    }
}

// The context is new for each call, so registers do not carry over between runs; state passes from
// one call to the next through image_'s memory.
PPCContext ParticleTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, double f1) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.f1 = f1;
    function(ctx, image_.base());
    return ctx;
}

// Only the list's own block is copied to the model. A word that the two calls change elsewhere in
// memory stays different between the images until a test copies it.
void ParticleTest::BuildB(uint32_t list) {
    Run(sub_8212BFE8, list);
    Run(sub_8212B3A8, list, kDescription, pl::b::kEntryCount);
    // Written after the initialisation and before the copy, so that the model's block holds the
    // texture entry too.
    image_.Write<uint32_t>(list + pl::b::kTexture, kTextureEntry);
    for (uint32_t k = 0; k < pl::b::kSize; k += 4) model_image_.Write<uint32_t>(list + k, W(list + k));
}

void ParticleTest::BuildC(uint32_t list) {
    Run(sub_8212CAF8, list);
    Run(sub_8212C0C0, list, kDescription, pl::c::kEntryCount);
    image_.Write<uint32_t>(list + pl::c::kTexture, kTextureEntry);
    for (uint32_t k = 0; k < pl::c::kSize; k += 4) model_image_.Write<uint32_t>(list + k, W(list + k));
}

// Compares raw words, so two zeros of different sign or two NaNs with different bits count as a
// difference. It stops at the first one, which keeps a diverged block to a single failure. The
// size is taken in steps of four bytes.
void ParticleTest::ExpectSame(uint32_t at, uint32_t size, const std::string& what) const {
    for (uint32_t k = 0; k < size; k += 4) {
        if (W(at + k) != model_image_.Read<uint32_t>(at + k)) {
            ADD_FAILURE() << what << ": the word at +" << k << " (0x" << std::hex << at + k << ") is 0x"
                          << W(at + k) << ", the model's 0x" << model_image_.Read<uint32_t>(at + k);
            return;
        }
    }
}

}  // namespace particle_lists_test
