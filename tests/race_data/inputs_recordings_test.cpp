// The input recordings' Append, Next and HasRoom, translated: a recording
// fills to its 54,000 records and refuses the next; a playback starts where
// the position stands and refuses any position of 54,000 or more, such as a
// save can bring; the 20 bytes come back whole, also where the block's sums
// wrap past 2^32; and a recording number other than 0 or 1 is refused with a
// line before anything is read or written. HasRoom is the translated form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"

namespace inputs_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = race_data::car_input;
namespace rec = race_data::recordings;
namespace race = test_support::race;
using test_support::GuestImage;

// The caller's input record and the word a caller's upper register half holds.
constexpr uint32_t kInput = 0x48310000u;
constexpr uint64_t kGarbageHigh = 0xDEADBEEF00000000ull;

uint32_t PositionWord(uint32_t n) { return race::Recording(n) + rec::kPosition; }
uint32_t RecordOf(uint32_t n, uint32_t index) { return race::Recording(n) + ci::kSize * index; }

// The 20 bytes of a record whose bytes all depend on `seed`.
void WriteRecord(const GuestImage& image, uint32_t address, uint32_t seed) {
    for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(address + b, static_cast<uint8_t>(seed * 31 + b * 7 + 1));
}
std::vector<uint8_t> RecordBytes(const GuestImage& image, uint32_t address) {
    std::vector<uint8_t> bytes(ci::kSize);
    for (uint32_t b = 0; b < ci::kSize; ++b) bytes[b] = image.Read<uint8_t>(address + b);
    return bytes;
}

// r3 after a call with r3 and r4 as given, their upper halves garbage.
uint32_t Call(PPCFunc* function, const GuestImage& image, uint32_t r3, uint32_t r4 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbageHigh | r3;
    ctx.r4 = kGarbageHigh | r4;
    function(ctx, image.base());
    EXPECT_EQ(ctx.r3 >> 32, 0u);
    return static_cast<uint32_t>(ctx.r3);
}
uint32_t Append(const GuestImage& image, uint32_t n) { return Call(&sub_821029A8, image, kInput, n); }
uint32_t Next(const GuestImage& image, uint32_t n) { return Call(&sub_82102A28, image, kInput, n); }
// The translated HasRoom itself: sub_82102968 is the native's override while
// native_racer_controllers is on.
uint32_t HasRoom(const GuestImage& image, uint32_t n) { return Call(&__imp__sub_82102968, image, n); }

// 54,000 appends take 1 each and fill records 0 to 53,999 in order; the
// 54,001st answers 0, the position stays 54,000, HasRoom says no, and
// nothing in the image changes.
TEST(Recording, FillsToItsCapacityAndRefusesTheNextAppend) {
    const GuestImage image = race::MakeRaceImage();
    WriteRecord(image, kInput, 5);
    for (uint32_t i = 0; i < rec::kCapacity; ++i) {
        image.Write<uint32_t>(kInput, i);
        ASSERT_EQ(Append(image, 0), 1u) << "append " << i;
    }
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(0)), rec::kCapacity);
    EXPECT_EQ(HasRoom(image, 0), 0u);
    for (const uint32_t i : {0u, 1u, 26999u, rec::kCapacity - 1}) {
        EXPECT_EQ(image.Read<uint32_t>(RecordOf(0, i)), i);
        EXPECT_EQ(image.Read<uint32_t>(RecordOf(0, i) + 16), image.Read<uint32_t>(kInput + 16));
    }

    image.Write<uint32_t>(kInput, 0xFFFFFFFFu);
    const GuestImage before = image.Clone();
    EXPECT_EQ(Append(image, 0), 0u);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(0)), rec::kCapacity);
}

// Bytes +18 and +19, which no field names, ride along into recording 1 and
// back out of it.
TEST(Recording, CarriesBytesEighteenAndNineteenThroughAppendAndNext) {
    const GuestImage image = race::MakeRaceImage();
    WriteRecord(image, kInput, 9);
    const std::vector<uint8_t> appended = RecordBytes(image, kInput);
    ASSERT_EQ(Append(image, 1), 1u);
    EXPECT_EQ(RecordBytes(image, RecordOf(1, 0)), appended);
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(1)), 1u);

    image.Write<uint32_t>(PositionWord(1), 0);
    for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(kInput + b, 0x5A);
    ASSERT_EQ(Next(image, 1), 1u);
    EXPECT_EQ(RecordBytes(image, kInput), appended);
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(1)), 1u);
}

// A playback whose position was not set back starts where it stands: it
// answers the records there and refuses at the end, the input kept.
TEST(Playback, FromAStalePositionPlaysWhatLiesThereAndStopsAtTheEnd) {
    const GuestImage image = race::MakeRaceImage();
    image.Write<uint32_t>(PositionWord(0), rec::kCapacity - 2);
    WriteRecord(image, RecordOf(0, rec::kCapacity - 2), 1);
    WriteRecord(image, RecordOf(0, rec::kCapacity - 1), 2);
    ASSERT_EQ(Next(image, 0), 1u);
    EXPECT_EQ(RecordBytes(image, kInput), RecordBytes(image, RecordOf(0, rec::kCapacity - 2)));
    ASSERT_EQ(Next(image, 0), 1u);
    EXPECT_EQ(RecordBytes(image, kInput), RecordBytes(image, RecordOf(0, rec::kCapacity - 1)));
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(0)), rec::kCapacity);

    const GuestImage before = image.Clone();
    EXPECT_EQ(Next(image, 0), 0u);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
}

struct PositionCase {
    const char* name;
    uint32_t position;
};

class PositionAtOrPastTheEnd : public testing::TestWithParam<PositionCase> {};

// A position word loaded from a save is compared unsigned: at or past
// 54,000, Next and Append answer 0, and neither the input, the recording nor
// the position changes.
TEST_P(PositionAtOrPastTheEnd, IsRefusedByNextAndAppendWithNothingWritten) {
    for (const uint32_t n : {0u, 1u}) {
        const GuestImage image = race::MakeRaceImage();
        image.Write<uint32_t>(PositionWord(n), GetParam().position);
        WriteRecord(image, kInput, 3);
        const GuestImage before = image.Clone();
        EXPECT_EQ(Next(image, n), 0u) << "recording " << n;
        EXPECT_EQ(Append(image, n), 0u) << "recording " << n;
        EXPECT_EQ(HasRoom(image, n), 0u) << "recording " << n;
        EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty()) << "recording " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, PositionAtOrPastTheEnd,
    testing::Values(PositionCase{"TheCapacityItself", rec::kCapacity}, PositionCase{"OnePastIt", rec::kCapacity + 1},
                    PositionCase{"TheLargestPositiveWord", 0x7FFFFFFFu},
                    PositionCase{"ANegativeWordAsASignedCompareWouldTakeIt", 0x80000000u},
                    PositionCase{"AllOnes", 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    PPCFunc* function;
    const char* function_name;
    uint32_t recording;
};

class RecordingNumber : public testing::TestWithParam<RefusalCase> {};

// qel-fix: only recordings 0 and 1 exist. Recording 2 would be the snapshot
// objects after them (its "position" is 0 here, so it would seem to have
// room) and 0xFFFFFFFF wraps to the word before the block: each is refused
// with 0, nothing written, and one error line.
TEST_P(RecordingNumber, AboveOneIsRefusedWithALineAndNothingWritten) {
    const RefusalCase& c = GetParam();
    racer_controllers::testing::ForgetReportedRecordings();
    test_support::LogFileCapture log;
    const GuestImage image = race::MakeRaceImage();
    image.Write<uint32_t>(race::Recording(2) + rec::kPosition, 0);
    image.Write<uint32_t>(race::kRecordings - 4, 0);
    WriteRecord(image, kInput, 4);
    const GuestImage before = image.Clone();
    EXPECT_EQ(Call(c.function, image, kInput, c.recording), 0u);
    EXPECT_EQ(Call(c.function, image, kInput, c.recording), 0u);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    const std::string line = std::string("input recordings: ") + c.function_name + " was asked for recording " +
                             std::to_string(c.recording) + ", which does not exist (only 0 and 1 do); refused with 0";
    const std::string text = log.Text();
    const size_t first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "one line for the number, not one per call";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordingNumber,
    testing::Values(RefusalCase{"AppendToRecordingTwo", &sub_821029A8, "InputRecording::Append", 2},
                    RefusalCase{"AppendToRecordingAllOnes", &sub_821029A8, "InputRecording::Append", 0xFFFFFFFFu},
                    RefusalCase{"NextOfRecordingTwo", &sub_82102A28, "InputRecording::Next", 2},
                    RefusalCase{"NextOfRecordingAllOnes", &sub_82102A28, "InputRecording::Next", 0xFFFFFFFFu},
                    RefusalCase{"NextOfRecordingThree", &sub_82102A28, "InputRecording::Next", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// HasRoom of recordings 2 and 0xFFFFFFFF: 0 and the line.
TEST(HasRoom, OfANumberAboveOneIsZeroWithALine) {
    for (const uint32_t n : {2u, 0xFFFFFFFFu}) {
        racer_controllers::testing::ForgetReportedRecordings();
        test_support::LogFileCapture log;
        const GuestImage image = race::MakeRaceImage();
        image.Write<uint32_t>(race::Recording(2) + rec::kPosition, 0);
        image.Write<uint32_t>(race::kRecordings - 4, 0);
        EXPECT_EQ(HasRoom(image, n), 0u) << n;
        EXPECT_NE(log.Text().find("input recordings: InputRecording::HasRoom was asked for recording " +
                                  std::to_string(n) + ", which does not exist"),
                  std::string::npos)
            << log.Text();
    }
}

// A recordings' block near the top of guest memory: block + 1,080,004 n +
// 1,080,000 and block + 20 k are 32-bit sums, so the position words and the
// records from 52,429 on lie in low memory, record 52,428 is split across
// 2^32, and recording 1 starts at 0x7AC4.
constexpr uint32_t kTopBlock = 0xFFF00000u;
constexpr uint32_t WrappedPositionWord(uint32_t n) { return kTopBlock + n * rec::kRecordingSize + rec::kPosition; }
static_assert(WrappedPositionWord(0) == 0x7AC0u && WrappedPositionWord(1) == 0x10F584u);

struct WrapCase {
    const char* name;
    uint32_t recording;
    uint32_t position;
    uint32_t record;  // where record [position] lies
};

class RecordsPastTheTopOfMemory : public testing::TestWithParam<WrapCase> {};

// Append writes the input's 20 bytes where the 32-bit sums put the record
// and raises the wrapped position word, writing nothing else; HasRoom reads
// that word; Next, from the same position, gives the 20 bytes back.
TEST_P(RecordsPastTheTopOfMemory, AreWrittenAndReadWhereTheThirtyTwoBitSumsPutThem) {
    const WrapCase& c = GetParam();
    const GuestImage image = race::MakeRaceImage();
    image.Write<uint32_t>(race_data::kRecordingsPointer, kTopBlock);
    const uint32_t position_word = WrappedPositionWord(c.recording);
    image.Write<uint32_t>(position_word, c.position);
    WriteRecord(image, kInput, 11);
    const std::vector<uint8_t> input = RecordBytes(image, kInput);
    EXPECT_EQ(HasRoom(image, c.recording), 1u);

    const GuestImage before = image.Clone();
    ASSERT_EQ(Append(image, c.recording), 1u);
    EXPECT_EQ(RecordBytes(image, c.record), input);
    EXPECT_EQ(image.Read<uint32_t>(position_word), c.position + 1);
    for (const uint32_t address : test_support::ChangedAddresses(before, image)) {
        const bool in_record = address - c.record < ci::kSize;
        const bool in_position = address - position_word < 4;
        EXPECT_TRUE(in_record || in_position) << "changed 0x" << std::hex << address;
    }

    image.Write<uint32_t>(position_word, c.position);
    for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(kInput + b, 0x5A);
    ASSERT_EQ(Next(image, c.recording), 1u);
    EXPECT_EQ(RecordBytes(image, kInput), input);
    EXPECT_EQ(image.Read<uint32_t>(position_word), c.position + 1);

    image.Write<uint32_t>(position_word, rec::kCapacity);
    EXPECT_EQ(HasRoom(image, c.recording), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, RecordsPastTheTopOfMemory,
    testing::Values(WrapCase{"TheLastRecordBelowTheTop", 0, 52427, 0xFFFFFFDCu},
                    WrapCase{"TheRecordSplitAcrossTheTop", 0, 52428, 0xFFFFFFF0u},
                    WrapCase{"TheFirstRecordInLowMemory", 0, 52429, 0x00000004u},
                    WrapCase{"RecordingOnesFirstRecord", 1, 0, 0x00007AC4u},
                    WrapCase{"RecordingOnesLastRecord", 1, rec::kCapacity - 1, 0x00007AC4u + 20 * (rec::kCapacity - 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the low word names the recording: garbage above it leaves
// recording 1 usable.
TEST(Recording, IsNamedByTheLowWordOnly) {
    const GuestImage image = race::MakeRaceImage();
    WriteRecord(image, kInput, 6);
    EXPECT_EQ(HasRoom(image, 1), 1u);
    EXPECT_EQ(Append(image, 1), 1u);
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(1)), 1u);
    EXPECT_EQ(image.Read<uint32_t>(PositionWord(0)), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inputs_test
