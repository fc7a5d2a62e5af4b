// The allocation record: made by the first allocation in either form,
// published once when threads race to make it, left unmade when its block
// cannot be had, and ranges given back outside it refused.
#include <barrier>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "edram_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(822976F8)

namespace {
namespace QEL_TEST_UNIT {

using namespace edram_test;

constexpr uint32_t kXMemAlloc = 0x822976F8u;

// The record's words apart from its critical section: the free units, the
// bitmap with units 0 to taken - 1 taken, the end marker.
void ExpectFreshRecord(const test_support::GuestImage& image, uint32_t record, uint32_t taken) {
    EXPECT_EQ(image.Read<uint32_t>(record + edram::map::kFreeUnits), edram::kUnitCount - taken);
    // A failed ASSERT_EQ returns from this helper alone, so the calling test goes on. It also
    // stops at the first wrong unit instead of reporting thousands.
    for (uint32_t u = 0; u < edram::kUnitCount; ++u) ASSERT_EQ(UnitTaken(image, record, u), u < taken) << u;
    EXPECT_EQ(image.Read<uint32_t>(record + edram::map::kEndMarker), edram::kEndMarkerValue);
}

using EdramRecordTest = EdramTest;

// The image starts with 0 in the global word, which is what makes this allocation build a record
// before it takes units 0 to 719.
TEST_F(EdramRecordTest, TheFirstNativeAllocationMakesThePublishedRecord) {
    const edram::AllocResult result = edram::Alloc(image_.base(), 720);
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.start, 0u);
    const uint32_t record = image_.Read<uint32_t>(edram::kMapWord);
    ASSERT_NE(record, 0u);
    EXPECT_TRUE(memory::IsHeapBlock(record)) << "a block of the native heap";
    ExpectFreshRecord(image_, record, 720);
    for (uint32_t offset = 0; offset < edram::map::kCriticalSectionSize; offset += 4)
        EXPECT_EQ(image_.Read<uint32_t>(record + offset), 0u) << "the natives leave the lock unwritten";
}

TEST_F(EdramRecordTest, TheFirstTranslatedAllocationMakesThePublishedRecord) {
    test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), true);
    test_support::ScopedSwitch crt(FLAGS_native_c_runtime_heap_storage_(), true);
    PPCContext ctx = Registers(720, kStartWord);
    __imp__sub_822B5EF8(ctx, image_.base());
    ASSERT_EQ(Low(ctx.r3), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kStartWord), 0u);
    const uint32_t record = image_.Read<uint32_t>(edram::kMapWord);
    ASSERT_NE(record, 0u);
    // The critical section is left out of this check, because the translated form writes there,
    // unlike the native one.
    ExpectFreshRecord(image_, record, 720);
}

TEST_F(EdramRecordTest, ARecordThatCannotBeMadeLeavesTheGlobalWordForTheNextTry) {
    test_support::FakeCallees fakes(image_);
    // An answer of 0 in r3 stands for a failed allocation of the record's block.
    fakes.BindBody(kXMemAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = Registers(720, kStartWord);
    image_.Write<uint32_t>(kStartWord, 0xCCCCCCCCu);
    __imp__sub_822B5EF8(ctx, image_.base());
    EXPECT_EQ(Low(ctx.r3), 0u);
    // The word must stay 0, since any other value would be taken for a record by the next
    // allocation.
    EXPECT_EQ(image_.Read<uint32_t>(edram::kMapWord), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kStartWord), 0xCCCCCCCCu);
    ASSERT_EQ(fakes.CallsTo(kXMemAlloc).size(), 1u);
    // The fake overwrites r3 with its answer, so the arguments are read from the registers kept at
    // entry.
    EXPECT_EQ(Low(fakes.CallsTo(kXMemAlloc)[0].at_entry.r3), edram::map::kSize);
    EXPECT_EQ(Low(fakes.CallsTo(kXMemAlloc)[0].at_entry.r4), edram::kRecordAttributes);
}

TEST_F(EdramRecordTest, TheTranslatedFormUsesARecordAnotherThreadPublishedWhileItMadeItsOwn) {
    test_support::ScopedSwitch heap(FLAGS_native_heap_storage_(), true);
    test_support::ScopedSwitch crt(FLAGS_native_c_runtime_heap_storage_(), true);
    test_support::GuestImage& image = image_;
    BuildRecord(image, {{0, 100}}, kRecord);
    // BuildRecord also publishes what it builds. Clearing the word hides that record, so the
    // translated form starts to make its own.
    image.Write<uint32_t>(edram::kMapWord, 0);
    // The other thread publishes its record between this one's allocation and
    // its compare-and-exchange.
    test_support::FakeCallees fakes(image_);
    uint32_t surplus = 0;
    // The order sets up the lost race: the block is really allocated, the other record is
    // published, and then the block is returned as if nothing had happened. The
    // compare-and-exchange that follows finds kRecord in place of 0 and must give up the new
    // block.
    fakes.BindBody(kXMemAlloc, [&](PPCContext& ctx, uint8_t* base) {
        surplus = memory::Alloc(edram::map::kSize, memory::kHeapZeroMemory);
        guest::store_be<uint32_t>(base, edram::kMapWord, kRecord);
        ctx.r3 = surplus;
    });
    PPCContext ctx = Registers(10, kStartWord);
    __imp__sub_822B5EF8(ctx, image_.base());
    ASSERT_EQ(Low(ctx.r3), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(edram::kMapWord), kRecord);
    // Units 0 to 99 are taken in kRecord alone, so a start of 100 tells it from the fresh record,
    // which would answer 0.
    EXPECT_EQ(image_.Read<uint32_t>(kStartWord), 100u) << "taken from the published record";
    EXPECT_FALSE(memory::IsHeapBlock(surplus)) << "its own record is freed";
}

// The rounds run with 2, 5 and 8 threads. A thread that kept a record of its own would also be
// answered unit 0, and its units would be absent from the published bitmap; the distinct starts
// and the final record check each show this.
TEST_F(EdramRecordTest, ThreadsRacingToMakeTheRecordShareTheOneThatWasPublished) {
    for (unsigned threads = 2; threads <= 8; threads += 3) {
        image_.Write<uint32_t>(edram::kMapWord, 0);  // the last round's record is left behind
        // The barrier holds every thread until the last has arrived, so that the allocations begin
        // close together and meet while the word is still 0.
        std::barrier start(static_cast<std::ptrdiff_t>(threads));
        std::vector<edram::AllocResult> results(threads);
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each thread writes just its own element and the vector is not resized, so the
                // results need no lock; they are read after the joins.
                results[t] = edram::Alloc(image_.base(), 10);
            });
        }
        // The joins come before any ASSERT that can leave the test, because destroying a thread
        // that is still joinable ends the program.
        for (auto& thread : pool) thread.join();
        std::set<uint32_t> starts;
        for (const auto& r : results) {
            ASSERT_TRUE(r.ok && r.found);
            starts.insert(r.start);
        }
        EXPECT_EQ(starts.size(), threads) << "no range handed out twice";
        const uint32_t record = image_.Read<uint32_t>(edram::kMapWord);
        // Each allocation takes the front of the one free run, so the ranges close up in whatever
        // order the threads come: 5 threads leave units 0 to 49 taken and 6094 free.
        ExpectFreshRecord(image_, record, 10 * threads);
    }
}

// A range given back outside the map is refused with one error line.
struct RefusedFree {
    const char* name;
    bool record_made;
    uint32_t start, count;
};
void PrintTo(const RefusedFree& c, std::ostream* out) { *out << c.name; }

class EdramRefusedFreeTest : public testing::TestWithParam<RefusedFree> {};

TEST_P(EdramRefusedFreeTest, WritesNothingAndSaysSo) {
    const RefusedFree& c = GetParam();
    test_support::GuestImage image;
    // Every unit is taken at the start, so a free that went through even in part would clear bits
    // or raise the count, and the comparison below would show it.
    if (c.record_made) BuildRecord(image, {{0, 6144}});
    test_support::GuestImage before = image.Clone();
    test_support::LogFileCapture log;
    edram::Free(image.base(), c.start, c.count);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[error]"), std::string::npos) << text;
    EXPECT_NE(text.find("given back outside the map"), std::string::npos) << text;
    // Without a record the global word is 0, and a free that used it as an address would write
    // near guest address 0.
    for (uint32_t offset = 0; offset < 0x400; offset += 4)
        ASSERT_EQ(image.Read<uint32_t>(offset), 0u) << "nothing written through address 0";
    if (c.record_made) {
        // The 64 bytes past the record are compared too, to catch a range that runs beyond its
        // end.
        for (uint32_t offset = 0; offset < edram::map::kSize + 64; offset += 4)
            ASSERT_EQ(image.Read<uint32_t>(kRecord + offset), before.Read<uint32_t>(kRecord + offset)) << offset;
    }
}

// The first case has a valid range but no record. In the others the end must be judged without
// wrapping: 100 + 0xFFFFFFF0 is 84 in 32 bits, which looks like an end inside the map, while 6000
// + 200 is plainly past 6144.
const RefusedFree kRefusedFrees[] = {
    {"before_any_range_was_taken", false, 0, 720},
    {"reaching_past_the_last_unit", true, 6000, 200},
    {"starting_past_the_last_unit", true, 7000, 1},
    {"so_long_that_its_end_wraps", true, 100, 0xFFFFFFF0u},
};

INSTANTIATE_TEST_SUITE_P(Map, EdramRefusedFreeTest, testing::ValuesIn(kRefusedFrees),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
