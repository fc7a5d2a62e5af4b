// The shader pairs through the real archive queue and streaming thread: the
// first resource of a pair has no callback of its own, so the pair's callback
// (run when the second arrives) relies on requests completing in the order
// they were queued, compressed or not.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "memory/flags.h"
#include "records/shader_library.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace archive_test;
namespace sl = shader_library;

// Loads two shader pairs through a real archive file and the streaming thread, and checks that
// both resources of a pair are in memory when its callback runs. SetUp writes and opens the
// archive, resets the arena and registers the callback; the test then starts the thread and asks
// for the pairs. The callback calls the faked header reader, which compares guest memory with the
// source bytes and notes the result in seen_. That list passes between the threads under mutex_.
// The shader tables are checked last, against addresses handed out by a simple counter.
constexpr uint32_t kArena = kDestinations;
constexpr uint32_t kPairRecords = kScratch + 0x3800000;
constexpr uint32_t kObjects = kScratch + 0x3900000;

struct OrderCase {
    const char* name;
    bool compressed[4];  // resources 1 to 4: pairs 1/2 (slot 10) and 3/4 (slot 11)
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class StreamedPairs : public ArchiveTest, public testing::WithParamInterface<OrderCase> {
protected:
    // The base set-up comes first, and the archive must be written before it is opened. The arena
    // words and the fakes have to be in place before the test starts the thread and requests a
    // pair.
    void SetUp() override {
        ArchiveTest::SetUp();
        SetCounts(10, 10);
        const OrderCase& c = GetParam();
        for (uint32_t i = 0; i < 4; ++i)
            resources_.push_back(Resource{Pattern(20000 + 3000 * i, 40 + i), c.compressed[i], 0x2000});
        WriteArchive("BUILD.DAT", 1, resources_);
        OpenArchives();
        Put(sl::kArenaBase, kArena);
        Put(sl::kArenaSize, 0xC80000);
        Put(sl::kArenaUsed, 0);
        // The archive calls the pair's callback through the lookup table.
        image_.PlaceInLookupTable(sl::kCreatePair, &sub_820A06D0);
        fakes_.BindBody(sl::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_record_;
            next_record_ += 16;
        });
        fakes_.BindBody(sl::kOperatorDelete);
        // Objects and microcode draw on the same counter, so the addresses in the shader tables
        // also show the order in which the callback allocates.
        fakes_.BindBody(sl::kAllocVirtual, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_object_;
            next_object_ += 0x1000;
        });
        fakes_.BindBody(sl::kAllocPhysical, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = next_object_;
            next_object_ += 0x1000;
        });
        for (uint32_t callee : {sl::kVertexSetUp, sl::kPixelSetUp, sl::kVertexBind, sl::kPixelBind})
            fakes_.BindBody(callee);
        // On the streaming thread, inside the pair's callback: is the whole
        // resource already in place?
        fakes_.BindBody(sl::kReadHeader, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t data = static_cast<uint32_t>(ctx.r3), header = static_cast<uint32_t>(ctx.r4);
            // The flag stays false when the address matches no expected landing place, so a
            // misplaced resource fails the test just as an incomplete one does.
            Seen seen{data, false};
            for (uint32_t i = 0; i < 4; ++i) {
                const std::vector<uint8_t>& bytes = resources_[i].data;
                if (data == Landing(i)) seen.complete = std::equal(bytes.begin(), bytes.end(), base + data);
            }
            {
                std::lock_guard lock(mutex_);
                seen_.push_back(seen);
            }
            // The header describes the resource's own first 16 bytes as microcode and asks for a
            // 64-byte object; both fit within the 0x1000 bytes between allocations.
            guest::store_be<uint32_t>(base, header + sl::kHeaderData, data);
            guest::store_be<uint32_t>(base, header + sl::kHeaderObjectSize, 64);
            guest::store_be<uint32_t>(base, header + sl::kHeaderMicrocode, data);
            guest::store_be<uint32_t>(base, header + sl::kHeaderMicrocodeSize, 16);
        });
    }

    // Where resource 1 + i lands: back to back from the arena's start.
    uint32_t Landing(uint32_t i) const {
        // Sums the sizes of the resources before this one, as uncompressed bytes, because that is
        // what occupies the arena. Resource 3 (i = 2) lands after the data of resources 1 and 2.
        uint32_t at = kArena;
        for (uint32_t k = 0; k < i; ++k) at += static_cast<uint32_t>(resources_[k].data.size());
        return at;
    }

    struct Seen {
        uint32_t data;
        bool complete;
    };

    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    std::vector<Resource> resources_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    uint32_t next_record_ = kPairRecords;
    uint32_t next_object_ = kObjects;
};

TEST_P(StreamedPairs, EachPairsCallbackFindsBothOfItsResourcesInPlace) {
    StartThread();
    ctx_.r3 = 1;
    ctx_.r4 = 10;
    sub_820A07F0(ctx_, image_.base());
    ctx_.r3 = 3;
    ctx_.r4 = 11;
    sub_820A07F0(ctx_, image_.base());
    Hold();
    std::lock_guard lock(mutex_);
    // Two pairs with two shaders each give four header reads. The ASSERT protects the indexing
    // below.
    ASSERT_EQ(seen_.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("resource " + std::to_string(i + 1));
        EXPECT_EQ(seen_[i].data, Landing(i)) << "the pairs are built in the order they were asked for";
        EXPECT_TRUE(seen_[i].complete);
    }
    // Each shader takes an object and then its microcode, 0x1000 apart, vertex before pixel. Slot
    // 10 therefore has its objects at +0 and +0x2000, with microcode at +0x1000 and +0x3000, and
    // slot 11 starts at +0x4000.
    EXPECT_EQ(Get(sl::kVertexTable + 4 * 10), kObjects);
    EXPECT_EQ(Get(sl::kPixelTable + 4 * 10), kObjects + 0x2000);
    EXPECT_EQ(Get(sl::kVertexTable + 4 * 11), kObjects + 0x4000);
    EXPECT_EQ(Get(sl::kPixelTable + 4 * 11), kObjects + 0x6000);
}

// The mixed cases matter most: with a compressed first resource and a plain second one, a plain
// resource that overtook the other would run the callback before the first was in place.
INSTANTIATE_TEST_SUITE_P(ShaderLibrary, StreamedPairs,
                         testing::Values(OrderCase{"BothPlain", {false, false, false, false}},
                                         OrderCase{"FirstCompressedSecondPlain", {true, false, true, false}},
                                         OrderCase{"FirstPlainSecondCompressed", {false, true, false, true}},
                                         OrderCase{"AllCompressed", {true, true, true, true}}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
