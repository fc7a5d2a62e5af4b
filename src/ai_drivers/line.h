// Line planning: the lateral offset of each path entry from index 1 up to
// lineCount - 1, planned afresh every tick from entry 0. With corners on the
// path the line approaches each corner and follows its ideal offsets through
// the entry, apex and exit points (four phases); without them, and after the
// last corner, it runs straight on. Every step is held to the entry's usable
// bounds (changing by at most the path's step limit against the plain
// continuation) and to its hard limits, an excess being blended back over the
// entries already planned. In plan mode 1 each entry aims at its
// predecessor's lane offset instead.
//
// None of these has a guest address or an override: the path update calls
// PlanLine or FollowTargets, and its own switch decides. Each native takes
// the guest frame address of the translated function it stands in for and
// writes the index and difference words that function keeps in its frame.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kPlanLineLabel, "AiPath::PlanLine")
QEL_AI_LABEL(kPlanCornersLabel, "AiPath::PlanCorners")
QEL_AI_LABEL(kApproachCornerLabel, "AiPath::ApproachCorner")
QEL_AI_LABEL(kCornerToEntryLabel, "AiPath::CornerToEntry")
QEL_AI_LABEL(kCornerToApexLabel, "AiPath::CornerToApex")
QEL_AI_LABEL(kCornerToExitLabel, "AiPath::CornerToExit")
QEL_AI_LABEL(kContinueLineLabel, "AiPath::ContinueLine")
QEL_AI_LABEL(kClampOffsetLabel, "AiPath::ClampOffset")
QEL_AI_LABEL(kSpreadOffsetLabel, "AiPath::SpreadOffset")
QEL_AI_LABEL(kFollowTargetsLabel, "AiPath::FollowTargets")

// The frames of the line planning, shared by both forms. The nesting is
// fixed: PlanLine hands ContinueLine its frame - 112 (no corners) or - 256
// (after the corners, through PlanCorners' 144 bytes) and the corner phases
// its frame - 304; ClampOffset runs 96 bytes below its caller, each spread
// 128 bytes below its own caller.
namespace line_frames {
inline constexpr uint32_t kPlanLine = 112;      // +80 spread start, +84 current index, +28 previous entry
inline constexpr uint32_t kPlanLineSaved = 8;   // r31
inline constexpr uint32_t kPlanCorners = 144;   // stores the previous entry in its caller's +28
inline constexpr uint32_t kPlanCornersSaved = 40;
inline constexpr uint32_t kCornerPhase = 160;   // +80 the phase start
inline constexpr uint32_t kCornerPhaseSaved = 56;  // six registers and one float register
inline constexpr uint32_t kContinueLine = 112;
inline constexpr uint32_t kContinueLineSaved = 32;
inline constexpr uint32_t kClampOffset = 96;    // +80 the difference; no register saves
inline constexpr uint32_t kClampOffsetSaved = 0;
inline constexpr uint32_t kSpreadOffset = 128;  // +80 running index, +88 the nested difference
inline constexpr uint32_t kSpreadOffsetSaved = 24;
inline constexpr uint32_t kFollowTargets = 128; // +80 current index, +84 spread start
inline constexpr uint32_t kFollowTargetsSaved = 24;

inline constexpr uint32_t kSpreadStart = 80;    // of PlanLine's frame
inline constexpr uint32_t kCurrentIndex = 84;
inline constexpr uint32_t kPreviousEntry = 28;
inline constexpr uint32_t kPhaseStart = 80;     // of a corner phase's frame
inline constexpr uint32_t kDifference = 80;     // of ClampOffset's frame
inline constexpr uint32_t kRunningIndex = 80;   // of SpreadOffset's frame
inline constexpr uint32_t kNestedDifference = 88;
inline constexpr uint32_t kFollowIndex = 80;    // of FollowTargets' frame
inline constexpr uint32_t kFollowSpreadStart = 84;

// The frames below PlanLine's (its frame address less these).
inline constexpr uint32_t kContinueBelowPlan = kPlanLine;                   // 112
inline constexpr uint32_t kPlanCornersBelowPlan = kPlanCorners;             // 144
inline constexpr uint32_t kContinueAfterCorners = kPlanCorners + kContinueLine;  // 256
inline constexpr uint32_t kPhaseBelowPlan = kPlanCorners + kCornerPhase;    // 304
}  // namespace line_frames

// void AiPath::PlanLine(AiPath* path): sets up the current index (+84) and
// the spread start (+80) at 1 and plans through the corners or straight on.
// `frame` is the translated function's frame (its caller's r1 - 112). The
// result is what the translated form leaves in r3's low word: 1 when a corner
// phase ended the plan, else the path.
uint32_t PlanLine(uint8_t* base, uint32_t path, uint32_t frame);

// void AiPath::FollowTargets(AiPath* path): plan mode 1, each entry aiming at
// its predecessor's lane offset. `frame` is its caller's r1 - 128.
void FollowTargets(uint8_t* base, uint32_t path, uint32_t frame);

// void AiPath::ContinueLine(AiPath* path, AiPathEntry* previous, int* index,
// int* spreadStart): the straight continuation from the index word up to
// lineCount; advances the index word.
void ContinueLine(uint8_t* base, uint32_t path, uint32_t previous_entry, uint32_t index_word,
                  uint32_t spread_start_word, uint32_t frame);

// void AiPath::ClampOffset(AiPath* path, AiPathEntry* e, int* index,
// int* spreadStart): sets an entry beyond its hard limits to the limit and
// blends the difference into the entries from the spread start up.
void ClampOffset(uint8_t* base, uint32_t path, uint32_t entry, uint32_t index_word, uint32_t spread_start_word,
                 uint32_t frame);

// void AiPath::SpreadOffset(AiPath* path, int* from, int* to, float* difference):
// blends the difference into path indices from .. to - 1.
void SpreadOffset(uint8_t* base, uint32_t path, uint32_t from_word, uint32_t to_word, uint32_t difference_word,
                  uint32_t frame);

}  // namespace ai_drivers
