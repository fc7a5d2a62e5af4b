/*
 * Lays out one driver's path in a guest memory image and runs the line-planning functions on it as
 * translated and as native code. The setters write entries, corners and counts into the shared
 * image, and each run works on a clone, so one set-up serves several runs. Translated and Native
 * wrap both kinds of function in the same call shape. Compare hands the pair to RunTwoForms with a
 * mask over the stack words they may leave differently, and ExpectSame turns what remains into
 * test failures.
 */
#include "line_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/corners.h"
#include "ai_drivers/line.h"
#include "ai_drivers/records.h"
#include "ai_line_guest.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"

namespace line_test {
namespace {

namespace pa = ai_drivers::path;
namespace en = ai_drivers::entry;
namespace co = ai_drivers::corner;
namespace cp = ai_drivers::corner_profile;
namespace lf = ai_drivers::line_frames;
using test_support::physics::GuestFrame;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Bound on the nested spread frames that get masked. A call that nested deeper would leave frame
// words outside the mask, where they count as differences.
constexpr uint32_t kSpreadLevels = 80;

// A clamp below a caller at `depth`, with every spread level below it.
void AddClampChain(std::vector<GuestFrame>& frames, uint32_t depth) {
    frames.push_back({depth, lf::kClampOffset, lf::kClampOffsetSaved});
    // Level k lies k whole spread frames under the clamp's own: at depth 0, level 2 starts at
    // kClampOffset + 2 * kSpreadOffset.
    for (uint32_t k = 0; k < kSpreadLevels; ++k)
        frames.push_back({depth + lf::kClampOffset + lf::kSpreadOffset * k, lf::kSpreadOffset, lf::kSpreadOffsetSaved});
}

// Every frame the translated function could open below the test's r1;
// PlanLine's without corners or with them.
std::vector<GuestFrame> Candidates(Fn fn, bool corners) {
    // Each depth is the sum of the frame sizes of the callers above, so a changed frame size moves
    // everything below it.
    std::vector<GuestFrame> frames;
    switch (fn) {
        case Fn::kClampOffset:
            AddClampChain(frames, 0);
            break;
        case Fn::kSpreadOffset:
            for (uint32_t k = 0; k < kSpreadLevels; ++k)
                frames.push_back({lf::kSpreadOffset * k, lf::kSpreadOffset, lf::kSpreadOffsetSaved});
            break;
        case Fn::kContinueLine:
            frames.push_back({0, lf::kContinueLine, lf::kContinueLineSaved});
            AddClampChain(frames, lf::kContinueLine);
            break;
        case Fn::kFollowTargets:
            frames.push_back({0, lf::kFollowTargets, lf::kFollowTargetsSaved});
            AddClampChain(frames, lf::kFollowTargets);
            break;
        case Fn::kPlanLine:
            frames.push_back({0, lf::kPlanLine, lf::kPlanLineSaved});
            // Without corners PlanLine's continuation sits directly below it; with corners
            // PlanCorners' frame comes between, and the whole chain lies that much deeper.
            if (!corners) {
                frames.push_back({lf::kPlanLine, lf::kContinueLine, lf::kContinueLineSaved});
                AddClampChain(frames, lf::kPlanLine + lf::kContinueLine);
                break;
            }
            frames.push_back({lf::kPlanLine, lf::kPlanCorners, lf::kPlanCornersSaved});
            frames.push_back({lf::kPlanLine + lf::kPlanCorners, lf::kContinueLine, lf::kContinueLineSaved});
            AddClampChain(frames, lf::kPlanLine + lf::kPlanCorners + lf::kContinueLine);
            // The corner phase starts at the same depth as the continuation because both are
            // called from PlanCorners and take the same stack space in turn.
            frames.push_back({lf::kPlanLine + lf::kPlanCorners, lf::kCornerPhase, lf::kCornerPhaseSaved});
            AddClampChain(frames, lf::kPlanLine + lf::kPlanCorners + lf::kCornerPhase);
            break;
    }
    return frames;
}

}  // namespace

LineImage::LineImage(ConstantSet set, int16_t head) : ai_(set) {
    ai_.PlaceDriverTable();
    driver_ = ai_.Driver(kSlot);
    path_ = driver_ + ai_drivers::driver::kPath;
    image().Write<uint32_t>(path_ + pa::kOwner, driver_);
    image().Write<int16_t>(path_ + pa::kHeadIndex, head);
    image().Write<float>(path_ + pa::kStepTime, 0.75f);
    // Every entry word the planning could write or read holds a word of its own.
    for (uint32_t slot = 0; slot < pa::kRingEntries; ++slot) {
        // Both factors are powers of two, so the fill values are exact: slot 2 at offset 16 would
        // hold 0.5 + 0.125 = 0.625. Neighbouring words of an entry differ by 0.03125, so a read or
        // write one word off shows.
        const uint32_t e = path_ + pa::kRing + slot * en::kSize;
        for (uint32_t at = en::kLineOffset; at < en::kSliceRecord; at += 4)
            image().Write<float>(e + at, 0.25f * static_cast<float>(slot) + 0.0078125f * static_cast<float>(at));
    }
}

// Turns a position counted from the head into a ring slot's address. With the head on the last
// slot, entry 1 wraps to slot 0. The head is read from the image at each call, and head + i must
// not be negative, since % keeps the sign.
uint32_t LineImage::Entry(int i) const {
    const int slot = (image().Read<int16_t>(path_ + pa::kHeadIndex) + i) % static_cast<int>(pa::kRingEntries);
    return path_ + pa::kRing + static_cast<uint32_t>(slot) * en::kSize;
}

// Sets seven words; the rest of the entry keeps the constructor's fill.
void LineImage::SetEntry(int i, const EntryWords& w) const {
    const uint32_t e = Entry(i);
    image().Write<float>(e + en::kLineOffset, w.line);
    image().Write<float>(e + en::kFrameShift, w.shift);
    image().Write<float>(e + en::kLowLimit, w.low_limit);
    image().Write<float>(e + en::kHighLimit, w.high_limit);
    image().Write<float>(e + en::kLowBound, w.low_bound);
    image().Write<float>(e + en::kHighBound, w.high_bound);
    image().Write<float>(e + en::kLaneOffset, w.lane);
}

// More entries than the ring has slots would wrap and overwrite the first ones. The entry count
// follows the vector, while line_count is the caller's choice: three entries with a line_count of
// 1 store 3 and 1.
void LineImage::SetEntries(const std::vector<EntryWords>& entries, int16_t line_count) const {
    for (size_t i = 0; i < entries.size(); ++i) SetEntry(static_cast<int>(i), entries[i]);
    SetCounts(static_cast<int16_t>(entries.size()), line_count);
}

void LineImage::SetCounts(int16_t entry_count, int16_t line_count) const {
    image().Write<int16_t>(path_ + pa::kEntryCount, entry_count);
    image().Write<int16_t>(path_ + pa::kLineCount, line_count);
}

void LineImage::SetStepTime(float step) const { image().Write<float>(path_ + pa::kStepTime, step); }

// Gives corner k a profile record of its own, kProfileStride apart and outside the path. An empty
// list stores a count of 0, which also makes Compare choose the frames without corners.
void LineImage::SetCorners(const std::vector<CornerShape>& corners) const {
    for (size_t k = 0; k < corners.size(); ++k) {
        const CornerShape& c = corners[k];
        const uint32_t corner = path_ + pa::kCorners + co::kSize * static_cast<uint32_t>(k);
        const uint32_t profile = kProfiles + kProfileStride * static_cast<uint32_t>(k);
        image().Write<int16_t>(profile + cp::kEntryPoint, c.entry_point);
        image().Write<int16_t>(profile + cp::kApexPoint, c.apex_point);
        image().Write<int16_t>(profile + cp::kExitPoint, c.exit_point);
        // Only the first point's offset is written.
        image().Write<float>(profile + cp::kPoints + cp::kPointOffset, c.ideal);
        // The profile's words are written in either case; a cleared flag only makes the corner's
        // pointer null, so a test can drop the profile and the points separately.
        image().Write<uint32_t>(corner + co::kProfile, c.profile ? profile : 0u);
        image().Write<uint32_t>(corner + co::kPoints, c.points ? profile + cp::kPoints : 0u);
        // The start fills the second halfword of the id field; the first is left as it was.
        image().Write<int16_t>(corner + co::kCornerId + 2, c.start);
        image().Write<float>(corner + co::kTurnSign, c.turn_sign);
    }
    image().Write<int16_t>(path_ + pa::kCornerCount, static_cast<int16_t>(corners.size()));
}

// The entry's address comes from the fixture's own head index, not the run's, so i means the same
// entry before and after the call.
float LineImage::LineIn(const test_support::GuestImage& run, int i) const {
    return run.Read<float>(Entry(i) + en::kLineOffset);
}

PPCContext LineImage::Context() const {
    PPCContext ctx = AiImage::Context();
    ctx.fp_control = kFlushOnEntry;
    // Junk in the upper half shows up code that takes the whole 64-bit register for an address.
    // Only r3 is set here; ContinueLine, ClampOffset and SpreadOffset also read r4 to r6.
    ctx.r3 = 0xDEADBEEF00000000ull | path_;
    return ctx;
}

LineImage::Run LineImage::RunTranslated(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    Translated(fn)(run.ctx, run.image.base());
    return run;
}

LineImage::Run LineImage::RunNative(Fn fn, const PPCContext& ctx) const {
    Run run{image().Clone(), ctx};
    Native(fn)(run.ctx, run.image.base());
    return run;
}

test_support::DifferentialOutcome LineImage::Compare(Fn fn, const PPCContext& ctx) const {
    // Every frame the call could open is masked, whether it opened or not:
    // later calls reuse the stack, so the frames that opened cannot be told
    // from the words left. With corners the two chains below the phases and
    // below the continuation overlap; their masks hide only the running
    // index words of the continuation's deeper spread levels.
    test_support::ScratchMask mask;
    // Read before either form runs, from the image both start from. It matters for PlanLine alone.
    const bool corners = image().Read<int16_t>(path_ + pa::kCornerCount) > 0;
    for (const GuestFrame& frame : Candidates(fn, corners))
        test_support::physics::AddFrameWords(mask, Low(ctx.r1), frame);
    return test_support::RunTwoForms(image(), ctx, Translated(fn), Native(fn), mask);
}

Form Translated(Fn fn) {
    switch (fn) {
        case Fn::kPlanLine: return [](PPCContext& c, uint8_t* base) { ai_guest::AiPath_PlanLine(c, base); };
        case Fn::kFollowTargets: return [](PPCContext& c, uint8_t* base) { ai_guest::AiPath_FollowTargets(c, base); };
        case Fn::kContinueLine: return [](PPCContext& c, uint8_t* base) { ai_guest::AiPath_ContinueLine(c, base); };
        case Fn::kClampOffset: return [](PPCContext& c, uint8_t* base) { ai_guest::AiPath_ClampOffset(c, base); };
        case Fn::kSpreadOffset: return [](PPCContext& c, uint8_t* base) { ai_guest::AiPath_SpreadOffset(c, base); };
    }
    // Reached only by a value without a case; the empty Form cannot be called.
    return {};
}

// The natives run as the path update reaches them: the flush bits already
// clear, the frame its caller's r1 less the translated frame's size.
Form Native(Fn fn) {
    return [fn](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        const uint32_t r1 = Low(c.r1);
        switch (fn) {
            case Fn::kPlanLine: {
                const uint32_t r3 = ai_drivers::PlanLine(base, Low(c.r3), r1 - lf::kPlanLine);
                // The native result has 32 bits, so assigning it every time would clear the junk
                // Context puts in r3's upper half. When PlanLine returns the path it was given,
                // the register stays whole.
                if (r3 != Low(c.r3)) c.r3 = r3;
                break;
            }
            case Fn::kFollowTargets:
                ai_drivers::FollowTargets(base, Low(c.r3), r1 - lf::kFollowTargets);
                break;
            case Fn::kContinueLine:
                ai_drivers::ContinueLine(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), r1 - lf::kContinueLine);
                break;
            case Fn::kClampOffset:
                ai_drivers::ClampOffset(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), r1 - lf::kClampOffset);
                break;
            case Fn::kSpreadOffset:
                ai_drivers::SpreadOffset(base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), r1 - lf::kSpreadOffset);
                break;
        }
    };
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    // ADD_FAILURE does not stop the test, so every difference is reported.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

}  // namespace line_test
