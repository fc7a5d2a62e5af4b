// The releases of the effects' render textures and surfaces.
#pragma once

#include <cstdint>
#include <optional>

#include "post_effects/calls.h"

namespace post_effects {

// RenderTextures::Release (0x821332F0) with RenderTexture::Release
// (0x82133070) inside it, on the word at `word`, over the native heap.
// Absent, with nothing written, for an empty word, for the last reference
// of a record whose header is no block of the native heap, and for a
// private record that is no block of it; else the record.
std::optional<uint32_t> RenderTexturesRelease(uint8_t* base, uint32_t word);

// PostEffect::ReleaseSurface (0x82133C60) on the word at `word`, with the
// device kept at frame + 80 (frame: the function's 112-byte guest frame).
// Returns the video output it unlocked. An empty word is left alone, with
// no call.
uint32_t ReleaseSurface(uint8_t* base, uint32_t frame, uint32_t word, const SurfaceCalls& calls);

}  // namespace post_effects
