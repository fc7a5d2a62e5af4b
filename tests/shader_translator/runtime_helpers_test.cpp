// The runtime's small helpers that the shader code calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kivo/bit_scan.h"
#include "kivo/copy_and_swap.h"
#include "kivo/filesystem.h"
#include "kivo/string_buffer.h"
#include "support/temp_folder.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs four small helpers directly, without any shader: the word-swapping copy, the lowest-set-bit
// scan, the string buffer and the file opener. The tests share no state and can run in any order.
// Filler bytes and a preset index reveal writes that should not have happened.
TEST(CopyAndSwap, AlignedAndUnalignedCopiesSwapEveryWordAndTouchNothingElse) {
    // The extra byte leaves room to start the unaligned copy at source + 1. Values run from 0x10
    // to 0x34, so no two bytes match and none equals the 0xEE filler.
    alignas(32) uint8_t source[4 * 9 + 1];
    for (uint32_t i = 0; i < sizeof(source); ++i) source[i] = static_cast<uint8_t>(0x10 + i);
    for (const bool aligned : {true, false}) {
        // Two spare bytes keep to[32] inside the array when to is dest + 1, where it is dest[33].
        alignas(32) uint8_t dest[4 * 9 + 2];
        std::memset(dest, 0xEE, sizeof(dest));
        const uint8_t* from = aligned ? source : source + 1;
        uint8_t* to = aligned ? dest : dest + 1;
        if (aligned) {
            kivo::memory::copy_and_swap_32_aligned(to, from, 8);
        } else {
            kivo::memory::copy_and_swap_32_unaligned(to, from, 8);
        }
        for (uint32_t w = 0; w < 8; ++w) {
            for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(to[4 * w + b], from[4 * w + 3 - b]) << w << " " << b;
        }
        EXPECT_EQ(to[32], 0xEE) << "the word after the count stays";
        if (!aligned) {
            EXPECT_EQ(dest[0], 0xEE);
        }
    }
}

TEST(BitScanForward, FindsTheLowestSetBitAndRefusesZero) {
    // The preset 77 shows that a zero input leaves the index unwritten.
    uint32_t index = 77;
    EXPECT_FALSE(kivo::bit_scan_forward(0u, &index));
    EXPECT_EQ(index, 77u);
    EXPECT_TRUE(kivo::bit_scan_forward(0x80000000u, &index));
    EXPECT_EQ(index, 31u);
    EXPECT_TRUE(kivo::bit_scan_forward(0b101000u, &index));
    EXPECT_EQ(index, 3u);
}

TEST(StringBuffer, AppendsStringsAndCharactersAndResetEmptiesIt) {
    kivo::string::StringBuffer buffer;
    buffer.Append("ab");
    buffer.Append('c');
    // The cast selects the string overload; a null string adds nothing.
    buffer.Append(static_cast<const char*>(nullptr));
    EXPECT_EQ(buffer.to_string(), "abc");
    buffer.Reset();
    buffer.Append("z");
    EXPECT_EQ(buffer.to_string(), "z");
}

TEST(OpenFile, OpensForWritingAndAnswersNullForAFolderThatIsMissing) {
    test_support::TempFolder folder("qel_open_file");
    FILE* file = kivo::filesystem::OpenFile(folder.path() / "out.bin", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("hi", file);
    std::fclose(file);
    EXPECT_EQ(test_support::ReadAll(folder.path() / "out.bin"), "hi");
    // Opening for writing does not create the parent folder.
    EXPECT_EQ(kivo::filesystem::OpenFile(folder.path() / "missing" / "out.bin", "wb"), nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
