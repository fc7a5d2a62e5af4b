// The screen object's release of its Direct3D resources and its destruction,
// natively: what they ask of the title (the video output, the resource
// release) comes in as callbacks, and the device lock is the native one.
#pragma once

#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"

namespace screen_objects {

struct ReleaseCalls {
    // The game component's slot 7 and that object's slot 3: the video
    // output; `phase` 0 before the lock, 1 before the unlock (the return
    // addresses the guest calls see).
    std::function<uint32_t(int phase)> video_output;
    // Resource::Release on `resource`; `which` 0 the declaration, 1 the
    // texture.
    std::function<void(uint32_t resource, int which)> release;
};

// ScreenObject::Release (0x8212F0B8) with its guest frame at `frame` (the
// device word at frame + 80): under the native device lock the declaration
// and the texture released and zeroed.
void Release(uint8_t* base, uint32_t object, uint32_t frame, const ReleaseCalls& calls);

// ScreenObject::~ScreenObject (0x82132FC8) with its guest frame at `frame`:
// Release with its frame at frame - 128, then the map destroyed natively.
// The map's head as UvMap::~UvMap answers it; a map the native cannot
// destroy after the release ends the process with its error line.
uint32_t Destroy(uint8_t* base, uint32_t object, uint32_t frame, const ReleaseCalls& calls);

}  // namespace screen_objects

namespace hooks {

// The adapter of ScreenObject::~ScreenObject (r3 the object): the two guest
// frames' back chains written at r1 - 96 and r1 - 224, the callbacks run as
// the translated Release makes those calls (from r1 - 224, with its return
// addresses), Destroy's result in r3; r1 and the link register restored.
void ScreenObjectDestroy(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
