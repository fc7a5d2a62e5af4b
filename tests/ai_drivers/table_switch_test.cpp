// The switch native_ai_drivers and the overrides' adapters: the switch off
// runs the translated functions and logs no AI line; every row enters scalar
// code with the flush bits cleared; each row writes its result back by its
// own rule; a label that two natives carry out is logged once.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/override_table.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/skill.h"
#include "ai_drivers/table.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace ai_drivers {
// The row's label in the names of the table-driven cases' failures.
void PrintTo(const AiOverrideRow& row, std::ostream* os) { *os << row.row.name; }
}  // namespace ai_drivers

namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::GuestFrame;
using test_support::ScopedSwitch;
using test_support::ai::AiImage;

constexpr uint64_t kGarbageHigh = 0xC3C3C3C300000000ull;

kivo::cvar::BoolValue& Switch() { return FLAGS_native_ai_drivers_storage_(); }

// A call of one row, set up on an AI image: what the image holds and the
// registers the call starts with.
struct RowCall {
    const char* name;
    PPCFunc* function;
    std::function<void(const AiImage&, PPCContext&)> set_up;
    std::vector<GuestFrame> frames = {};  // the translated frames below r1 (back chains, LRs, saved registers)
};

constexpr uint32_t kSlotWord = 0x44070000u;

void TableAndSlot(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceDriverTable();
    ai.image().Write<uint32_t>(kSlotWord, 5);
    ctx.r3 = kGarbageHigh | kSlotWord;
}

void InputRecord(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceCarInputs();
    ctx.r3 = kGarbageHigh | AiImage::CarInput(2);
}

void Ticks(const AiImage&, PPCContext& ctx) { ctx.r3 = kGarbageHigh | 58982400u; }

// A record whose slot has no car: ReadCar reads nothing and answers 0.
void RecordWithoutCar(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceDriverTable();
    ctx.r3 = kGarbageHigh | ai.Driver(1);
}

// Reset of a null record: 0 and nothing written.
void NullRecord(const AiImage&, PPCContext& ctx) { ctx.r3 = kGarbageHigh; }

// A record with a car on a short straight route.
void RecordWithCarOnRoute(const AiImage& ai, PPCContext& ctx) {
    test_support::ai::PlaceRoute(ai.image(), test_support::course::StraightChain(2, 6));
    ai.PlaceDriverTable();
    const uint32_t record = ai.Driver(2);
    ai.image().Write<uint32_t>(record + ai_drivers::driver::kVehicle, ai.PlaceCar(2, {.section = 1, .slice = 3}));
    ctx.r3 = kGarbageHigh | record;
}

// Three racers but no driver table: the start groups answer the racer count,
// the settling test its final comparison.
void RaceWithoutTable(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceRace(std::vector<test_support::ai::RacerValues>{{0x10, 0}, {0x10, 1}, {0, 2}});
    ctx.r3 = kGarbageHigh;
}

// The rows whose result is written zero-extended: both forms leave the same
// r3 with a zero upper half, although r3 came with garbage in it. Below r1
// only the translated frames' back chains, LRs and saved registers differ.
class ZeroExtendedRow : public testing::TestWithParam<RowCall> {};

TEST_P(ZeroExtendedRow, LeavesAZeroUpperHalfInBothForms) {
    const RowCall& c = GetParam();
    AiImage ai;
    PPCContext ctx = AiImage::Context();
    c.set_up(ai, ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    test_support::ScratchMask mask;
    for (const GuestFrame& frame : c.frames) test_support::physics::AddFrameWords(mask, r1, frame);
    const auto outcome = test_support::RunBothForms(ai.image(), ctx, c.function, Switch(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3 >> 32, 0u);
    EXPECT_EQ(outcome.translated.r3 >> 32, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, ZeroExtendedRow,
                         testing::Values(RowCall{"Of", &sub_82139728, TableAndSlot},
                                         RowCall{"FromTicks", &sub_82101760, Ticks},
                                         RowCall{"ResetOfANullRecord", &sub_8213AAA8, NullRecord,
                                                 {GuestFrame{0, ai_drivers::reset_frames::kReset.size,
                                                             8 * ai_drivers::reset_frames::kReset.saved}}},
                                         RowCall{"ReadCarWithoutACar", &sub_82144F50, RecordWithoutCar},
                                         RowCall{"StartGroupWithoutATable", &sub_8213A000, RaceWithoutTable,
                                                 {GuestFrame{0, ai_drivers::group_frames::kStartGroup.size,
                                                             8 * ai_drivers::group_frames::kStartGroup.gprs}}},
                                         RowCall{"StartRankedWithoutATable", &sub_8213A8B0, RaceWithoutTable,
                                                 {GuestFrame{0, ai_drivers::group_frames::kStartRanked.size,
                                                             8 * ai_drivers::group_frames::kStartRanked.gprs}}}),
                         [](const auto& info) { return info.param.name; });

TEST(ClearCarInputRow, LeavesR3AsItCameInBothForms) {
    AiImage ai;
    PPCContext ctx = AiImage::Context();
    InputRecord(ai, ctx);
    const auto outcome = test_support::RunBothForms(ai.image(), ctx, &sub_820C96E8, Switch());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, ctx.r3);
}

TEST(UpdateLaneRow, LeavesTheFrameWordsAddressR1Less48) {
    AiImage ai;
    PPCContext ctx = AiImage::Context();
    RecordWithCarOnRoute(ai, ctx);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outcome =
        test_support::RunBothForms(ai.image(), ctx, &sub_82144EF8, Switch(),
                                   test_support::physics::FrameWords(
                                       r1, {GuestFrame{0, ai_drivers::frames::kUpdateLane,
                                                       ai_drivers::reading_frames::kUpdateLaneSaved}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, r1 - 48u);
    EXPECT_EQ(outcome.translated.r3, r1 - 48u);
}

// AiSkill::Update writes f1 only when a trigger of kind 6 or 7 looked its
// value up: a block with no trigger leaves f1 as it came, in both forms.
TEST(SkillUpdateRow, LeavesF1AloneWhenNoValueWasLookedUp) {
    AiImage ai;
    ai.PlaceDriverTable();
    PPCContext ctx = AiImage::Context();
    const uint32_t record = ai.Driver(3);
    for (uint32_t k = 0; k < 3; ++k)  // three empty trigger slots
        ai.image().Write<uint32_t>(record + ai_drivers::driver::kSkill + ai_drivers::skill::kTriggers + 4 * k, 0);
    ctx.r3 = kGarbageHigh | (record + ai_drivers::driver::kSkill);
    ctx.r4 = kGarbageHigh | record;
    ctx.f1 = -1234.5;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outcome =
        test_support::RunBothForms(ai.image(), ctx, &sub_8213FCF8, Switch(),
                                   test_support::physics::FrameWords(
                                       r1, {GuestFrame{0, ai_drivers::skill_frames::kUpdate,
                                                       ai_drivers::skill_frames::kUpdateSaved}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.f1, -1234.5);
    EXPECT_EQ(outcome.native.r3 >> 32, 0u);
}

// Every row enters scalar code: a context whose image and host register
// have the flush bits set leaves with both clear.
class FlushBits : public testing::TestWithParam<RowCall> {
protected:
    ~FlushBits() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_P(FlushBits, AreClearedInTheImageAndTheHostRegister) {
    const RowCall& c = GetParam();
    ScopedSwitch on{Switch(), true};
    AiImage ai;
    PPCContext ctx = AiImage::Context();
    c.set_up(ai, ctx);
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    c.function(ctx, ai.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, FlushBits,
                         testing::Values(RowCall{"Of", &sub_82139728, TableAndSlot},
                                         RowCall{"ClearCarInput", &sub_820C96E8, InputRecord},
                                         RowCall{"FromTicks", &sub_82101760, Ticks},
                                         RowCall{"Reset", &sub_8213AAA8, NullRecord},
                                         RowCall{"ReadCar", &sub_82144F50, RecordWithoutCar},
                                         RowCall{"UpdateLane", &sub_82144EF8, RecordWithCarOnRoute},
                                         RowCall{"StartGroup", &sub_8213A000, RaceWithoutTable},
                                         RowCall{"StartRanked", &sub_8213A8B0, RaceWithoutTable},
                                         RowCall{"AllSettled", &sub_8213ADF8, RaceWithoutTable},
                                         RowCall{"DestroyWithoutATable",
                                                 &sub_8213B2B8, [](const AiImage&, PPCContext&) {}}),
                         [](const auto& info) { return info.param.name; });

// The AI labels among a child's first-call lines.
std::map<std::string, int> AiLabels(const std::string& log) {
    std::map<std::string, int> labels;
    for (const auto& [label, count] : test_support::NativeLabelCounts(log)) {
        bool ai = label.find("Ai") != std::string::npos || label.find("CarInput::Clear") != std::string::npos ||
                  label.find("RaceTime::") != std::string::npos;
        for (const auto& row : ai_drivers::kAiOverrides) ai = ai || label == row.row.name;
        if (ai) labels[label] = count;
    }
    return labels;
}

// The same calls with the switch off and on.
void CallSeveralRows(const AiImage& ai) {
    PPCContext ctx = AiImage::Context();
    TableAndSlot(ai, ctx);
    sub_82139728(ctx, ai.base());
    InputRecord(ai, ctx);
    sub_820C96E8(ctx, ai.base());
    Ticks(ai, ctx);
    sub_82101760(ctx, ai.base());
    RecordWithoutCar(ai, ctx);
    sub_82144F50(ctx, ai.base());
}

TEST(SwitchOff, RunsTheTranslatedFunctionsAndLogsNoAiLine) {
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_SWITCH_OFF_LOG", "ai_switch_off", [&] {
        ScopedSwitch off{Switch(), false};
        CallSeveralRows(ai);
    });
    EXPECT_TRUE(AiLabels(log).empty()) << log;
}

TEST(SwitchOn, LogsEachRowsLabelOnce) {
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_SWITCH_ON_LOG", "ai_switch_on", [&] {
        ScopedSwitch on{Switch(), true};
        CallSeveralRows(ai);
        CallSeveralRows(ai);
    });
    const auto labels = AiLabels(log);
    for (const char* label : {"sub_82139728 AiDriver::Of", "sub_820C96E8 CarInput::Clear",
                              "sub_82101760 RaceTime::FromTicks", "sub_82144F50 AiDriver::ReadCar"}) {
        const auto it = labels.find(label);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << label << "\n" << log;
    }
}

// Of and OfIndex carry out the same guest function: one line between them.
TEST(OnceLabel, TwoNativesOfOneFunctionLogItOnce) {
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_ONCE_LABEL_LOG", "ai_once_label", [&] {
        ai.PlaceDriverTable();
        ai.image().Write<uint32_t>(kSlotWord, 1);
        ai_drivers::OfIndex(ai.base(), 3);
        ai_drivers::Of(ai.base(), kSlotWord);
        ai_drivers::OfIndex(ai.base(), 0);
    });
    EXPECT_EQ(AiLabels(log), (std::map<std::string, int>{{"sub_82139728 AiDriver::Of", 1}})) << log;
}

// With the switch off a translated caller's call reaches the translated
// function; the switch is read on every call, so flipping it between two
// calls switches the next one.
TEST(Switch, IsReadOnEveryCall) {
    AiImage ai;
    const std::string log = test_support::LogOfAChild("QEL_AI_SWITCH_FLIP_LOG", "ai_switch_flip", [&] {
        PPCContext ctx = AiImage::Context();
        Ticks(ai, ctx);
        Switch().set(false);
        sub_82101760(ctx, ai.base());
        PPCContext again = AiImage::Context();
        Ticks(ai, again);
        Switch().set(true);
        sub_82101760(again, ai.base());
        if (again.r3 != ctx.r3) std::exit(3);
    });
    EXPECT_EQ(AiLabels(log), (std::map<std::string, int>{{"sub_82101760 RaceTime::FromTicks", 1}})) << log;
}

// One set-up for every row of the override table, keyed by its address; a
// row added to the table without one fails the tests below.
struct RowSetUp {
    uint32_t address;
    PPCFunc* function;
    std::function<void(const AiImage&, PPCContext&)> set_up;
    bool needs_heap = false;  // Create: a native heap that serves
};

void SkillWithoutTriggers(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceDriverTable();
    const uint32_t record = ai.Driver(3);
    for (uint32_t k = 0; k < 3; ++k)
        ai.image().Write<uint32_t>(record + ai_drivers::driver::kSkill + ai_drivers::skill::kTriggers + 4 * k, 0);
    ctx.r3 = kGarbageHigh | (record + ai_drivers::driver::kSkill);
    ctx.r4 = kGarbageHigh | record;
    ctx.f1 = -1234.5;
}

void Table(const AiImage& ai, PPCContext& ctx) {
    ai.PlaceDriverTable();
    ctx.r3 = kGarbageHigh;
}

void VehicleWithoutReference(const AiImage& ai, PPCContext& ctx) {
    RecordWithCarOnRoute(ai, ctx);
    ctx.r4 = kGarbageHigh;  // no reference slice
}

void NoTable(const AiImage&, PPCContext& ctx) { ctx.r3 = kGarbageHigh | 0x1234u; }

// A racer-kind word for the branch mask lists.
void RacerKind(const AiImage& ai, PPCContext& ctx) {
    ai.image().Write<uint32_t>(kSlotWord, 3);
    ctx.r3 = kGarbageHigh | kSlotWord;
}

// A path's first entry to fill from a route position on a short straight
// route (section 1, slice 2, lane 0), with no mask list.
void EntryOnRoute(const AiImage& ai, PPCContext& ctx) {
    test_support::ai::PlaceRoute(ai.image(), test_support::course::StraightChain(2, 6));
    ai.PlaceDriverTable();
    const uint32_t path = ai.Driver(2) + ai_drivers::driver::kPath;
    ai.image().Write<uint32_t>(path + ai_drivers::path::kOwner, ai.Driver(2));
    ai.image().Write<uint32_t>(kSlotWord, 0x00010002u);
    ai.image().Write<uint16_t>(kSlotWord + 4, 0);
    ctx.r3 = kGarbageHigh | path;
    ctx.r4 = kGarbageHigh | (path + ai_drivers::path::kRing);
    ctx.r5 = kGarbageHigh | kSlotWord;
    ctx.r6 = kGarbageHigh | (kSlotWord + 4);
    ctx.r7 = 0;
}

const std::vector<RowSetUp>& RowSetUps() {
    static const std::vector<RowSetUp> set_ups = {
        {0x820C96E8u, &sub_820C96E8, InputRecord},
        {0x82101760u, &sub_82101760, Ticks},
        {0x82139728u, &sub_82139728, TableAndSlot},
        {0x82139750u, &sub_82139750, Table},
        {0x8213A140u, &sub_8213A140, Table},
        {0x8213AAA8u, &sub_8213AAA8, NullRecord},
        {0x8213B1E0u, &sub_8213B1E0, NoTable, true},
        {0x8213B2B8u, &sub_8213B2B8, NoTable},
        {0x8213FCF8u, &sub_8213FCF8, SkillWithoutTriggers},
        {0x82144EF8u, &sub_82144EF8, RecordWithCarOnRoute},
        {0x82144F50u, &sub_82144F50, RecordWithoutCar},
        {0x821467F0u, &sub_821467F0, VehicleWithoutReference},
        {0x821469D0u, &sub_821469D0, RecordWithCarOnRoute},
        {0x8213D378u, &sub_8213D378, RacerKind},
        {0x8213C908u, &sub_8213C908, EntryOnRoute},
        {0x8213B428u, &sub_8213B428, EntryOnRoute},
        {0x8213A000u, &sub_8213A000, RaceWithoutTable},
        {0x8213A8B0u, &sub_8213A8B0, RaceWithoutTable},
        {0x8213ADF8u, &sub_8213ADF8, RaceWithoutTable},
        {0x82139628u, &sub_82139628, RaceWithoutTable},
        {0x821399A8u, &sub_821399A8,
         [](const AiImage& ai, PPCContext& ctx) {  // without a lane the path update only clears its range count
             RecordWithCarOnRoute(ai, ctx);
             const uint32_t record = static_cast<uint32_t>(ctx.r3);
             ai.image().Write<uint32_t>(record + ai_drivers::driver::kPath, record);  // the path's owner
             ai.image().Write<int16_t>(record + ai_drivers::driver::kLane, -1);
         }},
        {0x8215F678u, &sub_8215F678, InputRecord},  // no driver table: the input cleared, nothing else
    };
    return set_ups;
}

const RowSetUp* SetUpOf(uint32_t address) {
    for (const RowSetUp& s : RowSetUps())
        if (s.address == address) return &s;
    return nullptr;
}

// One call of a row in one form on a fresh image: the context it leaves.
PPCContext CallRow(const RowSetUp& s, bool native, bool flush_bits, PPCContext* entry = nullptr) {
    ScopedSwitch form{Switch(), native};
    AiImage ai;
    std::optional<test_support::FreshHeap> heap;
    if (s.needs_heap) heap.emplace(ai.image());
    PPCContext ctx = AiImage::Context();
    s.set_up(ai, ctx);
    if (flush_bits) ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    if (entry != nullptr) *entry = ctx;
    s.function(ctx, ai.base());
    return ctx;
}

class EveryRow : public testing::TestWithParam<ai_drivers::AiOverrideRow> {
protected:
    ~EveryRow() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

// Every row enters scalar code in both forms: the adapter clears the flush
// bits, and so does every translated body behind a row (the translated
// functions of this area all begin in scalar mode), so the switch changes
// nothing about the FP control a caller gets back.
TEST_P(EveryRow, ClearsTheFlushBitsInTheImageAndTheHostRegisterInBothForms) {
    const RowSetUp* s = SetUpOf(GetParam().row.address);
    ASSERT_NE(s, nullptr) << "no set-up for " << GetParam().row.name;
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "switch on" : "switch off");
        const PPCContext out = CallRow(*s, native, true);
        EXPECT_EQ(out.fp_control & guest::kFlushBits, 0u);
        EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
    }
}

// Each row writes r3 back by the rule its row names, and both forms leave
// the same r3 (r3 came with garbage in its upper half).
TEST_P(EveryRow, WritesR3BackByItsRuleInBothForms) {
    using ai_drivers::WriteBack;
    const RowSetUp* s = SetUpOf(GetParam().row.address);
    ASSERT_NE(s, nullptr) << "no set-up for " << GetParam().row.name;
    PPCContext entry;
    const PPCContext translated = CallRow(*s, false, false);
    const PPCContext native = CallRow(*s, true, false, &entry);
    EXPECT_EQ(native.r3, translated.r3);
    switch (GetParam().write_back) {
        case WriteBack::kNothing:
            EXPECT_EQ(native.r3, entry.r3);
            break;
        case WriteBack::kZeroExtended:
        case WriteBack::kSkillValue:
            EXPECT_EQ(native.r3 >> 32, 0u);
            break;
        case WriteBack::kSignExtended:
            EXPECT_EQ(native.r3 >> 32, (native.r3 & 0x80000000u) != 0 ? 0xFFFFFFFFu : 0u);
            break;
        case WriteBack::kLaneFrame:
            EXPECT_EQ(native.r3, entry.r1 - 48);
            break;
        case WriteBack::kMayDecline:  // the result: the last reset's r3, or Destroy's r3 without a table
            break;
        case WriteBack::kKeepR3WithF1:
            EXPECT_EQ(native.r3, entry.r3);
            break;
        case WriteBack::kWide:  // the last step's r3, whole
            break;
    }
    // f1 is a result only of AiSkill::Update (the translated ReadVehicle
    // leaves whatever its last callee put there).
    if (GetParam().write_back == WriteBack::kSkillValue) {
        EXPECT_EQ(native.f1, -1234.5) << "no value looked up";
        EXPECT_EQ(translated.f1, -1234.5);
    }
    EXPECT_EQ(native.r1, entry.r1);
}

INSTANTIATE_TEST_SUITE_P(Overrides, EveryRow, testing::ValuesIn(ai_drivers::kAiOverrides), [](const auto& info) {
    std::string name = info.param.row.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(RowSetUps, CoverEveryRowOnce) {
    EXPECT_EQ(RowSetUps().size(), ai_drivers::kAiOverrides.size());
    for (const auto& row : ai_drivers::kAiOverrides) EXPECT_NE(SetUpOf(row.row.address), nullptr) << row.row.name;
}

// Every row with the switch off logs no AI line; on, each row's label once
// however often it runs.
TEST(SwitchOff, NoRowLogsAnAiLine) {
    const std::string log = test_support::LogOfAChild("QEL_AI_ROWS_OFF_LOG", "ai_rows_off", [&] {
        for (const auto& row : ai_drivers::kAiOverrides)
            if (const RowSetUp* s = SetUpOf(row.row.address)) CallRow(*s, false, false);
    });
    EXPECT_TRUE(AiLabels(log).empty()) << log;
}

TEST(SwitchOn, EveryRowLogsItsLabelOnce) {
    const std::string log = test_support::LogOfAChild("QEL_AI_ROWS_ON_LOG", "ai_rows_on", [&] {
        for (int round = 0; round < 2; ++round)
            for (const auto& row : ai_drivers::kAiOverrides)
                if (const RowSetUp* s = SetUpOf(row.row.address)) CallRow(*s, true, false);
    });
    const auto labels = AiLabels(log);
    for (const auto& row : ai_drivers::kAiOverrides) {
        const auto it = labels.find(row.row.name);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << row.row.name << "\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
