/*
 * Prepares the guest memory for the smoke tests and drives emissions and updates in two forms, the
 * guest functions on image_ and the host model on model_image_. The constructor fills image_
 * alone, clones it for the model and from then on writes to both. Build runs the guest's
 * constructor and Init and copies the finished block across, so both forms start from equal words.
 * Emit and Update then advance the two side by side, and ExpectSmoke compares the block and the
 * random state.
 */
#include "smoke_fixture.h"

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/smoke.h"

namespace smoke_test {
namespace {

namespace sm = ::smoke;
namespace pl = ::particle_lists;
namespace cam = ::overlay_sprites::camera;

// A virtual call needs both entries: the class table gives the function's address, and the lookup
// table turns that address into something to call.
void PlaceSlot(const test_support::GuestImage& image, uint32_t slot, uint32_t function, PPCFunc* callable) {
    image.Write<uint32_t>(sm::kClassTable + 4 * slot, function);
    image.PlaceInLookupTable(function, callable);
}

}  // namespace

SmokeTest::SmokeTest() : set_(GetParam()), model_(model_image_) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // Fills all eight slots before the real ones go over them. A slot left alone keeps a marker
    // with its own number, which tells which slot a stray call went through.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(sm::kClassTable + 4 * slot, 0x7D000000u + slot);
    PlaceSlot(image_, pl::slots::kDestructor, sm::fn::kDeleting, &sub_8212B358);
    PlaceSlot(image_, pl::slots::kReset, sm::fn::kReset, &sub_8212A9E0);
    PlaceSlot(image_, pl::slots::kUpdate, sm::fn::kUpdate, &sub_8212AA78);
    PlaceSlot(image_, pl::slots::kInit, sm::fn::kInit, &sub_821292C8);
    PlaceSlot(image_, pl::slots::kDraw, sm::fn::kDraw, &sub_8212ACF0);
    // The camera passes: a pattern, so that a read of another pass shows.
    for (uint32_t n = 0; n < cam::kPassCount; ++n)
        for (uint32_t k = 0; k < 16; k += 4) {
            image_.Write<float>(cam::Pass(n) + cam::kDirection + k, -0.25f * (n + 1) + 0.375f * k);
            image_.Write<float>(cam::Pass(n) + cam::kEye + k, 0.5f * n - 40.0f + k);
        }
    image_.Write<uint32_t>(kTextureEntry, kTextureHandle);
    // Each word starts as a marker plus its offset, so a field that construction leaves unwritten
    // can be told by its value.
    for (uint32_t k = 0; k < sm::kSize; k += 4) {
        image_.Write<uint32_t>(kSmoke + k, 0x5A000000u + k);
        image_.Write<uint32_t>(kTopSmoke + k, 0x5E000000u + k);
    }
    image_.Write<uint32_t>(kDescription, 1);
    image_.Write<uint32_t>(kDescription + 4, 0x40300080u);
    image_.Write<uint32_t>(kDescription + 8, kParams);
    image_.Write<uint32_t>(overlay_sprites::random::kState, 0x2468ACE1u);
    WriteParams({12, 200.0f, 5});
    // Keeps what the list recorder is handed, so a test can look at the drawn list without running
    // the recorder.
    fakes_.BindBody(pl::fn::kRecordListIfShown, [this](PPCContext& ctx, uint8_t*) {
        handed_.push_back(test_support::ReadHandedSpriteList(image_, ctx));
    });
    // Taken after the writes that go to image_ alone; anything written to image_ later must go to
    // both. WriteVec does not check for an image without memory, so it can be used only from here
    // on.
    model_image_ = image_.Clone();
    WriteFrame(10.0f, 0.5f, -30.0f);
    WriteVec(kEndA, -1.0f, 0.0f, 2.0f);
    WriteVec(kEndB, -1.0f, 0.0f, -2.0f);
}

void SmokeTest::WriteParams(const Params& p) const {
    for (const auto* image : {&image_, &model_image_}) {
        // The constructor calls this before the clone exists; the clone then brings the values
        // along.
        if (image->base() == nullptr) continue;
        image->Write<uint32_t>(kParams + sm::params::kLife, p.life);
        image->Write<float>(kParams + sm::params::kAlpha, p.alpha);
        image->Write<uint32_t>(kParams + sm::params::kFade, p.fade);
    }
}

void SmokeTest::WriteVec(uint32_t at, float x, float y, float z, float w) const {
    for (const auto* image : {&image_, &model_image_}) {
        image->Write<float>(at + 0, x);
        image->Write<float>(at + 4, y);
        image->Write<float>(at + 8, z);
        image->Write<float>(at + 12, w);
    }
}

void SmokeTest::WriteFrame(float x, float y, float z, float axle, float word) const {
    for (uint32_t r = 0; r < 4; ++r) WriteVec(kFrame + 16 * r, 0.125f * r, 1.0f + r, -0.5f * r, r == 3 ? 1.0f : 0.0f);
    // Position, word and axle go in after the pattern of the rows, so they stand wherever they
    // share bytes with it.
    WriteVec(kFrame + sm::frame::kPosition, x, y, z);
    for (const auto* image : {&image_, &model_image_}) {
        image->Write<float>(kFrame + sm::frame::kWord, word);
        image->Write<float>(kFrame + sm::frame::kAxle, axle);
    }
}

void SmokeTest::WriteCamera(uint32_t pass, std::array<float, 4> dir, std::array<float, 3> eye) const {
    WriteVec(cam::Pass(pass) + cam::kDirection, dir[0], dir[1], dir[2], dir[3]);
    for (const auto* image : {&image_, &model_image_})
        for (uint32_t k = 0; k < 3; ++k) image->Write<float>(cam::Pass(pass) + cam::kEye + 4 * k, eye[k]);
}

PPCContext SmokeTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7,
                          double f1, double f2) const {
    // A new context for each run keeps registers from one call out of the next. It is returned so
    // the caller can read r3.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.f1 = f1;
    ctx.f2 = f2;
    function(ctx, image_.base());
    return ctx;
}

void SmokeTest::Build(uint32_t smoke) {
    Run(sub_8212B2E8, smoke);
    Run(sub_821292C8, smoke, kDescription, sm::kPuffCount);
    image_.Write<uint32_t>(smoke + sm::kTexture, kTextureEntry);
    // The model does not construct or initialise a block itself: it takes over the guest's result.
    // Only the block is copied, so anything else those calls wrote stays in image_.
    for (uint32_t k = 0; k < sm::kSize; k += 4) model_image_.Write<uint32_t>(smoke + k, W(smoke + k));
}

// Each form draws from the random state in its own image, so the two stay in step only while they
// make the same draws. The flag becomes 4 in r5 and 1 in r6 for the guest.
void SmokeTest::Emit(uint32_t shown, double count, double speed, bool flag, uint32_t smoke) {
    model_.Emit(smoke, kFrame, flag, shown, count, speed);
    Run(sub_8212A350, smoke, kFrame, flag ? 4 : 0, flag ? 1 : 0, shown, count, speed);
}

void SmokeTest::Update(uint32_t smoke) {
    // The block's address is also what the guest has in r3 on entry, and it comes back when the
    // update makes no region test.
    const uint32_t expected = model_.Update(smoke, smoke);
    const PPCContext ctx = Run(sub_8212AA78, smoke);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), expected) << "r3 after the update";
}

// Compares bits and not float values, so -0.0 against 0.0 or two different NaNs count as a
// difference. It stops at the first one, which keeps a shifted block from flooding the report.
void SmokeTest::ExpectSame(uint32_t at, uint32_t size, const std::string& what) const {
    for (uint32_t k = 0; k < size; k += 4) {
        if (W(at + k) != model_image_.Read<uint32_t>(at + k)) {
            ADD_FAILURE() << what << ": the word at +" << k << " (0x" << std::hex << at + k << ") is 0x"
                          << W(at + k) << ", the model's 0x" << model_image_.Read<uint32_t>(at + k);
            return;
        }
    }
}

void SmokeTest::ExpectSmoke(const std::string& what, uint32_t smoke) const {
    ExpectSame(smoke, sm::kSize, what);
    // Shows a draw too many or too few even when its result was not used.
    ExpectSame(overlay_sprites::random::kState, 4, what + ": the random state");
}

}  // namespace smoke_test
