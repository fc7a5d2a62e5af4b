// PostEffect::ReleaseSurface, translated: the video output fetched through
// the application chain before the lock and again before the unlock, the
// device the lock answers kept at frame + 80 and handed to the unlock, the
// surface released under the lock and its word cleared; a surface word at the
// top of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "post_effects/texture_world.h"
#include "support/camera_image.h"

namespace render_textures_test {
namespace {

namespace cam = test_support::camera;
namespace surface_sites = pe::surface_sites;
namespace surface_frames = pe::frames;

constexpr uint32_t kSurface = 0x4C001230u;

struct Row {
    uint32_t callee, r3, lr;
};

void ExpectReleased(TextureWorld& w, uint32_t word) {
    const uint32_t frame = kEntryPoint - surface_frames::kReleaseSurface;
    const uint32_t device_word = frame + surface_frames::kReleaseSurfaceDevice;
    const Row expected[] = {
        {cam::kApplicationSlotFake, cam::kApplication, surface_sites::kLockServices},
        {cam::kComponentSlotFake, cam::kComponent, surface_sites::kLockVideoOutput},
        {pe::fn::kLockDevice, cam::kVideoOutput, surface_sites::kLock},
        {calls::kResourceRelease, kSurface, surface_sites::kRelease},
        {cam::kApplicationSlotFake, cam::kApplication, surface_sites::kUnlockServices},
        {cam::kComponentSlotFake, cam::kComponent, surface_sites::kUnlockVideoOutput},
        {pe::fn::kUnlockDevice, cam::kVideoOutput, surface_sites::kUnlock},
    };
    const auto calls = w.fakes_.Calls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(calls[i].address, expected[i].callee);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r3), expected[i].r3);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.lr), expected[i].lr);
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r1), frame);
    }
    // The release runs with the word still holding the surface; the unlock
    // gets the frame word that holds the device the lock answered.
    EXPECT_EQ(static_cast<uint32_t>(calls[6].at_entry.r4), device_word);
    EXPECT_EQ(w.W(device_word), kDevice);
    EXPECT_EQ(w.W(word), 0u);
}

TEST(ReleaseSurface, ReleasesTheSurfaceUnderTheDeviceLockAndClearsItsWord) {
    TextureWorld w;
    const uint32_t word = test_support::kScratch + 0x80;
    w.PutW(word, kSurface);
    w.PutW(word + 4, 0x5A5A5A5Au);
    w.PutW(word - 4, 0x5A5A5A5Au);
    w.fakes_.BindBody(calls::kResourceRelease, [word](PPCContext& ctx, uint8_t* base) {
        // Under the lock the word still holds the surface.
        EXPECT_EQ(guest::load_be<uint32_t>(base, word), static_cast<uint32_t>(ctx.r3));
    });
    w.Call(&sub_82133C60, {word});
    ExpectReleased(w, word);
    EXPECT_EQ(w.W(word + 4), 0x5A5A5A5Au);
    EXPECT_EQ(w.W(word - 4), 0x5A5A5A5Au);
}

TEST(ReleaseSurface, AWordInTheTopFourBytesOfTheWindowIsClearedInPlace) {
    TextureWorld w;
    constexpr uint32_t kTopWord = 0xFFFFFFFCu;
    w.PutW(kTopWord, kSurface);
    w.PutW(0, 0x5A5A5A5Au);
    w.Call(&sub_82133C60, {kTopWord});
    ExpectReleased(w, kTopWord);
    EXPECT_EQ(w.W(0), 0x5A5A5A5Au);
}

}  // namespace
}  // namespace render_textures_test
