// Translated functions: the model parts' constructors that the block
// constructor calls for single named parts and for the sets with matrices of
// their own, and the slot-10 and slot-15 sets' initialiser and binders. A
// single part is constructed, reset and named from its table word; a set's
// parts are constructed in address order, the fourth word of each row of the
// set's matrices set to the title's one, and the set initialised. The
// slot-10 set names its first seven parts by their skeleton nodes, binds them
// with the node matrix, keeps a float of part 0's node state and gives four
// parts a mesh value; the slot-15 set keeps the node matrices of its first
// four parts.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace mp = model_part;
namespace sets = model_parts_sets;
namespace fn = model_parts_fn;
namespace names = model_parts_k;
namespace bound = model_parts_model;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// ---------------------------------------------------------------------------
// The single named parts: ModelPart::ModelPart, Reset, SetName with the
// pointer read from the part's table word; r3 = the part.
constexpr uint32_t kPartFrame = 96;
constexpr unsigned kPartSaved = 1;

void ConstructNamedPart(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t name_word) {
    guest_frames::Open(ctx, base, kPartFrame, kPartSaved);
    ctx.r31 = Low32(ctx.r3);                             // mr r31,r3
    Call(ctx, base, &sub_820D0270, function + 0x14);     // ModelPart::ModelPart
    ctx.r3 = Low32(ctx.r31);
    Call(ctx, base, &sub_820CEA08, function + 0x1C);     // ModelPart::Reset
    ctx.r4 = LoadWord(ctx, base, name_word);             // lwz r4,name@l(r11)
    ctx.r3 = Low32(ctx.r31);
    Call(ctx, base, &sub_820CE900, function + 0x2C);     // ModelPart::SetName
    ctx.r3 = Low32(ctx.r31);                             // mr r3,r31
    guest_frames::Close(ctx, base, kPartFrame, kPartSaved);
}

// ---------------------------------------------------------------------------
// The set constructors: `parts` parts from `first_part`, the w of the rows of
// each matrix listed (before the parts when `matrices_first`), then the
// initialiser on the set; r3 = the set.
struct SetConstructor {
    uint32_t function;
    uint32_t first_part, parts;
    uint32_t matrices[4];
    uint32_t matrix_count;
    bool matrices_first;
    PPCFunc* initialiser;
};
const SetConstructor kSlot6Constructor = {
    fn::kConstructSlot6Set, 0, sets::kSlot67Parts, {sets::kSlot67Matrix}, 1, false, &sub_820DE600};
const SetConstructor kSlot7Constructor = {
    fn::kConstructSlot7Set, 0, sets::kSlot67Parts, {sets::kSlot67Matrix}, 1, false, &sub_820DE7E8};
const SetConstructor kSlot10Constructor = {
    fn::kConstructSlot10Set, 0, sets::kSlot10Parts, {sets::kSlot10Matrix}, 1, false, &sub_820DF740};
const SetConstructor kSlot15Constructor = {fn::kConstructSlot15Set,
                                           sets::kSlot15FirstPart,
                                           sets::kSlot15Parts,
                                           {0, mp::kMatrixSize, 2 * mp::kMatrixSize, 3 * mp::kMatrixSize},
                                           4,
                                           true,
                                           &sub_820DF0C0};

constexpr uint32_t kSetFrame = 96;
constexpr unsigned kSetSaved = 1;

// The fourth word of the four rows of each matrix: lwz r11,K30; stw r11,12+16k.
void StoreMatrixW(PPCContext& ctx, uint8_t* base, const SetConstructor& c) {
    ctx.r11 = LoadWord(ctx, base, mp::k::kOne);
    for (uint32_t m = 0; m < c.matrix_count; ++m)
        for (uint32_t row = 0; row < 4; ++row)
            PPC_STORE_U32(Low32(ctx.r31) + c.matrices[m] + mp::kRowSize * row + 12, Low32(ctx.r11));
}

void ConstructSet(PPCContext& ctx, uint8_t* base, const SetConstructor& c) {
    guest_frames::Open(ctx, base, kSetFrame, kSetSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    if (c.matrices_first) StoreMatrixW(ctx, base, c);
    for (uint32_t i = 0; i < c.parts; ++i) {
        ctx.r3 = Low32(ctx.r31) + c.first_part + mp::kSize * i;        // addi r3,r31,part
        Call(ctx, base, &sub_820D0270, c.function + 0x40 + 0x0C * i);  // ModelPart::ModelPart
    }
    if (!c.matrices_first) StoreMatrixW(ctx, base, c);
    ctx.r3 = Low32(ctx.r31);
    Call(ctx, base, c.initialiser, c.function + 0x200);
    ctx.r3 = Low32(ctx.r31);  // mr r3,r31
    guest_frames::Close(ctx, base, kSetFrame, kSetSaved);
}

// ---------------------------------------------------------------------------
// The slot-10 set: 13 parts, the first seven named and bound by skeleton
// node, the identity at +3120, the node-state float at +3184; parts 7 to 10
// take the mesh value after binding.
constexpr uint32_t kSlot10Parts = sets::kSlot10Parts;
constexpr uint32_t kSlot10NodeParts = sets::kSlot10SecondNamed;  // parts 0..6
constexpr uint32_t kSlot10ValueParts[] = {7, 8, 9, 10};

// InitSlot10Set's frame: r31 the set; the identity built at +80.
constexpr uint32_t kInitFrame = 160;
constexpr unsigned kInitSaved = 1;
constexpr uint32_t kIdentity = 80;
static_assert(kIdentity + mp::kMatrixSize <= kInitFrame - 8 - 8 * kInitSaved);

// BindSlot10Set's frame: r31 the set, r30 the model.
constexpr uint32_t kBindFrame = 112;
constexpr unsigned kBindSaved = 2;

// BindSlot15Set's frame: r31 the set, r30 the model; the matrix's copy at +80.
constexpr uint32_t kCopyFrame = 176;
constexpr unsigned kCopySaved = 2;
constexpr uint32_t kCopy = 80;
static_assert(kCopy + mp::kMatrixSize <= kCopyFrame - 8 - 8 * kCopySaved);

}  // namespace

// sub_820DF410 ModelParts::ConstructSlot1Part(r3 part) -> r3 part.
PPC_FUNC_IMPL(__imp__sub_820DF410) { ConstructNamedPart(ctx, base, fn::kConstructSlot1Part, names::kNameSlot1); }
// sub_820DF570 ModelParts::ConstructSlot3Part(r3 part) -> r3 part.
PPC_FUNC_IMPL(__imp__sub_820DF570) { ConstructNamedPart(ctx, base, fn::kConstructSlot3Part, names::kNameSlot3); }
// sub_820DF668 ModelParts::ConstructSlot8Part(r3 part) -> r3 part.
PPC_FUNC_IMPL(__imp__sub_820DF668) { ConstructNamedPart(ctx, base, fn::kConstructSlot8Part, names::kNameSlot8); }
// sub_820DF6B0 ModelParts::ConstructSlot9Part(r3 part) -> r3 part.
PPC_FUNC_IMPL(__imp__sub_820DF6B0) { ConstructNamedPart(ctx, base, fn::kConstructSlot9Part, names::kNameSlot9); }
// sub_820DF6F8 ModelParts::ConstructRaceSlot8Part(r3 part) -> r3 part.
PPC_FUNC_IMPL(__imp__sub_820DF6F8) {
    ConstructNamedPart(ctx, base, fn::kConstructRaceSlot8Part, names::kNameRaceSlot8);
}

// sub_820DF5B8 ModelParts::ConstructSlot6Set(r3 set) -> r3 set: 25 parts, the
// rows of the matrix +6016, InitSlot6Set.
PPC_FUNC_IMPL(__imp__sub_820DF5B8) { ConstructSet(ctx, base, kSlot6Constructor); }
// sub_820DF610 ModelParts::ConstructSlot7Set(r3 set) -> r3 set: the same with
// InitSlot7Set.
PPC_FUNC_IMPL(__imp__sub_820DF610) { ConstructSet(ctx, base, kSlot7Constructor); }
// sub_820E1388 ModelParts::ConstructSlot10Set(r3 set) -> r3 set: 13 parts, the
// rows of the matrix +3120, InitSlot10Set.
PPC_FUNC_IMPL(__imp__sub_820E1388) { ConstructSet(ctx, base, kSlot10Constructor); }
// sub_820E0010 ModelParts::ConstructSlot15Set(r3 set) -> r3 set: the rows of
// its four matrices first, then 5 parts from +256, InitSlot15Set.
PPC_FUNC_IMPL(__imp__sub_820E0010) { ConstructSet(ctx, base, kSlot15Constructor); }

// sub_820DF740 ModelParts::InitSlot10Set(r3 set): each of the 13 parts reset
// and named from the table at 0x82602788 (parts 0-6 through the second name,
// their skeleton node), then the identity copied to +3120. +3184 is kept.
PPC_FUNC_IMPL(__imp__sub_820DF740) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    for (uint32_t i = 0; i < kSlot10Parts; ++i) {
        const uint32_t return_address = fn::kInitSlot10Set + 0x20 + 0x18 * i;
        ctx.r3 = Low32(ctx.r31) + mp::kSize * i;       // addi r3,r31,240i
        Call(ctx, base, &sub_820CEA08, return_address);  // ModelPart::Reset
        ctx.r4 = LoadWord(ctx, base, names::kNamesSlot10 + 4 * i);  // lwz r4,(table+4i)@l(r11)
        ctx.r3 = Low32(ctx.r31) + mp::kSize * i;
        if (i < kSlot10NodeParts)
            Call(ctx, base, &sub_820CE8D8, return_address + 0x10);  // ModelPart::SetName2
        else
            Call(ctx, base, &sub_820CE900, return_address + 0x10);  // ModelPart::SetName
    }
    // li r11,0; lis r10,16256: the rows (1,0,0,0) .. (0,0,0,1) at +80, copied
    // to the set's matrix four words at a time.
    ctx.r11 = 0;
    ctx.r10 = 0x3F800000u;
    for (uint32_t e = 0; e < 16; ++e)
        PPC_STORE_U32(Low32(ctx.r1) + kIdentity + 4 * e, Low32(e % 5 == 0 ? ctx.r10 : ctx.r11));
    for (uint32_t row = 0; row < 4; ++row)
        guest_frames::CopyWords(ctx, base, Low32(ctx.r31) + sets::kSlot10Matrix + mp::kRowSize * row,
                                Low32(ctx.r1) + kIdentity + mp::kRowSize * row);
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}

// sub_820DF7F0 ModelParts::BindSlot10Set(r3 set, r4 model): parts 0-6 bound
// by skeleton node (BindToNodeWithMatrix), 7-12 by part name. Only when part
// 0 found its node: +3184 = the float +16 of part 0's node state (its
// skeleton's +136, 144 bytes a node), and parts 7 to 10 in order through
// ModelDraw::SetEntryValueAndWord with the float at 0x82005FE4.
PPC_FUNC_IMPL(__imp__sub_820DF7F0) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    for (uint32_t i = 0; i < kSlot10Parts; ++i) {
        const uint32_t return_address = fn::kBindSlot10Set + 0x1C + 0x0C * i;
        ctx.r4 = Low32(ctx.r30);                  // mr r4,r30
        ctx.r3 = Low32(ctx.r31) + mp::kSize * i;  // addi r3,r31,240i
        if (i < kSlot10NodeParts)
            Call(ctx, base, &sub_820D02D0, return_address);  // ModelPart::BindToNodeWithMatrix
        else
            Call(ctx, base, &sub_820CEB30, return_address);  // ModelPart::BindToNode
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kModel);  // lwz r11,4(r31)
    if (Low32(ctx.r11) != 0) {                            // cmplwi r11,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kSkeleton);                      // lwz r11,0(r31)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kBoneIndex);                     // lwz r10,224(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bound::kSkeletonNodes);         // lwz r11,136(r11)
        ctx.r10 = Low32(ctx.r10) * bound::kSkeletonNodeSize;                    // mulli r10,r10,144
        ctx.f0 = Lfs(base, Low32(ctx.r11) + Low32(ctx.r10) + bound::kSkeletonNodeValue);  // lfs f0,16(r11+r10)
        Stfs(base, Low32(ctx.r31) + sets::kSlot10Value, ctx.f0);                 // stfs f0,3184(r31)
        uint32_t return_address = fn::kBindSlot10Set + 0x100;
        for (const uint32_t part : kSlot10ValueParts) {
            const uint32_t at = Low32(ctx.r31) + mp::kSize * part;
            ctx.f1 = LoadK(ctx, base, names::kEntryValue);         // lfs f1,0x5FE4(r11)
            ctx.r4 = PPC_LOAD_U32(at + mp::kPartIndex);          // lwz r4,240p+228(r31)
            ctx.r3 = PPC_LOAD_U32(at + mp::kModel);              // lwz r3,240p+4(r31)
            Call(ctx, base, &sub_820D1A68, return_address);      // ModelDraw::SetEntryValueAndWord
            return_address += 0x14;
        }
    }
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820E0080 ModelParts::BindSlot15Set(r3 set, r4 model): parts 0-3 (from
// +256) bound by skeleton node, each part's matrix +16 copied to the frame and
// from there through Matrix::Copy into the set's matrix i (+64i); part 4
// bound by part name.
PPC_FUNC_IMPL(__imp__sub_820E0080) {
    guest_frames::Open(ctx, base, kCopyFrame, kCopySaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    for (uint32_t i = 0; i < sets::kSlot15Matrices; ++i) {
        const uint32_t return_address = fn::kBindSlot15Set + 0x1C + 0x40 * i;
        const uint32_t part = Low32(ctx.r31) + sets::kSlot15FirstPart + mp::kSize * i;
        ctx.r4 = Low32(ctx.r30);
        ctx.r3 = part;
        Call(ctx, base, &sub_820D02D0, return_address);  // ModelPart::BindToNodeWithMatrix
        for (uint32_t row = 0; row < 4; ++row)
            guest_frames::CopyWords(ctx, base, Low32(ctx.r1) + kCopy + mp::kRowSize * row,
                                    part + mp::kBindMatrix + mp::kRowSize * row);
        ctx.r4 = Low32(ctx.r1) + kCopy;                  // addi r4,r1,80
        ctx.r3 = Low32(ctx.r31) + mp::kMatrixSize * i;   // addi r3,r31,64i
        Call(ctx, base, &sub_820A0AC0, return_address + 0x38);  // Matrix::Copy
    }
    ctx.r4 = Low32(ctx.r30);
    ctx.r3 = Low32(ctx.r31) + sets::kSlot15FirstPart + mp::kSize * sets::kSlot15Matrices;
    Call(ctx, base, &sub_820CEB30, fn::kBindSlot15Set + 0x11C);  // ModelPart::BindToNode
    guest_frames::Close(ctx, base, kCopyFrame, kCopySaved);
}
