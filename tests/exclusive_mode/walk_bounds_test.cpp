// Kicks whose sizes and addresses are guest words: nothing is read or written
// outside the 512 MiB physical window; a buffer that does not fit is logged
// and skipped, a packet or a memory write that would run past the window
// stops there and is counted.
#include <string>

#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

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

// A 120-word buffer of 40 indirect packets that each name the buffer itself:
// the four levels of nesting below it would walk about 40^4 x 120 words.
TEST_F(ExclusiveTest, SelfReferencingIndirectBuffersStopAtTheKicksBoundWithOneLine) {
    using native::exclusive::kMaxKickWords;
    constexpr uint32_t kPackets = 40;
    for (uint32_t k = 0; k < kPackets; ++k)
        PlaceBuffer(kBuffer + 12 * k, {Type3(kIndirectBuffer, 2), kBuffer, 3 * kPackets});
    PlaceBuffer(kTarget, {Type0(0xA6, 1), 1});
    test_support::LogFileCapture log;
    Kick({{3 * kPackets, kBuffer}, {2, kTarget}});
    // The first entry's two list words, then three-word packets while they fit.
    const uint64_t walked = 2 + (kMaxKickWords - 2) / 3 * 3;
    EXPECT_EQ(test_support::Occurrences(
                  log.Text(), fmt::format("native renderer: gpu: kick cut after {} words walked (a kick walks at "
                                          "most {}); the rest is not applied",
                                          walked, kMaxKickWords)),
              1u);
    EXPECT_EQ(Mirror(0xA6), 0u) << "the cut ends the whole kick";
    EXPECT_EQ(Counters().stopped_walks, 1u);

    // The next kick has a bound of its own.
    Kick({{2, kTarget}});
    EXPECT_EQ(Mirror(0xA6), 1u);
}

TEST_F(ExclusiveTest, AKickOfTheBoundsWordsIsWalkedWhole) {
    using native::exclusive::kMaxKickWords;
    // Four entries (eight list words) and buffers of 1,048,576 words but the
    // last, eight shorter: each buffer's last packet writes a register.
    constexpr uint32_t kWords = native::exclusive::kMaxBufferWords;
    const uint32_t sizes[4] = {kWords, kWords, kWords, kWords - 8};
    ASSERT_EQ(8 + uint64_t{sizes[0]} + sizes[1] + sizes[2] + sizes[3], kMaxKickWords);
    for (uint32_t b = 0; b < 4; ++b) {
        PlaceBuffer(kBuffer + 4 * kWords * b + 4 * (sizes[b] - 2), {Type0(0xA7 + b, 1), 1});
    }
    test_support::LogFileCapture log;
    Kick({{sizes[0], kBuffer}, {sizes[1], kBuffer + 4 * kWords}, {sizes[2], kBuffer + 8 * kWords},
          {sizes[3], kBuffer + 12 * kWords}});
    for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(Mirror(0xA7 + b), 1u) << "buffer " << b;
    EXPECT_EQ(log.Text().find("kick cut"), std::string::npos);
    EXPECT_EQ(Counters().stopped_walks, 0u);
}

TEST_F(ExclusiveTest, AListOfCountlessEmptyEntriesStopsAtTheKicksBound) {
    // r5 of 0xFFFFFFFF entries over zeroed guest memory: every entry is an
    // empty buffer at address 0, and only the list's words are walked.
    test_support::LogFileCapture log;
    ctx_.r3 = kDevice;
    ctx_.r4 = kKickList;
    ctx_.r5 = 0xFFFFFFFFu;
    sub_8229E3F0(ctx_, image_.base());
    EXPECT_EQ(test_support::Occurrences(log.Text(), "native renderer: gpu: kick cut after"), 1u);
    EXPECT_EQ(Counters().stopped_walks, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test
