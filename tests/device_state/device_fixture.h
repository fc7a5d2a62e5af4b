// What the device-state tables share: a seeded device record with clean dirty
// words, the title's constants the setters read (values no setter could have
// built in), resources placed after the device, and a call of one guest
// function in both forms that fails the test on any difference.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/samplers.h"
#include "support/device_forms.h"

namespace device_state_test {

using namespace test_support;
namespace ds = graphics::device_state;

inline constexpr uint32_t kViewportScaleAddress = 0x82001BE4u;

// Two resources, a rectangle and a viewport in the free space after the
// device; the pending-fence list further on.
inline constexpr uint32_t kTextureA = kDeviceResources;
inline constexpr uint32_t kTextureB = kDeviceResources + 0x100;
inline constexpr uint32_t kSource = kDeviceResources + 0x200;  // constants, rectangles, viewports
inline constexpr uint32_t kFenceList = kDeviceResources + 0x1000;
inline constexpr uint32_t kSurface = kDeviceResources + 0x2000;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// A record with seeded words, dirty words 0 (so the bits a setter sets are
// exactly what is left) and the title's constants in place.
inline void PrepareDevice(const GuestImage& image, uint32_t seed) {
    SeedDeviceRecord(image, seed);
    WriteDirtyWords(image, {});
    for (uint32_t v = 0; v < 16; ++v) image.Write<uint32_t>(ds::kAnisotropyTable + 4 * v, 0x1230 + 0x11 * v + (v << 24));
    image.Write<uint32_t>(ds::kLodBiasScale, Bits(32.0f));
    image.Write<uint32_t>(ds::kAnisotropyBiasScale, Bits(4.0f));
    image.Write<uint32_t>(kViewportScaleAddress, Bits(0.5f));
}

// A resource header: first word, fence, and for a texture its own fetch
// constant at +28.
inline void WriteResource(const GuestImage& image, uint32_t at, uint32_t first_word,
                          std::initializer_list<uint32_t> fetch = {}) {
    image.Write<uint32_t>(at, first_word);
    image.Write<uint32_t>(at + 8, 0x0BADF00Du);
    uint32_t n = 0;
    for (uint32_t word : fetch) image.Write<uint32_t>(at + 28 + 4 * n++, word);
}

inline void ExpectSameForms(const DeviceFormsOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

inline DeviceFormsOutcome CallBoth(const GuestImage& image, uint32_t function, std::initializer_list<uint64_t> args,
                                   uint32_t fp_control = kDefaultFpControl) {
    PPCContext ctx = DeviceContext();
    ctx.fp_control = fp_control;
    uint64_t* regs[] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8};
    uint32_t i = 0;
    for (uint64_t arg : args) *regs[i++] = arg;
    auto outcome = RunDeviceForms(image, ctx, function);
    ExpectSameForms(outcome);
    return outcome;
}

inline uint32_t FetchWord(const GuestImage& image, uint32_t sampler, uint32_t n) {
    return image.Read<uint32_t>(kDevice + ds::FetchConstantOffset(sampler) + 4 * n);
}

}  // namespace device_state_test
