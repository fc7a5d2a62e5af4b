// InputRecording::HasRoom through its override, native against translated:
// both forms give the same answer, zero-extended in r3, for positions on both
// sides of the capacity and for every recording number, and leave the flush
// bits as they came (integer code), on the race image's block and on one
// whose position words wrap past 2^32; each form writes the refusal line of
// a number above 1. The other recording's position is always on the other
// side of the capacity, so an answer read from the wrong recording shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "racer_controllers/adapters.h"
#include "racer_controllers/flags.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace recordings_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rec = race_data::recordings;
namespace race = test_support::race;
using test_support::GuestImage;

constexpr uint32_t kFlushBits = 0x8040u;

struct RoomCase {
    const char* name;
    uint32_t recording;
    uint32_t position;  // of that recording (recordings 0 and 1 only)
    uint32_t has_room;
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

// The recordings' blocks the cases run on: the race image's, and one near
// the top of guest memory, where every position word (block + 1,080,004 n +
// 1,080,000) wraps past 2^32 into low memory and recording 1 lies there whole.
struct Block {
    const char* name;
    uint32_t address;
};
constexpr Block kBlocks[] = {{"the race image's block", race::kRecordings}, {"a block wrapping past 2^32", 0xFFF00000u}};

// The position word of recording n of a block, as the guest's 32-bit sums
// place it (n past 1 included).
uint32_t PositionWord(uint32_t block, uint32_t n) { return block + n * rec::kRecordingSize + rec::kPosition; }

// The image with the block's pointer word set, the asked recording at its
// position and the other one on the other side of the capacity. For the
// numbers that name no recording, the words an unchecked read would take say
// "room": recording 2's position word and the word before the block (where
// 0xFFFFFFFF wraps to).
GuestImage RoomImage(const RoomCase& c, race::ConstantSet constants, uint32_t block) {
    GuestImage image = race::MakeRaceImage({.constants = constants});
    image.Write<uint32_t>(race_data::kRecordingsPointer, block);
    if (c.recording < rec::kRecordingCount) {
        image.Write<uint32_t>(PositionWord(block, c.recording), c.position);
        image.Write<uint32_t>(PositionWord(block, 1 - c.recording), c.position < rec::kCapacity ? rec::kCapacity : 0u);
    } else {
        image.Write<uint32_t>(PositionWord(block, 2), 0);
        image.Write<uint32_t>(block - 4, 0);
    }
    return image;
}

// The switch set, the refusals forgotten, then HasRoom through its override:
// the log it wrote.
std::string RunForm(bool native, PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_racer_controllers_storage_(), native);
    racer_controllers::testing::ForgetReportedRecordings();
    test_support::LogFileCapture log;
    sub_82102968(ctx, base);
    return log.Text();
}

class HasRoom : public testing::TestWithParam<RoomCase> {};

// Each form, the refusals forgotten before it, writes the refusal line of a
// number that names no recording, and no such line for 0 or 1.
TEST_P(HasRoom, GivesTheSameZeroExtendedAnswerInBothForms) {
    const RoomCase& c = GetParam();
    const std::string line = "input recordings: InputRecording::HasRoom was asked for recording " +
                             std::to_string(c.recording) + ", which does not exist (only 0 and 1 do); refused with 0";
    for (const Block& block : kBlocks) {
        SCOPED_TRACE(block.name);
        for (const auto constants : {race::ConstantSet::kPlausible, race::ConstantSet::kScrambled}) {
            const GuestImage image = RoomImage(c, constants, block.address);
            // The recording number under each upper half of the shared edge
            // values: a 32-bit reader sees only the number.
            for (const uint64_t edge : test_support::kEdgeIntegers) {
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = (edge & 0xFFFFFFFF00000000ull) | c.recording;
                ctx.fp_control |= kFlushBits;
                std::string logs[2];
                const auto outcome = test_support::RunTwoForms(
                    image, ctx, [&](PPCContext& f, uint8_t* base) { logs[0] = RunForm(false, f, base); },
                    [&](PPCContext& f, uint8_t* base) { logs[1] = RunForm(true, f, base); });
                for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
                EXPECT_EQ(outcome.native.r3, uint64_t{c.has_room});
                EXPECT_EQ(outcome.translated.r3, uint64_t{c.has_room});
                EXPECT_EQ(outcome.native.fp_control & kFlushBits, kFlushBits);
                for (int form = 0; form < 2; ++form) {
                    const char* which = form == 0 ? "translated" : "native";
                    if (c.recording < rec::kRecordingCount) {
                        EXPECT_EQ(logs[form].find("input recordings:"), std::string::npos) << which << logs[form];
                    } else {
                        EXPECT_NE(logs[form].find(line), std::string::npos) << which << logs[form];
                    }
                }
            }
        }
    }
}

std::vector<RoomCase> Cases() {
    std::vector<RoomCase> cases;
    for (uint32_t n = 0; n < rec::kRecordingCount; ++n) {
        const bool zero = n == 0;
        cases.push_back({zero ? "RecordingZeroAtPositionZeroHasRoom" : "RecordingOneAtPositionZeroHasRoom", n, 0, 1});
        cases.push_back({zero ? "RecordingZeroWithOneRecordLeftHasRoom" : "RecordingOneWithOneRecordLeftHasRoom", n,
                         rec::kCapacity - 1, 1});
        cases.push_back({zero ? "RecordingZeroFullHasNone" : "RecordingOneFullHasNone", n, rec::kCapacity, 0});
        cases.push_back({zero ? "RecordingZeroAtAnAllOnesPositionHasNone" : "RecordingOneAtAnAllOnesPositionHasNone",
                         n, 0xFFFFFFFFu, 0});
    }
    cases.push_back({"RecordingTwoIsRefused", 2, 0, 0});
    cases.push_back({"RecordingAllOnesIsRefused", 0xFFFFFFFFu, 0, 0});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Recordings, HasRoom, testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The adapter writes the native's answer into the whole of r3: garbage above
// the recording number does not survive.
TEST(HasRoomAdapter, WritesTheAnswerZeroExtended) {
    const GuestImage image = race::MakeRaceImage();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xFFFFFFFF00000001ull;
    racer_controllers::AdaptRecordingHasRoom(ctx, image.base());
    EXPECT_EQ(ctx.r3, 1u);
    ctx.r3 = 0x8000000000000000ull;
    image.Write<uint32_t>(race::Recording(0) + rec::kPosition, rec::kCapacity);
    racer_controllers::AdaptRecordingHasRoom(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace recordings_test
