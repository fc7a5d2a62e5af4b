// The string's storage: growth of the capacity, the inline and heap buffers,
// _Tidy, and the constructors, through the overrides with both switches on.
#include <string>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "std_string/string_natives.h"
#include "string_fixture.h"

namespace string_test {
namespace {
namespace QEL_TEST_UNIT {

using std_string::kInlineCapacity;

struct GrowthCase {
    const char* name;
    uint32_t capacity;      // of the string before the append
    std::string text;       // its characters
    std::string appended;   // what append adds
    uint32_t new_capacity;  // what _Copy picks
};

class GrowthTest : public StringTest, public testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthTest, AppendingPastTheCapacityMovesToABlockOfTheGrownCapacity) {
    const GrowthCase& c = GetParam();
    uint32_t old_block = 0;
    if (c.capacity == kInlineCapacity) {
        WriteInline(kString, c.text);
    } else {
        old_block = WriteOnNativeHeap(kString, c.capacity, c.text);
    }
    image_.WriteText(kText, c.appended);
    fakes_.BindBody(0x820A6F60);
    PPCContext ctx = Context(kString, kText, static_cast<uint32_t>(c.appended.size()));

    sub_820A6F60(ctx, base());

    EXPECT_TRUE(fakes_.Calls().empty()) << "the translated append ran";
    EXPECT_EQ(ctx.r3, kString);
    EXPECT_EQ(Capacity(kString), c.new_capacity);
    EXPECT_EQ(Text(kString), c.text + c.appended);
    const uint32_t block = Data(kString);
    EXPECT_TRUE(memory::IsHeapBlock(block));
    EXPECT_EQ(memory::Size(block), c.new_capacity + 1);
    if (old_block != 0) {
        EXPECT_FALSE(memory::IsHeapBlock(old_block)) << "the old buffer was not freed";
    }
    EXPECT_EQ(image_.Read<uint32_t>(kString), kLeadingWord);
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, GrowthTest,
    testing::Values(GrowthCase{"FullInlineBufferTo16GetsCapacity31", 15, std::string(15, 'a'), "b", 31},
                    GrowthCase{"Capacity31To32Gets47", 31, std::string(31, 'a'), "b", 47},
                    GrowthCase{"Capacity47To48GetsHalfAgain70", 47, std::string(47, 'a'), "b", 70},
                    GrowthCase{"Capacity70To71GetsHalfAgain105", 70, std::string(70, 'a'), "b", 105},
                    GrowthCase{"ShortInlineTo43RoundsUpTo47", 15, "abc", std::string(40, 'x'), 47},
                    GrowthCase{"Capacity31To200TakesTheRequestRoundedUp", 31, "abc", std::string(197, 'y'), 207}),
    [](const auto& info) { return info.param.name; });

TEST_F(StringTest, AssigningFifteenCharactersKeepsTheInlineBuffer) {
    WriteInline(kString, "old");
    image_.WriteText(kText, "fifteen chars!!");
    PPCContext ctx = Context(kString, kText, 15);
    sub_82091808(ctx, base());
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
    EXPECT_EQ(Data(kString), kString + 4);
    EXPECT_EQ(Text(kString), "fifteen chars!!");
}

TEST_F(StringTest, AssigningSixteenCharactersAllocatesAThirtyTwoByteBlock) {
    WriteInline(kString, "old");
    image_.WriteText(kText, "sixteen chars!!!");
    PPCContext ctx = Context(kString, kText, 16);
    sub_82091808(ctx, base());
    EXPECT_EQ(Capacity(kString), 31u);
    EXPECT_EQ(memory::Size(Data(kString)), 32u);
    EXPECT_EQ(Text(kString), "sixteen chars!!!");
    EXPECT_EQ(ctx.r3, kString);
}

TEST_F(StringTest, AssigningNothingEmptiesTheStringAndKeepsItsBuffer) {
    const uint32_t block = WriteOnNativeHeap(kString, 31, "some heap text here");
    PPCContext ctx = Context(kString, kText, 0);
    sub_82091808(ctx, base());
    EXPECT_EQ(Size(kString), 0u);
    EXPECT_EQ(Capacity(kString), 31u);
    EXPECT_EQ(Data(kString), block);
    EXPECT_EQ(image_.Read<uint8_t>(block), 0);
    EXPECT_TRUE(memory::IsHeapBlock(block));
}

TEST_F(StringTest, AssigningPartOfAnotherStringTakesFromTheOffsetUpToTheCount) {
    WriteInline(kString, "x");
    WriteInline(kOther, "hello world");
    struct Part {
        uint32_t offset, count;
        const char* expected;
    };
    for (const Part& part : {Part{6, 100, "world"}, Part{0, 5, "hello"}, Part{11, 3, ""}, Part{2, 0, ""}}) {
        PPCContext ctx = Context(kString, kOther, part.offset, part.count);
        sub_82091720(ctx, base());
        EXPECT_EQ(Text(kString), part.expected) << part.offset << "," << part.count;
    }
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(StringTest, AppendingWithinTheCapacityWritesAfterTheCharactersInPlace) {
    const uint32_t block = WriteOnNativeHeap(kString, 31, "left ");
    image_.WriteText(kText, "right");
    PPCContext ctx = Context(kString, kText, 5);
    sub_820A6F60(ctx, base());
    EXPECT_EQ(Data(kString), block);
    EXPECT_EQ(Text(kString), "left right");
}

TEST_F(StringTest, AppendingNothingChangesNoByteAndIsHandled) {
    WriteInline(kString, "same");
    const std::string before = Bytes(kString, std_string::kObjectSize);
    fakes_.BindBody(0x820A6F60);
    PPCContext ctx = Context(kString, kText, 0);
    sub_820A6F60(ctx, base());
    EXPECT_EQ(Bytes(kString, std_string::kObjectSize), before);
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(StringTest, TidyFreesTheHeapBufferAndLeavesItsAddressInR3) {
    const uint32_t block = WriteOnNativeHeap(kString, 31, "a heap string of 22");
    PPCContext ctx = Context(kString, 1, 0);
    sub_82091328(ctx, base());
    EXPECT_EQ(ctx.r3, block);
    EXPECT_FALSE(memory::IsHeapBlock(block));
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
    EXPECT_EQ(Text(kString), "");
}

TEST_F(StringTest, TidyKeepsTheFirstCharactersInline) {
    const uint32_t block = WriteOnNativeHeap(kString, 31, "keep these, drop the rest");
    PPCContext ctx = Context(kString, 0xFFFFFF01, 10);  // only r4's low byte is the flag
    sub_82091328(ctx, base());
    EXPECT_EQ(ctx.r3, block);
    EXPECT_EQ(Data(kString), kString + 4);
    EXPECT_EQ(Text(kString), "keep these");
}

// The title's own behaviour: sixteen characters fill the inline buffer, the
// terminator lands on the size field's first byte, and capacity 15 stays
// below size 16.
TEST_F(StringTest, TidyToSixteenFillsTheInlineBufferAndEndsOnTheSizeField) {
    WriteOnNativeHeap(kString, 31, "0123456789abcdefXYZ");
    PPCContext ctx = Context(kString, 1, 16);
    sub_82091328(ctx, base());
    EXPECT_EQ(Bytes(kString + 4, 16), "0123456789abcdef");
    EXPECT_EQ(Size(kString), 16u);
    EXPECT_EQ(image_.Read<uint8_t>(kString + 20), 0);
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
}

TEST_F(StringTest, TidyOfAStringNotBuiltOnlyInitialisesItsFields) {
    const uint32_t block = WriteOnNativeHeap(kString, 31, "stale object memory");
    PPCContext ctx = Context(kString, 0x100, 0);  // low byte clear: not built
    sub_82091328(ctx, base());
    EXPECT_EQ(ctx.r3, kString);
    EXPECT_TRUE(memory::IsHeapBlock(block)) << "a buffer of an unbuilt object is not freed";
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
    EXPECT_EQ(Size(kString), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kString + 4), 0);
}

TEST_F(StringTest, TheDefaultConstructorMakesAnEmptyInlineStringAndKeepsTheLeadingWord) {
    WriteOnHeap(kString, 0x11223344, 0x55, "");
    FLAGS_native_heap_storage_().set(false);  // it allocates nothing
    fakes_.BindBody(0x825929E8);
    PPCContext ctx = Context(kString);
    sub_825929E8(ctx, base());
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_EQ(image_.Read<uint32_t>(kString), kLeadingWord);
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
    EXPECT_EQ(Size(kString), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kString + 4), 0);
    EXPECT_EQ(image_.Read<uint8_t>(kString + 5), 0x22) << "only the first inline byte is written";
}

TEST_F(StringTest, TheTextConstructorsCopyUpToTheZeroByte) {
    const std::string long_text = "a text too long for the inline buffer";
    image_.WriteText(kText, long_text);
    for (PPCFunc* constructor : {&sub_825931D0, &sub_82593248}) {
        image_.Write<uint32_t>(kString + std_string::kCapacityOffset, 0xDEAD);  // raw memory
        PPCContext ctx = Context(kString, kText, 0x12345678);
        constructor(ctx, base());
        EXPECT_EQ(ctx.r3, kString);
        EXPECT_EQ(Text(kString), long_text);
        EXPECT_EQ(Capacity(kString), 47u);
    }
}

TEST_F(StringTest, TheCopyConstructorTakesPartOfTheOtherString) {
    WriteInline(kOther, "constructed");
    PPCContext ctx = Context(kString, kOther, 3, 6);
    sub_82593040(ctx, base());
    EXPECT_EQ(Text(kString), "struct");
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
}

TEST_F(StringTest, GrowToZeroEmptiesWithoutAllocatingAndAnswersNoMore) {
    WriteInline(kString, "abc");
    EXPECT_EQ(std_string::Grow(base(), kString, 0, false), std::optional<bool>(false));
    EXPECT_EQ(Text(kString), "");
    EXPECT_EQ(std_string::Grow(base(), kString, 10, false), std::optional<bool>(true));
    EXPECT_EQ(Capacity(kString), kInlineCapacity);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace string_test
