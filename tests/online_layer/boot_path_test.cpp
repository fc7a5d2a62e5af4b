// The game systems' real start-up and shutdown with the real online layer:
// the start-up passes Online::Init and OnlineCore::Create and goes on, and
// the shutdown closes the layer's listeners and goes on. The neighbours that
// need files, devices or are not built are recording fakes; the platform's
// listener creation, title address, online library and voice engine give the
// runtime's own answers.
#include <cstdio>
#include <string>
#include <vector>

#include "online_layer_fixture.h"
#include "records/boot_mode.h"
#include "records/game_systems.h"
#include "systems_fixture.h"
#include "user/overrides.h"

namespace online_layer_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;
using Names = std::vector<std::string>;

// Gives eight upper-case digits padded with zeros, so 0x1F becomes "0000001F" and a log line can
// be compared as an exact string. The buffer of 16 holds the eight digits and the terminator.
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

class BootPath : public game_systems_test::SystemsTest {
protected:
    BootPath() {
        // Thirteen entries, so the indices assigned below must stay under 13. An entry that gets
        // no handler stays 0.
        std::vector<uint32_t> slots(13);
        // The three handlers return different values, so a result can be traced to the slot it
        // came from.
        slots[gs::kSlotArchiveOwner] = Handler("", [](PPCContext& c, uint8_t*) { c.r3 = 0x4A0C0000u; });
        slots[movie_player::kComponentSlot] = Handler("", [](PPCContext& c, uint8_t*) { c.r3 = 0x4A0D0000u; });
        slots[gs::kSlotSoundEngine] = Handler("", [](PPCContext& c, uint8_t*) { c.r3 = 0x4A0E0000u; });
        component_ = Object(slots);

        // These services do nothing but leave their name, and the two expected logs in the test
        // are written in terms of these names. EmptyDestructor is bound once here but appears
        // three times in the shutdown's log, since one entry is made per call.
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
                 {svc::kResolveTargetsCreate, "ResolveTargets::Create"}, {svc::kArchiveOpen, "Archive::Open"},
                 {svc::kActionMappersInit, "ActionMappers::Init"}, {svc::kCameraPassesInit, "CameraPasses::Init"},
                 {svc::kOverlayQuadsInit, "OverlayQuads::Init"}, {svc::kLightBillboardsInit, "LightBillboards::Init"},
                 {svc::kSoundsInit, "Sounds::Init"}, {svc::kSaveManagerInit, "SaveManager::Init"},
                 {svc::kArchiveHold, "Archive::Hold"}, {svc::kEmptyDestructor, "EmptyDestructor"},
                 {svc::kSaveManagerInstance, "SaveManager::Instance"}, {svc::kSoundsShutdown, "Sounds::Shutdown"},
                 {svc::kGlowRelease, "glow release"}, {svc::kCameraPassesReleaseAll, "CameraPasses::ReleaseAll"},
                 {svc::kControlsRelease, "controls release"}, {svc::kArchiveShutdown, "Archive::Shutdown"},
                 {svc::kResolveTargetsDestroy, "ResolveTargets::Destroy"}}) {
            Service(address, name);
        }
        // What the next service finds of the online layer's start-up.
        Service(svc::kTextInit, "Text::Init", [this](PPCContext&, uint8_t*) {
            // The words are sampled while Text::Init is being called. Reading them after the boot
            // could not show whether they were set before or after this point.
            at_text_ = {Read<uint32_t>(st::kMainSocket), Read<uint32_t>(st::kInviteListener),
                        Read<uint32_t>(vo::kRecord + vo::kLocalPeer)};
        });
        Service(svc::kControlsResetPadMap, "Controls::ResetPadMap", [this](PPCContext&, uint8_t*) {
            // Taken at the moment of the call for the same reason. If the service were not
            // reached, the vector would stay empty and the comparison would fail on its size.
            at_pad_map_ = {Read<uint32_t>(ol::core::kKind), Read<uint32_t>(ol::core::kSelection)};
        });
        // The platform's calls: the runtime's answers, logged.
        fakes_.BindBody(fn::kCreateListener, [this](PPCContext& ctx, uint8_t* base) {
            // The runtime's routine has to run before the note, because r3 holds an argument on
            // entry and the handle only afterwards.
            __real_sub_822952B8(ctx, base);
            Note("listener " + Hex(static_cast<uint32_t>(ctx.r3)));
        });
        fakes_.BindBody(fn::kHandleClose, [this](PPCContext& ctx, uint8_t*) {
            // The handle is the argument in r3, so it is logged before the answer 1 overwrites
            // that register.
            Note("close " + Hex(static_cast<uint32_t>(ctx.r3)));
            ctx.r3 = 1;
        });
        // A fixed tick lets the test give ExpectStarted an exact value for the voice record's last
        // send tick.
        fakes_.BindBody(fn::kTickCount, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTick; });
        // Both words start from the pattern, so the zeros expected in at_pad_map_ must have been
        // written during the start-up.
        Write<uint32_t>(ol::core::kKind, kPattern);
        Write<uint32_t>(ol::core::kSelection, kPattern);
    }
    // The platform calls go into the services' log, in one order with them.
    void Note(std::string line) { log_.push_back(std::move(line)); }

    uint32_t component_ = 0;
    std::vector<uint32_t> at_text_, at_pad_map_;
};

TEST_F(BootPath, TheStartUpRunsTheOnlineLayerAndGoesOnAndTheShutdownClosesIt) {
    // Each creation is expected to return this one constant, so the three listener lines in the
    // log are identical. The test can therefore check how many there are and where they stand, but
    // not tell them apart by handle.
    const std::string listener = "listener " + Hex(user::kNotificationListener);
    const std::string close = "close " + Hex(user::kNotificationListener);
    Call(&sub_82106548, component_);
    EXPECT_EQ(Log(),
              (Names{"ResolveTargets::Create", "Archive::Open", "ActionMappers::Init", "CameraPasses::Init",
                     "OverlayQuads::Init", "LightBillboards::Init", "Sounds::Init", "SaveManager::Init", listener,
                     listener, listener, "Text::Init", "Controls::ResetPadMap", "Archive::Hold"}))
        << "the sign-in monitor's, the invitation and the mute-list listeners, and the boot goes on";
    EXPECT_EQ(at_text_, (std::vector<uint32_t>{0xFFFFFFFFu, user::kNotificationListener, ol::local_peer::kRecord}))
        << "Online::Init ran before Text::Init";
    EXPECT_EQ(at_pad_map_, (std::vector<uint32_t>{0u, 0u})) << "OnlineCore::Create ran before the pad map's reset";
    // The 0 is the expected voice engine word. The engine call is not faked in this fixture, so
    // there is no kEngine value to find here, unlike with OnlineLayer's fake.
    ExpectStarted(image_, {user::kNotificationListener, user::kNotificationListener, user::kNotificationListener,
                           component_, 0, kTick});

    // The shutdown runs on the state the start-up has just left, since it needs those listener
    // handles to close. Only the log is emptied, so the next comparison sees the shutdown's calls
    // alone.
    ClearLog();
    Call(&sub_82106678);
    EXPECT_EQ(Log(),
              (Names{"EmptyDestructor", "EmptyDestructor", close, close, close, "SaveManager::Instance",
                     "Sounds::Shutdown", "glow release", "EmptyDestructor", "CameraPasses::ReleaseAll",
                     "controls release", "Archive::Shutdown", "ResolveTargets::Destroy"}))
        << "the invitation, mute-list and sign-in listeners closed between the empty destructors and the save "
           "manager, and the shutdown goes on to its end";
    // Closing the handles is not enough: the three listener words and the sign-in component must
    // also read 0 afterwards.
    for (uint32_t a : {st::kInviteListener, st::kMuteListener, si::kListener, si::kComponent})
        EXPECT_EQ(Read<uint32_t>(a), 0u) << std::hex << a;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace online_layer_test
