// Shader constants in both forms: float constants copied from any source
// alignment to sixteen-byte slots, four at a time and then one at a time,
// their callers' masks ORed in; pixel booleans set bit by bit from bit 0 of
// each source word, with the shared constants bit.
#include <vector>

#include "device_state/device_fixture.h"

namespace device_state_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kVertexF = 0x822A81F8u;
constexpr uint32_t kPixelF = 0x822A8308u;
constexpr uint32_t kPixelB = 0x822A8470u;

struct FloatCase {
    const char* name;
    uint32_t setter;
    uint32_t start;
    uint32_t source_misalignment;
    uint32_t count;
};

void PrintTo(const FloatCase& c, std::ostream* out) { *out << c.name; }

const FloatCase kFloatCases[] = {
    {"NoConstantCopiesNothing", kVertexF, 7, 0, 0},
    {"OneVertexConstant", kVertexF, 0, 0, 1},
    {"ThreeFromAnUnalignedSource", kVertexF, 12, 5, 3},
    {"FourIsOneGroup", kPixelF, 3, 0, 4},
    {"SevenIsAGroupAndThreeSingles", kPixelF, 250, 9, 7},
    {"TheLastVertexConstant", kVertexF, 255, 15, 1},
};

class FloatConstantsTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatConstantsTest, CopiesEachConstantUnchangedAndOrsTheMask) {
    const FloatCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 31);
    const uint32_t source = kSource + c.source_misalignment;
    for (uint32_t i = 0; i < 16 * c.count + 16; ++i) image.Write<uint8_t>(source + i, static_cast<uint8_t>(0x31 + 7 * i));
    const uint64_t mask = 0x8000000000000401ull;
    const auto outcome = CallBoth(image, c.setter, {c.start, source, c.count, mask});
    const bool vertex = c.setter == kVertexF;
    const uint32_t constants = kDevice + (vertex ? ds::kVertexFloatConstants : ds::kPixelFloatConstants);
    for (uint32_t k = 0; k < c.count; ++k) {
        for (uint32_t i = 0; i < 16; ++i) {
            ASSERT_EQ(outcome.native_image.Read<uint8_t>(constants + 16 * (c.start + k) + i), image.Read<uint8_t>(source + 16 * k + i))
                << "constant " << k << " byte " << i;
        }
    }
    // The constant after the last stays.
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(constants + 16 * (c.start + c.count)),
              image.Read<uint32_t>(constants + 16 * (c.start + c.count)));
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{vertex ? mask : 0, vertex ? 0 : mask, 0, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Copies, FloatConstantsTest, testing::ValuesIn(kFloatCases),
                         [](const auto& info) { return info.param.name; });

// The copy stores to the slot the destination rounds down to: a start that
// wraps the 32-bit offset still lands on a sixteen-byte boundary.
TEST(FloatConstants, AnUnalignedDestinationRoundsDown) {
    GuestImage image;
    PrepareDevice(image, 32);
    for (uint32_t i = 0; i < 32; ++i) image.Write<uint8_t>(kSource + i, static_cast<uint8_t>(0xA0 + i));
    PPCContext ctx = DeviceContext(kDevice + 4);  // a device record off its alignment
    ctx.r4 = 0, ctx.r5 = kSource, ctx.r6 = 2, ctx.r7 = 1;
    const auto outcome = RunDeviceForms(image, ctx, kVertexF);
    ExpectSameForms(outcome);
    EXPECT_EQ(outcome.native_image.Read<uint8_t>(kDevice + 0x700), 0xA0u);
    EXPECT_EQ(outcome.native_image.Read<uint8_t>(kDevice + 0x71F), 0xBFu);
}

struct BoolCase {
    const char* name;
    uint32_t start;
    std::vector<uint32_t> words;  // the source words
};

void PrintTo(const BoolCase& c, std::ostream* out) { *out << c.name; }

const BoolCase kBoolCases[] = {
    {"OneBooleanSetFromBitZero", 5, {0xFFFFFFF1u}},
    {"OneBooleanClearedByAnEvenWord", 5, {0xFFFFFFFEu}},
    {"ARunAcrossAWordBoundary", 30, {1, 0, 1, 1, 0x10, 3}},
    {"TheLastPixelBoolean", 127, {1}},
};

class PixelBoolTest : public testing::TestWithParam<BoolCase> {};

TEST_P(PixelBoolTest, SetsEachBooleanAndTheSharedConstantsBit) {
    const BoolCase& c = GetParam();
    GuestImage image;
    PrepareDevice(image, 33);
    for (uint32_t n = 0; n < c.words.size(); ++n) image.Write<uint32_t>(kSource + 4 * n, c.words[n]);
    const auto outcome = CallBoth(image, kPixelB, {c.start, kSource, c.words.size()});
    for (uint32_t n = 0; n < c.words.size(); ++n) {
        const uint32_t i = c.start + n;
        const uint32_t word = outcome.native_image.Read<uint32_t>(kDevice + ds::kPixelBoolConstants + 4 * (i / 32));
        EXPECT_EQ((word >> (i % 32)) & 1, c.words[n] & 1) << "boolean " << i;
    }
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{0, 0, 0, 2, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Booleans, PixelBoolTest, testing::ValuesIn(kBoolCases),
                         [](const auto& info) { return info.param.name; });

// A count of 0 (left open by the title) sets no boolean and still marks the
// constants dirty, the same in both forms.
TEST(PixelBools, ACountOfZeroOnlyMarksTheConstants) {
    GuestImage image;
    PrepareDevice(image, 34);
    const auto outcome = CallBoth(image, kPixelB, {0, kSource, 0});
    EXPECT_EQ(ReadDirtyWords(outcome.native_image), (DirtyWords{{0, 0, 0, 2, 0}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_test
