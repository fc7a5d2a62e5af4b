// Texture, vertex-stream and index-buffer bindings in both forms: the merged
// fetch constant, the stream's fetch pair and stride flag, and the hand-off of
// the resource leaving its slot (its fence, a pending-fence entry, or nothing)
// including the full list, where the native declines and the translated body
// flushes the list through the title's code (faked here) before appending.
#include <tuple>

#include "device_state/device_fixture.h"
#include "qel_pch.h"
#include "support/fake_callees.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kSetTexture = 0x822A6008u;
constexpr uint32_t kSetStreamSource = 0x822A3758u;
constexpr uint32_t kSetIndices = 0x822A3908u;

// The fence state a hand-off reads: current fence, mask, list pointer and end.
struct Fences {
    uint32_t current;
    uint32_t mask;
    uint32_t write;
    uint32_t end;
};

void WriteFences(const GuestImage& image, const Fences& f) {
    image.Write<uint32_t>(kDevice + ds::kCurrentFence, f.current);
    image.Write<uint32_t>(kDevice + ds::kFenceMask, f.mask);
    image.Write<uint32_t>(kDevice + ds::kPendingFenceWrite, f.write);
    image.Write<uint32_t>(kDevice + ds::kPendingFenceEnd, f.end);
}

constexpr Fences kFenceCurrent{0x77, 0x0F, kFenceList, kFenceList + 64};
constexpr Fences kNoFenceMatching{0, 0x0F, kFenceList + 8, kFenceList + 64};
constexpr Fences kNoFenceNotMatching{0, 0xF0, kFenceList, kFenceList + 64};
constexpr Fences kListFull{0, 0x0F, kFenceList + 64, kFenceList + 64};
constexpr Fences kListFullButFenceCurrent{0x99, 0x0F, kFenceList + 64, kFenceList + 64};

// What the hand-off of kTextureA (first word 0x12345603) left.
enum class HandOff { kFence, kEntry, kNothing };

void ExpectHandOff(const GuestImage& image, const Fences& f, HandOff expected) {
    switch (expected) {
        case HandOff::kFence:
            EXPECT_EQ(image.Read<uint32_t>(kTextureA + 8), f.current);
            EXPECT_EQ(image.Read<uint32_t>(kDevice + ds::kPendingFenceWrite), f.write);
            break;
        case HandOff::kEntry:
            EXPECT_EQ(image.Read<uint32_t>(kTextureA + 8), 0x0BADF00Du);
            EXPECT_EQ(image.Read<uint32_t>(f.write), kTextureA >> 2);
            EXPECT_EQ(image.Read<uint32_t>(f.write + 4), 0xFFFFFFFFu);
            EXPECT_EQ(image.Read<uint32_t>(kDevice + ds::kPendingFenceWrite), f.write + 8);
            break;
        case HandOff::kNothing:
            EXPECT_EQ(image.Read<uint32_t>(kTextureA + 8), 0x0BADF00Du);
            EXPECT_EQ(image.Read<uint32_t>(kDevice + ds::kPendingFenceWrite), f.write);
            break;
    }
}

// The six words of texture B's own fetch constant and what sampler 3's
// words become (the sampler's bytes: MaxMipLevel 2, MinMipLevel 9).
constexpr uint32_t kOwn[6] = {0xAAAAAAAAu, 0xE1234567u, 0x33333333u, 0xCCCCCCCCu, (7u << 6) | (5u << 2) | 0x3u,
                              0xEFFFFDFFu};

void BindTextureBAtSampler3(const GuestImage& image) {
    WriteResource(image, kTextureB, 0x0000000Fu, {kOwn[0], kOwn[1], kOwn[2], kOwn[3], kOwn[4], kOwn[5]});
    image.Write<uint8_t>(kDevice + ds::kSamplerMaxMipLevel + 3, 2);
    image.Write<uint8_t>(kDevice + ds::kSamplerMinMipLevel + 3, 9);
}

struct BindingCase {
    const char* name;
    uint32_t setter;
    uint32_t slot;   // device offset of the binding
    uint64_t r4, r5, r6, r7, r8;
    uint32_t bound;  // what the slot holds afterwards
    Fences fences;
    HandOff hand_off;
    DirtyWords dirty;
};

void PrintTo(const BindingCase& c, std::ostream* out) { *out << c.name; }

constexpr uint64_t kMask = 0x0000100000000000ull;  // fetch constant 3's bit, as the title passes it

const BindingCase kCases[] = {
    {"ATextureTakesTheCurrentFenceOfTheOneItReplaces", kSetTexture, ds::kSamplerTextures + 12, 3, kTextureB, kMask, 0, 0,
     kTextureB, kFenceCurrent, HandOff::kFence, {{0, 0, kMask, 0, 0}}},
    {"ANullTextureLeavesTheFetchConstantAndStillHandsOff", kSetTexture, ds::kSamplerTextures + 12, 3, 0, kMask, 0, 0, 0,
     kFenceCurrent, HandOff::kFence, {}},
    {"RebindingTheSameTextureHandsItOff", kSetTexture, ds::kSamplerTextures + 12, 3, kTextureA, kMask, 0, 0, kTextureA,
     kFenceCurrent, HandOff::kFence, {{0, 0, kMask, 0, 0}}},
    {"WithoutAFenceAMatchingTextureJoinsThePendingList", kSetTexture, ds::kSamplerTextures + 12, 3, kTextureB, kMask, 0,
     0, kTextureB, kNoFenceMatching, HandOff::kEntry, {{0, 0, kMask, 0, 0}}},
    {"WithoutAFenceATextureOutsideTheMaskIsLeftAlone", kSetTexture, ds::kSamplerTextures + 12, 3, kTextureB, kMask, 0,
     0, kTextureB, kNoFenceNotMatching, HandOff::kNothing, {{0, 0, kMask, 0, 0}}},
    {"AFullListWithAFenceCurrentIsNoDecline", kSetTexture, ds::kSamplerTextures + 12, 3, kTextureB, kMask, 0, 0,
     kTextureB, kListFullButFenceCurrent, HandOff::kFence, {{0, 0, kMask, 0, 0}}},
    {"Stream0WritesTheLastFetchPairAndHandsOff", kSetStreamSource, ds::kStreamBuffers, 0, kTextureB, 0x40, 16, kMask,
     kTextureB, kNoFenceMatching, HandOff::kEntry, {{0, 0, kMask, 0, 0}}},
    {"AStrideOfTheShadersWordsSetsNoUpdateFlag", kSetStreamSource, ds::kStreamBuffers + 8, 2, kTextureB, 0, 16, kMask,
     kTextureB, kFenceCurrent, HandOff::kFence, {{0, 0, kMask, 0, 0}}},
    {"AStrideTheShaderDoesNotExpectSetsBit51", kSetStreamSource, ds::kStreamBuffers + 8, 2, kTextureB, 0, 20, kMask,
     kTextureB, kFenceCurrent, HandOff::kFence, {{0, 0, kMask | (1ull << 51), 0, 0}}},
    {"AStrideBelowFourSetsNoUpdateFlag", kSetStreamSource, ds::kStreamBuffers + 8, 2, kTextureB, 0, 2, kMask, kTextureB,
     kFenceCurrent, HandOff::kFence, {{0, 0, kMask, 0, 0}}},
    {"ANullStreamWritesNoFetchPairAndNoMask", kSetStreamSource, ds::kStreamBuffers + 8, 2, 0, 0, 16, kMask, 0,
     kFenceCurrent, HandOff::kFence, {}},
    {"IndicesHandOffAndBindWithNoDirtyBit", kSetIndices, ds::kIndexBuffer, kTextureB, 0, 0, 0, 0, kTextureB,
     kNoFenceMatching, HandOff::kEntry, {}},
};

class BindingTest : public testing::TestWithParam<BindingCase> {};

TEST_P(BindingTest, BothFormsBindAndHandOffAlike) {
    const BindingCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 21);
    BindTextureBAtSampler3(image);
    WriteResource(image, kTextureA, 0x12345603u);
    image.Write<uint32_t>(kDevice + c.slot, kTextureA);
    image.Write<uint8_t>(kDevice + ds::kShaderStreamStrides + 0, 4);
    image.Write<uint8_t>(kDevice + ds::kShaderStreamStrides + 2, 4);
    WriteFences(image, c.fences);
    const auto outcome = CallBoth(image, c.setter, {c.r4, c.r5, c.r6, c.r7, c.r8});
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + c.slot), c.bound);
    ExpectHandOff(outcome.native_image, c.fences, c.hand_off);
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), c.dirty);
}

INSTANTIATE_TEST_SUITE_P(Bindings, BindingTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(SetTexture, MergesTheTexturesFetchConstantIntoTheSamplers) {
    GuestImage image;
    PrepareDevice(image, 22);
    BindTextureBAtSampler3(image);
    image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 12, 0);
    const uint32_t s1 = FetchWord(image, 3, 1) | 0x800u;
    image.Write<uint32_t>(kDevice + ds::FetchConstantOffset(3) + 4, s1);
    image.Write<uint32_t>(kDevice + ds::FetchConstantOffset(3) + 20, 0xFFFFFFFFu);  // every bit a wrong mask could keep
    uint32_t before[6];
    for (uint32_t n = 0; n < 6; ++n) before[n] = FetchWord(image, 3, n);
    const auto outcome = CallBoth(image, kSetTexture, {3, kTextureB, kMask});
    const GuestImage& after = outcome.native_image;
    EXPECT_EQ(FetchWord(after, 3, 0), (before[0] & 0x003FFC00u) | (kOwn[0] & 0xFFC003FFu));
    EXPECT_EQ(FetchWord(after, 3, 1), 0x01235567u | 0x800u);  // the physical address, the sampler's bit 11
    EXPECT_EQ(FetchWord(after, 3, 2), kOwn[2]);
    EXPECT_EQ(FetchWord(after, 3, 3), (before[3] & 0x7FF80000u) | (kOwn[3] & 0x8007FFFFu));
    // Levels: max(2, 5) = 5 in bits 2-5, min(7, 9) = 7 in bits 6-9.
    EXPECT_EQ(FetchWord(after, 3, 4), (before[4] & 0xFFFFFC03u) | (5u << 2) | (7u << 6));
    // Bits 9-28 of 0xEFFFFDFF from the view at 0xE0000000, plus 0x1000.
    EXPECT_EQ(FetchWord(after, 3, 5), 0x1FFu | (0x0FFFFC00u + 0x1000u));
}

// A texture whose own fetch constant starts one word before the sampler's:
// each of its words is read after the word before it was written, as the
// translated body reads them, so the merge sees the words already merged.
TEST(SetTexture, AnOwnConstantOverlappingTheSamplersIsMergedWordByWord) {
    GuestImage image;
    PrepareDevice(image, 23);
    const uint32_t texture = kDevice + ds::FetchConstantOffset(3) - 0x1C - 4;
    image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 12, 0);
    for (uint32_t n = 0; n < 6; ++n) {
        image.Write<uint32_t>(kDevice + ds::FetchConstantOffset(3) + 4 * n, 0x9E3779B9u * (n + 1));
    }
    const auto outcome = CallBoth(image, kSetTexture, {3, texture, kMask});
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + ds::kSamplerTextures + 12), texture);
}

TEST(SetStreamSource, Stream0WritesTheLastEightBytesOfFetchConstant31) {
    GuestImage image;
    PrepareDevice(image, 25);
    WriteResource(image, kTextureB, 0x0000000Fu);
    image.Write<uint32_t>(kTextureB + 24, 0xC0001000u);  // the buffer's address, in a physical view
    image.Write<uint32_t>(kTextureB + 28, 0x00000900u);  // its size word
    image.Write<uint32_t>(kDevice + ds::kStreamBuffers, 0);
    const auto outcome = CallBoth(image, kSetStreamSource, {0, kTextureB, 0x40, 32, kMask});
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x6F8), 0x00001040u);
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + 0x6FC), 0x000008C0u);
    EXPECT_EQ(outcome.native_image.Read<uint8_t>(kDevice + ds::kStreamStrides), 8u);
}

// A full list: the native declines before any write and the translated body
// runs in both forms, calling the title's flush (faked: it empties the list)
// before it appends the entry.
TEST(BindingDecline, AFullListRunsTheTranslatedBodyWhichFlushesFirst) {
    for (const auto& [setter, slot, r4, r5] :
         {std::tuple{kSetTexture, ds::kSamplerTextures + 12, uint64_t{3}, uint64_t{kTextureB}},
          std::tuple{kSetStreamSource, ds::kStreamBuffers + 8, uint64_t{2}, uint64_t{kTextureB}},
          std::tuple{kSetIndices, ds::kIndexBuffer, uint64_t{kTextureB}, uint64_t{0}}}) {
        SCOPED_TRACE(testing::Message() << std::hex << setter);
        GuestImage image;
        PrepareDevice(image, 23);
        BindTextureBAtSampler3(image);
        WriteResource(image, kTextureA, 0x12345603u);
        image.Write<uint32_t>(kDevice + slot, kTextureA);
        WriteFences(image, kListFull);
        FakeCallees fakes(image);
        fakes.BindBody(setter, [](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + ds::kPendingFenceWrite, kFenceList);
        });
        const auto outcome = CallBoth(image, setter, {r4, r5, 0, 16, 0});
        ASSERT_EQ(fakes.CallCount(setter), 2u);  // once in each form
        EXPECT_EQ(fakes.CallsTo(setter)[1].at_entry.r3, kDevice);
        ExpectHandOff(outcome.native_image, {0, 0x0F, kFenceList, 0}, HandOff::kEntry);
        EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + slot), static_cast<uint32_t>(setter == kSetIndices ? r4 : r5));
    }
}

TEST(BindingDeclineDeathTest, AFullListWithNoFlushBuiltEndsLoudly) {
    GuestImage image;
    PrepareDevice(image, 24);
    WriteResource(image, kTextureA, 0x12345603u);
    image.Write<uint32_t>(kDevice + ds::kIndexBuffer, kTextureA);
    WriteFences(image, kListFull);
    PPCContext ctx = DeviceContext();
    ctx.r4 = kTextureB;
    ctx.lr = 0x82101234u;
    EXPECT_DEATH(sub_822A3908(ctx, image.base()), "Unresolved call from 0x82101230 to 0x822A3908");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
