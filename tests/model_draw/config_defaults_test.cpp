// The model configuration's initialisers against the host model of
// config_model.h: a byte map per initialiser over blocks filled with two
// canary patterns (every byte the defaults do not name keeps its canary), on
// both title-word sets, with the title's memset run natively and through its
// translated body; the defaults read back as the game's code reads them; the
// order in which the parameter block's entries are filled; the parameter
// copy into a kind-0 object; a parameter block and a configuration whose
// bytes end at, or run across, the top of the guest window; and the race
// scene data's constructor reaching ModelConfig::Prepare.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "c_runtime/flags.h"
#include "model_draw/config_model.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "records/race_scene.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::ScopedSwitch;
using test_support::physics::ConstantSet;
namespace cfg = model_draw_test::config;

constexpr uint32_t kMemset = 0x825A71D0u;
constexpr uint32_t kMemcpy = 0x825A7410u;
constexpr uint32_t kInitParamEntry = 0x820D0A20u;
constexpr uint32_t kBlock = test_support::kScratch + 0x1000;
constexpr uint32_t kMargin = 64;  // canary bytes kept before and after each block

// Two canaries, the second the complement of the first, so that a byte the
// code should write but whose value happens to equal one canary still shows.
uint8_t Canary(uint32_t address, int pattern) {
    const uint8_t c = static_cast<uint8_t>((address * 131u + 77u) ^ (address >> 8));
    return pattern == 0 ? c : static_cast<uint8_t>(~c);
}

struct World {
    GuestImage image;
    FakeCallees fakes{image};
    ConstantSet set;
    unsigned memsets = 0;

    World(ConstantSet s, bool native_memset) : set(s) {
        test_support::physics::WriteTitleConstants(image, set);
        if (!native_memset) {
            // The title's memset body: the low byte of r4, r5 times, from r3 up,
            // wrapping at the top of the window; r3 stays.
            fakes.BindBody(kMemset, [this](PPCContext& ctx, uint8_t* base) {
                ++memsets;
                const uint32_t to = static_cast<uint32_t>(ctx.r3);
                for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i)
                    base[static_cast<uint32_t>(to + i)] = static_cast<uint8_t>(ctx.r4);
            });
        }
    }
    cfg::Word Words() const {
        return [s = set](uint32_t address) { return test_support::physics::TitleWordValue(address, s); };
    }
    // Fills [at - margin, at + size + margin) with the canary, wrapping.
    void Fill(uint32_t at, uint32_t size, int pattern) const {
        for (uint32_t i = 0; i < size + 2 * kMargin; ++i) {
            const uint32_t a = at - kMargin + i;
            image.Write<uint8_t>(a, Canary(a, pattern));
        }
    }
    std::vector<uint8_t> Read(uint32_t at, uint32_t size) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < size + 2 * kMargin; ++i) out.push_back(image.Read<uint8_t>(at - kMargin + i));
        return out;
    }
    std::vector<uint8_t> Canaries(uint32_t at, uint32_t size, int pattern) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < size + 2 * kMargin; ++i) out.push_back(Canary(at - kMargin + i, pattern));
        return out;
    }
    PPCContext Call(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        PPCContext ctx = MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.lr = 0x82001234u;
        function(ctx, image.base());
        return ctx;
    }
};

// The first offset (from the block's first byte; negative in the margin
// before) at which two maps differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "first difference at block offset " + std::to_string(static_cast<long>(i) - kMargin) + ": got " +
                   std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    return "no difference";
}

struct Initialiser {
    const char* name;
    PPCFunc* function;
    uint32_t size;
    void (*model)(cfg::Bytes&, uint32_t, const cfg::Word&);
    unsigned memsets;  // the title's memset calls it makes
};

const Initialiser kInitialisers[] = {
    {"InitParamEntry", &sub_820D0A20, 64, &cfg::ParamEntry, 0},
    {"InitFloatTables", &sub_820D0A98, 3696, &cfg::FloatTables, 0},
    {"ComputeParamFloats", &sub_820D45B0, 3696, &cfg::ParamFloats, 0},
    {"InitBlock60", &sub_820D3558, 60, &cfg::Block60, 1},
    {"InitBlock120", &sub_820D3840, 120, &cfg::Block120, 1},
    {"InitRecord24", &sub_820D34B8, 144, &cfg::Record24, 1},
    {"InitBlock156", &sub_820D3900, 156, &cfg::Block156, 0},
    {"InitBlock52", &sub_820D34E0, 52, &cfg::Block52, 1},
    {"SetDefaultTriplet", &sub_820D3B38, 12, &cfg::DefaultTriplet, 0},
    {"ClearPair36", &sub_820D0D50, 44, &cfg::ClearPair36, 0},
    {"ModelConfigInit", &sub_820D9810, 4256, &cfg::ConfigInit, 4},
    {"ModelConfigPrepare", &sub_820DB240, 4256, &cfg::ConfigPrepare, 0},
};

// The map the host model gives for a block at `at` over canary `pattern`.
std::vector<uint8_t> Expected(const World& w, const Initialiser& init, uint32_t at, int pattern) {
    cfg::Bytes b(w.Canaries(at, init.size, pattern));
    init.model(b, kMargin, w.Words());
    return b.bytes();
}

using MapParam = std::tuple<int, ConstantSet, bool>;

class InitialiserMaps : public testing::TestWithParam<MapParam> {};

TEST_P(InitialiserMaps, WriteExactlyTheNamedBytes) {
    const auto& [index, set, native] = GetParam();
    const Initialiser& init = kInitialisers[index];
    ScopedSwitch memset_switch(FLAGS_native_c_runtime_storage_(), native);
    for (int pattern = 0; pattern < 2; ++pattern) {
        World w(set, native);
        w.Fill(kBlock, init.size, pattern);
        const PPCContext ctx = w.Call(init.function, kBlock);
        const std::vector<uint8_t> got = w.Read(kBlock, init.size);
        const std::vector<uint8_t> want = Expected(w, init, kBlock, pattern);
        EXPECT_EQ(got, want) << init.name << " canary " << pattern << ": " << FirstDifference(got, want);
        EXPECT_EQ(w.memsets, native ? 0u : init.memsets) << init.name;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100) << "the frame is closed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, InitialiserMaps,
    testing::Combine(testing::Range(0, static_cast<int>(std::size(kInitialisers))),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Bool()),
    [](const testing::TestParamInfo<MapParam>& info) {
        return std::string(kInitialisers[std::get<0>(info.param)].name) +
               (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
               (std::get<2>(info.param) ? "NativeMemset" : "TranslatedMemset");
    });

// The defaults as the pool-A set-ups and the car model read them, straight
// from guest memory.
TEST(ModelConfigDefaults, ModelNumberEntryIndexesCodesKindsAndFlags) {
    World w(ConstantSet::kScrambled, true);
    w.Fill(kBlock, 4256, 0);
    w.Call(&sub_820D9810, kBlock);
    const uint32_t p = kBlock + 16;
    EXPECT_EQ(w.image.Read<uint32_t>(kBlock), 1u) << "state";
    EXPECT_EQ(w.image.Read<int32_t>(p), -1) << "model number";
    std::vector<uint32_t> entries;
    for (uint32_t e = 0; e < 54; ++e) entries.push_back(p + 176 + 64 * e);
    for (uint32_t e : entries) EXPECT_EQ(w.image.Read<int32_t>(e), -1) << "index of the entry at +" << e - p;
    const uint32_t codes[16] = {0, 0, 1, 2, 3, 29, 36, 31, 32, 37, 34, 35, 0, 0, 0, 0};
    for (uint32_t c = 0; c < 16; ++c) EXPECT_EQ(w.image.Read<uint32_t>(p + 3632 + 4 * c), codes[c]) << "code " << c;
    for (uint32_t at : {176u, 240u, 304u}) EXPECT_EQ(w.image.Read<uint32_t>(p + at + 8), 8u) << "+" << at;
    for (uint32_t at : {368u, 432u, 496u}) EXPECT_EQ(w.image.Read<uint32_t>(p + at + 8), 0u) << "+" << at;
    // The 48 group entries: flag 1 only in the groups from +1328 and +3248.
    for (uint32_t at = 560; at < 3632; at += 64) {
        const bool flagged = (at >= 1328 && at < 1328 + 384) || (at >= 3248 && at < 3248 + 384);
        EXPECT_EQ(w.image.Read<uint32_t>(p + at + 4), flagged ? 1u : 0u) << "flag of the entry at +" << at;
    }
    EXPECT_EQ(w.image.Read<uint32_t>(p + 1328 + 8), 1u);
    EXPECT_EQ(w.image.Read<uint32_t>(p + 3248 + 8), 5u);
}

TEST(ModelConfigDefaults, ComputeParamFloatsChangesOnlyTheRowsFourthValues) {
    World w(ConstantSet::kScrambled, true);
    const uint32_t one = test_support::physics::TitleWordValue(0x82000A30u, ConstantSet::kScrambled);
    w.Fill(kBlock, 3696, 0);
    w.Call(&sub_820D45B0, kBlock);
    unsigned changed = 0;
    for (uint32_t o = 0; o < 3696; o += 4) {
        uint32_t canary = 0;
        for (uint32_t i = 0; i < 4; ++i) canary = canary << 8 | Canary(kBlock + o + i, 0);
        const uint32_t now = w.image.Read<uint32_t>(kBlock + o);
        if (now == canary) continue;
        ++changed;
        EXPECT_EQ(now, one) << "+" << o;
        EXPECT_EQ(o % 16, 12u) << "+" << o << " is no row's fourth value";
    }
    EXPECT_EQ(changed, 9u + 2u * 54u);
}

TEST(ModelConfigDefaults, EntriesAreFilledSixFirstThenEntryByEntryAcrossTheGroups) {
    World w(ConstantSet::kPlausible, true);
    w.fakes.BindBody(kInitParamEntry);
    w.Call(&sub_820D0A98, kBlock);
    std::vector<uint32_t> order;
    for (const auto& call : w.fakes.CallsTo(kInitParamEntry))
        order.push_back(static_cast<uint32_t>(call.at_entry.r3) - kBlock);
    EXPECT_EQ(order, cfg::EntryFillOrder());
    ASSERT_EQ(order.size(), 54u);
    EXPECT_EQ(order[6], 560u) << "entry 0 of group 0";
    EXPECT_EQ(order[7], 560u + 384u) << "then entry 0 of group 1";
}

TEST(ModelConfigDefaults, NativeAndTranslatedMemsetGiveTheSameConfiguration) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        std::vector<uint8_t> maps[2];
        for (bool native : {false, true}) {
            ScopedSwitch memset_switch(FLAGS_native_c_runtime_storage_(), native);
            World w(set, native);
            w.Fill(kBlock, 4256, 1);
            w.Call(&sub_820D9810, kBlock);
            maps[native] = w.Read(kBlock, 4256);
            EXPECT_EQ(w.memsets, native ? 0u : 4u);
        }
        EXPECT_EQ(maps[0], maps[1]) << FirstDifference(maps[0], maps[1]);
    }
}

TEST(ModelConfigDefaults, CopyParamsCopiesTheBlockToTheObjectsPlusThirtyTwo) {
    constexpr uint32_t kSource = kBlock + 0x2000, kObject = kBlock;
    for (bool native : {false, true}) {
        ScopedSwitch memcpy_switch(FLAGS_native_memcpy_storage_(), native);
        World w(ConstantSet::kScrambled, true);
        w.Fill(kObject, 3696 + 32, 0);
        for (uint32_t i = 0; i < 3696; ++i) w.image.Write<uint8_t>(kSource + i, Canary(kSource + i, 1));
        w.Call(&sub_820D3C70, kObject, kSource);
        std::vector<uint8_t> want = w.Canaries(kObject, 3696 + 32, 0);
        for (uint32_t i = 0; i < 3696; ++i) want[kMargin + 32 + i] = Canary(kSource + i, 1);
        const std::vector<uint8_t> got = w.Read(kObject, 3696 + 32);
        EXPECT_EQ(got, want) << (native ? "native" : "translated") << " memcpy: " << FirstDifference(got, want);
    }
}

// Top of the window: a parameter block whose last byte is 0xFFFFFFFF, and a
// configuration whose 120-byte block runs across the top, so that its memset
// continues at guest 0.
TEST(ModelConfigDefaults, BlocksAtAndAcrossTheTopOfTheWindow) {
    struct Placed {
        const Initialiser& init;
        uint32_t at;
    };
    const Placed placed[] = {
        {kInitialisers[1], 0u - 3696u},                 // InitFloatTables, ending at 2^32
        {kInitialisers[2], 0u - 3696u},                 // ComputeParamFloats, ending at 2^32
        {kInitialisers[10], 0u - (3772u + 28u)},        // Init: the 120-byte block from 2^32 - 28
        {kInitialisers[11], 0u - 4256u},                // Prepare, ending at 2^32
    };
    for (const Placed& p : placed)
        for (bool native : {false, true}) {
            ScopedSwitch memset_switch(FLAGS_native_c_runtime_storage_(), native);
            World w(ConstantSet::kScrambled, native);
            w.Fill(p.at, p.init.size, 0);
            w.Call(p.init.function, p.at);
            const std::vector<uint8_t> got = w.Read(p.at, p.init.size);
            const std::vector<uint8_t> want = Expected(w, p.init, p.at, 0);
            EXPECT_EQ(got, want) << p.init.name << (native ? " native" : " translated") << ": "
                                 << FirstDifference(got, want);
        }
}

// The race scene data's constructor prepares its seven car slots'
// configurations through the built ModelConfig::Prepare and its callees.
TEST(ModelConfigCallers, RaceSceneDataPreparesEveryCarSlotsConfiguration) {
    namespace data = race_scene::data;
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        World w(set, true);
        w.Fill(kBlock, data::kSize, 0);
        const PPCContext ctx = w.Call(&sub_8215D6C8, kBlock);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock);
        cfg::Bytes want(w.Canaries(kBlock, data::kSize, 0));
        for (uint32_t k = 0; k < 7; ++k)
            cfg::ConfigPrepare(want, kMargin + data::kCarSlots + 16 + data::kCarSlotSize * k, w.Words());
        // The constructor's own words: the w of each light record's five vectors.
        for (uint32_t i = 0; i < data::kLightRecordCount; ++i)
            for (uint32_t v = 0; v < 5; ++v)
                want.Put(kMargin + data::kLightRecords + data::kLightRecordSize * i + 16 * v + 28,
                         w.Words()(0x82000A30u));
        const std::vector<uint8_t> got = w.Read(kBlock, data::kSize);
        EXPECT_EQ(got, want.bytes()) << FirstDifference(got, want.bytes());
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
