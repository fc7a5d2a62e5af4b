// The game systems' constructor, their start-up of the game-wide services in
// a fixed order, their shutdown and the destroy that the game component runs.
#include <gtest/gtest.h>

#include "records/boot_mode.h"
#include "records/game_systems.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;

using Names = std::vector<std::string>;

// Both the words the constructor must write and their neighbours are filled with patterns first,
// so a zero found afterwards was written by the constructor and a surviving pattern proves a word
// was left alone.
TEST_F(SystemsTest, ConstructionClearsTheControlsWordsAndStartsWithoutAMode) {
    // The fill runs from 0x826BAB30 to 0x826BAB7C, wider than the words expected to be cleared.
    // Without the margin, a constructor that cleared too much would go unnoticed.
    for (uint32_t a = 0x826BAB30u; a < 0x826BAB80u; a += 4) Write<uint32_t>(a, 0xA5A5A5A5u);
    for (uint32_t a : {gs::kDataLoaded, gs::kTickCounter, gs::kCurrentModeId, gs::kPreviousModeId}) {
        Write<uint32_t>(a, 0x5A5A5A5Au);
    }
    const uint32_t object = Scratch(gs::kSize);
    // A junk mode pointer in the raw object makes sure the zero checked below is stored by the
    // constructor and is not just fresh memory.
    Write<uint32_t>(object + gs::kMode, 0x12345678u);

    // The second argument is the first mode's id. The constructor stores 7 as both the current and
    // the previous id, so right after construction the two are equal and no switch has been
    // recorded.
    Call(&sub_821067F8, object, 7);

    EXPECT_EQ(Read<uint32_t>(object), gs::kClass);
    EXPECT_EQ(Read<uint32_t>(object + gs::kMode), 0u);
    EXPECT_EQ(Read<uint32_t>(gs::kCurrentModeId), 7u);
    EXPECT_EQ(Read<uint32_t>(gs::kPreviousModeId), 7u);
    EXPECT_EQ(Read<uint32_t>(gs::kDataLoaded), 0u);
    EXPECT_EQ(Read<uint32_t>(gs::kTickCounter), 0u);
    // The bound is inclusive: 0x3C to 0x58 in steps of 4 gives eight consecutive words, and the
    // word at 0x70 is cleared apart from them.
    for (uint32_t a = 0x826BAB3Cu; a <= 0x826BAB58u; a += 4) EXPECT_EQ(Read<uint32_t>(a), 0u) << std::hex << a;
    EXPECT_EQ(Read<uint32_t>(0x826BAB70u), 0u);
    // These words border the cleared ones: 0x38 and 0x5C enclose the run of eight, 0x6C and 0x74
    // enclose the single word at 0x70. A clear that is one word too long at either end changes one
    // of them.
    for (uint32_t a : {0x826BAB38u, 0x826BAB5Cu, 0x826BAB6Cu, 0x826BAB74u}) {
        EXPECT_EQ(Read<uint32_t>(a), 0xA5A5A5A5u) << "not a controls word: " << std::hex << a;
    }
}

// A game component interface whose slots 4, 11 and 12 answer the archive
// owner, the movie player and the sound engine.
class StartUp : public SystemsTest {
protected:
    StartUp() {
        // Thirteen entries make slot 12, the sound engine, the last valid index. Slots without a
        // handler stay 0.
        std::vector<uint32_t> slots(13);
        slots[gs::kSlotArchiveOwner] = Handler("archive owner", [this](PPCContext& c, uint8_t*) { c.r3 = owner_; });
        slots[movie_player::kComponentSlot] = Handler("movie player", [this](PPCContext& c, uint8_t*) { c.r3 = player_; });
        slots[gs::kSlotSoundEngine] = Handler("sound engine", [this](PPCContext& c, uint8_t*) { c.r3 = engine_; });
        component_ = Object(slots);

        // The owner words are sampled inside the call because the log holds names alone. Reading
        // them after the start-up would show that they were set, but not that they were set before
        // this service ran.
        Service(svc::kResolveTargetsCreate, "ResolveTargets::Create", [this](PPCContext&, uint8_t*) {
            owners_at_targets_ = {Read<uint32_t>(gs::kDiscErrorScreenComponent), Read<uint32_t>(gs::kTargetOwner),
                                  Read<uint32_t>(gs::kRenderOwner)};
        });
                // These services need no behaviour of their own, so a name is enough. They write
                // to the same log as the slot handlers, which lets one list prove the order across
                // both.
                for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
                 {svc::kArchiveOpen, "Archive::Open"}, {svc::kActionMappersInit, "ActionMappers::Init"}, {svc::kCameraPassesInit, "CameraPasses::Init"},
                 {svc::kOverlayQuadsInit, "OverlayQuads::Init"}, {svc::kLightBillboardsInit, "LightBillboards::Init"},
                 {svc::kSoundsInit, "Sounds::Init"}, {svc::kSaveManagerInit, "SaveManager::Init"},
                 {svc::kOnlineInit, "Online::Init"}, {svc::kTextInit, "Text::Init"},
                 {svc::kOnlineCoreCreate, "OnlineCore::Create"}, {svc::kControlsResetPadMap, "Controls::ResetPadMap"},
                 {svc::kArchiveHold, "Archive::Hold"}}) {
            Service(address, name);
        }
    }

    uint32_t component_ = 0;
    // The three answers differ, so an argument taken from the wrong slot shows up as a wrong
    // value.
    const uint32_t owner_ = 0x4A0C0000u, player_ = 0x4A0D0000u, engine_ = 0x4A0E0000u;
    std::vector<uint32_t> owners_at_targets_;
};

TEST_F(StartUp, InitBringsTheServicesUpInOrder) {
    Call(&sub_82106548, component_);
    // The lookups are part of the order: the archive owner is fetched just before Archive::Open
    // and the sound engine just before Sounds::Init, the calls that receive them. The movie player
    // is fetched between two services that do not take it.
    EXPECT_EQ(Log(), (Names{"ResolveTargets::Create", "archive owner", "Archive::Open", "ActionMappers::Init",
                            "CameraPasses::Init", "OverlayQuads::Init", "movie player", "LightBillboards::Init",
                            "sound engine", "Sounds::Init", "SaveManager::Init", "Online::Init", "Text::Init",
                            "OnlineCore::Create", "Controls::ResetPadMap", "Archive::Hold"}));
    // The vector starts empty, so this also fails if the render target service is never called.
    EXPECT_EQ(owners_at_targets_, (std::vector<uint32_t>{component_, component_, component_}))
        << "the three owner words are set before the render targets are created";
}

TEST_F(StartUp, InitHandsEachServiceItsArguments) {
    Call(&sub_82106548, component_);
    EXPECT_EQ(R3Of(svc::kResolveTargetsCreate), component_);
    EXPECT_EQ(R3Of(svc::kArchiveOpen), owner_) << "the owner slot 4 gave";
    EXPECT_EQ(R4Of(svc::kArchiveOpen), 0xC80000u);
    EXPECT_EQ(R3Of(svc::kActionMappersInit), component_);
    EXPECT_EQ(R4Of(svc::kActionMappersInit), 1u);
    EXPECT_EQ(R3Of(svc::kSoundsInit), engine_) << "the sound engine slot 12 gave";
    EXPECT_EQ(R3Of(svc::kSaveManagerInit), component_);
    EXPECT_EQ(R3Of(svc::kOnlineInit), component_);
    // No service receives the movie player during start-up, so the stored pointer is the evidence
    // that the answer of its slot was used.
    EXPECT_EQ(Read<uint32_t>(movie_player::kPointer), player_);
    EXPECT_EQ(Read<uint32_t>(gs::kDiscErrorScreenComponent), component_);
    EXPECT_EQ(Read<uint32_t>(gs::kTargetOwner), component_);
    EXPECT_EQ(Read<uint32_t>(gs::kRenderOwner), component_);
}

class ShutDown : public SystemsTest {
protected:
    ShutDown() {
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
                 {svc::kEmptyDestructor, "EmptyDestructor"}, {svc::kOnlineShutdown, "online shutdown"},
                 {svc::kSaveManagerInstance, "SaveManager::Instance"}, {svc::kSoundsShutdown, "Sounds::Shutdown"},
                 {svc::kGlowRelease, "glow release"}, {svc::kCameraPassesReleaseAll, "CameraPasses::ReleaseAll"},
                 {svc::kControlsRelease, "controls release"}, {svc::kArchiveShutdown, "Archive::Shutdown"},
                 {svc::kResolveTargetsDestroy, "ResolveTargets::Destroy"}, {svc::kParamsFree, "Params::Free"},
                 {svc::kSystemPromptDestroy, "SystemPrompt::Destroy"},
                 {svc::kTransitionDestroyAll, "Transition::DestroyAll"}, {svc::kTextShutdown, "Text::Shutdown"},
                 {svc::kInputRecordingRelease, "InputRecording::Release"}, {svc::kSaveImageRelease, "SaveImage::Release"},
                 {svc::kRaceDataFree, "RaceData::Free"}, {svc::kSaveDataRelease, "SaveData::Release"},
                 {svc::kEventRecordsRelease, "event records release"}}) {
            // Service logs the name before it runs this body, so entry i of both vectors belongs
            // to entry i of the log. That pairing is what lets the shutdown test say between which
            // two services a pointer was cleared.
            Service(address, name, [this](PPCContext&, uint8_t*) {
                player_set_.push_back(Read<uint32_t>(movie_player::kPointer) != 0);
                // The three owner words are folded into one flag, which turns false as soon as any
                // of them is zero.
                owners_set_.push_back(Read<uint32_t>(gs::kDiscErrorScreenComponent) != 0 &&
                                      Read<uint32_t>(gs::kTargetOwner) != 0 && Read<uint32_t>(gs::kRenderOwner) != 0);
            });
        }
        // The words start non-zero, so the zeros found after the shutdown are its own doing and
        // the samples taken earlier can read true.
        for (uint32_t a : {gs::kDiscErrorScreenComponent, gs::kTargetOwner, gs::kRenderOwner, movie_player::kPointer}) {
            Write<uint32_t>(a, 0x4A000000u);
        }
    }
    // The plain shutdown makes eleven calls. The empty destructor sits at one address and is
    // called three times, at positions 0, 1 and 6, so it has to be listed three times.
    static Names ShutdownOrder() {
        return {"EmptyDestructor", "EmptyDestructor", "online shutdown", "SaveManager::Instance",
                "Sounds::Shutdown", "glow release", "EmptyDestructor", "CameraPasses::ReleaseAll",
                "controls release", "Archive::Shutdown", "ResolveTargets::Destroy"};
    }
    std::vector<bool> player_set_, owners_set_;
};

TEST_F(ShutDown, ShutdownTakesTheServicesDownInOrder) {
    Call(&sub_82106678);
    EXPECT_EQ(Log(), ShutdownOrder());
    // The glow release is entry 5, the last to see a movie player; the empty destructor at entry 6
    // is the first to see none.
    EXPECT_EQ(player_set_, (std::vector<bool>{true, true, true, true, true, true, false, false, false, false, false}))
        << "the movie player is released between the glow release and the third empty destructor";
    // Eleven true samples mean that even the last service, ResolveTargets::Destroy, still found
    // the owners in place.
    EXPECT_EQ(owners_set_, std::vector<bool>(11, true)) << "the owner words are cleared last";
    for (uint32_t a : {gs::kDiscErrorScreenComponent, gs::kTargetOwner, gs::kRenderOwner, movie_player::kPointer}) {
        EXPECT_EQ(Read<uint32_t>(a), 0u) << std::hex << a;
    }
}

TEST_F(ShutDown, DestroyReleasesTheLoadedDataFirst) {
    // This flag decides whether the destroy releases the loaded data before it shuts the services
    // down.
    Write<uint32_t>(gs::kDataLoaded, 1);
    Call(&sub_82106718);
    Names expected = {"Params::Free", "SystemPrompt::Destroy", "Transition::DestroyAll", "InputRecording::Release",
                      "SaveImage::Release", "RaceData::Free", "SaveData::Release", "event records release",
                      "Text::Shutdown", "EmptyDestructor"};
    // The full shutdown follows the ten release calls, giving 21 entries. The releases end with an
    // empty destructor and the shutdown begins with two, so three stand in a row here.
    for (const auto& name : ShutdownOrder()) expected.push_back(name);
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Read<uint32_t>(gs::kDataLoaded), 1u) << "the data-loaded flag stays set";
}

TEST_F(ShutDown, DestroyWithNothingLoadedOnlyShutsDown) {
    // With the flag at 0 the ten release calls are skipped and the eleven shutdown calls remain.
    Write<uint32_t>(gs::kDataLoaded, 0);
    Call(&sub_82106718);
    EXPECT_EQ(Log(), ShutdownOrder());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
