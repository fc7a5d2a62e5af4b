// The game systems running the real boot mode: the factory, the boot mode's
// start, tick, table and movie wait as translated, with a fake movie player
// that reports its movie ended, and mode 4 (the real constructor) after it.
#include <gtest/gtest.h>

#include <algorithm>

#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;
namespace ns = named_sounds;

constexpr uint32_t kMode4Class = 0x82006BE0u;

class BootSequence : public SystemsTest {
protected:
    BootSequence() {
        const std::pair<uint32_t, PPCFunc*> translated[] = {
            {0x82107F68u, &sub_82107F68}, {0x82108018u, &sub_82108018}, {0x82106D68u, &sub_82106D68},
            {0x82107B90u, &sub_82107B90}, {0x82107C58u, &sub_82107C58}, {0x82107BF8u, &sub_82107BF8},
            {0x82235C08u, &sub_82235C08},
        };
        for (const auto& [address, function] : translated) image_.PlaceInLookupTable(address, function);
        Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotStart, 0x82107F68u);
        Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotStop, Handler("boot stop"));
        Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotTick, 0x82108018u);
        Write<uint32_t>(boot_mode::kClass + 4 * game_mode::kSlotDeletingDestructor, 0x82106D68u);
        // Mode 4's start leaves the base tick delegate in place; its invoke answers no change.
        Write<uint32_t>(kMode4Class + 4 * game_mode::kSlotStart, Handler("start 4"));
        Write<uint32_t>(game_mode::kBaseTickDelegateClass, Handler("tick 4"));

        std::vector<uint32_t> player(8);
        player[movie_player::kSlotPlay] = Handler("play", [this](PPCContext& c, uint8_t*) {
            played_.push_back(static_cast<uint32_t>(c.r4));
        });
        player[movie_player::kSlotStop] = Handler("movie stop");
        player[movie_player::kSlotAdvanceA] = Handler("slot 3");
        player[movie_player::kSlotState] = Handler("", [this](PPCContext& c, uint8_t*) { c.r3 = movie_state_; });
        player[movie_player::kSlotAdvanceB] = Handler("slot 7");
        Write<uint32_t>(movie_player::kPointer, Object(player));
        for (uint32_t n = 0; n < 12; ++n) Write<uint32_t>(movie_list::kMovieIds + 4 * n, 0x3100u + n);
        Write<uint32_t>(movie_list::kFadeLength, 17);
        BindNamed(kOverlayQuadsSet, "fade in");
        BindNamed(kOverlayQuadsSetToColor, "to black");

        for (uint32_t address : {svc::kFrontEndModeState, svc::kActionMappersUpdate, svc::kOnlineTick, svc::kControlsUpdate,
                                 svc::kLightBillboardsFlipRing, svc::kOverlayQuadsUpdate, svc::kControlsModeChange,
                                 svc::kPadsSetAllStates}) {
            Service(address, "");
        }
        Service(svc::kStringCompare, "", [](PPCContext& c, uint8_t*) { c.r3 = 1; });  // no name matches
        std::vector<uint32_t> sound(6);
        sound[ns::kSlotPlay] = Handler("music play");
        Write<uint32_t>(ns::kSoundObject, Object(sound));
        Write<uint32_t>(target_mode::kSetPointer, Scratch(64));

        // The first boot's list, as the game interface's start writes it.
        const uint32_t list[] = {10, 11, 11, 11, 11};
        for (uint32_t i = 0; i < 5; ++i) Write<uint32_t>(movie_list::kEntries + 4 * i, list[i]);
        Write<uint32_t>(movie_list::kTargetMode, 4);
        Write<uint32_t>(movie_list::kInterruptible, 0);
        Write<uint32_t>(movie_list::kPosition, 0);

        std::vector<uint32_t> context(2);
        context[gs::kContextSlotValue] = Handler("");
        context_ = Object(context);
        systems_ = Scratch(gs::kSize);
        Call(&sub_821067F8, systems_, mode_id::kBoot);
    }
    void Update() { Call(&sub_82107910, systems_, context_); }
    uint32_t CurrentId() const { return Read<uint32_t>(gs::kCurrentModeId); }
    size_t Count(const std::string& name) const { return std::count(log_.begin(), log_.end(), name); }

    uint32_t systems_ = 0, context_ = 0, movie_state_ = 0;
    std::vector<uint32_t> played_;
};

TEST_F(BootSequence, TheFirstBootPlaysOneMovieThenModeFourTakesOver) {
    Update();  // the boot mode is created, started and plays entry 10
    const uint32_t boot = Read<uint32_t>(systems_ + gs::kMode);
    ASSERT_NE(boot, 0u);
    EXPECT_EQ(Read<uint32_t>(boot), boot_mode::kClass);
    EXPECT_EQ(played_, std::vector<uint32_t>{0x3100u + 10});
    EXPECT_EQ(Count("fade in"), 1u);

    Update();
    Update();  // still playing
    EXPECT_EQ(CurrentId(), 3u);

    movie_state_ = movie_player::kStateEnded;
    Update();  // the end is seen: the movie is stopped
    EXPECT_EQ(Count("movie stop"), 1u);
    EXPECT_EQ(CurrentId(), 3u);

    Update();  // message 1: the sequence is over and names mode 4
    EXPECT_EQ(Count("slot 3"), 1u);
    EXPECT_EQ(Count("slot 7"), 1u);
    EXPECT_EQ(Count("boot stop"), 1u);
    EXPECT_EQ(CurrentId(), 4u);
    EXPECT_EQ(Read<uint32_t>(gs::kPreviousModeId), 3u);
    EXPECT_EQ(Read<uint32_t>(systems_ + gs::kMode), 0u);
    EXPECT_EQ(Freed(), std::vector<uint32_t>{boot}) << "the boot mode is destroyed and freed";
    EXPECT_EQ(Read<uint32_t>(movie_list::kPosition), 1u);

    Update();  // mode 4 is created and started; its music starts
    const uint32_t mode4 = Read<uint32_t>(systems_ + gs::kMode);
    ASSERT_NE(mode4, 0u);
    EXPECT_EQ(Read<uint32_t>(mode4), kMode4Class);
    EXPECT_EQ(Count("start 4"), 1u);
    EXPECT_EQ(Count("tick 4"), 1u);
    EXPECT_EQ(Count("music play"), 1u);
    EXPECT_EQ(played_.size(), 1u) << "one movie in all";
    EXPECT_EQ(Read<uint32_t>(gs::kTickCounter), 6u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
