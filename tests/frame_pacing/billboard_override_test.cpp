// The light billboards' build inside a draw: the billboard set's camera pass
// holds the draw's blended camera while the vertices are built, the same bits
// with and without the per-draw cache and the same as the draw start's own
// substitution, and its earlier words afterwards.
#include "frame_pacing/billboard_override.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "pacing_world.h"
#include "guest/fp_mode.h"
#include "sprites/flags.h"

// Builds billboards through the guest entry point while a draw is open and checks which camera the
// builder finds. A fake body bound at the same guest address stands in for the translated builder:
// it copies the camera words it can see into seen_, then lets a test write to the pass. StartDraw
// opens the draw and can hand back the blended words that the draw start would have written, and
// Build makes the call. Tests compare three states: the title's words before the call, the words
// seen inside it, and the words left afterwards. MovePasses has to come before StartDraw, so that
// the draw has pairs to blend.
extern "C" void sub_8209C6E0(PPCContext& ctx, uint8_t* base);

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using interpolation::DrawState;
using test_support::ScopedSwitch;

constexpr uint32_t kBuild = 0x8209C6E0;
// Guest address of the billboard set. Its first word holds the address of a camera pass record,
// which is how the fake body finds the camera.
constexpr uint32_t kSet = test_support::kScratch + 0x2000;
// The first two passes get pairs in MovePasses. kStillPass never does, so it has nothing to blend.
constexpr uint32_t kPass = 3, kOtherPass = 5, kStillPass = 7;

// The words of a camera pass the build reads: view (+16), view-projection
// (+144) and the three look-at slots (+400, +416, +432) with their fourth
// words.
struct CameraWords {
    // Kept as raw words, not floats, so that equality means the same bits: 0.0 and -0.0 differ,
    // and a NaN pattern equals itself.
    std::array<uint32_t, 16> view, viewProjection;
    std::array<uint32_t, 12> lookAt;
    bool operator==(const CameraWords&) const = default;
};

CameraWords ReadCamera(const test_support::GuestImage& image, uint32_t pass) {
    CameraWords w;
    for (uint32_t k = 0; k < 16; ++k) {
        w.view[k] = image.Read<uint32_t>(pass + interpolation::kPassView + 4 * k);
        w.viewProjection[k] = image.Read<uint32_t>(pass + interpolation::kPassViewProjection + 4 * k);
    }
    // The three slots lie 16 bytes apart, so one run of twelve words from the eye covers them all:
    // eye 0-3, target 4-7, up 8-11. Words 3, 7 and 11 are the fourth words.
    for (uint32_t k = 0; k < 12; ++k) w.lookAt[k] = image.Read<uint32_t>(pass + interpolation::kPassLookAtEye + 4 * k);
    return w;
}

// Unit quaternion in x, y, z, w order, built from the half angle: 0.3 rad gives about (0, 0.149,
// 0, 0.989).
interpolation::Quaternion AboutY(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }

class BillboardBuild : public PacingWorld {
protected:
    BillboardBuild() {
        // DrawState is one object shared by the whole process, so it is reset here and again in
        // the destructor to keep pairs and an open draw from reaching another test.
        DrawState::Get().ResetForTesting();
        // The title's words in every pass the tests use, different per pass.
        for (uint32_t p : {kPass, kOtherPass, kStillPass}) {
            const uint32_t pass = interpolation::CameraPassRecord(p);
            for (uint32_t k = 0; k < 16; ++k) {
                // Pass 3 gets 300 to 315 in its view and pass 5 gets 500 to 515, so a word read
                // from the wrong pass or index shows up in a comparison.
                image_.Write<float>(pass + interpolation::kPassView + 4 * k, 100.0f * p + k);
                image_.Write<float>(pass + interpolation::kPassViewProjection + 4 * k, -50.0f * p - k);
            }
            for (uint32_t k = 0; k < 12; ++k) {
                // Fourth words carry a bit pattern that depends on the index, such as 0xA5A50003
                // for word 3, so a blend that touched them would be noticed.
                image_.Write<uint32_t>(pass + interpolation::kPassLookAtEye + 4 * k,
                                       k % 4 == 3 ? 0xA5A50000u + k : std::bit_cast<uint32_t>(7.5f * p + k));
            }
        }
        image_.Write<uint32_t>(kSet, interpolation::CameraPassRecord(kPass));
        // The camera is captured before change_in_build_ runs, so seen_ holds what the build was
        // given and not what it wrote. The 42 lets Build show that the body's result comes back to
        // the caller.
        fakes_.BindBody(kBuild, [this](PPCContext& ctx, uint8_t*) {
            seen_.push_back(ReadCamera(image_, Low(image_.Read<uint32_t>(Low(ctx.r3)))));
            if (change_in_build_) change_in_build_();
            ctx.r3 = 42;
        });
    }
    ~BillboardBuild() override { DrawState::Get().ResetForTesting(); }

    // Pairs for the moving passes, as a logic draw's stock-taking leaves them.
    void MovePasses() {
        DrawState& s = DrawState::Get();
        for (uint32_t p : {kPass, kOtherPass}) {
            const float f = static_cast<float>(p);
            interpolation::Matrix projection{};
            projection[0] = 1.2f + f;
            projection[5] = 1.6f;
            projection[10] = 1.001f;
            projection[11] = 1.0f;
            projection[14] = -0.1f * f;
            // For pass 3 the two poses are a turn of 0.3 and 0.6 rad at positions (3, 2, -3) and
            // (4.5, 2.25, -2). Every component moves, so a blend between them matches neither end.
            s.passCameraPairs.push_back({p, {AboutY(0.1f * f), {f, 2.0f, -3.0f}},
                                         {AboutY(0.1f * f + 0.3f), {f + 1.5f, 2.25f, -2.0f}}, projection});
            s.lookAtPairs.push_back({p, {{f, 1, 2}, {3, 4, f}, {0, 1, 0}}, {{f + 2, 1.5f, 2}, {3, 5, f}, {0.1f, 1, 0}}});
        }
    }

    // Starts a render-only draw at a tick progress near 0.37; with
    // blend_while_drawing the draw's own substitution is taken and put back.
    void StartDraw(CameraWords* substitution = nullptr) {
        frame_pacing::GetFramePacer().tick_start = kStart - 12'345'678;
        // The switch lasts until this function returns, so a later Build runs with
        // blend_while_drawing back at its earlier value.
        ScopedSwitch whileDrawing(FLAGS_blend_while_drawing_storage_(), substitution != nullptr);
        interpolation::BlendState_BeforeDraw(image_.base(), true);
        if (substitution == nullptr) return;
        DrawState& s = DrawState::Get();
        *substitution = ReadCamera(image_, interpolation::CameraPassRecord(kPass));
        // Puts the title's words back from what the draw start saved. Without this the pass would
        // already hold the blend, and a build that substituted nothing would still pass.
        DrawState::Restore(image_.base(), s.savedPassMatrices);
        DrawState::RestoreTriples(image_.base(), s.savedLookAts);
    }

    uint32_t Build(uint32_t set = kSet) {
        PPCContext ctx = Context();
        ctx.r3 = set;
        // An arbitrary marker, compared after the call to show that the caller's LR survives the
        // substitution around the body.
        ctx.lr = 0x82001234;
        sub_8209C6E0(ctx, image_.base());
        EXPECT_EQ(ctx.lr, 0x82001234u);
        return Low(ctx.r3);
    }

    ScopedSwitch interpolate_{FLAGS_interpolate_draw_state_storage_(), true};
    // With the native version off, the call reaches the body bound at kBuild. The test of the
    // native version turns it on for itself.
    ScopedSwitch translated_{FLAGS_native_billboards_storage_(), false};
    std::vector<CameraWords> seen_;
    std::function<void()> change_in_build_;
};

class CachedOrNot : public BillboardBuild, public testing::WithParamInterface<bool> {};

// Runs with the cache off and on against the same expected bits, so the cache may not change a
// result.
TEST_P(CachedOrNot, SeesTheDrawStartsBlendedCameraAndLeavesThePassAsItWas) {
    ScopedSwitch cache(FLAGS_cache_billboard_cameras_storage_(), GetParam());
    MovePasses();
    CameraWords substitution;
    StartDraw(&substitution);
    const CameraWords title = ReadCamera(image_, interpolation::CameraPassRecord(kPass));
    // Guards the comparisons below: if blend and title were equal, a build that substituted
    // nothing would pass too.
    ASSERT_NE(substitution.view, title.view) << "the fixture's camera moves";
    ASSERT_NE(substitution.lookAt, title.lookAt);

    EXPECT_EQ(Build(), 42u);
    // With the cache on, this call can be served from the first one's blend. It also shows that
    // putting the title's words back after the first build does not spoil the second.
    EXPECT_EQ(Build(), 42u) << "a second set of the same draw";
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0], substitution);
    EXPECT_EQ(seen_[1], substitution);
    for (uint32_t k : {3u, 7u, 11u}) EXPECT_EQ(seen_[0].lookAt[k], 0xA5A50000u + k) << "fourth word " << k;
    EXPECT_EQ(ReadCamera(image_, interpolation::CameraPassRecord(kPass)), title);
    EXPECT_TRUE(DrawState::Get().insideDraw);
}

INSTANTIATE_TEST_SUITE_P(BillboardBuild, CachedOrNot, testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Cached") : std::string("Uncached"); });

struct UnblendedCase {
    const char* name;
    bool interpolate;
    bool insideDraw;
    uint32_t pass;
};
// Each case takes away one condition for blending and keeps the other two, so the title's words
// must be seen during the build and remain after it.
TEST_F(BillboardBuild, BuildsFromThePassAsItStands) {
    const UnblendedCase cases[] = {
        {"OutsideADraw", true, false, kPass},
        {"InterpolationOff", false, true, kPass},
        {"APassWithoutPairs", true, true, kStillPass},
    };
    for (const UnblendedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the draw left open by the previous case. OutsideADraw depends on no draw being
        // open.
        DrawState::Get().ResetForTesting();
        MovePasses();
        if (c.insideDraw) StartDraw();
        // Set after StartDraw, so InterpolationOff covers a draw that began with interpolation on
        // and had it switched off before the build.
        ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), c.interpolate);
        const uint32_t pass = interpolation::CameraPassRecord(c.pass);
        image_.Write<uint32_t>(kSet, pass);
        const CameraWords title = ReadCamera(image_, pass);
        seen_.clear();
        Build();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0], title);
        EXPECT_EQ(ReadCamera(image_, pass), title);
    }
}

// Putting back goes by whole slots or matrices: one word written by the builder makes its entire
// slot or matrix keep what the build left, while untouched ones return to the title's words.
TEST_F(BillboardBuild, WordsTheBuilderChangedKeepTheBuildersValues) {
    MovePasses();
    StartDraw();
    const uint32_t pass = interpolation::CameraPassRecord(kPass);
    const CameraWords title = ReadCamera(image_, pass);
    change_in_build_ = [&] {
        // This is word 5 of lookAt, the target's second component. The next write is word 2 of the
        // view-projection.
        image_.Write<float>(pass + interpolation::kPassLookAtTarget + 4, 99.0f);
        image_.Write<float>(pass + interpolation::kPassViewProjection + 8, -99.0f);
    };
    Build();
    CameraWords expected = title;
    // Words 4 and 6 were not written by the builder, yet they stay blended because word 5 shares
    // their slot. Word 7 needs no line, as the blend leaves fourth words alone.
    expected.lookAt[4] = seen_.at(0).lookAt[4];
    expected.lookAt[5] = std::bit_cast<uint32_t>(99.0f);
    expected.lookAt[6] = seen_.at(0).lookAt[6];
    expected.viewProjection = seen_.at(0).viewProjection;
    expected.viewProjection[2] = std::bit_cast<uint32_t>(-99.0f);
    EXPECT_EQ(ReadCamera(image_, pass), expected)
        << "eye, up and the view come back; the changed target slot and view-projection keep what the build left";
}

TEST_F(BillboardBuild, TheCacheHoldsTheDrawsBlendUntilTheNextDraw) {
    ScopedSwitch cache(FLAGS_cache_billboard_cameras_storage_(), true);
    MovePasses();
    StartDraw();
    Build();
    // Pairs changed within the draw do not reach its later sets ...
    DrawState& s = DrawState::Get();
    // Moves one end of each pair while the draw is open. A build that blended afresh would now see
    // another camera, so equality with the first shows that the cached blend was used.
    for (auto& pair : s.lookAtPairs) pair.current.eye[0] += 4.0f;
    for (auto& pair : s.passCameraPairs) pair.current.position[0] += 4.0f;
    Build();
    // ... and do reach the next draw's.
    StartDraw();
    // StartDraw sets the same tick start again, so the difference from the first build comes from
    // the moved pairs and not from a new progress.
    Build();
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[1], seen_[0]);
    EXPECT_NE(seen_[2].view, seen_[0].view);
    EXPECT_NE(seen_[2].lookAt, seen_[0].lookAt);
}

TEST_F(BillboardBuild, NativeAllocationsTakeAGuestFrameAndLeaveR1AndLrAsTheyCame) {
    ScopedSwitch native(FLAGS_native_billboards_storage_(), true);
    constexpr uint32_t kList = test_support::kScratch + 0x3000, kMaterial = test_support::kScratch + 0x3400;
    image_.Write<uint32_t>(kMaterial, 0);  // a kind drawn as no quads: the two declaration slots only
    struct Seen {
        uint32_t r1, backChain, lr, list, count;
    };
    std::vector<Seen> seen;
    // Stands in for the allocation the native build calls, and records the registers and the stack
    // word at r1 as the callee would find them.
    fakes_.BindBody(0x8258CAA0, [&](PPCContext& ctx, uint8_t*) {
        seen.push_back({Low(ctx.r1), image_.Read<uint32_t>(Low(ctx.r1)), Low(ctx.lr), Low(ctx.r3), Low(ctx.r4)});
        ctx.r3 = 0;  // refused: nothing is written
    });
    PPCContext ctx = Context();
    const uint64_t r1 = ctx.r1;
    // The upper half is filled with ones to show that the set's address is taken from the low 32
    // bits and that the result does not inherit them.
    ctx.r3 = 0xFFFFFFFF00000000ull | kSet;
    ctx.r4 = kList;
    ctx.r5 = kMaterial;
    ctx.lr = 0x82004321;
    ctx.fp_control |= guest::kFlushBits;
    sub_8209C6E0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u) << "the vertex count, zero-extended";
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, 0x82004321u);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& call : seen) {
        // The callee must find a frame of 304 bytes below the caller's r1, with the caller's r1
        // stored at its foot as the back chain.
        EXPECT_EQ(call.r1, Low(r1) - 304);
        EXPECT_EQ(call.backChain, Low(r1));
        EXPECT_EQ(call.list, kList);
        EXPECT_EQ(call.count, 1u);
        EXPECT_NE(call.lr, 0x82004321u) << "LR is the allocation's tag";
    }
    // seen_ belongs to the fixture's fake builder, unlike the local seen, which holds the
    // allocation calls.
    EXPECT_TRUE(seen_.empty()) << "the translated body is not run";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
