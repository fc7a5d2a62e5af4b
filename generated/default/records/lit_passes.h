// The lit passes of the car's lit draws (ModelDraw::DrawLitModel and
// ModelParts::DrawLitSlot16Set), the lit model's parts draw and group 1's
// draws: the scene words the passes read through S = scene + 5072, the
// draws' frames and every call's return address. The light block is
// lit_model_lights (records/lit_model.h). Big-endian; offsets are decimal.
//
// A pass's records are made with the engine state words set to the pass's
// state value: S+76 and S+80 take the cached copy K of the second word and
// the first word, both words the state value, and after the records the
// words are restored from S+80 and S+76 and K is S+76 again.
#pragma once

#include <cstdint>

#include "records/lit_model.h"
#include "records/race_scene.h"

namespace lit_passes {
// S = scene + 5072: the pass indexes, state values, switches and save slots.
namespace sr = ::scene_record;
inline constexpr uint32_t kBase = sr::kCurrentPass;                    // S
inline constexpr uint32_t kSpecial = sr::kSpecialPass - kBase;         // 4
inline constexpr uint32_t kMain = sr::kMainPass - kBase;               // 8
inline constexpr uint32_t kSpecialState = sr::kSpecialState - kBase;   // 32
inline constexpr uint32_t kMainState = sr::kMainState - kBase;         // 36
inline constexpr uint32_t kLitState = sr::kLitStates - kBase;          // 40, 44, 48
inline constexpr uint32_t kSwitches = sr::kPassSwitches - kBase;       // 60
inline constexpr uint32_t kSaved1 = sr::kEngineStateSaves - kBase;     // 76: the second word (K)
inline constexpr uint32_t kSaved0 = sr::kEngineStateSaves + 4 - kBase; // 80: the first word
inline constexpr uint32_t kSpecialOn = sr::kSpecialOn;
inline constexpr uint32_t kMainOn = sr::kMainOn;
inline constexpr uint32_t kLitOn0 = sr::kLitOn[0];  // lit pass k: kLitOn0 << k
inline constexpr uint32_t kLitPasses = sr::kLitPassCount;
static_assert(kSpecial == 4 && kMain == 8 && kSpecialState == 32 && kLitState == 40);
static_assert(kSwitches == 60 && kSaved1 == 76 && kSaved0 == 80);
static_assert(sr::kLitOn[1] == kLitOn0 << 1 && sr::kLitOn[2] == kLitOn0 << 2);

// The return addresses of one draw's passes: the view copies, each record
// and, in the lit passes, the product made before each record.
struct PassSites {
    uint32_t copy_special;        // memcpy of the special pass's view into VA
    uint32_t special[4];          // its records
    uint32_t copy_main;           // memcpy of the main pass's view into VB
    uint32_t main[4];             // its records
    uint32_t lit_multiply[3][4];  // Matrix::Multiply(L, W, light k) before record r of lit pass k
    uint32_t lit[3][4];           // the records of lit pass k
};

// ModelDraw::DrawLitModel: one record per part and pass, two in the special
// pass (variants 0 and 1). Frame: r24 to r31 saved; W, VA, VB, L0, L1, L2
// and the light block.
namespace lit_model_draw {
inline constexpr uint32_t kEnd = 0x820E6E70u;  // PoolB6::PoolB6 follows
inline constexpr uint32_t kFrame = 1232;
inline constexpr unsigned kSaved = 8;
inline constexpr uint32_t kW = 80, kVA = 144, kVB = 208, kL0 = 272;  // L k at kL0 + 64k
inline constexpr uint32_t kLights = 464;
static_assert(kL0 + 3 * 64 == kLights);
static_assert(kLights + lit_model_lights::kSize <= kFrame - 8 - 8 * kSaved && kFrame % 16 == 0);
inline constexpr uint32_t kForObject = 0x820E6AB0u;
inline constexpr uint32_t kDrawParts = 0x820E6AC4u;
inline constexpr uint32_t kMultiplyWorld = 0x820E6AE0u;  // Matrix::Multiply(W, W, B + 16)
inline constexpr PassSites kSites = {
    0x820E6B50u,
    {0x820E6B90u, 0x820E6BACu, 0, 0},
    0x820E6BF0u,
    {0x820E6C2Cu, 0, 0, 0},
    {{0x820E6C90u, 0, 0, 0}, {0x820E6D00u, 0, 0, 0}, {0x820E6D70u, 0, 0, 0}},
    {{0x820E6CA8u, 0, 0, 0}, {0x820E6D18u, 0, 0, 0}, {0x820E6D88u, 0, 0, 0}},
};
static_assert(lit_model_fn::kDrawLitModel < kForObject && kSites.lit[2][0] < kEnd);
}  // namespace lit_model_draw

// ModelParts::DrawLitSlot16Set (sub_820E1D88, r3 the slot-16 set, r4 the
// CarDrawBlock): four records per pass, part 0's node and part 3's, each in
// variants 0 and 1, and a fresh lit matrix for each lit record. Frame: r26
// to r31 saved; W, VA, VB, the twelve lit matrices (lit pass k, record r at
// kL + 64 (4k + r)) and the light block.
namespace lit_slot16_draw {
inline constexpr uint32_t kAddress = 0x820E1D88u;
inline constexpr uint32_t kEnd = 0x820E2448u;  // ModelParts::DrawMode0 follows
inline constexpr uint32_t kFrame = 1792;
inline constexpr unsigned kSaved = 6;
inline constexpr uint32_t kW = 80, kVA = 144, kVB = 208, kL = 272;
inline constexpr uint32_t kLights = 1040;
static_assert(kL + 12 * 64 == kLights);
static_assert(kLights + lit_model_lights::kSize <= kFrame - 8 - 8 * kSaved && kFrame % 16 == 0);
inline constexpr uint32_t kForObject = 0x820E1DF0u;
inline constexpr uint32_t kCopyWorld = 0x820E1E2Cu;
constexpr uint32_t LitMultiply(uint32_t k, uint32_t r) { return 0x820E2010u + 0x100u * k + 0x30u * r + 0x18u; }
constexpr uint32_t LitRecord(uint32_t k, uint32_t r) { return LitMultiply(k, r) + 0x14u; }
inline constexpr PassSites kSites = {
    0x820E1E7Cu,
    {0x820E1EB0u, 0x820E1EC4u, 0x820E1ED8u, 0x820E1EECu},
    0x820E1F48u,
    {0x820E1F90u, 0x820E1FA4u, 0x820E1FB8u, 0x820E1FCCu},
    {{LitMultiply(0, 0), LitMultiply(0, 1), LitMultiply(0, 2), LitMultiply(0, 3)},
     {LitMultiply(1, 0), LitMultiply(1, 1), LitMultiply(1, 2), LitMultiply(1, 3)},
     {LitMultiply(2, 0), LitMultiply(2, 1), LitMultiply(2, 2), LitMultiply(2, 3)}},
    {{LitRecord(0, 0), LitRecord(0, 1), LitRecord(0, 2), LitRecord(0, 3)},
     {LitRecord(1, 0), LitRecord(1, 1), LitRecord(1, 2), LitRecord(1, 3)},
     {LitRecord(2, 0), LitRecord(2, 1), LitRecord(2, 2), LitRecord(2, 3)}},
};
static_assert(kAddress < kForObject && kSites.main[3] < LitMultiply(0, 0) && LitRecord(2, 3) < kEnd);
}  // namespace lit_slot16_draw

// PoolB6::DrawParts and group 1's two draws: each call's return address.
namespace parts_draw {
inline constexpr uint32_t kGroup2Part4 = lit_model_parts::Part(lit_model_parts::kGroup2, lit_model_parts::kGroup2DrawnPart);  // 2432
inline constexpr uint32_t kGroup3Part8 = lit_model_parts::Part(lit_model_parts::kGroup3, lit_model_parts::kGroup3DrawnPart);  // 5072
inline constexpr uint32_t kAfterGroup1A = 0x820E6864u;
inline constexpr uint32_t kAfterGroup2Part4 = 0x820E6880u;
inline constexpr uint32_t kAfterGroup3Part8 = 0x820E689Cu;
inline constexpr uint32_t kAfterGroup1B = 0x820E68B0u;
inline constexpr uint32_t kAfterGroup2 = 0x820E68C4u;
inline constexpr uint32_t kAfterGroup3 = 0x820E68D8u;
static_assert(kAfterGroup3 < lit_model_fn::kConstructParts);
inline constexpr uint32_t kAfterGroup1APart[4] = {0x820E55D4u, 0x820E55F0u, 0x820E5620u, 0x820E5650u};
static_assert(kAfterGroup1APart[3] < lit_model_fn::kDrawGroup1B);
inline constexpr uint32_t kAfterSetValue = 0x820E5690u;  // ModelDraw::SetKind1002Value on part 5
inline constexpr uint32_t kAfterGroup1BPart4 = 0x820E56A8u;
inline constexpr uint32_t kAfterGroup1BPart5 = 0x820E56C0u;
static_assert(kAfterGroup1BPart5 < lit_model_fn::kResetGroup2);
}  // namespace parts_draw
}  // namespace lit_passes
