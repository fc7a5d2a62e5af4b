// The car's part groups record (pool-B kind 5, 16,800 bytes): its pool head,
// owner and pool-A object words, the 156-byte parameter record, the parts
// block with its 32-byte head and eight part groups of four types (A and A',
// B and B', C and C', D and D'), the two draw-step latches and the two link
// words; the group layouts, the 12-entry size table of the type-A groups;
// what the record reads of the pool-A kind-5 object, the scene and the draw
// block; the title's tables and words; and the functions' guest addresses.
// Big-endian; offsets are decimal. Record offsets (namespace pool_b5) are
// from the record's first byte, block offsets (part_groups_block) from the
// parts block (the record's +192), group offsets from the group's first byte.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area (their products' call sites); add a part's
// own words in its block.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/model_config.h"
#include "records/model_part.h"

// ---------------------------------------------------------------------------
// The 156-byte parameter record (the record's +32; the car model hands its
// own in, and the pool-A kind-5 object keeps a copy at its +28). Offsets from
// the record's start; the same block as model_config::block156.
namespace part_group_params {
namespace b = ::block156;
inline constexpr uint32_t kSourceKind = 0;     // u32 3: the link source, the second size table
inline constexpr uint32_t kDrawMode = 8;       // u32 0: mode A (one-time bake), else mode B (skinned per draw)
inline constexpr uint32_t kWord12 = 12;        // u32 set by SetWords44And60 (r4)
inline constexpr uint32_t kPart1 = 16;         // s32 part number 1: -1 not chosen, 190 none
inline constexpr uint32_t kWord28 = 28;        // u32 set by SetWords44And60 (r5)
inline constexpr uint32_t kPart2 = 32;         // s32 part number 2
inline constexpr uint32_t kTriple1 = 44;       // {s32 n, f32 R, f32 V}: the side-1 groups' size, ratio, value
inline constexpr uint32_t kTriple2 = 56;       // the side-0 groups'; its n is also group A''s offset-copy count
inline constexpr uint32_t kTripleSize = 0;     // within a triple
inline constexpr uint32_t kTripleRatio = 4;
inline constexpr uint32_t kTripleValue = 8;
inline constexpr uint32_t kTripleBytes = 12;
inline constexpr uint32_t kVariant = 68;       // s32 the variant number (SetWord100); non-zero keeps row word 3
inline constexpr uint32_t kSizeOffset1 = 72;   // s32 added to the base size (side 1); SetTriples' r4
inline constexpr uint32_t kSizeOffset2 = 76;   // s32 the same for side 0; SetTriples' r5
inline constexpr uint32_t kRowWords = 80;      // car table row words 1..10 at +80 + 4 (w - 1)
inline constexpr uint32_t kRowWordCount = 10;
inline constexpr uint32_t kWord84 = 84;        // row word 2: group D's part choice with variant 0
inline constexpr uint32_t kWord88 = 88;        // row word 3: the entry word (SetWord120); group D's part 8 gate
inline constexpr uint32_t kAngle1 = 100;       // f32 row word 6: group D's angle, side 1
inline constexpr uint32_t kAngle2 = 104;       // f32 row word 7: side 0
inline constexpr uint32_t kSkinCount1 = 108;   // s32 row word 8: group D's weight count, side 1
inline constexpr uint32_t kSkinCount2 = 112;   // s32 row word 9: side 0
inline constexpr uint32_t kFlag1 = 116;        // u32 row word 10, or part number 1 != 190
inline constexpr uint32_t kFlag2 = 120;        // u32 row word 10, or part number 2 != 190
inline constexpr uint32_t kSize = 156;
inline constexpr int32_t kNotChosen = -1;
inline constexpr int32_t kNoPart = 190;
inline constexpr uint32_t kLinkSourceKind = 3;
inline constexpr uint32_t RowWord(uint32_t w) { return kRowWords + 4 * (w - 1); }  // w = 1..10
static_assert(kSize == b::kSize && kPart1 == b::kTripletA && kPart2 == b::kTripletB);
static_assert(kTriple1 == b::kTripletC && kTriple2 == b::kTripletD && kTriple1 + kTripleBytes == kTriple2);
static_assert(RowWord(3) == kWord88 && RowWord(6) == kAngle1 && RowWord(9) == kSkinCount2);
static_assert(RowWord(10) == kFlag1 && kFlag1 + 4 == kFlag2 && kFlag2 + 4 <= kSize);
}  // namespace part_group_params

// ---------------------------------------------------------------------------
// PoolB5 (16,800 bytes).
namespace pool_b5 {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kOwner = 24;         // u32 the car's body record (its +24: a pool-A object, params at +32)
inline constexpr uint32_t kObject = 28;        // u32 the claimed pool-A kind-5 object, 0 = none
inline constexpr uint32_t kParams = 32;        // PartGroupParams (156 bytes)
inline constexpr uint32_t kParts = 192;        // the parts block (part_groups_block)
inline constexpr uint32_t kPartsSize = 16576;
inline constexpr uint32_t kReadyLatch = 16768; // u32 DrawStepA's: 1 once the object was ready
inline constexpr uint32_t kDoneLatch = 16772;  // u32 DrawStepB's: 1 once the groups were prepared
inline constexpr uint32_t kLink = 16776;       // u32 a parameter block (first word: car model number); no owner
inline constexpr uint32_t kLink2 = 16780;      // u32 four 16-byte vectors; no owner
inline constexpr uint32_t kScene = 16784;      // u32 the scene record at the reset
inline constexpr uint32_t kSize = 16800;
// Record offsets of the parameter words the set-up and the setters touch.
namespace p = ::part_group_params;
inline constexpr uint32_t Param(uint32_t offset) { return kParams + offset; }
inline constexpr uint32_t kSourceKind = Param(p::kSourceKind);  // +32
inline constexpr uint32_t kDrawMode = Param(p::kDrawMode);      // +40
inline constexpr uint32_t kWord44 = Param(p::kWord12);          // +44
inline constexpr uint32_t kPart1 = Param(p::kPart1);            // +48
inline constexpr uint32_t kWord60 = Param(p::kWord28);          // +60
inline constexpr uint32_t kPart2 = Param(p::kPart2);            // +64
inline constexpr uint32_t kTriple1 = Param(p::kTriple1);        // +76
inline constexpr uint32_t kTriple2 = Param(p::kTriple2);        // +88
inline constexpr uint32_t kVariant = Param(p::kVariant);        // +100
inline constexpr uint32_t kSizeOffset1 = Param(p::kSizeOffset1);  // +104
inline constexpr uint32_t kSizeOffset2 = Param(p::kSizeOffset2);  // +108
inline constexpr uint32_t kRowWords = Param(p::kRowWords);      // +112
inline constexpr uint32_t kWord120 = Param(p::kWord88);         // +120
inline constexpr uint32_t kFlag1 = Param(p::kFlag1);            // +148
inline constexpr uint32_t kFlag2 = Param(p::kFlag2);            // +152
inline constexpr uint32_t RowWord(uint32_t w) { return Param(p::RowWord(w)); }

inline constexpr uint32_t kPoolKind = 5;       // the record's pool-B kind and its object's pool-A kind
inline constexpr uint32_t kVtableWord = 0x82006638u;  // PoolB5's virtual table
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;
// The claim's no-owner link lands in the object's +3264, the owner's object
// in its +24 (part_groups_object).
static_assert(kParams + p::kSize + 4 == kParts && kParts + kPartsSize == kReadyLatch);
static_assert(kSourceKind == 32 && kDrawMode == 40 && kWord44 == 44 && kPart1 == 48 && kWord60 == 60);
static_assert(kPart2 == 64 && kTriple1 == 76 && kTriple2 == 88 && kVariant == 100 && kSizeOffset1 == 104);
static_assert(kSizeOffset2 == 108 && kRowWords == 112 && kWord120 == 120 && kFlag1 == 148 && kFlag2 == 152);
static_assert(kScene + 4 <= kSize && kSize == 16800);
}  // namespace pool_b5

// ---------------------------------------------------------------------------
// The parts block (record + 192): the head and the eight groups.
namespace part_groups_block {
inline constexpr uint32_t kOwner = 0;        // u32 the record's owner (DrawStepB, with an owner)
inline constexpr uint32_t kLink = 4;         // u32 the record's link (without an owner)
inline constexpr uint32_t kLink2 = 8;        // u32 the record's link 2 (without an owner)
inline constexpr uint32_t kParams = 12;      // u32 the record's PartGroupParams (record + 32)
inline constexpr uint32_t kModelA = 16;      // u32 object + 240: the A groups' engine model
inline constexpr uint32_t kModelBC = 20;     // u32 object + 1216: the B and C groups'
inline constexpr uint32_t kModelD = 24;      // u32 object + 2336: the D groups'
inline constexpr uint32_t kHeadWords = 7;    // +0..+24, cleared by ResetGroups
inline constexpr uint32_t kA = 32;
inline constexpr uint32_t kA2 = 1872;        // A'
inline constexpr uint32_t kB = 3712;
inline constexpr uint32_t kB2 = 5456;
inline constexpr uint32_t kC = 7200;
inline constexpr uint32_t kC2 = 8944;
inline constexpr uint32_t kD = 10688;
inline constexpr uint32_t kD2 = 13632;
inline constexpr uint32_t kSize = 16576;
inline constexpr uint32_t kSecondModel = 464;  // the second group of a type uses its model + 464
static_assert(kA2 - kA == 1840 && kB - kA2 == 1840 && kB2 - kB == 1744 && kC - kB2 == 1744);
static_assert(kC2 - kC == 1744 && kD - kC2 == 1744 && kD2 - kD == 2944 && kSize - kD2 == 2944);
}  // namespace part_groups_block

// What every group type begins with: the source of its two vectors, and
// the parameters' address at +8.
namespace part_group {
inline constexpr uint32_t kSource0 = 0;      // u32 four 16-byte vectors: side 1 takes +0, side 0 +32
inline constexpr uint32_t kSource1 = 4;      // u32 (A, D) a parameter block, first word the car model number m
inline constexpr uint32_t kParams = 8;       // u32 the PartGroupParams
inline constexpr uint32_t kSourceSide0 = 32; // source 0's offset for side 0
inline constexpr uint32_t kVectorBytes = 32; // copied per group: the side's two vectors
inline constexpr uint32_t kPart = model_part::kSize;  // 240
inline constexpr uint32_t kNodeInPart = model_part::kPartIndex;  // 228: the part's node index
inline constexpr uint32_t kModelInPart = model_part::kModel;     // 4
}  // namespace part_group

// The size table of a type-A group (group + 12, 288 bytes): 12 entries of
// 24 bytes, entry i for size i + 12.
namespace size_table {
inline constexpr uint32_t kRatio = 0;        // f32 R (every entry)
inline constexpr uint32_t kValue = 4;        // f32 the value for this size
inline constexpr uint32_t kScaled = 8;       // f32 value * R * c222C
inline constexpr uint32_t kSizeTerm = 12;    // f32 size * c2D0C
inline constexpr uint32_t kTotal = 16;       // f32 scaled * c21E8 + size term (every entry)
inline constexpr uint32_t kUnwritten = 20;   // the entries' last word
inline constexpr uint32_t kEntry = 24;
inline constexpr uint32_t kEntries = 12;
inline constexpr uint32_t kSize = kEntry * kEntries;  // 288
inline constexpr int32_t kFirstSize = 12;
inline constexpr int32_t kLastSize = 23;
inline constexpr uint32_t Entry(uint32_t i) { return kEntry * i; }
static_assert(kSize == 288 && kLastSize - kFirstSize + 1 == static_cast<int32_t>(kEntries));
}  // namespace size_table

// PartGroupA (1,840 bytes).
namespace part_group_a {
inline constexpr uint32_t kSource0 = part_group::kSource0;
inline constexpr uint32_t kSource1 = part_group::kSource1;
inline constexpr uint32_t kParams = part_group::kParams;
inline constexpr uint32_t kSizeTable = 12;   // size_table, 288 bytes
inline constexpr uint32_t kSide = 300;       // u32 1 in A, 0 in A'
inline constexpr uint32_t kBones = 304;      // s32 [6]: parts 1..5's node indexes; the sixth (+324) stays -1
inline constexpr uint32_t kBoneCount = 6;
inline constexpr uint32_t kBakeBones = 5;
inline constexpr uint32_t kPlacement = 328;  // f32 [4] Placement's vector; +328..+344 the bake's five values
inline constexpr uint32_t kBoneValues = 328; // f32 [6] reset to c34
inline constexpr uint32_t kPlacementX = 352; // f32 -> B/C +16
inline constexpr uint32_t kPlacementY = 356; // f32 -> B/C +20
inline constexpr uint32_t kParts = 368;      // 6 ModelPart records
inline constexpr uint32_t kPartCount = 6;
inline constexpr uint32_t kVector1 = 1808;
inline constexpr uint32_t kVector2 = 1824;
inline constexpr uint32_t kSize = 1840;
inline constexpr uint32_t Part(uint32_t k) { return kParts + part_group::kPart * k; }
inline constexpr uint32_t Node(uint32_t k) { return Part(k) + part_group::kNodeInPart; }
inline constexpr uint32_t PartModel(uint32_t k) { return Part(k) + part_group::kModelInPart; }
static_assert(kSizeTable + size_table::kSize == kSide && kBones + 4 * kBoneCount == kPlacement);
static_assert(Node(0) == 596 && Node(1) == 836 && Node(5) == 1796 && PartModel(0) == 372);
static_assert(Part(kPartCount) == kVector1 && kVector2 + 16 == kSize);
}  // namespace part_group_a

// PartGroupB and PartGroupC (1,744 bytes each, one layout).
namespace part_group_b {
inline constexpr uint32_t kSource0 = part_group::kSource0;
inline constexpr uint32_t kParams = part_group::kParams;
inline constexpr uint32_t kSide = 12;        // u32 1 in B and C, 0 in B' and C'
inline constexpr uint32_t kSkinValue = 16;   // f32 A's (or A''s) +352
inline constexpr uint32_t kSpread = 20;      // f32 A's (or A''s) +356
inline constexpr uint32_t kParts = 32;       // 7 ModelPart records
inline constexpr uint32_t kPartCount = 7;
inline constexpr uint32_t kVector1 = 1712;
inline constexpr uint32_t kVector2 = 1728;
inline constexpr uint32_t kSize = 1744;
inline constexpr uint32_t Part(uint32_t k) { return kParts + part_group::kPart * k; }
inline constexpr uint32_t Node(uint32_t k) { return Part(k) + part_group::kNodeInPart; }
inline constexpr uint32_t PartModel(uint32_t k) { return Part(k) + part_group::kModelInPart; }
static_assert(Part(kPartCount) == kVector1 && kVector2 + 16 == kSize);
static_assert(Node(0) == 260 && Node(1) == 500 && Node(3) == 980 && PartModel(0) == 36);
}  // namespace part_group_b
namespace part_group_c = part_group_b;

// PartGroupD (2,944 bytes).
namespace part_group_d {
inline constexpr uint32_t kSource0 = part_group::kSource0;
inline constexpr uint32_t kSource1 = part_group::kSource1;
inline constexpr uint32_t kParams = part_group::kParams;
inline constexpr uint32_t kSide = 12;        // u32 1 in D, 0 in D'
inline constexpr uint32_t kSkinValue = 16;   // f32 the skin weight (Prepare in mode A, DrawB in mode B)
inline constexpr uint32_t kParts = 32;       // 12 ModelPart records
inline constexpr uint32_t kPartCount = 12;
inline constexpr uint32_t kVector1 = 2912;
inline constexpr uint32_t kVector2 = 2928;
inline constexpr uint32_t kSize = 2944;
// Its parts begin where the type-B parts do.
using part_group_b::Node;
using part_group_b::Part;
using part_group_b::PartModel;
static_assert(kParts == part_group_b::kParts);
static_assert(Part(kPartCount) == kVector1 && kVector2 + 16 == kSize);
static_assert(PartModel(10) == 2436 && Node(10) == 2660 && PartModel(11) == 2676 && Node(11) == 2900);
}  // namespace part_group_d

// The pool-A kind-5 object as the record uses it.
namespace part_groups_object {
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
inline constexpr uint32_t kOwnerObject = 24;  // u32 the owner's pool-A object (the claim, with an owner)
inline constexpr uint32_t kParams = 28;       // the 156-byte copy (ModelDraw::CopyParams156)
inline constexpr uint32_t kModelA = 240;      // engine models: A's; A' at + 464
inline constexpr uint32_t kModelBC = 1216;    // B's and C's; B' and C' at + 464
inline constexpr uint32_t kModelD = 2336;     // D's; D' at + 464
inline constexpr uint32_t kLink = 3264;       // u32 the record's link (the claim, without an owner)
inline constexpr uint32_t kModelStride = 464;
}  // namespace part_groups_object

// The owner (the car's body record) and its pool-A object, as the set-up and
// the preparation read them.
namespace part_groups_owner {
inline constexpr uint32_t kObject = 24;       // u32 the owner's pool-A object
inline constexpr uint32_t kModelNumber = 32;  // s32 the object's word +32: its parameters' first word, t
inline constexpr uint32_t kVectors = 6976;    // the object's four 16-byte vectors (source 0)
inline constexpr uint32_t kParams = 32;       // the object's parameter block (source 1)
}  // namespace part_groups_owner

// The scene's words the record reads (the scene at guest 0x826C2E44).
namespace part_groups_scene {
inline constexpr uint32_t kMode = 4;          // u32 0: the front end (B groups), else the race (C groups)
inline constexpr uint32_t kCurrentPass = 5072;  // u32 the current camera pass's index
}  // namespace part_groups_scene

// ---------------------------------------------------------------------------
// The title's tables and words.
namespace part_groups_k {
// The car table: 44-byte rows of 11 words by car model number t; word 0 the
// base size, words 1..10 copied into the parameters' +80..+116.
inline constexpr uint32_t kCarTable = 0x820044B0u;
inline constexpr uint32_t kCarRow = 44;
inline constexpr uint32_t kCarRowWords = 11;
inline constexpr int32_t kLinkRowOffset = 45;  // source kind 3 takes row t + 45
inline constexpr uint32_t CarRow(uint32_t t) { return kCarTable + kCarRow * t; }
// The size rows of the type-A groups: 24 bytes by car model number m, two
// triples {s32 size, f32 ratio, f32 value} (side 1's first).
inline constexpr uint32_t kSizeRows = 0x82003EF8u;      // source kind other than 3
inline constexpr uint32_t kSizeRowsLink = 0x82004330u;  // source kind 3
inline constexpr uint32_t kSizeRow = 24;
// The name tables: one 32-bit string address per part, in part order.
inline constexpr uint32_t kNamesA = 0x8260299Cu;  // 6
inline constexpr uint32_t kNamesB = 0x826029B4u;  // 7
inline constexpr uint32_t kNamesC = 0x826029D0u;  // 7
inline constexpr uint32_t kNamesD = 0x826029ECu;  // 12
inline constexpr uint32_t kNamesEnd = 0x82602A1Cu;
static_assert(kNamesA + 4 * 6 == kNamesB && kNamesB + 4 * 7 == kNamesC && kNamesC + 4 * 7 == kNamesD);
static_assert(kNamesD + 4 * 12 == kNamesEnd);
// The bakes of mode A (part baked, bone part).
struct Bake {
    uint32_t part;
    uint32_t bone;
};
inline constexpr Bake kBakesB[] = {{0, 1}, {2, 3}};  // (0, 1) only while part 0 is bound
inline constexpr Bake kBakesC[] = {{0, 1}, {2, 3}, {4, 5}};
inline constexpr Bake kBakesD[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}};
// Floats (and one double) the record's routines read.
inline constexpr uint32_t kOne = car_model_k::kA30;    // f32 c30 0x82000A30
inline constexpr uint32_t kZero = car_model_k::kA34;   // f32 c34 0x82000A34
inline constexpr uint32_t kDefault = 0x82001BE0u;      // f32 c1BE0: the triples' default; the mirror's z
inline constexpr uint32_t kHalf = 0x82001BE4u;         // f32 c1BE4
inline constexpr uint32_t kFill222C = 0x8200222Cu;     // f32 c222C
inline constexpr uint32_t kFill21E8 = 0x820021E8u;     // f32 c21E8
inline constexpr uint32_t kSizeFactor = 0x82002D0Cu;   // f32 c2D0C (also the offset copy's k1)
inline constexpr uint32_t kFill2A0C = 0x82002A0Cu;     // f32 c2A0C
inline constexpr uint32_t kPlace2A88 = 0x82002A88u;    // f32 c2A88
inline constexpr uint32_t kPlace6630 = 0x82006630u;    // f32 c6630
inline constexpr uint32_t kPlace257C = 0x8200257Cu;    // f32 c257C
inline constexpr uint32_t kPlace29D8 = 0x820029D8u;    // f32 c29D8 (also the offset copy's k3)
inline constexpr uint32_t kPlaceDouble = 0x82006628u;  // f64 d6628
inline constexpr uint32_t kSkinFactor = 0x82006634u;   // f32 c6634: D's weight factor
inline constexpr uint32_t kTurn = 0x82002240u;         // f32 the second instance's turn about Y
inline constexpr uint32_t kOffset21E4 = 0x820021E4u;   // f32 the offset copy's k2
inline constexpr uint32_t kAngleFactor = 0x82002948u;  // f32 D's K1
inline constexpr uint32_t kAngleOffset = 0x82002C34u;  // f32 D's K3
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;  // 0x826C2E44
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;  // 0x826C2E40
}  // namespace part_groups_k

// ---------------------------------------------------------------------------
// The functions of the part groups record and those they call.
namespace part_groups_fn {
// The record: reset, pool handlers, setters, the forwarding draw.
inline constexpr uint32_t kReset = 0x820E88A8u;           // PoolB5::Reset (r3 record)
inline constexpr uint32_t kSetUpB5 = 0x820E70C0u;         // ScenePools::SetUpB5 (r3 record, r4 156-byte block)
inline constexpr uint32_t kOnClaimedB5 = 0x820E89B0u;     // ScenePools::OnClaimedB5 (r3 record)
inline constexpr uint32_t kSetOwner = 0x820E70B8u;        // PartLink::SetOwner (r3 record, r4 owner); built elsewhere
inline constexpr uint32_t kSetLink = 0x820E7378u;         // PoolB5::SetLink (r3 record, r4 link)
inline constexpr uint32_t kSetTriples = 0x820E7380u;      // PoolB5::SetTriples (r3, r4, r5, r6:r7, r8:r9)
inline constexpr uint32_t kSetWord100 = 0x820E7410u;      // PoolB5::SetWord100 (r3 record, r4 variant)
inline constexpr uint32_t kSetWord120 = 0x820E7428u;      // PoolB5::SetWord120 (r3 record, r4 value)
inline constexpr uint32_t kSetWords44And60 = 0x820E7470u; // PoolB5::SetWords44And60 (r3, r4, r5)
inline constexpr uint32_t kDrawPartSet = 0x820E8A00u;     // PoolB5::DrawPartSet (r3 record, r4..r10 + 40 bytes)
// The groups' resets and constructors.
inline constexpr uint32_t kResetGroups = 0x820E85C8u;     // PoolB5::ResetGroups (r3 block)
inline constexpr uint32_t kConstructA = 0x820E8A80u;      // PartGroupA::PartGroupA (r3 group) -> group
inline constexpr uint32_t kResetA = 0x820E74B8u;          // PartGroupA::Reset (r3 group)
inline constexpr uint32_t kResetB = 0x820E7918u;          // PartGroupB::Reset (r3 group)
inline constexpr uint32_t kResetC = 0x820E7C08u;          // PartGroupC::Reset (r3 group)
inline constexpr uint32_t kResetD = 0x820E7F90u;          // PartGroupD::Reset (r3 group)
inline constexpr uint32_t kConstructB = 0x820E99C0u;      // PartGroupB::PartGroupB (r3 group) -> group
inline constexpr uint32_t kConstructC = 0x820EA8E8u;      // PartGroupC::PartGroupC (r3 group) -> group
inline constexpr uint32_t kConstructD = 0x820EB320u;      // PartGroupD::PartGroupD (r3 group) -> group
// Construction, destruction and the draw dispatch.
inline constexpr uint32_t kConstruct = 0x820ECE40u;       // PoolB5::PoolB5 (r3 record, r4 list) -> record
inline constexpr uint32_t kConstructGroups = 0x820ECC48u; // PoolB5::ConstructPartGroups (r3 block) -> block
inline constexpr uint32_t kDestruct = 0x820ECDD0u;        // PoolB5::~PoolB5 (r3 record)
inline constexpr uint32_t kDelete = 0x820ECEB8u;          // PoolB5::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kDestructGroups = 0x820ECCB8u;  // PoolB5::DestructPartGroups (r3 block)
inline constexpr uint32_t kDrawPartGroups = 0x820ECE28u;  // PoolB5::DrawPartGroups (r3 record, r4 draw block)
inline constexpr uint32_t kDrawModeA = 0x820ECA30u;       // PoolB5::DrawGroupsModeA (r3 block, r4 draw block)
inline constexpr uint32_t kDrawModeB = 0x820ECB68u;       // PoolB5::DrawGroupsModeB (r3 block, r4 draw block)
// The draw steps and the one-time preparation.
inline constexpr uint32_t kDrawStepA = 0x820E7328u;       // PoolB5::DrawStepA (r3 record) -> 0/1
inline constexpr uint32_t kDrawStepB = 0x820E8908u;       // PoolB5::DrawStepB (r3 record)
inline constexpr uint32_t kPrepareGroups = 0x820E8668u;   // PoolB5::PrepareGroups (r3 block)
inline constexpr uint32_t kFill = 0x820E6F28u;            // SizeTable::Fill (r3 table, r4 n, r5 &R, f1 V)
inline constexpr uint32_t kPlacement = 0x820E7010u;       // SizeTable::Placement (r3 n, r4 table, r5, r6, r7)
inline constexpr uint32_t kPrepareA = 0x820E7598u;        // PartGroupA::Prepare (r3 group, r4 model)
inline constexpr uint32_t kPrepareB = 0x820E79C8u;        // PartGroupB::Prepare (r3 group, r4 model)
inline constexpr uint32_t kPrepareC = 0x820E7CA0u;        // PartGroupC::Prepare (r3 group, r4 model)
inline constexpr uint32_t kPrepareD = 0x820E8028u;        // PartGroupD::Prepare (r3 group, r4 model)
// The group draws (r3 group, r4 camera pass or 0, r5 draw block).
inline constexpr uint32_t kDrawAA = 0x820E8AE8u;          // PartGroupA::DrawA
inline constexpr uint32_t kDrawAB = 0x820E9318u;          // PartGroupA::DrawB
inline constexpr uint32_t kDrawBA = 0x820E9A28u;          // PartGroupB::DrawA
inline constexpr uint32_t kDrawBB = 0x820EA148u;          // PartGroupB::DrawB
inline constexpr uint32_t kDrawCA = 0x820EA950u;          // PartGroupC::DrawA
inline constexpr uint32_t kDrawDA = 0x820EB388u;          // PartGroupD::DrawA
inline constexpr uint32_t kDrawDB = 0x820EBEB8u;          // PartGroupD::DrawB
// Other areas' functions these call.
inline constexpr uint32_t kInitBlock156 = ::model_config::fn::kInitBlock156;  // ModelDraw::InitBlock156 (r3 block)
inline constexpr uint32_t kSetDefaultTriplet = ::model_config::fn::kSetDefaultTriplet;  // (r3 triple)
inline constexpr uint32_t kCodePair = ::cockpit_dials::fn::kCodePair;  // ModelDraw::CodePair (r3 n, r4, r5)
inline constexpr uint32_t kUpdatePart2324 = 0x820D9638u;  // CarModel::UpdatePart2324 (r3 object) -> 0 not ready
inline constexpr uint32_t kCopyParams156 = 0x820D8EC0u;   // ModelDraw::CopyParams156 (r3 object, r4 block)
inline constexpr uint32_t kUpdatePart2336 = 0x820D8ED0u;  // ModelDraw::UpdatePart2336 (r3 object)
inline constexpr uint32_t kUpdateWords44 = 0x820D8F18u;   // sub_820D8F18 (r3 object)
inline constexpr uint32_t kDrawObjectSet = 0x820D91E0u;   // sub_820D91E0 (r3 object, r4..r10 + 40 bytes)
inline constexpr uint32_t kAllocPages = 0x820D0960u;      // ModelDraw::AllocPages (r3 &word, r4 size)
inline constexpr uint32_t kFreePages = 0x820D09A0u;       // ModelDraw::FreePages (r3 &word)
inline constexpr uint32_t kSetEntryValue = 0x820D1C00u;   // ModelDraw::SetEntryValue (r3 model, r4 node, f1)
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // ModelDraw::SetEntryValueAndWord (r3, r4, f1)
inline constexpr uint32_t kSetEntryWords144 = 0x820D17D8u;  // ModelDraw::SetEntryWords144 (r3 model, r4, r5 node)
inline constexpr uint32_t kSetEntryFlags = 0x820D1950u;   // ModelDraw::SetEntryFlags (r3 model)
inline constexpr uint32_t kPartWord268 = 0x82594A78u;     // Model::PartWord268 (r3 model, r4 part)
inline constexpr uint32_t kPartWord284 = 0x82594AA8u;     // Model::PartWord284
inline constexpr uint32_t kPartWord388 = 0x82594A60u;     // Model::PartWord388
inline constexpr uint32_t kPartWord392 = 0x82594A90u;     // Model::PartWord392
inline constexpr uint32_t kPrepareSkinJob = 0x82594C18u;  // Model::PrepareSkinJob (r3..r8)
inline constexpr uint32_t kRunPart = 0x82594D10u;         // Skinning::RunPart (r3 model, r4 job, r5, r6)
inline constexpr uint32_t kSkinPart = 0x82595110u;        // Model::SkinPart (r3 model, r4 job, r5 node)
inline constexpr uint32_t kRotateY = 0x820A67F8u;         // Matrix::RotateY (r3, r4, r5 &angle)
inline constexpr uint32_t kRotateZ = 0x820A2D30u;         // Matrix::RotateZ (r3, r4, r5 &angle)
inline constexpr uint32_t kEmptyDestructor = 0x82106540u; // EmptyDestructor (r3 part)
inline constexpr uint32_t kListNode = car_model_fn::kListNode;
inline constexpr uint32_t kListNodeDestruct = car_model_fn::kListNodeDestruct;
inline constexpr uint32_t kPartConstruct = model_part::fn::kConstruct;
inline constexpr uint32_t kPartReset = model_part::fn::kReset;
inline constexpr uint32_t kPartSetName = model_part::fn::kSetName;
inline constexpr uint32_t kBindToNode = model_part::fn::kBindToNode;
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;
inline constexpr uint32_t kMatrixMultiply = model_draw_callees::kMatrixMultiply;
inline constexpr uint32_t kMatrixCopy = model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kClaimA = car_model_fn::kClaimA;
inline constexpr uint32_t kGetA = car_model_fn::kGetA;
inline constexpr uint32_t kCallClaimedA = car_model_fn::kCallClaimedA;
inline constexpr uint32_t kCallA = car_model_fn::kCallA;
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
inline constexpr uint32_t kMemset = model_draw_callees::kMemset;
inline constexpr uint32_t kFree = car_model_fn::kFree;
static_assert(kInitBlock156 == 0x820D3900u && kSetDefaultTriplet == 0x820D3B38u && kCodePair == 0x820D39D8u);
}  // namespace part_groups_fn

// ---------------------------------------------------------------------------
// Engineers' blocks: each part of the area's call sites (the guest return
// addresses of its calls, inside the calling function's range).

// ---------------------------------------------------------------------------
// The draws of the type-A and type-B groups: the calls' return addresses,
// chosen inside each function, increasing with the call's place in it (the
// draw state pairs the products by them), and the frame's job record.
namespace part_group_sites {
// One chain W <- F0 . F1 ... : its products in order (a chain of n factors
// uses the first n - 1), then the copy into W.
struct ChainSites {
    uint32_t multiply[4];
    uint32_t copy;
};
// One redraw in the special pass.
struct RedrawSites {
    uint32_t copy_view;  // memcpy(L, special pass + 144, 64)
    uint32_t draw;       // ModelPart::Draw(part, L, Wa, 0, 1)
    uint32_t draw_b;     // ModelPart::Draw(part, pass + 144, Wb, 0, 1): DrawA's offset copy only
};
}  // namespace part_group_sites

namespace part_group_a_draws {
using part_group_sites::ChainSites;
using part_group_sites::RedrawSites;
inline constexpr uint32_t kDrawA = part_groups_fn::kDrawAA;
inline constexpr uint32_t kDrawB = part_groups_fn::kDrawAB;
inline constexpr uint32_t kEnd = part_groups_fn::kConstructB;  // follows DrawB
// The parameters' kinds (+0) these read: 3 keeps DrawB's size table and
// placement values, 2 makes no special-pass redraw.
inline constexpr uint32_t kKeepsTableKind = part_group_params::kLinkSourceKind;
inline constexpr uint32_t kNoRedrawKind = 2;
// The skinning job record's room on DrawB's frame (Model::PrepareSkinJob
// fills it).
inline constexpr uint32_t kJobSize = 160;
// One instance: its chain, the offset copy's chain, the draws of both and
// the redraw.
struct InstanceSites {
    ChainSites chain;
    ChainSites copy_chain;
    uint32_t draw;
    uint32_t draw_copy;
    RedrawSites redraw;
};
struct DrawASites {
    InstanceSites first;
    uint32_t turn;  // Matrix::RotateY
    InstanceSites second;
};
struct DrawBSites {
    uint32_t fill;          // SizeTable::Fill
    uint32_t placement;     // SizeTable::Placement
    uint32_t prepare_skin;  // Model::PrepareSkinJob
    uint32_t skin;          // Model::SkinPart
    InstanceSites first;
    uint32_t turn;
    InstanceSites second;
};
inline constexpr DrawASites kDrawASites = {
    {{{0x820E8BC4u, 0x820E8BD8u, 0x820E8BECu, 0}, 0x820E8BFCu},
     {{0x820E8C84u, 0x820E8C98u, 0x820E8CACu, 0}, 0x820E8CBCu},
     0x820E8CD8u, 0x820E8CF8u, {0x820E8D5Cu, 0x820E8DA0u, 0x820E8DC0u}},
    0x820E8E10u,
    {{{0x820E8EF4u, 0x820E8F08u, 0x820E8F1Cu, 0x820E8F30u}, 0x820E8F40u},
     {{0x820E8FC8u, 0x820E8FDCu, 0x820E8FF0u, 0x820E9004u}, 0x820E9014u},
     0x820E9030u, 0x820E9050u, {0x820E90B4u, 0x820E90F8u, 0x820E9118u}},
};
inline constexpr DrawBSites kDrawBSites = {
    0x820E93A8u, 0x820E9410u, 0x820E9440u, 0x820E9454u,
    {{{0x820E9520u, 0x820E9534u, 0x820E9548u, 0}, 0x820E9558u}, {}, 0x820E9574u, 0, {0x820E95D8u, 0x820E961Cu, 0}},
    0x820E966Cu,
    {{{0x820E9750u, 0x820E9764u, 0x820E9778u, 0x820E978Cu}, 0x820E979Cu}, {}, 0x820E97B8u, 0,
     {0x820E981Cu, 0x820E9860u, 0}},
};
static_assert(kDrawASites.first.chain.multiply[0] > kDrawA && kDrawASites.second.redraw.draw_b < kDrawB);
static_assert(kDrawBSites.fill > kDrawB && kDrawBSites.second.redraw.draw < kEnd);
}  // namespace part_group_a_draws

namespace part_group_b_draws {
using part_group_sites::ChainSites;
inline constexpr uint32_t kDrawA = part_groups_fn::kDrawBA;
inline constexpr uint32_t kDrawB = part_groups_fn::kDrawBB;
inline constexpr uint32_t kEnd = part_groups_fn::kConstructC;  // follows DrawB
inline constexpr uint32_t kJobSize = part_group_a_draws::kJobSize;
// The first instance's parts in draw order; the mirrored draws are its
// first four.
inline constexpr uint32_t kFirstDraws[] = {2, 4, 5, 6, 0};
inline constexpr uint32_t kFirstDrawCount = 5;
inline constexpr uint32_t kMirroredDrawCount = 4;
// DrawA's calls, which DrawB makes after its skinning jobs.
struct BodySites {
    uint32_t copy_object;  // Matrix::Copy(W1, O), overwritten later
    ChainSites first_chain;
    uint32_t first_draws[kFirstDrawCount];
    uint32_t turn;
    ChainSites mirror_chain;
    ChainSites turn_chain;
    uint32_t swap;  // ModelDraw::SetEntryFlags
    uint32_t mirrored_draws[kMirroredDrawCount];
    uint32_t swap_back;
    uint32_t turned_draw;
};
struct DrawBSites {
    uint32_t prepare_first, skin_first;    // part 0 with part 1's node
    uint32_t prepare_second, skin_second;  // part 2 with part 3's node
    BodySites body;
};
inline constexpr BodySites kDrawASites = {
    0x820E9AB8u,
    {{0x820E9B9Cu, 0x820E9BB0u, 0x820E9BC4u, 0}, 0x820E9BD4u},
    {0x820E9BF0u, 0x820E9C08u, 0x820E9C20u, 0x820E9C38u, 0x820E9C50u},
    0x820E9D1Cu,
    {{0x820E9E20u, 0x820E9E34u, 0x820E9E48u, 0x820E9E5Cu}, 0x820E9E6Cu},
    {{0x820E9EF0u, 0x820E9F04u, 0x820E9F18u, 0x820E9F2Cu}, 0x820E9F3Cu},
    0x820E9F48u,
    {0x820E9F64u, 0x820E9F7Cu, 0x820E9F94u, 0x820E9FACu},
    0x820E9FB8u,
    0x820E9FD4u,
};
// DrawB's body lies 0x800 bytes further on than DrawA's.
constexpr uint32_t Shift(uint32_t site, uint32_t by) { return site == 0 ? 0 : site + by; }
constexpr ChainSites Shift(const ChainSites& c, uint32_t by) {
    return {{Shift(c.multiply[0], by), Shift(c.multiply[1], by), Shift(c.multiply[2], by), Shift(c.multiply[3], by)},
            Shift(c.copy, by)};
}
constexpr BodySites Shift(const BodySites& s, uint32_t by) {
    return {Shift(s.copy_object, by),
            Shift(s.first_chain, by),
            {Shift(s.first_draws[0], by), Shift(s.first_draws[1], by), Shift(s.first_draws[2], by),
             Shift(s.first_draws[3], by), Shift(s.first_draws[4], by)},
            Shift(s.turn, by),
            Shift(s.mirror_chain, by),
            Shift(s.turn_chain, by),
            Shift(s.swap, by),
            {Shift(s.mirrored_draws[0], by), Shift(s.mirrored_draws[1], by), Shift(s.mirrored_draws[2], by),
             Shift(s.mirrored_draws[3], by)},
            Shift(s.swap_back, by),
            Shift(s.turned_draw, by)};
}
inline constexpr uint32_t kBodyShift = 0x800;
inline constexpr DrawBSites kDrawBSites = {0x820EA1A8u, 0x820EA1BCu, 0x820EA1F0u, 0x820EA204u,
                                           Shift(kDrawASites, kBodyShift)};
static_assert(kDrawASites.copy_object > kDrawA && kDrawASites.turned_draw < kDrawB);
static_assert(kDrawBSites.prepare_first > kDrawB && kDrawBSites.skin_second < kDrawBSites.body.copy_object);
static_assert(kDrawBSites.body.turned_draw < kEnd);
}  // namespace part_group_b_draws
// The C groups' draw (PartGroupC::DrawA): the parts it draws and each call's
// return address; a chain of four factors leaves its fourth product 0.
namespace part_group_c_draw {
inline constexpr uint32_t kAlwaysDrawn = 6;   // part 6, with every world matrix
inline constexpr uint32_t kStateFirst = 1;    // a pair's state word choosing part 2
inline constexpr uint32_t kStateSecond = 2;   // ... part 4
inline constexpr uint32_t kFirstChoice = 2;
inline constexpr uint32_t kSecondChoice = 4;
inline constexpr uint32_t kOtherChoice = 0;   // any other state word
using part_group_sites::ChainSites;
struct Sites {
    ChainSites first;          // W1 <- X Y T O
    ChainSites first_offset;   // W2 <- X Y T O, T moved by the offset copy (C')
    uint32_t first_draws[4];   // ModelPart::Draw: part 6 W1, q W1, part 6 W2, q W2
    uint32_t turn;             // Matrix::RotateY of R
    ChainSites mirrored;       // W1 <- Mi X Y T O, drawn by no step
    ChainSites turned;         // W0 <- R X Y T O
    ChainSites second_offset;  // W2 <- R X Y T O, T moved by the offset copy (C')
    uint32_t second_draws[4];  // part 6 W0, q2 W0, part 6 W2, q2 W2
};
inline constexpr Sites kSites = {
    {{0x820EAA30u, 0x820EAA54u, 0x820EAA78u, 0}, 0x820EAA88u},
    {{0x820EAAF8u, 0x820EAB1Cu, 0x820EAB40u, 0}, 0x820EAB50u},
    {0x820EAB90u, 0x820EABA8u, 0x820EABC0u, 0x820EABD8u},
    0x820EAC68u,
    {{0x820EACE8u, 0x820EAD0Cu, 0x820EAD30u, 0x820EAD54u}, 0x820EAD64u},
    {{0x820EAD88u, 0x820EADACu, 0x820EADD0u, 0x820EADF4u}, 0x820EAE04u},
    {{0x820EAE74u, 0x820EAE98u, 0x820EAEBCu, 0x820EAEE0u}, 0x820EAEF0u},
    {0x820EAF30u, 0x820EAF48u, 0x820EAF60u, 0x820EAF78u}};
static_assert(kSites.first.multiply[0] > part_groups_fn::kDrawCA);
static_assert(kSites.second_draws[3] < part_groups_fn::kConstructD);
}  // namespace part_group_c_draw

// The D groups' draws (PartGroupD::DrawA and DrawB): the pairs they skin,
// the parts they choose, and each call's return address: per instance the
// outer result's chain (four products) and the base result's (three, the
// fourth 0); DrawB has no part 10, its draw[3], [4], [8] and [9] are 0.
namespace part_group_d_draws {
inline constexpr uint32_t kSkinnedPairs = 5;     // (k, k + 1): part k skinned, part k + 1 its bone
inline constexpr uint32_t kLowVariantPart = 4;   // the first selected part below variant 4
inline constexpr uint32_t kHighVariantPart = 6;  // from variant 4 up
inline constexpr uint32_t kOptionalPart = 8;     // drawn for variant 0 while +88 is not 1
inline constexpr uint32_t kValuedPart = 10;      // DrawA: the draw block's pair float first, then drawn
inline constexpr uint32_t kVectorSize = 16;      // DrawB's source: the side's two vectors, one after the other
using part_group_sites::ChainSites;
struct InstanceSites {
    ChainSites outer;  // W X Y L O
    ChainSites base;   // W Y L O
};
struct Sites {
    uint32_t rotate_first;   // Matrix::RotateZ by a K1
    InstanceSites first;     // M0 and M1
    uint32_t rotate_turn;    // Matrix::RotateY by K2
    uint32_t rotate_second;  // Matrix::RotateZ by (a - K3) K1
    InstanceSites second;    // M2 and M3
    uint32_t prepare[kSkinnedPairs];  // Model::PrepareSkinJob, in the routine's pair order
    uint32_t skin[kSkinnedPairs];     // Model::SkinPart
    // ModelPart::Draw: first part M0, second M1, part 8 M1, (SetEntryValue,
    // part 10 M0), first M2, second M3, part 8 M3, (SetEntryValue, part 10 M2).
    uint32_t draw[10];
};
inline constexpr Sites kDrawA = {
    0x820EB4A8u,
    {{{0x820EB4CCu, 0x820EB4F0u, 0x820EB514u, 0x820EB538u}, 0x820EB548u},
     {{0x820EB56Cu, 0x820EB590u, 0x820EB5B4u, 0}, 0x820EB5C4u}},
    0x820EB654u, 0x820EB67Cu,
    {{{0x820EB6A0u, 0x820EB6C4u, 0x820EB6E8u, 0x820EB70Cu}, 0x820EB71Cu},
     {{0x820EB740u, 0x820EB764u, 0x820EB788u, 0}, 0x820EB798u}},
    {0x820EB7D8u, 0x820EB80Cu, 0x820EB840u, 0x820EB874u, 0x820EB8A8u},
    {0x820EB7E8u, 0x820EB81Cu, 0x820EB850u, 0x820EB884u, 0x820EB8B8u},
    {0x820EB938u, 0x820EB958u, 0x820EB980u, 0x820EB9A0u, 0x820EB9BCu, 0x820EB9DCu, 0x820EB9FCu, 0x820EBA24u, 0x820EBA44u,
     0x820EBA60u}};
inline constexpr Sites kDrawB = {
    0x820EBFD8u,
    {{{0x820EBFFCu, 0x820EC020u, 0x820EC044u, 0x820EC068u}, 0x820EC078u},
     {{0x820EC09Cu, 0x820EC0C0u, 0x820EC0E4u, 0}, 0x820EC0F4u}},
    0x820EC184u, 0x820EC1ACu,
    {{{0x820EC1D0u, 0x820EC1F4u, 0x820EC218u, 0x820EC23Cu}, 0x820EC24Cu},
     {{0x820EC270u, 0x820EC294u, 0x820EC2B8u, 0}, 0x820EC2C8u}},
    {0x820EC368u, 0x820EC39Cu, 0x820EC3D0u, 0x820EC404u, 0x820EC438u},
    {0x820EC378u, 0x820EC3ACu, 0x820EC3E0u, 0x820EC414u, 0x820EC448u},
    {0x820EC4C8u, 0x820EC4E8u, 0x820EC510u, 0, 0, 0x820EC56Cu, 0x820EC58Cu, 0x820EC5B4u, 0, 0}};
static_assert(kDrawA.rotate_first > part_groups_fn::kDrawDA && kDrawA.draw[9] < part_groups_fn::kDrawDB);
static_assert(kDrawB.rotate_first > part_groups_fn::kDrawDB && kDrawB.draw[7] < part_groups_fn::kDrawModeA);
}  // namespace part_group_d_draws
