/*
 * Builds a scrambled guest world of drivers, cars and parameter records, and runs one chosen reset
 * call on it in the translated or the native form. A test makes a ResetWorld, adjusts single
 * words, and has Context set up the registers for the call. RunForms then passes both runners and
 * the stack frames of the call to the comparison. Context also writes the argument into guest
 * memory for some calls, so it has to come before any snapshot of the image. The Call value ties
 * the parts together: names, frames, registers and both runners each switch on it.
 */
#include "reset_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "ai_drivers_guest.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace ai_drivers_reset_test {
namespace {

namespace fr = ai_drivers::frames;
namespace rf = ai_drivers::reset_frames;
namespace skf = ai_drivers::skill_frames;

// Guest addresses and words sit in the low half of a 64-bit register; Context puts garbage in the
// upper half, which is dropped here.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The words a scrambled record holds: a seeded sequence with a few NaNs,
// infinities and denormals among them.
uint32_t Scrambled(uint32_t& state) {
    // Unsigned arithmetic wraps, so the sequence is the same on each run for a given seed. The top
    // four bits choose the kind of word: 0, 1 and 2 give the special floats, the other 13 values
    // the state itself.
    state = state * 1664525u + 1013904223u;
    switch (state >> 28) {
        // The exclusive or touches only the low byte. The fraction keeps its 0x200000 bit and the
        // quiet bit stays clear, so the word remains a signalling NaN.
        case 0: return 0x7FA00001u ^ (state & 0xFF);  // signalling NaN
        // The sum lies between 3 and 18, well inside the denormal range and never zero.
        case 1: return 0x00000003u + (state & 0xF);   // denormal
        case 2: return 0xFF800000u;                   // -infinity
        default: return state;
    }
}

}  // namespace

std::string Name(Call call) {
    switch (call) {
        case Call::kReset: return "Reset";
        case Call::kSetParams: return "SetParams";
        case Call::kSetFlag2: return "SetFlag2";
        case Call::kSetSkill: return "SetSkill";
        case Call::kSetMode: return "SetMode";
        case Call::kPathReset: return "PathReset";
        case Call::kClearOthers: return "ClearOthers";
        case Call::kClearPlan: return "ClearPlan";
        case Call::kResetToMode1: return "ResetToMode1";
        case Call::kResetToMode0: return "ResetToMode0";
        case Call::kResetControl: return "ResetControl";
        case Call::kStartRace: return "StartRace";
        case Call::kRestart: return "Restart";
        case Call::kResetAll: return "ResetAll";
        case Call::kClearAll: return "ClearAll";
    }
    return "?";
}

std::string SlotName(uint32_t slot) {
    switch (slot) {
        case kAiSlot: return "AiCar";
        case kFirstPlayerSlot: return "FirstPlayersCar";
        case kSecondPlayerSlot: return "SecondPlayersCar";
        case kNoCarSlot: return "NoVehicle";
        case kNoObjectSlot: return "NoCollisionObject";
    }
    return "Slot" + std::to_string(slot);
}

// Adds the stack words of a call and of those it makes. `depth` is how many bytes of stack lie
// between kEntryR1 and the frame of this call, so a nested call gets the depth of its caller plus
// the size of the caller's frame.
void AddCallFrames(test_support::ScratchMask& mask, uint32_t depth, Call call) {
    auto frame = [&](uint32_t at, uint32_t size, uint32_t saved) {
        // The frame tables count saved registers, each eight bytes wide, hence the factor.
        phys::AddFrameWords(mask, kEntryR1, {at, size, 8 * saved});
    };
    auto nested = [&](uint32_t at, Call inner) { AddCallFrames(mask, at, inner); };
    const uint32_t d = depth;
    switch (call) {
        case Call::kReset:
            frame(d, rf::kReset.size, rf::kReset.saved);  // and ResetOthers', after the tail call
            // The follow reset and the path reset run one after the other below Reset's frame, so
            // both start at the same depth and their words may overlap in the mask.
            frame(d + rf::kReset.size, rf::kResetFollow.size, rf::kResetFollow.saved);
            nested(d + rf::kReset.size, Call::kPathReset);  // through ResetFor's tail call
            break;
        case Call::kSetParams:  // b AiSkill::SetSource
            // The constants of the skill frames go in as they are, without the factor of eight
            // that `frame` applies.
            phys::AddFrameWords(mask, kEntryR1, {d, skf::kCall, skf::kSetSourceSaved});
            break;
        case Call::kSetFlag2:
            frame(d, rf::kSetFlag2.size, rf::kSetFlag2.saved);
            break;
        case Call::kSetSkill:
            frame(d, rf::kSetSkill.size, rf::kSetSkill.saved);
            phys::AddFrameWords(mask, kEntryR1, {d + rf::kSetSkill.size, skf::kCall, skf::kCallSaved});
            break;
        // The first two reach the path reset by a plain branch and open no frame of their own. Its
        // frame therefore starts at their own depth, with nothing added.
        case Call::kSetMode:
        case Call::kClearPlan:
        case Call::kPathReset:  // SetMode and ClearPlan end in b AiPath::Reset
            frame(d, rf::kPathReset.size, rf::kPathReset.saved);
            break;
        // Has no frame, so it adds nothing to the mask.
        case Call::kClearOthers:
            break;
        case Call::kResetToMode1:
            frame(d, fr::kResetToMode1, rf::kResetToMode1Saved);
            nested(d + fr::kResetToMode1, Call::kSetFlag2);
            nested(d + fr::kResetToMode1, Call::kSetMode);
            break;
        case Call::kResetToMode0:
            frame(d, fr::kResetToMode0, rf::kResetToMode0Saved);
            nested(d + fr::kResetToMode0, Call::kSetFlag2);
            nested(d + fr::kResetToMode0, Call::kSetMode);
            break;
        // Depth adds up along the chain: a SetMode reached from here through ResetToMode1 lies
        // below both frames, at d + fr::kResetControl + fr::kResetToMode1.
        case Call::kResetControl:
            frame(d, fr::kResetControl, rf::kResetControlSaved);
            nested(d + fr::kResetControl, Call::kSetFlag2);
            nested(d + fr::kResetControl, Call::kResetToMode1);
            break;
        // The four calls follow one another, so each is placed directly below StartRace's frame
        // and not below the one before it.
        case Call::kStartRace:
            frame(d, fr::kStartRace, rf::kStartRaceSaved);
            nested(d + fr::kStartRace, Call::kSetFlag2);
            nested(d + fr::kStartRace, Call::kSetMode);
            nested(d + fr::kStartRace, Call::kSetSkill);
            nested(d + fr::kStartRace, Call::kClearPlan);
            break;
        case Call::kRestart:
            frame(d, fr::kRestart, rf::kRestartSaved);
            nested(d + fr::kRestart, Call::kResetControl);
            nested(d + fr::kRestart, Call::kPathReset);
            break;
        case Call::kResetAll:
            frame(d, fr::kResetAll, rf::kResetAllSaved);
            nested(d + fr::kResetAll, Call::kRestart);
            break;
        case Call::kClearAll:
            frame(d, fr::kClearAll, rf::kClearAllSaved);
            nested(d + fr::kClearAll, Call::kResetControl);
            nested(d + fr::kClearAll, Call::kClearPlan);
            break;
    }
}

test_support::ScratchMask CallFrames(Call call) {
    test_support::ScratchMask mask;
    // Depth 0 puts the first frame directly below kEntryR1.
    AddCallFrames(mask, 0, call);
    return mask;
}

// Runs the translated form and makes its r3 comparable with the native one. Calls with a result
// return early and keep r3. For the rest r3 is only a leftover of the last inner call, so the
// entry value is put back, which is what RunNative leaves there too.
void RunTranslated(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    const uint64_t r3 = ctx.r3;
    switch (call) {
        case Call::kReset: sub_8213AAA8(ctx, base); return;
        case Call::kSetParams: sub_82138D00(ctx, base); break;
        case Call::kSetFlag2: ai_guest::AiDriver_SetFlag2(ctx, base); return;
        case Call::kSetSkill: ai_guest::AiDriver_SetSkill(ctx, base); break;
        case Call::kSetMode: ai_guest::AiPath_SetMode(ctx, base); break;
        case Call::kPathReset: ai_guest::AiPath_Reset(ctx, base); break;
        case Call::kClearOthers: ai_guest::AiDriver_ClearOthers(ctx, base); break;
        case Call::kClearPlan: ai_guest::AiDriver_ClearPlan(ctx, base); break;
        case Call::kResetToMode1: ai_guest::AiDriver_ResetToMode1(ctx, base); break;
        case Call::kResetToMode0: ai_guest::AiDriver_ResetToMode0(ctx, base); break;
        case Call::kResetControl: sub_82139580(ctx, base); break;
        case Call::kStartRace: sub_82139DA0(ctx, base); break;
        case Call::kRestart: ai_guest::AiDriver_Restart(ctx, base); break;
        case Call::kResetAll: __imp__sub_82139750(ctx, base); return;
        case Call::kClearAll: __imp__sub_8213A140(ctx, base); return;
    }
    ctx.r3 = r3;
}

void RunNative(Call call, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), true);
    // Context hands over a context in flush mode, and this clears it before the native code runs.
    guest::ClearFlushMode(ctx);
    const uint32_t r3 = Low(ctx.r3), r4 = Low(ctx.r4), r1 = Low(ctx.r1);
    switch (call) {
        // Only the calls with a result write r3. These must be the same ones that return early in
        // RunTranslated, or the comparison would set a result against a restored register.
        case Call::kReset: ctx.r3 = ai_drivers::ResetDriver(base, r3); return;
        case Call::kSetParams: ai_drivers::SetParams(base, r3, r4); return;
        case Call::kSetFlag2: ctx.r3 = ai_drivers::SetFlag2(base, r3, r4); return;
        case Call::kSetSkill: ai_drivers::SetSkill(base, r3, r4); return;
        case Call::kSetMode: ai_drivers::SetMode(base, r3, r4); return;
        case Call::kPathReset: ai_drivers::ResetPath(base, r3); return;
        case Call::kClearOthers: ai_drivers::ClearOthers(base, r3); return;
        case Call::kClearPlan: ai_drivers::ClearPlan(base, r3); return;
        // The last argument is the stack pointer as it stands once the guest function has opened
        // its frame. Passing r1 itself would place the nested frames too high by that frame's
        // size.
        case Call::kResetToMode1: ai_drivers::ResetToMode1(base, r3, r1 - fr::kResetToMode1); return;
        case Call::kResetToMode0: ai_drivers::ResetToMode0(base, r3, r1 - fr::kResetToMode0); return;
        case Call::kResetControl: ai_drivers::ResetControl(base, r3, r1 - fr::kResetControl); return;
        case Call::kStartRace: ai_drivers::StartRace(base, r3, r1 - fr::kStartRace); return;
        case Call::kRestart: {
            // Restart runs only inside ResetAll natively: one racer's restart
            // is ResetAll over a race of that one racer.
            ADD_FAILURE() << "Restart has no native entry of its own";
            return;
        }
        case Call::kResetAll: ctx.r3 = ai_drivers::ResetAll(base, r1 - fr::kResetAll); return;
        case Call::kClearAll: ctx.r3 = ai_drivers::ClearAll(base, r1 - fr::kClearAll); return;
    }
}

// Runs the translated form first and the native second, from the same image and context, with the
// frames of this call as the mask.
test_support::DifferentialOutcome RunForms(Call call, const test_support::GuestImage& image, const PPCContext& ctx) {
    return test_support::RunTwoForms(
        image, ctx, [call](PPCContext& c, uint8_t* base) { RunTranslated(call, c, base); },
        [call](PPCContext& c, uint8_t* base) { RunNative(call, c, base); }, CallFrames(call));
}

// Places the tables and cars, then scrambles the driver table and the stack, and last writes the
// few driver words the calls depend on. The order matters: scrambling covers the whole table and
// would wipe those pointers if it came later.
ResetWorld::ResetWorld(phys::ConstantSet set, uint32_t seed) : ai_(set) {
    ai_.PlaceDriverTable();
    ai_.PlaceDataTables();
    ai_.PlaceRaceData();
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        ai::ParamsValues params;
        params.driver_number = static_cast<int16_t>(10 + slot);
        // The first skill value differs per slot, so a load from another driver's record shows.
        // The 90 is what the tests expect as value 1.
        params.skill_values = {static_cast<int16_t>(kSkillValue0 + slot), 90, -80, -5, 3, 2, 1};
        ai_.PlaceParams(slot, params);
        // This slot keeps its parameter record but gets no car.
        if (slot == kNoCarSlot) continue;
        ai::CarValues car;
        // Bit 0x01 marks the first player's car and 0x80 the second's. The word for the other
        // cars, 0x04000104, has neither.
        car.flag_word = slot == kFirstPlayerSlot ? 0x01u : slot == kSecondPlayerSlot ? 0x80u : 0x04000104u;
        car.collision_object = slot != kNoObjectSlot;
        car.object_half114 = static_cast<uint16_t>(0x3100 + slot);
        car.bonus_out = -7.25f;
        ai_.PlaceCar(slot, car);
    }
    // Multiplying by a large odd number spreads neighbouring seeds, so the slots 0 to 6 of a test
    // do not start from nearly equal states.
    uint32_t state = seed * 0x9E3779B9u;
    for (uint32_t at = 0; at < ai_drivers::kDriverTableSize; at += 4)
        SetWord(ai::kDriverTable + at, Scrambled(state));
    // The stack below r1 holds words no frame word equals, so that a frame
    // word written at the wrong offset, or not at all, shows.
    for (uint32_t at = kEntryR1 - kStackFill; at < kEntryR1; at += 4) SetWord(at, Scrambled(state) | 0x100u);
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
        const uint32_t d = Driver(slot);
        SetWord(d + dr::kSlot, slot);
        // A vehicle word of 0 is how a driver without a car appears to the code under test.
        SetWord(d + dr::kVehicle, slot == kNoCarSlot ? 0 : ai::AiImage::Vehicle(slot));
        SetWord(d + dr::kParams, Params(slot));
        SetWord(d + dr::kSkill + sk::kSource, Params(slot) + ai_drivers::params::kSkillTable);
        // The owner starts as the driver itself. A test that must tell the two apart overwrites
        // it.
        SetWord(d + dr::kPath + pa::kOwner, d);
    }
}

uint32_t ResetWorld::Object(uint32_t slot) const {
    // Without a car there is no vehicle memory to read, so 0 is returned directly. For a placed
    // car the word in the vehicle decides.
    return slot == kNoCarSlot ? 0 : Word(ai::AiImage::Vehicle(slot) + ai_drivers::vehicle::kCollisionObject);
}

// Writes guest memory although the method is const, as SetWord does: a const ResetWorld fixes the
// object, not the contents of its image.
void ResetWorld::BranchKinds(uint32_t slot, uint32_t group, uint32_t leader) const {
    SetWord(Driver(slot) + dr::kPath + pa::kGroupBranchKind, group);
    SetWord(Driver(slot) + dr::kPath + pa::kLeaderBranchKind, leader);
}

PPCContext ResetWorld::Context(Call call, uint32_t slot, uint32_t argument) const {
    PPCContext ctx = ai::AiImage::Context();
    guest::SetFlushMode(ctx);
    const uint32_t d = Driver(slot);
    const bool on_path = call == Call::kSetMode || call == Call::kPathReset;
    // The two path calls take the address of the path block, the others that of the driver. The
    // garbage above it exposes code that uses the full 64 bits as an address.
    ctx.r3 = kUpperGarbage | (on_path ? d + dr::kPath : d);
    switch (call) {
        // SetParams takes its argument, the record's address or 0, in the register itself.
        case Call::kSetParams: ctx.r4 = kUpperGarbage | argument; break;
        case Call::kSetFlag2:
        case Call::kSetSkill:
        case Call::kSetMode:
        case Call::kRestart:
            // These calls take the address of a word in r4, so the argument is stored first and r4
            // points at it.
            SetWord(kArgumentWord, argument);
            ctx.r4 = kUpperGarbage | kArgumentWord;
            break;
        // The remaining calls use no argument, so r4 holds a filler and `argument` is ignored.
        default: ctx.r4 = kUpperGarbage | 0x1234u; break;
    }
    return ctx;
}

bool WritesPageZero(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    // The first changed address below 0x1000 settles it. A write that stores the value already
    // there does not count, since only differences between the images are seen.
    for (const uint32_t address : ChangedAddresses(before, after))
        if (address < 0x1000u) return true;
    return false;
}

}  // namespace ai_drivers_reset_test
