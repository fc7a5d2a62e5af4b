// The pad reads' cases on the race flow image: player 1 on pad 3 (so that a
// read of the wrong pad map word or mapper entry shows), an output word that
// starts as a sentinel, the fake mappers answering every action and slot
// with its own value, the control table as the title defines it, the two
// ways of running each read (translated on the guest context, native through
// the area's call-back record) and the translated frames' words the natives
// need not write.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/player_input.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/race_flow_image.h"
#include "support/title_constants.h"

namespace input_test {

namespace rf = ::race_flow;
namespace ph = test_support::physics;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::race_flow::FakePads;

inline constexpr ConstantSet kBothSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline constexpr uint32_t kPlayer = 1;
inline constexpr uint32_t kPad = 3;
inline constexpr uint32_t kOut = test_support::kScratch + 0x100;
inline constexpr uint32_t kSentinel = 0x5EB7E1A7u;
// What the callers' registers hold above the 32-bit arguments.
inline constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;

// One row of the control table: the action read, the pair's second action
// (0 for a single one), the source kind returned, and whether the guest
// reads the pair in its own pair-read function (control 1).
struct ControlRow {
    uint32_t first = 0, second = 0, source = 0;
    bool pair_function = false;
};

// Controls 0 to 30; 0 and every number above 30 read nothing and give 0.
inline ControlRow RowOf(uint32_t control) {
    static constexpr ControlRow kRows[] = {
        {},                 {155, 156, 1, true}, {154, 153, 1}, {155, 0, 1}, {156, 0, 1}, {153, 0, 1},
        {154, 0, 1},        {159, 0, 1},         {158, 0, 1},   {160, 0, 1}, {157, 0, 1}, {152, 0, 1},
        {151, 0, 1},        {163, 0, 0},         {164, 0, 0},   {161, 0, 1}, {162, 0, 1}, {165, 0, 1},
        {169, 170, 0},      {168, 167, 0},       {169, 0, 0},   {170, 0, 0}, {167, 0, 0}, {168, 0, 0},
        {166, 0, 1},        {173, 174, 0},       {172, 171, 0}, {173, 0, 0}, {174, 0, 0}, {171, 0, 0},
        {172, 0, 0},
    };
    return control < std::size(kRows) ? kRows[control] : ControlRow{};
}

// The slot offset each kind below 5 asks, and the return address it sees.
inline uint32_t SlotOfKind(uint32_t kind) {
    constexpr uint32_t kSlots[] = {rf::mapper_slot::kHeld, rf::mapper_slot::kPressed, rf::mapper_slot::kFired,
                                   rf::mapper_slot::kAnalogRaw, rf::mapper_slot::kAnalogFloat};
    return kSlots[kind];
}
inline uint32_t ReturnOfKind(uint32_t kind) {
    return kind <= rf::read_kind::kFired       ? rf::return_address::kReadFlag
           : kind == rf::read_kind::kAnalogRaw ? rf::return_address::kReadRaw
                                               : rf::return_address::kReadFloat;
}

// The fake mappers' word answers, each (action, slot) its own: held,
// pressed and fired give a word whose low byte (all the read keeps) is 0 for
// a third of them, so that pairs read on; the raw word is 0 for every third
// action and has its sign bit for odd ones.
inline uint32_t WordAnswer(uint32_t action, uint32_t slot_offset) {
    if (slot_offset == rf::mapper_slot::kAnalogRaw)
        return action % 3 == 0 ? 0u : ((action & 1u) << 31) | (action << 12) | 0x356u;
    const uint32_t low = (action + slot_offset / 8) % 3 == 0 ? 0u : 0x80u | (action & 0x7Fu);
    return (action << 16) | (slot_offset << 8) | low;
}

// The float answers: K34's value exactly for every third action (a pair
// reads on), else a value no single holds, negative for even actions.
inline double FloatAnswer(uint32_t action, ConstantSet set) {
    if (action % 3 == 0) return static_cast<double>(ph::TitleK(rf::kK34, set));
    const double value = action + 1.0 / 3.0;
    return action % 2 == 0 ? -value : value;
}

// The word a read of `action` with `kind` leaves at the output.
inline uint32_t StoredWord(uint32_t action, uint32_t kind, ConstantSet set) {
    if (kind == rf::read_kind::kAnalogFloat)
        return std::bit_cast<uint32_t>(static_cast<float>(FloatAnswer(action, set)));
    const uint32_t word = WordAnswer(action, SlotOfKind(kind));
    return kind == rf::read_kind::kAnalogRaw ? word : (word & 0xFFu);
}

// The race flow image with player 1 on pad 3 and the sentinel at kOut.
inline GuestImage MakeImage(ConstantSet set) {
    GuestImage image = test_support::race_flow::MakeRaceFlowImage({.constants = set});
    image.Write<uint32_t>(rf::pads::kPadMap + 4 * kPlayer, kPad);
    image.Write<uint32_t>(kOut, kSentinel);
    return image;
}

// Fake mappers answering as above.
inline FakePads::WordAnswer Words() {
    return [](uint32_t, uint32_t action, uint32_t slot_offset) { return WordAnswer(action, slot_offset); };
}
inline FakePads::FloatAnswer Floats(ConstantSet set) {
    return [set](uint32_t, uint32_t action) { return FloatAnswer(action, set); };
}

// The registers of a call: 32-bit arguments under garbage high halves.
inline PPCContext CallContext(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | r3;
    ctx.r4 = kGarbageHigh | r4;
    ctx.r5 = kGarbageHigh | r5;
    ctx.r6 = kGarbageHigh | r6;
    return ctx;
}

// The natives on the context as the callers' adapters leave it, the
// registers the translated form would leave written back.
inline void PutRegs(PPCContext& ctx, const racer_controllers::Regs& regs) {
    ctx.r3 = regs.r3;
    if (regs.f1_written) ctx.f1 = regs.f1;
}
inline void NativeRead(PPCContext& ctx, uint8_t* base) {
    const guest::GuestEnv env{&ctx, base};
    racer_controllers::Regs regs;
    racer_controllers::Read(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                            static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                            static_cast<uint32_t>(ctx.r1), racer_controllers::MakeCalls(&env), &regs);
    PutRegs(ctx, regs);
}
inline void NativeControl(PPCContext& ctx, uint8_t* base) {
    const guest::GuestEnv env{&ctx, base};
    racer_controllers::Regs regs;
    const uint32_t result = racer_controllers::Control(
        base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
        static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r1), racer_controllers::MakeCalls(&env), &regs);
    EXPECT_EQ(regs.r3, uint64_t{result});
    PutRegs(ctx, regs);
}

// What a read left in each form (0 translated, 1 native): the comparison,
// the word at kOut and the pad reads it made.
struct ReadForms {
    test_support::DifferentialOutcome outcome;
    uint32_t outs[2] = {};
    std::vector<FakePads::Read> reads[2];
};

using FormRunner = std::function<void(PPCContext&, uint8_t*)>;

// Runs `translated` and `native` each on its own copy of `image` from
// `ctx`, comparing them under `mask`, and collects each form's output word
// and pad reads.
inline ReadForms RunReadForms(const GuestImage& image, const PPCContext& ctx, FakePads& pads,
                              const FormRunner& translated, const FormRunner& native,
                              const test_support::ScratchMask& mask) {
    ReadForms run;
    const auto form = [&](int k, const FormRunner& body) {
        return [&, k](PPCContext& f, uint8_t* base) {
            body(f, base);
            run.outs[k] = guest::load_be<uint32_t>(base, kOut);
            run.reads[k] = pads.Reads();
            pads.ClearReads();
        };
    };
    run.outcome = test_support::RunTwoForms(image, ctx, form(0, translated), form(1, native), mask);
    return run;
}

// The translated frames' words the natives need not write, below an entry
// r1: each frame's LR word and register saves, and the back chains of
// Control's and the pair read's frames. Read's back chain is the natives'
// to write.
inline void AddSaves(test_support::ScratchMask& mask, uint32_t caller_r1, uint32_t saved_registers) {
    mask.ranges.push_back({caller_r1 - 8 - 8 * saved_registers, 8 * saved_registers + 4});
}
inline test_support::ScratchMask ReadFrameMask(uint32_t entry_r1) {
    test_support::ScratchMask mask;
    AddSaves(mask, entry_r1, 1);
    return mask;
}
inline test_support::ScratchMask ControlFrameMask(uint32_t entry_r1, uint32_t control) {
    test_support::ScratchMask mask;
    AddSaves(mask, entry_r1, 4);
    uint32_t reads_r1 = entry_r1 - rf::frame::kControl;
    mask.ranges.push_back({reads_r1, 4});
    if (RowOf(control).pair_function) {
        AddSaves(mask, reads_r1, 3);
        reads_r1 -= rf::frame::kPairRead;
        mask.ranges.push_back({reads_r1, 4});
    }
    AddSaves(mask, reads_r1, 1);
    return mask;
}

// The r1 a mapper's slot sees when Control runs from `entry_r1`.
inline uint32_t SlotR1(uint32_t entry_r1, uint32_t control) {
    uint32_t r1 = entry_r1 - rf::frame::kControl - rf::frame::kRead;
    if (RowOf(control).pair_function) r1 -= rf::frame::kPairRead;
    return r1;
}

}  // namespace input_test
