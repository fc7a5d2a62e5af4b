// CameraPass::FromViewport in both forms on copies of one image: every
// entry of both viewports, on both constant sets, compared word for word
// with r3, f1, the flush bits and the pass update's call; the zoom's edge
// values; the once-lines; and the indices and tables it refuses.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/viewport.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace fromview_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace vp = viewport;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::camera::CallLogOf;
using test_support::camera::CameraImageOptions;
using test_support::camera::ConstantSet;
using test_support::camera::FirstLogDifference;
using test_support::camera::LoggedCall;
using test_support::camera::MakeCameraImage;

// The pass update's guest address. RunForm binds it without a body, so calls to it are logged and
// its work is left out of the comparison.
constexpr uint32_t kUpdate = 0x820A3978u;
constexpr uint32_t kTable = 0x46000000u;
constexpr uint32_t kViewports[2] = {0x46001000u, 0x46002000u};

// Gives each copied word its own value: viewport 1, entry 4, word 3 holds 1040.75. Twelve words
// span 2.75, less than the 10 between entries, so a copy from the wrong entry or word cannot match
// by chance. Quarters are exact in a single.
float EntryWord(uint32_t v, uint32_t k, uint32_t j) { return static_cast<float>(1000 * v + 10 * k) + 0.25f * j; }

// Both viewports with every entry filled with values of its own; the zoom
// is negative in viewport 1.
GuestImage FromViewImage(ConstantSet constants) {
    CameraImageOptions options;
    options.constants = constants;
    GuestImage image = MakeCameraImage(options);
    image.Write<uint32_t>(vp::kTableWord, kTable);
    image.Write<uint32_t>(kTable + vp::TableEntry(0), kViewports[0]);
    image.Write<uint32_t>(kTable + vp::TableEntry(1), kViewports[1]);
    // Entry 2 is zero, which the refusal cases rely on when they ask for viewport index 2.
    image.Write<uint32_t>(kTable + vp::TableEntry(2), 0);
    for (uint32_t v = 0; v < 2; ++v) {
        for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
            const uint32_t entry = kViewports[v] + vp::Entry(k);
            for (uint32_t j = 0; j < 12; ++j) image.Write<float>(entry + vp::kEntryEye + 4 * j, EntryWord(v, k, j));
            // Rolls run from -0.7 upwards through both signs. Zoom magnitudes start at 0.25, so
            // entry 3 of viewport 1 has -0.625; none is zero, and that case is left to the zoom
            // tests further down.
            image.Write<float>(entry + vp::kEntryRoll, 0.1f * static_cast<float>(k) - 0.7f);
            image.Write<float>(entry + vp::kEntryZoom, (v == 0 ? 1.0f : -1.0f) * (0.25f + 0.125f * k));
            image.Write<float>(entry + vp::kEntryFar, 100.0f + static_cast<float>(k));
        }
    }
    // Every other pass has a plausible height; the rest keep the pattern's.
    for (uint32_t n = 0; n < cp::kCount; n += 2) image.Write<int32_t>(cp::Pass(n) + cp::kViewportHeight, 720);
    return image;
}

// What one call left behind: memory, registers and the logged guest calls. The flush bits are kept
// apart because RunForm clears them from ctx before returning.
struct FormRun {
    GuestImage after;
    PPCContext ctx;
    std::vector<LoggedCall> calls;
    uint32_t flush_left = 0;  // the flush bits the function left
};

// One form on a copy of the image, the pass update recorded and not run.
FormRun RunForm(const GuestImage& image, bool native, uint32_t pass, uint64_t vi, uint64_t ei, uint32_t flush = 0) {
    // The run owns a clone of the image, so the caller's image stays as the starting point for
    // comparisons and later runs.
    FormRun run{image.Clone(), test_support::MakeContext(), {}};
    const test_support::ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
    FakeCallees fakes(run.after);
    fakes.BindBody(kUpdate);
    run.ctx.r3 = pass;
    run.ctx.r4 = vi;
    run.ctx.r5 = ei;
    // An arbitrary value that the refusal tests expect to find unchanged in f1.
    run.ctx.f1 = 3.0;
    // Any non-zero flush turns the mode on; the value itself is not passed along.
    if (flush) guest::SetFlushMode(run.ctx);
    sub_820AA4A8(run.ctx, run.after.base());
    // Read before the mode is cleared on the next line, or it would be 0 for every run.
    run.flush_left = run.ctx.fp_control & guest::kFlushBits;
    guest::ClearFlushMode(run.ctx);
    run.calls = CallLogOf(fakes);
    return run;
}

// The translated frames' LR and saved-register slots, and SetZoom's frame
// below FromViewport's (the native computes it without one).
bool Scratch(uint32_t address) {
    // r1 here is the stack pointer at entry. FromViewport's frame is the 112 bytes below it and
    // SetZoom's the 112 below that. Of the first frame only the top 24 bytes are masked, so the
    // back chain at r1 - 112 must be the same in both forms.
    const uint32_t r1 = test_support::kStackTop - 0x100;
    const bool saved = address >= r1 - 24 && address < r1;
    const bool zoom_frame = address >= r1 - 112 - 112 && address < r1 - 112;
    return saved || zoom_frame;
}

// Takes the translated run first and the native one second. Memory is compared outside the scratch
// slots, registers and the call log in full.
void ExpectSameForms(const FormRun& t, const FormRun& n) {
    for (uint32_t a : test_support::ChangedAddresses(t.after, n.after, 16, [](uint32_t a) { return !Scratch(a); }))
        ADD_FAILURE() << "the forms differ at 0x" << std::hex << a;
    EXPECT_EQ(t.ctx.r3, n.ctx.r3);
    // Compared as bits: two equal NaNs pass, and 0.0 against -0.0 fails, neither of which a
    // comparison of doubles would give.
    EXPECT_EQ(std::bit_cast<uint64_t>(t.ctx.f1), std::bit_cast<uint64_t>(n.ctx.f1));
    EXPECT_EQ(t.ctx.r1, n.ctx.r1);
    EXPECT_EQ(t.ctx.lr, n.ctx.lr);
    EXPECT_EQ(t.flush_left, n.flush_left);
    EXPECT_EQ(t.calls, n.calls) << FirstLogDifference(t.calls, n.calls);
}

class FromViewportForms : public testing::TestWithParam<std::tuple<uint32_t, ConstantSet>> {};

// Holds the forms against each other for each entry, then checks the native run against the
// planted entry, so a mistake made by both is caught too.
TEST_P(FromViewportForms, EveryEntryCopiesAlikeAndUpdatesThePassInTheFrame) {
    const auto [vi, constants] = GetParam();
    const GuestImage image = FromViewImage(constants);
    for (uint32_t ei = 0; ei < vp::kEntryCount; ++ei) {
        SCOPED_TRACE("entry " + std::to_string(ei));
        // The pass moves along with the entry, so the loop meets both the planted height of 720 on
        // even passes and the pattern's height on odd ones.
        const uint32_t pass = cp::Pass(ei % cp::kCount);
        const FormRun t = RunForm(image, false, pass, vi, ei);
        const FormRun n = RunForm(image, true, pass, vi, ei);
        ExpectSameForms(t, n);

        const uint32_t entry = kViewports[vi] + vp::Entry(ei);
        for (uint32_t j = 0; j < 12; ++j)
            EXPECT_EQ(n.after.Read<uint32_t>(pass + cp::kEye + 4 * j), image.Read<uint32_t>(entry + vp::kEntryEye + 4 * j));
        EXPECT_EQ(n.after.Read<uint32_t>(pass + cp::kFar), image.Read<uint32_t>(entry + vp::kEntryFar));
        EXPECT_EQ(n.after.Read<uint32_t>(pass + cp::kRoll), image.Read<uint32_t>(entry + vp::kEntryRoll));
        EXPECT_EQ(n.after.Read<uint32_t>(pass + cp::kZoom), image.Read<uint32_t>(entry + vp::kEntryZoom));
        // The near plane does not come from the entry and must survive the copy.
        EXPECT_EQ(n.after.Read<uint32_t>(pass + cp::kNear), image.Read<uint32_t>(pass + cp::kNear));

        // Nothing outside the pass's copied fields, the field of view and
        // the update's frame changes.
        const auto outside = [&](uint32_t a) {
            // The first range runs in one piece from the eye to the end of the roll; the far
            // plane, zoom and field of view are single words. The rest of the pass must keep its
            // bytes.
            const bool copied = (a >= pass + cp::kEye && a < pass + cp::kRoll + 4) || (a >= pass + cp::kFar && a < pass + cp::kFar + 4) ||
                                (a >= pass + cp::kZoom && a < pass + cp::kZoom + 4) ||
                                (a >= pass + cp::kFieldOfView && a < pass + cp::kFieldOfView + 4);
            const uint32_t r1 = test_support::kStackTop - 0x100;
            // The native form's own 112-byte frame is allowed to change; a write below it, where
            // the translated SetZoom keeps its frame, is not.
            return !copied && !(a >= r1 - 112 && a < r1);
        };
        EXPECT_TRUE(test_support::ChangedAddresses(image, n.after, 8, outside).empty());

        // One update per call, on the pass just filled. It must be made from inside the frame,
        // with r1 112 bytes lower and the stack pointer from entry stored there, and with the
        // return address the translated caller has.
        ASSERT_EQ(n.calls.size(), 1u);
        EXPECT_EQ(n.calls[0].callee, kUpdate);
        EXPECT_EQ(n.calls[0].r3, pass);
        EXPECT_EQ(n.calls[0].lr, 0x820AA534u);
        EXPECT_EQ(n.calls[0].r1, test_support::kStackTop - 0x100 - 112);
        EXPECT_EQ(n.after.Read<uint32_t>(test_support::kStackTop - 0x100 - 112), test_support::kStackTop - 0x100)
            << "the back chain";
    }
}

// The constants are read from the image, so a native form that relied on built-in values would
// part from the translated one on the scrambled set.
INSTANTIATE_TEST_SUITE_P(Viewports, FromViewportForms,
                         testing::Combine(testing::Values(0u, 1u),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "FirstViewport" : "SecondViewport") +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// --- The zoom's edge values ---------------------------------------------------

struct ZoomCase {
    // The zoom is given as bits so that denormals and NaN payloads reach memory exactly as
    // written.
    const char* name;
    uint32_t zoom_bits;
    int32_t height;
};

class ZoomEdges : public testing::TestWithParam<std::tuple<ZoomCase, ConstantSet>> {};

// Uses entry 3 of viewport 0 and pass 1, and overwrites that pass's height, which as an odd pass
// would otherwise hold the pattern.
TEST_P(ZoomEdges, BothFormsAgreeAndNothingTraps) {
    const auto [c, constants] = GetParam();
    GuestImage image = FromViewImage(constants);
    image.Write<uint32_t>(kViewports[0] + vp::Entry(3) + vp::kEntryZoom, c.zoom_bits);
    image.Write<int32_t>(cp::Pass(1) + cp::kViewportHeight, c.height);
    // Both runs enter with flushing on, so the zero expected below shows that the function turns
    // it off itself. Left on, the denormal zoom 0x00000001 could count as zero.
    const FormRun t = RunForm(image, false, cp::Pass(1), 0, 3, guest::kFlushBits);
    const FormRun n = RunForm(image, true, cp::Pass(1), 0, 3, guest::kFlushBits);
    ExpectSameForms(t, n);
    EXPECT_EQ(n.flush_left, 0u) << "the scalar steps run with flushing off";
    // The zoom must reach the pass bit for bit, including the sign of zero and the NaN's payload.
    EXPECT_EQ(n.after.Read<uint32_t>(cp::Pass(1) + cp::kZoom), c.zoom_bits);
}

// Zero zoom is tried with both signs and also with a zero height, where numerator and divisor are
// both zero. The two forms need only agree here; the exact result for positive zero is pinned by
// the test that follows.
INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomEdges,
    testing::Combine(testing::Values(ZoomCase{"PositiveZero", 0x00000000u, 720},
                                     ZoomCase{"NegativeZero", 0x80000000u, 720},
                                     ZoomCase{"ADenormal", 0x00000001u, 720},
                                     ZoomCase{"Infinity", 0x7F800000u, 720},
                                     ZoomCase{"AQuietNaN", 0x7FC00001u, 720},
                                     ZoomCase{"ZeroOverZeroHeight", 0x00000000u, 0},
                                     ZoomCase{"ANegativeHeight", 0x3F800000u, -480},
                                     ZoomCase{"TheLargestHeight", 0x3F800000u, 0x7FFFFFFF}),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
    });

TEST(ZoomOfPositiveZero, GivesAnArctangentOfHalfPiAndItsReducedFieldOfView) {
    GuestImage image = FromViewImage(ConstantSet::kPlausible);
    image.Write<uint32_t>(kViewports[0] + vp::kEntryZoom, 0);
    // Half pi needs a positive numerator over zero. Pass 0 is even and so has height 720; the
    // scale must be positive too, or the angle would come out as minus half pi.
    ASSERT_GT(image.Read<float>(vp::kHalfScale), 0.0f);
    const FormRun n = RunForm(image, true, cp::Pass(0), 0, 0);
    ASSERT_EQ(n.calls.size(), 1u);
    // At the update call f1 still holds the unreduced arctangent as a full double, while the pass
    // stores the reduced angle as a single. The expected single is computed with the same image's
    // constants.
    EXPECT_EQ(n.calls[0].f1_bits, std::bit_cast<uint64_t>(1.5707963267948966));
    EXPECT_EQ(n.after.Read<uint32_t>(cp::Pass(0) + cp::kFieldOfView),
              std::bit_cast<uint32_t>(cameras::ReduceAngle(image.base(), 1.5707963267948966f)));
}

// --- Refused indices and tables ------------------------------------------------

struct MissingCase {
    const char* name;
    uint64_t vi, ei;
    uint32_t table;      // the table word
    uint32_t second;     // table entry 1
};

class MissingEntry : public testing::TestWithParam<MissingCase> {};

// Applies the row's table word and second entry over a complete image, so each refusal has a
// single cause. With a table word of 0, the entries at kTable are still intact.
TEST_P(MissingEntry, BothFormsLeaveEverythingAndDoNotUpdate) {
    const MissingCase& c = GetParam();
    GuestImage image = FromViewImage(ConstantSet::kScrambled);
    image.Write<uint32_t>(vp::kTableWord, c.table);
    image.Write<uint32_t>(kTable + vp::TableEntry(1), c.second);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const FormRun run = RunForm(image, native, cp::Pass(2), c.vi, c.ei);
        // No scratch slots are excused, so a refused call may not leave a stored register on the
        // stack in either form.
        EXPECT_TRUE(test_support::ChangedAddresses(image, run.after).empty());
        EXPECT_TRUE(run.calls.empty());
        EXPECT_EQ(run.ctx.r3, cp::Pass(2));
        EXPECT_EQ(run.ctx.f1, 3.0);
    }
}

// Viewport indices 3 and all ones lie outside the three entries, while 2 is in range but its entry
// is zero. 0x80000000 is negative when read as signed, so a signed test against an upper limit
// alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Refused, MissingEntry,
    testing::Values(MissingCase{"NoTable", 0, 0, 0, kViewports[1]},
                    MissingCase{"ViewportIndexThree", 3, 0, kTable, kViewports[1]},
                    MissingCase{"ViewportIndexAllOnes", 0xFFFFFFFFu, 0, kTable, kViewports[1]},
                    MissingCase{"TheThirdViewportIsNone", 2, 0, kTable, kViewports[1]},
                    MissingCase{"AMissingSecondViewport", 1, 5, kTable, 0},
                    MissingCase{"EntryTwenty", 0, 20, kTable, kViewports[1]},
                    MissingCase{"EntryHighBitSet", 1, 0x80000000u, kTable, kViewports[1]}),
    [](const auto& info) { return std::string(info.param.name); });

// The low words are 1 and 4, naming entry 4 of viewport 1. A test on the full 64 bits would refuse
// both values.
TEST(MissingEntryIndices, OnlyTheLowWordsOfR4AndR5Count) {
    const GuestImage image = FromViewImage(ConstantSet::kPlausible);
    const FormRun t = RunForm(image, false, cp::Pass(6), 0xFFFFFFFF00000001ull, 0x100000004ull);
    const FormRun n = RunForm(image, true, cp::Pass(6), 0xFFFFFFFF00000001ull, 0x100000004ull);
    ExpectSameForms(t, n);
    EXPECT_EQ(n.after.Read<uint32_t>(cp::Pass(6) + cp::kFar), image.Read<uint32_t>(kViewports[1] + vp::Entry(4) + vp::kEntryFar));
}

// --- Once-lines ------------------------------------------------------------------

std::map<std::string, int> FromViewLines(bool native) {
    // Each form is run in a child of its own, because a once-line already written by an earlier
    // test in this process would not appear again.
    const std::string text = test_support::LogOfAChild("QEL_FROMVIEW_ONCE_LOG", "fromview-once", [&] {
        const GuestImage image = FromViewImage(ConstantSet::kPlausible);
        // Three calls on different passes and entries, over both viewports: more than one is
        // needed to show that later calls stay silent.
        for (uint32_t k = 0; k < 3; ++k) RunForm(image, native, cp::Pass(k), k % 2, k);
    });
    std::map<std::string, int> lines;
    // Keeps only the labels of CameraPass functions, so a line written by something else does not
    // upset the exact comparison.
    for (const auto& [label, count] : test_support::NativeLabelCounts(text))
        if (label.find("CameraPass::") != std::string::npos) lines[label] = count;
    return lines;
}

TEST(FromViewportOnceLines, TheFirstCallWritesItsLineAndSetZoomsAndLaterCallsNone) {
    // The whole map is compared, so an additional CameraPass label fails as surely as a second
    // count of either line.
    const std::map<std::string, int> expected = {{"sub_820AA4A8 CameraPass::FromViewport", 1},
                                                 {"sub_820AA378 CameraPass::SetZoom", 1}};
    EXPECT_EQ(FromViewLines(true), expected);
}

// The translated forms carry no such lines, so the same three calls must leave the map empty.
TEST(FromViewportOnceLines, NoneIsWrittenWithTheSwitchOff) { EXPECT_TRUE(FromViewLines(false).empty()); }

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace fromview_test
