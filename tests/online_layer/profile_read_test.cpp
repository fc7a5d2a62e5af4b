// The online layer's profile read, translated, with recording fakes at the
// allocator, the free and the platform's profile-settings read: the calls it
// makes in order, the buffers it gives the 26 setting records, what it
// clears and what it leaves untouched. The allocator hands out blocks that
// end at 2^32 in one world.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/online_layer.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace online_layer_test::profile_read_unit {
namespace {

namespace st = online_layer::state;
namespace pr = online_layer::profile_read;

constexpr uint32_t kPattern = 0xA5A5A5A5u;
constexpr uint32_t kResultsBytes = 0x2E8;  // what the size query answers

struct Read {
    uint32_t title, user, count, ids, size_word, results, block;
    uint32_t size_at_call;
    bool operator==(const Read&) const = default;
};

class ProfileRead : public testing::Test {
protected:
    // The allocator's blocks lie one after another from `arena`, each filled
    // with the pattern; the read's size query stores kResultsBytes.
    void Bind(uint32_t arena) {
        next_ = arena;
        fakes_.Bind(pr::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t bytes = static_cast<uint32_t>(ctx.r3);
            sizes_.push_back(bytes);
            for (uint32_t i = 0; i < bytes; i += 4) image_.Write<uint32_t>(next_ + i, kPattern);
            ctx.r3 = next_;
            next_ += (bytes + 15u) & ~15u;
        });
        fakes_.Bind(pr::kFree, [this](PPCContext& ctx, uint8_t*) { freed_.push_back(static_cast<uint32_t>(ctx.r3)); });
        fakes_.Bind(pr::kReadSettings, [this](PPCContext& ctx, uint8_t*) {
            const auto r = [&ctx](int n) { return static_cast<uint32_t>(ctx.gpr(n)); };
            reads_.push_back({r(3), r(4), r(5), r(6), r(7), r(8), r(9), image_.Read<uint32_t>(r(7))});
            if (r(8) == 0) image_.Write<uint32_t>(r(7), kResultsBytes);
            ctx.r3 = r(8) == 0 ? 122u : 997u;
        });
    }

    void Run(uint32_t user) {
        PPCContext ctx = test_support::CallerContext(user);
        const uint64_t sp = ctx.r1, r31 = ctx.r31, r30 = ctx.r30, r29 = ctx.r29;
        sub_82149178(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp);
        EXPECT_EQ(ctx.r31, r31);
        EXPECT_EQ(ctx.r30, r30);
        EXPECT_EQ(ctx.r29, r29);
        EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t Record(uint32_t i, uint32_t field) const { return Word(pr::kSettings + pr::kSettingBytes * i + field); }

    // Every word of the setting records, the results words and the request
    // block (and one word either side of it) set to the pattern.
    void FillWords() const {
        for (uint32_t a = pr::kSettings; a < pr::kSettings + pr::kSettingBytes * pr::kSettingCount; a += 4)
            image_.Write<uint32_t>(a, kPattern);
        for (uint32_t a = st::kAsyncBlock - 4; a < st::kAsyncBlock + st::kAsyncBlockBytes + 4; a += 4)
            image_.Write<uint32_t>(a, kPattern);
        image_.Write<uint32_t>(pr::kResultsSize, kPattern);
    }

    // What a read leaves, given the allocator's first block.
    void ExpectPrepared(uint32_t arena, uint32_t user) const {
        for (uint32_t a = st::kAsyncBlock; a < st::kAsyncBlock + st::kAsyncBlockBytes; a += 4) EXPECT_EQ(Word(a), 0u);
        EXPECT_EQ(Word(st::kAsyncBlock - 4), kPattern);
        EXPECT_EQ(Word(st::kAsyncBlock + st::kAsyncBlockBytes), kPattern);

        std::vector<uint32_t> sizes = {kResultsBytes};
        for (uint32_t i = 0; i < pr::kSettingCount; ++i) sizes.push_back(i < 23 ? 512u : 1000u);
        EXPECT_EQ(sizes_, sizes);

        EXPECT_EQ(Word(pr::kResultsSize), kResultsBytes);
        EXPECT_EQ(Word(pr::kResults), arena);
        for (uint32_t i = 0; i < kResultsBytes; i += 4) ASSERT_EQ(Word(arena + i), 0u) << "results +" << i;

        uint32_t block = arena + ((kResultsBytes + 15u) & ~15u);
        for (uint32_t i = 0; i < pr::kSettingCount; ++i) {
            SCOPED_TRACE(testing::Message() << "setting " << i);
            const bool short_one = i < 23;
            EXPECT_EQ(Record(i, pr::kDataSize), short_one ? 256u : 1000u);
            EXPECT_EQ(Record(i, pr::kData), block);
            for (uint32_t f = 0; f < pr::kDataSize; f += 4) EXPECT_EQ(Record(i, f), kPattern) << "+" << f;
            EXPECT_EQ(Word(block), short_one ? kPattern : 0u);
            EXPECT_EQ(Word(block + (short_one ? 508u : 996u)), short_one ? kPattern : 0u);
            block += short_one ? 512u : 1008u;
        }

        const Read size_query{0, 0, 26, pr::kSettingIds, pr::kResultsSize, 0, 0, 0};
        const Read read{0, user, 26, pr::kSettingIds, pr::kResultsSize, arena, st::kAsyncBlock, kResultsBytes};
        EXPECT_EQ(reads_, (std::vector<Read>{size_query, read}));
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_ = 0;
    std::vector<uint32_t> sizes_, freed_;
    std::vector<Read> reads_;
};

TEST_F(ProfileRead, TheFirstReadFreesNothingAndPreparesTheResultsAndTheSettingsBuffers) {
    constexpr uint32_t kArena = 0x4C000000u;
    Bind(kArena);
    FillWords();
    image_.Write<uint32_t>(pr::kResults, 0);
    Run(2);
    EXPECT_TRUE(freed_.empty());
    ExpectPrepared(kArena, 2);
}

// A later read frees the results buffer and then each setting's data buffer
// in record order (the title's free takes a 0 word and frees nothing), and
// prepares them all again; the new blocks end at 2^32.
TEST_F(ProfileRead, ALaterReadFreesTheLastResultsAndDataBuffersFirst) {
    constexpr uint32_t kTotal = ((kResultsBytes + 15u) & ~15u) + 23 * 512 + 3 * 1008;
    constexpr uint32_t kArena = static_cast<uint32_t>(0x100000000ull - kTotal);
    Bind(kArena);
    FillWords();
    constexpr uint32_t kOldResults = 0x4D000010u;
    image_.Write<uint32_t>(pr::kResults, kOldResults);
    std::vector<uint32_t> expected_frees = {kOldResults};
    for (uint32_t i = 0; i < pr::kSettingCount; ++i) {
        const uint32_t data = i == 7 ? 0u : 0x4D100000u + 0x1000u * i;
        image_.Write<uint32_t>(pr::kSettings + pr::kSettingBytes * i + pr::kData, data);
        expected_frees.push_back(data);
    }
    Run(3);
    EXPECT_EQ(freed_, expected_frees);
    ExpectPrepared(kArena, 3);
    EXPECT_EQ(next_, 0u) << "the last block ends at 2^32";
}

}  // namespace
}  // namespace online_layer_test::profile_read_unit
