// The action mappers' set-up: what ActionMappers::Init and Configure leave,
// the setters over a table of ids, the same guest words from the native and
// the translated forms, and the translated set-up wherever the native one
// declines.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>

#include <ostream>
#include <string>

#include "action_mappers/mapper_setup.h"
#include "action_mappers_setup/mapper_fixture.h"
#include "input/input_manager.h"

namespace action_mappers_setup_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the whole set-up through sub_8209F430 and reads the client list, the four mappers and their
// per-action settings back out of guest memory. BuildManager has to come before it, since the
// binding uses the input manager the owner hands out. The Init tests go through each pairing of
// the mappers and heap switches, the form tests compare native with translated words, and the
// fallback tests break one assumption at a time. The setter tests work on a single mapper at
// kMapper instead. Blocks taken from the native heap are given back with ReleaseBlocks.
uint32_t MapperOf(const MapperImage& m, uint32_t pad) { return m.Word(am::MapperEntry(pad)); }

// Gives the five blocks of a native-heap run back, so that the next run of
// the set-up is handed the same addresses.
void ReleaseBlocks(uint8_t* base) {
    // Each listener slot is 12 bytes with the address of its list head at +4. A head whose +4 word
    // is its own address means an empty list; otherwise the first node is freed, one per slot,
    // while the head stays.
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t head = guest::load_be<uint32_t>(base, kManager + input::kManagerListeners + 12 * slot + 4);
        const uint32_t node = guest::load_be<uint32_t>(base, head + 4);
        if (node != head) memory::crt::OperatorDelete(node);
    }
    for (uint32_t p = 0; p < 4; ++p) memory::crt::OperatorDelete(guest::load_be<uint32_t>(base, am::MapperEntry(p)));
    memory::crt::OperatorDelete(guest::load_be<uint32_t>(base, am::kClientListWord));
}

// Serves as the compared function in InitForms. With the native heap on, the blocks go back right
// after the run; with it off they came from the arena, whose next address is itself a guest word.
void InitReleasing(PPCContext& ctx, uint8_t* base) {
    sub_8209F430(ctx, base);
    if (FLAGS_native_heap_storage_().get()) ReleaseBlocks(base);
}

PPCContext InitContext(uint32_t configuration) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kOwner;
    ctx.r4 = configuration;
    return ctx;
}

struct InitCase {
    const char* name;
    bool mappers;
    bool heap;
};
void PrintTo(const InitCase& c, std::ostream* out) { *out << c.name; }

class Init : public testing::TestWithParam<InitCase> {
protected:
    void SetUp() override { m_.BuildManager(); }
    void TearDown() override {
        // Mapper 0 is tested so that a set-up that failed early does not have absent blocks freed.
        // This runs before m_ is destroyed, whose destructor resets the heap.
        if (GetParam().heap && MapperOf(m_, 0) != 0) ReleaseBlocks(m_.image.base());
    }
    Switches switches_{GetParam().mappers, GetParam().heap};
    MapperImage m_;
};

TEST_P(Init, CreatesAddsBindsAndConfiguresFourMappers) {
    PPCContext ctx = InitContext(1);
    sub_8209F430(ctx, m_.image.base());
    // 29 is the index of the last action, the value a setter returns for id 180 (180 - 151); f1 to
    // f3 likewise still hold the curve values of the configuration.
    EXPECT_EQ(ctx.r3, 29u);
    EXPECT_EQ(ctx.f1, static_cast<double>(kConfig1.centre));
    EXPECT_EQ(ctx.f2, static_cast<double>(kConfig1.dead_zone));
    EXPECT_EQ(ctx.f3, static_cast<double>(kConfig1.saturation));
    EXPECT_EQ(ctx.r1, MakeContext().r1);
    EXPECT_EQ(m_.Word(am::kOwnerWord), kOwner);
    EXPECT_EQ(m_.Word(am::kConfigNumberWord), 1u);
    const uint32_t list = m_.Word(am::kClientListWord);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(m_.Word(am::kEngineClientList), list);
    EXPECT_EQ(m_.Word(list + am::kListOwner), kOwner);
    // The word at +8 counts the entries: four mappers added, and four bound.
    EXPECT_EQ(m_.Word(list + am::kListAdded + 8), 4u);
    EXPECT_EQ(m_.Word(list + am::kListBound + 8), 4u);
    for (uint32_t p = 0; p < 4; ++p) {
        const uint32_t mapper = MapperOf(m_, p);
        ASSERT_NE(mapper, 0u);
        for (uint32_t q = 0; q < p; ++q) EXPECT_NE(mapper, MapperOf(m_, q));
        EXPECT_EQ(m_.Word(mapper + am::kPad), p);
        EXPECT_EQ(m_.Byte(mapper + am::kBound), 1u);
        for (uint32_t i = 0; i < am::kActionCount; ++i) {
            const uint32_t stage = am::StageOf(mapper, i);
            ASSERT_EQ(m_.Float(stage + am::kStageOn), kConfig1.on);
            ASSERT_EQ(m_.Float(stage + am::kStageOff), kConfig1.off);
            ASSERT_EQ(m_.Word(stage + am::kStageLockout), kConfig1.lockout);
            ASSERT_EQ(m_.Word(am::RepeatOf(mapper, i) + am::kRepeatDelay), kConfig1.delay);
            ASSERT_EQ(m_.Word(am::RepeatOf(mapper, i) + am::kRepeatPeriod), kConfig1.period);
            ASSERT_EQ(m_.Float(am::CurveOf(mapper, i) + am::kCurveCentre), kConfig1.centre);
            ASSERT_EQ(m_.Float(am::CurveOf(mapper, i) + am::kCurveDeadZone), kConfig1.dead_zone);
            ASSERT_EQ(m_.Float(am::CurveOf(mapper, i) + am::kCurveSaturation), kConfig1.saturation);
            ASSERT_EQ(m_.Word(mapper + am::kPartner + 4 * i), am::PartnerOf(i)) << "construction values stay";
            // Configuration must not touch the kinds set at construction: 1 for actions 0 to 23, 2
            // for 24 to 29.
            ASSERT_EQ(m_.Word(mapper + am::kAnalogKind + 4 * i), i < 24 ? 1u : 2u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, Init,
                         testing::Values(InitCase{"Native", true, true}, InitCase{"NativeTitlesHeap", true, false},
                                         InitCase{"Translated", false, true},
                                         InitCase{"TranslatedTitlesHeap", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormCase {
    const char* name;
    bool heap;
    uint32_t configuration;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class InitForms : public testing::TestWithParam<FormCase> {
protected:
    Switches switches_{true, GetParam().heap};
    MapperImage m_;
};

TEST_P(InitForms, NativeAndTranslatedLeaveTheSameWords) {
    m_.BuildManager();
    const PPCContext ctx = InitContext(GetParam().configuration);
    // The flag passed here selects between the two forms being compared; the stack mask covers the
    // 0x1000 bytes below r1, where the translated frames lie.
    EXPECT_SAME_FORMS(m_.image, ctx, &InitReleasing, FLAGS_native_action_mappers_storage_(), StackFrames(ctx));
}

INSTANTIATE_TEST_SUITE_P(Heap, InitForms,
                         testing::Values(FormCase{"NativeHeapConfiguration1", true, 1},
                                         FormCase{"NativeHeapConfiguration2", true, 2},
                                         FormCase{"TitlesHeap", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitFallback, UnknownResetSlotsLeaveTheWholeSetUpToTheTranslatedCode) {
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    constexpr uint32_t kOtherReset = 0x82FF0600;
    // This slot is one that MapperConstructKnown checks, so an unknown address here turns the
    // native construction down although the mappers switch is on.
    m.image.Write<uint32_t>(am::kRepeatTable, kOtherReset);
    m.fakes.Bind(kOtherReset);
    PPCContext ctx = InitContext(1);
    sub_8209F430(ctx, m.image.base());
    EXPECT_EQ(ctx.r3, 29u);
    // Per repeat: the reset of InitRepeats, of its ResetWords and of the
    // constructor's own ResetWords.
    EXPECT_EQ(m.fakes.CallsTo(kOtherReset).size(), 4u * 30u * 3u) << "the virtual resets ran as such";
    ReleaseBlocks(m.image.base());
}

TEST(InitFallback, AMapperTableWithoutTheSettersIsConfiguredByTheTranslatedCode) {
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    // Slot 4 names a recording stand-in: the native configuration cannot stand for it.
    constexpr uint32_t kOtherSetRepeat = 0x82FF0700;
    m.image.Write<uint32_t>(am::kMapperTable + 4 * am::kSlotSetRepeat, kOtherSetRepeat);
    m.fakes.Bind(kOtherSetRepeat);
    PPCContext ctx = InitContext(1);
    sub_8209F430(ctx, m.image.base());
    // Four mappers times 30 actions, one repeat call each.
    ASSERT_EQ(m.fakes.CallsTo(kOtherSetRepeat).size(), 120u);
    // The return address of the last call lies 0xA0 past the start of sub_8209F228, the translated
    // configuration, which shows who made the call.
    EXPECT_EQ(m.fakes.CallsTo(kOtherSetRepeat).back().at_entry.lr, 0x8209F2C8u);
    EXPECT_EQ(m.Float(am::StageOf(MapperOf(m, 3), 29) + am::kStageOn), kConfig1.on);
    ReleaseBlocks(m.image.base());
}

TEST(InitFallback, AMapperTheTitlesHeapRefusesIsLeftOutOfTheSetUp) {
    Switches switches(true, false);
    MapperImage m;
    m.BuildManager();
    int calls = 0;
    // Replaces the fixture's arena allocator for this test: the third request gets 0, the others
    // still come from the arena. The count is captured by reference and so carries over from call
    // to call.
    m.fakes.BindBody(0x825A6880, [&calls](PPCContext& ctx, uint8_t* base) {
        if (++calls == 3) {
            ctx.r3 = 0;  // the mapper of pad 1
            return;
        }
        ArenaNew(ctx, base);
    });
    PPCContext ctx = InitContext(1);
    sub_8209F430(ctx, m.image.base());
    EXPECT_EQ(MapperOf(m, 1), 0u);
    const uint32_t list = m.Word(am::kClientListWord);
    EXPECT_EQ(m.Word(list + am::kListAdded + 8), 3u);
    EXPECT_EQ(m.Word(list + am::kListBound + 8), 3u);
    for (uint32_t p : {0u, 2u, 3u}) {
        EXPECT_EQ(m.Byte(MapperOf(m, p) + am::kBound), 1u);
        // One missing mapper keeps the configuration from being applied to the others as well:
        // they are bound, yet hold the constructor's 0.625 and not configuration 1's 0.55.
        EXPECT_EQ(m.Float(am::StageOf(MapperOf(m, p), 0) + am::kStageOn), kDefaultOn) << "not configured";
    }
    // For a null mapper a field's address is just its offset, so a stray write would land at a low
    // address such as 2892.
    EXPECT_EQ(m.Word(2892), 0u) << "nothing written through address 0";
}

// The setters over one mapper, by id.
struct SetterCase {
    const char* name;
    uint32_t id;
    uint32_t index;
};
void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.name; }

class Setters : public testing::TestWithParam<SetterCase> {
protected:
    void SetUp() override {
        PPCContext ctx = MakeContext();
        ctx.r3 = kMapper;
        ctx.r4 = 0;
        sub_8210C180(ctx, m_.image.base());
        // Values a setter must clear or keep: the threshold setter has to zero countdown and
        // state, the repeat setter has to leave the counter at 13.
        for (uint32_t i = 0; i < am::kActionCount; ++i) {
            m_.image.Write<uint32_t>(am::StageOf(kMapper, i) + am::kStageCountdown, 6);
            m_.image.Write<uint8_t>(am::StageOf(kMapper, i) + am::kStageState, 1);
            m_.image.Write<uint32_t>(am::RepeatOf(kMapper, i) + am::kRepeatCounter, 13);
        }
    }
    PPCContext Context(uint32_t id) const {
        PPCContext ctx = MakeContext();
        ctx.r3 = kMapper;
        ctx.r4 = id;
        return ctx;
    }
    Switches switches_{true, true};
    MapperImage m_;
};

TEST_P(Setters, ThresholdWritesTheStageAndClearsItsCountdownAndState) {
    PPCContext ctx = Context(GetParam().id);
    ctx.f1 = 0.8;
    ctx.f2 = 0.3;
    ctx.r5 = 0xEEEE;  // not the lockout: that is r7
    // Two floating-point arguments take up the integer places r5 and r6 in the PowerPC calling
    // convention, so the next integer arrives in r7.
    ctx.r7 = 12;
    EXPECT_SAME_FORMS(m_.image, ctx, &sub_8210B698, FLAGS_native_action_mappers_storage_(), StackFrames(ctx));
    sub_8210B698(ctx, m_.image.base());
    EXPECT_EQ(ctx.r3, GetParam().index);
    // An id outside the table returns 30, and index 30 has no stage of its own to read.
    if (GetParam().index == am::kNotMapped) return;
    const uint32_t stage = am::StageOf(kMapper, GetParam().index);
    EXPECT_EQ(m_.Float(stage + am::kStageOn), 0.8f);
    EXPECT_EQ(m_.Float(stage + am::kStageOff), 0.3f);
    EXPECT_EQ(m_.Word(stage + am::kStageLockout), 12u);
    EXPECT_EQ(m_.Word(stage + am::kStageCountdown), 0u);
    EXPECT_EQ(m_.Byte(stage + am::kStageState), 0u);
}

TEST_P(Setters, RepeatWritesTheMappersOwnObjectAndKeepsItsCounter) {
    // Another object has taken every action's place in the address table.
    constexpr uint32_t kStandIn = test_support::kScratch + 0x2000;
    for (uint32_t i = 0; i < am::kActionCount; ++i)
        m_.image.Write<uint32_t>(kMapper + am::kRepeatPointers + 4 * i, kStandIn);
    PPCContext ctx = Context(GetParam().id);
    ctx.r5 = 24;
    ctx.r6 = 3;
    EXPECT_SAME_FORMS(m_.image, ctx, &sub_8210BDF0, FLAGS_native_action_mappers_storage_(), StackFrames(ctx));
    sub_8210BDF0(ctx, m_.image.base());
    EXPECT_EQ(ctx.r3, GetParam().index);
    EXPECT_EQ(m_.Word(kStandIn + am::kRepeatDelay), 0u);
    if (GetParam().index == am::kNotMapped) return;
    const uint32_t repeat = am::RepeatOf(kMapper, GetParam().index);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatDelay), 24u);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatPeriod), 3u);
    EXPECT_EQ(m_.Word(repeat + am::kRepeatCounter), 13u);
}

TEST_P(Setters, CurveWritesTheMappersOwnCurve) {
    PPCContext ctx = Context(GetParam().id);
    ctx.f1 = 0.1;  // not exact in single precision: both forms round alike
    ctx.f2 = 0.2;
    ctx.f3 = 0.9;
    // 0x1F80 is the x86 MXCSR default; 0x8000 flushes denormal results to zero and 0x0040 reads
    // denormal operands as zero. Neither may alter the stored singles.
    ctx.fp_control = 0x1F80 | 0x8040;  // entered from vector code
    EXPECT_SAME_FORMS(m_.image, ctx, &sub_8210BE30, FLAGS_native_action_mappers_storage_(), StackFrames(ctx));
    sub_8210BE30(ctx, m_.image.base());
    EXPECT_EQ(ctx.r3, GetParam().index);
    if (GetParam().index == am::kNotMapped) return;
    const uint32_t curve = am::CurveOf(kMapper, GetParam().index);
    EXPECT_EQ(m_.Float(curve + am::kCurveCentre), 0.1f);
    EXPECT_EQ(m_.Float(curve + am::kCurveDeadZone), 0.2f);
    EXPECT_EQ(m_.Float(curve + am::kCurveSaturation), 0.9f);
}

// Ids 151 to 180 map to indexes 0 to 29, as in 167 - 151 = 16. The neighbours 150 and 181, zero
// and the largest 32-bit value give 30, so a subtraction that wraps must not pass for a valid
// index.
INSTANTIATE_TEST_SUITE_P(Ids, Setters,
                         testing::Values(SetterCase{"BelowTheFirst150", 150, 30}, SetterCase{"First151", 151, 0},
                                         SetterCase{"Middle167", 167, 16}, SetterCase{"Last180", 180, 29},
                                         SetterCase{"AboveTheLast181", 181, 30}, SetterCase{"Zero", 0, 30},
                                         SetterCase{"Wrapped", 0xFFFFFFFF, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Configure, AnotherNumberOverwritesEveryActionAndLeavesTheCounters) {
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    PPCContext ctx = InitContext(1);
    sub_8209F430(ctx, m.image.base());
    for (uint32_t p = 0; p < 4; ++p)
        m.image.Write<uint32_t>(am::RepeatOf(MapperOf(m, p), 7) + am::kRepeatCounter, 21);
    double f[3] = {};
    EXPECT_EQ(am::Configure(m.image.base(), 2, f), 29u);
    EXPECT_EQ(f[0], static_cast<double>(kConfig2.centre));
    EXPECT_EQ(f[2], static_cast<double>(kConfig2.saturation));
    EXPECT_EQ(m.Word(am::kConfigNumberWord), 2u);
    for (uint32_t p = 0; p < 4; ++p) {
        const uint32_t mapper = MapperOf(m, p);
        EXPECT_EQ(m.Word(am::StageOf(mapper, 7) + am::kStageLockout), kConfig2.lockout);
        EXPECT_EQ(m.Word(am::RepeatOf(mapper, 7) + am::kRepeatDelay), kConfig2.delay);
        EXPECT_EQ(m.Word(am::RepeatOf(mapper, 7) + am::kRepeatCounter), 21u);
    }
    EXPECT_TRUE(am::ConfigureKnown(m.image.base()));
    // Kept so that the entry can be put back: ReleaseBlocks reads the addresses from this table,
    // and an emptied entry would lose pad 2's block.
    const uint32_t mapper2 = MapperOf(m, 2);
    m.image.Write<uint32_t>(am::MapperEntry(2), 0);
    EXPECT_FALSE(am::ConfigureKnown(m.image.base())) << "an empty table entry";
    m.image.Write<uint32_t>(am::MapperEntry(2), mapper2);
    ReleaseBlocks(m.image.base());
}

// Setters that return with both flush bits set, as vector code leaves them:
// every value the translated configuration loads afterwards is still the
// record's single exactly, denormals included.
TEST(Configure, TranslatedPassesDenormalsExactlyAfterSettersThatSetTheFlushBits) {
    GuestImage image;
    FakeCallees fakes(image);
    constexpr uint32_t kTable = test_support::kScratch + 0x800;
    constexpr uint32_t kSetThreshold = 0x82FF0A00, kSetRepeat = 0x82FF0B00, kSetCurve = 0x82FF0C00;
    image.Write<uint32_t>(kTable + 4 * am::kSlotSetThreshold, kSetThreshold);
    image.Write<uint32_t>(kTable + 4 * am::kSlotSetRepeat, kSetRepeat);
    image.Write<uint32_t>(kTable + 4 * am::kSlotSetCurve, kSetCurve);
    // A bare image is enough here: four hand-made mappers, each just a first word naming one
    // shared table of fake setters.
    for (uint32_t pad = 0; pad < am::kMapperCount; ++pad) {
        const uint32_t mapper = test_support::kScratch + 0x1000 * (pad + 1);
        image.Write<uint32_t>(am::MapperEntry(pad), mapper);
        image.Write<uint32_t>(mapper, kTable);
    }
    // Each setter returns with the bits set, so later loads would read denormals as zero unless
    // the configuration clears the bits before it widens a single.
    const auto leave_flush_set = [](PPCContext& ctx, uint8_t*) { guest::SetFlushMode(ctx); };
    for (uint32_t setter : {kSetThreshold, kSetRepeat, kSetCurve}) fakes.Bind(setter, leave_flush_set);
    const uint32_t record = am::kConfigTable + am::kConfigSize * 1;
    // Paired with fields by position. These are five denormal singles of both signs, from the
    // smallest magnitude (0x00000001) to the largest (0x807FFFFF).
    const uint32_t words[] = {0x00000001u, 0x807FFFFFu, 0x00400000u, 0x80012345u, 0x00000003u};
    const uint32_t fields[] = {am::kConfigOn, am::kConfigOff, am::kConfigCentre, am::kConfigDeadZone,
                               am::kConfigSaturation};
    for (int k = 0; k < 5; ++k) image.Write<uint32_t>(record + fields[k], words[k]);
    PPCContext ctx = MakeContext();
    ctx.r3 = 1;
    // Called under its __imp__ name, so the translated body runs whatever the switches say; r3
    // selects record 1.
    __imp__sub_8209F228(ctx, image.base());
    // Puts the host thread's control register back to the default, so that flush bits left by the
    // run do not reach the checks or later tests.
    _mm_setcsr(test_support::kDefaultFpControl);

    // The same values as doubles, where they are normal numbers. 0x00000001 is 2 to the power
    // -149, so the exponent field is 1023 - 149 = 874 = 0x36A; 0x00000003 is 1.5 times 2 to the
    // power -148, giving exponent 0x36B and a leading fraction digit of 8.
    constexpr uint64_t kOn = 0x36A0000000000000ull, kOff = 0xB80FFFFFC0000000ull;
    constexpr uint64_t kCentre = 0x3800000000000000ull, kDeadZone = 0xB7A2345000000000ull,
                       kSaturation = 0x36B8000000000000ull;
    const auto thresholds = fakes.CallsTo(kSetThreshold);
    const auto curves = fakes.CallsTo(kSetCurve);
    ASSERT_EQ(thresholds.size(), 120u);
    ASSERT_EQ(curves.size(), 120u);
    for (size_t call = 0; call < 120; ++call) {
        const PPCContext& t = thresholds[call].at_entry;
        const PPCContext& c = curves[call].at_entry;
        // Bits are compared, so a value flushed to zero fails, and so does a lost sign.
        ASSERT_EQ(std::bit_cast<uint64_t>(t.f1), kOn) << "threshold call " << call;
        ASSERT_EQ(std::bit_cast<uint64_t>(t.f2), kOff) << "threshold call " << call;
        ASSERT_EQ(std::bit_cast<uint64_t>(c.f1), kCentre) << "curve call " << call;
        ASSERT_EQ(std::bit_cast<uint64_t>(c.f2), kDeadZone) << "curve call " << call;
        ASSERT_EQ(std::bit_cast<uint64_t>(c.f3), kSaturation) << "curve call " << call;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_setup_test
