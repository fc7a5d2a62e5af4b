// An untiled row staged in one pass against the same bytes copied, swapped
// and widened in turn: every byte equal, for rows of whole 16-byte groups
// and rows ending inside one or inside a swap unit, and rows at and past
// the top of the 512 MiB.
#include "graphics/texture_cache/linear_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace {
namespace QEL_TEST_UNIT {

struct LinearCase {
    const char* name;
    uint32_t address, bytes, endian;
    bool widen;
};

class LinearRowStagingTest : public testing::TestWithParam<LinearCase> {
protected:
    test_support::GuestImage image;
};

TEST_P(LinearRowStagingTest, GivesTheBytesOfTheRowCopiedSwappedAndWidenedInTurn) {
    const LinearCase& c = GetParam();
    const std::vector<uint8_t> guest = texture_test::Pattern(c.bytes, c.bytes + c.endian);
    std::memcpy(native::PhysicalByte(image.base(), c.address), guest.data(), guest.size());
    std::vector<uint8_t> swapped = guest;
    native::SwapEndian(swapped.data(), swapped.size(), c.endian);
    std::vector<uint8_t> expected = swapped;
    if (c.widen) {
        expected.resize(2 * swapped.size());
        native::Expand4444(swapped.data(), swapped.size() / 2, expected.data());
    }
    expected.push_back(0xCC);  // the byte after the row stays

    std::vector<uint8_t> out(expected.size(), 0xCC);
    native::StageLinearRow(image.base(), c.address, c.bytes, c.endian, c.widen, out.data());
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LinearRowStagingTest,
    testing::Values(LinearCase{"WholeGroupsReversedIn32BitUnits", 0x100000, 4096, 2, false},
                    LinearCase{"EndingInsideAGroupWithHalvesSwapped", 0x100000, 100, 3, false},
                    LinearCase{"EndingInsideAUnit", 0x100000, 23, 1, false},
                    LinearCase{"EndingInsideA32BitUnit", 0x100000, 70, 2, false},
                    LinearCase{"ShorterThanAGroup", 0x100000, 6, 2, false},
                    LinearCase{"Unswapped", 0x100003, 77, 0, false},
                    LinearCase{"WidenedWholeGroups", 0x100000, 256, 1, true},
                    LinearCase{"WidenedEndingInsideAGroup", 0x100000, 90, 1, true},
                    LinearCase{"WidenedWithUnitsOf32Bits", 0x100000, 46, 2, true},
                    LinearCase{"EndingExactlyAt512MiB", native::kPhysicalSize - 64, 64, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinearRowStaging, ReadsARowEndingPast512MiBAsZeros) {
    test_support::GuestImage image;
    const uint32_t address = native::kPhysicalSize - 32;
    std::memset(native::PhysicalByte(image.base(), address), 0x5A, 32);
    std::vector<uint8_t> out(129, 0xCC);
    native::StageLinearRow(image.base(), address, 64, 2, true, out.data());
    std::vector<uint8_t> expected(128, 0);
    expected.push_back(0xCC);
    EXPECT_EQ(out, expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
