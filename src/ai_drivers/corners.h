// The path's corners natively: picking up the route's corners as the path
// grows, joining each new corner to the one before it, writing the corners'
// ideal line into the path entries, and keeping the corner records in step
// as the head advances or the path leaves a corner's sections. None of these
// has an override: the native path update calls them, and the tests call
// them against their translated twins (ai_corners_guest.h).
//
// Natives that stand in for a translated function with a frame take that
// frame's address (the guest stack pointer on entry less the frame's size,
// below) and write the words the translated function passes by address at the
// same offsets.
#pragma once

#include <cstdint>

#include "ai_drivers/route_step.h"

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// A corner profile of the route's corner table (the word at route + 16 holds
// the table, one profile address per corner number, 0 none).
namespace corner_profile {
inline constexpr uint32_t kPointCount = 0;    // s16: the corner's length in path entries
inline constexpr uint32_t kSectionCount = 2;  // s16
inline constexpr uint32_t kTurn = 4;          // f32: below zero turns one way, else the other
inline constexpr uint32_t kEntryWeight = 12;  // f32
inline constexpr uint32_t kExitWeight = 28;   // f32
inline constexpr uint32_t kSections = 36;     // s16 route sections in route order
inline constexpr uint32_t kEntryPoint = 50;   // s16
inline constexpr uint32_t kApexPoint = 52;    // s16
inline constexpr uint32_t kExitPoint = 54;    // s16
inline constexpr uint32_t kPoints = 56;       // 8 bytes each, the ideal lateral offset at +4
inline constexpr uint32_t kPointSize = 8;
inline constexpr uint32_t kPointOffset = 4;
}  // namespace corner_profile

// A slice's corner references and the route's words the corners read.
inline constexpr uint32_t kSliceReferenceCount = 58;  // s16
inline constexpr uint32_t kSliceReferences = 60;      // {s16 corner, u16 point offset}
inline constexpr uint32_t kRouteCornerTable = 16;     // u32 of the route record

// The K words the corners read.
namespace corner_words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kTurnBelow = 0x82001BE0u;  // the turn sign of a corner whose turn is below K(0x82000A34)
inline constexpr uint32_t kHalf = 0x82001BE4u;       // scales the join length of opposite corners
inline constexpr uint32_t kJoinLimit = 0x82002A0Cu;  // the exit weight and gap length that choose a join
}  // namespace corner_words

// The frames of the translated corner functions: size and the general
// registers saved from r31 down (at -16, -24 ... below the caller's r1). The
// others (AiCorner::Init, SharesSections, the four joins, ApplyCornerLine)
// are leaves without a frame.
namespace corner_frames {
struct Frame {
    uint32_t size;
    uint32_t saved;
};
// AiPath::AddCornersAt: path, entry, slice, the reference count and index,
// the corner count, the reference's address.
inline constexpr Frame kAddCornersAt{144, 7};
// AiPath::JoinCornerPair: only the return address; the gap word at +80
// (the caller's r1 - 32), whose address the join steps take.
inline constexpr Frame kJoinCornerPair{112, 0};
// AiPath::ApplyCornerLines: path, the index word's address; the index word at
// +80 (the caller's r1 - 32).
inline constexpr Frame kApplyCornerLines{112, 2};
// AiPath::DropOffRouteCorners: path, index.
inline constexpr Frame kDropOffRouteCorners{112, 2};
// AiPath::AdvanceCorners: path, dropped count, corner index, move index.
inline constexpr Frame kAdvanceCorners{128, 4};
// The words of the two frames above that hold a value passed by address.
inline constexpr uint32_t kGapWord = 80;
inline constexpr uint32_t kIndexWord = 80;
}  // namespace corner_frames

// The return addresses of the translated calls, inside their callers.
namespace corner_returns {
inline constexpr uint32_t kAddSharesSections = 0x8213E2F4u;
inline constexpr uint32_t kAddInit = 0x8213E324u;
inline constexpr uint32_t kAddJoinPair = 0x8213E338u;
inline constexpr uint32_t kPairJoinCorners = 0x8213DF7Cu;
inline constexpr uint32_t kPairByExit = 0x8213DFA8u;
inline constexpr uint32_t kPairByEntry = 0x8213DFB4u;
inline constexpr uint32_t kPairShort = 0x8213DFF0u;
inline constexpr uint32_t kLinesApplyLine = 0x8213E61Cu;
inline constexpr uint32_t kDropSharesSections = 0x8213E0A8u;
inline constexpr uint32_t kAdvanceMemcpy = 0x8213E1D0u;
}  // namespace corner_returns

QEL_AI_LABEL(kAddCornersAtLabel, "AiPath::AddCornersAt")
QEL_AI_LABEL(kInitCornerLabel, "AiCorner::Init")
QEL_AI_LABEL(kSharesSectionsLabel, "AiPath::SharesSections")
QEL_AI_LABEL(kJoinCornerPairLabel, "AiPath::JoinCornerPair")
QEL_AI_LABEL(kJoinCornersLabel, "AiPath::JoinCorners")
QEL_AI_LABEL(kJoinCornersShortLabel, "AiPath::JoinCornersShort")
QEL_AI_LABEL(kJoinCornersByExitLabel, "AiPath::JoinCornersByExit")
QEL_AI_LABEL(kJoinCornersByEntryLabel, "AiPath::JoinCornersByEntry")
QEL_AI_LABEL(kDropOffRouteCornersLabel, "AiPath::DropOffRouteCorners")
QEL_AI_LABEL(kAdvanceCornersLabel, "AiPath::AdvanceCorners")
QEL_AI_LABEL(kApplyCornerLinesLabel, "AiPath::ApplyCornerLines")
QEL_AI_LABEL(kApplyCornerLineLabel, "AiPath::ApplyCornerLine")
QEL_AI_LABEL(kClearCornerKindLabel, "AiPath::ClearCornerKind")

// void AiPath::AddCornersAt(AiPath* path, AiPathEntry* entry); frame =
// r1 - 144 (JoinCornerPair's frame lies below it).
void AddCornersAt(uint8_t* base, uint32_t path, uint32_t entry, uint32_t frame);
// void AiCorner::Init(AiCorner* corner, CornerProfile* profile,
// CornerReference* reference, const int16_t* count).
void InitCorner(uint8_t* base, uint32_t corner, uint32_t profile, uint32_t reference, uint32_t count_address);
// int AiPath::SharesSections(AiPath* path, CornerProfile* profile): 1 when the
// profile's sections agree with the path's section list, else 0.
uint32_t SharesSections(uint8_t* base, uint32_t path, uint32_t profile);
// void AiPath::JoinCornerPair(AiPath* path, AiCorner* next, AiCorner* previous);
// frame = r1 - 112, its word +80 the gap.
void JoinCornerPair(uint8_t* base, uint32_t path, uint32_t next, uint32_t previous, uint32_t frame);
// The four join steps (AiPath* path, AiCorner* next, AiCorner* previous, int*
// gap); none reads the path.
void JoinCorners(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address);
void JoinCornersShort(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address);
void JoinCornersByExit(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address);
void JoinCornersByEntry(uint8_t* base, uint32_t next, uint32_t previous, uint32_t gap_address);
// void AiPath::DropOffRouteCorners(AiPath* path).
void DropOffRouteCorners(uint8_t* base, uint32_t path);
// void AiPath::AdvanceCorners(AiPath* path, const int16_t* dropped). `last`
// receives the address of the last corner slot a record was moved into (what
// the translated form leaves in r3, memcpy's result), or the path when none
// moved. Returns at once, changing nothing, when the 396 bytes from path +
// 5164 start above 0x9FFFFFFF or leave their guest memory region.
void AdvanceCorners(uint8_t* base, uint32_t path, uint32_t dropped_address, uint32_t* last);
// void AiPath::ApplyCornerLines(AiPath* path); frame = r1 - 112, its word +80
// the corner index.
void ApplyCornerLines(uint8_t* base, uint32_t path, uint32_t frame);
// void AiPath::ApplyCornerLine(AiPath* path, const int* index).
void ApplyCornerLine(uint8_t* base, uint32_t path, uint32_t index_address);
// void AiPath::ClearCornerKind(AiCorner* corner): the steering kind (+40) 0,
// as the target speed's corner step does on every drive.
void ClearCornerKind(uint8_t* base, uint32_t corner);

}  // namespace ai_drivers
