// The profile read: the 26 settings of the one local user, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "user/profile_settings.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;

// Guest addresses the tests share. They must not overlap: the size word is at +0x10, the 28-byte
// record spans +0x40 to +0x5B, and the 4200 buffer bytes span +0x1000 to +0x2067, below the
// +0x3000 passed in r6.
constexpr uint32_t kSize = kScratch + 0x10;
constexpr uint32_t kOverlapped = kScratch + 0x40;
constexpr uint32_t kBuffer = kScratch + 0x1000;
// Nonzero on purpose: the image is mostly zeros, so a zero written by the call can be told from a
// byte it left alone.
constexpr uint8_t kFiller = 0x5A;

// The result image as the platform lays it out, built here field by field
// from the settings table: {id, type, value}.
std::vector<uint8_t> ExpectedImage(uint32_t buffer) {
    struct Row {
        uint32_t id;
        uint8_t type;
        uint32_t value;
    };
    // The order matters, since row i is compared with the record at 8 + 40 * i. Rows of type 0 are
    // settings without a value. Row 22 has its value filled in after the loop.
    const Row rows[26] = {{0x10040013, 1, 0}, {0x10040006, 1, 250}, {0x402C0011, 4, 0}, {0x10040005, 1, 0},
                          {0x5004000B, 5, 0}, {0x10040012, 1, 1},   {0x10040004, 1, 0}, {0x1004000C, 1, 0},
                          {0x1004000D, 1, 0}, {0x1004000E, 1, 100}, {0x10040015, 1, 0}, {0x10040022, 1, 1},
                          {0x10040023, 1, 0}, {0x10040024, 1, 0},   {0x10040002, 1, 0}, {0x10040026, 1, 0},
                          {0x10040027, 1, 0}, {0x10040028, 1, 0},   {0x10040029, 1, 0}, {0x10040039, 1, 0},
                          {0x10040038, 1, 0}, {0x10040003, 1, 3},   {0x4064000F, 4, 0}, {0x63E83FFF, 0, 0},
                          {0x63E83FFE, 0, 0}, {0x63E83FFD, 0, 0}};
    // 1092 = 8 header bytes + 26 records of 40 + 44 bytes of text. Starting from zeros means that
    // padding and unused value bytes are also expected to be 0.
    std::vector<uint8_t> image(1092, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Guest words are big-endian: 26 becomes 00 00 00 1A whatever the host's byte order.
        for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(0, 26);
    // An absolute guest address, as is the text pointer below, so an expected image holds for one
    // buffer address only.
    put32(4, buffer + 8);
    for (size_t i = 0; i < 26; ++i) {
        const size_t at = 8 + 40 * i;
        // The first word of a record is 0 for the three type 0 rows at the end and 1 for the
        // others.
        put32(at, rows[i].type == 0 ? 0 : 1);
        put32(at + 8, 0);  // user 0
        put32(at + 16, rows[i].id);
        image[at + 24] = rows[i].type;
        put32(at + 32, rows[i].value);
    }
    // Row 22 holds a string: its byte length goes at 920 and its guest address at 924. This has to
    // follow the loop, which stores 0 at 920. The text starts at 1048, right after the last
    // record.
    put32(8 + 40 * 22 + 32, 44);
    put32(8 + 40 * 22 + 36, buffer + 1048);
    const std::string key = "gamercard_picture_key";
    // Big-endian UTF-16: the character goes in the odd byte and the even one stays 0. The 21
    // characters end at byte 1089, and bytes 1090 and 1091 are the terminator, which makes the
    // length 44.
    for (size_t i = 0; i < key.size(); ++i) image[1048 + 2 * i + 1] = static_cast<uint8_t>(key[i]);
    return image;
}

// Calls the native function directly, without guest registers or memory. The address given must
// equal the one used for the expected image, because both pointers derive from it. The 3100 bytes
// after the image must keep the filler.
TEST(ProfileSettings, TheImageMatchesTheTableByteForByte) {
    std::vector<uint8_t> image(4192, kFiller);
    user::ProfileSettings(0, 0x40001000, image);
    const std::vector<uint8_t> expected = ExpectedImage(0x40001000);
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(image[i], expected[i]) << "byte " << i;
    for (size_t i = expected.size(); i < image.size(); ++i) ASSERT_EQ(image[i], kFiller) << "byte " << i;
}

class ProfileReadTest : public testing::Test {
protected:
    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();

    void SetUp() override {
        // 4200 is 8 more than the 4192 bytes the call asks for, so a write just past the full size
        // shows up too.
        for (uint32_t i = 0; i < 4200; ++i) image_.Write<uint8_t>(kBuffer + i, kFiller);
        // Covers the record up to and including its word at +24, the last one the tests read.
        for (uint32_t i = 0; i < 28; ++i) image_.Write<uint8_t>(kOverlapped + i, 0xEE);
    }
    // Makes the guest call with its arguments in r3 to r9 and returns the low word of r3. A size
    // address of 0 is passed on without storing the size anywhere.
    uint32_t Read(uint32_t user_index, uint32_t size_address, uint32_t size, uint32_t buffer, uint32_t overlapped) {
        if (size_address != 0) image_.Write<uint32_t>(size_address, size);
        ctx_.r3 = 0x4D5307D1;  // a title id, not read
        ctx_.r4 = user_index;
        ctx_.r5 = 26;
        ctx_.r6 = kScratch + 0x3000;
        ctx_.r7 = size_address;
        ctx_.r8 = buffer;
        ctx_.r9 = overlapped;
        sub_82576E78(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    bool BufferUntouched() {
        for (uint32_t i = 0; i < 4200; ++i)
            if (image_.Read<uint8_t>(kBuffer + i) != kFiller) return false;
        return true;
    }
};

// 4192 is exactly the size the call demands, although only the first 1092 bytes are written.
TEST_F(ProfileReadTest, UserZeroGetsTheImageAndTheRestOfTheBufferStays) {
    EXPECT_EQ(Read(0, kSize, 4192, kBuffer, 0), 0u);
    const std::vector<uint8_t> expected = ExpectedImage(kBuffer);
    for (uint32_t i = 0; i < 1092; ++i) ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), expected[i]) << i;
    for (uint32_t i = 1092; i < 4200; ++i) ASSERT_EQ(image_.Read<uint8_t>(kBuffer + i), kFiller) << i;
}

// A size above 4192 is accepted as well. The call answers 997 but has already filled the buffer by
// the time it returns, and the record's words at +0, +4 and +24 are 0 for success.
TEST_F(ProfileReadTest, WithAnOverlappedRecordUserZeroIsPendingWithAClearedRecord) {
    EXPECT_EQ(Read(0, kSize, 5000, kBuffer, kOverlapped), 997u);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped + 4), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped + 24), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped + 8), 0xEEEEEEEEu) << "no other field";
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer), 26u);
}

// One refused read. The two flags choose between the fixture's address and 0, and size_after is
// what the size word must hold once the call returns.
struct RefusalCase {
    const char* name;
    uint32_t user_index;
    uint32_t size;
    bool buffer;
    bool overlapped;
    uint32_t result;
    uint32_t size_after;
};

class ProfileReadRefused : public ProfileReadTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ProfileReadRefused, LeavesTheBuffer) {
    const auto& c = GetParam();
    EXPECT_EQ(Read(c.user_index, kSize, c.size, c.buffer ? kBuffer : 0, c.overlapped ? kOverlapped : 0), c.result);
    EXPECT_EQ(image_.Read<uint32_t>(kSize), c.size_after);
    EXPECT_TRUE(BufferUntouched());
}

// Only a size of 0 is replaced by 4192; a size that is too small, such as 100, is left as it was.
// For another user the error is returned directly as 1317, or as 997 when there is a record to
// carry it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadRefused,
    testing::Values(RefusalCase{"ASmallSizeStays", 0, 100, true, false, 122, 100},
                    RefusalCase{"SizeZeroIsToldTheSizeNeeded", 0, 0, true, false, 122, 4192},
                    RefusalCase{"NoBufferWithSizeZeroIsToldTheSize", 0, 0, false, false, 122, 4192},
                    RefusalCase{"NoBufferWithALargeSize", 0, 4192, false, false, 122, 4192},
                    RefusalCase{"AnotherUserWithoutARecord", 1, 4192, true, false, 1317, 4192},
                    RefusalCase{"AnotherUserWithARecordIsPending", 1, 4192, true, true, 997, 4192}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the 997 case above: the error is found in the record, at +0 and again at +24,
// with all ones at +4.
TEST_F(ProfileReadTest, AnotherUsersRecordCarriesTheFailure) {
    Read(3, kSize, 4192, kBuffer, kOverlapped);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped), 1317u);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped + 4), 0xFFFFFFFFu);
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped + 24), 1317u);
}

// Without a size address the refusal is immediate: 122 comes back in r3 and the record keeps its
// 0xEE bytes, even though one was supplied.
TEST_F(ProfileReadTest, NoAddressForTheSizeWritesNothing) {
    // Gives the later check a known value: a needed size of 4192 stored through the null address
    // would show as a change.
    image_.Write<uint32_t>(0, 0);  // what guest address 0 holds
    EXPECT_EQ(Read(0, 0, 0, kBuffer, kOverlapped), 122u);
    EXPECT_EQ(image_.Read<uint32_t>(0), 0u);
    EXPECT_TRUE(BufferUntouched());
    EXPECT_EQ(image_.Read<uint32_t>(kOverlapped), 0xEEEEEEEEu);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
