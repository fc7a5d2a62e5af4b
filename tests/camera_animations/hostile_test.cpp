// Resources and conditions the title's code does not check: hostile counts,
// sizes and types, chains without an end, failed allocations, a full table,
// and the block copy's ranges past 2^32. Each load is refused with one error
// line or loaded, and writes no byte outside its own allocations.
#include <gtest/gtest.h>

#include "camera_animations/anim_world.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_anims_test;
namespace ca = camera_anims;
using test_support::Occurrences;

constexpr uint32_t kId = 22831;
constexpr const char* kRefused = "CameraAnims::";

// A small valid resource: a camera chunk of two channels, a transform chunk
// of one, the end chunk.
std::vector<files::Chunk> Small() {
    return {files::Chunk{6, {{0, {1.0f, 2.0f}}, {101, {3.0f}}}}, files::Chunk{1, {{3, {4.0f, 5.0f, 6.0f}}}},
            files::Chunk{14, {}}};
}

// The table past slot 0 and the guest's low pages, as a refused load or a
// wild write would reach them.
void MarkOutsides(const AnimWorld& world) {
    for (uint32_t at = ca::Slot(1); at < ca::Slot(3); at += 4) world.image().Write<uint32_t>(at, 0x5EED0000u + at);
    for (uint32_t at = 0; at < 0x1000; at += 4) world.image().Write<uint32_t>(at, 0x10C0u + at);
}
void ExpectOutsidesKept(AnimWorld& world, const std::string& what) {
    for (uint32_t at = ca::Slot(1); at < ca::Slot(3); at += 4)
        ASSERT_EQ(world.image().Read<uint32_t>(at), 0x5EED0000u + at) << what << ": table word " << std::hex << at;
    for (uint32_t at = 0; at < 0x1000; at += 4)
        ASSERT_EQ(world.image().Read<uint32_t>(at), 0x10C0u + at) << what << ": low word " << std::hex << at;
    EXPECT_EQ(world.pages().OutsideWritten(), std::nullopt) << what;
}

// Loads the bytes and checks the outcome: refused (one line, no entry,
// nothing left allocated) or loaded (one entry, sampled without a write
// outside its records).
void LoadAndCheck(const std::vector<uint8_t>& bytes, const std::string& what) {
    AnimWorld world(ConstantSet::kScrambled);
    MarkOutsides(world);
    test_support::LogFileCapture log;
    world.archive().Add(kId, bytes);
    world.Load(kId);
    const std::string text = log.Text();
    if (world.Count() == 0) {
        EXPECT_EQ(Occurrences(text, kRefused), 1u) << what << ":\n" << text;
        EXPECT_NE(text.find(std::to_string(kId)), std::string::npos) << what << ": the line names the id";
        EXPECT_TRUE(world.pages().Live().empty()) << what << ": a refused load keeps nothing";
        EXPECT_EQ(world.Find(kId), 0u);
    } else {
        EXPECT_EQ(world.Count(), 1u) << what;
        EXPECT_EQ(Occurrences(text, kRefused), 0u) << what << ":\n" << text;
        for (uint32_t frame : {0u, 7u, 0x7FFFFFFFu}) {
            world.Sample(kPose, kId, frame);
            world.ApplyToMatrix(kMatrix, kId, frame);
            world.Length(kId);
        }
    }
    ExpectOutsidesKept(world, what);
    world.ReleaseAll();
    EXPECT_TRUE(world.pages().Live().empty()) << what;
}

TEST(HostileResources, EachWordSetToAnEdgeValueIsRefusedOrLoadedWithoutAWriteOutside) {
    const auto chunks = Small();
    const std::vector<uint8_t> valid = files::Build(chunks);
    LoadAndCheck(valid, "the valid resource");
    for (const files::Word& word : files::Words(chunks)) {
        for (uint32_t value : {0u, 1u, static_cast<uint32_t>(valid.size()), 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::vector<uint8_t> bytes = valid;
            files::SetWord(bytes, word.offset, value);
            LoadAndCheck(bytes, word.name + " = " + std::to_string(value));
        }
    }
}

TEST(HostileResources, ChainsOf64ChunksLoadAndLongerOnesAreRefused) {
    struct Case {
        uint32_t chunks;
        bool end;  // the last chunk is the end chunk
        bool loads;
    };
    for (const Case& c : {Case{64, true, true}, Case{65, true, false}, Case{300, true, false}, Case{3, false, false}}) {
        std::vector<files::Chunk> chunks(c.chunks, files::Chunk{7, {{0, {1.0f}}}});
        if (c.end) chunks.back() = files::Chunk{14, {}};
        const std::string what = std::to_string(c.chunks) + (c.end ? " chunks" : " chunks without an end");
        LoadAndCheck(files::Build(chunks), what);
        AnimWorld world(ConstantSet::kPlausible);
        world.LoadResource(kId, chunks);
        EXPECT_EQ(world.Count(), c.loads ? 1u : 0u) << what;
        if (c.loads) { EXPECT_EQ(world.image().Read<uint32_t>(ca::Slot(0) + ca::entry::kChunkCount), 64u); }
    }
}

TEST(HostileResources, SixtyFiveChannelsInAChunkAreRefused) {
    files::Chunk many{7, {}};
    for (uint32_t n = 0; n < 65; ++n) many.channels.push_back({n, {1.0f}});
    LoadAndCheck(files::Build({many, files::Chunk{14, {}}}), "65 channels");
    many.channels.pop_back();
    AnimWorld world(ConstantSet::kPlausible);
    world.LoadResource(kId, {many, files::Chunk{14, {}}});
    EXPECT_EQ(world.Count(), 1u) << "64 channels load";
}

// Every allocation of a load refused in turn: the cookie, the buffer, then
// each record and sample array of the parse.
TEST(FailedAllocations, EachDropsTheLoadFreeingWhatItTookWithOneLine) {
    AnimWorld probe(ConstantSet::kScrambled);
    probe.LoadResource(kId, Small());
    const size_t allocations = probe.pages().Allocations().size();
    ASSERT_EQ(allocations, 2u + 3u + 2u * 3u);
    for (uint32_t n = 0; n < allocations; ++n) {
        AnimWorld world(ConstantSet::kScrambled);
        MarkOutsides(world);
        world.pages().Refuse(n);
        test_support::LogFileCapture log;
        world.LoadResource(kId, Small());
        const std::string what = "allocation " + std::to_string(n) + " refused";
        EXPECT_EQ(world.Count(), 0u) << what;
        EXPECT_EQ(world.Find(kId), 0u) << what;
        EXPECT_EQ(Occurrences(log.Text(), kRefused), 1u) << what << ":\n" << log.Text();
        EXPECT_TRUE(world.pages().Live().empty()) << what;
        ExpectOutsidesKept(world, what);
    }
}

TEST(FullTable, ACompletionWithTheTableFullIsDroppedAndTheCountWordKept) {
    AnimWorld world(ConstantSet::kScrambled);
    world.image().Write<uint32_t>(ca::kCount, ca::kCapacity);
    const uint32_t last = ca::Slot(ca::kCapacity - 1);
    for (uint32_t at = 0; at < ca::entry::kSize; at += 4) world.image().Write<uint32_t>(last + at, 0xE0E0E0E0u);
    world.image().Write<uint32_t>(ca::kCount + 4, 0x0BADF00Du);
    test_support::LogFileCapture log;
    world.LoadResource(kId, Small());
    EXPECT_EQ(world.Count(), ca::kCapacity);
    EXPECT_EQ(world.image().Read<uint32_t>(ca::kCount + 4), 0x0BADF00Du);
    for (uint32_t at = 0; at < ca::entry::kSize; at += 4) EXPECT_EQ(world.image().Read<uint32_t>(last + at), 0xE0E0E0E0u);
    EXPECT_EQ(Occurrences(log.Text(), kRefused), 1u) << log.Text();
    EXPECT_TRUE(world.pages().Live().empty());
}

// The platform block copy: in range it copies; a range passing 2^32 is refused.
TEST(BlockCopy, CopiesInRangeAndRefusesARangePassingTheTopOfGuestMemory) {
    AnimWorld world(ConstantSet::kScrambled);
    auto copy = [&](uint32_t to, uint32_t from, uint32_t n) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = to;
        ctx.r4 = from;
        ctx.r5 = n;
        sub_82295890(ctx, world.base());
    };
    for (uint32_t i = 0; i < 64; ++i) world.image().Write<uint8_t>(0x40020000u + i, static_cast<uint8_t>(i + 1));
    for (uint32_t n : {0u, 1u, 7u, 8u, 21u, 64u}) {
        for (uint32_t i = 0; i < 72; ++i) world.image().Write<uint8_t>(0x40030003u + i, 0xEE);
        copy(0x40030003u, 0x40020000u, n);
        for (uint32_t i = 0; i < 72; ++i)
            ASSERT_EQ(world.image().Read<uint8_t>(0x40030003u + i), i < n ? i + 1 : 0xEE) << n << " bytes, byte " << i;
    }
    for (uint32_t i = 0; i < 16; ++i) world.image().Write<uint8_t>(0xFFFFFFF0u + i, 0x77);
    for (uint32_t i = 0; i < 16; ++i) world.image().Write<uint8_t>(i, 0x66);
    world.image().Write<uint8_t>(0x40030003u, 0xEE);
    test_support::LogFileCapture log;
    copy(0xFFFFFFF8u, 0x40020000u, 16);  // the destination passes 2^32
    copy(0x40030003u, 0xFFFFFFF8u, 9);   // the source passes it
    copy(0xFFFFFFF0u, 0x40020000u, 16);  // ends exactly at 2^32: copied
    EXPECT_EQ(Occurrences(log.Text(), "block copy"), 2u) << log.Text();
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(world.image().Read<uint8_t>(i), 0x66) << "guest " << i;
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(world.image().Read<uint8_t>(0xFFFFFFF0u + i), i + 1);
    EXPECT_EQ(world.image().Read<uint8_t>(0x40030003u), 0xEE);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
