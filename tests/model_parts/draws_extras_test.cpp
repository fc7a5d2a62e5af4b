// The slot-0 and slot-2 sets' extra draws on both title-word sets, with
// ModelPart::Draw a recording fake that reads the entry part's model words as
// each draw sees them, and the scene's package answering through the built
// ResourceAt: the choice of the entry over the set's switch, the entry part's
// binding, the race mode and the leaderboard request; +432 set only around
// the entry draw and cleared on the model the entry part holds after it; the
// slot-0 choice k at the edges of parts 8 to 10 and beyond; an absent camera
// pass; sets, draw block and model placed at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "model_parts/sets_fixture.h"
#include "qel_pch.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using test_support::GuestImage;

constexpr uint32_t kPartDraw = 0x820D06F0u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kRaceModeWord = 670452;
constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
constexpr uint32_t kRaceData = test_support::race::kRaceData;
constexpr uint32_t kPass = 0x826BAC00u + 592 * 3;
constexpr uint32_t kPackageHeader = test_support::kScratch + 0x50000u;
constexpr uint32_t kPackageDirectory = test_support::kScratch + 0x51000u;
constexpr uint32_t kOwnEntry = 0x4A0100C0u;
constexpr uint32_t kIdle432 = 0x5A5A0432u, kIdle456 = 0x5A5A0456u;
constexpr uint32_t kRequest = 0x4C000010u;  // a leaderboard request object

// Entry n of the scene's package lies at the header block + 0x100 (n + 1) +
// 0x24: only entry 0 is right.
constexpr uint32_t kSceneEntry = kPackageHeader + 0x124u;

struct Member {
    const char* name;
    PPCFunc* function;
    uint32_t begin, end;  // the function's guest range
    uint32_t parts;
    uint32_t set_size;    // the parts and the words behind them
    uint32_t fixed;       // the fixed part's offset
    uint32_t entry;       // the entry part's offset
    uint32_t switch_word, own_word;
    bool chooses;         // slot 0: the entry part drawn is 8 + k
};
const Member kMembers[] = {
    {"slot 0", &sub_820DF308, 0x820DF308u, 0x820DF410u, 11, 2656, 1680, 1920, 2640, 2644, true},
    {"slot 2", &sub_820DF458, 0x820DF458u, 0x820DF570u, 7, 1696, 1200, 1440, 1680, 1684, false},
};

// Where the set, the car's draw block, the entry part's models and the
// address whose +3684 is k lie.
struct Layout {
    uint32_t set = test_support::kScratch + 0x20000u;
    uint32_t block = test_support::kScratch + 0x8000u;
    uint32_t model = test_support::kScratch + 0x30000u;
    uint32_t other_model = test_support::kScratch + 0x31000u;
    uint32_t object32 = test_support::kScratch + 0x40020u;
};

struct Draw {
    PPCContext ctx;         // as the fake received it
    uint32_t drawing, entry;  // the model's +432 and +456 then
};

struct Fixture {
    Fixture(ConstantSet constants, const Member& m, Layout where = {}) : world(constants), member(m), at(where) {
        GuestImage& image = world.image;
        image.Write<uint32_t>(kSceneGlobal, kScene);
        image.Write<uint32_t>(kScene + 4648 + 0, kPackageHeader);
        image.Write<uint32_t>(kScene + 4648 + 16, kPackageDirectory);
        image.Write<uint32_t>(kScene + 4648 + 20, 3);
        for (uint32_t n = 0; n < 3; ++n) image.Write<uint32_t>(kPackageDirectory + 16 * n + 4, 0x100u * (n + 1) + 0x24u);
        image.Write<uint32_t>(race_data::kPointer, kRaceData);
        image.Write<uint32_t>(online_racers::kLeaderboardRequest, 0);

        // Canary bytes on both sides of the set, then the set.
        world.Fill(at.set - 0x1000u, 0x1000u, kCanary);
        world.Fill(at.set + member.set_size, 0x1000u, kCanary);
        for (uint32_t part = 0; part < member.parts; ++part) {
            image.Write<uint32_t>(at.set + kPartSize * part + 4, 0x4E000000u + 0x100u * part);
            image.Write<uint32_t>(at.set + kPartSize * part + 228, 30 + part);
        }
        image.Write<uint32_t>(at.set + member.entry + 4, at.model);
        image.Write<uint32_t>(at.set + member.switch_word, 1);
        image.Write<uint32_t>(at.set + member.own_word, kOwnEntry);
        if (member.chooses) {
            image.Write<uint32_t>(at.set + 2648, at.object32);
            SetChoice(1);
        }
        for (const uint32_t model : {at.model, at.other_model}) {
            image.Write<uint32_t>(model + 432, kIdle432);
            image.Write<uint32_t>(model + 456, kIdle456);
        }
        world.fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
            draws.push_back({ctx, world.Word(at.model + 432), world.Word(at.model + 456)});
            if (on_draw) on_draw();
        });
    }

    void SetChoice(int32_t k) const { world.image.Write<int32_t>(at.object32 + 3684, k); }
    void Unbind() const { world.image.Write<uint32_t>(at.set + member.entry + 4, 0); }

    // Runs the member and keeps the words it changed outside the stack.
    void Run(uint32_t pass = kPass) {
        const GuestImage before = world.image.Clone();
        world.Call(member.function, {at.set, at.block, pass});
        changed.clear();
        for (const uint32_t a : test_support::race::ChangedOffStack(before, world.image, 64)) changed.insert(a & ~3u);
    }

    World world;
    Member member;
    Layout at;
    std::vector<Draw> draws;
    std::function<void()> on_draw;
    std::set<uint32_t> changed;
};

// The fixed part's draw, first, before the model is touched.
void ExpectFixedDraw(const Fixture& f) {
    ASSERT_FALSE(f.draws.empty());
    const Draw& d = f.draws[0];
    EXPECT_EQ(d.ctx.r3, f.at.set + f.member.fixed);
    EXPECT_EQ(d.ctx.r4, kPass + 144);
    EXPECT_EQ(d.ctx.r5, f.at.block + 16);
    EXPECT_EQ(d.ctx.r6, 0u);
    EXPECT_EQ(d.ctx.r7, 0u);
    EXPECT_EQ(d.drawing, kIdle432);
    EXPECT_EQ(d.entry, kIdle456);
    EXPECT_GT(d.ctx.lr, f.member.begin);
    EXPECT_LT(d.ctx.lr, f.member.end);
}

// The entry part's draw of `part` with `entry`, and the model's words after.
void ExpectEntryDraw(const Fixture& f, uint32_t part, uint32_t entry) {
    ASSERT_EQ(f.draws.size(), 2u);
    const Draw& d = f.draws[1];
    EXPECT_EQ(d.ctx.r3, f.at.set + kPartSize * part);
    EXPECT_EQ(d.ctx.r4, kPass + 144);
    EXPECT_EQ(d.ctx.r5, f.at.block + 16);
    EXPECT_EQ(d.ctx.r6, 0u);
    EXPECT_EQ(d.ctx.r7, 0u);
    EXPECT_EQ(d.drawing, 1u);
    EXPECT_EQ(d.entry, entry);
    EXPECT_GT(d.ctx.lr, f.draws[0].ctx.lr);
    EXPECT_LT(d.ctx.lr, f.member.end);
    EXPECT_EQ(f.world.Word(f.at.model + 432), 0u);
    EXPECT_EQ(f.world.Word(f.at.model + 456), entry);
}

// Only the model's two words change.
void ExpectOnlyModelWordsChanged(const Fixture& f) {
    EXPECT_EQ(f.changed, (std::set<uint32_t>{f.at.model + 432, f.at.model + 456}));
}

TEST(DrawsExtras, TheEntryBySwitchBindingRaceModeAndLeaderboard) {
    for (const ConstantSet set : kSets) {
        for (const Member& m : kMembers) {
            for (const uint32_t switch_word : {0u, 1u, 0x80000000u}) {
                for (const bool bound : {false, true}) {
                    for (const uint32_t mode : {0u, 7u, 8u, 9u}) {
                        for (const uint32_t request : {0u, kRequest}) {
                            SCOPED_TRACE(testing::Message() << m.name << " switch " << switch_word << " bound " << bound
                                                            << " mode " << mode << " request " << request);
                            Fixture f(set, m);
                            f.world.image.Write<uint32_t>(f.at.set + m.switch_word, switch_word);
                            if (!bound) f.Unbind();
                            f.world.image.Write<uint32_t>(kRaceData + kRaceModeWord, mode);
                            f.world.image.Write<uint32_t>(online_racers::kLeaderboardRequest, request);
                            f.Run();
                            ExpectFixedDraw(f);
                            if (!bound) {
                                EXPECT_EQ(f.draws.size(), 1u);
                                EXPECT_TRUE(f.changed.empty());
                                continue;
                            }
                            const bool own = switch_word != 0 && mode != 7 && mode != 8 && request == 0;
                            ExpectEntryDraw(f, (m.entry / kPartSize) + (m.chooses ? 1 : 0),
                                            own ? kOwnEntry : kSceneEntry);
                            ExpectOnlyModelWordsChanged(f);
                        }
                    }
                }
            }
        }
    }
}

// +432 is 1 during the entry draw only; after it the model is read again
// from the entry part, so a draw that rebinds the part clears the new model.
TEST(DrawsExtras, TheModelIsReadAgainAfterTheEntryDraw) {
    for (const ConstantSet set : kSets) {
        for (const Member& m : kMembers) {
            SCOPED_TRACE(m.name);
            Fixture f(set, m);
            f.on_draw = [&f] {
                if (f.draws.size() == 2) f.world.image.Write<uint32_t>(f.at.set + f.member.entry + 4, f.at.other_model);
            };
            f.Run();
            ASSERT_EQ(f.draws.size(), 2u);
            EXPECT_EQ(f.draws[1].drawing, 1u);
            EXPECT_EQ(f.world.Word(f.at.model + 432), 1u);
            EXPECT_EQ(f.world.Word(f.at.model + 456), kOwnEntry);
            EXPECT_EQ(f.world.Word(f.at.other_model + 432), 0u);
            EXPECT_EQ(f.world.Word(f.at.other_model + 456), kIdle456);
        }
    }
}

// A k that puts part 8 + k outside the set's eleven parts draws nothing for
// the entry (the title would reach the words past the set for 3, the
// canaries before it for -9, part 7 for 0x7FFFFFFF and part 8 for
// 0x80000000 through the wrapped product); the model still takes the entry
// and is cleared; nothing around the set is touched. The first and last
// parts of the set (k = -8 and 2) are drawn as the title draws them.
TEST(DrawsExtras, SlotZeroChoicesOutsideTheEntryPartsDrawNothing) {
    struct Case {
        int32_t k;
        bool drawn;
    };
    const Case cases[] = {{-9, false}, {3, false}, {0x7FFFFFFF, false}, {INT32_MIN, false},
                          {-8, true},  {-1, true}, {0, true},          {2, true}};
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "k " << c.k);
            Fixture f(set, kMembers[0]);
            f.SetChoice(c.k);
            f.Run();
            ExpectFixedDraw(f);
            if (c.drawn) {
                ExpectEntryDraw(f, 8 + static_cast<uint32_t>(c.k), kOwnEntry);
            } else {
                EXPECT_EQ(f.draws.size(), 1u);
                EXPECT_EQ(f.world.Word(f.at.model + 432), 0u);
                EXPECT_EQ(f.world.Word(f.at.model + 456), kOwnEntry);
            }
            ExpectOnlyModelWordsChanged(f);
        }
    }
}

TEST(DrawsExtras, AnAbsentCameraPassDrawsNothing) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        Fixture f(ConstantSet::kPlausible, m);
        f.Run(0);
        EXPECT_TRUE(f.draws.empty());
        EXPECT_TRUE(f.changed.empty());
    }
}

// Each set, the draw block and the model end at 2^32, and the address whose
// +3684 is k wraps past it: every word where the guest's 32-bit sums put it,
// with the own entry and with the scene's.
TEST(DrawsExtras, SetsAtTheTopOfTheWindow) {
    for (const Member& m : kMembers) {
        for (const uint32_t mode : {0u, 8u}) {
            SCOPED_TRACE(testing::Message() << m.name << " mode " << mode);
            Layout top;
            top.set = 0u - m.set_size;
            top.block = 0u - 736u;
            top.model = 0u - 460u;
            top.object32 = 0xFFFFFFF0u;  // + 3684 = 0xE54
            Fixture f(ConstantSet::kScrambled, m, top);
            f.world.image.Write<uint32_t>(kRaceData + kRaceModeWord, mode);
            if (m.chooses) f.SetChoice(2);
            f.Run();
            ExpectFixedDraw(f);
            ExpectEntryDraw(f, m.entry / kPartSize + (m.chooses ? 2 : 0), mode == 0 ? kOwnEntry : kSceneEntry);
            ExpectOnlyModelWordsChanged(f);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
