// The list's room: ten stages and four racer slots a stage. An append to a
// full list or a full stage, and a stage index outside 0..9 in a writer,
// writes nothing (the words after each array keep their values) and logs one
// line, the first refusal after each reset. Stages::SetType (appending or at
// an explicit stage) in both forms against each other; the other writers are
// translated only.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stages_fixture.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace stages_test {
namespace {
namespace QEL_TEST_UNIT {

namespace stage = rd::stage;
namespace stages = rd::stages;

// Chooses the form Stages::SetType runs in: on for the native one, off for the translated. It is
// returned by reference so that ScopedSwitch and EXPECT_SAME_FORMS work on the flag itself.
kivo::cvar::BoolValue& AccessorSwitch() { return FLAGS_native_vehicle_accessors_storage_(); }

// Stages::SetType is a leaf: both forms are compared on every word, the
// stack included.
const test_support::ScratchMask kNoMask{};

// Run picks the guest function by this value and ExpectWritten the words to look at, so a new
// value needs a case in both.
enum class Op { kSetType, kPut, kAddRacer };

// One write at a limit of the list and whether it must be accepted. With index -1 the target is
// stage `count`, and AddRacer takes the slot numbered by the stage's racer count, so `count` and
// `racers` decide which boundary is tried.
struct CapacityCase {
    const char* name;
    Op op;
    uint32_t count;   // stages in the list
    uint32_t stage;   // the stage an AddRacer writes (its racer count is `racers`)
    uint32_t racers;
    uint32_t index;   // the index argument
    // False means that no word off the stack may differ afterwards, the count included.
    bool written;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's bytes.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

// Differs from the type FillList gives stage 9 (9 + 3 = 12), the stage both accepted SetType rows
// write, so the write shows.
constexpr uint32_t kType = 6;
// Neither value occurs among FillList's racers, whose ids run from 0x1000 to 0x3002 and words from
// 0x2000 to 0x6002, so finding them in a slot proves the append.
constexpr uint32_t kId = 0x0000ABCDu, kWord = 0x00001234u;

// Counts and indices above 0x7FFFFFFF are here because a signed test for less than ten would let
// them through. Stage 0x80000000 times 80 bytes wraps to offset 0, so the write would land in
// stage 0; stages -1 and -2 would land 80 and 160 bytes before the list. An index of -1 is no such
// case: it asks for the stage being built.
const CapacityCase kCapacityCases[] = {
    {"SetTypeAddsTheTenthStage", Op::kSetType, 9, 0, 0, kMinusOne, true},
    {"SetTypeRefusesAnEleventhStage", Op::kSetType, 10, 0, 0, kMinusOne, false},
    {"SetTypeRefusesAStageUnderANegativeCount", Op::kSetType, kMinusOne, 0, 0, kMinusOne, false},
    {"SetTypeRefusesAStageUnderACountOfTwoBillion", Op::kSetType, 0x80000000u, 0, 0, kMinusOne, false},
    {"SetTypeWritesAnExplicitStageNine", Op::kSetType, 3, 0, 0, 9, true},
    {"SetTypeRefusesAnExplicitStageTen", Op::kSetType, 3, 0, 0, 10, false},
    {"SetTypeRefusesAnExplicitStageMinusTwo", Op::kSetType, 3, 0, 0, 0xFFFFFFFEu, false},
    {"SetTypeRefusesAnExplicitStageOfTwoBillion", Op::kSetType, 3, 0, 0, 0x80000000u, false},
    {"PutAddsTheTenthStage", Op::kPut, 9, 0, 0, kMinusOne, true},
    {"PutRefusesAnEleventhStage", Op::kPut, 10, 0, 0, kMinusOne, false},
    {"AddRacerAddsTheFourthRacerOfTheLastStage", Op::kAddRacer, 9, 9, 3, kMinusOne, true},
    {"AddRacerRefusesAFifthRacerOfTheLastStage", Op::kAddRacer, 9, 9, 4, kMinusOne, false},
    {"AddRacerAddsTheFourthRacerOfAnEarlierStage", Op::kAddRacer, 3, 1, 3, 1, true},
    {"AddRacerRefusesAFifthRacerOfAnEarlierStage", Op::kAddRacer, 3, 1, 4, 1, false},
    {"AddRacerRefusesARacerUnderANegativeRacerCount", Op::kAddRacer, 3, 1, kMinusOne, 1, false},
    {"AddRacerRefusesAStageBeyondAFullList", Op::kAddRacer, 10, 0, 0, kMinusOne, false},
};

// Keeps the list as the row wants it in image_, which is not written again once built: Run gets a
// clone, and Check compares the clone with image_.
class Capacity : public StageList, public ::testing::WithParamInterface<CapacityCase> {
protected:
    Capacity() {
        const CapacityCase& c = GetParam();
        FillList(image_, c.count, 0);
        // Has to follow FillList, which writes a racer count into every stage. Only the count
        // changes, not the slots: stage 1 with a count of 3 has racers in slots 0 and 1 and an
        // empty slot 2, and the append goes to slot 3.
        image_.Write<uint32_t>(StageAt(c.stage) + stage::kRacerCount, c.racers);
        // Stored before the test clones the image, so the source of a Put is the same in both
        // copies and is not reported as a change.
        WriteStage(image_, kStoredStage, DistinctStage(0x40));
    }

    // The arguments go in from r3 up: the list, the values, the index. Put takes its stage by
    // value across registers and stack, so it goes through CallPut.
    void Run(const GuestImage& image) const {
        const CapacityCase& c = GetParam();
        switch (c.op) {
        case Op::kSetType: Call(image, &sub_820FFA50, {kList, kType, c.index}); break;
        case Op::kPut: CallPut(image, kList, kStoredStage, c.index); break;
        case Op::kAddRacer: Call(image, &sub_820FFAB8, {kList, kId, kWord, c.index}); break;
        }
    }

    // The words an accepted append writes.
    void ExpectWritten(const GuestImage& before, const GuestImage& after) const {
        const CapacityCase& c = GetParam();
        switch (c.op) {
        case Op::kSetType:
            // Only an append counts the stage. Count 9 with index -1 types stage 9 and leaves a
            // count of 10; count 3 with index 9 types the same stage and leaves the count at 3.
            if (c.index == kMinusOne) {
                EXPECT_EQ(after.Read<uint32_t>(StageAt(c.count) + stage::kType), kType);
                EXPECT_EQ(after.Read<uint32_t>(kCountWord), c.count + 1);
            } else {
                EXPECT_EQ(after.Read<uint32_t>(StageAt(c.index) + stage::kType), kType);
                EXPECT_EQ(after.Read<uint32_t>(kCountWord), c.count);
            }
            break;
        case Op::kPut:
            // The accepted Put row appends, so its stage is the old count, and all 80 bytes must
            // arrive, those passed on the stack as well as those in registers.
            EXPECT_EQ(ReadStage(after, StageAt(c.count)), DistinctStage(0x40));
            EXPECT_EQ(after.Read<uint32_t>(kCountWord), c.count + 1);
            break;
        case Op::kAddRacer:
            // The new racer takes the slot numbered by the old racer count: with three racers,
            // slot 3, after which the count is 4. The stage count stays, as AddRacer fills a stage
            // without counting it.
            EXPECT_EQ(after.Read<uint32_t>(SlotAt(c.stage, c.racers)), kId);
            EXPECT_EQ(after.Read<uint32_t>(SlotAt(c.stage, c.racers) + stage::kSlotWord), kWord);
            EXPECT_EQ(after.Read<uint32_t>(StageAt(c.stage) + stage::kRacerCount), c.racers + 1);
            EXPECT_EQ(after.Read<uint32_t>(kCountWord), c.count);
            break;
        }
        // The word after the array the append filled keeps its value.
        const uint32_t guard = c.op == Op::kAddRacer ? StageAt(c.stage + 1) + stage::kType : kCurrentWord;
        // After a fourth racer in stage 1, for example, this is the type of stage 2. It is
        // compared with the image before the call because the row decides which word it is.
        EXPECT_EQ(after.Read<uint32_t>(guard), before.Read<uint32_t>(guard));
    }

    // Takes image_ as the state before the call, so `after` must come from a clone of it.
    void Check(const GuestImage& after) const {
        const CapacityCase& c = GetParam();
        if (c.written) {
            ExpectWritten(image_, after);
            return;
        }
        // CallPut fills argument slots in the caller's frame even when Put then refuses, so the
        // stack is left out of the comparison.
        const auto changed = ChangedOffStack(image_, after);
        // front() is reached only when the list is not empty, as GoogleTest evaluates the streamed
        // message on failure alone.
        EXPECT_TRUE(changed.empty()) << "wrote 0x" << std::hex << changed.front();
    }
};

TEST_P(Capacity, AppendsWhileThereIsRoomAndElseWritesNothing) {
    const GuestImage after = image_.Clone();
    Run(after);
    Check(after);
}

// The row names become test names, so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, Capacity, ::testing::ValuesIn(kCapacityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Stages::SetType's native refuses as its translation does: the same words,
// and each form on its own leaves the words above.
class SetTypeCapacity : public Capacity {};

// Keeps the eight SetType rows; Put and AddRacer have no second form to compare.
std::vector<CapacityCase> SetTypeRows() {
    std::vector<CapacityCase> rows;
    for (const CapacityCase& c : kCapacityCases)
        if (c.op == Op::kSetType) rows.push_back(c);
    return rows;
}

TEST_P(SetTypeCapacity, RefusesAlikeInBothForms) {
    const CapacityCase& c = GetParam();
    // The same registers Run passes for SetType, set by hand because the comparison takes a whole
    // context and makes the calls itself.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    ctx.r4 = kType;
    ctx.r5 = c.index;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820FFA50, AccessorSwitch(), kNoMask);
    // Agreement alone would also hold if both forms were wrong in the same way, so each is checked
    // against the row's expected result too.
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::ScopedSwitch form(AccessorSwitch(), native);
        const GuestImage after = image_.Clone();
        Run(after);
        Check(after);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SetTypeCapacity, ::testing::ValuesIn(SetTypeRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Explicit stage indices in the writers ----

enum class Writer { kSetWord4, kAddRacer, kPut, kFillSetup };

// The defaults describe a refusal, so a refused row with an explicit index needs only its first
// three fields. `current` matters where the index is -1 and the writer takes that as the current
// stage.
struct WriterIndex {
    const char* name;
    Writer writer;
    uint32_t index;
    uint32_t current = 0;
    bool written = false;
};

void PrintTo(const WriterIndex& c, std::ostream* os) { *os << c.name; }

// The list counts three stages in every row, yet stage 9 is accepted: the limit is the room for
// ten, not the count. SetWord4 and FillSetup also have a row with a current stage of 10, because
// -1 leads them there; for AddRacer and Put it means the count.
const WriterIndex kWriterIndices[] = {
    {"SetWord4WritesStageNine", Writer::kSetWord4, 9, 0, true},
    {"SetWord4RefusesStageTen", Writer::kSetWord4, 10},
    {"SetWord4RefusesStageMinusTwo", Writer::kSetWord4, 0xFFFFFFFEu},
    {"SetWord4RefusesStageTwoBillion", Writer::kSetWord4, 0x80000000u},
    {"SetWord4RefusesACurrentStageOfTen", Writer::kSetWord4, kMinusOne, 10},
    {"AddRacerWritesStageNine", Writer::kAddRacer, 9, 0, true},
    {"AddRacerRefusesStageTen", Writer::kAddRacer, 10},
    {"AddRacerRefusesStageMinusTwo", Writer::kAddRacer, 0xFFFFFFFEu},
    {"AddRacerRefusesStageTwoBillion", Writer::kAddRacer, 0x80000000u},
    {"PutWritesStageNine", Writer::kPut, 9, 0, true},
    {"PutRefusesStageTen", Writer::kPut, 10},
    {"PutRefusesStageMinusTwo", Writer::kPut, 0xFFFFFFFEu},
    {"PutRefusesStageTwoBillion", Writer::kPut, 0x80000000u},
    {"FillSetupFillsStageNine", Writer::kFillSetup, 9, 0, true},
    {"FillSetupRefusesStageTen", Writer::kFillSetup, 10},
    {"FillSetupRefusesStageMinusTwo", Writer::kFillSetup, 0xFFFFFFFEu},
    {"FillSetupRefusesStageTwoBillion", Writer::kFillSetup, 0x80000000u},
    {"FillSetupRefusesACurrentStageOfTen", Writer::kFillSetup, kMinusOne, 10},
};

constexpr uint32_t kWord4Value = 0x0000F004u;
// Two different values, so that a key and type passed in the wrong order would show in the
// recorded call.
constexpr uint64_t kSetupKey = 13, kSetupType = 48;

class WriterIndices : public StageList, public ::testing::WithParamInterface<WriterIndex> {};

// Runs the writer on a clone and asks where the changes fell: nowhere for a refused index, inside
// the named stage for an accepted one.
TEST_P(WriterIndices, WriteInsideTheListOnly) {
    const WriterIndex& c = GetParam();
    FillList(image_, 3, c.current);
    WriteStage(image_, kStoredStage, DistinctStage(0x50));
    const GuestImage after = image_.Clone();
    switch (c.writer) {
        case Writer::kSetWord4:
            Call(after, &sub_820FFA88, {kList, kWord4Value, c.index});
            break;
        case Writer::kAddRacer:
            Call(after, &sub_820FFAB8, {kList, kId, kWord, c.index});
            break;
        case Writer::kPut:
            CallPut(after, kList, kStoredStage, c.index);
            break;
        case Writer::kFillSetup:
            Call(after, &sub_82101E90, {kList, kSetupKey, kSetupType, c.index});
            break;
    }
    const auto changed = ChangedOffStack(image_, after, 128);
    // A refused FillSetup must stop before the call, not merely leave memory alone, and the other
    // writers must not reach the fill at all.
    EXPECT_EQ(fakes_.CallCount(fn::kSetupFill), c.written && c.writer == Writer::kFillSetup ? 1u : 0u);
    if (!c.written) {
        EXPECT_TRUE(changed.empty()) << "wrote 0x" << std::hex << changed.front();
        return;
    }
    // Without this the loop below would pass on an empty list and a writer that did nothing would
    // go unnoticed.
    ASSERT_FALSE(changed.empty());
    // The subtraction is unsigned, so one comparison checks both ends: an address 4 bytes before
    // the stage gives 0xFFFFFFFC, which is not below 80. The count word is outside the range too,
    // as an explicit index must not count the stage.
    for (const uint32_t address : changed)
        EXPECT_LT(address - StageAt(c.index), stages::kRecordSize) << std::hex << address;
    switch (c.writer) {
        case Writer::kSetWord4:
            // The one word written is the stage's word +4, holding the value.
            EXPECT_EQ(after.Read<uint32_t>(StageAt(c.index) + stage::kWord4), kWord4Value);
            for (const uint32_t address : changed)
                EXPECT_LT(address - (StageAt(c.index) + stage::kWord4), 4u) << std::hex << address;
            break;
        case Writer::kFillSetup: {
            // The set-up fill gets the stage's set-up record, key and type as they came.
            const auto calls = fakes_.CallsTo(fn::kSetupFill);
            // Stops the test here if there is no call, since calls[0] is read next.
            ASSERT_EQ(calls.size(), 1u);
            // Only the low word is compared, as a guest address has 32 bits; key and type are
            // compared at full register width.
            EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), StageAt(c.index) + stage::kSetup);
            EXPECT_EQ(calls[0].at_entry.r4, kSetupKey);
            EXPECT_EQ(calls[0].at_entry.r5, kSetupType);
            break;
        }
        case Writer::kAddRacer:
        case Writer::kPut:
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriterIndices, ::testing::ValuesIn(kWriterIndices),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The refusal's line ----

constexpr std::string_view kSetTypeLine = "Stages::SetType: stage 10 is outside the stage list; nothing written";
constexpr std::string_view kPutLine = "Stages::Put: stage 10 is outside the stage list; nothing written";
constexpr std::string_view kRacerLine =
    "Stages::AddRacer: racer slot 4 of stage 1 is outside the stage list; nothing written";
// The ending shared by the three lines above, so its count covers refusals by whichever writer.
constexpr std::string_view kAnyRefusal = "is outside the stage list; nothing written";

TEST_F(StageList, ARefusalIsLoggedOnceUntilTheListIsReset) {
    test_support::LogFileCapture log("qel_stages");
    // Starts from a reset so that the first refusal below has its line whatever ran before.
    Call(image_, &sub_82101860, {kList});
    image_.Write<uint32_t>(kCountWord, 10);
    image_.Write<uint32_t>(StageAt(1) + stage::kRacerCount, 4);
    Call(image_, &sub_820FFA50, {kList, kType, kMinusOne});
    Call(image_, &sub_820FFA50, {kList, kType, kMinusOne});
    Call(image_, &sub_820FFAB8, {kList, kId, kWord, 1});
    // The stored stage is not filled in this test: Put refuses, so its bytes do not matter.
    CallPut(image_, kList, kStoredStage, kMinusOne);
    EXPECT_EQ(test_support::Occurrences(log.Text(), kSetTypeLine), 1u) << log.Text();
    // Four refusals by three writers, one line: the writers share the limit, so AddRacer and Put
    // stay silent after SetType's line.
    EXPECT_EQ(test_support::Occurrences(log.Text(), kAnyRefusal), 1u) << log.Text();

    // A new race: the next refusal has its line.
    Call(image_, &sub_82101860, {kList});
    image_.Write<uint32_t>(kCountWord, 10);
    // Put goes first this time, so the line is Put's and SetType is the silent one.
    CallPut(image_, kList, kStoredStage, kMinusOne);
    Call(image_, &sub_820FFA50, {kList, kType, kMinusOne});
    EXPECT_EQ(test_support::Occurrences(log.Text(), kPutLine), 1u) << log.Text();
    // The captured text still holds the first round's line, hence two.
    EXPECT_EQ(test_support::Occurrences(log.Text(), kAnyRefusal), 2u) << log.Text();

    // The count is not raised to 10 here: stage 1 is a valid index, and its four racers alone
    // cause the refusal.
    Call(image_, &sub_82101860, {kList});
    image_.Write<uint32_t>(StageAt(1) + stage::kRacerCount, 4);
    Call(image_, &sub_820FFAB8, {kList, kId, kWord, 1});
    EXPECT_EQ(test_support::Occurrences(log.Text(), kRacerLine), 1u) << log.Text();
}

TEST_F(StageList, BothFormsOfSetTypeLogTheSameRefusal) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // A capture for each pass keeps the first form's line out of the second form's count.
        test_support::LogFileCapture log("qel_stages");
        test_support::ScopedSwitch form(AccessorSwitch(), native);
        Call(image_, &sub_82101860, {kList});
        image_.Write<uint32_t>(kCountWord, 10);
        Call(image_, &sub_820FFA50, {kList, kType, kMinusOne});
        EXPECT_EQ(test_support::Occurrences(log.Text(), kSetTypeLine), 1u) << log.Text();
    }
}

// An explicit stage 10 is refused with the line an eleventh stage has, once
// after each reset, in both forms.
TEST_F(StageList, BothFormsOfSetTypeRefuseAnExplicitStageTenWithTheSameLine) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::LogFileCapture log("qel_stages");
        test_support::ScopedSwitch form(AccessorSwitch(), native);
        Call(image_, &sub_82101860, {kList});
        // Cloned after the reset, whose own writes would otherwise be reported as changes.
        const GuestImage before = image_.Clone();
        Call(image_, &sub_820FFA50, {kList, kType, 10});
        Call(image_, &sub_820FFA50, {kList, kType, 10});
        const auto changed = ChangedOffStack(before, image_);
        EXPECT_TRUE(changed.empty()) << "wrote 0x" << std::hex << changed.front();
        // The line names the stage aimed at, not the argument, so an explicit 10 reads like an
        // append to a list of ten.
        EXPECT_EQ(test_support::Occurrences(log.Text(), kSetTypeLine), 1u) << log.Text();
        EXPECT_EQ(test_support::Occurrences(log.Text(), kAnyRefusal), 1u) << log.Text();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace stages_test
