/*
 * Prepares guest memory and registers for the three distance functions and runs each in its
 * translated and native form. A test loads a route first, builds a context with one of the Call
 * helpers and hands both to the matching BothWays helper, which reports differences as test
 * failures and returns the outcome. What is compared on the stack depends on the function: the
 * data words of a frame count, the rest of the stack around them is masked. CountLines instead
 * runs both forms on the given image to count what they log.
 */
#include "distance_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "track_route/flags.h"

namespace track_route_test {

using test_support::GuestImage;
using test_support::ScratchMask;

namespace {

constexpr uint32_t kStackBelow = 0x1000;
constexpr uint32_t kWalkFrame = 176;

// The callee frames, the back chain and, for a framed function, its save
// area above its data words [data_begin, data_end).
ScratchMask FramesAround(uint32_t data_begin, uint32_t data_end) {
    // Each range is a start and a length. For PathDistance, with its frame 288 below the entry r1
    // and data at +80 to +191, they are 3888 bytes below the data and 96 above it.
    return {{{kStepEntryR1 - kStackBelow, data_begin - (kStepEntryR1 - kStackBelow)},
             {data_end, kStepEntryR1 - data_end}}};
}

test_support::DifferentialOutcome BothWays(const GuestImage& image, const PPCContext& ctx, PPCFunc* function,
                                           const ScratchMask& mask) {
    auto outcome = test_support::RunBothForms(image, ctx, function, FLAGS_native_track_route_storage_(), mask);
    // ADD_FAILURE does not stop the test, so every difference is listed and the caller still gets
    // its outcome.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    return outcome;
}

}  // namespace

void LoadDistanceRoute(const GuestImage& image, const RouteBuilder& route, test_support::physics::ConstantSet set) {
    test_support::physics::WriteTitleConstants(image, set);
    test_support::course::LoadRoute(image, route.Build(), test_support::course::Form::kNative);
    // The load relocates the table entries of the counted sections only; the
    // records past the count are made readable, so that a link to one finds
    // a real record whose links would join up if it were taken.
    const uint32_t file = image.Read<uint32_t>(kRoute);
    const uint32_t table = image.Read<uint32_t>(file + test_support::course::route_file::kSectionTable);
    // A negative count is taken as 0; cast straight to size_t it would become huge and the loop
    // below would not run.
    const auto counted =
        static_cast<size_t>(std::max(0, image.Read<int32_t>(file + test_support::course::route_file::kSectionCount)));
    for (size_t k = counted; k < route.sections.size(); ++k) {
        const uint32_t entry = table + 4 * static_cast<uint32_t>(k);
        // With five records and a count of 3, entries 3 and 4 still hold file offsets here. The
        // address may be added only once, so this must follow a fresh load.
        image.Write<uint32_t>(entry, image.Read<uint32_t>(entry) + file);
    }
}

PPCContext DistanceCall(uint32_t fp_control) {
    PPCContext ctx = test_support::MakeContext(kStepEntryR1);
    ctx.r3 = kRouteR3;
    ctx.r4 = kPositionA;
    ctx.r5 = kPositionB;
    ctx.fp_control = fp_control;
    return ctx;
}

PPCContext PathCall(Position a, Position b, int32_t count, uint32_t fp_control) {
    PPCContext ctx = test_support::MakeContext(kStepEntryR1);
    const auto word = [](Position p) {
        // Section in the upper half, offset in the lower: {1, 2} gives 0x00010002. Going through
        // uint16_t stops a negative offset from filling the section's half with ones, and {-1, 3}
        // gives 0xFFFF0003.
        return (static_cast<uint32_t>(static_cast<uint16_t>(p.section)) << 16) | static_cast<uint16_t>(p.offset);
    };
    ctx.r3 = kRouteR3;
    ctx.r4 = word(a);
    ctx.r5 = word(b);
    ctx.r6 = kPath;
    ctx.r7 = static_cast<uint32_t>(count);
    ctx.fp_control = fp_control;
    return ctx;
}

PPCContext WalkCall(uint32_t kind, float distance) {
    PPCContext ctx = test_support::MakeContext(kStepEntryR1);
    ctx.r3 = kWalkOut;
    ctx.r4 = kind;
    ctx.f1 = distance;
    ctx.fp_control = test_support::kDefaultFpControl | kFlushBits;
    return ctx;
}

test_support::DifferentialOutcome DistanceBothWays(const GuestImage& image, const PPCContext& ctx) {
    // Both bounds are the entry r1, so no data words are compared: the first range takes the whole
    // 0x1000 bytes and the second is empty.
    return BothWays(image, ctx, sub_820F9278, FramesAround(kStepEntryR1, kStepEntryR1));
}

test_support::DifferentialOutcome PathBothWays(const GuestImage& image, const PPCContext& ctx) {
    return BothWays(image, ctx, sub_820FA9D0, FramesAround(kPathScratch + 80, kPathScratch + 192));
}

test_support::DifferentialOutcome WalkBothWays(const GuestImage& image, const PPCContext& ctx) {
    const uint32_t frame = kStepEntryR1 - kWalkFrame;
    return BothWays(image, ctx, sub_820FA8F8, FramesAround(frame + 80, frame + 128));
}

float F1(const PPCContext& ctx) { return static_cast<float>(ctx.f1); }
// The bits tell 0 from -0, which compare equal as floats.
uint32_t F1Word(const PPCContext& ctx) { return ppc_ops::DoubleToSingleBits(ctx.f1); }

LineCounts CountLines(const GuestImage& image, const PPCContext& ctx, PPCFunc* function, std::string_view line) {
    LineCounts counts{};
    for (bool native : {false, true}) {
        // A new capture for each pass keeps the two counts apart.
        test_support::LogFileCapture log;
        test_support::ScopedSwitch on(FLAGS_native_track_route_storage_(), native);
        // Each form starts from the same registers, but memory is shared: the native run sees what
        // the translated one wrote.
        PPCContext run = ctx;
        function(run, image.base());
        (native ? counts.native : counts.translated) = test_support::Occurrences(log.Text(), line);
    }
    return counts;
}

}  // namespace track_route_test
