/*
 * Builds the guest memory image the start-group suites run on and the masks of stack words their
 * translated calls use. GroupWorld places a route, cars and race data, fills the driver table and
 * the stack with pseudo-random words, then overwrites the fields that need known values; Race,
 * Pace and OtherGap adjust that world for one case. CallFrames and StepFrames mirror the call tree
 * as nested depths below the entry r1. RunForm picks the native or translated form for a single
 * call on such a world.
 */
#include "groups_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/branches.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/resets.h"
#include "qel_pch.h"
#include "support/ai_route.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace ai_drivers_groups_test {
namespace {

namespace gf = ai_drivers::group_frames;
namespace rf = ai_drivers::reset_frames;
namespace fr = ai_drivers::frames;

// Advances the caller's state modulo 2^32 and returns it with its high bits folded into the low
// ones. The stored state stays unfolded, so the same seed gives the same words in the same order.
uint32_t Scrambled(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state ^ (state >> 13);
}

// The frames of the steps reached from the set-ups, each at `depth` below
// the entry r1.
struct Frames {
    // Held by reference: the const methods below still add to the caller's mask, which must
    // outlive this object.
    test_support::ScratchMask& mask;
    uint32_t entry_r1;

    void Add(uint32_t depth, uint32_t size, uint32_t saved_bytes) const {
        test_support::physics::AddFrameWords(mask, entry_r1, {depth, size, saved_bytes});
    }
    void PathReset(uint32_t d) const { Add(d, rf::kPathReset.size, 8 * rf::kPathReset.saved); }
    void SetFlag2(uint32_t d) const { Add(d, rf::kSetFlag2.size, 8 * rf::kSetFlag2.saved); }
    void ResetControl(uint32_t d) const {
        Add(d, fr::kResetControl, 8 * rf::kResetControlSaved);
        // Callees start where their caller's frame ends. Calls made one after the other share a
        // depth because they reuse the same stack, as SetFlag2 and the mode reset do here.
        const uint32_t in = d + fr::kResetControl;
        SetFlag2(in);
        Add(in, fr::kResetToMode1, 8 * rf::kResetToMode1Saved);
        SetFlag2(in + fr::kResetToMode1);
        PathReset(in + fr::kResetToMode1);  // AiPath::SetMode ends in AiPath::Reset
    }
    void Step(uint32_t d, gf::Frame frame) const {
        Add(d, frame.size, 8 * frame.gprs);
        ResetControl(d + frame.size);
        PathReset(d + frame.size);  // ClearPlan's tail call, and the path reset
    }
    void Leader(uint32_t d) const {
        const auto leader = ai_drivers::branch_frames::kLeaderBranchKind;
        Add(d, leader.size, 8 * leader.saved);
    }
};

}  // namespace

test_support::ScratchMask CallFrames(Call call, uint32_t entry_r1) {
    test_support::ScratchMask mask;
    const Frames f{mask, entry_r1};
    switch (call) {
        case Call::kStartGroup:
            f.Add(0, gf::kStartGroup.size, 8 * gf::kStartGroup.gprs);
            f.Leader(gf::kStartGroup.size);
            // One entry covers the step for every member, since each call starts from the same r1.
            f.Step(gf::kStartGroup.size, gf::kSetState2or3);
            f.PathReset(gf::kStartGroup.size);
            break;
        case Call::kStartRanked:
            f.Add(0, gf::kStartRanked.size, 8 * gf::kStartRanked.gprs);
            f.Leader(gf::kStartRanked.size);
            f.Step(gf::kStartRanked.size, gf::kSetState4);
            f.Step(gf::kStartRanked.size, gf::kSetStateFromList);
            f.PathReset(gf::kStartRanked.size);
            break;
        case Call::kAllSettled:
            // Saved registers of both kinds take 8 bytes each, so the two counts are summed before
            // scaling.
            f.Add(0, gf::kAllSettled.size, 8 * (gf::kAllSettled.gprs + gf::kAllSettled.fprs));
            f.Add(gf::kAllSettled.size, gf::kIsSettled.size, 8 * gf::kIsSettled.gprs);  // PickTarget is a leaf
            break;
    }
    return mask;
}

test_support::ScratchMask StepFrames(gf::Frame step) {
    test_support::ScratchMask mask;
    Frames{mask, kEntryR1}.Step(0, step);
    return mask;
}

PPCFunc* Function(Call call) {
    switch (call) {
        case Call::kStartGroup: return &sub_8213A000;
        case Call::kStartRanked: return &sub_8213A8B0;
        case Call::kAllSettled: return &sub_8213ADF8;
    }
    return nullptr;
}

void RunForm(Call call, bool native, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
    // The switch object has to live until the call returns. The looked-up pointer is called
    // unchecked, so a new Call value needs its case in Function.
    Function(call)(ctx, base);
}

GroupWorld::GroupWorld(test_support::physics::ConstantSet set, uint32_t seed) : ai_(set) {
    // A route whose second section has branch id 1 (kind 5) under set-up
    // flag 0x04, the cars on it.
    ai::PlaceRoute(image(), test_support::course::StraightChain(2, 6));
    image().Write<uint8_t>(ai::SectionAddress(image(), 1) + 3, 1);
    ai_.PlaceRaceData({.set_up_flags = 0x04});
    ai_.PlaceDriverTable();
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        if (slot == kNoCarSlot) continue;
        ai::CarValues car;
        car.flag_word = slot == kPlayerSlot ? 0x01u : slot == kSecondPlayerSlot ? 0x80u : 0x04000104u;
        car.section = 1;
        // Slots 0 to 4 get slices 0 to 4, and slot 6 wraps round to slice 0.
        car.slice = static_cast<int16_t>(slot % 6);
        ai_.PlaceCar(slot, car);
    }
    uint32_t state = seed * 0x9E3779B9u;
    // This fill covers the whole table, so the known fields have to be written after it.
    for (uint32_t at = 0; at < ai_drivers::kDriverTableSize; at += 4) SetWord(ai::kDriverTable + at, Scrambled(state));
    // Continues the table's sequence up to, but not including, the entry r1. The set bit keeps
    // every stack word non-zero.
    for (uint32_t at = kEntryR1 - kStackFill; at < kEntryR1; at += 4) SetWord(at, Scrambled(state) | 0x100u);
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t d = Driver(slot);
        SetWord(d + dr::kSlot, slot);
        // The zero matches the car skipped above; the two places must agree on the slot.
        SetWord(d + dr::kVehicle, slot == kNoCarSlot ? 0 : ai::AiImage::Vehicle(slot));
        SetWord(d + dr::kParams, 0);
        SetWord(d + dr::kSkill + ai_drivers::skill::kSource, 0);
        // The path lies inside the driver record and points back to that record's start.
        SetWord(d + dr::kPath + pa::kOwner, d);
        // A kind no route gives, so that taking the group's kind shows.
        SetWord(d + dr::kPath + pa::kGroupBranchKind, 9);
        // Gives each driver its own gap, from 3.0 for slot 0 to 9.0 for slot 6.
        Gap(slot, 3.0f + static_cast<float>(slot));
    }
}

void GroupWorld::Race(const std::vector<ai::RacerValues>& racers, std::optional<int32_t> count) const {
    ai_.PlaceRace(racers, count);
}

void GroupWorld::Pace(uint32_t slot, int32_t state, uint16_t mask, float speed_kmh) const {
    const uint32_t d = Driver(slot);
    SetWord(d + dr::kState, static_cast<uint32_t>(state));
    image().Write<uint16_t>(d + dr::kTargetMask, mask);
    SetSingle(d + dr::kSpeedKmh, speed_kmh);
    SetWord(d + dr::kTargetIndex, 0x5A5A5A5Au);  // IsSettled sets -1 before it picks
}

void GroupWorld::OtherGap(uint32_t slot, uint32_t other, float gap) const {
    // Neither index is checked: both must be below the driver count, or the write lands outside
    // the intended record.
    SetSingle(Driver(slot) + dr::kOthers + ai_drivers::other::kSize * other + ai_drivers::other::kGap, gap);
}

PPCContext GroupWorld::Context(uint32_t r1) const {
    PPCContext ctx = test_support::MakeContext(r1);
    // Both halves are non-zero, so a result written to the low 32 bits alone differs from a
    // full-register one.
    ctx.r3 = 0xA5A5A5A512345678ull;
    ctx.fp_control |= 0x8040u;
    return ctx;
}

}  // namespace ai_drivers_groups_test
