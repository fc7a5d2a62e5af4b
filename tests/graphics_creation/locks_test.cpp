// Locks: the address a lock answers, the flush range it widens, the lock
// count in Common, and the range an unlock hands back, in both forms.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "graphics/resource_creation/creation.h"
#include "graphics_creation/creation_fixture.h"
#include "memory/heap_fixture.h"

namespace creation_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kBuffer = kScratch + 0x200;
constexpr uint32_t kData = 0x40400000u;

struct BufferLockCase {
    const char* name;
    uint32_t common;  // kind and usage bits
    uint32_t data_word;
    uint32_t offset, size, flags;
    uint32_t address;      // what the lock answers
    uint32_t base_flush;   // after the lock
};

void PrintTo(const BufferLockCase& c, std::ostream* os) { *os << c.name; }

class BufferLockTest : public CreationTest, public testing::WithParamInterface<BufferLockCase> {};

TEST_P(BufferLockTest, AnswersTheAddressAndWidensTheRange) {
    const BufferLockCase& c = GetParam();
    image_.Write<uint32_t>(kBuffer + 0, c.common);
    image_.Write<uint32_t>(kBuffer + 20, 0xFFFF0000u);
    image_.Write<uint32_t>(kBuffer + 24, c.data_word);
    // A vertex buffer's length word, or an index buffer's plain length.
    image_.Write<uint32_t>(kBuffer + 28, (c.common & 0xF) == 1 ? 0x10000002u | 0x1000 : 0x1000);
    PPCFunc* lock = (c.common & 0xF) == 1 ? &sub_822A68F8 : &sub_822A6A18;
    const BothRuns runs = Both(Registers({kBuffer, c.offset, c.size, c.flags}), lock);
    EXPECT_EQ(static_cast<uint32_t>(runs.native.r3), c.address);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kBuffer + 20), c.base_flush);
    EXPECT_EQ(runs.native_image.Read<uint32_t>(kBuffer) & 0xF00, 0x100u) << "one lock outstanding";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BufferLockTest,
    testing::Values(
        BufferLockCase{"a_cached_vertex_buffer_keeps_no_range", 0x00100001, kData | 3, 0x40, 0x80, 0, kData + 0x40,
                       0xFFFF0000u},
        BufferLockCase{"size_0_locks_the_whole_buffer_from_offset_0", 0x00300001, kData | 3, 0x40, 0, 0, kData,
                       (0u << 16) | 0x20},
        BufferLockCase{"an_uncached_buffer_widens_the_lines_it_writes", 0x00300001, kData | 3, 0x100, 0x81, 0,
                       kData + 0x100, (2u << 16) | 4},
        BufferLockCase{"flag_1_keeps_the_range_as_it_was", 0x00300001, kData | 3, 0x100, 0x81, 1, kData + 0x100,
                       0xFFFF0000u},
        BufferLockCase{"flag_0x10_answers_the_uncached_view", 0x00100001, kData | 3, 0x80, 0x10, 0x10,
                       0xC0000000u + (kData & 0x1FFFFFFF) + 0x80, (1u << 16) | 2},
        BufferLockCase{"a_buffer_above_0xE0000000_is_one_page_further", 0x00100001, 0xE0010000u | 3, 0, 4, 0x10,
                       0xC0000000u + 0x00010000u + 0x1000, (0u << 16) | 1},
        BufferLockCase{"an_index_buffer_uses_its_data_word_as_it_is", 0x00300002, kData + 8, 0, 0, 0, kData + 8,
                       (0u << 16) | 0x20}));

// Two locks, two unlocks: the count goes 1, 2, 1, 0; only the last unlock
// empties the range and answers where it starts.
TEST_F(CreationTest, OnlyTheLastOfTwoUnlocksEmptiesTheRangeAndAnswersItsStart) {
    image_.Write<uint32_t>(kBuffer + 0, 0x00300001);
    image_.Write<uint32_t>(kBuffer + 20, 0xFFFF0000u);
    image_.Write<uint32_t>(kBuffer + 24, kData | 3);
    image_.Write<uint32_t>(kBuffer + 28, 0x10000002u | 0x1000);
    auto step = [&](const PPCContext& ctx, PPCFunc* f) {
        BothRuns runs = Both(ctx, f);
        image_ = std::move(runs.native_image);
        return static_cast<uint32_t>(runs.native.r3);
    };
    step(Registers({kBuffer, 0x200, 0x100, 0}), &sub_822A68F8);
    step(Registers({kBuffer, 0x100, 0x80, 0}), &sub_822A68F8);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer) & 0xF00, 0x200u);
    EXPECT_EQ(step(Registers({kBuffer}), &sub_822A6958), kBuffer) << "not the last unlock";
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 20), (2u << 16) | 6) << "the range stays";
    // The buffer bypasses the cache (bit 21): the start is in its own view.
    EXPECT_EQ(step(Registers({kBuffer}), &sub_822A6958), kData + 0x100);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 20), 0xFFFF0000u);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer) & 0xF00, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer + 24), kData | 3) << "a buffer's data word is no mip flush word";
}

TEST_F(CreationTest, ACachedBufferHandsBackItsRangeInTheUncachedView) {
    image_.Write<uint32_t>(kBuffer + 0, 0x00100002 | 0x100);  // one lock outstanding
    image_.Write<uint32_t>(kBuffer + 20, (3u << 16) | 4);
    image_.Write<uint32_t>(kBuffer + 24, 0xE0020000u);
    const BothRuns runs = Both(Registers({kBuffer}), &sub_822A6A78);
    EXPECT_EQ(static_cast<uint32_t>(runs.native.r3), 0xC0000000u + 0x00021000u + 3 * 128);
}

// The count is four bits: the title's own form carries a sixteenth lock into
// Common's bit 12 and an unlock without a lock borrows from the kind; the
// native form refuses the step and says so once.
struct CountFaultCase {
    const char* name;
    uint32_t common;
    PPCFunc* function;
    uint32_t title_common;  // what the title's form leaves
    const char* line;
};

void PrintTo(const CountFaultCase& c, std::ostream* os) { *os << c.name; }

class LockCountFaultTest : public CreationTest, public testing::WithParamInterface<CountFaultCase> {};

TEST_P(LockCountFaultTest, TheNativeKeepsCommonAndLogsOnce) {
    const CountFaultCase& c = GetParam();
    memory_test::CapturedLog log;
    image_.Write<uint32_t>(kBuffer + 0, c.common);
    image_.Write<uint32_t>(kBuffer + 20, 0xFFFF0000u);
    image_.Write<uint32_t>(kBuffer + 24, kData | 3);
    image_.Write<uint32_t>(kBuffer + 28, 0x10000002u | 0x1000);
    const PPCContext ctx = Registers({kBuffer, 0, 0x10, 0});

    GuestImage title = image_.Clone();
    PPCContext t = ctx;
    {
        ScopedSwitch off(FLAGS_native_graphics_resources_storage_(), false);
        graphics::testing::ForgetResourcesSwitch();
        c.function(t, title.base());
    }
    EXPECT_EQ(title.Read<uint32_t>(kBuffer), c.title_common) << "the title's form carries out of the count";

    Native(ctx, c.function);
    Native(ctx, c.function);
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer), c.common);
    EXPECT_EQ(log.Lines("error", c.line), 1u) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockCountFaultTest,
    testing::Values(
        CountFaultCase{"a_sixteenth_lock", 0x00100001 | 0xF00, &sub_822A68F8, 0x00101001,
                       "graphics: a sixteenth lock of resource 0x40000200, lock count kept"},
        CountFaultCase{"an_unlock_without_a_lock", 0x00100001, &sub_822A6958, 0x000FFF01,
                       "graphics: an unlock without a lock of resource 0x40000200, lock count kept"}));

// Locks of texture levels: every GPU format, every level of a small texture
// with its mip tail, through Texture::LockRectLevel with a rectangle.
struct TextureSweepCase {
    uint32_t format;
    uint32_t type;
};

void PrintTo(const TextureSweepCase& c, std::ostream* os) { *os << "format " << c.format << ", type " << c.type; }

class TextureLockSweepTest : public CreationTest, public testing::WithParamInterface<TextureSweepCase> {};

TEST_P(TextureLockSweepTest, EveryLevelLocksAlikeInBothForms) {
    const TextureSweepCase& c = GetParam();
    // The texture is made natively; its levels are locked in both forms.
    const uint32_t depth = c.type == 17 ? 4 : (c.type == 18 ? 6 : 1);
    const PPCContext made = Native(Registers({32, 16, depth, 0, 4, c.format, 0, c.type}), &sub_822A5D08);
    const uint32_t texture = static_cast<uint32_t>(made.r3);
    ASSERT_NE(texture, 0u);
    const uint32_t levels = ((image_.Read<uint32_t>(texture + 44) >> 6) & 0xF) + 1;
    image_.Write<uint32_t>(kRect + 0, 3);
    image_.Write<uint32_t>(kRect + 4, 2);
    for (uint32_t level = 0; level < levels; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const BothRuns runs = Both(Registers({texture, level, kOut, kRect, 0}), &sub_822A5C38);
        EXPECT_EQ(runs.native_image.Read<uint32_t>(kOut + 4), static_cast<uint32_t>(runs.native.r3));
    }
}

std::vector<TextureSweepCase> SweepCases() {
    std::vector<TextureSweepCase> out;
    for (uint32_t format = 0; format < 64; ++format) {
        if (TestBitsPerTexel(format) == 0) continue;  // no texel size: nothing to lay out
        out.push_back({format, 3});
    }
    for (const uint32_t type : {17u, 18u, 19u, 20u}) out.push_back({6, type});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, TextureLockSweepTest, testing::ValuesIn(SweepCases()),
                         [](const testing::TestParamInfo<TextureSweepCase>& info) {
                             return "format_" + std::to_string(info.param.format) + "_type_" +
                                    std::to_string(info.param.type);
                         });

TEST_F(CreationTest, ALevelSurfaceLocksAndUnlocksItsParentsLevel) {
    const uint32_t texture =
        static_cast<uint32_t>(Native(Registers({64, 64, 1, 0, 4, 6, 0, 3}), &sub_822A5D08).r3);
    const uint32_t surface = static_cast<uint32_t>(Native(Registers({texture, 2}), &sub_822A5B80).r3);
    auto step = [&](const PPCContext& ctx, PPCFunc* f) {
        BothRuns runs = Both(ctx, f);
        image_ = std::move(runs.native_image);
        return static_cast<uint32_t>(runs.native.r3);
    };
    const uint32_t address = step(Registers({surface, kOut, 0, 0}), &sub_822A5FE8);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 4), address);
    EXPECT_EQ(image_.Read<uint32_t>(texture) & 0xF00, 0x100u) << "the parent is locked";
    EXPECT_NE(image_.Read<uint32_t>(texture + 24), 0xFFFF0000u) << "level 2 lies in the mip data";
    step(Registers({surface}), &sub_822A43F8);
    EXPECT_EQ(image_.Read<uint32_t>(texture) & 0xF00, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(texture + 24), 0xFFFF0000u);
}

// Locks and unlocks of one buffer from eight host threads at once: each step
// of the count is one compare-and-swap, so no step is lost and the flag bits
// around the count never change.
TEST_F(CreationTest, LocksFromEightThreadsLeaveTheCountAndTheFlagsExact) {
    image_.Write<uint32_t>(kBuffer + 0, 0x00700001);
    image_.Write<uint32_t>(kBuffer + 20, 0xFFFF0000u);
    image_.Write<uint32_t>(kBuffer + 24, kData | 3);
    image_.Write<uint32_t>(kBuffer + 28, 0x10000002u | 0x1000);
    uint8_t* base = image_.base();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([base] {
            for (int i = 0; i < 2000; ++i) {
                graphics::LockVertexBuffer(base, kBuffer, 0, 0x10, 1);  // flag 1: no range to widen
                graphics::UnlockVertexBuffer(base, kBuffer);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(image_.Read<uint32_t>(kBuffer), 0x00700001u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace creation_test
