// Which branches of the route a driver's path may take, in which order of
// preference, and the two path normalizers that turn a route position into a
// filled path entry. Each native returns the r3 its translated function
// leaves; functions that pass a value on by address take the translated
// function's frame address and write that word at the translated offset.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// The title's read-only lists: nine branch mask lists of 16 bytes (u32
// masks ended by 0), mask kind k at kBranchMaskLists + 16k, and twelve
// preferred section lists of 64 bytes (s16 sections ended by a negative
// value), list i at kPreferredSectionLists + 64i.
inline constexpr uint32_t kBranchMaskLists = 0x82008970u;
inline constexpr uint32_t kBranchMaskListSize = 16;
inline constexpr uint32_t kPreferredSectionLists = 0x82008A08u;
inline constexpr uint32_t kPreferredSectionListSize = 64;
inline constexpr uint32_t kPreferredSectionListCount = 12;

// The branch id bit a mask admits: bit (id & 0x1F), never an id with 0x20 set.
inline constexpr uint32_t kBranchIdNever = 0x20;
// The race set-up flags that enable branch choices.
inline constexpr uint32_t kBranchSetUpFlags = 0x3C;

// The translated frames (size, general registers saved from r31 down). Only
// BranchMasks keeps a word in its frame: the racer kind at +80 (r1 - 16 of
// the caller), whose address it hands to BranchMasksFor; it saves no register.
namespace branch_frames {
struct Frame {
    uint32_t size;
    uint32_t saved;
};
inline constexpr Frame kBranchMasks{96, 0};
inline constexpr Frame kCompareBranches{128, 7};    // path, both sections, both positions, masks, m
inline constexpr Frame kNormalizeByBranch{128, 4};  // entry, position, lane address, masks
inline constexpr Frame kNormalizeByLane{112, 3};    // entry, position, lane address
inline constexpr Frame kLeaderBranchKind{112, 3};   // path, kind address, gap address
inline constexpr Frame kFollowLeaderBranch{128, 5}; // path, kind, flags, count, racer
// BranchMasksFor, RaceAllowsSides, PreferredSections and SetLaneOffset are leaves.
}  // namespace branch_frames

// AiPath::BranchMasks(path): the driver's mask list address or 0. `frame` =
// guest r1 - 96; with a parameter record the racer kind is stored at
// frame + 80 before BranchMasksFor reads it there.
uint32_t BranchMasks(uint8_t* base, uint32_t path, uint32_t frame);
// AiPath::RaceAllowsSides: 1 when the race allows sides, else 0. Native
// callers reach it through BranchMasks; exposed for tests.
uint32_t RaceAllowsSides(uint8_t* base);
// sub_8213D378 AiPath::BranchMasksFor(kindAddr): the mask list for the s32
// racer kind at `kindAddr`. The adapter sign-extends it (the lists' addresses
// have bit 31 set).
uint32_t BranchMasksFor(uint8_t* base, uint32_t kind_address);
// AiPath::PreferredSections(kindAddr, sideAddr): a preferred section list
// address or 0, from the s8 racer kind and the s8 side.
uint32_t PreferredSections(uint8_t* base, uint32_t kind_address, uint32_t side_address);
// AiPath::CompareBranches: -1 when section A is preferred, 1 when B is, 0
// when neither; positions give only their section numbers (+0).
int32_t CompareBranches(uint8_t* base, uint32_t path, uint32_t section_a, uint32_t section_b, uint32_t position_a,
                        uint32_t position_b, uint32_t masks);
// sub_8213C908 AiPath::NormalizeByBranch: 1 when the position was normalised
// and the entry filled (its point too), else 0 and nothing written.
uint32_t NormalizeByBranch(uint8_t* base, uint32_t path, uint32_t entry, uint32_t position, uint32_t lane_address,
                           uint32_t masks);
// sub_8213B428 AiPath::NormalizeByLane: the same contract, the lateral
// offset of the entry's lane in place of the point; the guest's r3 (the
// path) is not read.
uint32_t NormalizeByLane(uint8_t* base, uint32_t entry, uint32_t position, uint32_t lane_address, uint32_t masks);
// AiPathEntry::SetLaneOffset(entry): clamps the entry's lane to its slice's
// lanes and sets +24 and +48 to that lane's centre. NormalizeByLane runs it;
// exposed for tests. The translated leaf leaves r3 (the entry) as it was.
void SetLaneOffset(uint8_t* base, uint32_t entry);
// AiPath::LeaderBranchKind(path, kindAddr, gapAddr): updates the start
// group's running best (s32 kind, f32 gap) with this driver's car. Returns
// the r3 the translated function leaves: the path when the set-up has no
// branch flag, 0 without a vehicle, the vehicle when the best stands, else
// the car's track position record.
uint32_t LeaderBranchKind(uint8_t* base, uint32_t path, uint32_t kind_address, uint32_t gap_address);
// AiPath::FollowLeaderBranch(path): leaderBranchKind from the branch the
// first local player's car is on, resetting the path when it changes.
// Returns the r3 the translated function leaves: what AiPath::Reset leaves
// after a change, else the last value it called for or read into r3 (the
// path, the racer count, a vehicle or its track position).
uint32_t FollowLeaderBranch(uint8_t* base, uint32_t path);
// The mask kind of a branch id under the set-up flags, or -1 (0xFFFFFFFF).
uint32_t KindForBranch(uint32_t set_up_flags, uint32_t branch_id);

// The first-call lines.
QEL_AI_LABEL(kBranchMasksLabel, "AiPath::BranchMasks")
QEL_AI_LABEL(kRaceAllowsSidesLabel, "AiPath::RaceAllowsSides")
QEL_AI_LABEL(kBranchMasksForLabel, "sub_8213D378 AiPath::BranchMasksFor")
QEL_AI_LABEL(kPreferredSectionsLabel, "AiPath::PreferredSections")
QEL_AI_LABEL(kCompareBranchesLabel, "AiPath::CompareBranches")
QEL_AI_LABEL(kNormalizeByBranchLabel, "sub_8213C908 AiPath::NormalizeByBranch")
QEL_AI_LABEL(kNormalizeByLaneLabel, "sub_8213B428 AiPath::NormalizeByLane")
QEL_AI_LABEL(kSetLaneOffsetLabel, "AiPathEntry::SetLaneOffset")
QEL_AI_LABEL(kLeaderBranchKindLabel, "AiPath::LeaderBranchKind")
QEL_AI_LABEL(kFollowLeaderBranchLabel, "AiPath::FollowLeaderBranch")

}  // namespace ai_drivers
