/*
 * Builds the guest image the drop tests run on, then runs one drop function on it in its
 * translated or its native form from the same registers. The DropWorld constructor lays scrambled
 * words first and writes meaningful fields over them, and its setters let a test change single
 * inputs before it calls Context. ExpectSameForms compares the two forms under the stack mask from
 * CallFrames, while AfterNative repeats the native run on a clone so that its writes can be read
 * back. The setters write to guest memory through a const world, so their order matters wherever
 * one reads what another wrote.
 */
#include "drop_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/branches.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/drop.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/resets.h"
#include "ai_drop_guest.h"
#include "c_runtime/flags.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace ai_drivers_drop_test {
namespace {

namespace df = ai_drivers::drop_frames;
namespace bf = ai_drivers::branch_frames;
namespace cf = ai_drivers::corner_frames;
namespace phys = test_support::physics;

constexpr uint32_t kStackFill = 0x1000u;  // bytes below r1 the fixture scrambles
constexpr uint32_t kHalfWord = 0x82001BE4u;

// Context puts garbage in the upper half of the argument registers, so a guest address must be cut
// to its lower 32 bits before native code gets it.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Advances the caller's state, wrapping at 32 bits, and picks by its top four bits: three values
// of sixteen give a special float pattern, the other thirteen the state itself. The sequence is
// the same in every run for the same seed. The xor touches only the low byte, so even 0x7FA00000
// is still a signalling NaN.
uint32_t Scrambled(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    switch (state >> 28) {
        case 0: return 0x7FA00001u ^ (state & 0xFF);  // signalling NaN
        case 1: return 0x00000003u + (state & 0xF);   // denormal
        case 2: return 0xFF800000u;                   // -infinity
        default: return state;
    }
}

// `depth` is the distance in bytes from kEntryR1 down to the r1 the frame is opened from, so a
// callee's depth is the sum of its callers' frame sizes. Saved registers count 8 bytes each: three
// of them make 24.
template <class F>
void AddFrame(test_support::ScratchMask& mask, uint32_t depth, F frame) {
    phys::AddFrameWords(mask, kEntryR1, {depth, frame.size, 8 * frame.saved});
}

// KeepBranch's frame at `depth` and the frames it opens below it.
void AddKeepBranch(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrame(mask, depth, df::kKeepBranch);
    // This frame and the next share one depth because KeepBranch calls the two in turn, each from
    // its own r1; the second lies over the first.
    AddFrame(mask, depth + df::kKeepBranch.size, bf::kBranchMasks);
    AddFrame(mask, depth + df::kKeepBranch.size, bf::kCompareBranches);
}

void AddLeftEntry(test_support::ScratchMask& mask, uint32_t depth) {
    AddFrame(mask, depth, df::kLeftEntry);
    AddKeepBranch(mask, depth + df::kLeftEntry.size);
}

}  // namespace

std::string Name(Call call) {
    switch (call) {
        case Call::kDropPassed: return "DropPassed";
        case Call::kLeftEntry: return "LeftEntry";
        case Call::kKeepBranch: return "KeepBranch";
        case Call::kWithinRoadAt: return "WithinRoadAt";
        case Call::kDropPassedSections: return "DropPassedSections";
    }
    return "?";
}

test_support::ScratchMask CallFrames(Call call) {
    test_support::ScratchMask mask;
    switch (call) {
        case Call::kDropPassed:
            AddFrame(mask, 0, df::kDropPassed);
            AddLeftEntry(mask, df::kDropPassed.size);
            // Opened from DropPassed's r1 like LeftEntry, hence the same depth and not one below
            // it.
            AddFrame(mask, df::kDropPassed.size, cf::kAdvanceCorners);
            // AiPath::Reset is reached by a branch after the frame is closed.
            AddFrame(mask, 0, ai_drivers::reset_frames::kPathReset);
            break;
        case Call::kLeftEntry: AddLeftEntry(mask, 0); break;
        case Call::kKeepBranch: AddKeepBranch(mask, 0); break;
        default: break;  // leaves
    }
    return mask;
}

// The driver switch is held off for this form and on in RunNative, whatever value the test process
// started with.
void RunTranslated(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    test_support::ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    switch (call) {
        case Call::kDropPassed: ai_guest::AiPath_DropPassed(ctx, base); return;
        case Call::kLeftEntry: ai_guest::AiPath_LeftEntry(ctx, base); return;
        case Call::kKeepBranch: ai_guest::AiPath_KeepBranch(ctx, base); return;
        case Call::kWithinRoadAt: ai_guest::AiPath_WithinRoadAt(ctx, base); return;
        case Call::kDropPassedSections: ai_guest::AiPath_DropPassedSections(ctx, base); return;
    }
}

void RunNative(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // Context hands over the flush bits set, so they are cleared before the native code does any
    // float work.
    guest::ClearFlushMode(ctx);
    const uint32_t r3 = Low(ctx.r3), r4 = Low(ctx.r4), r5 = Low(ctx.r5), r6 = Low(ctx.r6), r1 = Low(ctx.r1);
    switch (call) {
        case Call::kDropPassed: {
            // The native form gets r1 as it stands inside the translated frame, so the words it
            // keeps there land at the same stack addresses. An answer equal to the path leaves the
            // garbage above r3 in place; a different one replaces the whole register, its upper
            // half zero.
            const uint32_t left = ai_drivers::DropPassed(base, r3, r4, r1 - df::kDropPassed.size);
            // The path itself: the translated form keeps the caller's r3.
            if (left != r3) ctx.r3 = left;
            return;
        }
        case Call::kLeftEntry: ctx.r3 = ai_drivers::LeftEntry(base, r3, r4, r5, r1 - df::kLeftEntry.size); return;
        case Call::kKeepBranch:
            ctx.r3 = ai_drivers::KeepBranch(base, r3, r4, r5, r6, r1 - df::kKeepBranch.size);
            return;
        case Call::kWithinRoadAt: ctx.r3 = ai_drivers::WithinRoadAt(base, r3, r4); return;
        case Call::kDropPassedSections: ai_drivers::DropPassedSections(base, r3); return;
    }
}

test_support::course::RouteBuilder DropRoute(const std::vector<uint8_t>& kinds) {
    auto route = test_support::course::StraightChain(3, kSlicesPerSection);
    // A short list leaves the remaining sections' kinds as the chain made them, and surplus kinds
    // are ignored.
    for (size_t i = 0; i < kinds.size() && i < route.sections.size(); ++i) route.sections[i].kind = kinds[i];
    return route;
}

DropWorld::DropWorld(test_support::course::RouteBuilder route, phys::ConstantSet set) : ai_(set) {
    // The route must be in the image before LayEntries and PlaceCar run below, since both look up
    // slice records there.
    route_ = ai::PlaceRoute(ai_.image(), std::move(route));
    ai_.PlaceDriverTable();
    uint32_t state = 0xD2095u;
    const uint32_t p = path();
    // Covers the path's start to the end of the driver record, so the path fields set below have
    // to come after this loop.
    for (uint32_t at = 0; at < ai_drivers::kDriverSize - dr::kPath; at += 4) image().Write<uint32_t>(p + at, Scrambled(state));
    image().Write<uint32_t>(p + pa::kOwner, driver());
    image().Write<int16_t>(p + pa::kCornerCount, 0);
    // No start group or leader branch: the branch masks come from the driver.
    image().Write<int32_t>(p + pa::kGroupBranchKind, -1);
    image().Write<int32_t>(p + pa::kLeaderBranchKind, -1);
    // The stack below r1 holds words no frame word equals, so that a frame
    // word written at the wrong offset, or not at all, shows.
    for (uint32_t at = kEntryR1 - kStackFill; at < kEntryR1; at += 4)
        image().Write<uint32_t>(at, Scrambled(state) | 0x100u);
    image().Write<uint32_t>(kArgumentWord, 0x13572468u);
    SetSections({0});
    LayEntries(0);
    SetCarPosition(0, 0);
    PlaceCar(0, 0.0f, 0.0f);
    SetReach(2.5f);
}

uint32_t DropWorld::Slice(int n) const { return ai::SliceAddress(image(), SectionOf(n), SliceOf(n)); }

// Wraps around the ring: with the head in the last slot, entry 1 is slot 0. The head is read from
// the image and must not be negative, as the remainder would then be negative too.
uint32_t DropWorld::Entry(int i) const {
    const int32_t head = Half(path() + pa::kHeadIndex);
    const int32_t slot = (head + i) % static_cast<int32_t>(pa::kRingEntries);
    return path() + pa::kRing + en::kSize * static_cast<uint32_t>(slot);
}

void DropWorld::LayEntries(int count, int head, int first, int32_t lane) const {
    image().Write<int16_t>(path() + pa::kEntryCount, static_cast<int16_t>(count));
    // Written before the loop because Entry reads it back to find each slot.
    image().Write<int16_t>(path() + pa::kHeadIndex, static_cast<int16_t>(head));
    for (int i = 0; i < count; ++i) {
        const uint32_t e = Entry(i);
        // Entries run on across section ends: route slice 11 is section 0, slice 11, and 12 is
        // section 1, slice 0. Entry fields not written here keep their scrambled words.
        const int n = first + i;
        image().Write<int16_t>(e + en::kSection, static_cast<int16_t>(SectionOf(n)));
        image().Write<int16_t>(e + en::kSlice, static_cast<int16_t>(SliceOf(n)));
        image().Write<int32_t>(e + en::kEntryLane, lane);
        image().Write<uint32_t>(e + en::kSliceRecord, Slice(n));
    }
}

void DropWorld::SetCarPosition(int n, int16_t lane) const {
    SetCarPosition(static_cast<int16_t>(SectionOf(n)), static_cast<int16_t>(SliceOf(n)), lane);
}

// Takes the values unchecked, so a position that no route slice gives can be set as well.
void DropWorld::SetCarPosition(int16_t section, int16_t slice, int16_t lane) const {
    image().Write<int16_t>(driver() + dr::kRouteSection, section);
    image().Write<int16_t>(driver() + dr::kRouteSlice, slice);
    image().Write<int16_t>(driver() + dr::kLane, lane);
}

void DropWorld::PlaceCar(int n, float ahead, float across) const {
    namespace rf = test_support::course::route_file;
    // Only the point moves; the driver's recorded route position stays, so a test can let the two
    // disagree.
    const uint32_t s = Slice(n);
    // The straight route's axes are (1, 0) across and (0, 1) along, so the
    // offsets come back exactly.
    image().Write<float>(point() + 0, Float(s + rf::kCentre + 0) + across);
    image().Write<float>(point() + 4, Float(s + rf::kCentre + 4) + 0.25f);
    image().Write<float>(point() + 8, Float(s + rf::kCentre + 8) + ahead);
    image().Write<float>(point() + 12, 1.0f);
}

void DropWorld::SetReach(float reach) const { image().Write<float>(driver() + dr::kReach, reach); }

void DropWorld::SetSections(const std::vector<int16_t>& sections) const {
    // The count is the list's full length while the loop stops at kSectionSlots, so pass no more
    // sections than there are slots. Unused slots become -1.
    image().Write<int16_t>(path() + pa::kSectionCount, static_cast<int16_t>(sections.size()));
    for (uint32_t i = 0; i < pa::kSectionSlots; ++i)
        image().Write<int16_t>(path() + pa::kSections + 2 * i, i < sections.size() ? sections[i] : int16_t{-1});
}

std::vector<int16_t> DropWorld::Sections() const {
    std::vector<int16_t> slots;
    for (uint32_t i = 0; i < pa::kSectionSlots; ++i) slots.push_back(Half(path() + pa::kSections + 2 * i));
    return slots;
}

float DropWorld::HalfWidth() const {
    namespace rf = test_support::course::route_file;
    // The factor is read from the image, since its value depends on the constant set and need not
    // be one half.
    return Float(Slice(0) + rf::kWidth) * K(kHalfWord);
}

PPCContext DropWorld::Context(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) const {
    PPCContext ctx = ai::AiImage::Context();
    ctx.r1 = kEntryR1;
    ctx.r3 = kUpperGarbage | r3;
    ctx.r4 = kUpperGarbage | r4;
    ctx.r5 = kUpperGarbage | r5;
    ctx.r6 = kUpperGarbage | r6;
    ctx.f1 = -0.0;
    guest::SetFlushMode(ctx);
    return ctx;
}

test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx) {
    // The mask covers only the translated frames' own bookkeeping words; another stack word that
    // differs is still reported.
    return test_support::RunTwoForms(
        image, ctx, [call](PPCContext& c, uint8_t* base) { RunTranslated(call, c, base); },
        [call](PPCContext& c, uint8_t* base) { RunNative(call, c, base); }, CallFrames(call));
}

PPCContext ExpectSameForms(Call call, const DropWorld& world, const PPCContext& ctx) {
    const auto outcome = RunForms(call, world.image(), ctx);
    // These failures are not fatal, so the caller still gets the native context and can go on to
    // check r3.
    for (const auto& difference : outcome.differences) ADD_FAILURE() << Name(call) << ": " << difference;
    return outcome.native;
}

test_support::GuestImage AfterNative(Call call, const DropWorld& world, const PPCContext& ctx, PPCContext* left) {
    test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    RunNative(call, run, copy.base());
    if (left != nullptr) *left = run;
    return copy;
}

std::vector<uint32_t> ChangedOffStack(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    return test_support::ChangedAddresses(before, after, 64, [](uint32_t address) {
        // Leaves out the 0x10000 bytes below kStackTop, where the frames under kEntryR1 lie;
        // kStackTop itself is already outside and counts.
        return address < test_support::kStackTop - 0x10000u || address >= test_support::kStackTop;
    });
}

}  // namespace ai_drivers_drop_test
