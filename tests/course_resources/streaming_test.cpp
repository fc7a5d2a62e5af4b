// The course resources with the archive as built: ids past either index
// answer size 0 and their reads complete with the destination untouched;
// a slot freed with its read queued, and with it started, leaves the freed
// block alone and gives its buffer back once (its pages and the block's
// free again, as after a run without the read); and the real streaming
// thread's completions racing the main thread's loaded test, acquisitions
// and releases: no model is seen built before its build is whole, and every
// page is given back once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "archive/archive_fixture.h"
#include "game_data/orphan_reads.h"
#include "memory/native_heap.h"
#include "records/course_resources.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/packed_table.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cr = course_resources;
namespace crb = course_resource;
namespace lr = load_request;
namespace fn = course_resources_fn;
namespace orphans = game_data::orphan_reads;

constexpr uint32_t kRecord = 0x48000000u;
constexpr uint32_t kPayload = shared_model::kPosition;  // the words the build fake writes before the flag

std::atomic_ref<uint32_t> WordRef(uint8_t* base, uint32_t at) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + at));
}

class CourseStreaming : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        orphans::Clear();
        fakes_.BindBody(fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t address = memory::AllocPages(static_cast<uint32_t>(ctx.r4), 0);
            std::lock_guard lock(pages_mutex_);
            ++allocs_[address];
            ctx.r3 = address;
        });
        fakes_.BindBody(fn::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t address = static_cast<uint32_t>(ctx.r3);
            std::lock_guard lock(pages_mutex_);
            ++frees_[address];
            ctx.r3 = memory::FreePages(address) ? 1 : 0;
        });
        fakes_.BindBody(fn::kModelConstruct, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t model = static_cast<uint32_t>(ctx.r3);
            for (uint32_t at : crb::kPieceRequests) {
                ctx.r3 = model + at;
                __imp__sub_820F0C50(ctx, base);
            }
            guest::store_be<uint32_t>(base, model + shared_model::kSetUp, 0);
        });
        fakes_.BindBody(fn::kModelDestruct);
        // The build: the three pieces must be loaded; the payload (the
        // pieces' first words) is written, the built flag last.
        fakes_.BindBody(fn::kModelBuild, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t model = static_cast<uint32_t>(ctx.r3);
            for (uint32_t i = 0; i < 3; ++i) {
                const uint32_t request = model + crb::kPieceRequests[i];
                const bool loaded = guest::load_be<uint32_t>(base, request + lr::kState) == 2;
                const uint32_t piece = guest::load_be<uint32_t>(base, request + lr::kBuffer);
                guest::store_be<uint32_t>(base, model + kPayload + 4 * i,
                                          loaded ? guest::load_be<uint32_t>(base, piece) : 0xBADu);
            }
            WordRef(base, model + shared_model::kSetUp).store(__builtin_bswap32(1u), std::memory_order_release);
            ctx.r3 = 1;
        });
        fakes_.BindBody(fn::kSetEntryValues);
        for (auto [address, body] :
             {std::pair{fn::kOnLoaded, &sub_820F0820}, std::pair{fn::kOnComplete, &sub_820F0C20}})
            image_.PlaceInLookupTable(address, body);
        heap_.Over(image_);
    }
    void TearDown() override {
        ArchiveTest::TearDown();
        orphans::Clear();
    }

    // Resources 23008 to 23010 in the first archive: three pieces each, whose
    // first words name the slot and the piece.
    void WriteCourseArchive() {
        SetCounts(cr::kFirstResource + 3, 4);
        std::vector<Resource> resources;
        for (uint32_t n = 0; n < 3; ++n) {
            test_support::PackedTable table;
            for (uint32_t i = 0; i < 3; ++i) table.AddWords({Piece(n, i), 0x0A0B0C0Du, 0x01020304u + i});
            resources.push_back({table.Bytes(), false});
        }
        WriteArchive("BUILD.DAT", cr::kFirstResource, resources);
        WriteArchive("BUILD_CRS.DAT", ar::kSplitId, {{Pattern(100, 9), false}});
        OpenArchives();
    }
    static uint32_t Piece(uint32_t slot, uint32_t i) { return 0x51000000u + 0x100u * slot + i; }

    PPCContext Run(PPCFunc* body, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
        ctx_.r3 = r3;
        ctx_.r4 = r4;
        ctx_.r5 = r5;
        body(ctx_, image_.base());
        return ctx_;
    }
    uint32_t Acquire(uint32_t slot) { return static_cast<uint32_t>(Run(&__imp__sub_820F0EB8, kRecord, slot, 0).r3); }
    void Release(uint32_t slot) { Run(&__imp__sub_820F0A90, kRecord, slot); }
    uint32_t AllLoaded() { return static_cast<uint32_t>(Run(&__imp__sub_820F07D8, kRecord).r3); }
    void Steps(int n, uint32_t& prev) {
        for (int k = 0; k < n; ++k) {
            ctx_.r3 = prev;
            sub_8209DD98(ctx_, image_.base());
            prev = static_cast<uint32_t>(ctx_.r3);
        }
    }
    std::map<uint32_t, int> Frees() {
        std::lock_guard lock(pages_mutex_);
        return frees_;
    }
    std::map<uint32_t, int> Allocs() {
        std::lock_guard lock(pages_mutex_);
        return allocs_;
    }

    test_support::FreshHeap heap_;
    std::mutex pages_mutex_;
    std::map<uint32_t, int> allocs_, frees_;
};

TEST_F(CourseStreaming, IdsPastEitherIndexAnswerSizeZeroAndTheirReadsTouchNothing) {
    test_support::LogFileCapture log;
    SetCounts(10, 5);
    WriteArchive("BUILD.DAT", 0, {{Pattern(300, 1), false}});
    WriteArchive("BUILD_CRS.DAT", ar::kSplitId, {{Pattern(200, 2), false}});
    OpenArchives();
    // Entries past both tables hold what a read would take for a resource.
    for (uint32_t id : {10u, ar::kSplitId + 5}) SetEntry(id, 1, 300, 0);
    StartThread();
    const uint32_t past[] = {10u, ar::kSplitId - 1, ar::kSplitId + 5, 0xFFFFFFFFu};
    for (uint32_t i = 0; i < std::size(past); ++i) {
        const uint32_t id = past[i];
        EXPECT_EQ(static_cast<uint32_t>(Run(&__imp__sub_820A0678, id).r3), 0u) << id;
        const uint32_t destination = kDestinations + 0x10000 * i;
        image_.WriteBytes(destination, std::vector<uint8_t>(0x1000, 0xC5));
        Request(id, destination, kCallback, 0x70 + i);
    }
    // A resource inside the index still reads.
    EXPECT_EQ(static_cast<uint32_t>(Run(&__imp__sub_820A0678, 0).r3), 300u);
    Request(0, kDestinations + 0x100000, kCallback, 0x99);
    Hold();
    const auto calls = Callbacks();
    ASSERT_EQ(calls.size(), std::size(past) + 1);
    for (uint32_t i = 0; i < std::size(past); ++i) {
        EXPECT_EQ(calls[i].user, 0x70u + i) << "each completes, in order";
        EXPECT_EQ(calls[i].size, 0u) << past[i];
        const uint8_t* d = image_.base() + kDestinations + 0x10000 * i;
        EXPECT_EQ(std::vector<uint8_t>(d, d + 0x1000), std::vector<uint8_t>(0x1000, 0xC5)) << past[i];
    }
    EXPECT_EQ(calls.back().size, 300u);
    const std::string text = log.Text();
    for (uint32_t id : past)
        EXPECT_NE(text.find(fmt::format("archive: refused id {}: it is past the entries of its index", id)),
                  std::string::npos)
            << text;
}

// A slot freed while its read waits in the queue, or once the archive has
// taken it up: the freed block's bytes stay as they were, the read's buffer
// is given back once, and the heap hands the same pages out again.
TEST_F(CourseStreaming, ASlotFreedWithItsReadOutstandingLeavesTheFreedBlockAlone) {
    WriteCourseArchive();
    fakes_.Bind(fn::kOnComplete);  // records any completion that reaches the request
    for (int started : {0, 1}) {
        SCOPED_TRACE(started ? "started" : "queued");
        Run(&__imp__sub_820F0E60, kRecord);
        const uint32_t model = Acquire(1);
        const uint32_t block = model - crb::kModel;
        const uint32_t buffer = guest::load_be<uint32_t>(image_.base(), block + crb::kRequest + lr::kBuffer);
        uint32_t prev = 0;
        if (started) Steps(1, prev);  // taken up: the archive's cancel can no longer withdraw it
        Release(1);
        EXPECT_EQ(guest::load_be<uint32_t>(image_.base(), kRecord + cr::Slot(1)), 0u);
        const uint8_t* b = image_.base() + block;
        const std::vector<uint8_t> freed(b, b + crb::kSize);
        EXPECT_EQ(memory::IsPages(buffer), started == 1) << "a started read still lands in its buffer";
        Steps(4, prev);
        EXPECT_EQ(std::vector<uint8_t>(b, b + crb::kSize), freed);
        EXPECT_TRUE(fakes_.CallsTo(fn::kOnComplete).empty());
        EXPECT_EQ(Frees()[buffer], 1);
        EXPECT_EQ(Frees()[block], 1);
        EXPECT_FALSE(memory::IsPages(buffer));
        // Both are free: the heap hands them out again as a run without the
        // read would.
        const uint32_t again_block = memory::AllocPages(crb::kSize, 0);
        const uint32_t again_buffer = memory::AllocPages(Run(&__imp__sub_820A0678, cr::kFirstResource + 1).r3, 0);
        EXPECT_EQ(again_block, block);
        EXPECT_EQ(again_buffer, buffer);
        memory::FreePages(again_block);
        memory::FreePages(again_buffer);
        frees_.clear();
    }
}

// Completions on the streaming thread against the main thread's polls:
// whenever a slot's model counts as built, its build is whole; rounds that
// release a slot at once race the release with the read.
TEST_F(CourseStreaming, CompletionsRacingTheLoadedTestNeverShowAHalfBuiltModel) {
    WriteCourseArchive();
    StartThread();
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        Run(&__imp__sub_820F0E60, kRecord);
        for (uint32_t n = 0; n < 3; ++n) ASSERT_NE(Acquire(n), 0u);
        if (round % 3 == 2) Release(round % 2);  // freed at once, its read anywhere on its way
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            for (uint32_t n = 0; n < 3; ++n) {
                const uint32_t block = guest::load_be<uint32_t>(image_.base(), kRecord + cr::Slot(n));
                if (block == 0) continue;
                const uint32_t model = block + crb::kModel;
                if (__builtin_bswap32(
                        WordRef(image_.base(), model + shared_model::kSetUp).load(std::memory_order_acquire)) == 0)
                    continue;
                for (uint32_t i = 0; i < 3; ++i)
                    ASSERT_EQ(guest::load_be<uint32_t>(image_.base(), model + kPayload + 4 * i), Piece(n, i))
                        << "round " << round << " slot " << n << " piece " << i;
            }
            if (AllLoaded() == 1) break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round;
            std::this_thread::yield();
        }
        Run(&__imp__sub_820F0AD8, kRecord);
        for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(guest::load_be<uint32_t>(image_.base(), kRecord + cr::Slot(n)), 0u);
    }
    Hold();
    StopThread();
    // Every page the heap handed out was given back once.
    const auto allocs = Allocs(), frees = Frees();
    for (const auto& [address, n] : frees) EXPECT_EQ(n, allocs.count(address) ? allocs.at(address) : 0) << address;
    for (const auto& [address, n] : allocs) EXPECT_EQ(frees.count(address) ? frees.at(address) : 0, n) << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
