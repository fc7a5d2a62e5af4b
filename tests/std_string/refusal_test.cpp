// Calls the native string functions refuse: the translated function runs
// with the context exactly as the override received it and the object as it
// was. And the two failures that end the process.
#include <functional>
#include <string>

#include "base/log.h"
#include "base/log_testing.h"
#include "guest/thread_switch.h"
#include "qel_pch.h"
#include "std_string/range_checks.h"
#include "std_string/string_natives.h"
#include "string_fixture.h"
#include "support/temp_folder.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

// An aliasing pair: 0x82xxxxxx and 0x92xxxxxx are one byte.
constexpr uint32_t kImageString = 0x82900000;
constexpr uint32_t kImageAlias = 0x92900000;
// A buffer the native heap did not make.
constexpr uint32_t kForeignBuffer = test_support::kScratch + 0x8000;

struct RefusalCase {
    const char* name;
    uint32_t address;  // the guest function whose translated body must run
    PPCFunc* override;
    // Builds the objects; answers the context of the call.
    std::function<PPCContext(StringTest&)> arrange;
};

class RefusalTest : public StringTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RunsTheTranslatedFunctionOnTheUntouchedObject) {
    const RefusalCase& c = GetParam();
    const PPCContext ctx_in = c.arrange(*this);
    const uint32_t str = static_cast<uint32_t>(ctx_in.r3);
    const std::string object_before = Bytes(str, std_string::kObjectSize);
    const uint32_t data_before = Data(str);
    const std::string data_bytes_before = Bytes(data_before, 32);
    fakes_.BindBody(c.address);

    PPCContext ctx = ctx_in;
    c.override(ctx, base());

    const auto calls = fakes_.CallsTo(c.address);
    ASSERT_EQ(calls.size(), 1u) << "the translated function did not run";
    EXPECT_TRUE(SameContext(calls[0].at_entry, ctx_in)) << "the context was changed before the fallback";
    EXPECT_EQ(Bytes(str, std_string::kObjectSize), object_before);
    EXPECT_EQ(Bytes(data_before, 32), data_bytes_before);
}

PPCContext SelfAssignment(StringTest& t) {
    t.WriteInline(kString, "self");
    return t.Context(kString, kString, 0, 2);
}
PPCContext OffsetBeyondTheOtherString(StringTest& t) {
    t.WriteInline(kString, "x");
    t.WriteInline(kOther, "short");
    return t.Context(kString, kOther, 6, 1);
}
PPCContext AssignTextInsideItsOwnCharacters(StringTest& t) {
    t.WriteInline(kString, "abcdef");
    return t.Context(kString, kString + 4 + 2, 3);
}
PPCContext AppendTextInsideItsOwnCharacters(StringTest& t) {
    t.WriteInline(kString, "abcdef");
    return t.Context(kString, kString + 4, 3);
}
PPCContext AppendTooLong(StringTest& t) {
    t.WriteInline(kString, "abc");
    t.image_.WriteText(kText, "x");
    return t.Context(kString, kText, 0xFFFFFFFF - 3);
}
PPCContext AssignFromANullText(StringTest& t) {
    t.WriteInline(kString, "abc");
    return t.Context(kString, 0, 3);
}
PPCContext AppendFromATextLeavingItsView(StringTest& t) {
    t.WriteInline(kString, "abc");
    return t.Context(kString, 0x3FFFFFFE, 4);
}
PPCContext AssignIntoThePhysicalViews(StringTest& t) {
    t.WriteInline(0xA0001000, "abc");
    t.image_.WriteText(kText, "xyz");
    return t.Context(0xA0001000, kText, 3);
}
PPCContext AssignFromAnAliasOfItsOwnBuffer(StringTest& t) {
    t.WriteInline(kImageString, "");
    t.image_.WriteText(kImageAlias + 6, "aliased");  // the same bytes as kImageString + 6
    return t.Context(kImageString, kImageAlias + 6, 5);
}
PPCContext AppendGrowingAForeignBuffer(StringTest& t) {
    t.WriteOnHeap(kString, kForeignBuffer, 31, "not the native heap's");
    t.image_.WriteText(kText, std::string(20, 'z'));
    return t.Context(kString, kText, 20);
}
PPCContext TidyOfAForeignBuffer(StringTest& t) {
    t.WriteOnHeap(kString, kForeignBuffer, 31, "not the native heap's");
    return t.Context(kString, 1, 0);
}
PPCContext TidyKeepingSeventeen(StringTest& t) {
    t.WriteOnNativeHeap(kString, 31, "more than sixteen characters");
    return t.Context(kString, 1, 17);
}
PPCContext GrowthWithoutAProcessHeap(StringTest& t) {
    t.WriteInline(kString, "abc");
    t.image_.WriteText(kText, std::string(20, 'z'));
    t.image_.Write<uint32_t>(memory::kProcessHeapHandle, 0);
    return t.Context(kString, kText, 20);
}
PPCContext AssignWithTheNativeHeapOff(StringTest& t) {
    t.WriteInline(kString, "abc");
    t.image_.WriteText(kText, "xyz");
    FLAGS_native_heap_storage_().set(false);
    return t.Context(kString, kText, 3);
}
PPCContext AppendWithTheStringSwitchOff(StringTest& t) {
    t.WriteInline(kString, "abc");
    t.image_.WriteText(kText, "xyz");
    FLAGS_native_std_string_storage_().set(false);
    return t.Context(kString, kText, 3);
}
PPCContext DefaultConstructorWithTheStringSwitchOff(StringTest& t) {
    t.WriteInline(kString, "raw");
    FLAGS_native_std_string_storage_().set(false);
    return t.Context(kString);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    testing::Values(
        RefusalCase{"AssigningAStringToItself", 0x82091720, &sub_82091720, &SelfAssignment},
        RefusalCase{"AnOffsetBeyondTheOtherString", 0x82091720, &sub_82091720, &OffsetBeyondTheOtherString},
        RefusalCase{"AssigningTextInsideItsOwnCharacters", 0x82091808, &sub_82091808, &AssignTextInsideItsOwnCharacters},
        RefusalCase{"AppendingTextInsideItsOwnCharacters", 0x820A6F60, &sub_820A6F60, &AppendTextInsideItsOwnCharacters},
        RefusalCase{"AppendingTooMuch", 0x820A6F60, &sub_820A6F60, &AppendTooLong},
        RefusalCase{"AssigningFromANullText", 0x82091808, &sub_82091808, &AssignFromANullText},
        RefusalCase{"AppendingATextThatLeavesItsView", 0x820A6F60, &sub_820A6F60, &AppendFromATextLeavingItsView},
        RefusalCase{"AssigningIntoThePhysicalViews", 0x82091808, &sub_82091808, &AssignIntoThePhysicalViews},
        RefusalCase{"AssigningFromAnAliasOfItsOwnBuffer", 0x82091808, &sub_82091808, &AssignFromAnAliasOfItsOwnBuffer},
        RefusalCase{"GrowingABufferTheNativeHeapDidNotMake", 0x820A6F60, &sub_820A6F60, &AppendGrowingAForeignBuffer},
        RefusalCase{"TidyingABufferTheNativeHeapDidNotMake", 0x82091328, &sub_82091328, &TidyOfAForeignBuffer},
        RefusalCase{"TidyKeepingSeventeenCharacters", 0x82091328, &sub_82091328, &TidyKeepingSeventeen},
        RefusalCase{"GrowingWithoutANativeProcessHeap", 0x820A6F60, &sub_820A6F60, &GrowthWithoutAProcessHeap},
        RefusalCase{"AssigningWithTheNativeHeapOff", 0x82091808, &sub_82091808, &AssignWithTheNativeHeapOff},
        RefusalCase{"AppendingWithTheStringSwitchOff", 0x820A6F60, &sub_820A6F60, &AppendWithTheStringSwitchOff},
        RefusalCase{"ConstructingWithTheStringSwitchOff", 0x825929E8, &sub_825929E8,
                    &DefaultConstructorWithTheStringSwitchOff}),
    [](const auto& info) { return info.param.name; });

TEST_F(StringTest, AThreadThatKeepsItsOwnHeapRunsTheTranslatedFunctions) {
    WriteInline(kString, "abc");
    image_.WriteText(kText, "xyz");
    fakes_.BindBody(0x82091808);
    guest::t_native_switch |= guest::kKeepOwnHeap;
    PPCContext ctx = Context(kString, kText, 3);
    sub_82091808(ctx, base());
    guest::t_native_switch &= static_cast<uint8_t>(~guest::kKeepOwnHeap);
    EXPECT_EQ(fakes_.CallsTo(0x82091808).size(), 1u);
    EXPECT_EQ(Text(kString), "abc");
}

// The constructors initialise the object first; when the assignment then
// refuses, the translated constructor builds it again from the start.
TEST_F(StringTest, AConstructorWhoseAssignmentRefusesLeavesTheObjectEmptyForTheTranslatedOne) {
    WriteInline(kString, "raw");
    WriteInline(kOther, "short");
    fakes_.BindBody(0x82593040);
    const PPCContext ctx_in = Context(kString, kOther, 9, 1);  // offset beyond the other string
    PPCContext ctx = ctx_in;
    sub_82593040(ctx, base());
    const auto calls = fakes_.CallsTo(0x82593040);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(SameContext(calls[0].at_entry, ctx_in));
    EXPECT_EQ(Capacity(kString), std_string::kInlineCapacity);
    EXPECT_EQ(Text(kString), "");
}

TEST_F(StringTest, GrowthRefusesLengthsTheTitleRejectsAndBlocksTheHeapCannotGive) {
    WriteInline(kString, "abc");
    const std::string before = Bytes(kString, std_string::kObjectSize);
    for (uint32_t new_size : {0xFFFFFFFFu, 0xFFFFF000u, 0x90000000u, 0x80000000u}) {
        EXPECT_EQ(std_string::Grow(base(), kString, new_size, false), std::nullopt) << std::hex << new_size;
    }
    EXPECT_EQ(Bytes(kString, std_string::kObjectSize), before);
    EXPECT_EQ(memory::testing::RangeBase(), 0u) << "an allocation was attempted";
}

TEST(StringDeathTest, ACheckedCopyThatFailsEndsTheProcessWithItsLine) {
    test_support::TempFolder folder{"qel_string_log"};
    const std::string path = folder.File("qel.log");
    test_support::GuestImage image;
    EXPECT_DEATH(
        {
            base::StartLogFile(path, "info");
            std_string::CopyChecked(image.base(), 0x40000000, 4, 0x40001000, 5, "append");
        },
        "");
    const std::string text = test_support::ReadAll(path);
    EXPECT_NE(text.find("std::string: append: memcpy_s(40000000, 4, 40001000, 5) failed after its checks"),
              std::string::npos)
        << text;
}

TEST(StringDeathTest, AStepThatRefusesAfterTheChecksEndsTheProcessWithItsLine) {
    test_support::TempFolder folder{"qel_string_log"};
    const std::string path = folder.File("qel.log");
    EXPECT_DEATH(
        {
            base::StartLogFile(path, "info");
            std_string::RefusedAfterChecks("_Copy's allocate");
        },
        "");
    const std::string text = test_support::ReadAll(path);
    EXPECT_NE(text.find("std::string: _Copy's allocate refused after its checks"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
