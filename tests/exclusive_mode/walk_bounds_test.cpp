// Kicks whose sizes and addresses are guest words: nothing is read or written
// outside the 512 MiB physical window; a buffer that does not fit is logged
// and skipped, a packet or a memory write that would run past the window
// stops there and is counted.
#include <string>

#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "support/log_file_capture.h"

namespace exclusive_test {
namespace {

using namespace native::exclusive::opcode;
using native::exclusive::kPhysicalSize;

constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kTarget = 0x00200000u;

struct OutOfMemoryCase {
    const char* name;
    uint32_t address;
    uint32_t words;
    const char* line;
};
void PrintTo(const OutOfMemoryCase& c, std::ostream* out) { *out << c.name; }
class BuffersOutOfMemory : public ExclusiveTest, public testing::WithParamInterface<OutOfMemoryCase> {};
TEST_P(BuffersOutOfMemory, AreLoggedAndNotWalked) {
    const OutOfMemoryCase& c = GetParam();
    test_support::LogFileCapture log;
    PlaceBuffer(c.address & 0x1FFFFFFF, {Type0(0xA0, 1), 1});
    PlaceBuffer(kBuffer + 0x1000, {Type0(0xA1, 1), 1});
    Kick({{c.words, c.address}, {2, kBuffer + 0x1000}});
    EXPECT_EQ(Mirror(0xA0), 0u);
    EXPECT_EQ(Mirror(0xA1), 1u);  // the rest of the kick is applied
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    EXPECT_EQ(Counters().stopped_walks, 1u);
}
INSTANTIATE_TEST_SUITE_P(
    Table, BuffersOutOfMemory,
    testing::Values(
        OutOfMemoryCase{"OverAMillionWords", kBuffer, 0x100001,
                        "native renderer: gpu: buffer 00100000 of 1048577 words out of memory"},
        OutOfMemoryCase{"EndingPastTheWindow", 0xBFFFFFF8u, 3,
                        "native renderer: gpu: buffer 1FFFFFF8 of 3 words out of memory"},
        OutOfMemoryCase{"WhoseSizeWrapsThirtyTwoBits", kBuffer, 0x40000001,
                        "native renderer: gpu: buffer 00100000 of 1073741825 words out of memory"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExclusiveTest, ABufferEndingAtTheWindowsEndIsWalkedAndOnlyTheLow29BitsOfItsAddressCount) {
    PlaceBuffer(kPhysicalSize - 8, {Type0(0xA2, 1), 7});
    Kick({{2, 0xFFFFFFF8u}});
    EXPECT_EQ(Mirror(0xA2), 7u);
    EXPECT_EQ(Counters().stopped_walks, 0u);
}

TEST_F(ExclusiveTest, APacketRunningPastTheWindowStopsTheWalkInsteadOfReadingTheWindowsStart) {
    PlaceBuffer(0, {0x0000BEEF, 0x0000BEEF});  // what the data words would wrap to
    // Each buffer's last word is a header whose data lies past the window.
    PlaceBuffer(kPhysicalSize - 4, {Type0(0xA3, 2)});
    Kick({{1, kPhysicalSize - 4}});
    EXPECT_EQ(Mirror(0xA3), 0u);
    PlaceBuffer(kPhysicalSize - 4, {Type3(kMemWrite, 3)});
    Kick({{1, kPhysicalSize - 4}});
    EXPECT_EQ(PhysicalWord(0xBEEC), 0u);
    EXPECT_EQ(Counters().memory_writes, 0u);
    EXPECT_EQ(Counters().stopped_walks, 2u);
}

TEST_F(ExclusiveTest, AMemoryWriteRunningPastTheWindowWritesNothing) {
    PlaceBuffer(kPhysicalSize - 4, {0x11111111});
    PlaceBuffer(0, {0x22222222});
    KickBuffer(kBuffer, {Type3(kMemWrite, 3), (kPhysicalSize - 4) | 2, 0xAAAAAAAA, 0xBBBBBBBB, Type0(0xA4, 1), 1});
    EXPECT_EQ(PhysicalWord(kPhysicalSize - 4), 0x11111111u);
    EXPECT_EQ(PhysicalWord(0), 0x22222222u);
    EXPECT_EQ(Counters().stopped_walks, 1u);
    EXPECT_EQ(Mirror(0xA4), 1u);  // the packet is dropped, the walk goes on
}

TEST_F(ExclusiveTest, AMemoryWriteEndingAtTheWindowsEndIsWritten) {
    KickBuffer(kBuffer, {Type3(kMemWrite, 3), (kPhysicalSize - 8) | 2, 0xAAAAAAAA, 0xBBBBBBBB});
    EXPECT_EQ(PhysicalWord(kPhysicalSize - 8), 0xAAAAAAAAu);
    EXPECT_EQ(PhysicalWord(kPhysicalSize - 4), 0xBBBBBBBBu);
    EXPECT_EQ(Counters().stopped_walks, 0u);
}

TEST_F(ExclusiveTest, AnIndirectBufferOutOfMemoryIsSkippedAndItsCallerGoesOn) {
    test_support::LogFileCapture log;
    KickBuffer(kBuffer, {Type3(kIndirectBuffer, 2), kPhysicalSize - 4, 2, Type0(0xA5, 1), 1});
    EXPECT_EQ(Mirror(0xA5), 1u);
    EXPECT_NE(log.Text().find("native renderer: gpu: buffer 1FFFFFFC of 2 words out of memory"), std::string::npos);
}

}  // namespace
}  // namespace exclusive_test
