// The kind-2 part set (pool-B kind 2, PoolB2, 4,320 bytes) that a car model
// of configuration kind 2 adds in the race scene: its pool head, the car's
// body, its own cockpit panel (PoolB3, records/cockpit_panel.h) and pool-A
// kind-2 object, the 144-byte parameters, the 17 named 240-byte parts
// (records/model_part.h) with the slot model each binds to, the six slot
// models, the ready flag and the scene; what the set reads and writes of its
// pool-A object, its panel and the engine models; the title's words; and
// the functions' guest addresses. Big-endian; offsets are decimal, from the
// record's first byte unless a namespace says otherwise.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/model_part.h"

// ---------------------------------------------------------------------------
// PoolB2 (4,320 bytes).
namespace pool_b2 {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kBody = 24;          // u32 the car model's body (CarBody), stored by the claimer
inline constexpr uint32_t kPanel = 28;         // u32 its own PoolB3, 0 = none
inline constexpr uint32_t kObject = 32;        // u32 its pool-A kind-2 object, 0 = none
inline constexpr uint32_t kParams = 36;        // 144 bytes: the car model's +3924 block
inline constexpr uint32_t kParamsSize = 144;
inline constexpr uint32_t kPanelParams = 60;   // the last 120 bytes of the parameters: the panel's
inline constexpr uint32_t kPanelParamsSize = 120;
inline constexpr uint32_t kParts = 192;        // ModelPart [17]
inline constexpr uint32_t kPartCount = 17;
inline constexpr uint32_t kPartSize = model_part::kSize;  // 240
inline constexpr uint32_t kParamsAddress = 4272;  // u32 the address of its own +36
inline constexpr uint32_t kSlotModels = 4288;  // u32 [6] the slot models
inline constexpr uint32_t kSlotCount = 6;
inline constexpr uint32_t kReady = 4312;       // u32 1 once the parts are bound
inline constexpr uint32_t kScene = 4316;       // u32 the scene record
inline constexpr uint32_t kSize = 4320;

inline constexpr uint32_t kPoolKind = 2;            // the record's pool-B kind and its object's pool-A kind
inline constexpr uint32_t kPanelKind = 3;           // its panel's pool-B kind
inline constexpr uint32_t kVtableWord = 0x8200527Cu;  // PoolB2's virtual table; slot 0 Delete
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;

constexpr uint32_t Part(uint32_t k) { return kParts + kPartSize * k; }
constexpr uint32_t SlotModel(uint32_t j) { return kSlotModels + 4 * j; }
// Offsets from the first part (the routines that take r3 = record + 192).
constexpr uint32_t PartFromFirst(uint32_t k) { return kPartSize * k; }
inline constexpr uint32_t kParamsAddressFromParts = kParamsAddress - kParts;  // 4080

static_assert(kParams + kParamsSize <= kParts && kPanelParams + kPanelParamsSize == kParams + kParamsSize);
static_assert(Part(kPartCount) == kParamsAddress && kParamsAddressFromParts == 4080);
static_assert(SlotModel(kSlotCount) == kReady && kReady + 4 == kScene && kScene + 4 == kSize);
static_assert(Part(9) == 2352 && kSize == 4320);
}  // namespace pool_b2

// ---------------------------------------------------------------------------
// The 17 parts: the title word that holds the address of each one's name, the
// name field it goes into, the slot model (index into +4288) it binds to and
// whether it binds by the second name to a skeleton node.
namespace pool_b2_parts {
inline constexpr uint32_t kNameWords = 0x82005238u;  // u32 [17] name string addresses; ends at the virtual table
constexpr uint32_t NameWord(uint32_t k) { return kNameWords + 4 * k; }
static_assert(NameWord(pool_b2::kPartCount) == pool_b2::kVtableWord);

enum class Field : uint8_t { kName, kName2 };
struct PartInfo {
    Field field;          // kName: ModelPart::SetName (+192); kName2: SetName2 (+160)
    uint32_t slot;        // the slot model index j (word +4288 + 4j) it binds to
    bool with_matrix;     // bound by ModelPart::BindToNodeWithMatrix
};
inline constexpr PartInfo kParts[pool_b2::kPartCount] = {
    {Field::kName, 4, false},  {Field::kName, 4, false},  {Field::kName, 4, false},   // 0-2
    {Field::kName, 5, false},  {Field::kName, 5, false},                             // 3-4
    {Field::kName, 0, false},                                                        // 5
    {Field::kName, 1, false},  {Field::kName, 1, false},                             // 6-7
    {Field::kName, 2, false},                                                        // 8
    {Field::kName2, 3, true},  {Field::kName2, 3, true},  {Field::kName2, 3, true},   // 9-11
    {Field::kName2, 3, true},                                                        // 12
    {Field::kName, 3, false},  {Field::kName, 3, false},  {Field::kName, 3, false},   // 13-15
    {Field::kName, 3, false},                                                        // 16
};

// The runs the naming and binding routines handle.
inline constexpr uint32_t kRun0 = 0, kRun0Count = 3;  // parts 0-2
inline constexpr uint32_t kRun3 = 3, kRun3Count = 2;  // parts 3-4
inline constexpr uint32_t kPart5 = 5;
inline constexpr uint32_t kRun6 = 6, kRun6Count = 2;  // parts 6-7
inline constexpr uint32_t kPart8 = 8;
inline constexpr uint32_t kRun9 = 9, kRun9Count = 8;  // parts 9-16
inline constexpr uint32_t kRun9SecondNamed = 4;       // parts 9-12 by the second name
static_assert(kRun9 + kRun9Count == pool_b2::kPartCount);
// The parts that take the entry value at the binding, and the two lit ones.
inline constexpr uint32_t kValuedParts[2] = {14, 15};
inline constexpr uint32_t kLitParts[2] = {4, 6};
// The draw block's byte +7 bits that switch parts 14 and 15 on (16 always).
inline constexpr uint32_t kPart14Bit = 0x01;
inline constexpr uint32_t kPart15Bit = 0x40;
// The draw order of DrawParts with both switch bits set (the lit ones
// last); parts 9-12 are never drawn.
inline constexpr uint32_t kDrawOrder[13] = {13, 5, 1, 2, 0, 3, 7, 8, 14, 15, 16, 4, 6};
}  // namespace pool_b2_parts

// ---------------------------------------------------------------------------
// The pool-A kind-2 object as the set uses it.
namespace pool_b2_object {
inline constexpr uint32_t kIndex = pool_b_head::kIndex;  // its pool index, for the release
inline constexpr uint32_t kFollows = 24;     // u32 the body's pool-A kind-0 object, stored by the set-up
inline constexpr uint32_t kPanel3760 = 208;  // the block the panel takes in place of the body's +3760
inline constexpr uint32_t kPanel4048 = 496;  // the word block the panel takes in place of the body's +4048
inline constexpr uint32_t kSlotModels = 688; // five engine models 464 bytes apart
inline constexpr uint32_t kSlotStride = 464;
inline constexpr uint32_t kLastSlotModel = 3008;  // the sixth
inline constexpr uint32_t kSkeletonHook = 3504;   // u32 the word the panel's sub-records take as their +452
constexpr uint32_t SlotModel(uint32_t j) { return j < 5 ? kSlotModels + kSlotStride * j : kLastSlotModel; }
static_assert(SlotModel(4) == 2544 && SlotModel(5) == 3008);
}  // namespace pool_b2_object

// What the set writes of its panel (PoolB3).
namespace pool_b2_panel {
inline constexpr uint32_t kBody3760 = 28;        // cockpit_panel::kBody3760
inline constexpr uint32_t kBody4048 = 32;        // cockpit_panel::kBody4048
inline constexpr uint32_t kBlock = 160;          // cockpit_panel::kBlock, SetBlockFlag's r3
inline constexpr uint32_t kTakenByKind2 = 11656; // cockpit_panel::kTakenByKind2
inline constexpr uint32_t kKind2Skeleton = 11664;  // cockpit_panel::kKind2Skeleton
}  // namespace pool_b2_panel

// The engine model's flag that the lit part draws raise around their draw.
namespace pool_b2_model {
inline constexpr uint32_t kLitFlag = 440;
}  // namespace pool_b2_model

// ---------------------------------------------------------------------------
// Title words.
namespace pool_b2_k {
inline constexpr uint32_t kOne = car_model_k::kA30;            // f32 the entry value of parts 14, 15; the lights' rows' w
inline constexpr uint32_t kSceneGlobal = car_model_k::kSceneGlobal;
inline constexpr uint32_t kPoolAGlobal = car_model_k::kPoolAGlobal;
inline constexpr uint32_t kPasses = 0x826BAC00u;     // camera pass 0; the parts' view is its +144
inline constexpr uint32_t kPass0View = 0x826BAC90u;
static_assert(kPass0View == kPasses + 144);
}  // namespace pool_b2_k

// The lighting block of Draw's frame (mode 1): SceneLights::ForObject fills
// the block at +80; the w of each of its 40 rows from +128 is ONE first.
namespace pool_b2_lights {
inline constexpr uint32_t kBlock = 80;
inline constexpr uint32_t kRows = 128;
inline constexpr uint32_t kRowCount = 40;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRowW = 12;
inline constexpr uint32_t kFrame = 800;  // the rows end at +768, the saved registers above
static_assert(kRows + kRowCount * kRowSize + 16 + 8 <= kFrame);
inline constexpr uint32_t kRaceMode = 1;  // the scene mode that lights the set
inline constexpr uint32_t kLastDrawnMode = 1;  // modes above it draw nothing
}  // namespace pool_b2_lights

// ---------------------------------------------------------------------------
// The set's functions, and those they call.
namespace pool_b2_fn {
// Construction, claim and release.
inline constexpr uint32_t kNameParts0 = 0x820DB878u;     // PoolB2::NameParts0 (r3 part 0)
inline constexpr uint32_t kNameParts3 = 0x820DB930u;     // PoolB2::NameParts3 (r3 part 3)
inline constexpr uint32_t kNameParts6 = 0x820DB9E8u;     // PoolB2::NameParts6 (r3 part 6)
inline constexpr uint32_t kNameParts9 = 0x820DBAA0u;     // PoolB2::NameParts9 (r3 part 9)
inline constexpr uint32_t kResetParts = 0x820DBC10u;     // PoolB2::ResetParts (r3 record + 192)
inline constexpr uint32_t kReset = 0x820DBE20u;          // PoolB2::Reset (r3 record)
inline constexpr uint32_t kSetUpB2 = 0x820DBE80u;        // ScenePools::SetUpB2 (r3 record, r4 144-byte parameters)
inline constexpr uint32_t kOnClaimedB2 = 0x820DBF88u;    // ScenePools::OnClaimedB2 (r3 record)
inline constexpr uint32_t kConstructPart5 = 0x820DC0A8u; // PoolB2::ConstructPart5 (r3 part 5) -> part
inline constexpr uint32_t kConstructPart8 = 0x820DC0F0u; // PoolB2::ConstructPart8 (r3 part 8) -> part
inline constexpr uint32_t kConstructParts = 0x820DC190u; // PoolB2::ConstructParts (r3 record + 192) -> r3
inline constexpr uint32_t kDestructParts = 0x820DC258u;  // PoolB2::DestructParts (r3 record + 192)
inline constexpr uint32_t kDestruct = 0x820DC2F8u;       // PoolB2::~PoolB2 (r3 record)
inline constexpr uint32_t kConstruct = 0x820DC3E8u;      // PoolB2::PoolB2 (r3 record, r4 list) -> record
inline constexpr uint32_t kDelete = 0x820DC448u;         // PoolB2::Delete (r3 record, r4 flags) -> record
// Update, binding and draw.
inline constexpr uint32_t kDrawParts0 = 0x820DB8C8u;     // PoolB2::DrawParts0 (r3 part 0, r4 D, r5 passes)
inline constexpr uint32_t kDrawPart4Lit = 0x820DB980u;   // PoolB2::DrawPart4Lit (r3 part 3, r4 D, r5 passes)
inline constexpr uint32_t kDrawPart6Lit = 0x820DBA38u;   // PoolB2::DrawPart6Lit (r3 part 6, r4 D, r5 passes)
inline constexpr uint32_t kBindParts9 = 0x820DBB08u;     // PoolB2::BindParts9 (r3 part 9, r4 model)
inline constexpr uint32_t kDrawParts14 = 0x820DBB88u;    // PoolB2::DrawParts14 (r3 part 9, r4 D, r5 passes)
inline constexpr uint32_t kBindParts = 0x820DBC88u;      // PoolB2::BindParts (r3 record + 192, r4 record + 4288)
inline constexpr uint32_t kDrawParts = 0x820DBD38u;      // PoolB2::DrawParts (r3 record + 192, r4 D)
inline constexpr uint32_t kUpdate = 0x820DBFF8u;         // PoolB2::Update (r3 record) -> 0/1
inline constexpr uint32_t kDrawModel = 0x820DC138u;      // PoolB2::DrawModel (r3 record, r4..r9 passed on)
inline constexpr uint32_t kDraw = 0x820DC350u;           // PoolB2::Draw (r3 record, r4 D)
inline constexpr uint32_t kDrawIfMode = 0x820DC498u;     // PoolB2::DrawIfMode (r3 record, r4 D)
inline constexpr uint32_t kDoNothing = 0x820DC4ACu;      // PoolB2::DoNothing
inline constexpr uint32_t kEnd = 0x820DC4B0u;            // the next function (BlinkGroup::SingleValue)
// Callees.
inline constexpr uint32_t kObjectReady = 0x820D6108u;    // the pool-A kind-2 object's readiness (r3 object) -> 0/non-zero
inline constexpr uint32_t kObjectDraw = 0x820D6328u;     // the pool-A kind-2 object's slot-model draw (r3 object, r4..r9)
inline constexpr uint32_t kSceneLights = 0x820C9170u;    // SceneLights::ForObject (r3 block, r4 world, r5 0/1)
inline constexpr uint32_t kPanelSetBlockFlag = 0x820E3658u;  // PoolB3::SetBlockFlag (r3 block, r4 value)
inline constexpr uint32_t kPanelLink = 0x820E37D0u;      // PartLink::SetWith4048 (r3 panel, r4 body)
inline constexpr uint32_t kPanelBind = 0x820E4140u;      // PoolB3::Bind (r3 panel) -> 0/1, a draw step
inline constexpr uint32_t kPanelDraw = 0x820E53F0u;      // PoolB3::Draw (r3 panel, r4 D), a draw step
inline constexpr uint32_t kPanelDrawObject = 0x820E4250u;  // PoolB3::DrawPoolObject (r3 panel, r4..r9)
inline constexpr uint32_t kSetKind1002Value = 0x820D1B38u; // ModelDraw::SetKind1002Value (r3 model, r4 node, f1)
inline constexpr uint32_t kSetEntryValueAndWord = 0x820D1A68u;  // (r3 model, r4 node, f1)
inline constexpr uint32_t kInitRecord24 = 0x820D34B8u;   // ModelDraw::InitRecord24 (r3 144-byte record)
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
}  // namespace pool_b2_fn
