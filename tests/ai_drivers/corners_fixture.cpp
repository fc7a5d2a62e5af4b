/*
 * Builds a driver's path in a guest memory image and runs one corner function on it in either
 * form. CornerWorld places the route and driver table, scrambles the path and the stack below the
 * entry r1, then lays plain corners, sections and entries over that. Context packs the arguments
 * into registers, and RunForms hands that context to RunTranslated and RunNative, with CallFrames
 * naming the stack words left out of the comparison. The setters are const yet write guest memory,
 * so a test arranges its world first and runs the call afterwards. AfterNative works on a clone,
 * which leaves the world as the "before" image.
 */
#include "corners_fixture.h"

#include <gtest/gtest.h>

#include "ai_corners_guest.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/flags.h"
#include "c_runtime/flags.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace ai_drivers_corners_test {
namespace {

namespace cf = ai_drivers::corner_frames;
namespace phys = test_support::physics;

// The frames one call opens, such as AddCornersAt's with JoinCornerPair's below it, have to fit in
// these 2048 bytes; deeper words would not be scrambled.
inline constexpr uint32_t kStackFill = 0x800u;  // bytes below r1 the fixture scrambles

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Steps a linear congruential generator, wrapping at 32 bits, and lets the top four bits of the
// new state pick the kind of word: three values of sixteen give special floats, the rest the state
// itself. The fixed seed in the constructor makes every run see the same words.
uint32_t Scrambled(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    switch (state >> 28) {
        case 0:
            // The XOR reaches only the low byte, so the quiet bit stays clear and the mantissa
            // non-zero: a low byte of 0x12 gives 0x7FA00013.
            return 0x7FA00001u ^ (state & 0xFF);  // signalling NaN
        case 1:
            return 0x00000003u + (state & 0xF);  // denormal
        case 2:
            return 0xFF800000u;  // -infinity
        default:
            return state;
    }
}

// `depth` is how far below kEntryR1 the stack pointer stands when the frame is opened; `saved`
// counts registers of 8 bytes each.
void AddFrame(test_support::ScratchMask& mask, uint32_t depth, cf::Frame frame) {
    phys::AddFrameWords(mask, kEntryR1, {depth, frame.size, 8 * frame.saved});
}

}  // namespace

std::string Name(Call call) {
    switch (call) {
        case Call::kAddCornersAt:
            return "AddCornersAt";
        case Call::kInit:
            return "Init";
        case Call::kSharesSections:
            return "SharesSections";
        case Call::kJoinCornerPair:
            return "JoinCornerPair";
        case Call::kJoinCorners:
            return "JoinCorners";
        case Call::kJoinCornersShort:
            return "JoinCornersShort";
        case Call::kJoinCornersByExit:
            return "JoinCornersByExit";
        case Call::kJoinCornersByEntry:
            return "JoinCornersByEntry";
        case Call::kDropOffRouteCorners:
            return "DropOffRouteCorners";
        case Call::kAdvanceCorners:
            return "AdvanceCorners";
        case Call::kApplyCornerLines:
            return "ApplyCornerLines";
        case Call::kApplyCornerLine:
            return "ApplyCornerLine";
        case Call::kClearCornerKind:
            return "ClearCornerKind";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new Call lacks a name.
    return "?";
}

// A call that falls to the default gets an empty mask, so any stack word it changed in one form
// only would be reported. A function that starts to open a frame needs its own case here.
test_support::ScratchMask CallFrames(Call call) {
    test_support::ScratchMask mask;
    switch (call) {
        case Call::kAddCornersAt:
            AddFrame(mask, 0, cf::kAddCornersAt);
            // JoinCornerPair runs inside AddCornersAt, so its frame starts where the caller's
            // ends, one AddCornersAt frame below the entry r1.
            AddFrame(mask, cf::kAddCornersAt.size, cf::kJoinCornerPair);
            break;
        case Call::kJoinCornerPair:
            AddFrame(mask, 0, cf::kJoinCornerPair);
            break;
        case Call::kDropOffRouteCorners:
            AddFrame(mask, 0, cf::kDropOffRouteCorners);
            break;
        case Call::kAdvanceCorners:
            AddFrame(mask, 0, cf::kAdvanceCorners);
            break;
        case Call::kApplyCornerLines:
            AddFrame(mask, 0, cf::kApplyCornerLines);
            break;
        default:
            break;  // leaves
    }
    return mask;
}

void RunTranslated(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    // The title's memcpy has no translation: its override copies.
    test_support::ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    // Kept in full, upper half included, and put back after the switch, because what most of these
    // functions leave in r3 is no result. SharesSections and AdvanceCorners return from inside the
    // switch instead, since their r3 is compared.
    const uint64_t r3 = ctx.r3;
    switch (call) {
        case Call::kAddCornersAt:
            ai_guest::AiPath_AddCornersAt(ctx, base);
            break;
        case Call::kInit:
            ai_guest::AiCorner_Init(ctx, base);
            break;
        case Call::kSharesSections:
            ai_guest::AiPath_SharesSections(ctx, base);
            return;
        case Call::kJoinCornerPair:
            ai_guest::AiPath_JoinCornerPair(ctx, base);
            break;
        case Call::kJoinCorners:
            ai_guest::AiPath_JoinCorners(ctx, base);
            break;
        case Call::kJoinCornersShort:
            ai_guest::AiPath_JoinCornersShort(ctx, base);
            break;
        case Call::kJoinCornersByExit:
            ai_guest::AiPath_JoinCornersByExit(ctx, base);
            break;
        case Call::kJoinCornersByEntry:
            ai_guest::AiPath_JoinCornersByEntry(ctx, base);
            break;
        case Call::kDropOffRouteCorners:
            ai_guest::AiPath_DropOffRouteCorners(ctx, base);
            break;
        case Call::kAdvanceCorners:
            ai_guest::AiPath_AdvanceCorners(ctx, base);
            return;
        case Call::kApplyCornerLines:
            ai_guest::AiPath_ApplyCornerLines(ctx, base);
            break;
        case Call::kApplyCornerLine:
            ai_guest::AiPath_ApplyCornerLine(ctx, base);
            break;
        case Call::kClearCornerKind:
            ai_guest::AiPath_ClearCornerKind(ctx, base);
            break;
    }
    ctx.r3 = r3;
}

// Unpacks the registers into plain arguments and writes ctx.r3 only for the two calls whose r3
// counts; for the others it stays as the caller set it, which matches the restore in
// RunTranslated.
void RunNative(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // Context sets the flush bits, so they are cleared here before the native code does any float
    // arithmetic.
    guest::ClearFlushMode(ctx);
    const uint32_t r3 = Low(ctx.r3), r4 = Low(ctx.r4), r5 = Low(ctx.r5), r6 = Low(ctx.r6), r1 = Low(ctx.r1);
    switch (call) {
        case Call::kAddCornersAt:
            // r1 less the frame size is where the translated form's r1 stands once its frame is
            // open. With it the native form can keep in-memory words, such as JoinCornerPair's
            // gap, at the same stack addresses, where they are compared too.
            ai_drivers::AddCornersAt(base, r3, r4, r1 - cf::kAddCornersAt.size);
            return;
        case Call::kInit:
            ai_drivers::InitCorner(base, r3, r4, r5, r6);
            return;
        case Call::kSharesSections:
            ctx.r3 = ai_drivers::SharesSections(base, r3, r4);
            return;
        case Call::kJoinCornerPair:
            ai_drivers::JoinCornerPair(base, r3, r4, r5, r1 - cf::kJoinCornerPair.size);
            return;
        case Call::kJoinCorners:
            // The four join steps take next, previous and the gap's address from r4 to r6; the
            // path in r3 is not needed by the native form.
            ai_drivers::JoinCorners(base, r4, r5, r6);
            return;
        case Call::kJoinCornersShort:
            ai_drivers::JoinCornersShort(base, r4, r5, r6);
            return;
        case Call::kJoinCornersByExit:
            ai_drivers::JoinCornersByExit(base, r4, r5, r6);
            return;
        case Call::kJoinCornersByEntry:
            ai_drivers::JoinCornersByEntry(base, r4, r5, r6);
            return;
        case Call::kDropOffRouteCorners:
            ai_drivers::DropOffRouteCorners(base, r3);
            return;
        // `last` is a bare 32-bit address. Adding its distance from r3, rather than assigning it,
        // keeps the garbage in the register's upper half for a destination above r3.
        case Call::kAdvanceCorners: {
            uint32_t last = 0;
            ai_drivers::AdvanceCorners(base, r3, r4, &last);
            // The translated form leaves memcpy's r3, its destination formed
            // from the path register.
            if (last != r3) ctx.r3 = ctx.r3 + (last - r3);
            return;
        }
        case Call::kApplyCornerLines:
            ai_drivers::ApplyCornerLines(base, r3, r1 - cf::kApplyCornerLines.size);
            return;
        case Call::kApplyCornerLine:
            ai_drivers::ApplyCornerLine(base, r3, r4);
            return;
        case Call::kClearCornerKind:
            ai_drivers::ClearCornerKind(base, r3);
            return;
    }
}

// The quadratic term makes the step between neighbouring offsets grow by 0.015625 each time:
// points 0, 1 and 2 get -0.8125, -0.4296875 and -0.03125. A slope taken from the wrong pair of
// points therefore shows. The weights keep the defaults of CornerProfile.
ai::CornerProfile Profile(int points, std::vector<int16_t> sections, float turn, int16_t entry, int16_t apex,
                          int16_t exit) {
    ai::CornerProfile profile;
    profile.sections = std::move(sections);
    profile.turn = turn;
    profile.entry_point = entry;
    profile.apex_point = apex;
    profile.exit_point = exit;
    profile.offsets.clear();
    for (int p = 0; p < points; ++p)
        profile.offsets.push_back(0.375f * static_cast<float>(p) - 0.8125f + 0.0078125f * p * p);
    return profile;
}

CornerWorld::CornerWorld(std::vector<std::optional<ai::CornerProfile>> profiles,
                         std::vector<ai::CornerReference> references, phys::ConstantSet set)
    : ai_(set) {
    route_ = ai::PlaceRoute(ai_.image(), test_support::course::StraightChain(3, 12), profiles, references);
    ai_.PlaceDriverTable();
    uint32_t state = 0x5EEDu;
    const uint32_t p = path();
    // Covers everything from the path to the end of the driver record; the same generator state
    // then runs on into the stack fill.
    for (uint32_t at = 0; at < ai_drivers::kDriverSize - ai_drivers::driver::kPath; at += 4)
        image().Write<uint32_t>(p + at, Scrambled(state));
    // Has to follow the scramble, which overwrote the owner word as well.
    image().Write<uint32_t>(p + pa::kOwner, ai_.Driver(kSlot));
    // The stack below r1 holds words no frame word equals, so that a frame
    // word written at the wrong offset, or not at all, shows.
    for (uint32_t at = kEntryR1 - kStackFill; at < kEntryR1; at += 4)
        image().Write<uint32_t>(at, Scrambled(state) | 0x100u);
    image().Write<uint32_t>(kArgumentWord, 0x13572468u);
    // A plain starting state over the scrambled words: no corners, sections 0 to 2, no entries.
    // Tests call the same setters again to replace it.
    SetCorners({});
    SetSections({0, 1, 2});
    SetEntries(0);
}

// Clears every slot before writing the given ones, so nothing of an earlier call remains. The list
// must not be longer than pa::kCornerSlots; no check is made here.
void CornerWorld::SetCorners(const std::vector<CornerRecord>& corners) const {
    for (int c = 0; c < static_cast<int>(pa::kCornerSlots); ++c) {
        const uint32_t rec = Corner(c);
        for (const uint32_t at : {co::kProfile, co::kPoints, co::kWord24, co::kCornerKind})
            image().Write<uint32_t>(rec + at, 0);
        for (uint32_t half = 0; half < 8; half += 2) image().Write<uint16_t>(rec + co::kCornerId + half, 0);
        image().Write<uint32_t>(rec + co::kTurnSign, K(0x82000A30u));
        for (const uint32_t at : {co::kCornerRoom, co::kEntrySlope, co::kExitSlope})
            image().Write<uint32_t>(rec + at, K(0x82000A34u));
        image().Write<uint8_t>(rec + co::kEntryJoined, 0);
        image().Write<uint8_t>(rec + co::kExitJoined, 0);
    }
    for (size_t c = 0; c < corners.size(); ++c) SetCorner(static_cast<int>(c), corners[c]);
    image().Write<int16_t>(path() + pa::kCornerCount, static_cast<int16_t>(corners.size()));
}

// Leaves the corner count, room, kind and word 24 alone, so SetCorners decides those. The slopes
// are written as given: a default record puts 0.0f there in place of the word from 0x82000A34.
void CornerWorld::SetCorner(int c, const CornerRecord& r) const {
    const uint32_t rec = Corner(c);
    // With no profile both address words become 0, whatever `points` says. An index past the
    // route's profiles throws from at().
    const uint32_t profile = r.profile < 0 ? 0 : Profile(r.profile);
    image().Write<uint32_t>(rec + co::kProfile, profile);
    image().Write<uint32_t>(rec + co::kPoints, r.points && profile != 0 ? profile + ai::corner_profile::kPoints : 0);
    image().Write<int16_t>(rec + co::kCornerId, r.id);
    image().Write<int16_t>(rec + co::kCornerId + 2, r.start);
    image().Write<int16_t>(rec + co::kCornerId + 4, r.end);
    image().Write<int16_t>(rec + co::kCornerId + 6, r.next);
    image().Write<uint32_t>(rec + co::kTurnSign, K(r.turn_below ? 0x82001BE0u : 0x82000A30u));
    image().Write<uint8_t>(rec + co::kEntryJoined, r.entry_joined ? 1 : 0);
    image().Write<uint8_t>(rec + co::kExitJoined, r.exit_joined ? 1 : 0);
    image().Write<float>(rec + co::kEntrySlope, r.entry_slope);
    image().Write<float>(rec + co::kExitSlope, r.exit_slope);
}

// Unused slots get -1. The count is the full list size, so the list must fit in pa::kSectionSlots.
void CornerWorld::SetSections(const std::vector<int16_t>& sections) const {
    image().Write<int16_t>(path() + pa::kSectionCount, static_cast<int16_t>(sections.size()));
    for (uint32_t i = 0; i < pa::kSectionSlots; ++i)
        image().Write<int16_t>(path() + pa::kSections + 2 * i, i < sections.size() ? sections[i] : int16_t{-1});
}

void CornerWorld::SetEntries(int16_t count, int16_t head) const {
    image().Write<int16_t>(path() + pa::kEntryCount, count);
    image().Write<int16_t>(path() + pa::kHeadIndex, head);
}

// Path indices count from the head and wrap round the ring: with the head on the last slot, index
// 1 is slot 0. The sum of head and i must not be negative, as its remainder would be negative too.
uint32_t CornerWorld::Entry(int i) const {
    const int32_t head = image().Read<int16_t>(path() + pa::kHeadIndex);
    const int32_t slot = (head + i) % static_cast<int32_t>(pa::kRingEntries);
    return path() + pa::kRing + ai_drivers::entry::kSize * static_cast<uint32_t>(slot);
}

// Changes one word and leaves the rest of the entry scrambled. Set the head first, since moving it
// later makes index i mean another slot.
void CornerWorld::SetEntrySlice(int i, int section, int slice) const {
    image().Write<uint32_t>(Entry(i) + ai_drivers::entry::kSliceRecord, ai::SliceAddress(image(), section, slice));
}

// The garbage in the upper halves exposes a form that uses a whole 64-bit register where only the
// low word is meant.
PPCContext CornerWorld::Context(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) const {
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
    return test_support::RunTwoForms(
        image, ctx, [call](PPCContext& c, uint8_t* base) { RunTranslated(call, c, base); },
        [call](PPCContext& c, uint8_t* base) { RunNative(call, c, base); }, CallFrames(call));
}

// ADD_FAILURE does not end the test, so all differences are listed and the checks after this call
// still run.
void ExpectSameForms(Call call, const CornerWorld& world, const PPCContext& ctx) {
    const auto outcome = RunForms(call, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << Name(call) << ": " << difference;
}

// Runs on copies of both image and context; the registers the call leaves, r3 among them, are
// dropped.
test_support::GuestImage AfterNative(Call call, const CornerWorld& world, const PPCContext& ctx) {
    test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    RunNative(call, run, copy.base());
    return copy;
}

}  // namespace ai_drivers_corners_test
