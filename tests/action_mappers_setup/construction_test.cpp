// The action mapper's construction and reset steps: the record the title's
// constructor leaves, the same guest words from the native construction, and
// the reset steps reaching whatever object an address table names.
#include <gtest/gtest.h>

#include <string>

#include "action_mappers/mapper_construct.h"
#include "action_mappers_setup/mapper_fixture.h"

namespace action_mappers_setup_test {
namespace {
namespace QEL_TEST_UNIT {

// Checks what construction and reset leave in a mapper record in guest memory, reading the words
// back by offset. Construct runs the constructor at kMapper, and the fixtures, which hold the
// mappers switch off, get the translated form. The comparison tests clone the image first, run the
// translated code on one copy and the native functions on the other, then compare the record word
// by word. The reset tests start from a constructed mapper whose fields have been dirtied, so that
// cleared and kept fields can be told apart.
constexpr uint32_t kStandIn = test_support::kScratch + 0x2000;  // a repeat/curve object put in an action's place

// Passes the record in r3 and the pad number in r4, and expects r3 back unchanged, as a
// constructor returns its object. The form that runs depends on the switches the caller holds
// during the call.
void Construct(MapperImage& m, uint32_t pad) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kMapper;
    ctx.r4 = pad;
    sub_8210C180(ctx, m.image.base());
    EXPECT_EQ(ctx.r3, kMapper);
}

class Construction : public testing::Test {
protected:
    Switches switches_{false, true};
    MapperImage m_;
};

TEST_F(Construction, LeavesTheClientPartTablesAndPointers) {
    Construct(m_, 2);
    EXPECT_EQ(m_.Word(kMapper), am::kMapperTable);
    EXPECT_EQ(m_.Word(kMapper + am::kClientKind), 2u);
    EXPECT_EQ(m_.Word(kMapper + am::kClientNext), 0u);
    EXPECT_EQ(m_.Word(kMapper + am::kPad), 2u);
    EXPECT_EQ(m_.Byte(kMapper + am::kBound), 0u);
    EXPECT_EQ(m_.Word(kMapper + am::kEnablePointer), kMapper + am::kEnable);
    EXPECT_EQ(m_.Word(kMapper + am::kLockoutPartnerPointer), kMapper + am::kPartner);
    EXPECT_EQ(m_.Word(kMapper + am::kAnalogKindPointer), kMapper + am::kAnalogKind);
    EXPECT_EQ(m_.Word(kMapper + am::kAnalogPartnerPointer), kMapper + am::kPartner);
    EXPECT_EQ(m_.Word(kMapper + am::kProcessor), 0x8206C0C4u) << "the processor is constructed";
    for (uint32_t offset = am::kHeld; offset <= am::kExtraPresses; offset += 4) EXPECT_EQ(m_.Word(kMapper + offset), 0u);
}

struct ActionCase {
    const char* name;
    uint32_t index;
    uint32_t partner;
    uint32_t analog_kind;
};
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class ConstructedAction : public testing::TestWithParam<ActionCase> {
protected:
    Switches switches_{false, true};
    MapperImage m_;
};

TEST_P(ConstructedAction, HoldsItsTablesRepeatCurveAndStage) {
    const ActionCase& c = GetParam();
    Construct(m_, 0);
    const uint32_t i = c.index;
    EXPECT_EQ(m_.Word(kMapper + am::kEnable + 4 * i), 1u);
    EXPECT_EQ(m_.Word(kMapper + am::kAnalogKind + 4 * i), c.analog_kind);
    EXPECT_EQ(m_.Word(kMapper + am::kPartner + 4 * i), c.partner);
    // 30 marks an action with no partner. For Two the partner is 3, so the entry of action 3 must
    // hold 2.
    if (c.partner != am::kNotMapped) {
        EXPECT_EQ(m_.Word(kMapper + am::kPartner + 4 * c.partner), i) << "symmetric";
    }
    const uint32_t repeat = am::RepeatOf(kMapper, i);
    // The address table must name the object embedded in this record; the Reset tests later
    // redirect an entry to show that a reset follows the table and not the embedded object.
    EXPECT_EQ(m_.Word(kMapper + am::kRepeatPointers + 4 * i), repeat);
    EXPECT_EQ(m_.Word(repeat), am::kRepeatTable);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatCounter), 0u);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatDelay), 20u);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatPeriod), 3u) << "the constructor's 3, not InitRepeats' 10";
    const uint32_t curve = am::CurveOf(kMapper, i);
    EXPECT_EQ(m_.Word(kMapper + am::kCurvePointers + 4 * i), curve);
    EXPECT_EQ(m_.Word(curve), am::kCurveTable);
    // The expected values come from the guest's constant words: a literal 0.0 or 1.0 in the
    // constructor would fail, since kZero is 0.125 and kOne is 3.
    EXPECT_EQ(m_.Float(curve + am::kCurveCentre), kZero);
    EXPECT_EQ(m_.Float(curve + am::kCurveDeadZone), kZero);
    EXPECT_EQ(m_.Float(curve + am::kCurveSaturation), kOne);
    const uint32_t stage = am::StageOf(kMapper, i);
    EXPECT_EQ(m_.Float(stage + am::kStageOn), kDefaultOn);
    EXPECT_EQ(m_.Float(stage + am::kStageOff), kDefaultOff);
    EXPECT_EQ(m_.Word(stage + am::kStageLockout), 0u);
    EXPECT_EQ(m_.Word(stage + am::kStageCountdown), 0u);
    EXPECT_EQ(m_.Byte(stage + am::kStageState), 0u);
    // Raw analog values are 16 bits wide, hence the stride of 2, and are cleared to integer zero,
    // while the float checked next takes the constant 0.125.
    EXPECT_EQ(m_.image.Read<uint16_t>(kMapper + am::kRawAnalog + 2 * i), 0u);
    EXPECT_EQ(m_.Float(kMapper + am::kAnalogValues + 4 * i), kZero);
}

// The cases cover both ends of the table, partner pairs from either side (22 with 23 and 23 with
// 22) and the step from analog kind 1 to 2 between 23 and 24.
INSTANTIATE_TEST_SUITE_P(Indexes, ConstructedAction,
                         testing::Values(ActionCase{"First", 0, 30, 1}, ActionCase{"One", 1, 30, 1},
                                         ActionCase{"Two", 2, 3, 1}, ActionCase{"Five", 5, 4, 1},
                                         ActionCase{"Six", 6, 30, 1}, ActionCase{"Fifteen", 15, 30, 1},
                                         ActionCase{"Sixteen", 16, 17, 1}, ActionCase{"TwentyTwo", 22, 23, 1},
                                         ActionCase{"TwentyThree", 23, 22, 1},
                                         ActionCase{"TwentyFour", 24, 30, 2}, ActionCase{"Last", 29, 30, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConstructionForms, NativeConstructionWritesTheSameRecord) {
    Switches switches(false, true);
    MapperImage m;
    m.image.Write<uint32_t>(kMapper + am::kPadValues, 0xAAAA5555);  // left alone by construction
    // Cloned before either constructor runs, so both start from the same bytes, the marker in
    // kPadValues included. If only one form wrote over the marker, the comparison would show it.
    GuestImage native = m.image.Clone();
    Construct(m, 3);
    am::MapperConstruct(native.base(), kMapper, 3);
    for (uint32_t offset = 0; offset < am::kMapperSize; offset += 4)
        ASSERT_EQ(m.image.Read<uint32_t>(kMapper + offset), native.Read<uint32_t>(kMapper + offset))
            << "mapper +" << offset;
}

TEST(ConstructionKnown, NeedsTheTitlesResetFunctionsInBothTables) {
    MapperImage m;
    EXPECT_TRUE(am::MapperConstructKnown(m.image.base()));
    m.image.Write<uint32_t>(am::kRepeatTable, 0x82FF0300);
    EXPECT_FALSE(am::MapperConstructKnown(m.image.base()));
    // The repeat slot is restored first, so the second false can come only from the curve's table.
    m.image.Write<uint32_t>(am::kRepeatTable, am::kRepeatResetFunction);
    m.image.Write<uint32_t>(am::kCurveTable, 0x82FF0300);
    EXPECT_FALSE(am::MapperConstructKnown(m.image.base()));
}

class Reset : public testing::Test {
protected:
    void SetUp() override {
        Construct(m_, 1);
        // Stand-in objects in the place of action 4, with a counting reset.
        m_.image.Write<uint32_t>(kStandIn, kStandInTable);
        m_.image.Write<uint32_t>(kStandInTable, kStandInReset);
        m_.fakes.Bind(kStandInReset, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, 0xD0D0);
        });
        m_.image.Write<uint32_t>(kMapper + am::kRepeatPointers + 4 * 4, kStandIn);
        m_.image.Write<uint32_t>(kMapper + am::kCurvePointers + 4 * 4, kStandIn);
        for (uint32_t offset = am::kHeld; offset <= am::kExtraPresses; offset += 4)
            m_.image.Write<uint32_t>(kMapper + offset, 0x1000 + offset);
        for (uint32_t i = 0; i < am::kActionCount; ++i) {
            m_.image.Write<uint32_t>(am::RepeatOf(kMapper, i) + am::kRepeatCounter, 5 + i);
            m_.image.Write<uint16_t>(kMapper + am::kRawAnalog + 2 * i, 0x100 + i);
            m_.image.Write<float>(kMapper + am::kAnalogValues + 4 * i, 0.75f);
            m_.image.Write<uint32_t>(am::StageOf(kMapper, i) + am::kStageLockout, 9);
        }
    }
    static constexpr uint32_t kStandInTable = test_support::kScratch + 0x2100;
    static constexpr uint32_t kStandInReset = 0x82FF0400;
    Switches switches_{false, true};
    MapperImage m_;
};

TEST_F(Reset, ClearsWordsCountersAndAnalogAndKeepsTheConfiguration) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kMapper;
    sub_8210BDB8(ctx, m_.image.base());
    for (uint32_t offset = am::kHeld; offset <= am::kExtraPresses; offset += 4)
        EXPECT_EQ(m_.Word(kMapper + offset), 0u) << "word +" << offset << " (extra presses included)";
    EXPECT_EQ(m_.Word(kStandIn + 4), 0xD0D0u) << "the object named in the table is reset";
    EXPECT_EQ(m_.fakes.CallsTo(kStandInReset).size(), 2u) << "once as repeat, once as curve";
    EXPECT_EQ(m_.Word(am::RepeatOf(kMapper, 4) + am::kRepeatCounter), 9u) << "the mapper's own object 4 is not";
    EXPECT_EQ(m_.Word(am::RepeatOf(kMapper, 5) + am::kRepeatCounter), 0u);
    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        EXPECT_EQ(m_.image.Read<uint16_t>(kMapper + am::kRawAnalog + 2 * i), 0u);
        EXPECT_EQ(m_.Float(kMapper + am::kAnalogValues + 4 * i), kZero);
        EXPECT_EQ(m_.Word(am::StageOf(kMapper, i) + am::kStageLockout), 9u) << "stages stay";
        EXPECT_EQ(m_.Word(am::RepeatOf(kMapper, i) + am::kRepeatDelay), 20u) << "timing stays";
    }
}

TEST_F(Reset, NativeResetStepsLeaveTheSameWordsAsTheTranslated) {
    // The native steps stand for the known resets only, so the table points
    // back at the mapper's own object here.
    m_.image.Write<uint32_t>(kMapper + am::kRepeatPointers + 4 * 4, am::RepeatOf(kMapper, 6));
    m_.image.Write<uint32_t>(kMapper + am::kCurvePointers + 4 * 4, am::CurveOf(kMapper, 6));
    // Taken after the table entries are redirected, so both forms start alike: action 6's objects
    // are reset through entry 4 and again through entry 6, and action 4's own are not reached.
    GuestImage native = m_.image.Clone();
    PPCContext ctx = MakeContext();
    // Each step takes the address of its own part of the record, not the mapper's.
    ctx.r3 = kMapper + am::kWords;
    sub_8210B8A8(ctx, m_.image.base());
    ctx = MakeContext();
    ctx.r3 = kMapper + am::kAnalog;
    sub_8210B438(ctx, m_.image.base());
    am::ResetWords(native.base(), kMapper + am::kWords);
    am::ResetAnalog(native.base(), kMapper + am::kAnalog);
    // The whole record is compared, so a write outside the two parts shows too if only one form
    // makes it.
    for (uint32_t offset = 0; offset < am::kMapperSize; offset += 4)
        ASSERT_EQ(m_.image.Read<uint32_t>(kMapper + offset), native.Read<uint32_t>(kMapper + offset))
            << "mapper +" << offset;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_setup_test
