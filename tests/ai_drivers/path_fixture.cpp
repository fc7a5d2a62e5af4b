/*
 * Builds a small race in a guest memory image and runs four path functions on it, each in a
 * translated and a native form. PathWorld places route, cars and race, sets the drivers up, then
 * scrambles the tested path block and the stack below kEntryR1. Context makes the registers for a
 * call, and RunForms passes them with the image and the masks of CallFrames to the comparison.
 * That works on copies, so a test that wants the result in memory calls RunNativeOn afterwards.
 * The masks mirror the translated call tree, so frame sizes and call depths here must agree with
 * it.
 */
#include "path_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/avoid.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/drop.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/line.h"
#include "ai_drivers/others.h"
#include "ai_drivers/path.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/resets.h"
#include "ai_path_guest.h"
#include "c_runtime/flags.h"
#include "guest/fp_mode.h"
#include "support/ai_setup.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

// RunTranslated calls this one directly; the two below are only needed as function pointers for
// the lookup table.
PPC_FUNC(sub_8213F530);
PPC_FUNC(sub_8213C908);  // AiPath::NormalizeByBranch, through its override
PPC_FUNC(sub_8213B428);  // AiPath::NormalizeByLane

namespace ai_drivers_path_test {
namespace {

namespace pf = ai_drivers::path_frames;
namespace bf = ai_drivers::branch_frames;
namespace cf = ai_drivers::corner_frames;
namespace df = ai_drivers::drop_frames;
namespace rf = ai_drivers::range_frames;
namespace of = ai_drivers::others_frames;
namespace af = ai_drivers::avoid_frames;
namespace lf = ai_drivers::line_frames;
namespace phys = test_support::physics;

constexpr uint32_t kStackFill = 0x8000u;  // bytes below r1 the fixture scrambles
// How deep the line planning's clamp and spread chains are masked.
constexpr uint32_t kChainLevels = 48;

// Guest addresses are 32 bits wide, so this drops the garbage that Context puts in the upper
// halves of r4 to r6.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Steps a linear congruential generator that wraps at 32 bits, so one seed always gives the same
// words. The top four bits choose the kind: 0 gives a NaN from 0x7FA00000 to 0x7FA000FF, 1 a
// denormal from 3 to 18, and the rest return the state itself. The state advances the same way
// whichever kind comes out.
uint32_t Scrambled(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    switch (state >> 28) {
        case 0: return 0x7FA00001u ^ (state & 0xFF);  // signalling NaN
        case 1: return 0x00000003u + (state & 0xF);   // denormal
        default: return state;
    }
}

// `depth` is how far the caller's r1 lies below kEntryR1: 0 for the tested function's own frame,
// and the sum of the frame sizes above it for a nested one.
void Add(test_support::ScratchMask& mask, uint32_t depth, uint32_t size, uint32_t saved_bytes) {
    phys::AddFrameWords(mask, kEntryR1, {depth, size, saved_bytes});
}
template <class F>
void AddFrame(test_support::ScratchMask& mask, uint32_t depth, F frame) {
    // `saved` counts 8-byte registers while Add takes bytes, so 5 saved registers become 40. The
    // constants ending in Saved are passed to Add as they are.
    Add(mask, depth, frame.size, 8 * frame.saved);
}

void AddFindSideSection(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrame(mask, depth, pf::kFindSideSection);
    AddFrame(mask, depth + pf::kFindSideSection.size, bf::kCompareBranches);
}

void AddExtend(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrame(mask, depth, pf::kExtend);
    // The callees of one function run one after another, so they all start at this depth and their
    // masks overlap. Only a callee's own callees go deeper.
    const uint32_t below = depth + pf::kExtend.size;
    AddFrame(mask, below, bf::kBranchMasks);
    AddFindSideSection(mask, below);
    AddFrame(mask, below, bf::kNormalizeByBranch);
    AddFrame(mask, below + bf::kNormalizeByBranch.size, bf::kBranchMasks);
    AddFrame(mask, below, bf::kNormalizeByLane);
    AddFrame(mask, below, cf::kDropOffRouteCorners);
    Add(mask, below, rf::kNarrowBehind, rf::kNarrowBehindSaved);
    AddFrame(mask, below, cf::kAddCornersAt);
    AddFrame(mask, below + cf::kAddCornersAt.size, cf::kJoinCornerPair);
    AddFrame(mask, below, cf::kApplyCornerLines);
}

// ClampOffset 96 below its caller, each spread 128 below its own caller, in
// any order, up to kChainLevels frames deep.
void AddClampChains(test_support::ScratchMask& mask, uint32_t depth) {
    // A frame's depth depends on how many clamps and spreads lie above it, not on their order: one
    // of each gives 96 + 128 = 224 either way. Counting pairs therefore covers every mix with 1225
    // positions instead of walking each sequence.
    for (uint32_t clamps = 0; clamps <= kChainLevels; ++clamps)
        for (uint32_t spreads = 0; clamps + spreads <= kChainLevels; ++spreads) {
            const uint32_t at = depth + clamps * lf::kClampOffset + spreads * lf::kSpreadOffset;
            // Either function may be the next one called at this depth, so both frames are masked.
            Add(mask, at, lf::kClampOffset, lf::kClampOffsetSaved);
            Add(mask, at, lf::kSpreadOffset, lf::kSpreadOffsetSaved);
        }
}

void AddUpdate(test_support::ScratchMask& mask) {
    AddFrame(mask, 0, pf::kUpdate);
    const uint32_t below = pf::kUpdate.size;
    AddFrame(mask, below, bf::kFollowLeaderBranch);
    AddFrame(mask, below + bf::kFollowLeaderBranch.size, ai_drivers::reset_frames::kPathReset);
    AddFrame(mask, below, bf::kFollowLeaderBranch);
    // The drop and what it calls.
    AddFrame(mask, below, df::kDropPassed);
    AddFrame(mask, below + df::kDropPassed.size, df::kLeftEntry);
    AddFrame(mask, below + df::kDropPassed.size + df::kLeftEntry.size, df::kKeepBranch);
    // Three frames lie above this depth: the drop, the left-entry step and the keep-branch step.
    // The two branch helpers are masked again here because Extend reaches them at other depths.
    const uint32_t keep = below + df::kDropPassed.size + df::kLeftEntry.size + df::kKeepBranch.size;
    AddFrame(mask, keep, bf::kBranchMasks);
    AddFrame(mask, keep, bf::kCompareBranches);
    AddFrame(mask, below + df::kDropPassed.size, cf::kAdvanceCorners);
    AddFrame(mask, below, ai_drivers::reset_frames::kPathReset);
    // The same tree as for a direct Extend call, only moved down by the update's frame.
    AddExtend(mask, below);
    Add(mask, below, rf::kSetRanges, rf::kSetRangesSaved);
    Add(mask, below, of::kReactToOthers, of::kReactToOthersSaved);
    Add(mask, below + of::kReactToOthers, of::kKeepsGapFrom, of::kKeepsGapFromSaved);
    Add(mask, below + of::kReactToOthers, of::kMirror, of::kMirrorSaved);
    // The avoidance.
    Add(mask, below, af::kAvoidOthers, 8 * af::kAvoidOthersGprs);
    const uint32_t avoid = below + af::kAvoidOthers;
    // Saved general and floating-point registers take 8 bytes each, so their counts are added
    // before scaling.
    Add(mask, avoid, af::kMeasureOthers, 8 * (af::kMeasureOthersGprs + af::kMeasureOthersFprs));
    Add(mask, avoid, af::kChooseSide, 8 * af::kChooseSideGprs);
    Add(mask, avoid, af::kAvoidByLane, 8 * af::kAvoidByLaneGprs);
    Add(mask, avoid + af::kChooseSide, af::kAvoidOnSide, 8 * (af::kAvoidOnSideGprs + af::kAvoidOnSideFprs));
    // The line: PlanLine, PlanCorners, the phases, ContinueLine and the
    // clamps below each; FollowTargets and its clamps.
    Add(mask, below, lf::kPlanLine, lf::kPlanLineSaved);
    const uint32_t plan = below + lf::kPlanLine;
    Add(mask, plan, lf::kPlanCorners, lf::kPlanCornersSaved);
    Add(mask, plan, lf::kContinueLine, lf::kContinueLineSaved);
    // ContinueLine is masked at two depths, directly below PlanLine and below PlanCorners, and
    // each needs clamp chains of its own.
    Add(mask, plan + lf::kPlanCorners, lf::kContinueLine, lf::kContinueLineSaved);
    Add(mask, plan + lf::kPlanCorners, lf::kCornerPhase, lf::kCornerPhaseSaved);
    AddClampChains(mask, plan + lf::kContinueLine);
    AddClampChains(mask, plan + lf::kPlanCorners + lf::kContinueLine);
    AddClampChains(mask, plan + lf::kPlanCorners + lf::kCornerPhase);
    Add(mask, below, lf::kFollowTargets, lf::kFollowTargetsSaved);
    AddClampChains(mask, below + lf::kFollowTargets);
}

}  // namespace

std::string Name(Call call) {
    switch (call) {
        case Call::kUpdate: return "Update";
        case Call::kExtend: return "Extend";
        case Call::kFindSideSection: return "FindSideSection";
        case Call::kRefreshPoints: return "RefreshPoints";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

// Collects the stack words that the translated call tree may write. Masking too little reports
// frame contents as differences, and masking too much can hide a real one.
test_support::ScratchMask CallFrames(Call call) {
    test_support::ScratchMask mask;
    switch (call) {
        case Call::kUpdate: AddUpdate(mask); break;
        case Call::kExtend: AddExtend(mask, 0); break;
        case Call::kFindSideSection: AddFindSideSection(mask, 0); break;
        case Call::kRefreshPoints: break;  // a leaf
    }
    return mask;
}

void RunTranslated(Call call, PPCContext& ctx, uint8_t* base) {
    // Turns the native drivers off for the whole call, so that functions reached below the entry
    // point run translated too, while memcpy stays native. Both switches last until this function
    // returns.
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    test_support::ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    switch (call) {
        case Call::kUpdate: sub_8213F530(ctx, base); return;
        case Call::kExtend: ai_guest::AiPath_Extend(ctx, base); return;
        case Call::kFindSideSection: ai_guest::AiPath_FindSideSection(ctx, base); return;
        case Call::kRefreshPoints: ai_guest::AiPath_RefreshPoints(ctx, base); return;
    }
}

void RunNative(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // Context hands the registers over with flush mode set; the native form starts with it
    // cleared.
    guest::ClearFlushMode(ctx);
    guest::GuestEnv env{&ctx, base};
    const ai_drivers::PathCalls calls{&env, &ai_drivers::CallNormalizer};
    const uint32_t r3 = Low(ctx.r3), r4 = Low(ctx.r4), r5 = Low(ctx.r5), r6 = Low(ctx.r6), r1 = Low(ctx.r1);
    switch (call) {
        case Call::kUpdate: {
            uint64_t out = 0;
            // The native functions take the stack address that r1 has inside the translated frame,
            // hence the entry r1 less that function's frame size.
            ai_drivers::UpdatePath(base, r3, r1 - pf::kUpdate.size, calls, &out);
            ctx.r3 = out;
            return;
        }
        case Call::kExtend: ctx.r3 = ai_drivers::Extend(base, r3, r4, calls, r1 - pf::kExtend.size); return;
        case Call::kFindSideSection:
            ctx.r3 = ai_drivers::FindSideSection(base, r3, r4, r5, r6, r1 - pf::kFindSideSection.size);
            return;
        // ctx.r3 is left as it came in, which the points test checks.
        case Call::kRefreshPoints: ai_drivers::RefreshPoints(base, r3); return;
    }
}

// The order matters: MoveCar reads slice records, so the route comes first, and the whole race is
// placed before the first driver is set up. The scrambling comes last, so a test writes the path
// words it needs after construction.
PathWorld::PathWorld(test_support::course::RouteBuilder route, std::vector<Car> cars, phys::ConstantSet set,
                     std::vector<std::optional<ai::CornerProfile>> corners,
                     std::vector<ai::CornerReference> references)
    : ai_(set) {
    // The two normalizers the path reaches through its normalizer word.
    image().PlaceInLookupTable(ai_drivers::kNormalizeByBranch, &sub_8213C908);
    image().PlaceInLookupTable(ai_drivers::kNormalizeByLane, &sub_8213B428);
    route_ = ai::PlaceRoute(ai_.image(), std::move(route), corners, references);
    ai_.PlaceDriverTable();
    ai_.PlaceRaceData();
    ai_.PlaceCarInputs();
    ai_.PlaceDataTables();
    ai_.PlaceParams(0);
    std::vector<ai::RacerValues> racers;
    for (const Car& car : cars) {
        ai::CarValues values;
        values.section = static_cast<int16_t>(car.section);
        values.slice = static_cast<int16_t>(car.slice);
        ai_.PlaceCar(static_cast<uint32_t>(car.slot), values);
        racers.push_back({ai_drivers::race::kStartGroupBit, car.slot});
    }
    ai_.PlaceRace(racers);
    for (const Car& car : cars) {
        PPCContext ctx = ai::AiImage::Context();
        const auto words = ai::PlaceSetupWords(image(), car.slot, 0, 0);
        // The set-up runs natively whichever form is tested later, so both forms start from the
        // same image.
        ai::RunSetup(ctx, base(), ai::Form::kNative, words);
        const uint32_t d = driver(car.slot);
        // Written after the set-up so that these values stand, the same for every car except for
        // vehicle and speed.
        image().Write<uint32_t>(d + dr::kVehicle, ai::AiImage::Vehicle(static_cast<uint32_t>(car.slot)));
        image().Write<float>(d + dr::kSpeedKmh, car.speed_kmh);
        image().Write<float>(d + dr::kCrossHalfWidth, 0.875f);
        image().Write<float>(d + dr::kReach, 3.0f);
        image().Write<float>(d + dr::kHalfLength, 2.0f);
        image().Write<float>(d + dr::kHalfWidth, 0.875f);
        image().Write<int16_t>(d + dr::kLane, 0);
        image().Write<uint32_t>(d + dr::kFlags, dr::kDriving);
        MoveCar(car);
    }
    // The tested path's words the set-up leaves alone: scrambled, so that a
    // word a form must not write shows.
    uint32_t state = 0x9A7B1u;
    // Only the path of the driver in kSlot is scrambled. The first word of the block keeps its
    // set-up value, as do the first 56 bytes of each ring entry.
    const uint32_t p = path();
    for (uint32_t at = 4; at < pa::kRing; at += 4) image().Write<uint32_t>(p + at, Scrambled(state));
    for (uint32_t slot = 0; slot < pa::kRingEntries; ++slot)
        for (uint32_t at = 56; at < en::kSize; at += 4)
            image().Write<uint32_t>(p + pa::kRing + en::kSize * slot + at, Scrambled(state));
    for (uint32_t at = kEntryR1 - kStackFill; at < kEntryR1; at += 4)
        image().Write<uint32_t>(at, Scrambled(state) | 0x100u);
    // Read as two halves this is 0x1357 and 0x2468, far beyond the sections and slices of the test
    // routes, so a start that was never written shows.
    image().Write<uint32_t>(kStartWord, 0x13572468u);
}

// Entry `i` counts from the head, not from slot 0. With head 75 and 80 slots, entry 12 is slot 87
// % 80 = 7. head + i must not be negative, because % keeps the sign and the cast would give a huge
// offset.
uint32_t PathWorld::Entry(int i, int slot) const {
    const int32_t head = Half(path(slot) + pa::kHeadIndex);
    const int32_t ring = (head + i) % static_cast<int32_t>(pa::kRingEntries);
    return path(slot) + pa::kRing + en::kSize * static_cast<uint32_t>(ring);
}

void PathWorld::MoveCar(const Car& car) const {
    namespace rfile = test_support::course::route_file;
    const uint32_t s = Slice(car.section, car.slice);
    const uint32_t vehicle = ai::AiImage::Vehicle(static_cast<uint32_t>(car.slot));
    const uint32_t tp = vehicle + 5232;  // the track position record (Vehicle::Identity)
    image().Write<int16_t>(tp + 4, static_cast<int16_t>(car.section));
    image().Write<int16_t>(tp + 6, static_cast<int16_t>(car.slice));
    // Two horizontal directions of the slice as x and z pairs: (ax, az) scales `across` and (lx,
    // lz) scales `ahead`. With (ax, az) = (1, 0), an `across` of 8 moves x by 8 and leaves z
    // alone. The height is that of the slice's centre.
    const float ax = image().Read<float>(s + 36), az = image().Read<float>(s + 40);
    const float lx = image().Read<float>(s + 44), lz = image().Read<float>(s + 48);
    const float x = image().Read<float>(s + rfile::kCentre + 0) + car.across * ax + car.ahead * lx;
    const float z = image().Read<float>(s + rfile::kCentre + 8) + car.across * az + car.ahead * lz;
    const float y = image().Read<float>(s + rfile::kCentre + 4);
    const uint32_t d = driver(car.slot);
    // The driver and its vehicle's track record get the same point, so code reading either one
    // agrees.
    for (uint32_t at : {d + dr::kPosition, tp + 16}) {
        image().Write<float>(at + 0, x);
        image().Write<float>(at + 4, y);
        image().Write<float>(at + 8, z);
        image().Write<float>(at + 12, 1.0f);
    }
    // The route position is stored as given, not worked out from the point. A car 8 across from
    // section 1 still records section 1, even where it stands on a side section.
    image().Write<int16_t>(d + dr::kRouteSection, static_cast<int16_t>(car.section));
    image().Write<int16_t>(d + dr::kRouteSlice, static_cast<int16_t>(car.slice));
    image().Write<float>(d + dr::kAlongOffset, car.ahead);
    image().Write<float>(d + dr::kLateralOffset, car.across);
    image().Write<float>(d + dr::kSpeedKmh, car.speed_kmh);
}

// The constructor registers kNormalizeByBranch and kNormalizeByLane for the path, so `normalizer`
// is meant to be one of these.
void PathWorld::SetPlanMode(uint32_t mode, uint32_t normalizer) const {
    image().Write<uint32_t>(path() + pa::kPlanMode, mode);
    image().Write<uint32_t>(path() + pa::kNormalizer, normalizer);
}

PPCContext PathWorld::Context(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) const {
    PPCContext ctx = ai::AiImage::Context();
    ctx.r1 = kEntryR1;
    ctx.r3 = r3;
    // Garbage above the address arguments' low words: both forms use the
    // low words only.
    ctx.r4 = 0xC3C3C3C300000000ull | r4;
    ctx.r5 = 0xC3C3C3C300000000ull | r5;
    ctx.r6 = 0xC3C3C3C300000000ull | r6;
    ctx.f1 = -0.0;
    guest::SetFlushMode(ctx);
    return ctx;
}

test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx) {
    return test_support::RunTwoForms(
        image, ctx, [call](PPCContext& c, uint8_t* base) { RunTranslated(call, c, base); },
        [call](PPCContext& c, uint8_t* base) { RunNative(call, c, base); }, CallFrames(call));
}

PPCContext ExpectSameForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx) {
    const auto outcome = RunForms(call, image, ctx);
    // ADD_FAILURE does not stop the test, so all differences are listed and the native context is
    // still returned.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << Name(call) << ": " << difference;
    return outcome.native;
}

PPCContext RunNativeOn(Call call, const test_support::GuestImage& image, const PPCContext& ctx) {
    // Works on a copy of the registers, so the caller can use the same context again, but the
    // changes to the image stay.
    PPCContext run = ctx;
    RunNative(call, run, image.base());
    return run;
}

}  // namespace ai_drivers_path_test
