// The host vector operations other native areas use: the same float rules as
// the guest routines they mirror, and Dot leaves the control register alone.
#include <bit>
#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "support/edge_values.h"
#include "vector_library/vector.h"
#include "vector_library/vector_fixture.h"
#include "vector_library/vector_routines.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using vector_library::Vector;

// Compares lanes as raw words, because float equality would call a NaN unequal to itself and take
// -0 for +0.
std::array<uint32_t, 4> Bits(const Vector& v) { return Words({v.x, v.y, v.z, v.w}); }

TEST(HostVectors, LoadAndStoreMoveEveryBit) {
    GuestImage image;
    // A signalling NaN, -0, the smallest denormal and a quiet NaN with a payload: words that a
    // float operation or a flush could change, so a plain move is the one way to keep them.
    const std::array<uint32_t, 4> words{0x7F800001u, 0x80000000u, 0x00000001u, 0xFFC12345u};
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kScratch + 4 + 4 * k, words[k]);
    const Vector v = vector_library::LoadVector(image.base(), kScratch + 4);
    EXPECT_EQ(Bits(v), words);
    vector_library::StoreVector(image.base(), kScratch + 0x40, v);
    EXPECT_EQ(ReadWords(image, kScratch + 0x40), words);
}

// Each host operation against the guest routine it mirrors, over the shared
// values: same lanes (the host forms write literal 1.0 and 0.0 into w).
TEST(HostVectors, AgreeWithTheGuestRoutinesOverTheSpecialValues) {
    GuestImage image;
    // The title's constants are 1.0 and 0.0, the same values the host forms write as literals.
    // With kOddConstants the w words would differ.
    WriteConstants(image, kTitleConstants);
    constexpr uint32_t kA = kScratch, kB = kScratch + 0x20, kOut = kScratch + 0x40;
    for (const auto& i : kEdgeFloats)
        for (const auto& j : kEdgeFloats) {
            SCOPED_TRACE(fmt::format("{} with {}", i.name, j.name));
            // The edge values meet each other in x, i meets 1.5 in y and j meets -0.25 in z; the w
            // lanes differ, so a w leaking into a result shows up.
            const Vector a{i.value(), 1.5f, j.value(), j.value()}, b{j.value(), i.value(), -0.25f, 2.0f};
            vector_library::StoreVector(image.base(), kA, a);
            vector_library::StoreVector(image.base(), kB, b);
            vector_library::Vec3Add(image.base(), kOut, kA, kB);
            EXPECT_EQ(Bits(vector_library::Add(a, b)), ReadWords(image, kOut));
            vector_library::Vec3Sub(image.base(), kOut, kA, kB);
            EXPECT_EQ(Bits(vector_library::Sub(a, b)), ReadWords(image, kOut));
            vector_library::Vec3Cross(image.base(), kOut, kA, kB);
            EXPECT_EQ(Bits(vector_library::Cross(a, b)), ReadWords(image, kOut));
            // The scalar is a double that no float can hold: 2^-25 is a quarter of the float step
            // above 1, so narrowing it would give exactly 1.0. Both sides get it at full
            // precision.
            vector_library::Vec4ScaleTo(image.base(), kOut, kA, 1.0 + 0x1p-25);
            EXPECT_EQ(Bits(vector_library::Scale(a, 1.0 + 0x1p-25)), ReadWords(image, kOut));
            EXPECT_EQ(std::bit_cast<uint32_t>(vector_library::Dot(a, b)),
                      std::bit_cast<uint32_t>(vector_library::Vec3Dot(image.base(), kA, kB)));
        }
}

TEST(HostVectors, DotFlushesDenormalsAndRestoresTheControlRegister) {
    // The whole register is compared, sticky exception flags included, so setting the flush bits
    // back would not be enough if a flag raised inside Dot stayed behind.
    const unsigned before = _mm_getcsr();
    EXPECT_EQ(vector_library::Dot({1e-39f, 0, 0, 0}, {1, 0, 0, 0}), 0.0f);
    EXPECT_EQ(_mm_getcsr(), before);
    // volatile keeps the compiler from folding the sum, so the addition runs under the control
    // register as Dot left it.
    const volatile float tiny = 1e-39f;
    EXPECT_EQ(tiny + 0.0f, 1e-39f) << "denormals stay outside the dot";
}

TEST(HostVectors, AddValueAddsOrSubtractsLaneByLaneAndStoresWAfterY) {
    GuestImage image;
    WriteConstants(image, kOddConstants);
    constexpr uint32_t kA = kScratch + 0x10, kOut = kScratch + 0x40;
    WriteSlot(image, kA, {1.0f, 2.0f, 3.0f, 4.0f});
    // 1 + 2^-24 is a tie that rounds to even, to 1.0; the extra 2^-47 tips it up to 1 + 2^-23, or
    // 0x3F800001. The value's w of 99 goes nowhere, since out.w takes the one word.
    vector_library::AddValue(image.base(), kOut, kA, {0x1p-24f + 0x1p-47f, 0.5f, -1.0f, 99.0f}, false);
    EXPECT_EQ(ReadWords(image, kOut), (std::array<uint32_t, 4>{0x3F800001u, std::bit_cast<uint32_t>(2.5f),
                                                               std::bit_cast<uint32_t>(2.0f), kOddConstants.one}));
    // With true the value is subtracted: 1 - 1 = 0, 2 - 0.5 = 1.5 and 3 - (-1) = 4.
    vector_library::AddValue(image.base(), kOut, kA, {1.0f, 0.5f, -1.0f, 99.0f}, true);
    EXPECT_EQ(ReadWords(image, kOut), Words({0.0f, 1.5f, 4.0f, std::bit_cast<float>(kOddConstants.one)}));
}

TEST(HostVectors, AddValueReadsZAfterTheOneWordWentIntoW) {
    GuestImage image;
    WriteConstants(image, kTitleConstants);
    constexpr uint32_t kA = kScratch + 0x10;
    WriteSlot(image, kA, {1.0f, 2.0f, 3.0f, 4.0f});
    // out = a - 4: out.w is a.z, so z adds 0.5 to the one word, not to 3.
    vector_library::AddValue(image.base(), kA - 4, kA, {0.0f, 0.0f, 0.5f, 0.0f}, false);
    // kA + 4 is out + 8, the z of out. A z read before w was stored would give 3 + 0.5 = 3.5.
    EXPECT_EQ(image.Read<float>(kA + 4), 1.5f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
