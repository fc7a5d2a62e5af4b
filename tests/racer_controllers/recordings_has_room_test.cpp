// InputRecording::HasRoom through its override, native against translated:
// both forms give the same answer, zero-extended in r3, for positions on both
// sides of the capacity and for every recording number, and leave the flush
// bits as they came (integer code). The other recording's position is always
// on the other side of the capacity, so an answer read from the wrong
// recording shows.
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
#include "support/race_image.h"

namespace recordings_test {
namespace {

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

// The image with the asked recording at its position and the other one on
// the other side of the capacity. For the numbers that name no recording,
// the words an unchecked read would take say "room": recording 2's position
// word and the word before the block (where 0xFFFFFFFF wraps to).
GuestImage RoomImage(const RoomCase& c, race::ConstantSet constants) {
    GuestImage image = race::MakeRaceImage({.constants = constants});
    if (c.recording < rec::kRecordingCount) {
        image.Write<uint32_t>(race::Recording(c.recording) + rec::kPosition, c.position);
        image.Write<uint32_t>(race::Recording(1 - c.recording) + rec::kPosition,
                              c.position < rec::kCapacity ? rec::kCapacity : 0u);
    } else {
        image.Write<uint32_t>(race::Recording(2) + rec::kPosition, 0);
        image.Write<uint32_t>(race::kRecordings - 4, 0);
    }
    return image;
}

class HasRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(HasRoom, GivesTheSameZeroExtendedAnswerInBothForms) {
    const RoomCase& c = GetParam();
    for (const auto constants : {race::ConstantSet::kPlausible, race::ConstantSet::kScrambled}) {
        const GuestImage image = RoomImage(c, constants);
        // The recording number under each upper half of the shared edge
        // values: a 32-bit reader sees only the number.
        for (const uint64_t edge : test_support::kEdgeIntegers) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = (edge & 0xFFFFFFFF00000000ull) | c.recording;
            ctx.fp_control |= kFlushBits;
            const auto outcome =
                test_support::RunBothForms(image, ctx, &sub_82102968, FLAGS_native_racer_controllers_storage_());
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
            EXPECT_EQ(outcome.native.r3, uint64_t{c.has_room});
            EXPECT_EQ(outcome.translated.r3, uint64_t{c.has_room});
            EXPECT_EQ(outcome.native.fp_control & kFlushBits, kFlushBits);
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

}  // namespace
}  // namespace recordings_test
