// Frame pacing's overrides of the world-space sprite recorders,
// WorldSprites::RecordList (sub_82128750) and WorldSprites::RecordSingle
// (sub_821281A8). The game writes each sprite's four world-space corners once
// a tick, while the recorders run on every pass; in a race the overrides keep
// each sprite's corners from the last two logic passes and, for the span of
// the recorder's call, write corners blended by the tick's progress into the
// guest record, then put the recorded words back. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "kivo/ppc_context.h"

namespace frame_pacing {

inline constexpr uint32_t kRecordSpriteList = 0x82128750;
inline constexpr uint32_t kRecordSingleSprite = 0x821281A8;

// A sprite's corners: four corners of x, y, z, w (big-endian floats).
inline constexpr uint32_t kSpriteElements = 16;
inline constexpr uint32_t kSpriteBytes = 64;
// The sprite list: its matrix at +0 (row 3 at +48), sprite i's corners at
// +80 + 64 * i, the sprite count (u32) at +68,080. A single sprite: its
// matrix's row 3 at +48, its corners at +80.
inline constexpr uint32_t kSpriteMatrixRow3 = 48;
inline constexpr uint32_t kSpriteCorners = 80;
inline constexpr uint32_t kSpriteListCount = 68'080;
// Sprites of a list past this many are recorded as the game wrote them.
inline constexpr uint32_t kSpriteListBlended = 500;
// A sprite any element of which moved further between the two ticks is not
// blended.
inline constexpr float kSpriteLargestStep = 10.0f;
// Logic passes after which a sprite state no logic pass rewrote is dropped.
inline constexpr uint64_t kSpriteStateTicks = 4;

// The list blend around one call of `record` (the title's recorder of the
// sprite list at guest `list`).
void PerFrameLogic_RecordWorldSprites(uint8_t* base, uint32_t list, const std::function<void()>& record);

// r3 = the single sprite, r4 = its camera (passed on); the caller is LR.
void RecordSingleSprite(PPCContext& ctx, uint8_t* base);

// For tests: the kept sprite-list and single-sprite states, and everything
// back as at start.
size_t SpriteListStatesForTesting();
size_t SingleSpriteStatesForTesting();
void ResetWorldSpritesForTesting();

}  // namespace frame_pacing
