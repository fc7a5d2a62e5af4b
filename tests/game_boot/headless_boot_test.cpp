// The title boots end to end without a window: the start-up walks the static
// initialisers, main runs the application, the components come up in order,
// the game interface starts the game systems in the boot mode, the boot movie
// plays until the player reports it ended, the game systems switch to mode 4,
// mode 4 ends the game, the title quits and releases its components, main
// returns 0 and the exit processing runs the exit-time functions.
#include <algorithm>
#include <string>
#include <vector>

#include "boot_world.h"
#include "records/audio_manager.h"
#include "records/bank_pairs.h"
#include "records/boot_mode.h"
#include "records/engine_memory.h"
#include "records/exit_list.h"
#include "records/camera_pass.h"
#include "records/game_systems.h"
#include "records/library_camera.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_core::game_systems;
using Told = std::vector<std::string>;

// The lines of the story that match one of the prefixes, in order.
Told Lines(const Told& story, const std::vector<std::string>& prefixes) {
    Told out;
    for (const std::string& line : story) {
        for (const std::string& prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

// The exit-time functions that change a global, in the order the title's
// exit processing must run them.
const std::vector<uint32_t> kExitOrder = {
    0x825DB380, 0x825DB328, 0x825DB2E0, 0x825DB2C0, 0x825DB0A0, 0x825DB040, 0x825DB050, 0x825DB030, 0x825DAF18,
    0x825DAD98, 0x825DACF8, 0x825DACE8, 0x825DACD8, 0x825DACC8, 0x825DAD38, 0x825DACB8, 0x825DAD08, 0x825DACA8,
};

TEST_F(BootWorld, TheTitleBootsThroughItsMovieIntoMode4AndQuitsCleanly) {
    // Before main: the runtime library's start-up runs the title's initialisers.
    ASSERT_EQ(RunStartupWalk(), 0u);
    ASSERT_FALSE(exit_list::Registered().empty()) << "the initialisers registered their exit-time functions";

    // main: the application runs until the game ends, then main returns 0.
    EXPECT_EQ(RunMain(), 0u);

    // The camera passes' set-up ran on the real cameras: every pass holds a
    // constructed camera, and pass 0 the video output's 1280 x 720.
    for (uint32_t n = 0; n < camera_pass::kCount; ++n)
        EXPECT_EQ(Read<uint32_t>(camera_pass::Pass(n) + library_camera::kVtableWord), library_camera::kVtable) << n;
    EXPECT_EQ(Read<int32_t>(camera_pass::Pass(0) + camera_pass::kViewportWidth), 1280);
    EXPECT_EQ(Read<int32_t>(camera_pass::Pass(0) + camera_pass::kViewportHeight), 720);
    EXPECT_EQ(Read<float>(camera_pass::Pass(0) + library_camera::kViewportWidth), 1280.0f);
    EXPECT_EQ(Read<float>(camera_pass::Pass(0) + library_camera::kViewportHeight), 720.0f);
    // GameSystems::Init reached CameraPasses::Init, which handed each
    // CameraPass::Init its own pass and number.
    for (uint32_t n = 0; n < camera_pass::kCount; ++n)
        EXPECT_EQ(Read<uint32_t>(camera_pass::Pass(n) + camera_pass::kNumber), n) << n;

    // GameApp::Init created the components in their order.
    EXPECT_EQ(Lines(Story(), {"create "}),
              (Told{"create SaveComponent", "create JobPoolA", "create JobPoolB", "create VideoOutput",
                     "create RenderList", "create Input", "create GraphicsLoader", "create HandlerComponent",
                     "create SkinningA", "create SkinningB", "create Movie"}));

    // The game interface started the game systems in the boot mode, which
    // played the first list entry until the player reported the movie ended,
    // stopped it, advanced, and named mode 4; mode 4 started, ticked once and
    // ended the game, and left with the game systems' shutdown.
    EXPECT_EQ(Lines(Story(), {"movie ", "boot mode ", "mode 4 ", "game systems "}),
              (Told{"movie play 710", "movie stop", "movie slot 3", "movie slot 7", "boot mode stop",
                     "mode 4 start", "mode 4 tick", "game systems deleted"}));
    EXPECT_EQ(Read<uint32_t>(gs::kPreviousModeId), 3u);
    EXPECT_EQ(Read<uint32_t>(gs::kCurrentModeId), 4u);
    EXPECT_EQ(Read<uint32_t>(movie_list::kPosition), 1u) << "one movie of the list played";
    EXPECT_NE(mode4_, 0u);

    // The sound start-up ran on the real audio manager and sound object over
    // the silent stand-in: the game component's manager, which slot 12 gave
    // to Sounds::Init, handed its settings job to the job queue once (the
    // queue runs no job here, so no settings are read).
    const uint32_t manager = sound_object_;
    ASSERT_NE(manager, 0u);
    EXPECT_EQ(queued_jobs_, std::vector<uint32_t>{manager + audio_manager::kJob});
    // When mode 4 ticks the manager is the sound object, without a cue
    // engine; bank slot 0 holds the menu sounds' pair (Sounds::Init) and slot
    // 1 the menu music's (the switch to mode 4), both loaded; slot 2 is empty
    // and no one-shot sound exists.
    EXPECT_EQ(sound_at_mode4_.object, manager);
    EXPECT_EQ(sound_at_mode4_.cue_engine, 0u);
    EXPECT_EQ(sound_at_mode4_.one_shots, 0u);
    ASSERT_EQ(sound_at_mode4_.pairs.size(), 3u);
    EXPECT_NE(sound_at_mode4_.pairs[0], 0u);
    EXPECT_NE(sound_at_mode4_.pairs[1], 0u);
    EXPECT_EQ(sound_at_mode4_.pairs[2], 0u);
    EXPECT_EQ(sound_at_mode4_.ready, (std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {1, 1}}));
    EXPECT_TRUE(sound_at_mode4_.blocks_held);
    // Its four handlers are in the game component's maps, under their keys:
    // the empty function among the updaters, its engine work among the
    // paused ones, its update among those that run on every pass and its
    // message handler among the listeners.
    namespace amf = audio_manager::fn;
    EXPECT_EQ(sound_at_mode4_.handlers,
              (std::vector<uint32_t>{amf::kEmptyDestructor, amf::kDoWork, amf::kUpdate, amf::kOnMessage}));
    // Each pair read its wave bank into a physical block of its own and its
    // sound bank into a heap block, its completions given the pair: the
    // names are the title's (the set's), compared by the platform's real
    // comparison, so the menu sounds' pair is the one its name's text
    // matches and the menu music's that of name 0 (in this world's archive
    // the fall-back pair is never asked for).
    const auto reads = sound_archive_.Requests();
    ASSERT_EQ(reads.size(), 4u);
    const uint32_t wave_read = bank_pairs::fn::kOnWaveBankLoaded, sound_read = bank_pairs::fn::kOnSoundBankLoaded;
    const BankIds banks[] = {NamedBank(test_support::physics::MenuSoundBank(services_set_)), NamedBank(0)};
    for (size_t n = 0; n < reads.size(); ++n) {
        const bool wave = n % 2 == 0;
        EXPECT_EQ(reads[n].id, wave ? banks[n / 2].wave : banks[n / 2].sound) << n;
        EXPECT_EQ(reads[n].callback, wave ? wave_read : sound_read) << n;
        EXPECT_EQ(reads[n].argument, sound_at_mode4_.pairs[n / 2]) << n;
        if (wave) {
            EXPECT_FALSE(PhysicalBlockHeld(reads[n].buffer)) << n << ": freed by the end";
        }
    }
    EXPECT_NE(reads[0].buffer, reads[2].buffer);
    // Sounds::Shutdown cleared the object and gave its two physical blocks
    // back to the engine memory pool, which releases them on its next passes
    // (the pool's release pass is quiet here); the manager's destruction
    // deleted the pairs and freed their wave blocks (checked above).
    EXPECT_EQ(Read<uint32_t>(named_sounds::kSoundObject), 0u);
    EXPECT_EQ(PendingReleases(),
              (std::vector<uint32_t>{Read<uint32_t>(bank_pairs::kFixedWaveBlockWord) - engine_memory::kPrefix,
                                     Read<uint32_t>(bank_pairs::kFixedSoundBlockWord) - engine_memory::kPrefix}));

    // The application quit and released its components in the release order;
    // the game component, released first, takes its camera updater (built by
    // the real CameraUpdater::Create, which made the game camera and the
    // controller list that its destructor releases) and its movie object
    // with it.
    EXPECT_EQ(Lines(Story(), {"release "}),
              (Told{"release CameraUpdater", "release GameCamera", "release ControllerList", "release Movie",
                    "release SkinningA", "release SkinningB", "release Input", "release GraphicsLoader",
                     "release RenderList", "release VideoOutput", "release JobPoolB", "release JobPoolA",
                     "release HandlerComponent", "release SaveComponent"}));

    // After main: the exit processing runs the registered functions, the last
    // registered first; those that change a global run in this order.
    RunExitProcessing();
    std::vector<uint32_t> changing;
    for (uint32_t function : exits_run_) {
        if (std::count(kExitOrder.begin(), kExitOrder.end(), function)) changing.push_back(function);
    }
    EXPECT_EQ(changing, kExitOrder);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
