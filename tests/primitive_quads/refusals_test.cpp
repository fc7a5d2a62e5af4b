// A list too full for a whole draw: whichever reservation is refused (the
// node, a transform row, the vertices, the end slot), nothing is written
// through address 0, the chunk is closed and the draw is not submitted; with
// room for every slot the same draw is.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>

#include "command_list/checked_slots.h"
#include "command_list/list_record.h"
#include "qel_pch.h"
#include "recording_fixture.h"
#include "records/primitive_quads.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_quads_test;
namespace cl = command_list;
namespace pq = primitive_quads;

enum class Recorder { kFilled, kOutline, kTextured, kTriangle, kLine };

struct RefusalCase {
    const char* name;
    Recorder recorder;
    uint32_t room;  // the list's used count is its capacity less this
    bool submitted;
    bool transform_list_full = false;  // the line's transform list has no room at all
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public RecordingWorld, public ::testing::TestWithParam<RefusalCase> {
protected:
    Refusals() { cl::ResetRecorderReportsForTest(); }
    void Fill(uint32_t list, uint32_t room) const {
        image_.Write<uint32_t>(list + cl::kUsed, image_.Read<uint32_t>(list + cl::kCapacity) - room);
    }
    void Record(const RefusalCase& c) {
        switch (c.recorder) {
            case Recorder::kFilled:
                WriteQuad(0, 1, 2, 3, 4, {9, 9, 9, 0});
                RunGuest(&sub_8217A370, kBatch, 0, 5);
                break;
            case Recorder::kOutline:
                WriteQuad(1, 1, 2, 3, 4, {9, 9, 9, 9});
                RunGuest(&sub_8217A758, kBatch, 0, 5);
                break;
            case Recorder::kTextured:
                WriteQuad(0, 1, 2, 3, 4, {0, 0, 0, 0, 0x4ABC0000u, 1});
                RunGuest(&sub_8217AA98, kBatch, 0, 5);
                break;
            case Recorder::kTriangle:
                RunGuest(&sub_8217C370, kBatch, kCamera, 5);
                break;
            case Recorder::kLine:
                RunGuest(&sub_8217B508, 0, kBatch, kCamera, 5);
                break;
        }
    }
};

TEST_P(Refusals, DropTheDrawWithoutWritingThroughZero) {
    const RefusalCase& c = GetParam();
    WriteRenderOwner(list_, buckets_);
    if (c.transform_list_full) {
        const uint32_t transform_list = WriteSecondList();
        image_.Write<uint32_t>(pq::kList, transform_list);
        Fill(transform_list, 0);
    }
    Fill(list_, c.room);
    Record(c);
    EXPECT_TRUE(ZeroPageUntouched()) << "a refused reservation was written at guest address 0";
    EXPECT_EQ(Submissions().size(), c.submitted ? 1u : 0u);
    EXPECT_EQ(image_.Read<uint8_t>(list_ + cl::kOpenFlag), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         ::testing::Values(
                             // A solid filled quad takes 17 slots: 8, the 6 of its vertices, then 3.
                             RefusalCase{"AFilledQuadWithoutItsNode", Recorder::kFilled, 1, false},
                             RefusalCase{"AFilledQuadWithoutItsVertices", Recorder::kFilled, 14, false},
                             RefusalCase{"AFilledQuadWithoutItsEndSlot", Recorder::kFilled, 17, false},
                             RefusalCase{"AFilledQuadWithRoomForAll", Recorder::kFilled, 18, true},
                             // An outline: 7, its 8 vertex slots, then 3.
                             RefusalCase{"AnOutlineWithoutItsVertices", Recorder::kOutline, 15, false},
                             // A textured quad: 15, its 6 vertex slots, then 3.
                             RefusalCase{"ATexturedQuadWithoutItsVertices", Recorder::kTextured, 21, false},
                             RefusalCase{"ATexturedQuadWithRoomForAll", Recorder::kTextured, 25, true},
                             // A triangle: the node, the transform's 5, the shaders, 1 + 5 for the vertices, the draw.
                             RefusalCase{"ATriangleWithoutATransformRow", Recorder::kTriangle, 5, false},
                             RefusalCase{"ATriangleWithoutItsVertices", Recorder::kTriangle, 13, false},
                             RefusalCase{"ATriangleWithoutItsDraw", Recorder::kTriangle, 14, false},
                             RefusalCase{"ATriangleWithRoomForAll", Recorder::kTriangle, 15, true},
                             // A line: 7, 1 + 3 for the vertices, the draw.
                             RefusalCase{"ALineWithoutItsVertices", Recorder::kLine, 11, false},
                             RefusalCase{"ALineWhoseTransformListIsFull", Recorder::kLine, 100, false, true},
                             RefusalCase{"ALineWithRoomForAll", Recorder::kLine, 13, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dropped draw says why: the refusal names the allocator, the request
// and the list, and the caller by a return address inside the recorder.
TEST(RefusalLines, ARefusedVertexReservationIsLoggedForTheTriangleRecorder) {
    cl::ResetRecorderReportsForTest();
    test_support::LogFileCapture log;
    RecordingWorld world;
    world.image_.Write<uint32_t>(world.list_ + cl::kUsed,
                                 world.image_.Read<uint32_t>(world.list_ + cl::kCapacity) - 13);
    world.RunGuest(&sub_8217C370, kBatch, kCamera, 5);
    const std::string text = log.Text();
    const std::string line = fmt::format(
        "CommandList::AllocateVertices refused 3 vertices of command list 0x{:08X} to the recorder returning to "
        "0x8217C",
        world.list_);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find("; its command is dropped"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
