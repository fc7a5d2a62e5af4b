// The action reads: id to index, the bit and u16 reads in both forms, the
// not-mapped answers, and the attach operations.
#include <xmmintrin.h>

#include <bit>
#include <string>

#include "action_mappers/mapper_reads.h"
#include "mapper_fixture.h"
#include "support/fake_callees.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace action_mappers;

// Checks how an action id becomes an index and what the reads return for it. Ids 151 to 180 stand
// for bits 0 to 29 of the held, pressed and fired words and for the entries of the analog arrays,
// so each test writes mapper memory at an index and reads it back by id. The table-driven reads
// are compared between the two forms, while the native helpers and the translated functions are
// also held to fixed results. An id outside the range has an answer of its own that does not come
// from the mapper.
struct IndexCase {
    const char* name;
    uint32_t id;
    uint32_t index;
};

class IndexOfIds : public testing::TestWithParam<IndexCase> {};

TEST_P(IndexOfIds, NativeAndTranslatedGiveTheIndex) {
    EXPECT_EQ(IndexOf(GetParam().id), GetParam().index);
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xDEAD0000;  // not an argument
    ctx.r4 = GetParam().id;
    sub_8210B140(ctx, image.base());
    EXPECT_EQ(ctx.r3, GetParam().index);
}

// Both ends of the range and their neighbours: 180 - 151 = 29 is the last index, and an id without
// an action gives 30, one past it.
INSTANTIATE_TEST_SUITE_P(Ids, IndexOfIds,
                         testing::Values(IndexCase{"first", 151, 0}, IndexCase{"last", 180, 29},
                                         IndexCase{"below", 150, 30}, IndexCase{"above", 181, 30},
                                         IndexCase{"zero", 0, 30}, IndexCase{"all_ones", 0xFFFFFFFF, 30}),
                         [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// Every read with a native form, over mapped and unmapped ids, in both forms.
struct ReadCase {
    const char* name;
    PPCFunc* read;
    uint32_t id;
};

class Reads : public testing::TestWithParam<ReadCase> {
protected:
    SwitchGuard guard_;
};

TEST_P(Reads, SameInBothForms) {
    GuestImage image;
    const uint32_t m = MapperAt(0);
    // Bits 0, 4 and 29, the indices of ids 151, 155 and 180. The three words differ, so a read of
    // the wrong word shows for some of the ids.
    image.Write<uint32_t>(m + kHeld, 0x20000011);
    image.Write<uint32_t>(m + kPressed, 0x00000010);
    image.Write<uint32_t>(m + kFired, 0x20000001);
    // A different value in each entry, so a wrong index or stride changes the result; id 170 is
    // index 19 and reads 0x7F13.
    for (uint32_t i = 0; i < 30; ++i) image.Write<uint16_t>(m + kRawAnalog + 2 * i, static_cast<uint16_t>(0x7F00 + i));
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = m;
    ctx.r4 = GetParam().id;
    // The stack is left out of the comparison because the translated form may use it as scratch
    // where the native one does not.
    EXPECT_SAME_FORMS(image, ctx, GetParam().read, FLAGS_native_action_mappers_storage_(),
                      test_support::ScratchMask{{{test_support::kStackTop - test_support::kStackSize,
                                                  test_support::kStackSize}}});
}

INSTANTIATE_TEST_SUITE_P(
    ReadsAndIds, Reads,
    testing::Values(ReadCase{"held_first", &sub_8210BE70, 151}, ReadCase{"held_last", &sub_8210BE70, 180},
                    ReadCase{"held_unmapped", &sub_8210BE70, 181}, ReadCase{"pressed_set", &sub_8210BF40, 155},
                    ReadCase{"pressed_clear", &sub_8210BF40, 152}, ReadCase{"fired_last", &sub_8210C010, 180},
                    ReadCase{"fired_unmapped", &sub_8210C010, 150}, ReadCase{"analog_raw", &sub_8210BA28, 170},
                    ReadCase{"analog_raw_unmapped", &sub_8210BA28, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(NativeReads, BitsAndValuesOfTheMapper) {
    GuestImage image;
    const uint32_t m = MapperAt(0);
    image.Write<uint32_t>(m + kHeld, 0x20000001);
    image.Write<uint16_t>(m + kRawAnalog + 2 * 4, 0x7FFF);
    EXPECT_EQ(Held(image.base(), m, 151), 1u);
    // Bit 29 comes back as 1, not as the masked word 0x20000000.
    EXPECT_EQ(Held(image.base(), m, 180), 1u);
    EXPECT_EQ(Held(image.base(), m, 152), 0u);
    EXPECT_EQ(Held(image.base(), 0xFFFFFFF0, 181), 0u);  // unmapped: the mapper is not read
    EXPECT_EQ(AnalogRaw(image.base(), m, 155), 0x7FFFu);
}

TEST(TranslatedReads, AnalogOfAnUnmappedIdIsTheTitlesZeroConstant) {
    GuestImage image;
    // Replaces the zero the fixture would put here, so the result shows that the answer is loaded
    // from this word and is not a fixed 0.
    image.Write<float>(0x82000A34, -2.5f);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = MapperAt(0);
    ctx.r4 = 200;
    sub_8210BA68(ctx, image.base());
    EXPECT_EQ(ctx.f1, -2.5);
}

// After vector code, with both flush bits set, the analog value read is still
// the single itself: a denormal mapped value and a denormal zero constant.
TEST(TranslatedReads, AnalogOfKeepsADenormalWhenTheFlushBitsAreSet) {
    GuestImage image;
    image.Write<uint32_t>(MapperAt(0) + kAnalogValues + 4 * 16, 0x00012345u);  // id 167
    image.Write<uint32_t>(0x82000A34, 0x80000001u);
    PPCContext ctx = test_support::MakeContext();
    // With denormals treated as zero, a plain conversion from single to double would give 0 for
    // both words.
    guest::SetFlushMode(ctx);
    ctx.r3 = MapperAt(0);
    ctx.r4 = 167;
    sub_8210BA68(ctx, image.base());
    // Kept as an integer, so the later check compares the exact bits.
    const uint64_t mapped = std::bit_cast<uint64_t>(ctx.f1);
    ctx.r3 = MapperAt(0);
    ctx.r4 = 200;
    sub_8210BA68(ctx, image.base());
    const uint64_t unmapped = std::bit_cast<uint64_t>(ctx.f1);
    // Puts the host's control register back before the checks, so the flush bits do not reach the
    // tests that follow.
    _mm_setcsr(test_support::kDefaultFpControl);
    // 0x12345 times 2^-149 is normal as a double, with exponent field 16 - 149 + 1023 = 0x37A; the
    // smallest negative single becomes 0xB6A in the same way.
    EXPECT_EQ(mapped, 0x37A2345000000000ull);
    EXPECT_EQ(unmapped, 0xB6A0000000000000ull);
}

TEST(TranslatedReads, AttachRepeatWithZeroRestoresTheMappersOwnAndResetsIt) {
    GuestImage image;
    WriteConstants(image);
    const uint32_t m = MapperAt(0);
    // Id 160 is index 9: repeats are 16 bytes each, so 9 * 16 = 144, and the pointer checked below
    // is at 9 * 4 = 36 in its array.
    const uint32_t own = m + 592 + 144;
    image.Write<uint32_t>(own, kRepeatTable);
    // Starts at 9 so that the 0 read later can only come from the reset.
    image.Write<uint32_t>(own + kRepeatCounter, 9);
    test_support::FakeCallees fakes(image);
    // Stands in for the reset function named by the first word of kRepeatTable; it gets the repeat
    // in r3 and clears the word at offset 4.
    fakes.Bind(0x8243DC88, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4, 0);
    });
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = m;
    ctx.r4 = 160;
    ctx.r5 = 0;
    sub_8210B958(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(m + 472 + 36), own);
    EXPECT_EQ(image.Read<uint32_t>(own + kRepeatCounter), 0u);
    ctx.r4 = 181;  // unmapped: nothing is done
    ctx.r5 = 0x12340000;
    sub_8210B958(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(m + 472 + 36), own);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test
