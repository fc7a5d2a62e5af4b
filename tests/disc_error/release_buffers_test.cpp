// The archives' buffer release at shutdown (Archive::ReleaseBuffers, guest
// 0x8209D3B0): the load arena and the second buffer freed when present, both
// archives closed, both index tables freed, in that order; the buffer words
// cleared, the handle and index words left.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memory/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/platform_call_log.h"
#include "support/scoped_switch.h"

namespace disc_error_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::PlatformCall;

constexpr uint32_t kVirtualFree = 0x82295330u;
constexpr uint32_t kPlatformClose = 0x82294E20u;
constexpr uint32_t kDecommit = 0x4000;

// The archives' words.
constexpr uint32_t kArena = 0x826A5134u;
constexpr uint32_t kSecondPresent = 0x826A510Cu;
constexpr uint32_t kSecond = 0x826A5114u, kSecondOther = 0x826A5118u;
constexpr uint32_t kIndex1 = 0x826A5120u, kIndex1Size = 0x826A5124u;
constexpr uint32_t kIndex2 = 0x826A5128u, kIndex2Size = 0x826A512Cu;
constexpr uint32_t kHandle1 = 0x82600A9Cu, kHandle2 = 0x82600AA0u;

// Values of this test's choosing (platform handles, not the game data layer's).
constexpr uint32_t kArenaBlock = 0x4A000000u, kSecondBlock = 0x4B000000u, kSecondOtherBlock = 0x4B400000u;
constexpr uint32_t kIndex1Block = 0x4C000000u, kIndex1Bytes = 0x1230u;
constexpr uint32_t kIndex2Block = 0x4D000000u, kIndex2Bytes = 0x4560u;
constexpr uint32_t kHandle1Value = 0xF00Cu, kHandle2Value = 0xF010u;

class ReleaseBuffers : public testing::Test {
protected:
    ReleaseBuffers() {
        fakes_.BindBody(kVirtualFree, log_.Recording(kVirtualFree, 3, 0, [](PPCContext& c, uint8_t*) { c.r3 = 1; }));
        fakes_.Bind(kPlatformClose, log_.Recording(kPlatformClose, 1, 0, [this](PPCContext& c, uint8_t*) {
            c.r3 = static_cast<uint32_t>(c.r3) == failing_handle_ ? 0 : 1;
        }));
        Put(kIndex1, kIndex1Block);
        Put(kIndex1Size, kIndex1Bytes);
        Put(kIndex2, kIndex2Block);
        Put(kIndex2Size, kIndex2Bytes);
        Put(kHandle1, kHandle1Value);
        Put(kHandle2, kHandle2Value);
    }
    void Put(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Get(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void Release() { sub_8209D3B0(ctx_, image_.base()); }

    // The page calls reach the fakes: the native heap's VirtualFree is off.
    test_support::ScopedSwitch heap_{FLAGS_native_heap_storage_(), false};
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
    PPCContext ctx_ = test_support::MakeContext();
    uint32_t failing_handle_ = 0;
};

const std::vector<PlatformCall> kClosesAndIndexes = {
    {kPlatformClose, {kHandle1Value}},
    {kPlatformClose, {kHandle2Value}},
    {kVirtualFree, {kIndex1Block, kIndex1Bytes, kDecommit}},
    {kVirtualFree, {kIndex2Block, kIndex2Bytes, kDecommit}},
};

TEST_F(ReleaseBuffers, FreesTheBuffersClosesTheArchivesThenFreesTheIndexes) {
    Put(kArena, kArenaBlock);
    Put(kSecondPresent, 1);
    Put(kSecond, kSecondBlock);
    Put(kSecondOther, kSecondOtherBlock);
    Release();
    std::vector<PlatformCall> expected = {
        {kVirtualFree, {kArenaBlock, 0, kDecommit}},
        {kVirtualFree, {kSecondBlock, 0, kDecommit}},
    };
    expected.insert(expected.end(), kClosesAndIndexes.begin(), kClosesAndIndexes.end());
    EXPECT_EQ(log_.Calls(), expected);
    EXPECT_EQ(Get(kArena), 0u);
    EXPECT_EQ(Get(kSecond), 0u);
    EXPECT_EQ(Get(kSecondOther), 0u);
    EXPECT_EQ(Get(kSecondPresent), 1u);
    EXPECT_EQ(Get(kHandle1), kHandle1Value) << "the handle words stay";
    EXPECT_EQ(Get(kHandle2), kHandle2Value);
    EXPECT_EQ(Get(kIndex1), kIndex1Block) << "the index words stay";
    EXPECT_EQ(Get(kIndex2Size), kIndex2Bytes);
}

TEST_F(ReleaseBuffers, WithNoBuffersStillClosesTheArchivesAndFreesTheIndexes) {
    Put(kSecond, kSecondBlock);  // not freed: the presence word is 0
    Release();
    EXPECT_EQ(log_.Calls(), kClosesAndIndexes);
    EXPECT_EQ(Get(kSecond), kSecondBlock);
}

// A failed close at shutdown is reported and the release goes on; the
// program does not take the disc error path (which ends it) there.
TEST_F(ReleaseBuffers, AFailedCloseIsLoggedAndTheReleaseGoesOn) {
    test_support::LogFileCapture capture;
    failing_handle_ = kHandle1Value;
    Release();
    EXPECT_EQ(log_.Calls(), kClosesAndIndexes);
    EXPECT_NE(capture.Text().find("archive streaming: can't close BUILD.DAT (0000F00C)"), std::string::npos)
        << capture.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace disc_error_test
