// The camera-facing glows of the car's lights: the four draws that end in
// them (the model parts' slot-11 and slot-10 sets, the lit model's groups 2
// and 3), the words of the scene's shared glow model and of the camera pass
// they read, the node block they hand the glow model by value, and each
// draw's call sites. Big-endian; offsets are decimal.
//
// A glow draw draws its flag-switched parts and one last part, then, when
// the draw block's flags ask for it, records the shared glow model once
// per glow part with a matrix that faces the camera (qel_recomp.909.cpp).
#pragma once

#include <cstdint>

#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/lit_model.h"
#include "records/lit_passes.h"
#include "records/model_config.h"
#include "records/model_part.h"
#include "records/model_parts.h"

// ---------------------------------------------------------------------------
// The four draws (r3 set or group, r4 CarDrawBlock, r5 camera pass; the
// slot-10 draw also r6 colour row, r7 colour column) and their callees.
namespace model_glows_fn {
inline constexpr uint32_t kDrawSlot11Set = 0x820DF8B0u;  // ModelParts::DrawSlot11Set
inline constexpr uint32_t kDrawSlot10Set = 0x820E1690u;  // ModelParts::DrawSlot10Set
inline constexpr uint32_t kDrawGroup3 = lit_model_fn::kDrawGroup3;  // PoolB6::DrawGroup3
inline constexpr uint32_t kDrawGroup2 = lit_model_fn::kDrawGroup2;  // PoolB6::DrawGroup2
// The functions that follow each, the end of its guest range.
inline constexpr uint32_t kAfterSlot11Set = model_parts_fn::kConstructSlot15Set;
inline constexpr uint32_t kAfterSlot10Set = lit_passes::lit_slot16_draw::kAddress;  // ModelParts::DrawLitSlot16Set
inline constexpr uint32_t kAfterGroup3 = lit_model_fn::kUpdateLinked;
inline constexpr uint32_t kAfterGroup2 = lit_model_fn::kDrawParts;
// The callees.
inline constexpr uint32_t kPartDraw = model_part::fn::kDraw;                       // (part, view, world, 0, 0)
inline constexpr uint32_t kSetKind1002Value = mesh_entry::fn::kSetKind1002Value;   // (model, node, f1)
inline constexpr uint32_t kCopyBlock = mesh_entry::fn::kCopyBlock;                 // (out, source)
inline constexpr uint32_t kLookupPair = cockpit_dials::fn::kLookupPair;            // (out, row, column)
inline constexpr uint32_t kApplyNodeBlock = mesh_entry::fn::kApplyNodeBlock;       // (model, by value ...)
inline constexpr uint32_t kComputePartMatrices = part_frames::fn::kComputePartMatrices;  // -> 0/1
inline constexpr uint32_t kSetEntryValue = mesh_entry::fn::kSetEntryValue;         // (model, node, f1)
inline constexpr uint32_t kRecordNode = lit_model_fn::kRecordNode;                 // (model, view, world, node, 0)
inline constexpr uint32_t kMatrixMultiply = model_draw_callees::kMatrixMultiply;
inline constexpr uint32_t kMatrixCopy = model_draw_callees::kMatrixCopy;
inline constexpr uint32_t kMemcpy = model_draw_callees::kMemcpy;
static_assert(kDrawGroup3 == 0x820E5B08u && kDrawGroup2 == 0x820E61D8u && kAfterSlot11Set == 0x820E0010u);
}  // namespace model_glows_fn

// ---------------------------------------------------------------------------
// What the glows read: the scene's glow model, the camera pass, the draw
// block's flag byte and the title's words.
namespace model_glows {
inline constexpr uint32_t kSceneGlobal = lit_model_k::kSceneGlobal;
inline constexpr uint32_t kGlowModel = lit_model_scene::kGlowModel;        // scene + 480: the shared glow model
inline constexpr uint32_t kGlowPartCount = model_part::model::kPartCount;  // s32 of the glow model: N
// The camera pass G.
inline constexpr uint32_t kPassOrientation = camera_pass::kView;           // 4x4 f32 at +16
inline constexpr uint32_t kPassView = camera_pass::kViewProjection;        // +144, handed to every draw and record
inline constexpr uint32_t kPassEye = camera_pass::kEye;                    // x, y, z at +400, +404, +408
// The CarDrawBlock D.
inline constexpr uint32_t kFlagByte = car_draw_block::kFlagByte;           // f, the flag doubleword's last byte
inline constexpr uint32_t kWorld = car_draw_block::kWorld;
inline constexpr uint32_t kEntryValue = car_draw_block::kFloat636;         // f32 handed to SetKind1002Value
// The bits of f the glows test.
inline constexpr uint32_t kGlowOn = lit_model_flags::kFirstSwitched;       // the glows, unless kGlowOff
inline constexpr uint32_t kGlowOff = lit_model_flags::kNoGlow;
inline constexpr uint32_t kAlternateOn = car_draw_block::kAlternateBit;    // the set draws' glows whatever the two above
// The title's words.
inline constexpr uint32_t kOne = lit_model_k::kOne;                 // f32 c30
inline constexpr uint32_t kZero = lit_model_k::kZero;               // f32 c34
inline constexpr uint32_t kFadeLimit = lit_model_k::kFadeLimit;     // f32 L: a glow fades while its scale is below it
inline constexpr uint32_t kFadeFactor = lit_model_k::kFadeFactor;   // f32 K: its entry value is the scale x K
inline constexpr uint32_t kDrawMode = lit_model_k::kDrawMode;       // u32 inverted around the glows
inline constexpr uint32_t kColourTable = cockpit_dials::table::kPairs;  // the slot-10 colours (LookupPair)
static_assert(kPassOrientation == 16 && kPassView == 144 && kPassEye == 400 && kEntryValue == 636);
static_assert(kGlowOn == 0x01 && kGlowOff == 0x20 && kAlternateOn == 0x40);

// The node block ApplyNodeBlock receives: the mask B0 (six words, only the
// first set) in r4 to r6, the value block's first 32 bytes (B1: the colour,
// then words 4 to 6 that the draws never set and c30) in r7 to r10, its
// last 32 bytes (a frame block whose only set word is its fourth, c30) in
// the outgoing words at r1 + 80, and the three selectors -1 in the
// doubleword slots at r1 + 112, + 120, + 128.
inline constexpr uint32_t kMaskWords = 6;
inline constexpr uint32_t kValueWords = 8;       // B1
inline constexpr uint32_t kValueOneWord = 7;     // B1's c30
inline constexpr uint32_t kTailBlock = 80;       // outgoing r1 + 80 .. + 111
inline constexpr uint32_t kTailOneWord = 3;      // the block's c30
inline constexpr uint32_t kSelectors = 112;      // three doublewords -1
inline constexpr uint32_t kSelectorCount = 3;
}  // namespace model_glows

// ---------------------------------------------------------------------------
// The return addresses of a glow draw's calls: the function's address plus
// a fixed offset per call, in the order the calls are made. The title's
// layout does not fix them; they only have to be distinct, inside the
// function and stable (the draw state pairs products by them).
namespace model_glows_sites {
struct Sites {
    uint32_t switched[5];   // ModelPart::Draw of the switched parts, in the draw's order
    uint32_t entry_value;   // SetKind1002Value on the last part
    uint32_t last_draw;     // ModelPart::Draw of the last part
    uint32_t copy_block;    // CopyBlock(R, G + 16)
    uint32_t lookup;        // LookupPair (the slot-10 colour)
    uint32_t apply;         // ApplyNodeBlock
    uint32_t place;         // Multiply(Xa, A, D + 16)
    uint32_t place_copy;    // Copy(A, Xa)
    uint32_t face;          // Multiply(Xb, R, T)
    uint32_t face_copy;     // Copy(A, Xb)
    uint32_t world_copy;    // Copy(W, D + 16)
    uint32_t world_memcpy;  // memcpy(W0, W, 64)
    uint32_t compute;       // ComputePartMatrices
    uint32_t first_x1;      // Multiply(X1, S1, A)
    uint32_t first_x2;      // Multiply(X2, X1, M)
    uint32_t first_copy;    // Copy(A, X2)
    uint32_t second_x3;     // Multiply(X3, S1, R)
    uint32_t second_x4;     // Multiply(X4, X3, T)
    uint32_t second_copy;   // Copy(A, X4)
    uint32_t set_value;     // SetEntryValue (the fade)
    uint32_t record;        // RecordNode
};
inline constexpr uint32_t kLastOffset = 0x530;
constexpr Sites At(uint32_t function) {
    return {{function + 0x40, function + 0x64, function + 0x88, function + 0xAC, function + 0xD0},
            function + 0xF0, function + 0x100, function + 0x128, function + 0x1A0, function + 0x240,
            function + 0x2A0, function + 0x2AC, function + 0x2E0, function + 0x2EC, function + 0x340,
            function + 0x374, function + 0x3A0, function + 0x440, function + 0x460, function + 0x46C,
            function + 0x48C, function + 0x4AC, function + 0x4B8, function + 0x508, function + kLastOffset};
}
namespace f = ::model_glows_fn;
inline constexpr Sites kSlot11 = At(f::kDrawSlot11Set);
inline constexpr Sites kSlot10 = At(f::kDrawSlot10Set);
inline constexpr Sites kGroup3 = At(f::kDrawGroup3);
inline constexpr Sites kGroup2 = At(f::kDrawGroup2);
static_assert(f::kDrawSlot11Set + kLastOffset < f::kAfterSlot11Set);
static_assert(f::kDrawSlot10Set + kLastOffset < f::kAfterSlot10Set);
static_assert(f::kDrawGroup3 + kLastOffset < f::kAfterGroup3);
static_assert(f::kDrawGroup2 + kLastOffset < f::kAfterGroup2);
}  // namespace model_glows_sites
