// The archive fakes a course load talks to: sizes of the files a test added
// (0 for any other id), every request kept in order with its six arguments,
// a file's bytes in the buffer before its completion runs with the request's
// argument in r6, at once or when the test delivers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/course_archive.h"
#include "track_collision/course_reads.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = test_support::course;
using test_support::GuestImage;

constexpr uint32_t kCompletion = 0x820F0100u;  // a code address with a host function of the test's
// kUnknownId is an id no test adds to the archive, so it stands for a file the archive does not
// have.
constexpr uint32_t kMeshId = 4101, kRouteId = 4102, kUnknownId = 4999;
constexpr uint32_t kBufferA = 0x41000000u, kBufferB = 0x42000000u;

// What each run of the completion saw: its r6, its r1 and the first word of
// the buffer its request named.
struct Completion {
    uint32_t r6, r1, first_word;
};
// Global because the lookup table takes a plain function, which cannot reach the fixture; SetUp
// empties it so that no test sees an earlier one's runs.
std::vector<Completion> g_completions;
// Request points this at its own buffer. A test that delivers later must set it again before each
// delivery, or the completion reads the buffer of the last request made.
uint32_t g_watched_buffer = 0;

void RecordCompletion(PPCContext& ctx, uint8_t* base) {
    // The word is read while the completion runs, not after it, which is what lets a test tell
    // that the bytes were copied before the call.
    g_completions.push_back({static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r1),
                             guest::load_be<uint32_t>(base, g_watched_buffer)});
}

tc::CourseFile Bytes(std::vector<uint8_t> bytes) { return tc::CourseFile{std::move(bytes)}; }

// Size and Request put their arguments in the registers of a fresh context and call the guest
// functions directly; the archive a test constructs over fakes_ is what answers them.
class CourseArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        track_collision::ForgetCourseReads();
        g_completions.clear();
        // Makes the guest address kCompletion lead to RecordCompletion, so a request can name it
        // as its callback like any guest function.
        image_.PlaceInLookupTable(kCompletion, &RecordCompletion);
    }
    uint32_t Size(uint32_t id) {
        PPCContext ctx = test_support::MakeContext();
        // With the high word all ones, a fake that compared the whole 64-bit register would miss
        // every added id.
        ctx.r3 = 0xFFFFFFFF00000000ull | id;  // the id is the low word
        sub_820A0678(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    void Request(uint32_t id, uint32_t buffer, uint32_t callback, uint32_t argument, uint32_t r7 = 0,
                 uint32_t r8 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = id, ctx.r4 = buffer, ctx.r5 = callback, ctx.r6 = argument, ctx.r7 = r7, ctx.r8 = r8;
        g_watched_buffer = buffer;
        sub_8209DE48(ctx, image_.base());
    }

    // Must stay declared before fakes_, which is constructed from it.
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

TEST_F(CourseArchiveTest, SizesAreTheAddedFilesAndZeroForAnUnknownId) {
    tc::CourseArchive archive(fakes_, image_);
    archive.Add(kMeshId, Bytes(std::vector<uint8_t>(36, 1)));
    archive.Add(kRouteId, tc::FlatMeshChain(2, 3).Build());
    EXPECT_EQ(Size(kMeshId), 36u);
    EXPECT_EQ(Size(kRouteId), tc::FlatMeshChain(2, 3).Build().size());
    EXPECT_EQ(Size(kUnknownId), 0u);
    EXPECT_EQ(Size(0), 0u);
}

TEST_F(CourseArchiveTest, RequestsAreKeptInOrderWithAllTheirArguments) {
    // Nothing is delivered here, so the two callback addresses are only recorded and never called.
    tc::CourseArchive archive(fakes_, image_, tc::CourseArchive::Delivery::kOnDemand);
    Request(kMeshId, kBufferA, 0x820F69B0u, 0x826C5B1Cu);
    Request(kRouteId, kBufferB, 0x820F9050u, 0x826C5B10u, 7, 8);
    const auto requests = archive.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The first request leaves r7 and r8 to Request's defaults, hence its two zeros.
    const uint32_t expected[2][6] = {{kMeshId, kBufferA, 0x820F69B0u, 0x826C5B1Cu, 0, 0},
                                     {kRouteId, kBufferB, 0x820F9050u, 0x826C5B10u, 7, 8}};
    for (size_t k = 0; k < 2; ++k) {
        const auto& r = requests[k];
        EXPECT_EQ((std::array{r.id, r.buffer, r.callback, r.argument, r.r7, r.r8}),
                  (std::array<uint32_t, 6>{expected[k][0], expected[k][1], expected[k][2], expected[k][3],
                                           expected[k][4], expected[k][5]}))
            << k;
    }
}

TEST_F(CourseArchiveTest, AtOnceCopiesTheFileThenCallsTheCompletionOnAStackOfItsOwn) {
    tc::CourseArchive archive(fakes_, image_);
    archive.Add(kMeshId, Bytes({0x12, 0x34, 0x56, 0x78, 0x9A}));
    // Fills the word after the first four bytes so that an overrun shows: the fifth byte, 0x9A,
    // replaces only the top byte of this big-endian word and the three 0xEE bytes after it must
    // survive.
    image_.Write<uint32_t>(kBufferA + 4, 0xEEEEEEEEu);
    Request(kMeshId, kBufferA, kCompletion, 0x826C5B1Cu);
    ASSERT_EQ(g_completions.size(), 1u);
    EXPECT_EQ(g_completions[0].r6, 0x826C5B1Cu);
    EXPECT_EQ(g_completions[0].first_word, 0x12345678u);  // copied before the call
    // Request builds its context with the same MakeContext defaults, so the difference is exactly
    // the gap the archive leaves below the caller's stack pointer.
    EXPECT_EQ(g_completions[0].r1, test_support::MakeContext().r1 - tc::kCompletionStackGap);
    EXPECT_EQ(image_.Read<uint32_t>(kBufferA + 4), 0x9AEEEEEEu);  // five bytes, no more
    EXPECT_EQ(archive.Held(), 0u);
    EXPECT_FALSE(archive.DeliverNext(image_));
}

TEST_F(CourseArchiveTest, OnDemandHoldsEachRequestUntilDeliveredOldestFirst) {
    tc::CourseArchive archive(fakes_, image_, tc::CourseArchive::Delivery::kOnDemand);
    archive.Add(kMeshId, Bytes({0xA1, 0xA2, 0xA3, 0xA4}));
    archive.Add(kRouteId, Bytes({0xB1, 0xB2, 0xB3, 0xB4}));
    Request(kMeshId, kBufferA, kCompletion, 0x111u);
    Request(kRouteId, kBufferB, kCompletion, 0x222u);
    EXPECT_EQ(archive.Held(), 2u);
    EXPECT_TRUE(g_completions.empty());
    // Still zero, so the bytes are copied at delivery and not when the request is made.
    EXPECT_EQ(image_.Read<uint32_t>(kBufferA), 0u);

    // The second Request left this at kBufferB.
    g_watched_buffer = kBufferA;
    ASSERT_TRUE(archive.DeliverNext(image_));
    ASSERT_EQ(g_completions.size(), 1u);
    EXPECT_EQ(g_completions[0].r6, 0x111u);
    EXPECT_EQ(g_completions[0].first_word, 0xA1A2A3A4u);
    EXPECT_EQ(image_.Read<uint32_t>(kBufferB), 0u);
    EXPECT_EQ(archive.Held(), 1u);

    g_watched_buffer = kBufferB;
    ASSERT_TRUE(archive.DeliverNext(image_));
    ASSERT_EQ(g_completions.size(), 2u);
    EXPECT_EQ(g_completions[1].r6, 0x222u);
    EXPECT_EQ(g_completions[1].first_word, 0xB1B2B3B4u);
    EXPECT_FALSE(archive.DeliverNext(image_));
    // Delivery takes a request off the held ones but not out of the kept list.
    EXPECT_EQ(archive.Requests().size(), 2u);
}

TEST_F(CourseArchiveTest, DeliveryWritesIntoTheImageItIsGiven) {
    tc::CourseArchive archive(fakes_, image_, tc::CourseArchive::Delivery::kOnDemand);
    archive.Add(kMeshId, Bytes({1, 2, 3, 4}));
    Request(kMeshId, kBufferA, 0, 0);
    // Cloned after the request and before its delivery, so both images start out equal and only
    // the one handed to DeliverNext may gain the bytes.
    const GuestImage copy = image_.Clone();
    ASSERT_TRUE(archive.DeliverNext(copy));
    EXPECT_EQ(copy.Read<uint32_t>(kBufferA), 0x01020304u);
    EXPECT_EQ(image_.Read<uint32_t>(kBufferA), 0u);
    EXPECT_TRUE(g_completions.empty());  // a callback of 0 is not called
}

TEST_F(CourseArchiveTest, AnUnknownIdCopiesNothingAndStillCompletes) {
    tc::CourseArchive archive(fakes_, image_);
    // A nonzero pattern, so that clearing the buffer would show as well as copying into it.
    image_.Write<uint32_t>(kBufferA, 0x5E5E5E5Eu);
    Request(kUnknownId, kBufferA, kCompletion, 0x333u);
    ASSERT_EQ(g_completions.size(), 1u);
    EXPECT_EQ(g_completions[0].r6, 0x333u);
    EXPECT_EQ(image_.Read<uint32_t>(kBufferA), 0x5E5E5E5Eu);
}

TEST_F(CourseArchiveTest, ACopyRunningPastTheTopOfTheGuestSpaceWrapsToZero) {
    tc::CourseArchive archive(fakes_, image_);
    archive.Add(kMeshId, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    // The first four bytes fill the last word of the 32-bit space; the fifth would go to
    // 0xFFFFFFFC + 4 = 0x100000000, which wraps to address 0.
    Request(kMeshId, 0xFFFFFFFCu, 0, 0);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), 0x01020304u);
    EXPECT_EQ(image_.Read<uint32_t>(0), 0x05060708u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
