/*
 * Runs the trail's translated functions on one guest image and the host model on a clone of it, so
 * that a test can compare the two byte by byte. The constructor lays out the image and clones it
 * at the end; Build then makes a trail in both. From there the helpers give each step to both
 * sides, which stay comparable only while every input reaches both images. The draw is captured
 * differently: BindRecorder puts a fake in the recorder's place, and it copies each sprite list
 * into handed_.
 */
#include "trail_fixture.h"

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/trail_marker.h"
#include "support/first_difference.h"
#include "support/run_from.h"

namespace trail_marker_test {
namespace {

namespace tr = ::trail_marker::trail;
namespace fn = ::trail_marker::fn;
namespace os = ::overlay_sprites;
namespace wl = ::overlay_sprites::world_sprites::list;

}  // namespace

TrailTest::TrailTest() : set_(GetParam()), model_(model_image_) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // All eight slots get a filler word first and five are then overwritten, so slots 1, 2 and 5
    // keep theirs, slot 5 holding 0x7D000005.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(tr::kClassTable + 4 * slot, 0x7D000000u + slot);
    image_.Write<uint32_t>(tr::kClassTable + 0, fn::kTrailDestruct);
    image_.Write<uint32_t>(tr::kClassTable + 12, fn::kTrailReset);
    image_.Write<uint32_t>(tr::kClassTable + 16, fn::kTrailUpdate);
    image_.Write<uint32_t>(tr::kClassTable + 24, fn::kInit104);
    image_.Write<uint32_t>(tr::kClassTable + 28, fn::kTrailDraw);
    image_.PlaceInLookupTable(fn::kTrailDestruct, &sub_8212A1C0);
    image_.PlaceInLookupTable(fn::kTrailReset, &sub_82129498);
    image_.PlaceInLookupTable(fn::kTrailUpdate, &sub_821292E8);
    image_.PlaceInLookupTable(fn::kInit104, &sub_821292C8);
    image_.PlaceInLookupTable(fn::kTrailDraw, &sub_82129A08);
    for (uint32_t n = 0; n < os::camera::kPassCount; ++n)
        for (uint32_t k = 0; k < 12; k += 4) {
            // k is a byte offset, so each pass and axis gets its own value: for pass 2 and k = 4
            // the eye is -1000 - 20 - 4 = -1024 and the direction 0.75 + 0.5 = 1.25.
            image_.Write<float>(os::camera::Pass(n) + os::camera::kEye + k, -1000.0f - 10.0f * n - k);
            image_.Write<float>(os::camera::Pass(n) + os::camera::kDirection + k, 0.25f * (n + 1) + 0.125f * k);
        }
    image_.Write<uint32_t>(kTextureTable, kTexture);
    image_.Write<uint32_t>(kDescription, 0x11111111u);
    image_.Write<uint32_t>(kDescription + 4, 0x22222222u);
    image_.Write<uint32_t>(kDescription + 8, kSettings);
    const bool plausible = set_ == ConstantSet::kPlausible;
    image_.Write<uint32_t>(kSettingsLife, plausible ? 60u : 47u);
    image_.Write<uint32_t>(kSettings + 4, 0x5E5E5E5Eu);
    image_.Write<float>(kSettingsAlphaBase, plausible ? 40.0f : 37.8125f);
    image_.Write<uint32_t>(kSettingsFade, plausible ? 20u : 17u);
    for (const uint32_t trail : {kTrail, kTopTrail})
        for (uint32_t k = 0; k < tr::kRecordSize; k += 4) image_.Write<uint32_t>(trail + k, 0x5A000000u + k);
    // The clone comes last so that it holds everything written above; a later write to image_
    // alone leaves the two images different.
    model_image_ = image_.Clone();
}

PPCContext TrailTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) const {
    return test_support::RunFrom(function, image_, r3, r4, r5);
}

void TrailTest::Build(uint32_t trail, uint32_t count) {
    Run(sub_8212A140, trail);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = trail;
    ctx.r4 = kDescription;
    ctx.r5 = count;
    ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(tr::kClassTable + 24));
    // Written by hand after Init and repeated in the model's image below, because ExpectTrailSame
    // compares the whole record, this word included.
    image_.Write<uint32_t>(trail + tr::kTextures, kTextureTable);
    model_.Construct(trail);
    model_.Init(trail, kDescription, count);
    model_image_.Write<uint32_t>(trail + tr::kTextures, kTextureTable);
}

void TrailTest::WritePoint(float x, float y, float z, float w) const {
    WriteBoth<float>(kPoint, x);
    WriteBoth<float>(kPoint + 4, y);
    WriteBoth<float>(kPoint + 8, z);
    WriteBoth<float>(kPoint + 12, w);
}

bool TrailTest::AddPoint(uint32_t mode, uint32_t visible, double speed, double width, uint32_t trail) {
    // The caller hands both as singles widened.
    speed = static_cast<float>(speed);
    // Rounding before the two calls gives the register and the model the same value: 300.7 becomes
    // about 300.70001 for both, while 0.75 is exact.
    width = static_cast<float>(width);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = trail;
    ctx.r4 = kPoint;
    // The up vector travels as two floats to a register, high word first: r5 holds 0 and the bits
    // of 1.0f, r6 the last two zeros. The model takes the first three as plain arguments.
    ctx.r5 = 0x000000003F800000ull;
    ctx.r6 = 0;
    ctx.r7 = mode;
    ctx.r8 = visible;
    ctx.f1 = speed;
    ctx.f2 = width;
    sub_82129598(ctx, image_.base());
    const bool added = model_.AddPoint(trail, kPoint, 0.0f, 1.0f, 0.0f, mode, visible, speed, width);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), added ? 1u : 0u);
    return added;
}

void TrailTest::Update(uint32_t trail) {
    Run(sub_821292E8, trail);
    model_.Update(trail);
}

// Copies whatever kPoint holds, so WritePoint must come first; no point need have been added.
void TrailTest::SetLast(uint32_t trail) {
    Run(sub_821299D8, trail, kPoint);
    model_.SetLastPosition(trail, kPoint);
}

// AddPoint must run before SetLast, since it measures the distance from the last position: the
// other way round the distance would be 0, which the plausible set refuses. The last position
// moves and the ring ages even when the point is refused.
bool TrailTest::Tick(float x, float y, float z, uint32_t mode) {
    WritePoint(x, y, z);
    const bool added = AddPoint(mode, 1, 80.0, 0.75);
    SetLast();
    Update();
    return added;
}

// Reports the first difference in the range as a non-fatal failure, so the test goes on.
void TrailTest::ExpectSame(uint32_t at, uint32_t size, const std::string& what) const {
    const std::string difference = test_support::FirstDifference(image_, model_image_, at, size);
    if (!difference.empty()) ADD_FAILURE() << what << ": " << difference << ", the model's second";
}

void TrailTest::ExpectTrailSame(const std::string& what, uint32_t trail) const {
    ExpectSame(trail, tr::kRecordSize, what);
}

void TrailTest::WritePass(uint32_t n, const float (&eye)[3], const float (&direction)[3]) const {
    for (uint32_t k = 0; k < 3; ++k) {
        WriteBoth<float>(os::camera::Pass(n) + os::camera::kEye + 4 * k, eye[k]);
        WriteBoth<float>(os::camera::Pass(n) + os::camera::kDirection + 4 * k, direction[k]);
    }
}

// The fake reads the list during the call, before the draw can change it again. Lists are appended
// in call order and nothing here empties handed_, so a test that draws twice has to clear it in
// between.
void TrailTest::BindRecorder() {
    fakes_.BindBody(fn::kRecordListIfShown, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t list = static_cast<uint32_t>(ctx.r3);
        HandedList h{};
        h.hidden = image_.Read<uint32_t>(list + wl::kHidden);
        h.blend = image_.Read<uint32_t>(list + wl::kBlend);
        h.cull = image_.Read<uint32_t>(list + wl::kCull);
        h.count = image_.Read<uint32_t>(list + wl::kCount);
        h.texture = image_.Read<uint32_t>(list + wl::kTexture);
        h.pass = static_cast<uint32_t>(ctx.r4);
        h.layer = static_cast<uint32_t>(ctx.r5);
        h.lr = static_cast<uint32_t>(ctx.lr);
        // The count is kept as found but the reading stops at kMostQuads, so an oversized count
        // still shows in h.count without reading quads past the list's limit.
        for (uint32_t q = 0; q < h.count && q < wl::kMostQuads; ++q) {
            ModelQuad quad{};
            for (uint32_t c = 0; c < 4; ++c)
                for (uint32_t k = 0; k < 4; ++k) {
                    // Read as 32-bit words, not floats, so that a NaN is carried by its bits; as a
                    // float it would not equal itself.
                    quad.corner[c][k] = image_.Read<uint32_t>(list + wl::Corner(q, c) + 4 * k);
                    quad.colour[c][k] = image_.Read<uint32_t>(list + wl::Colour(q, c) + 4 * k);
                }
            quad.mirror = image_.Read<uint32_t>(list + wl::Mirror(q));
            quad.cell = image_.Read<uint32_t>(list + wl::Cell(q));
            h.quads.push_back(quad);
        }
        handed_.push_back(std::move(h));
    });
}

}  // namespace trail_marker_test
