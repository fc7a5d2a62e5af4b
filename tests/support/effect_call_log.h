// Recording fakes for the calls the post effects' classes make on their
// resources, each logging one line of (callee, arguments, return address) to
// a suite's log: the render textures asked for and released, the surfaces
// created and released, and the title's free. A suite binds only the ones its
// stand-ins cover.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::effect_calls {

using Log = std::vector<std::string>;

// RenderTextures::Get(r3 slot, r4 format, r5 width, r6 height, r7 x, r8 y):
// "texture slot FORMAT width height x y lr LR", then r3 := answer(ctx).
void LogTextureGets(FakeCallees& fakes, Log& log, std::function<uint32_t(const PPCContext&)> answer);

// Device::CreateSurface(r3 width, r4 height, r5 format, r6, r7 parameters):
// "surface width height FORMAT r6 params W0 W1 W2 lr LR" with the parameter
// block's three words; the block's address is kept in `params`, and call n
// (counted in `created`) answers first + 0x100 n.
void LogSurfaceCreates(FakeCallees& fakes, const GuestImage& image, Log& log, std::vector<uint32_t>& params,
                       uint32_t& created, uint32_t first);

// PostEffect::ReleaseSurface(r3 field) and RenderTextures::Release(r3
// field): "release surface +OFFSET lr LR table T" (and "release texture
// ..."), the offset of the field in `object` and T the object's word +0 at
// the call.
void LogSurfaceReleases(FakeCallees& fakes, const GuestImage& image, Log& log, const uint32_t& object);
void LogTextureReleases(FakeCallees& fakes, const GuestImage& image, Log& log, const uint32_t& object);

// The title's free(r3): "free ADDRESS lr LR".
void LogFrees(FakeCallees& fakes, Log& log);

}  // namespace test_support::effect_calls
