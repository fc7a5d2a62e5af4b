// The game systems' pass: the mode it creates from the current id and starts,
// the services it runs every pass, the mode's tick, the switch a tick asks
// for, and the menu music that follows the modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "kivo/pad_notice.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/platform_notice.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;
namespace ns = named_sounds;

using Names = std::vector<std::string>;

// The answer of a mode's tick: `change` says whether a switch is wanted and `next` names the mode,
// which counts only when `change` is set.
struct Result {
    uint8_t change;
    uint32_t next;
};

// Fake modes by id, made by the factory's stand-in: slot 0 logs "start N",
// slot 1 "stop N", slot 7 "destroy N"; the tick delegate logs "tick N" and
// answers the result the test set.
class Passes : public SystemsTest {
protected:
    // `fake_notice` false: the built platform notice runs.
    explicit Passes(bool fake_notice = true) {
        // The body logs for itself because the entry carries the id from r4. For an id in
        // no_object_ it answers 0, which the update must treat as no mode.
        Service(svc::kGameModesCreate, "", [this](PPCContext& c, uint8_t*) {
            const uint32_t id = static_cast<uint32_t>(c.r4);
            log_.push_back("create " + std::to_string(id));
            c.r3 = no_object_.count(id) ? 0 : NewMode(id);
        });
        if (fake_notice) Service(svc::kFrontEndModeState, "front end state");
        Service(svc::kActionMappersUpdate, "ActionMappers::Update");
        // The countdown is sampled during the call, since its value after the pass could not show
        // whether it went down before or after this service.
        Service(svc::kOnlineTick, "Online::Tick", [this](PPCContext&, uint8_t*) {
            countdown_at_online_tick_.push_back(Read<uint32_t>(gs::kCountdown));
        });
        Service(svc::kControlsUpdate, "controls update");
        Service(svc::kLightBillboardsFlipRing, "LightBillboards::FlipRing");
        Service(svc::kOverlayQuadsUpdate, "OverlayQuads::Update");
        Service(svc::kControlsModeChange, "controls mode change");
        Service(svc::kPadsSetAllStates, "Pads::SetAllStates");
        Service(svc::kStagesCopy, "Stages::Copy");
        // Compares two guest strings byte by byte, stopping at the first difference or at the end
        // of the first string. For "sound17" and "sound2" it stops at '1' against '2' and answers
        // -1; equal strings give 0.
        Service(svc::kStringCompare, "", [](PPCContext& c, uint8_t* base) {
            uint32_t a = static_cast<uint32_t>(c.r3), b = static_cast<uint32_t>(c.r4);
            while (guest::load_be<uint8_t>(base, a) != 0 && guest::load_be<uint8_t>(base, a) == guest::load_be<uint8_t>(base, b)) {
                ++a, ++b;
            }
            c.r3 = guest::load_be<uint8_t>(base, a) - guest::load_be<uint8_t>(base, b);
        });
        // The names differ from one another by their number, so a search through them cannot match
        // two entries.
        for (uint32_t k = 0; k < ns::kCount; ++k) {
            image_.WriteText(ns::kNames + ns::kNameStride * k, "sound" + std::to_string(k));
        }

        std::vector<uint32_t> sound_slots(6);
        sound_slots[ns::kSlotPlay] = Handler("music play");
        // The argument is an address, so the word behind it is checked while the call is still
        // running.
        sound_slots[ns::kSlotStop] = Handler("music stop", [this](PPCContext& c, uint8_t*) {
            EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(c.r4)), 1u) << "r4 = the address of a word 1";
        });
        sound_ = Object(sound_slots);
        Write<uint32_t>(ns::kSoundObject, sound_);

        std::vector<uint32_t> context_slots(2);
        // The answers are numbered in call order, 0xC0DE0001 and then 0xC0DE0002, so a test can
        // tell which call filled which word.
        context_slots[gs::kContextSlotValue] = Handler("context value", [this](PPCContext& c, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(c.r3), context_);
            c.r3 = 0xC0DE0000u + ++context_values_;
        });
        context_ = Object(context_slots);

        target_set_ = Scratch(64);
        Write<uint32_t>(target_mode::kSetPointer, target_set_);
        Write<uint32_t>(gs::kActionMappers, 0x4AAB0000u);
        Write<uint32_t>(gs::kCountdown, 100);
        Write<uint32_t>(movie_list::kEntries, 10);

        // The real constructor sets the starting state: boot as the current id and no mode object.
        // That is why the first Update of a test creates a mode.
        systems_ = Scratch(gs::kSize);
        Call(&sub_821067F8, systems_, mode_id::kBoot);
    }

    // The tables and handlers are built once per id, but each call makes a new object. Two modes
    // with the same id therefore log the same names and share call records, while their addresses
    // differ.
    uint32_t NewMode(uint32_t id) {
        if (!classes_.count(id)) {
            const std::string n = std::to_string(id);
            std::vector<uint32_t> slots(8);
            slots[game_mode::kSlotStart] = Handler("start " + n);
            slots[game_mode::kSlotStop] = Handler("stop " + n);
            slots[game_mode::kSlotDeletingDestructor] = Handler("destroy " + n);
            const uint32_t mode_table = Scratch(32);
            for (uint32_t i = 0; i < 8; ++i) Write<uint32_t>(mode_table + 4 * i, slots[i]);
            const uint32_t tick_table = Scratch(4);
            // The tick receives the result's address in r3 and fills a byte at offset 0 and a word
            // at offset 4. The three bytes between them are left unwritten.
            Write<uint32_t>(tick_table, Handler("tick " + n, [this](PPCContext& c, uint8_t*) {
                const uint32_t result = static_cast<uint32_t>(c.r3);
                Write<uint8_t>(result, next_result_.change);
                Write<uint32_t>(result + 4, next_result_.next);
                // The answer is used up by one tick. Without this reset the next mode would ask
                // for the same switch again in its own first tick.
                next_result_ = {0, 0};
            }));
            classes_[id] = {mode_table, tick_table};
        }
        const uint32_t mode = Scratch(game_mode::kSmallModeSize);
        Write<uint32_t>(mode, classes_[id].first);
        // The pointer leads to a delegate inside the same mode object, and the delegate's first
        // word leads to the table whose single entry is the tick handler.
        Write<uint32_t>(mode + game_mode::kTickDelegatePointer, mode + game_mode::kTickDelegate);
        Write<uint32_t>(mode + game_mode::kTickDelegate, classes_[id].second);
        modes_.push_back(mode);
        return mode;
    }

    void Update() { Call(&sub_82107910, systems_, context_); }
    // One pass whose tick asks for the mode `next`.
    void SwitchTo(uint32_t next) {
        // The answer has to be set before the pass because the tick inside that pass reads it.
        next_result_ = {1, next};
        Update();
    }
    uint32_t CurrentMode() const { return Read<uint32_t>(systems_ + gs::kMode); }
    size_t Count(const std::string& name) const { return std::count(log_.begin(), log_.end(), name); }

    uint32_t systems_ = 0, context_ = 0, sound_ = 0, target_set_ = 0;
    uint32_t context_values_ = 0;
    Result next_result_{0, 0};
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> classes_;
    // Holds the modes in creation order. Destroyed modes stay in the list, so back() is the newest
    // one.
    std::vector<uint32_t> modes_;
    std::set<uint32_t> no_object_;
    std::vector<uint32_t> countdown_at_online_tick_;
};

TEST_F(Passes, TheFirstPassCreatesTheBootModeAndStartsItInTheSamePass) {
    Update();
    // A pass that finds no mode does the creation work and then carries straight on with the
    // regular services and the tick. The context is asked twice, after the start.
    EXPECT_EQ(Log(), (Names{"create 3", "front end state", "start 3", "context value", "context value",
                            "ActionMappers::Update", "Online::Tick", "controls update", "LightBillboards::FlipRing", "tick 3",
                            "OverlayQuads::Update"}));
    ASSERT_EQ(modes_.size(), 1u);
    const uint32_t mode = modes_[0];
    EXPECT_EQ(CurrentMode(), mode);
    EXPECT_EQ(R3Of(svc::kGameModesCreate), systems_);
    EXPECT_EQ(R4Of(svc::kGameModesCreate), 3u);
    EXPECT_EQ(R3Of(svc::kFrontEndModeState), 3u);
    EXPECT_EQ(Read<uint32_t>(gs::kContextValueA), 0xC0DE0001u);
    EXPECT_EQ(Read<uint32_t>(gs::kContextValueB), 0xC0DE0002u);
    EXPECT_EQ(R3Of(svc::kActionMappersUpdate), 0x4AAB0000u);
    EXPECT_EQ(R3Of(svc::kOnlineTick), 3u) << "the current mode id";
    EXPECT_EQ(countdown_at_online_tick_, std::vector<uint32_t>{99u}) << "the countdown goes down first";
    EXPECT_EQ(R3Of(svc::kControlsUpdate), gs::kControlsState);
    EXPECT_EQ(R4Of(svc::kControlsUpdate), mode);
    EXPECT_EQ(R3Of(svc::kOverlayQuadsUpdate), 0u);
    EXPECT_EQ(Read<uint32_t>(target_set_ + target_mode::kModeWord), 3u) << "the boot mode's target mode";
    for (uint32_t w = 0; w < 7; ++w) EXPECT_EQ(Read<uint32_t>(gs::kEnableWords + 4 * w), 1u) << "boot list at 10";
    EXPECT_EQ(Read<uint32_t>(gs::kTickCounter), 1u);
    EXPECT_EQ(Read<uint32_t>(gs::kCountdown), 99u);
    EXPECT_EQ(Read<uint32_t>(gs::kMusicWanted), 0u);
}

TEST_F(Passes, TheTickGetsAResultBufferAndItsOwnDelegate) {
    Update();
    // The second table of the class holds the tick handler in its first word, so reading that word
    // gives the address under which the calls were recorded.
    const auto ticks = fakes_.CallsTo(Read<uint32_t>(classes_[3].second));
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(ticks[0].at_entry.r4), modes_[0] + game_mode::kTickDelegate);
    const uint32_t result = static_cast<uint32_t>(ticks[0].at_entry.r3);
    // The stack grows downwards and r1 is back at the caller's value here, so an address below it
    // lay in the frame of the finished call.
    EXPECT_LT(result, static_cast<uint32_t>(ctx_.r1)) << "the result lies in the update's frame";
}

TEST_F(Passes, LaterPassesTickTheModeWithoutCreatingIt) {
    Update();
    // Clearing the log limits the counts to the next two passes. The guest counters run on: three
    // passes bring the tick counter to 3 and the countdown from 100 to 97.
    ClearLog();
    Update();
    Update();
    EXPECT_EQ(Count("create 3"), 0u);
    EXPECT_EQ(Count("start 3"), 0u);
    EXPECT_EQ(Count("context value"), 0u);
    EXPECT_EQ(Count("tick 3"), 2u);
    EXPECT_EQ(Read<uint32_t>(gs::kTickCounter), 3u);
    EXPECT_EQ(Read<uint32_t>(gs::kCountdown), 97u);
    EXPECT_EQ(Read<uint32_t>(gs::kContextValueA), 0xC0DE0001u);
}

TEST_F(Passes, ATickAskingForModeFourStopsAndFreesTheModeInThatPass) {
    Update();
    // The address is kept now because the switch sets the mode word to 0, and the destroy call is
    // checked against it later.
    const uint32_t boot = CurrentMode();
    ClearLog();
    SwitchTo(4);
    // The switch comes after the whole regular pass: the overlay update still runs for mode 3,
    // then the mode is stopped before it is destroyed, and the controls are told last.
    EXPECT_EQ(Log(), (Names{"ActionMappers::Update", "Online::Tick", "controls update", "LightBillboards::FlipRing", "tick 3",
                            "OverlayQuads::Update", "stop 3", "destroy 3", "controls mode change",
                            "Pads::SetAllStates"}));
    const auto destroy = fakes_.CallsTo(Read<uint32_t>(classes_[3].first + 4 * game_mode::kSlotDeletingDestructor));
    ASSERT_EQ(destroy.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(destroy[0].at_entry.r3), boot);
    EXPECT_EQ(static_cast<uint32_t>(destroy[0].at_entry.r4), 1u) << "destroy and free";
    EXPECT_EQ(CurrentMode(), 0u);
    EXPECT_EQ(Read<uint32_t>(gs::kPreviousModeId), 3u);
    EXPECT_EQ(Read<uint32_t>(gs::kCurrentModeId), 4u);
    EXPECT_EQ(R3Of(svc::kControlsModeChange), gs::kControlsState);
    EXPECT_EQ(R3Of(svc::kPadsSetAllStates), 0u);
    EXPECT_EQ(Count("create 4"), 0u) << "the new mode waits for the next pass";

    ClearLog();
    Update();
    EXPECT_EQ(Count("create 4"), 1u);
    EXPECT_EQ(Count("start 4"), 1u);
    EXPECT_EQ(Count("tick 4"), 1u);
    EXPECT_EQ(CurrentMode(), modes_.back());
    EXPECT_EQ(Read<uint32_t>(target_set_ + target_mode::kModeWord), 0u) << "mode 4's target mode";
}

TEST_F(Passes, OnlyTheChangeByteAsksForASwitch) {
    Update();
    // A next id of 4 is left in the result while the change byte is 0, so an update that looked at
    // the id alone would switch here.
    next_result_ = {0, 4};
    Update();
    EXPECT_EQ(Count("stop 3"), 0u);
    EXPECT_EQ(Read<uint32_t>(gs::kCurrentModeId), 3u);
}

TEST_F(Passes, TheMenuMusicStartsWithAMusicModeAndStopsWhenAModeWithoutMusicTakesOver) {
    Update();
    SwitchTo(4);  // boot -> 4: no music yet, wanted from now on
    EXPECT_EQ(Read<uint32_t>(gs::kMusicWanted), 1u);
    EXPECT_EQ(Count("music play"), 0u);

    ClearLog();
    Update();  // the pass that creates mode 4 starts the music, once the mode runs
    EXPECT_EQ(Log(), (Names{"create 4", "front end state", "start 4", "context value", "context value", "music play",
                            "ActionMappers::Update", "Online::Tick", "controls update", "LightBillboards::FlipRing", "tick 4",
                            "OverlayQuads::Update"}));
    ASSERT_EQ(Count("music play"), 1u);
    // The sound object's first word is its table, and the entry at 4 times the slot number is the
    // handler's address.
    const auto play = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(sound_) + 4 * ns::kSlotPlay));
    ASSERT_EQ(play.size(), 1u);
    const PPCContext& p = play[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(p.r3), sound_);
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(p.r4)), 1u) << "a = the address of a word 1";
    EXPECT_EQ(static_cast<uint32_t>(p.r5), 0x82006A18u) << "the menu music's name";
    EXPECT_EQ(Read<uint8_t>(static_cast<uint32_t>(p.r6)), 0u) << "c = the address of a byte 0";
    // The same index, 17, is added to both bases, giving 23007 here and 22989 in the next
    // argument.
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(p.r7)), 22990u + 17) << "the last name in the search order";
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(p.r8)), 22972u + 17);
    EXPECT_EQ(Read<uint32_t>(gs::kMusicPlaying), 1u);

    Update();
    EXPECT_EQ(Count("music play"), 1u) << "started once";

    SwitchTo(1);  // 4 -> race: stopped in the switching pass, after the switch
    EXPECT_EQ(Count("music stop"), 1u);
    // Being the last entry, the stop comes after the old mode's destruction and the controls' mode
    // change.
    EXPECT_EQ(Log().back(), "music stop");
    EXPECT_EQ(Read<uint32_t>(gs::kMusicPlaying), 0u);
    Update();  // the race is created, no music
    SwitchTo(4);
    EXPECT_EQ(Count("music play"), 1u);
    Update();  // mode 4 again: the music starts again
    // The log was last cleared before mode 4 first ran, so the two plays are its first start and
    // this one, with the single stop of the race switch between them.
    EXPECT_EQ(Count("music play"), 2u);
    EXPECT_EQ(Count("music stop"), 1u);
}

TEST_F(Passes, WithoutASoundObjectTheMusicWordsStillFollowTheModes) {
    game_core_test::LogCapture capture;
    // The constructor of the fixture has already set the sound object, so it is removed before the
    // first pass.
    Write<uint32_t>(ns::kSoundObject, 0);
    Update();
    SwitchTo(4);
    Update();
    EXPECT_EQ(Read<uint32_t>(gs::kMusicPlaying), 1u);
    SwitchTo(11);
    EXPECT_EQ(Read<uint32_t>(gs::kMusicPlaying), 0u);
    // Both counts are unsigned, so a sum of 0 means that neither handler was called.
    EXPECT_EQ(Count("music play") + Count("music stop"), 0u);
    EXPECT_NE(capture.Text().find("there is no sound object"), std::string::npos);
}

TEST_F(Passes, AnIdWithoutAModeObjectIsLoggedAndThePassEnds) {
    game_core_test::LogCapture capture;
    // The id replaces boot before any mode exists, so the first pass already asks the factory for
    // 11.
    Write<uint32_t>(gs::kCurrentModeId, 11);
    no_object_.insert(11);
    Update();
    Update();
    EXPECT_EQ(Log(), (Names{"create 11", "create 11"})) << "no tick, no services; each pass tries again";
    EXPECT_EQ(CurrentMode(), 0u);
    // The counter reaches 2 although neither pass got as far as a tick, so it counts passes and
    // not ticks of a mode.
    EXPECT_EQ(Read<uint32_t>(gs::kTickCounter), 2u);
    const std::string text = capture.Text();
    const std::string line = "GameSystems::Update: game mode 11 has no mode object";
    ASSERT_NE(text.find(line), std::string::npos);
    // The second search starts one character after the first hit. Finding nothing there shows that
    // the second failed pass did not repeat the message.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "logged once for the id";

    no_object_.clear();
    Update();
    EXPECT_EQ(Count("tick 11"), 1u) << "once the factory answers, the pass runs on";
}

// The music word per current mode id.
struct MusicCase {
    const char* name;
    uint32_t id;
    // Must be 0 or 1, because the test starts the music word at 1 minus this value.
    uint32_t wanted;
};

class MusicWanted : public Passes, public testing::WithParamInterface<MusicCase> {};

TEST_P(MusicWanted, FollowsTheCurrentMode) {
    Write<uint32_t>(gs::kCurrentModeId, GetParam().id);
    // A mode placed directly in the object makes the pass skip the creation, so any id can be
    // tested without first switching to it.
    Write<uint32_t>(systems_ + gs::kMode, NewMode(GetParam().id));
    // The word starts at the opposite value, 0 where 1 is expected and the reverse, so it passes
    // only if the update really writes it.
    Write<uint32_t>(gs::kMusicWanted, 1 - GetParam().wanted);
    Update();
    EXPECT_EQ(Read<uint32_t>(gs::kMusicWanted), GetParam().wanted);
}

// Covers the ids 0 to 13, with the music unwanted for 0, 1, 3, 11 and 13. The case names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    ByModeId, MusicWanted,
    testing::Values(MusicCase{"Zero", 0, 0}, MusicCase{"Race", 1, 0}, MusicCase{"Two", 2, 1}, MusicCase{"Boot", 3, 0},
                    MusicCase{"Four", 4, 1}, MusicCase{"Five", 5, 1}, MusicCase{"Six", 6, 1}, MusicCase{"Seven", 7, 1},
                    MusicCase{"Eight", 8, 1}, MusicCase{"Nine", 9, 1}, MusicCase{"Ten", 10, 1},
                    MusicCase{"Eleven", 11, 0}, MusicCase{"Twelve", 12, 1}, MusicCase{"Thirteen", 13, 0}),
    [](const testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

// The built platform notice as the running program reaches it: each pass
// that creates a mode gives player 0's pad that mode's notices after the
// mode's creation and before its start.
std::vector<std::string>* notice_log = nullptr;

class PassesWithTheNotice : public Passes {
protected:
    // Passing false leaves the front end state service unbound, so the built notice runs and
    // reports to the observer.
    PassesWithTheNotice() : Passes(false) {
        // The observer captures nothing and reaches the log through this pointer, so the pointer
        // has to be set before a notice can arrive.
        notice_log = &log_;
        kivo::pad_notice::SetObserver([](const kivo::pad_notice::Notice& n) {
            // A clear is written as pad and value, "clear 1 0"; a set also carries the setting,
            // "set 1 32769 1".
            notice_log->push_back((n.clear ? "clear " : "set ") + std::to_string(n.pad) + " " +
                                  std::to_string(n.clear ? n.value : n.setting) +
                                  (n.clear ? "" : " " + std::to_string(n.value)));
        });
        // Player 0 is given pad 1, so a notice that used the player number in place of the pad
        // would read 0.
        Write<uint32_t>(platform_notice::kPlayerPad, 1);
    }
    ~PassesWithTheNotice() override {
        // The observer goes first: once the pointer is null, a notice that still reached it would
        // write through a null pointer.
        kivo::pad_notice::SetObserver(nullptr);
        notice_log = nullptr;
    }
};

TEST_F(PassesWithTheNotice, EachCreatedModeNotifiesThePlatformBetweenItsCreationAndItsStart) {
    Update();
    // The switch ends mode 3 in this pass; mode 6 is created, and its notices sent, in the Update
    // that follows.
    SwitchTo(6);
    Update();
    SwitchTo(4);
    Update();
    Names created;
    // Keeps the lines that begin with one of four words, since rfind at position 0 matches a
    // prefix alone. The other services would bury the order being tested.
    for (const std::string& line : Log())
        if (line.rfind("create", 0) == 0 || line.rfind("set", 0) == 0 || line.rfind("clear", 0) == 0 ||
            line.rfind("start", 0) == 0)
            created.push_back(line);
    // The notices depend on the mode: 3 sets the value 1, 6 clears first and then sets 1, and 4
    // sets 0. They stand between the create and start lines of their own mode.
    EXPECT_EQ(created, (Names{"create 3", "set 1 32769 1", "start 3", "create 6", "clear 1 0", "set 1 32769 1", "start 6",
                              "create 4", "set 1 32769 0", "start 4"}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
