/*
 * Lists each patched guest function by address, with its label and its replacement, and checks the
 * list at compile time before exporting it.
 */
#include "hooks/game_patches.h"

#include "qel_pch.h"

namespace hooks {
namespace {
// The third column is the translated body that the title-screen, movie and front-end hooks go on
// to call; it is null for the controller set's update, which replaces its routine whole. A new row
// needs kGamePatchCount raised, or the build stops.
constexpr std::array<guest::OverrideRow, kGamePatchCount> kRows = {{
    {0x820C0128, "sub_820C0128 Vehicle::GetSpeedKmh", nullptr, &sub_820C0128, nullptr},
    {0x822221A0, "sub_822221A0 TitleScreen::Update", &__imp__sub_822221A0, &sub_822221A0, nullptr},
    {0x82107C58, "sub_82107C58 Boot::MovieWait", &__imp__sub_82107C58, &sub_82107C58, nullptr},
    {0x820A4450, "sub_820A4450 Movie::IsFinished", &__imp__sub_820A4450, &sub_820A4450, nullptr},
    {0x820988C8, "sub_820988C8 FrontEnd::Update", &__imp__sub_820988C8, &sub_820988C8, nullptr},
    {0x8214E268, "sub_8214E268 ProfileManager::UpdateSignIn", nullptr, &sub_8214E268, nullptr},
    {0x82099828, "sub_82099828 LocalUsers::PollNotifications", &__imp__sub_82099828, &sub_82099828, nullptr},
    {0x820A4610, "sub_820A4610 ControllerSet::Update", nullptr, &sub_820A4610, nullptr},
    {0x82148958, "sub_82148958 Online::SetUpSocket", nullptr, &sub_82148958, nullptr},
    {0x8257B5D8, "sub_8257B5D8 OnlineLayer::SetEvent", nullptr, &sub_8257B5D8, nullptr},
    {0x822B8868, "sub_822B8868 ShaderCompiler::Routine", nullptr, &sub_822B8868, nullptr},
    {0x8245B808, "sub_8245B808 Audio::Update", nullptr, &sub_8245B808, nullptr},
}};
// Two rows with one address stop the build.
static_assert(guest::AddressesUnique(kRows));
}  // namespace

const std::array<guest::OverrideRow, kGamePatchCount> kGamePatches = kRows;

}  // namespace hooks
