/*
 * Checks that guest memory is big-endian on the host, and that the image reproduces the guest's
 * address window. Values go in through the store helpers or the image's own accessors and are read
 * back as raw bytes, as words, or through another address of the same memory. Each test builds its
 * own image, so none depends on what another wrote.
 */
#include "guest/byte_order.h"

#include <gtest/gtest.h>

#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

TEST(ByteOrder, WordsAreStoredMostSignificantByteFirst) {
    GuestImage image;
    guest::store_be<uint32_t>(image.base(), 0x40000000, 0x11223344u);
    const uint8_t* bytes = image.base() + 0x40000000;
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(guest::load_be<uint32_t>(image.base(), 0x40000000), 0x11223344u);
}

TEST(ByteOrder, FloatsAreTheSwappedWordReinterpreted) {
    GuestImage image;
    guest::store_be<float>(image.base(), 0x40000010, 1.0f);
    EXPECT_EQ(image.Read<uint32_t>(0x40000010), 0x3F800000u);
    guest::store_be<double>(image.base(), 0x40000020, -2.0);
    EXPECT_EQ(image.Read<uint64_t>(0x40000020), 0xC000000000000000ull);
    EXPECT_EQ(guest::load_be<double>(image.base(), 0x40000020), -2.0);
}

TEST(GuestWindow, AliasingViewsShareTheirBytes) {
    GuestImage image;
    image.Write<uint32_t>(0x82000000, 0xCAFEF00Du);
    // The two addresses differ by 0x10000000 and reach the same bytes.
    EXPECT_EQ(image.Read<uint32_t>(0x92000000), 0xCAFEF00Du);
    image.Write<uint32_t>(0xA0001000, 0x12345678u);
    EXPECT_EQ(image.Read<uint32_t>(0xC0001000), 0x12345678u);
    // In this view offset 0 stands for offset 0x1000 of the other two, so the word written at
    // 0xA0001000 appears at its very start. The address 0x40000000 belongs to none of them and
    // still reads 0.
    EXPECT_EQ(image.Read<uint32_t>(0xE0000000), 0x12345678u);  // shifted by 4,096 bytes
    EXPECT_EQ(image.Read<uint32_t>(0x40000000), 0u);
}

TEST(GuestWindow, AWordAcrossTheTopOfTheWindowWrapsToAddressZero) {
    test_support::GuestImage image;
    uint8_t* base = image.base();
    const uint8_t low[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    std::memcpy(base, low, sizeof(low));
    base[0xFFFFFFFEu] = 0x11;
    base[0xFFFFFFFFu] = 0x22;

    // As translated code forms the host address of a word at 0xFFFFFFFE.
    EXPECT_EQ(kivo::load_be<uint32_t>(base, 0xFFFFFFFEull), 0x1122A1B2u);
    // Bytes 01 to 04 fill the last four addresses and 05 to 08 land at 0 to 3.
    kivo::store_be<uint64_t>(base, 0xFFFFFFFCull, 0x0102030405060708ull);
    EXPECT_EQ(base[0xFFFFFFFFu], 0x04);
    EXPECT_EQ(base[0], 0x05);
    EXPECT_EQ(base[3], 0x08);
    EXPECT_EQ(image.Clone().base()[2], 0x07) << "a clone wraps over the same bytes";
}

TEST(GuestWindow, CloneCopiesEveryWrittenByteAndNothingLeaksBack) {
    GuestImage image;
    image.Write<uint32_t>(0x40000000, 1);
    image.Write<uint32_t>(0xBFFFFFFC, 2);
    GuestImage copy = image.Clone();
    EXPECT_EQ(copy.Read<uint32_t>(0x40000000), 1u);
    EXPECT_EQ(copy.Read<uint32_t>(0xBFFFFFFC), 2u);
    // Writing to the copy after the reads shows that the two images share no memory.
    copy.Write<uint32_t>(0x40000000, 3);
    EXPECT_EQ(image.Read<uint32_t>(0x40000000), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
