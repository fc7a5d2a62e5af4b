/*
 * Answers the faked device calls out of guest memory: a creating or querying call takes its number
 * k, checks it against the scripted failures, builds an object in slot k of its range and returns
 * the address in r3. Counts, lock depth and objects live in the image, while scripted sizes and
 * failures live in the host object, so two runs to be compared need the same scripting. The bodies
 * capture that object's address, so it has to outlive the calls made through the FakeCallees it
 * was bound on.
 */
#include "support/camera_devices.h"

#include <cstring>

#include <gtest/gtest.h>

#include "guest/byte_order.h"

namespace test_support::camera {

namespace {

uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

// A function's position in kDeviceFunctions picks its word: kCreateSurface is entry 2, so its
// count lies at kDeviceState + 8. An unlisted address fails the test but still gets a word, the
// one that counts kRelease.
uint32_t CountWord(uint32_t function) {
    for (size_t i = 0; i < std::size(kDeviceFunctions); ++i)
        if (kDeviceFunctions[i] == function) return kDeviceState + 4 * static_cast<uint32_t>(i);
    ADD_FAILURE() << "no device fake at " << std::hex << function;
    return kDeviceState;
}

uint32_t Load(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Store(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// A zeroed object of the range's k-th slot with its arguments and the lock
// depth; 0 when the range is full.
uint32_t MakeObject(uint8_t* base, uint32_t range, uint32_t k, std::initializer_list<uint32_t> arguments) {
    const uint32_t object = ObjectAt(range, k);
    // A range holds 0x100000 / 64 = 16384 objects, so k = 16383 is the last that fits; the next
    // would start where the range ends, which for kTextures is the first surface.
    if (object - range >= kRangeSize) {
        ADD_FAILURE() << "the device fakes' range " << std::hex << range << " is full";
        return 0;
    }
    // Clearing comes first so that words no argument fills, the release count at +40 among them,
    // start at 0 whatever the slot held.
    std::memset(base + object, 0, kObjectStride);
    uint32_t offset = 0;
    for (const uint32_t argument : arguments) {
        Store(base, object + offset, argument);
        offset += 4;
    }
    Store(base, object + kMadeUnderLock, Load(base, kLockDepthWord));
    return object;
}

}  // namespace

// Type 1 gives 2 samples a pixel, type 2 gives 4, and other values count as 1. For example, 100 x
// 100 with type 0 is 40000 bytes, rounded up to 8 tiles or 40960. The 64-bit product keeps large
// sizes from wrapping at 32 bits before the rounding.
uint32_t DefaultEdramSize(uint32_t width, uint32_t height, uint32_t multisample) {
    const uint64_t samples = multisample == 2 ? 4 : multisample == 1 ? 2 : 1;
    const uint64_t bytes = uint64_t{width} * height * 4 * samples;
    return static_cast<uint32_t>((bytes + kEdramTile - 1) / kEdramTile * kEdramTile);
}

uint32_t CameraDevices::Calls(const GuestImage& image, uint32_t function) {
    return image.Read<uint32_t>(CountWord(function));
}

// Returns the count before the increment, so the first call is 0, the numbering Fail and
// SetSurfaceSizes use.
uint32_t CameraDevices::Take(uint8_t* base, uint32_t function) const {
    const uint32_t word = CountWord(function);
    const uint32_t call = Load(base, word);
    Store(base, word, call + 1);
    return call;
}

CameraDevices::CameraDevices(FakeCallees& fakes) {
    using namespace device_fn;
    fakes.BindBody(kRelease, [this](PPCContext& ctx, uint8_t* base) {
        Take(base, kRelease);
        const uint32_t object = U32(ctx.r3);
        // Other addresses, null included, still count as a release but are not written to, since
        // their +40 is not a fake's counter.
        if (object >= kTextures && object < kObjectsEnd)
            Store(base, object + kReleasedTimes, Load(base, object + kReleasedTimes) + 1);
        const uint32_t count = Load(base, kReleaseCountWord) + 1;
        Store(base, kReleaseCountWord, count);
        ctx.r3 = count;
    });
    fakes.BindBody(kCreateTexture, [this](PPCContext& ctx, uint8_t* base) {
        // The number is taken before the failure check, so a failed call uses it up: if call 1
        // fails, call 2 still builds in slot 2 and slot 1 stays unwritten.
        const uint32_t k = Take(base, kCreateTexture);
        ctx.r3 = Fails(kCreateTexture, k)
                     ? 0
                     : MakeObject(base, kTextures, k,
                                  {U32(ctx.r3), U32(ctx.r4), U32(ctx.r5), U32(ctx.r6), U32(ctx.r7), U32(ctx.r8),
                                   U32(ctx.r9), U32(ctx.r10)});
    });
    fakes.BindBody(kCreateSurface, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t k = Take(base, kCreateSurface);
        if (Fails(kCreateSurface, k)) {
            ctx.r3 = 0;
            return;
        }
        const uint32_t width = U32(ctx.r3), height = U32(ctx.r4), multisample = U32(ctx.r6);
        const uint32_t parameters = U32(ctx.r7);
        const uint32_t surface = MakeObject(base, kSurfaces, k, {width, height, U32(ctx.r5), multisample});
        // MakeObject answers 0 for a full range, and the stores below would then land in low guest
        // memory.
        if (surface != 0) {
            for (uint32_t i = 0; i < 12; i += 4)
                Store(base, surface + kSurfaceParameters + i, Load(base, parameters + i));
            // Indexed by call number, not by surfaces made: when call 0 fails, its size is skipped
            // and call 1 takes the second.
            Store(base, surface + kSurfaceEdramSize,
                  k < surface_sizes_.size() ? surface_sizes_[k] : DefaultEdramSize(width, height, multisample));
        }
        ctx.r3 = surface;
    });
    // The queries keep only the arguments they take: the registers above
    // them hold whatever the caller left there.
    const auto query = [this, &fakes](uint32_t function, uint32_t range, unsigned arguments) {
        // The inner lambda copies function, range and arguments because they are parameters of
        // query, gone by the time the fake runs.
        fakes.BindBody(function, [this, function, range, arguments](PPCContext& ctx, uint8_t* base) {
            const uint32_t k = Take(base, function);
            ctx.r3 = Fails(function, k) ? 0
                                        : MakeObject(base, range, k,
                                                     {U32(ctx.r3), arguments > 1 ? U32(ctx.r4) : 0,
                                                      arguments > 2 ? U32(ctx.r5) : 0});
        });
    };
    query(kGetRenderTarget, kBackBuffers, 2);
    query(kGetDepthStencil, kDepthStencils, 1);
    query(kGetSurfaceLevel, kLevelSurfaces, 2);
    query(kGetCubeMapSurface, kCubeFaces, 3);
    fakes.BindBody(kLockDevice, [this](PPCContext& ctx, uint8_t* base) {
        Take(base, kLockDevice);
        Store(base, kLockDepthWord, Load(base, kLockDepthWord) + 1);
        ctx.r3 = kLockedDevice;
    });
    fakes.BindBody(kUnlockDevice, [this](PPCContext& ctx, uint8_t* base) {
        Take(base, kUnlockDevice);
        Store(base, U32(ctx.r4), 0);
        // The depth is an unsigned word, so an unlock at depth 0 leaves 0xFFFFFFFF.
        Store(base, kLockDepthWord, Load(base, kLockDepthWord) - 1);
    });
}

}  // namespace test_support::camera
