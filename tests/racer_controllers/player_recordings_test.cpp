// The recordings' append and next as the native player update runs them,
// against the translated InputRecording::Append and InputRecording::Next:
// each form on its own copy of one image, every byte of guest memory and r3
// compared, for positions on both sides of the capacity, for both
// recordings and for numbers that name none, on the race image's block and
// on one whose records wrap past 2^32. Then the full line both forms'
// appends share: once per race and recording, rearmed with the car inputs.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace player_recordings_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rec = rd::recordings;

constexpr uint32_t kInput = kScratch + 0x1000;  // the caller's CarInput
constexpr uint32_t kWrappingBlock = 0xFFF00000u;

enum class Operation { kAppend, kNext };

struct MoveCase {
    const char* name;
    Operation operation;
    uint32_t block;
    uint32_t recording;
    uint32_t position;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

uint32_t PositionWord(uint32_t block, uint32_t n) { return block + n * rec::kRecordingSize + rec::kPosition; }

// The image: the block's pointer word set, every byte of the input and of
// the records around the position a pattern of its own, the asked
// recording at its position and the other one elsewhere.
GuestImage MoveImage(const MoveCase& c) {
    GuestImage image = race::MakeRaceImage();
    image.Write<uint32_t>(rd::kRecordingsPointer, c.block);
    for (uint32_t b = 0; b < rd::car_input::kSize; ++b) image.Write<uint8_t>(kInput + b, static_cast<uint8_t>(0xC0 + b));
    for (uint32_t n = 0; n < rec::kRecordingCount; ++n) {
        const uint32_t start = c.block + n * rec::kRecordingSize;
        for (const uint32_t k : {0u, 1u, rec::kCapacity - 1, rec::kCapacity})
            for (uint32_t b = 0; b < rd::car_input::kSize; ++b)
                image.Write<uint8_t>(start + rd::car_input::kSize * k + b, static_cast<uint8_t>(0x11 * (n + 1) + k + b));
        image.Write<uint32_t>(PositionWord(c.block, n), n == c.recording ? c.position : 1u);
    }
    return image;
}

class RecordingMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(RecordingMoves, TheNativeWritesWhatTheTranslatedWritesAndAnswersAlike) {
    const MoveCase& c = GetParam();
    const GuestImage image = MoveImage(c);
    PPCContext ctx = MakeContext();
    ctx.r3 = kInput;
    ctx.r4 = c.recording;
    const bool append = c.operation == Operation::kAppend;
    const auto outcome = RunTwoForms(
        image, ctx,
        [&](PPCContext& context, uint8_t* base) {
            if (append)
                sub_821029A8(context, base);
            else
                sub_82102A28(context, base);
        },
        [&](PPCContext& context, uint8_t* base) {
            const uint32_t input = static_cast<uint32_t>(context.r3);
            const uint32_t recording = static_cast<uint32_t>(context.r4);
            context.r3 = append ? racer_controllers::RecordingAppend(base, input, recording)
                                : racer_controllers::RecordingNext(base, input, recording);
        });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const bool moved = c.recording < rec::kRecordingCount && c.position < rec::kCapacity;
    EXPECT_EQ(outcome.native.r3, moved ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingMoves,
    ::testing::Values(
        MoveCase{"AnAppendAtPosition0", Operation::kAppend, race::kRecordings, 0, 0},
        MoveCase{"AnAppendToRecording1", Operation::kAppend, race::kRecordings, 1, 1},
        MoveCase{"TheLastAppendThatFits", Operation::kAppend, race::kRecordings, 0, rec::kCapacity - 1},
        MoveCase{"AnAppendToAFullRecording", Operation::kAppend, race::kRecordings, 1, rec::kCapacity},
        MoveCase{"AnAppendAtAPositionFromADamagedSave", Operation::kAppend, race::kRecordings, 0, 0xFFFFFFFFu},
        MoveCase{"AnAppendToRecording2", Operation::kAppend, race::kRecordings, 2, 0},
        MoveCase{"AnAppendToRecordingMinus1", Operation::kAppend, race::kRecordings, 0xFFFFFFFFu, 0},
        MoveCase{"AnAppendWhoseRecordWrapsPast2To32", Operation::kAppend, kWrappingBlock, 0, rec::kCapacity - 1},
        MoveCase{"ANextAtPosition0", Operation::kNext, race::kRecordings, 0, 0},
        MoveCase{"ANextFromRecording1", Operation::kNext, race::kRecordings, 1, 1},
        MoveCase{"TheLastNext", Operation::kNext, race::kRecordings, 1, rec::kCapacity - 1},
        MoveCase{"ANextPastTheEnd", Operation::kNext, race::kRecordings, 0, rec::kCapacity},
        MoveCase{"ANextAtAPositionFromADamagedSave", Operation::kNext, race::kRecordings, 1, 0xFFFFFFFFu},
        MoveCase{"ANextFromRecording2", Operation::kNext, race::kRecordings, 2, 0},
        MoveCase{"ANextWhoseRecordWrapsPast2To32", Operation::kNext, kWrappingBlock, 1, rec::kCapacity - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The full line both forms' appends write.
class FullLine : public ::testing::Test {
protected:
    FullLine() : image_(race::MakeRaceImage()) {
        image_.Write<uint32_t>(race::Recording(0) + rec::kPosition, rec::kCapacity);
        image_.Write<uint32_t>(race::Recording(1) + rec::kPosition, rec::kCapacity);
        image_.Write<uint32_t>(kRaceRules, kRaceRulesRecord);
        image_.Write<uint32_t>(kRaceRulesRecord + kTickCounter, 90017);
        racer_controllers::RearmRecordingFullLines();
    }

    void TranslatedAppend(uint32_t recording) { race::Call(image_, sub_821029A8, {kInput, recording}); }
    uint32_t NativeAppend(uint32_t recording) {
        return racer_controllers::RecordingAppend(image_.base(), kInput, recording);
    }

    static constexpr uint32_t kRaceRules = 0x826D82E8u;  // the race rules' pointer word
    static constexpr uint32_t kRaceRulesRecord = kScratch + 0x10000;
    static constexpr uint32_t kTickCounter = 6116;
    static constexpr const char* kLine0 = "input recording 0 full at tick 90017";
    static constexpr const char* kLine1 = "input recording 1 full at tick 90017";

    GuestImage image_;
};

TEST_F(FullLine, TheFormsShareOneLinePerRecordingUntilTheLinesAreRearmed) {
    LogFileCapture log;
    EXPECT_EQ(NativeAppend(0), 0u);
    TranslatedAppend(0);
    EXPECT_EQ(NativeAppend(0), 0u);
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 1u) << log.Text();
    TranslatedAppend(1);
    EXPECT_EQ(NativeAppend(1), 0u);
    EXPECT_EQ(Occurrences(log.Text(), kLine1), 1u) << log.Text();
    racer_controllers::RearmRecordingFullLines();
    TranslatedAppend(0);
    EXPECT_EQ(NativeAppend(0), 0u);
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 2u) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), kLine1), 1u) << log.Text();
}

TEST_F(FullLine, ARecordingWithRoomWritesNoLineAndARefusedNumberWritesItsOwn) {
    LogFileCapture log;
    image_.Write<uint32_t>(race::Recording(0) + rec::kPosition, rec::kCapacity - 1);
    EXPECT_EQ(NativeAppend(0), 1u);
    EXPECT_EQ(NativeAppend(2), 0u);
    EXPECT_EQ(Occurrences(log.Text(), "full at tick"), 0u) << log.Text();
    EXPECT_EQ(NativeAppend(0), 0u);
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 1u) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace player_recordings_test
