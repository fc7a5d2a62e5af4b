// The title's physical pad read against the native one on the real reader:
// the translated read through the platform's pad calls (the runtime's imports
// over the XInput view), the native through the view directly, both on copies
// of the scripted pad world's image after a logic pass, the virtual controller
// held as the script leaves it. Every byte, r3, f1 and the flush bits agree,
// and the rumble of both reaches the virtual controller with the same speeds.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/input_manager.h"
#include "input/pads.h"
#include "input_hooks/input_update.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/title_constants.h"
#include "whole_race_input/scripted_pad_world.h"

namespace scripted_pad_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pw = test_support::physics::pad_read_words;

constexpr uint32_t kUserWord = test_support::kScratch + 0x400;

TEST(PadReadOnTheReader, BothFormsReadTheVirtualControllerAlikeAndRumbleIt) {
    ScriptedPadWorld world;
    world.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    world.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
    world.Pad().Move(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    world.Pad().Move(SDL_CONTROLLER_AXIS_RIGHTY, 12345);
    world.Pad().Press(SDL_CONTROLLER_BUTTON_B, true);
    world.Pad().Press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    world.Pump();
    world.LogicPass();

    const GuestImage& image = world.Image();
    // The title's thumb factor, which the native read holds as a literal (the
    // plausible set holds the same value; the word is shared with the race
    // cameras' look axis).
    image.Write<float>(pw::kThumbScale, pw::kTitleThumbScale);
    image.PlaceInLookupTable(0x825DBE04, &__imp__XamInputGetCapabilities);
    image.PlaceInLookupTable(0x825DBE14, &__imp__XamInputGetState);
    image.PlaceInLookupTable(0x825DBE24, &__imp__XamInputSetState);
    const uint32_t pad = input::ManagerPhysicalPad(world.Manager(), 0);
    image.Write<float>(pad + input::kPhysicalPadRumble, 0.5f);        // channel 0: three updates
    image.Write<uint32_t>(pad + input::kPhysicalPadRumble + 8, 3);
    image.Write<float>(pad + input::kPhysicalPadRumble + 12, 1.0f);   // channel 1: held
    image.Write<uint32_t>(pad + input::kPhysicalPadRumble + 16, 1);
    image.Write<uint32_t>(kUserWord, 0);
    const size_t rumbles_before = world.Pad().Rumbles().size();

    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = pad;
    ctx.r4 = kUserWord;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outcome = test_support::RunTwoForms(
        image, ctx, &__imp__sub_82591C18,
        [](PPCContext& context, uint8_t* base) { input_hooks::PhysicalPadRead_Run(context, base); },
        test_support::ScratchMask{{{r1 - 0x1000, 0x1000}}});
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, 0u) << "connected before: no capabilities";

    const std::vector<std::pair<Uint16, Uint16>> rumbles = world.Pad().Rumbles();
    ASSERT_GT(rumbles.size(), rumbles_before) << "the rumble reached the controller";
    for (size_t k = rumbles_before; k < rumbles.size(); ++k)
        EXPECT_EQ(rumbles[k], (std::pair<Uint16, Uint16>{32767, 65535})) << "send " << k;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scripted_pad_test
