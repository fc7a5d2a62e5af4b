// The car model's draw block: CarDrawBlock::ResetW and CarDrawBlock::Init
// word for word against a map written from the title's behaviour, over a
// block filled with a canary (every word the functions do not name keeps
// it), on both title-word sets and on a set of denormal words, entered with
// the flush bits set and clear; Init's nine copies of the identity in their
// order; and a block whose last byte is 0xFFFFFFEF, copied through the
// native and the translated memcpy.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "car_models/car_model_calls.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::physics::ConstantSet;
namespace db = car_draw_block;
namespace fn = car_model_fn;

constexpr uint32_t kBlock = test_support::kScratch + 0x3000;
constexpr uint32_t kMargin = 64;
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100;

// The words the block reads, in the three sets the tests use: the shared
// plausible and scrambled ones, and denormal singles of both signs (which a
// store made while flush-to-zero is on would turn into zeros).
enum class Words { kPlausible, kScrambled, kDenormal };
constexpr uint32_t kRead[] = {0x82000A30u, 0x82000A34u, 0x8200296Cu, 0x82002A10u, 0x82002208u};
constexpr uint32_t kDenormals[] = {0x00000001u, 0x807FFFFFu, 0x00400000u, 0x80000003u, 0x0012345Fu};

uint32_t WordOf(Words set, uint32_t address) {
    if (set == Words::kDenormal) {
        for (size_t i = 0; i < std::size(kRead); ++i)
            if (kRead[i] == address) return kDenormals[i];
    }
    return test_support::physics::TitleWordValue(
        address, set == Words::kPlausible ? ConstantSet::kPlausible : ConstantSet::kScrambled);
}

uint32_t CanaryWord(uint32_t address) { return 0xC0DE0000u ^ (address * 2654435761u) >> 8; }

struct Block {
    GuestImage image;
    FakeCallees fakes{image};
    Words set;

    explicit Block(Words s) : set(s) {
        test_support::physics::WriteTitleConstants(
            image, s == Words::kPlausible ? ConstantSet::kPlausible : ConstantSet::kScrambled);
        for (uint32_t a : kRead) image.Write<uint32_t>(a, WordOf(s, a));
    }
    void Fill(uint32_t at) const {
        for (uint32_t o = 0; o < db::kSize + 2 * kMargin; o += 4) image.Write<uint32_t>(at - kMargin + o, CanaryWord(at - kMargin + o));
    }
    std::vector<uint32_t> Read(uint32_t at) const {
        std::vector<uint32_t> out;
        for (uint32_t o = 0; o < db::kSize + 2 * kMargin; o += 4) out.push_back(image.Read<uint32_t>(at - kMargin + o));
        return out;
    }
    PPCContext Run(PPCFunc* function, uint32_t at, bool flush_on_entry) {
        PPCContext ctx = test_support::MakeContext(kEntryR1);
        ctx.r3 = at;
        ctx.lr = 0x82101234u;
        if (flush_on_entry) ctx.fp_control = test_support::kDefaultFpControl | guest::kFlushBits;
        _mm_setcsr(ctx.fp_control);
        function(ctx, image.base());
        _mm_setcsr(test_support::kDefaultFpControl);
        return ctx;
    }
};

// The maps, written from the title's behaviour: word o / 4 of the block
// (after the margin) for each offset the function writes.
struct Map {
    std::vector<uint32_t> words;
    uint32_t at;
    void Put(uint32_t offset, uint32_t value) { words[(kMargin + offset) / 4] = value; }
};

Map Canaries(uint32_t at) {
    Map m{{}, at};
    for (uint32_t o = 0; o < db::kSize + 2 * kMargin; o += 4) m.words.push_back(CanaryWord(at - kMargin + o));
    return m;
}

Map ResetWMap(uint32_t at, Words set) {
    Map m = Canaries(at);
    const uint32_t one = WordOf(set, 0x82000A30u);
    for (uint32_t row = 16; row < 592; row += 16) m.Put(row + 12, one);
    m.Put(668, one);
    m.Put(684, one);
    return m;
}

constexpr uint32_t kOneBits = 0x3F800000u;  // the code's own 1.0

void PutIdentity(Map& m, uint32_t offset) {
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) m.Put(offset + 16 * r + 4 * c, r == c ? kOneBits : 0u);
}

Map InitMap(uint32_t at, Words set) {
    Map m = Canaries(at);
    const uint32_t f0 = WordOf(set, 0x82000A34u);
    for (uint32_t o : {0u, 4u, 8u, 12u}) m.Put(o, 0);
    PutIdentity(m, 16);
    for (uint32_t k = 0; k < 4; ++k) {
        PutIdentity(m, 80 + 64 * k);
        PutIdentity(m, 336 + 64 * k);
        m.Put(596 + 4 * k, 2);
        m.Put(612 + 4 * k, f0);
    }
    m.Put(592, 0);
    m.Put(628, WordOf(set, 0x8200296Cu));
    m.Put(632, WordOf(set, 0x82002A10u));
    m.Put(636, WordOf(set, 0x82002208u));
    m.Put(640, f0);
    for (uint32_t o = 656; o < 688; o += 4) m.Put(o, f0);
    m.Put(688, 0);
    m.Put(692, f0);
    m.Put(696, f0);
    m.Put(700, f0);
    m.Put(724, 0);
    m.Put(728, 0);
    m.Put(732, 1);
    return m;
}

std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "block offset " + std::to_string(static_cast<long>(4 * i) - static_cast<long>(kMargin)) +
                   ": got " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    return "";
}

struct BlockCase {
    const char* name;
    Words set;
    bool flush_on_entry;
    bool native_memcpy;
};

class DrawBlockMaps : public testing::TestWithParam<BlockCase> {};

TEST_P(DrawBlockMaps, ResetWWritesTheRowsFourthWordsAndTwoMore) {
    const BlockCase& c = GetParam();
    Block b(c.set);
    b.Fill(kBlock);
    const PPCContext ctx = b.Run(&sub_820DA108, kBlock, c.flush_on_entry);
    const std::vector<uint32_t> got = b.Read(kBlock), want = ResetWMap(kBlock, c.set).words;
    EXPECT_EQ(got, want) << FirstDifference(got, want);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
}

TEST_P(DrawBlockMaps, InitWritesEveryNamedWordAndNoOther) {
    const BlockCase& c = GetParam();
    ScopedSwitch memcpy_switch(FLAGS_native_memcpy_storage_(), c.native_memcpy);
    Block b(c.set);
    b.Fill(kBlock);
    const PPCContext ctx = b.Run(&sub_820D9F50, kBlock, c.flush_on_entry);
    const std::vector<uint32_t> got = b.Read(kBlock), want = InitMap(kBlock, c.set).words;
    EXPECT_EQ(got, want) << FirstDifference(got, want);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1) << "the frame is closed";
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82101234u);
    EXPECT_NE(ctx.fp_control & guest::kFlushBits, 0u) << "vector code leaves the flush mode on";
}

// The same block at the top of the window: its last word is 0xFFFFFFEC.
TEST_P(DrawBlockMaps, BlockEndingAtTheTopOfTheWindow) {
    const BlockCase& c = GetParam();
    constexpr uint32_t kTop = 0xFFFFFFF0u - db::kSize;
    ScopedSwitch memcpy_switch(FLAGS_native_memcpy_storage_(), c.native_memcpy);
    Block b(c.set);
    b.Fill(kTop);
    b.Run(&sub_820DA108, kTop, c.flush_on_entry);
    const std::vector<uint32_t> after_reset = b.Read(kTop), reset = ResetWMap(kTop, c.set).words;
    EXPECT_EQ(after_reset, reset) << "ResetW: " << FirstDifference(after_reset, reset);
    b.Run(&sub_820D9F50, kTop, c.flush_on_entry);  // Init overwrites every word ResetW wrote
    const std::vector<uint32_t> got = b.Read(kTop), want = InitMap(kTop, c.set).words;
    EXPECT_EQ(got, want) << "Init: " << FirstDifference(got, want);
}

const BlockCase kBlockCases[] = {
    {"PlausibleFlushOff", Words::kPlausible, false, true},
    {"ScrambledFlushOn", Words::kScrambled, true, true},
    {"DenormalFlushOn", Words::kDenormal, true, true},
    {"DenormalFlushOff", Words::kDenormal, false, true},
    {"DenormalFlushOnTranslatedMemcpy", Words::kDenormal, true, false},
    {"ScrambledFlushOffTranslatedMemcpy", Words::kScrambled, false, false},
};

INSTANTIATE_TEST_SUITE_P(Sets, DrawBlockMaps, testing::ValuesIn(kBlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Init's copies of its identity: the world matrix, then for k = 0..3 the
// second set's matrix k before the first set's, each 64 bytes from one
// 16-aligned identity in Init's own frame.
TEST(DrawBlockInit, CopiesTheIdentityNineTimesInOrder) {
    ScopedSwitch memcpy_switch(FLAGS_native_memcpy_storage_(), false);
    Block b(Words::kScrambled);
    b.fakes.BindBody(fn::kMemcpy, [](PPCContext& ctx, uint8_t* base) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
            base[static_cast<uint32_t>(ctx.r3 + i)] = base[static_cast<uint32_t>(ctx.r4 + i)];
    });
    b.Fill(kBlock);
    b.Run(&sub_820D9F50, kBlock, true);
    const std::vector<test_support::RecordedCall> calls = b.fakes.Calls();
    ASSERT_FALSE(calls.empty());
    const uint32_t identity = static_cast<uint32_t>(calls[0].at_entry.r4);
    EXPECT_EQ(identity % 16, 0u);
    EXPECT_LT(identity, kEntryR1);
    std::vector<car_model_calls::Expected> want{{fn::kMemcpy, kBlock + 16, identity, 64}};
    for (uint32_t k = 0; k < 4; ++k) {
        want.push_back({fn::kMemcpy, kBlock + 336 + 64 * k, identity, 64});
        want.push_back({fn::kMemcpy, kBlock + 80 + 64 * k, identity, 64});
    }
    EXPECT_EQ(car_model_calls::Compare(calls, want), "");
    EXPECT_EQ(car_model_calls::CheckFrames(b.image, calls, {fn::kDrawBlockInit, fn::kDrawBlockResetW}, kEntryR1), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
