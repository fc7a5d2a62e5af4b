// The car's cockpit panel (pool-B kind 3, 11,680 bytes): its pool head, the
// links to the car body, the pool-A kind-3 object (the panel's model
// instance) with its six 464-byte sub-records, the 120-byte parameter block
// it copies from the car model, and the block at +160 that holds the panel's
// own 240-byte ModelPart (records/model_part.h) and its five part sets: the
// needle set and the dial set of the cockpit dials, the choice set, the
// anchor set and the switch set. Also what the panel reads of the body's
// pool-A object, of the scene record, of the course resources and of the
// draw block; the title's name tables and words; the dials' frames and
// return addresses; and the functions' guest addresses. Big-endian; offsets
// are decimal. Record offsets are from the record's first byte, block
// offsets (cockpit_panel_block) from the block (record +160), set offsets
// from each set's first byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/lit_model.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/shared_model.h"

// ---------------------------------------------------------------------------
// The 120-byte parameter block (record +40; the pool-A object's +28; the car
// model's +3804). Offsets from the block.
namespace cockpit_panel_params {
inline constexpr uint32_t kSecondNeedlePair = 0;  // u32 non-zero: needle 0's second breakpoint pair, face part 5
inline constexpr uint32_t kSecondFace = 4;        // s32 0, 1, 2: needle-set part 6, 7, 8 as the second face
inline constexpr uint32_t kDials = 8;             // seven 12-byte dial rows
inline constexpr uint32_t kDialRow = 12;
inline constexpr uint32_t kDialCount = 7;
inline constexpr uint32_t kChoice = 92;           // s32 the choice-set part drawn (0..3)
inline constexpr uint32_t kAnchorEntry = 96;      // u32 the anchor set's entry word
inline constexpr uint32_t kAnchorRecord = 100;    // u32 scene sub-record index of the anchor set; 0 = none
inline constexpr uint32_t kSwitchSelector = 104;  // s32 1: switch part 0, 2: part 1, other none
inline constexpr uint32_t kSwitchSecond = 108;    // u32 non-zero: switch part 3, zero: part 2
inline constexpr uint32_t kResourceSlot = 112;    // s32 course resource slot; 3 = none
inline constexpr uint32_t kResourceValue = 116;   // u32 entry value kept in the course resource entry
inline constexpr uint32_t kSize = 120;
inline constexpr uint32_t kNoResourceSlot = 3;
inline constexpr uint32_t kAnchorDefaultEntry = 3;  // record and entry both 3: the anchor entry is 0
// Dial k's presence word (non-zero: present), kind (the gauge value it shows
// and its scene entry) and style (3 or more: the kind's second curve).
inline constexpr uint32_t DialPresent(uint32_t k) { return kDials + kDialRow * k; }
inline constexpr uint32_t DialKind(uint32_t k) { return kDials + kDialRow * k + 4; }
inline constexpr uint32_t DialStyle(uint32_t k) { return kDials + kDialRow * k + 8; }
inline constexpr uint32_t kStyleClamp = 3;  // styles of 3 and more
static_assert(DialPresent(kDialCount) == kChoice && DialStyle(6) == 88);
static_assert(kResourceValue + 4 == kSize);
}  // namespace cockpit_panel_params

// ---------------------------------------------------------------------------
// The part sets. Every set starts with the parameter block's address (+0)
// and holds its 240-byte parts from +16.
namespace cockpit_panel_set {
inline constexpr uint32_t kParams = 0;  // u32 the parameter block's address
inline constexpr uint32_t kParts = 16;
inline constexpr uint32_t kPart = model_part::kSize;  // 240
inline constexpr uint32_t Part(uint32_t i) { return kParts + kPart * i; }
// A part's words the panel reads.
inline constexpr uint32_t kPartModel = model_part::kModel;      // +4 the bound model, 0 = none
inline constexpr uint32_t kPartNode = model_part::kPartIndex;   // +228 its node index
inline constexpr uint32_t kPivotA = model_part::kBindMatrix;    // +16 a pivot part's A matrix
inline constexpr uint32_t kPivotB = model_part::kInverseBind;   // +80 its B matrix
}  // namespace cockpit_panel_set

// The needle set (block +240): the two needles and their pivots, the faces
// and the three digits.
namespace cockpit_needle_set {
inline constexpr uint32_t kParams = cockpit_panel_set::kParams;
inline constexpr uint32_t kKind = 4;         // s32 the car's kind; -1 after initialisation
inline constexpr uint32_t kDigitEntry = 8;   // u32 the digits' entry word (scene +1064 or +1132)
inline constexpr uint32_t kPartCount = 12;
inline constexpr uint32_t kCurveTable = 2896;  // u32 the kind's 12-float curve table
inline constexpr uint32_t kSize = 2912;
inline constexpr uint32_t kNamedWithMatrix = 2;  // parts 0, 1: second names, bound with their matrix
inline constexpr uint32_t Part(uint32_t i) { return cockpit_panel_set::Part(i); }
inline constexpr uint32_t kPivot0 = 0;
inline constexpr uint32_t kPivot1 = 1;
inline constexpr uint32_t kNeedle0 = 2;
inline constexpr uint32_t kNeedle1 = 3;
inline constexpr uint32_t kFirstFace = 4;         // part 5 instead when the pair word is set
inline constexpr uint32_t kFirstFaceSecond = 5;
inline constexpr uint32_t kSecondFaces = 6;       // parts 6, 7, 8 by the face selector
inline constexpr uint32_t kSecondFaceCount = 3;
inline constexpr uint32_t kDigits = 9;            // parts 9, 10, 11: ones, tens, hundreds
inline constexpr uint32_t kDigitCount = 3;
// Part 0's and part 9's model words, tested by the needle-set draw.
inline constexpr uint32_t kPivot0Model = Part(kPivot0) + cockpit_panel_set::kPartModel;  // +20
inline constexpr uint32_t kDigit0Model = Part(kDigits) + cockpit_panel_set::kPartModel;  // +2180
inline constexpr uint32_t DigitModel(uint32_t d) { return Part(kDigits + d) + cockpit_panel_set::kPartModel; }
inline constexpr uint32_t DigitNode(uint32_t d) { return Part(kDigits + d) + cockpit_panel_set::kPartNode; }
static_assert(Part(kPartCount) == kCurveTable && kCurveTable + 16 == kSize);
static_assert(kPivot0Model == 20 && kDigit0Model == 2180 && DigitNode(0) == 2404);
static_assert(DigitModel(1) == 2420 && DigitNode(1) == 2644 && DigitModel(2) == 2660 && DigitNode(2) == 2884);
}  // namespace cockpit_needle_set

// The dial set (block +3152): seven dials, each a pivot part, an indicator
// part and a needle part, part 21 drawn after dials 4-6, and the dials'
// entry words and curve addresses.
namespace cockpit_dial_set {
inline constexpr uint32_t kParams = cockpit_panel_set::kParams;
inline constexpr uint32_t kKind = 4;          // s32 the car's kind; 5: dial 1's signed formula; -1 after initialisation
inline constexpr uint32_t kPartCount = 22;
inline constexpr uint32_t kEntries = 5296;    // u32 [7] dial k's entry word
inline constexpr uint32_t kSpecialEntry = 5324;  // u32 dial 1's entry word when the kind is 5 (the body's +4048)
inline constexpr uint32_t kCurves = 5328;     // u32 [7] dial k's 4-float curve address
inline constexpr uint32_t kSize = 5360;
inline constexpr uint32_t kDialCount = 7;
inline constexpr uint32_t kNamedWithMatrix = 7;  // parts 0..6 (the pivots): second names, bound with their matrix
inline constexpr uint32_t Part(uint32_t i) { return cockpit_panel_set::Part(i); }
inline constexpr uint32_t Entry(uint32_t k) { return kEntries + 4 * k; }
inline constexpr uint32_t Curve(uint32_t k) { return kCurves + 4 * k; }
// Dial k: its pivot part is part k; its indicator and needle parts.
inline constexpr uint32_t kIndicatorParts[kDialCount] = {7, 8, 11, 12, 15, 16, 17};
inline constexpr uint32_t kNeedleParts[kDialCount] = {9, 10, 13, 14, 18, 19, 20};
inline constexpr uint32_t kAfterDials = 21;   // drawn once when one of dials 4-6 was
inline constexpr uint32_t kFirstAfterDial = 4;
inline constexpr int32_t kSignedKind = 5;     // the car kind whose dial 1 takes the signed formula
inline constexpr uint32_t kSignedDial = 1;
inline constexpr uint32_t IndicatorModel(uint32_t k) { return Part(kIndicatorParts[k]) + cockpit_panel_set::kPartModel; }
inline constexpr uint32_t IndicatorNode(uint32_t k) { return Part(kIndicatorParts[k]) + cockpit_panel_set::kPartNode; }
static_assert(Part(kPartCount) == kEntries && Entry(kDialCount) == kSpecialEntry);
static_assert(kSpecialEntry + 4 == kCurves && Curve(kDialCount) + 4 == kSize);
static_assert(IndicatorModel(0) == 1700 && IndicatorModel(1) == 1940 && IndicatorModel(6) == 4100);
static_assert(Part(kNeedleParts[0]) == 2176 && Part(kNeedleParts[6]) == 4816 && Part(kAfterDials) == 5056);
}  // namespace cockpit_dial_set

// The choice set (block +8512): four parts, one of them drawn.
namespace cockpit_choice_set {
inline constexpr uint32_t kParams = cockpit_panel_set::kParams;
inline constexpr uint32_t kPartCount = 4;
inline constexpr uint32_t kSize = 976;
inline constexpr uint32_t Part(uint32_t i) { return cockpit_panel_set::Part(i); }
static_assert(Part(kPartCount) == kSize);
}  // namespace cockpit_choice_set

// The anchor set (block +9488): two 16-byte position vectors of the body,
// the scene sub-record it records, four parts.
namespace cockpit_anchor_set {
inline constexpr uint32_t kParams = cockpit_panel_set::kParams;
inline constexpr uint32_t kVectors = 4;       // u32 address of two 16-byte vectors (its low four bits cleared when read)
inline constexpr uint32_t kSceneRecord = 8;   // u32 the scene sub-record (scene +784 + 464 n)
inline constexpr uint32_t kPartCount = 4;
inline constexpr uint32_t kSize = 976;
inline constexpr uint32_t kNamedWithMatrix = 2;  // parts 0, 1
inline constexpr uint32_t kDrawnParts[2] = {2, 3};  // drawn when there is no scene sub-record
inline constexpr uint32_t kVectorSize = 16;
inline constexpr uint32_t kVectorAlignMask = 0xFFFFFFF0u;
inline constexpr uint32_t Part(uint32_t i) { return cockpit_panel_set::Part(i); }
static_assert(Part(kPartCount) == kSize);
}  // namespace cockpit_anchor_set

// The switch set (block +10464): four parts chosen by two parameter words.
namespace cockpit_switch_set {
inline constexpr uint32_t kParams = cockpit_panel_set::kParams;
inline constexpr uint32_t kPartCount = 4;
inline constexpr uint32_t kSize = 976;
inline constexpr int32_t kSelectFirst = 1;   // selector 1: part 0
inline constexpr int32_t kSelectSecond = 2;  // selector 2: part 1
inline constexpr uint32_t kOffPart = 2;      // second word zero: part 2
inline constexpr uint32_t kOnPart = 3;       // second word non-zero: part 3
inline constexpr uint32_t Part(uint32_t i) { return cockpit_panel_set::Part(i); }
static_assert(Part(kPartCount) == kSize);
}  // namespace cockpit_switch_set

// ---------------------------------------------------------------------------
// The block (record +160): the own part, the five sets and five words.
namespace cockpit_panel_block {
inline constexpr uint32_t kOwnPart = 0;
inline constexpr uint32_t kNeedleSet = 240;
inline constexpr uint32_t kDialSet = 3152;
inline constexpr uint32_t kChoiceSet = 8512;
inline constexpr uint32_t kAnchorSet = 9488;
inline constexpr uint32_t kSwitchSet = 10464;
inline constexpr uint32_t kBodyVectors = 11440;  // u32 the body's pool-A object + 7,168 (the anchor set's +4)
inline constexpr uint32_t kParams = 11444;       // u32 the parameter block's address (every set's +0)
inline constexpr uint32_t kBody3760 = 11448;     // u32 the body's pool-A object + 3,760
inline constexpr uint32_t kFlag = 11452;         // u32 non-zero: the choice part is not drawn (DrawBlock)
inline constexpr uint32_t kInitialised = 11456;  // u32 1 after InitBlock; tested by the draw step
inline constexpr uint32_t kEnd = 11460;          // past the block's last word
inline constexpr uint32_t kPartsInAll = 1 + cockpit_needle_set::kPartCount + cockpit_dial_set::kPartCount +
                                        cockpit_choice_set::kPartCount + cockpit_anchor_set::kPartCount +
                                        cockpit_switch_set::kPartCount;  // 47
static_assert(kOwnPart + model_part::kSize == kNeedleSet);
static_assert(kNeedleSet + cockpit_needle_set::kSize == kDialSet && kDialSet + cockpit_dial_set::kSize == kChoiceSet);
static_assert(kChoiceSet + cockpit_choice_set::kSize == kAnchorSet);
static_assert(kAnchorSet + cockpit_anchor_set::kSize == kSwitchSet);
static_assert(kSwitchSet + cockpit_switch_set::kSize == kBodyVectors);
static_assert(kBodyVectors + 4 == kParams && kParams + 4 == kBody3760 && kBody3760 + 4 == kFlag);
static_assert(kFlag + 4 == kInitialised && kInitialised + 4 == kEnd && kPartsInAll == 47);
}  // namespace cockpit_panel_block

// ---------------------------------------------------------------------------
// PoolB3 (11,680 bytes).
namespace cockpit_panel {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kOwner = 24;          // u32 the car body record (pool-B kind 0)
inline constexpr uint32_t kBody3760 = 28;       // u32 the body's pool-A object + 3,760
inline constexpr uint32_t kBody4048 = 32;       // u32 the body's pool-A object + 4,048
inline constexpr uint32_t kObject = 36;         // u32 the pool-A kind-3 object, 0 = none
inline constexpr uint32_t kParams = 40;         // the 120-byte parameter block
inline constexpr uint32_t kBlock = 160;         // the block (cockpit_panel_block)
inline constexpr uint32_t kSubRecords = 11632;  // u32 [6] the object's sub-records
inline constexpr uint32_t kSubRecordCount = 6;
inline constexpr uint32_t kTakenByKind2 = 11656;  // u32 non-zero: a kind-2 record took the panel
inline constexpr uint32_t kBound = 11660;         // u32 1 once Bind has run
inline constexpr uint32_t kKind2Skeleton = 11664; // u32 the sub-records' +452 while kTakenByKind2 is set
inline constexpr uint32_t kScene = 11668;         // u32 the scene record (the word at guest 0x826C2E44)
inline constexpr uint32_t kSize = 11680;
inline constexpr uint32_t SubRecord(uint32_t k) { return kSubRecords + 4 * k; }
// The parameter and block words seen from the record.
inline constexpr uint32_t kResourceSlot = kParams + cockpit_panel_params::kResourceSlot;    // +152
inline constexpr uint32_t kResourceValue = kParams + cockpit_panel_params::kResourceValue;  // +156
inline constexpr uint32_t kNeedleSet = kBlock + cockpit_panel_block::kNeedleSet;            // +400
inline constexpr uint32_t kDialSet = kBlock + cockpit_panel_block::kDialSet;                // +3312
inline constexpr uint32_t kChoiceSet = kBlock + cockpit_panel_block::kChoiceSet;            // +8672
inline constexpr uint32_t kAnchorSet = kBlock + cockpit_panel_block::kAnchorSet;            // +9648
inline constexpr uint32_t kSwitchSet = kBlock + cockpit_panel_block::kSwitchSet;            // +10624
inline constexpr uint32_t kInitialised = kBlock + cockpit_panel_block::kInitialised;        // +11616
inline constexpr uint32_t kFlag = kBlock + cockpit_panel_block::kFlag;                      // +11612

inline constexpr uint32_t kPoolKind = 3;         // the record's pool-B kind and its object's pool-A kind
inline constexpr uint32_t kVtableWord = 0x820062E4u;  // PoolB3's virtual table
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;  // during destruction's last step

static_assert(kParams + cockpit_panel_params::kSize == kBlock);
static_assert(kBlock + cockpit_panel_block::kEnd <= kSubRecords);
static_assert(SubRecord(kSubRecordCount) == kTakenByKind2 && kTakenByKind2 + 4 == kBound);
static_assert(kBound + 4 == kKind2Skeleton && kKind2Skeleton + 4 == kScene && kScene + 4 <= kSize);
static_assert(kResourceSlot == 152 && kResourceValue == 156 && kInitialised == 11616 && kFlag == 11612);
static_assert(kNeedleSet == 400 && kDialSet == 3312 && kChoiceSet == 8672 && kAnchorSet == 9648);
static_assert(kSwitchSet == 10624 && kSize == 11680);
}  // namespace cockpit_panel

// ---------------------------------------------------------------------------
// The pool-A kind-3 object as the panel uses it.
namespace cockpit_panel_object {
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
inline constexpr uint32_t kBodyObject = 24;   // u32 the body's pool-A object, stored by the set-up
inline constexpr uint32_t kParams = 28;       // the parameter block's copy (120 bytes)
inline constexpr uint32_t kTakenByKind2 = 3088;  // u32 set to 1 at set-up when a kind-2 record took the panel
inline constexpr uint32_t kSubRecords = 304;  // six 464-byte sub-records
inline constexpr uint32_t kSubRecordStride = 464;
inline constexpr uint32_t SubRecord(uint32_t k) { return kSubRecords + kSubRecordStride * k; }
// Sub-record k is bound to: 0 the dial set, 1 the switch set, 2 the own
// part, 3 the needle set, 4 the anchor set, 5 the choice set.
inline constexpr uint32_t kDialSub = 0;
inline constexpr uint32_t kSwitchSub = 1;
inline constexpr uint32_t kOwnPartSub = 2;
inline constexpr uint32_t kNeedleSub = 3;
inline constexpr uint32_t kAnchorSub = 4;
inline constexpr uint32_t kChoiceSub = 5;
static_assert(kParams + cockpit_panel_params::kSize <= kSubRecords);
static_assert(SubRecord(6) == 3088);
}  // namespace cockpit_panel_object

// The words a sub-record (an engine model) takes from the panel, and the
// mesh entry word an entry word goes into.
namespace cockpit_panel_model {
inline constexpr uint32_t kEntryWord = 48;      // u32 the body's +4048, an indicator's or the digits' entry word
inline constexpr uint32_t kSkeletonHook = model_parts_model::kSkeletonHook;  // u32 +452: the body's skeleton hook, or the record's +11664
inline constexpr uint32_t kNodeCount = model_part::model::kPartCount;  // s32 +412: an anchor record's count
}  // namespace cockpit_panel_model

// What the panel reads of the body's pool-A object (the body record's +24).
namespace cockpit_panel_body_object {
inline constexpr uint32_t kKind = 32;        // s32 the car's kind
inline constexpr uint32_t kOffset3760 = model_parts_body_object::kObject3760;
inline constexpr uint32_t kOffset4048 = 4048;
inline constexpr uint32_t kVectors = 7168;   // two 16-byte position vectors
}  // namespace cockpit_panel_body_object

// What the panel reads of the scene record (the word at guest 0x826C2E44),
// besides scene_record's words (records/race_scene.h: kMode, kCurrentPass,
// kPassSwitches).
namespace cockpit_panel_scene {
inline constexpr uint32_t kSubRecords = 784;    // the scene's sub-records, 464 bytes each
inline constexpr uint32_t kSubRecordStride = 464;
inline constexpr uint32_t kDigitEntrySpecial = 1064;  // the digit entry of kinds 36, 26, 28, 33, 1
inline constexpr uint32_t kDigitEntryEnd = 1132;      // the digit entry of kinds 10, 37
inline constexpr uint32_t kDialEntries = 4864;  // the dials' 20-byte scene entries
inline constexpr uint32_t kDialEntrySize = 20;
inline constexpr uint32_t SubRecord(uint32_t n) { return kSubRecords + kSubRecordStride * n; }
inline constexpr uint32_t DialEntry(uint32_t n) { return kDialEntries + kDialEntrySize * n; }
}  // namespace cockpit_panel_scene

// The course resource record (CourseResources::Get, the word at guest
// 0x826C5510) and its entries.
namespace course_resources {
inline constexpr uint32_t kGlobal = 0x826C5510u;
inline constexpr uint32_t kSlots = 4;            // u32 [] slot s at +4 + 4 s, 0 = none
inline constexpr uint32_t Slot(uint32_t s) { return kSlots + 4 * s; }
inline constexpr uint32_t kSharedModel = 48;     // a slot's shared model (E = slot word + 48)
inline constexpr uint32_t kEntryValue = 1040;    // u32 of E: the entry value it holds
}  // namespace course_resources

// ---------------------------------------------------------------------------
// The title's words: the name tables (one 32-bit string address per part, in
// part order), the own part's name word and the dials' constants.
namespace cockpit_panel_k {
inline constexpr uint32_t kOwnPartName = 0x82602864u;
inline constexpr uint32_t kNeedleNames = 0x82602868u;  // 12
inline constexpr uint32_t kDialNames = 0x82602898u;    // 22
inline constexpr uint32_t kChoiceNames = 0x826028F0u;  // 4
inline constexpr uint32_t kAnchorNames = 0x82602900u;  // 4
inline constexpr uint32_t kSwitchNames = 0x82602910u;  // 4
inline constexpr uint32_t kNamesEnd = 0x82602920u;
inline constexpr uint32_t kOne = car_model_k::kA30;    // f32 0x82000A30: the rows' w; the digit parts' entry value
inline constexpr uint32_t kZero = car_model_k::kA34;   // f32 0x82000A34: the needles' first angles; the signed formula's split
inline constexpr uint32_t kSignedTop = 0x820062E0u;    // f32: dial 1 (kind 5) above zero
inline constexpr uint32_t kSignedBottom = 0x820062D0u; // f32: dial 1 (kind 5) below the double limit
inline constexpr uint32_t kSignedLimit = 0x820062D8u;  // f64
inline constexpr uint32_t kSignedScale = 0x820062CCu;  // f32
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;  // 0x826C2E44
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;  // 0x826C2E40
static_assert(kOwnPartName + 4 == kNeedleNames && kNeedleNames + 4 * 12 == kDialNames);
static_assert(kDialNames + 4 * 22 == kChoiceNames && kChoiceNames + 4 * 4 == kAnchorNames);
static_assert(kAnchorNames + 4 * 4 == kSwitchNames && kSwitchNames + 4 * 4 == kNamesEnd);
}  // namespace cockpit_panel_k

// ---------------------------------------------------------------------------
// The dials' frames and the return addresses of their needle draws.
namespace cockpit_dials_frames {
inline constexpr uint32_t kTwoNeedlesFrame = 736;
inline constexpr uint32_t kSevenDialsFrame = 1680;
inline constexpr uint32_t kPoseSlot = 160;
inline constexpr uint32_t kNeedleDrawReturns[2] = {0x820E4474u, 0x820E4594u};
inline constexpr uint32_t kDialDrawReturns[cockpit_dial_set::kDialCount] = {
    0x820E4734u, 0x820E4914u, 0x820E4A6Cu, 0x820E4BC4u, 0x820E4D1Cu, 0x820E4E74u, 0x820E4FCCu};
}  // namespace cockpit_dials_frames

// ---------------------------------------------------------------------------
// The functions of the panel and those they call.
namespace cockpit_panel_fn {
// Layout, initialisation, claim and release.
inline constexpr uint32_t kInit = 0x820E3748u;             // PoolB3::Init (r3 record)
inline constexpr uint32_t kInitBlock = 0x820E35D8u;        // PoolB3::InitBlock (r3 B)
inline constexpr uint32_t kInitNeedleSet = 0x820E2FC8u;    // PoolB3::InitNeedleSet (r3 set)
inline constexpr uint32_t kInitDialSet = 0x820E3200u;      // PoolB3::InitDialSet (r3 set)
inline constexpr uint32_t kInitChoiceSet = 0x820E33F0u;    // PoolB3::InitChoiceSet (r3 set)
inline constexpr uint32_t kInitAnchorSet = 0x820E3440u;    // PoolB3::InitAnchorSet (r3 set)
inline constexpr uint32_t kInitSwitchSet = 0x820E34F8u;    // PoolB3::InitSwitchSet (r3 set)
inline constexpr uint32_t kConstructOwnPart = 0x820E39B0u; // PoolB3::ConstructOwnPart (r3 B) -> B
inline constexpr uint32_t kSetUpB3 = 0x820E37F0u;          // ScenePools::SetUpB3 (r3 record, r4 120-byte parameters)
inline constexpr uint32_t kOnClaimedB3 = 0x820E3890u;      // ScenePools::OnClaimedB3 (r3 record)
inline constexpr uint32_t kSetParams = 0x820E38E0u;        // PoolB3::SetParams (r3 record, r4 parameters)
inline constexpr uint32_t kSetWith4048 = 0x820E37D0u;      // PartLink::SetWith4048 (r3 record, r4 owner)
inline constexpr uint32_t kSetBlockFlag = 0x820E3658u;     // PoolB3::SetBlockFlag (r3 B, r4 value)
// Construction, destruction and the draw step.
inline constexpr uint32_t kConstruct = 0x820E5340u;        // PoolB3::PoolB3 (r3 record, r4 list) -> record
inline constexpr uint32_t kConstructBlock = 0x820E4FD8u;   // PoolB3::ConstructBlock (r3 B) -> B
inline constexpr uint32_t kDestruct = 0x820E5178u;         // PoolB3::~PoolB3 (r3 record)
inline constexpr uint32_t kDelete = 0x820E53A0u;           // PoolB3::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kDestructBlock = 0x820E50C0u;    // PoolB3::DestructBlock (r3 B)
inline constexpr uint32_t kDraw = 0x820E53F0u;             // PoolB3::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kDrawBlock = 0x820E5220u;        // PoolB3::DrawBlock (r3 B, r4 draw block)
inline constexpr uint32_t kDrawNeedleSet = 0x820E51D0u;    // PoolB3::DrawNeedleSet (r3 set, r4 draw block, r5 pass)
// Binding.
inline constexpr uint32_t kBind = 0x820E4140u;             // PoolB3::Bind (r3 record) -> 0/1
inline constexpr uint32_t kUpdateParams = 0x820E4258u;     // PoolB3::UpdateParams (r3 record, r4 parameters)
inline constexpr uint32_t kBindDialEntries = 0x820E3938u;  // PoolB3::BindDialEntries (r3 record)
inline constexpr uint32_t kBindDialEntry = 0x820E32E8u;    // PoolB3::BindDialEntry (r3 dial set, r4 k, r5 entry)
inline constexpr uint32_t kLinkSets = 0x820E3660u;         // PoolB3::LinkSets (r3 B, r4 sub-record words)
inline constexpr uint32_t kBindNeedleSet = 0x820E30C0u;    // PoolB3::BindNeedleSet (r3 set, r4 sub-record)
inline constexpr uint32_t kBindDialSet = 0x820E3298u;      // PoolB3::BindDialSet (r3 set, r4 sub-record)
inline constexpr uint32_t kBindAnchorSet = 0x820E34A8u;    // PoolB3::BindAnchorSet (r3 set, r4 sub-record)
inline constexpr uint32_t kSetNeedleKind = 0x820E3040u;    // PoolB3::SetNeedleKind (r3 set, r4 kind)
// Drawing.
inline constexpr uint32_t kDrawBlockMode0 = 0x820E4078u;   // PoolB3::DrawBlockMode0 (r3 B, r4 draw block)
inline constexpr uint32_t kDrawNeedleFaces = 0x820E3170u;  // PoolB3::DrawNeedleFaces (r3 set, r4, r5 pass)
inline constexpr uint32_t kDrawDigits = 0x820E39F8u;       // PoolB3::DrawDigits (r3 set, r4, r5 pass)
inline constexpr uint32_t kDrawDialIndicators = 0x820E3AD8u;  // PoolB3::DrawDialIndicators (r3 set, r4, r5 pass)
inline constexpr uint32_t kDrawAnchorSet = 0x820E3CF0u;    // PoolB3::DrawAnchorSet (r3 set, r4, r5 pass)
inline constexpr uint32_t kDrawSwitchSet = 0x820E3548u;    // PoolB3::DrawSwitchSet (r3 set, r4, r5 pass)
inline constexpr uint32_t kDrawPoolObject = 0x820E4250u;   // PoolB3::DrawPoolObject (r3 record, others passed on)
// The dials.
inline constexpr uint32_t kDrawTwoNeedles = 0x820E42E8u;   // CockpitDials::DrawTwoNeedles (r3 set, r4 draw block, r5 pass)
inline constexpr uint32_t kDrawSevenDials = 0x820E45A8u;   // CockpitDials::DrawSevenDials (r3 set, r4 draw block, r5 pass)
// Other areas' functions these call.
inline constexpr uint32_t kListNode = car_model_fn::kListNode;
inline constexpr uint32_t kListNodeDestruct = car_model_fn::kListNodeDestruct;
inline constexpr uint32_t kPartConstruct = model_part::fn::kConstruct;
inline constexpr uint32_t kPartReset = model_part::fn::kReset;
inline constexpr uint32_t kPartSetName = model_part::fn::kSetName;
inline constexpr uint32_t kPartSetName2 = model_part::fn::kSetName2;
inline constexpr uint32_t kBindToNode = model_part::fn::kBindToNode;
inline constexpr uint32_t kBindToNodeWithMatrix = model_part::fn::kBindToNodeWithMatrix;
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;
inline constexpr uint32_t kSetEntryWords144 = mesh_entry::fn::kSetEntryWords144;
inline constexpr uint32_t kSetEntryValueAndWord = mesh_entry::fn::kSetEntryValueAndWord;
inline constexpr uint32_t kInitParams = model_config::fn::kInitBlock120;  // ModelDraw::InitBlock120 (r3 120-byte block)
inline constexpr uint32_t kObjectReady = 0x820D7790u;      // the kind-3 object's readiness (r3 object) -> 0/non-zero
inline constexpr uint32_t kObjectDraw = 0x820D7840u;       // the kind-3 object's draw (r3 object, others passed on)
inline constexpr uint32_t kSkeletonHookIfSet = model_parts_fn::kSkeletonHookIfSet;  // (r3 object) -> hook
inline constexpr uint32_t kCurveTable = cockpit_dials::fn::kTable48;      // ModelDraw::Table48 (r3 kind) -> curve table
inline constexpr uint32_t kDialCurve = cockpit_dials::fn::kTableHalf32;   // ModelDraw::TableHalf32 (r3 kind, r4 style) -> dial curve
inline constexpr uint32_t kIsEndChar = cockpit_dials::fn::kIsEndChar;     // ModelDraw::IsEndChar (r3) -> 0/1
inline constexpr uint32_t kIsSpecialCode = cockpit_dials::fn::kIsSpecialCode;  // ModelDraw::IsSpecialCode (r3) -> 0/1
inline constexpr uint32_t kComputeValue = cockpit_dials::fn::kComputeValue;  // CockpitDials::ComputeValue (r3 curve, r4 kind, r5 draw block) -> f1
inline constexpr uint32_t kComputeValues2 = cockpit_dials::fn::kComputeValues2;  // CockpitDials::ComputeValues2 (r3 table, r4, r5, r6, r7)
inline constexpr uint32_t kRecordNode = lit_model_fn::kRecordNode;        // ModelDraw::RecordNode (r3 model, r4 view, r5 world, r6 node, r7)
inline constexpr uint32_t kCourseResources = 0x820F0E50u;  // CourseResources::Get () -> record
inline constexpr uint32_t kSetEntryValuesD = shared_model_fn::kSetEntryValuesD;  // (r3 shared model, r4 value, r5 -1)
inline constexpr uint32_t kSharedModelDraw = shared_model_fn::kDraw;  // SharedModel::Draw (r3 shared model, r4 pass)
inline constexpr uint32_t kMatrixRotateZ = shared_model_fn::kRotateZ;     // Matrix::RotateZ (r3 out, r4 in, r5 angle address)
inline constexpr uint32_t kMatrixMultiply = model_draw_callees::kMatrixMultiply;
inline constexpr uint32_t kMatrixCopy = model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kClaimA = car_model_fn::kClaimA;
inline constexpr uint32_t kGetA = car_model_fn::kGetA;
inline constexpr uint32_t kCallClaimedA = car_model_fn::kCallClaimedA;
inline constexpr uint32_t kCallA = car_model_fn::kCallA;
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
inline constexpr uint32_t kFree = car_model_fn::kFree;
inline constexpr uint32_t kEmptyDestructor = model_parts_fn::kEmptyDestructor;  // EmptyDestructor (r3 part)
}  // namespace cockpit_panel_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.

// The binding's return addresses (qel_recomp.919.cpp): one per call site,
// inside the calling function, increasing with the site's place in it; a
// loop has one site for its call.
namespace cockpit_panel_bind_sites {
struct SetBind {
    uint32_t with_matrix;  // ModelPart::BindToNodeWithMatrix over the first parts
    uint32_t by_name;      // ModelPart::BindToNode over the rest
};
struct NeedleKind {
    uint32_t curve_table, is_end_char, is_special_code;
};
struct NeedleDigits {
    uint32_t is_end_char, is_special_code;
    uint32_t value[cockpit_needle_set::kDigitCount];  // ModelDraw::SetEntryValueAndWord, parts 9, 10, 11
};
struct DialEntry {
    uint32_t style;  // ModelDraw::SetEntryWords144
    uint32_t curve;  // ModelDraw::TableHalf32
};
struct LinkSets {
    uint32_t own_part, needle_set, dial_set, choice_part, anchor_set, switch_part;
};
struct Bind {
    uint32_t ready, skeleton_hook, needle_kind, link_sets, dial_entries;
};
struct SetParams {
    uint32_t record, object;  // memcpy into the record, into the pool-A object
};
struct UpdateParams {
    uint32_t record, object, skeleton_hook, dial_entries;
};
inline constexpr NeedleKind kSetNeedleKind = {0x820E3064u, 0x820E3074u, 0x820E3098u};
inline constexpr SetBind kBindNeedleSet = {0x820E30ECu, 0x820E3108u};
inline constexpr NeedleDigits kBindNeedleDigits = {0x820E3118u, 0x820E3128u, {0x820E3140u, 0x820E3150u, 0x820E3160u}};
inline constexpr SetBind kBindDialSet = {0x820E32B8u, 0x820E32D0u};
inline constexpr DialEntry kBindDialEntry = {0x820E33B8u, 0x820E33CCu};
inline constexpr SetBind kBindAnchorSet = {0x820E34C8u, 0x820E34E0u};
inline constexpr LinkSets kLinkSets = {0x820E36C4u, 0x820E36D0u, 0x820E36DCu, 0x820E36F0u, 0x820E3704u, 0x820E3718u};
inline constexpr SetParams kSetParams = {0x820E3900u, 0x820E3918u};
inline constexpr uint32_t kBindDialEntries = 0x820E3994u;  // PoolB3::BindDialEntry
inline constexpr Bind kBind = {0x820E4168u, 0x820E41C0u, 0x820E41F4u, 0x820E4224u, 0x820E422Cu};
inline constexpr UpdateParams kUpdateParams = {0x820E4278u, 0x820E4290u, 0x820E42BCu, 0x820E42D0u};
namespace fn = cockpit_panel_fn;
static_assert(fn::kSetNeedleKind < kSetNeedleKind.curve_table && kSetNeedleKind.is_special_code < fn::kBindNeedleSet);
static_assert(fn::kBindNeedleSet < kBindNeedleSet.with_matrix && kBindNeedleDigits.value[2] < fn::kDrawNeedleFaces);
static_assert(fn::kBindDialSet < kBindDialSet.with_matrix && kBindDialSet.by_name < fn::kBindDialEntry);
static_assert(fn::kBindDialEntry < kBindDialEntry.style && kBindDialEntry.curve < fn::kInitChoiceSet);
static_assert(fn::kBindAnchorSet < kBindAnchorSet.with_matrix && kBindAnchorSet.by_name < fn::kInitSwitchSet);
static_assert(fn::kLinkSets < kLinkSets.own_part && kLinkSets.switch_part < fn::kInit);
static_assert(fn::kSetParams < kSetParams.record && kSetParams.object < fn::kBindDialEntries);
static_assert(fn::kBindDialEntries < kBindDialEntries && kBindDialEntries < fn::kConstructOwnPart);
static_assert(fn::kBind < kBind.ready && kBind.dial_entries < fn::kDrawPoolObject);
static_assert(fn::kUpdateParams < kUpdateParams.record && kUpdateParams.dial_entries < fn::kDrawTwoNeedles);
}  // namespace cockpit_panel_bind_sites

// The draws' return addresses (qel_recomp.920.cpp), as the binding's.
namespace cockpit_panel_draw_sites {
struct NeedleFaces {
    uint32_t first;   // part 4 or 5
    uint32_t second;  // part 6, 7 or 8
};
struct SwitchSet {
    uint32_t first, second;  // part 0 (selector 1), part 1 (selector 2)
    uint32_t last;           // part 2 or 3
};
struct Digits {
    uint32_t words[cockpit_needle_set::kDigitCount];  // ModelDraw::SetEntryWords144, ones, tens, hundreds
    uint32_t draws[cockpit_needle_set::kDigitCount];  // parts 9, 10, 11
};
struct DialIndicators {
    uint32_t dials[cockpit_dial_set::kDialCount];  // dial k's indicator part
    uint32_t signed_dial;                          // dial 1's part 8 in a kind-5 set
    uint32_t after_dials;                          // part 21
};
struct AnchorBuild {
    uint32_t multiply;  // Matrix::Multiply(T, M, world)
    uint32_t copy;      // Matrix::Copy(M, T)
};
struct AnchorSet {
    AnchorBuild builds[4];  // M0, M1, and both again with an anchor record
    uint32_t entry_words;   // ModelDraw::SetEntryWords144 of the anchor record
    uint32_t records[2];    // ModelDraw::RecordNode at M0, at M1
    uint32_t parts[2];      // parts 2 and 3
};
struct BlockMode0 {
    uint32_t own_part, needle_faces, dial_indicators, choice_part, anchor_set, switch_set;
};
struct Block {
    uint32_t own_part, needle_faces, dial_indicators, needle_set, seven_dials, choice_part, anchor_set, switch_set;
};
inline constexpr NeedleFaces kNeedleFaces = {0x820E31ACu, 0x820E31E4u};
inline constexpr SwitchSet kSwitchSet = {0x820E3580u, 0x820E35A4u, 0x820E35C4u};
inline constexpr Digits kDigits = {{0x820E3A48u, 0x820E3A70u, 0x820E3A88u}, {0x820E3A9Cu, 0x820E3AACu, 0x820E3ABCu}};
inline constexpr DialIndicators kDialIndicators = {
    {0x820E3B24u, 0x820E3B98u, 0x820E3BCCu, 0x820E3C00u, 0x820E3C34u, 0x820E3C68u, 0x820E3C9Cu}, 0x820E3B64u,
    0x820E3CD0u};
inline constexpr AnchorSet kAnchorSet = {
    {{0x820E3DB4u, 0x820E3DC4u}, {0x820E3E6Cu, 0x820E3E7Cu}, {0x820E3F38u, 0x820E3F48u}, {0x820E3FE0u, 0x820E3FF0u}},
    0x820E4010u,
    {0x820E4030u, 0x820E4044u},
    {0x820E4060u, 0x820E4070u}};
inline constexpr BlockMode0 kBlockMode0 = {0x820E40B4u, 0x820E40C4u, 0x820E40D4u, 0x820E40F8u, 0x820E4108u, 0x820E4118u};
inline constexpr Block kBlock = {0x820E5280u, 0x820E5290u, 0x820E52A0u, 0x820E52B0u,
                                 0x820E52C0u, 0x820E52F0u, 0x820E5300u, 0x820E5310u};
namespace fn = cockpit_panel_fn;
static_assert(fn::kDrawNeedleFaces < kNeedleFaces.first && kNeedleFaces.second < fn::kInitDialSet);
static_assert(fn::kDrawSwitchSet < kSwitchSet.first && kSwitchSet.last < fn::kInitBlock);
static_assert(fn::kDrawDigits < kDigits.words[0] && kDigits.draws[2] < fn::kDrawDialIndicators);
static_assert(fn::kDrawDialIndicators < kDialIndicators.dials[0] && kDialIndicators.after_dials < fn::kDrawAnchorSet);
static_assert(kDialIndicators.dials[0] < kDialIndicators.signed_dial &&
              kDialIndicators.signed_dial < kDialIndicators.dials[1]);
static_assert(fn::kDrawAnchorSet < kAnchorSet.builds[0].multiply && kAnchorSet.parts[1] < fn::kDrawBlockMode0);
static_assert(fn::kDrawBlockMode0 < kBlockMode0.own_part && kBlockMode0.switch_set < fn::kBind);
static_assert(fn::kDrawBlock < kBlock.own_part && kBlock.switch_set < fn::kConstruct);
}  // namespace cockpit_panel_draw_sites
// The cockpit dials' call sites (qel_recomp.921.cpp). A needle's pose and
// draw are 72 instructions ending with the draw, so each of its calls lies a
// fixed distance before the draw's return address; the angle's call comes
// right before the pose (a dial's one instruction earlier: its angle is
// stored after the identity).
namespace cockpit_dials_sites {
struct Pose {
    uint32_t rotate;           // Matrix::RotateZ(pose, pose, &angle)
    uint32_t copy_a;           // memcpy(A, pivot + 16, 64)
    uint32_t copy_b;           // memcpy(B, pivot + 80, 64)
    uint32_t multiply_turned;  // Matrix::Multiply(T1, B, pose)
    uint32_t multiply_posed;   // Matrix::Multiply(T2, T1, A)
    uint32_t copy_posed;       // Matrix::Copy(pose, T2)
    uint32_t multiply_world;   // Matrix::Multiply(T3, pose, draw block + 16)
    uint32_t copy_world;       // Matrix::Copy(pose, T3)
    uint32_t draw;             // ModelPart::Draw(needle part, pass + 144, pose)
};
constexpr Pose PoseBefore(uint32_t draw) {
    return {draw - 200, draw - 184, draw - 168, draw - 128, draw - 88, draw - 76, draw - 36, draw - 24, draw};
}
namespace fr = ::cockpit_dials_frames;
inline constexpr uint32_t kNeedlePoseLength = 288;  // identity to draw, 72 instructions
inline constexpr Pose kNeedles[2] = {PoseBefore(fr::kNeedleDrawReturns[0]), PoseBefore(fr::kNeedleDrawReturns[1])};
inline constexpr uint32_t kNeedleValues = fr::kNeedleDrawReturns[0] - kNeedlePoseLength;  // ComputeValues2
inline constexpr Pose kDials[::cockpit_dial_set::kDialCount] = {
    PoseBefore(fr::kDialDrawReturns[0]), PoseBefore(fr::kDialDrawReturns[1]), PoseBefore(fr::kDialDrawReturns[2]),
    PoseBefore(fr::kDialDrawReturns[3]), PoseBefore(fr::kDialDrawReturns[4]), PoseBefore(fr::kDialDrawReturns[5]),
    PoseBefore(fr::kDialDrawReturns[6])};
constexpr uint32_t DialValueBefore(uint32_t draw) { return draw - kNeedlePoseLength - 4; }  // ComputeValue
inline constexpr uint32_t kDialValues[::cockpit_dial_set::kDialCount] = {
    DialValueBefore(fr::kDialDrawReturns[0]), DialValueBefore(fr::kDialDrawReturns[1]),
    DialValueBefore(fr::kDialDrawReturns[2]), DialValueBefore(fr::kDialDrawReturns[3]),
    DialValueBefore(fr::kDialDrawReturns[4]), DialValueBefore(fr::kDialDrawReturns[5]),
    DialValueBefore(fr::kDialDrawReturns[6])};
// The routine after DrawSevenDials.
inline constexpr uint32_t kSevenDialsEnd = ::cockpit_panel_fn::kConstructBlock;
// Every call inside its function, each dial's after the dial before it.
constexpr bool SitesInOrder() {
    namespace fn = ::cockpit_panel_fn;
    if (!(fn::kDrawTwoNeedles < kNeedleValues && kNeedleValues < kNeedles[0].rotate)) return false;
    if (!(kNeedles[0].draw < kNeedles[1].rotate && kNeedles[1].draw < fn::kDrawSevenDials)) return false;
    uint32_t after = fn::kDrawSevenDials;
    for (uint32_t k = 0; k < ::cockpit_dial_set::kDialCount; ++k) {
        if (!(after < kDialValues[k] && kDialValues[k] < kDials[k].rotate)) return false;
        after = kDials[k].draw;
    }
    return after < kSevenDialsEnd;
}
static_assert(SitesInOrder());
static_assert(PoseBefore(0x1000).rotate < PoseBefore(0x1000).copy_a && PoseBefore(0x1000).copy_world < 0x1000);
}  // namespace cockpit_dials_sites
