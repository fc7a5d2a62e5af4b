// The skill block's reset, clear, source and load: on a block whose every
// byte reads differently, what each writes (the default or loaded values,
// idle triggers, the starting bonus moved as a raw word, even a signalling
// NaN) and what each keeps (the source, the enabled word, +18/+19 and each
// trigger state's fourth byte), in both forms, and that both leave the same
// words and r3.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai_drivers_guest.h"
#include "support/scoped_switch.h"
#include "skill_forms.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

// Exponent all ones, quiet bit clear, payload 5. Converting it to double and back on the host
// would set the quiet bit and give 0x7FC00005, so the exact word survives only a copy of the raw
// bits.
constexpr uint32_t kSignallingBonus = 0x7F800005u;
constexpr uint32_t kTable = test_support::kScratch + 0x3000u;  // a skill table of no parameter record
// Both int16 extremes, both signs and seven different values, so a wrong sign extension, byte
// order or index shows up in at least one of them.
constexpr int16_t kTableValues[7] = {-32768, 32767, 1, -1, 0x1234, -0x1234, 9};

enum class Op { kReset, kClear, kSetSource, kLoad };

// One call on the block: what is put in place before it, then what must be there after it. The
// expectations hold for both forms.
struct BlockCase {
    std::string name;
    Op op;
    // A non-zero word that shows whether the call kept, cleared or replaced the source. The load
    // cases give their own, since the load reads its table through it.
    uint32_t source_before = 0x51525354u;  // the block's source before the call
    uint64_t r4 = 0;                       // SetSource's source
    std::optional<uint32_t> set_up_origin; // the race data's word, unset: no race data
    // What the block holds afterwards.
    std::vector<int16_t> values;
    uint32_t source;
    // False means the enabled word must read 0 afterwards, not merely that it changed.
    bool enabled_kept;
};

// gtest finds this by argument-dependent lookup, so it must stay in BlockCase's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

const std::vector<int16_t> kDefaults = {500, 80, -100, 0, 0, 0, 0};
// A load without a table differs from the reset defaults: the second value is 100 instead of 80,
// and the fourth is -5 while the race data's origin word is 0. Any other origin gives
// kUntabledOrigin, with 0 in the fourth place.
const std::vector<int16_t> kUntabled = {500, 100, -100, -5, 0, 0, 0};
const std::vector<int16_t> kUntabledOrigin = {500, 100, -100, 0, 0, 0, 0};
const std::vector<int16_t> kLoaded(kTableValues, kTableValues + 7);

// SetSource expects the defaults although its table holds other values: it only binds the table,
// and a load must follow to read it. Its r4 carries garbage above the low word, which must not
// reach the stored source. Origins 1 and 0x80000000 expect the same values, so the choice hangs on
// the whole word being non-zero, not on its sign or lowest bit.
std::vector<BlockCase> BlockCases() {
    return {
        {.name = "Reset", .op = Op::kReset, .values = kDefaults, .source = 0x51525354u, .enabled_kept = true},
        {.name = "Clear", .op = Op::kClear, .values = kDefaults, .source = 0, .enabled_kept = false},
        {.name = "SetSource", .op = Op::kSetSource, .r4 = kTable | kUpperGarbage, .values = kDefaults,
         .source = kTable, .enabled_kept = false},
        {.name = "SetSourceNone", .op = Op::kSetSource, .r4 = 0, .values = kDefaults, .source = 0,
         .enabled_kept = false},
        {.name = "LoadTable", .op = Op::kLoad, .source_before = kTable, .set_up_origin = 0, .values = kLoaded,
         .source = kTable, .enabled_kept = true},
        {.name = "LoadNoTableOriginZero", .op = Op::kLoad, .source_before = 0, .set_up_origin = 0,
         .values = kUntabled, .source = 0, .enabled_kept = true},
        {.name = "LoadNoTableOriginOne", .op = Op::kLoad, .source_before = 0, .set_up_origin = 1,
         .values = kUntabledOrigin, .source = 0, .enabled_kept = true},
        {.name = "LoadNoTableOriginTopBit", .op = Op::kLoad, .source_before = 0, .set_up_origin = 0x80000000u,
         .values = kUntabledOrigin, .source = 0, .enabled_kept = true},
        // Without race data the title reads the word at 670,448 of page 0: 0 here.
        {.name = "LoadNoTableNoRaceData", .op = Op::kLoad, .source_before = 0, .values = kUntabled, .source = 0,
         .enabled_kept = true},
    };
}

void Translated(Op op, PPCContext& c, uint8_t* base) {
    // The switch is held off for the whole call and goes back to its former setting on return.
    test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
    switch (op) {
        case Op::kReset: ai_guest::AiSkill_Reset(c, base); break;
        case Op::kClear: ai_guest::AiSkill_Clear(c, base); break;
        case Op::kSetSource: ai_guest::AiSkill_SetSource(c, base); break;
        case Op::kLoad: ai_guest::AiSkill_Load(c, base); break;
    }
}
void Native(Op op, PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
    // The native functions take plain 32-bit addresses, so the upper halves of r3 and r4 are
    // dropped here. The context itself is not written, which is how r3 comes out unchanged in this
    // form.
    const uint32_t skill = Low(c.r3);
    switch (op) {
        case Op::kReset: ai_drivers::ResetSkill(base, skill); break;
        case Op::kClear: ai_drivers::ClearSkill(base, skill); break;
        case Op::kSetSource: ai_drivers::SetSkillSource(base, skill, Low(c.r4)); break;
        case Op::kLoad: ai_drivers::LoadSkill(base, skill); break;
    }
}

class SkillBlock : public ::testing::TestWithParam<BlockCase> {
protected:
    void SetUp() override {
        const BlockCase& c = GetParam();
        // The table is written in every case, including those that must not read it.
        for (uint32_t k = 0; k < 7; ++k) world_.image().Write<int16_t>(kTable + 2 * k, kTableValues[k]);
        world_.ScrambleBlock();
        // This must follow the scramble, which would otherwise overwrite the source.
        world_.image().Write<uint32_t>(world_.skill() + sk::kSource, c.source_before);
        phys::WriteKWord(world_.image(), kStartingBonusWord, kSignallingBonus);
        // An origin of 0 still places race data; only an unset one leaves the race data out.
        if (c.set_up_origin) world_.ai().PlaceRaceData({.set_up_origin = *c.set_up_origin});
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        // Garbage in the upper half checks that the forms address the block by the low word alone
        // and hand r3 back whole.
        ctx.r3 = world_.skill() | kUpperGarbage;
        ctx.r4 = GetParam().r4;
        return ctx;
    }
    test_support::ScratchMask Frames() const {
        namespace f = ai_drivers::skill_frames;
        // The reset gets an empty mask, with no stack words set aside. The other operations get
        // one frame at the entry r1, where SetSource has its own size of saved-register area.
        if (GetParam().op == Op::kReset) return {};
        const uint32_t saved = GetParam().op == Op::kSetSource ? f::kSetSourceSaved : f::kCallSaved;
        return phys::FrameWords(kEntryR1, {{.depth = 0, .size = f::kCall, .saved_bytes = saved}});
    }
    SkillWorld world_;
};

TEST_P(SkillBlock, NativeMatchesTranslated) {
    const Op op = GetParam().op;
    const auto outcome = test_support::RunTwoForms(
        world_.image(), Entry(), [op](PPCContext& c, uint8_t* base) { Translated(op, c, base); },
        [op](PPCContext& c, uint8_t* base) { Native(op, c, base); }, Frames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, world_.skill() | kUpperGarbage) << "r3 keeps the skill block";
}

TEST_P(SkillBlock, WritesTheBlock) {
    const BlockCase& c = GetParam();
    const uint32_t skill = world_.skill();
    // Taken before either form runs, as the values that must survive.
    const uint32_t enabled_before = world_.image().Read<uint32_t>(skill + sk::kEnabled);
    const uint16_t kept18 = world_.image().Read<uint16_t>(skill + 18);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // Each form starts from a fresh clone, so the second never sees the first one's results,
        // and the world's image stays as the record of the state before the call.
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        if (native)
            Native(c.op, ctx, image.base());
        else
            Translated(c.op, ctx, image.base());
        for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(image.Read<int16_t>(skill + sk::kValues + 2 * k), c.values[k]) << k;
        // Each trigger state takes four bytes: a halfword and a byte that go to 0, then a byte
        // that keeps its scrambled value. State 2 starts 8 bytes into the triggers.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t state = skill + sk::kTriggers + 4 * k;
            EXPECT_EQ(image.Read<uint16_t>(state), 0u);
            EXPECT_EQ(image.Read<uint8_t>(state + 2), 0u);
            EXPECT_EQ(image.Read<uint8_t>(state + 3), world_.image().Read<uint8_t>(state + 3)) << "not written";
        }
        // Compared as an integer, since a NaN read as a float is not equal even to itself.
        EXPECT_EQ(image.Read<uint32_t>(skill + sk::kBonus), kSignallingBonus) << "the starting bonus moves as a word";
        EXPECT_EQ(image.Read<uint32_t>(skill + sk::kSource), c.source);
        EXPECT_EQ(image.Read<uint32_t>(skill + sk::kEnabled), c.enabled_kept ? enabled_before : 0u);
        EXPECT_EQ(image.Read<uint16_t>(skill + 18), kept18) << "+18 and +19 are not the block's";
    }
}

// The case names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Operations, SkillBlock, ::testing::ValuesIn(BlockCases()),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// A reset after a load puts the defaults back over the table's values and
// keeps the source and the enabled word; the running triggers become idle
// without their values leaving the bonus.
TEST(SkillBlockSequence, ResetAfterLoadKeepsSourceAndEnabled) {
    SkillWorld world;
    ai::ParamsValues params;
    params.triggers[0] = {.kind = 8, .value = 6};
    const uint32_t table = world.BindParams(params);
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::GuestImage image = world.image().Clone();
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world.skill();
        ctx.r4 = table;
        // r4 matters only to this call. The load that follows relies on r3 still holding the
        // block.
        native ? Native(Op::kSetSource, ctx, image.base()) : Translated(Op::kSetSource, ctx, image.base());
        native ? Native(Op::kLoad, ctx, image.base()) : Translated(Op::kLoad, ctx, image.base());
        // SetSource clears the enabled word and the load keeps it, so it is set by hand before the
        // update.
        image.Write<uint32_t>(world.skill() + sk::kEnabled, 1);
        native ? NativeUpdate(ctx, image.base()) : TranslatedUpdate(ctx, image.base());
        // Without this check the idle state expected after the reset would prove nothing, as a
        // trigger that never ran is idle too.
        ASSERT_EQ(image.Read<uint8_t>(world.State(0) + 2), 1u) << "the trigger runs";
        // Loaded again rather than relying on r3 to survive the update.
        ctx.r3 = world.skill();
        native ? Native(Op::kReset, ctx, image.base()) : Translated(Op::kReset, ctx, image.base());
        EXPECT_EQ(image.Read<int16_t>(world.skill() + sk::kValues + 0), 500);
        EXPECT_EQ(image.Read<uint32_t>(world.skill() + sk::kSource), table);
        EXPECT_EQ(image.Read<uint32_t>(world.skill() + sk::kEnabled), 1u);
        EXPECT_EQ(image.Read<uint8_t>(world.State(0) + 2), 0u);
        EXPECT_EQ(image.Read<uint32_t>(world.skill() + sk::kBonus), image.Read<uint32_t>(kStartingBonusWord));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
