// The route's preparation in both forms, and its load with recording fakes:
// the archive's size and read, VirtualAlloc's arguments, the buffer in the
// record, the read noted for the completion; a size of 0 or no memory ending
// the title with a line naming the course and the resource.
#include <gtest/gtest.h>

#include "memory/flags.h"
#include "route_fixture.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"

extern "C" void sub_820F8600(PPCContext& ctx, uint8_t* base);
extern "C" void sub_820F9E28(PPCContext& ctx, uint8_t* base);

namespace route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

constexpr uint32_t kResourceSize = 0x820A0678u;
constexpr uint32_t kResourceById = 0x8209DE48u;
constexpr uint32_t kVirtualAlloc = 0x82295398u;
constexpr uint32_t kCompletion = 0x820F9050u;
constexpr uint32_t kRecord = 0x82700080u;  // away from the course's record: a form bound to it shows
constexpr uint32_t kResource = 0x0001D2C4u;
constexpr uint32_t kFileSize = 0x2468u;
constexpr uint32_t kBuffer = 0x42000000u;
constexpr uint32_t kCourse = 11;

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

// Prepare clears the file word and sets the state to 1, keeping the slice
// total and r3, in both forms alike.
TEST_F(RouteTest, PrepareClearsTheFileSetsStateOneAndKeepsTheTotalInBothForms) {
    image_.Write<uint32_t>(kRecord + 0, 0x4A4A4A4Au);
    image_.Write<uint32_t>(kRecord + 4, 0x00012345u);
    image_.Write<uint32_t>(kRecord + 8, 2);
    image_.Write<uint32_t>(kRecord + 12, 0xC0C0C0C0u);  // past the record
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    const auto outcome =
        test_support::RunBothForms(image_, ctx, &sub_820F8600, FLAGS_native_collision_world_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    for (const PPCContext* after : {&outcome.translated, &outcome.native}) EXPECT_EQ(after->r3, kRecord);

    ScopedSwitch native{FLAGS_native_collision_world_storage_(), true};
    sub_820F8600(ctx, image_.base());
    EXPECT_EQ(W(kRecord + 0), 0u);
    EXPECT_EQ(W(kRecord + 4), 0x00012345u);
    EXPECT_EQ(W(kRecord + 8), 1u);
    EXPECT_EQ(W(kRecord + 12), 0xC0C0C0C0u);
}

class RouteLoad : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        track_collision::NoteLoadingCourse(kCourse);
        fakes_.BindBody(kResourceSize,
                        [this](PPCContext& ctx, uint8_t*) { ctx.r3 = Low(ctx.r3) == kResource ? size_ : 0; });
        fakes_.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = buffer_; });
        fakes_.BindBody(kResourceById, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5555u; });
    }

    PPCContext Run() {
        // The title's own VirtualAlloc answers: the fake's buffer.
        ScopedSwitch heap{FLAGS_native_heap_storage_(), false};
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        ctx.r4 = kResource;
        ctx.lr = 0x820FF4A0u;
        sub_820F9E28(ctx, image_.base());
        return ctx;
    }

    uint32_t size_ = kFileSize;
    uint32_t buffer_ = kBuffer;
};

TEST_F(RouteLoad, AsksTheSizeAllocatesStoresTheBufferThenQueuesTheReadWithTheCompletion) {
    image_.Write<uint32_t>(kRecord + 8, 1);
    const PPCContext after = Run();
    EXPECT_EQ(after.r3, 0u);
    EXPECT_EQ(Low(after.r1), kEntryR1);
    EXPECT_EQ(Low(after.lr), 0x820FF4A0u);
    EXPECT_EQ(W(kRecord + 0), kBuffer);
    EXPECT_EQ(W(kRecord + 8), 1u) << "the state waits for the completion";

    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].address, kResourceSize);
    EXPECT_EQ(Low(calls[0].at_entry.r3), kResource);
    EXPECT_EQ(calls[1].address, kVirtualAlloc);
    EXPECT_EQ(Low(calls[1].at_entry.r3), 0u);
    EXPECT_EQ(Low(calls[1].at_entry.r4), kFileSize);
    EXPECT_EQ(Low(calls[1].at_entry.r5), 0x801000u);
    EXPECT_EQ(Low(calls[1].at_entry.r6), 4u);
    EXPECT_EQ(calls[2].address, kResourceById);
    const PPCContext& read = calls[2].at_entry;
    EXPECT_EQ(Low(read.r3), kResource);
    EXPECT_EQ(Low(read.r4), kBuffer);
    EXPECT_EQ(Low(read.r5), kCompletion);
    EXPECT_EQ(Low(read.r6), kRecord);
    EXPECT_EQ(Low(read.r7), 0u);
    EXPECT_EQ(Low(read.r8), 0u);

    const track_collision::CourseCompletion noted(kRecord);
    ASSERT_TRUE(noted.noted());
    EXPECT_FALSE(noted.stale());
    EXPECT_EQ(noted.buffer(), kBuffer);
    EXPECT_EQ(noted.size(), kFileSize);
    EXPECT_EQ(noted.resource(), kResource);
    EXPECT_EQ(noted.course(), kCourse);
}

// A size of 0 (the archive has no such resource) and a buffer of 0 each end
// the title before the read is queued, naming the course and the resource.
struct EndingCase {
    const char* name;
    uint32_t size, buffer;
    const char* line;
    bool allocates;
};

class RouteLoadEndings : public RouteLoad, public testing::WithParamInterface<EndingCase> {};

TEST_P(RouteLoadEndings, EndTheTitleWithTheirLine) {
    const EndingCase& c = GetParam();
    size_ = c.size;
    buffer_ = c.buffer;
    image_.Write<uint32_t>(kRecord + 0, 0x13131313u);
    test_support::LogFileCapture log;
    try {
        Run();
        FAIL() << "the load went on";
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    EXPECT_EQ(fakes_.CallsTo(kVirtualAlloc).size(), c.allocates ? 1u : 0u);
    EXPECT_TRUE(fakes_.CallsTo(kResourceById).empty());
    EXPECT_EQ(W(kRecord + 0), 0x13131313u);
    EXPECT_FALSE(track_collision::CourseCompletion(kRecord).noted());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RouteLoadEndings,
    testing::Values(
        EndingCase{"SizeZero", 0, kBuffer, "course 11: the route resource 119492 has size 0 (no such resource)", false},
        EndingCase{"NoMemory", kFileSize, 0,
                   "course 11: the 9320-byte buffer of the route resource 119492 could not be allocated", true}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// Each native logs its label once.
TEST_F(RouteTest, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_ROUTE_LOAD_ONCE_LOG", "route-load-once", [this] {
        for (int twice = 0; twice < 2; ++twice) {
            PPCContext ctx = test_support::MakeContext(kEntryR1);
            ctx.r3 = kRecord;
            ScopedSwitch native{FLAGS_native_collision_world_storage_(), true};
            sub_820F8600(ctx, image_.base());
            ctx = test_support::MakeContext(kEntryR1);
            test_support::course::RunRouteCompletion(ctx, image_.base(), Form::kNative, kRecord);
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820F8600 TrackRoute::Prepare", "sub_820F9050 TrackRoute::OnLoaded"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace route_test
