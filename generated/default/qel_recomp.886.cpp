// Translated functions: the binders of ten part sets of the model parts'
// block. Each ties every part of its set to the slot model's node of the
// same name (the set's first parts by bone name, with the node's matrix),
// then gives chosen parts a value in their mesh entries (the float read from
// the title's image before every call; a part that found no node hands on
// its model word 0 and the call changes nothing), and two of them copy a set
// word as a raw word into word +456 of one part's model when that part found
// a node.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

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

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// ---------------------------------------------------------------------------
// The binders as data: the set's part count, how many of its first parts
// bind with the node matrix, the value calls in their order (part, the title
// word of the value) and the link step (the part whose model takes the set
// word, and the word).

struct ValueCall {
    uint32_t part;
    uint32_t value;  // the title's float
};

constexpr uint32_t kNoLink = ~0u;

struct Binder {
    uint32_t address;
    uint32_t parts;
    uint32_t with_matrix;
    std::array<ValueCall, 8> values;
    uint32_t value_count;
    uint32_t link_part;  // kNoLink: none
    uint32_t link_word;  // from the set
};

constexpr uint32_t V = model_parts_k::kEntryValue;
constexpr uint32_t ONE = model_parts_k::kOne;

// clang-format off
constexpr Binder kBinders[] = {
    {fn::kBindSlot0Set,     11, 0, {{{3, V}, {4, V}, {5, V}}},                                          3, sets::kSlot0LinkPart, sets::kSlot0Link},
    {fn::kBindSlot2Set,      7, 0, {{{1, ONE}, {2, V}, {3, V}, {4, V}}},                                4, sets::kSlot2LinkPart, sets::kSlot2Link},
    {fn::kBindSlot4Set,      3, 0, {{{2, V}, {1, V}}},                                                  2, kNoLink, 0},
    {fn::kBindSlot5Set,      2, 1, {},                                                                  0, kNoLink, 0},
    {fn::kBindSlot6Set,     25, 2, {{{7, V}, {8, V}, {9, V}, {10, V}}},                                 4, kNoLink, 0},
    {fn::kBindSlot7Set,     25, 2, {},                                                                  0, kNoLink, 0},
    {fn::kBindRaceSlot6Set, 23, 0, {{{3, V}, {4, V}, {5, V}, {6, V}, {7, V}, {8, V}, {9, V}, {10, V}}}, 8, kNoLink, 0},
    {fn::kBindSlot11Set,    15, 8, {{{8, V}, {9, V}, {10, V}, {11, V}, {12, V}}},                       5, kNoLink, 0},
    {fn::kBindSlot12Set,     7, 0, {{{3, V}, {4, V}}},                                                  2, kNoLink, 0},
    {fn::kBindSlot13Set,     5, 0, {{{0, V}, {1, V}}},                                                  2, kNoLink, 0},
};
// clang-format on

constexpr size_t RowOf(uint32_t address) {
    size_t i = 0;
    while (i < std::size(kBinders) && kBinders[i].address != address) ++i;
    return i;
}

// A binder's frame: r31 the set, r30 the model, r29 the part, r28 the parts
// bound so far.
constexpr uint32_t kBindFrame = 128;
constexpr unsigned kBindSaved = 4;
constexpr uint32_t kWithMatrixAt = 0x38, kByNameAt = 0x44, kValueAt = 0x70;

// Binds the row's set at r3 to the model at r4.
void BindSet(PPCContext& ctx, uint8_t* base, const Binder& row) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r3);  // mr r29,r3
    ctx.r28 = 0;              // li r28,0
    do {
        ctx.r3 = Low32(ctx.r29);                                          // mr r3,r29
        ctx.r4 = Low32(ctx.r30);                                          // mr r4,r30
        if (Low32(ctx.r28) < row.with_matrix)                             // cmplwi r28,k; bge
            Call(ctx, base, &sub_820D02D0, row.address + kWithMatrixAt);  // ModelPart::BindToNodeWithMatrix
        else
            Call(ctx, base, &sub_820CEB30, row.address + kByNameAt);  // ModelPart::BindToNode
        ctx.r29 = Low32(ctx.r29) + mp::kSize;                         // addi r29,r29,240
        ctx.r28 = Low32(ctx.r28) + 1;                                 // addi r28,r28,1
    } while (Low32(ctx.r28) < row.parts);                             // cmplwi r28,n; blt
    for (uint32_t k = 0; k < row.value_count; ++k) {
        const uint32_t part = row.values[k].part * mp::kSize;
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + part + mp::kModel);        // lwz r3,part+4(r31)
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + part + mp::kPartIndex);    // lwz r4,part+228(r31)
        ctx.f1 = LoadK(ctx, base, row.values[k].value);                   // lfs f1,value(r11)
        Call(ctx, base, &sub_820D1A68, row.address + kValueAt + 16 * k);  // ModelDraw::SetEntryValueAndWord
    }
    if (row.link_part != kNoLink) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + row.link_part * mp::kSize + mp::kModel);   // lwz r11,part+4(r31)
        if (Low32(ctx.r11) != 0) {                                                         // cmplwi r11,0; beq
            ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + row.link_word);                        // lwz r10,word(r31)
            PPC_STORE_U32(Low32(ctx.r11) + model_parts_model::kLinkWord, Low32(ctx.r10));  // stw r10,456(r11)
        }
    }
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// The binder at `address`: its row of the table.
template <uint32_t address>
void Bind(PPCContext& ctx, uint8_t* base) {
    constexpr size_t row = RowOf(address);
    static_assert(row < std::size(kBinders));
    BindSet(ctx, base, kBinders[row]);
}

}  // namespace

// sub_820DE140 ModelParts::BindSlot0Set(r3 set, r4 model): 11 parts by name;
// V on parts 3, 4, 5; part 8's model +456 = set +2644.
PPC_FUNC_IMPL(__imp__sub_820DE140) { Bind<fn::kBindSlot0Set>(ctx, base); }

// sub_820DE328 ModelParts::BindSlot2Set(r3 set, r4 model): 7 parts by name;
// ONE on part 1, V on parts 2, 3, 4; part 6's model +456 = set +1684.
PPC_FUNC_IMPL(__imp__sub_820DE328) { Bind<fn::kBindSlot2Set>(ctx, base); }

// sub_820DE4E8 ModelParts::BindSlot4Set(r3 set, r4 model): 3 parts by name;
// V on part 2, then on part 1.
PPC_FUNC_IMPL(__imp__sub_820DE4E8) { Bind<fn::kBindSlot4Set>(ctx, base); }

// sub_820DE5B0 ModelParts::BindSlot5Set(r3 set, r4 model): part 0 by bone
// name with the node matrix, part 1 by name.
PPC_FUNC_IMPL(__imp__sub_820DE5B0) { Bind<fn::kBindSlot5Set>(ctx, base); }

// sub_820DE668 ModelParts::BindSlot6Set(r3 set, r4 model): 25 parts, 0-1
// with the node matrix; V on parts 7 to 10.
PPC_FUNC_IMPL(__imp__sub_820DE668) { Bind<fn::kBindSlot6Set>(ctx, base); }

// sub_820DE878 ModelParts::BindSlot7Set(r3 set, r4 model): 25 parts, 0-1
// with the node matrix; no values.
PPC_FUNC_IMPL(__imp__sub_820DE878) { Bind<fn::kBindSlot7Set>(ctx, base); }

// sub_820DEA20 ModelParts::BindRaceSlot6Set(r3 set, r4 model): 23 parts by
// name; V on parts 3 to 10.
PPC_FUNC_IMPL(__imp__sub_820DEA20) { Bind<fn::kBindRaceSlot6Set>(ctx, base); }

// sub_820DEC58 ModelParts::BindSlot11Set(r3 set, r4 model): 15 parts, 0-7
// with the node matrix; V on parts 8 to 12.
PPC_FUNC_IMPL(__imp__sub_820DEC58) { Bind<fn::kBindSlot11Set>(ctx, base); }

// sub_820DED20 ModelParts::BindSlot12Set(r3 set, r4 model): 7 parts by name;
// V on parts 3, 4.
PPC_FUNC_IMPL(__imp__sub_820DED20) { Bind<fn::kBindSlot12Set>(ctx, base); }

// sub_820DEED8 ModelParts::BindSlot13Set(r3 set, r4 model): 5 parts by name;
// V on parts 0, 1.
PPC_FUNC_IMPL(__imp__sub_820DEED8) { Bind<fn::kBindSlot13Set>(ctx, base); }
