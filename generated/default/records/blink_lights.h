// The car's blink lights (pool-B kind 4, 13,168 bytes): the pool head, the
// owner and the pool-A kind-4 object that holds the lamps' model, the three
// blink modes, the blink block with its four 64-bit timers and its three
// groups of eighteen 240-byte ModelPart records (records/model_part.h), the
// bound model and flag and the scene; what the record reads of the pool-A
// object and of the scene; the title's name tables and constants; and the
// functions' guest addresses. Big-endian; offsets are decimal, from the
// record's first byte unless a namespace says otherwise.
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/model_part.h"

// ---------------------------------------------------------------------------
// BlinkModes (52 bytes): the entry word, then one 16-byte mode entry per
// group: mode (s32; 0 off, 1 single lamp, 2..6 row, 7..9 set (group 1 up
// to 11)), then the floats a, b, c (c gives the blink period).
namespace blink_modes {
inline constexpr uint32_t kEntryWord = 0;     // u32 sent to every mesh entry of the bound model
inline constexpr uint32_t kEntries = 4;
inline constexpr uint32_t kEntrySize = 16;
inline constexpr uint32_t kEntryCount = 3;
inline constexpr uint32_t kMode = 0;          // s32, within an entry
inline constexpr uint32_t kA = 4;             // f32
inline constexpr uint32_t kB = 8;             // f32
inline constexpr uint32_t kC = 12;            // f32
inline constexpr uint32_t kSize = 52;
inline constexpr uint32_t Entry(uint32_t e) { return kEntries + kEntrySize * e; }
inline constexpr uint32_t Mode(uint32_t e) { return Entry(e) + kMode; }
inline constexpr uint32_t A(uint32_t e) { return Entry(e) + kA; }
inline constexpr uint32_t B(uint32_t e) { return Entry(e) + kB; }
inline constexpr uint32_t C(uint32_t e) { return Entry(e) + kC; }
static_assert(Mode(1) == 20 && Mode(2) == 36 && C(2) == 48 && Entry(kEntryCount) == kSize);

inline constexpr int32_t kOff = 0;
inline constexpr int32_t kSingle = 1;
inline constexpr int32_t kRowFirst = 2;
inline constexpr int32_t kRowLast = 6;
inline constexpr int32_t kSetFirst = 7;
inline constexpr int32_t kSetLast = 9;
inline constexpr int32_t kSetLastGroup1 = 11;
}  // namespace blink_modes

// ---------------------------------------------------------------------------
// BlinkGroup (4,336 bytes): the modes pointer, then 18 parts: part 0 the
// single lamp, parts 1..11 the row, parts 12..17 the set. Offsets from the
// group.
namespace blink_group {
inline constexpr uint32_t kModes = 0;         // u32 the record's BlinkModes (record + 32); 0 after the group init
inline constexpr uint32_t kParts = 16;
inline constexpr uint32_t kPartCount = 18;
inline constexpr uint32_t kPartSize = model_part::kSize;  // 240
inline constexpr uint32_t kSinglePart = 0;
inline constexpr uint32_t kRowFirstPart = 1;
inline constexpr uint32_t kRowLength = 11;
inline constexpr uint32_t kSetFirstPart = 12;
inline constexpr uint32_t kSetLength = 6;
inline constexpr uint32_t kSize = 4336;
inline constexpr uint32_t Part(uint32_t k) { return kParts + kPartSize * k; }
inline constexpr uint32_t kRow = Part(kRowFirstPart);  // 256
inline constexpr uint32_t kSet = Part(kSetFirstPart);  // 2896
static_assert(kRow == 256 && kSet == 2896 && Part(kPartCount) == kSize);
static_assert(kRowFirstPart + kRowLength == kSetFirstPart && kSetFirstPart + kSetLength == kPartCount);
// The single lamp's model and node words as the draws read them.
inline constexpr uint32_t kSingleModel = Part(kSinglePart) + model_part::kModel;      // 20
inline constexpr uint32_t kSingleNode = Part(kSinglePart) + model_part::kPartIndex;   // 244
static_assert(kSingleModel == 20 && kSingleNode == 244);
}  // namespace blink_group

// ---------------------------------------------------------------------------
// BlinkLights (13,168 bytes).
namespace blink_lights {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kOwner = 24;         // u32 the car's body record (PartLink::SetOwner)
inline constexpr uint32_t kHolder = 28;        // u32 the pool-A kind-4 object, 0 = none
inline constexpr uint32_t kModes = 32;         // BlinkModes (52 bytes)
inline constexpr uint32_t kBlock = 96;         // the blink block (namespace blink_block)
inline constexpr uint32_t kBoundModel = 13152; // u32 the engine model the groups are bound to, 0 = none
inline constexpr uint32_t kBound = 13156;      // u32 1 once bound
inline constexpr uint32_t kScene = 13160;      // u32 the scene record (the word at guest 0x826C2E44 at the reset)
inline constexpr uint32_t kSize = 13168;

inline constexpr uint32_t kPoolKind = 4;       // the record's pool-B kind and its object's pool-A kind
inline constexpr uint32_t kVtableWord = 0x820056E0u;  // BlinkLights's virtual table; slot 0 Delete
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;  // 0x82004F90
static_assert(kModes + blink_modes::kSize <= kBlock);
}  // namespace blink_lights

// The blink block (record + 96): the modes pointer, the frame timer, the
// three entry timers (s64) and the three groups. Offsets from the block.
namespace blink_block {
inline constexpr uint32_t kModes = 0;          // u32 record + 32
inline constexpr uint32_t kFrameTimer = 8;     // s64, never wrapped
inline constexpr uint32_t kTimers = 16;        // s64 [3]: entry e's timer
inline constexpr uint32_t kTimerCount = 3;
inline constexpr uint32_t kGroups = 48;        // BlinkGroup [3]
inline constexpr uint32_t kGroupCount = 3;
inline constexpr uint32_t kSize = 13056;       // up to the bound model word
inline constexpr uint32_t Timer(uint32_t e) { return kTimers + 8 * e; }
inline constexpr uint32_t Group(uint32_t g) { return kGroups + blink_group::kSize * g; }
static_assert(Timer(kTimerCount) == 40 && Group(1) == 4384 && Group(2) == 8720);
static_assert(blink_lights::kBlock + Group(kGroupCount) == blink_lights::kBoundModel);
static_assert(blink_lights::kBlock + kSize == blink_lights::kBoundModel);
}  // namespace blink_block

namespace blink_lights {
// The same words from the record's start.
inline constexpr uint32_t kBlockModes = kBlock + blink_block::kModes;            // 96
inline constexpr uint32_t kFrameTimer = kBlock + blink_block::kFrameTimer;       // 104
inline constexpr uint32_t Timer(uint32_t e) { return kBlock + blink_block::Timer(e); }       // 112, 120, 128
inline constexpr uint32_t Group(uint32_t g) { return kBlock + blink_block::Group(g); }       // 144, 4480, 8816
inline constexpr uint32_t GroupPart(uint32_t g, uint32_t k) { return Group(g) + blink_group::Part(k); }
inline constexpr uint32_t kPartsInAll = blink_block::kGroupCount * blink_group::kPartCount;  // 54
static_assert(kFrameTimer == 104 && Timer(0) == 112 && Timer(2) == 128);
static_assert(Group(0) == 144 && Group(1) == 4480 && Group(2) == 8816 && kPartsInAll == 54);
static_assert(kScene + 4 < kSize && kSize == 13168);
}  // namespace blink_lights

// ---------------------------------------------------------------------------
// The pool-A kind-4 object as the record uses it.
namespace blink_holder {
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
inline constexpr uint32_t kFollows = 24;     // u32 the body's pool-A kind-0 object (the lamps follow it)
inline constexpr uint32_t kModes = 28;       // 52 bytes: its copy of the blink modes
inline constexpr uint32_t kState = 100;      // u32 2 while its model is not ready
inline constexpr uint32_t kModel = 112;      // the engine model record
inline constexpr uint32_t kNotReady = 2;
}  // namespace blink_holder

// The owner (the car's body record): its pool-A kind-0 object.
namespace blink_owner {
inline constexpr uint32_t kObject = 24;
}  // namespace blink_owner

// The bound engine model's word that Bind sets.
namespace blink_model {
inline constexpr uint32_t kSceneWord = 48;   // u32 the scene + 364
inline constexpr uint32_t kSceneOffset = 364;
}  // namespace blink_model

// What the record reads of the scene record.
namespace blink_scene {
inline constexpr uint32_t kMode = 4;          // u32 0 the front-end scenes, 1 the race scene
inline constexpr uint32_t kRaceMode = 1;
inline constexpr uint32_t kTimersStopped = 5048;  // u32 non-zero: the timers do not step
inline constexpr uint32_t kPass = 5084;       // u32 the current camera pass's index
inline constexpr uint32_t kDrawFlags = 5132;  // u32 bit value 8: draw the blink lights
inline constexpr uint32_t kDrawBlinkLights = 8;
}  // namespace blink_scene

// What the scale reads of the race data (the word at guest 0x826C5B2C).
namespace blink_race_data {
inline constexpr uint32_t kWord32 = 32;       // 2: the second scale in the race scene
inline constexpr uint32_t kSecondScale = 2;
}  // namespace blink_race_data

// ---------------------------------------------------------------------------
// The title's words: the name tables (18 string addresses per group, in part
// order), the floats and the doubles of the timers and the lamp values.
namespace blink_lights_k {
inline constexpr uint32_t kNames[3] = {0x820055F0u, 0x82005638u, 0x82005680u};
inline constexpr uint32_t kNamesEnd = 0x820056C8u;
inline constexpr uint32_t kOne = car_model_k::kA30;    // f32 ONE (0x82000A30)
inline constexpr uint32_t kZero = car_model_k::kA34;   // f32 F0 (0x82000A34)
inline constexpr uint32_t kPeriodScale = 0x82002C38u;  // f32 K1
inline constexpr uint32_t kPeriodOffset = 0x82000D44u; // f32 K2
inline constexpr uint32_t kScale = 0x82002A3Cu;        // f32 SCALE
inline constexpr uint32_t kScale2 = 0x82002A10u;       // f32 SCALE2, the race scene's with race data word +32 = 2
inline constexpr uint32_t kKnee = 0x82002208u;         // f32 KNEE, the row value's turning point
inline constexpr uint32_t kRise = 0x820021F4u;         // f32 RISE
inline constexpr uint32_t kFall = 0x82002A40u;         // f32 FALL
inline constexpr uint32_t kPeriodOffsetD = 0x820056C8u; // f64 D2
inline constexpr uint32_t kPeriodScaleD = 0x820056D0u;  // f64 D1
inline constexpr uint32_t kPeriodFactorD = 0x820056D8u; // f64 D3
inline constexpr uint32_t kTurn = 0x82001BE4u;         // f32 H, the row draw's turning point of the phase
inline constexpr uint32_t kSlope = 0x820021E8u;        // f32 S, the triangle's slope
inline constexpr uint32_t kFrontEndRow3Y = 0x820029D8u; // f32 the front end's row 3, column 1
inline constexpr uint32_t kDrawMode = model_part::k::kNodeDrawMode;  // u32 inverted around the draws
inline constexpr uint32_t kRaceData = 0x826C5B2Cu;     // u32 the race data record's address
inline constexpr uint32_t kPass0View = 0x826BAC90u;    // camera pass 0's +144
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;  // 0x826C2E44
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;  // 0x826C2E40
static_assert(kNames[0] + 4 * blink_group::kPartCount == kNames[1]);
static_assert(kNames[1] + 4 * blink_group::kPartCount == kNames[2]);
static_assert(kNames[2] + 4 * blink_group::kPartCount == kNamesEnd && kNamesEnd == kPeriodOffsetD);
}  // namespace blink_lights_k

// ---------------------------------------------------------------------------
// The functions of the blink lights and those they call.
namespace blink_lights_fn {
// The record: construction, destruction, reset, pool handlers and binding.
inline constexpr uint32_t kConstruct = 0x820DE030u;        // BlinkLights::BlinkLights (r3 record, r4 list) -> record
inline constexpr uint32_t kConstructGroups = 0x820DDCF8u;  // BlinkLights::ConstructGroups (r3 block) -> block
inline constexpr uint32_t kDestruct = 0x820DDE00u;         // BlinkLights::~BlinkLights (r3 record)
inline constexpr uint32_t kDestructGroups = 0x820DDD90u;   // BlinkLights::DestructGroups (r3 block)
inline constexpr uint32_t kDelete = 0x820DE090u;           // BlinkLights::Delete (r3 record, r4 flags) -> record
inline constexpr uint32_t kReset = 0x820DCA40u;            // BlinkLights::Reset (r3 record)
inline constexpr uint32_t kInitGroups = 0x820DC8A8u;       // BlinkLights::InitGroups (r3 block)
inline constexpr uint32_t kInitGroup[3] = {0x820DC748u, 0x820DC7A0u, 0x820DC7F8u};  // BlinkGroup::InitA/B/C (r3 group)
inline constexpr uint32_t kSetUpB4 = 0x820DCAA0u;          // ScenePools::SetUpB4 (r3 record, r4 52-byte block) -> +28
inline constexpr uint32_t kOnClaimedB4 = 0x820DCB20u;      // ScenePools::OnClaimedB4 (r3 record)
inline constexpr uint32_t kBind = 0x820DDA60u;             // BlinkLights::Bind (r3 record) -> 0/1
inline constexpr uint32_t kBindGroups = 0x820DC900u;       // BlinkLights::BindGroups (r3 block, r4 model)
inline constexpr uint32_t kBindGroup = 0x820DC850u;        // BlinkGroup::Bind (r3 group, r4 model)
inline constexpr uint32_t kCopyModes = 0x820DCB70u;        // BlinkLights::CopyModes (r3 record, r4 block)
// The timers and the lamp values.
inline constexpr uint32_t kStepTimers = 0x820DC958u;       // BlinkLights::StepTimers (r3 block)
inline constexpr uint32_t kSetModes = 0x820DCBC0u;         // BlinkLights::SetModes (r3 record, r4 block)
inline constexpr uint32_t kSingleValue = 0x820DC4B0u;      // BlinkGroup::SingleValue (r3 T, f1 a, f2 b, f3 c) -> f1
inline constexpr uint32_t kRowValue = 0x820DC5C8u;         // BlinkGroup::RowValue (r3 T, r7 N, r8 i, f3 c) -> f1
// The draw step, the dispatchers and the group draws (r3 group, r4 timer,
// r5 draw block, r6 view).
inline constexpr uint32_t kDraw = 0x820DDE58u;             // BlinkLights::Draw (r3 record, r4 draw block)
inline constexpr uint32_t kDispatch[3] = {0x820DDAE8u, 0x820DDB98u, 0x820DDC48u};    // BlinkGroup::DrawA/B/C
inline constexpr uint32_t kDrawSingle[3] = {0x820DCC10u, 0x820DD0B0u, 0x820DD5C0u};  // BlinkGroup::DrawSingleA/B/C
inline constexpr uint32_t kDrawRow[3] = {0x820DCC70u, 0x820DD110u, 0x820DD620u};     // BlinkGroup::DrawRowA/B/C
inline constexpr uint32_t kDrawSet[3] = {0x820DCF98u, 0x820DD438u, 0x820DD948u};     // BlinkGroup::DrawSetA/B/C
// Other areas' functions these call.
inline constexpr uint32_t kListNode = car_model_fn::kListNode;
inline constexpr uint32_t kListNodeDestruct = car_model_fn::kListNodeDestruct;
inline constexpr uint32_t kPartConstruct = model_part::fn::kConstruct;
inline constexpr uint32_t kPartReset = model_part::fn::kReset;
inline constexpr uint32_t kPartSetName = model_part::fn::kSetName;
inline constexpr uint32_t kBindToNode = model_part::fn::kBindToNode;
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;     // EmptyDestructor (r3 part)
inline constexpr uint32_t kInitBlock52 = 0x820D34E0u;         // ModelDraw::InitBlock52 (r3 block)
inline constexpr uint32_t kKindIsNot2 = 0x820D6A08u;          // ModelDraw::KindIsNot2 (r3 holder) -> 0/1
inline constexpr uint32_t kCopyToHolder = 0x820D6A60u;        // sub_820D6A60 (r3 holder, r4 52-byte block)
inline constexpr uint32_t kSetEntryWords144 = 0x820D17D8u;    // ModelDraw::SetEntryWords144 (r3 model, r4 word, r5 -1)
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // ModelDraw::SetEntryValueAndWord (r3 model, r4 node, f1)
inline constexpr uint32_t kSetEntryValue = 0x820D1C00u;       // ModelDraw::SetEntryValue (r3 model, r4 node, f1)
inline constexpr uint32_t kDrawBlockResetW = car_model_fn::kDrawBlockResetW;
inline constexpr uint32_t kMatrixCopy = model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kClaimA = car_model_fn::kClaimA;
inline constexpr uint32_t kGetA = car_model_fn::kGetA;
inline constexpr uint32_t kCallClaimedA = car_model_fn::kCallClaimedA;
inline constexpr uint32_t kCallA = car_model_fn::kCallA;
inline constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
inline constexpr uint32_t kFree = car_model_fn::kFree;
inline constexpr uint32_t kSetOwner = 0x820E70B8u;            // PartLink::SetOwner (r3 record, r4 owner)
}  // namespace blink_lights_fn

// ---------------------------------------------------------------------------
// Engineers' blocks.
// The record's own call sites (guest return addresses of its translations,
// each inside its caller's range): kept by the engineer of each function.

// The draw step, the dispatchers and the group draws (qel_recomp.928.cpp,
// 929.cpp). A group's draws are one routine per letter, so each takes its
// sites from its own start.
namespace blink_draw_sites {
namespace fn = blink_lights_fn;
// BlinkLights::Draw.
inline constexpr uint32_t kResetW = fn::kDraw + 0x2C;
inline constexpr uint32_t kCopyBlock = fn::kDraw + 0x6C;
inline constexpr uint32_t kCopyFront = fn::kDraw + 0x9C;
inline constexpr uint32_t kCopyPass = fn::kDraw + 0xF8;
inline constexpr uint32_t kStepTimers = fn::kDraw + 0x118;
inline constexpr uint32_t kCopyGroup[3] = {fn::kDraw + 0x148, fn::kDraw + 0x170, fn::kDraw + 0x198};
inline constexpr uint32_t kDrawGroup[3] = {fn::kDraw + 0x15C, fn::kDraw + 0x184, fn::kDraw + 0x1AC};
static_assert(kDrawGroup[2] < fn::kConstruct);
// A dispatcher, from its start: the view's copy and the draw of each
// branch (single lamp, row, set).
inline constexpr uint32_t kDispatchCopy[3] = {0x44, 0x64, 0x84};
inline constexpr uint32_t kDispatchDraw[3] = {0x54, 0x74, 0x94};
static_assert(fn::kDispatch[0] + 0x94 < fn::kDispatch[1] && fn::kDispatch[1] + 0x94 < fn::kDispatch[2] &&
              fn::kDispatch[2] + 0x94 < fn::kConstructGroups);
// A single-lamp draw, from its start.
inline constexpr uint32_t kSingleValue = 0x24;
inline constexpr uint32_t kSingleEntry = 0x30;
inline constexpr uint32_t kSingleDraw = 0x48;
// A row draw, from its start: the calls inside the lamp loop.
inline constexpr uint32_t kRowValue = 0x250;
inline constexpr uint32_t kRowEntry = 0x268;
inline constexpr uint32_t kRowDraw = 0x288;
// A set draw, from its start: the six entry values, then the part draws of
// each mode's list, 0x1C per mode from 7 and 4 per place in the list.
inline constexpr uint32_t kSetEntry = 0x30;
inline constexpr uint32_t kSetDraws = 0xA0;
constexpr uint32_t SetEntrySite(uint32_t start, uint32_t j) { return start + kSetEntry + 0x14 * j; }
constexpr uint32_t SetDrawSite(uint32_t start, uint32_t mode, uint32_t place) {
    return start + kSetDraws + 0x1C * (mode - 7) + 0x4 * place;
}
static_assert(SetEntrySite(0, 5) < SetDrawSite(0, 7, 0));
// Each letter's draws lie in order: single, row, set, then the next letter.
constexpr bool DrawsFit(uint32_t g, uint32_t last_mode, uint32_t next) {
    return fn::kDrawSingle[g] + kSingleDraw < fn::kDrawRow[g] && fn::kDrawRow[g] + kRowDraw < fn::kDrawSet[g] &&
           SetDrawSite(fn::kDrawSet[g], last_mode, 5) < next;
}
static_assert(DrawsFit(0, 9, fn::kDrawSingle[1]) && DrawsFit(1, 11, fn::kDrawSingle[2]) && DrawsFit(2, 9, fn::kBind));
}  // namespace blink_draw_sites
