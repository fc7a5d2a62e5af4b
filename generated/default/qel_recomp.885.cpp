// Translated functions: the initialisers of thirteen part sets of the model
// parts' block, and the front-end car view's three small routines on the
// block (the two switches of the slot-0 and slot-2 sets' optional parts and
// the slot-10 set's value).
//
// An initialiser stores its set's own words first, then resets each of its
// parts in turn and names it from the set's table of name pointers (one
// 32-bit guest pointer per part, read at each part), the set's first parts
// through the second name. The slot-7 set then hands its parts 7 to 10 the
// value V with their model word and node index, as the slot-6 set's binder
// does after binding; its parts are just reset there, so the calls get a
// model of 0 and change nothing (the title's words, kept).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace mp = model_part;
namespace sets = model_parts_sets;
namespace fn = model_parts_fn;
namespace k = model_parts_k;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// ---------------------------------------------------------------------------
// The initialisers as data: the set's words stored first (in this order),
// its parts (count, the first's offset in the set), its name table, how many
// of its first parts take their name as the second name, and the parts that
// are then handed the value V (first, count).

struct WordStore {
    uint32_t offset;  // from the set
    uint32_t value;
};

struct Initialiser {
    uint32_t address;
    std::array<WordStore, 3> words;
    uint32_t word_count;
    uint32_t parts;
    uint32_t first_part;
    uint32_t names;
    uint32_t second_named;
    uint32_t value_first;
    uint32_t value_count;
};

// clang-format off
constexpr Initialiser kInitialisers[] = {
    {fn::kInitSlot0Set,     {{{sets::kSlot0Object32, 0}, {sets::kSlot0Link, 0}, {sets::kSlot0Switch, 1}}}, 3, 11, 0,                      k::kNamesSlot0,     0, 0, 0},
    {fn::kInitSlot2Set,     {{{sets::kSlot2Switch, 1}, {sets::kSlot2Link, 0}}},                            2,  7, 0,                      k::kNamesSlot2,     0, 0, 0},
    {fn::kInitSlot4Set,     {},                                                                            0,  3, 0,                      k::kNamesSlot4,     0, 0, 0},
    {fn::kInitSlot5Set,     {},                                                                            0,  2, 0,                      k::kNamesSlot5,     1, 0, 0},
    {fn::kInitSlot6Set,     {{{sets::kSlot67Object32, 0}}},                                                1, 25, 0,                      k::kNamesSlot6,     2, 0, 0},
    {fn::kInitSlot7Set,     {},                                                                            0, 25, 0,                      k::kNamesSlot7,     2, 7, 4},
    {fn::kInitRaceSlot6Set, {},                                                                            0, 23, 0,                      k::kNamesRaceSlot6, 0, 0, 0},
    {fn::kInitSlot11Set,    {},                                                                            0, 15, 0,                      k::kNamesSlot11,    8, 0, 0},
    {fn::kInitSlot12Set,    {},                                                                            0,  7, 0,                      k::kNamesSlot12,    0, 0, 0},
    {fn::kInitSlot13Set,    {},                                                                            0,  5, 0,                      k::kNamesSlot13,    0, 0, 0},
    {fn::kInitSlot14Set,    {},                                                                            0,  2, 0,                      k::kNamesSlot14,    0, 0, 0},
    {fn::kInitSlot15Set,    {},                                                                            0,  5, sets::kSlot15FirstPart, k::kNamesSlot15,    4, 0, 0},
    {fn::kInitSlot16Set,    {{{sets::kSlot16Params, 0}}},                                                  1,  4, 0,                      k::kNamesSlot16,    0, 0, 0},
};
// clang-format on

constexpr size_t RowOf(uint32_t address) {
    size_t i = 0;
    while (i < std::size(kInitialisers) && kInitialisers[i].address != address) ++i;
    return i;
}

// An initialiser's frame: r31 the part, r30 the name pointer's address, r29
// the part's number (the value calls' count down), r28 the set.
constexpr uint32_t kInitFrame = 128;
constexpr unsigned kInitSaved = 4;
constexpr uint32_t kResetAt = 0x40, kSetName2At = 0x50, kSetNameAt = 0x64, kValueAt = 0x9C;

void InitialiseSet(PPCContext& ctx, uint8_t* base, const Initialiser& row);

// The initialiser at `address`: its row of the table.
template <uint32_t address>
void Initialise(PPCContext& ctx, uint8_t* base) {
    constexpr size_t row = RowOf(address);
    static_assert(row < std::size(kInitialisers));
    InitialiseSet(ctx, base, kInitialisers[row]);
}

// Stores the row's words at r3, resets and names its parts from its table.
void InitialiseSet(PPCContext& ctx, uint8_t* base, const Initialiser& row) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    for (uint32_t k = 0; k < row.word_count; ++k) {
        ctx.r11 = row.words[k].value;                                        // li r11,value
        PPC_STORE_U32(Low32(ctx.r3) + row.words[k].offset, Low32(ctx.r11));  // stw r11,offset(r3)
    }
    ctx.r28 = Low32(ctx.r3);                   // mr r28,r3
    ctx.r31 = Low32(ctx.r3) + row.first_part;  // addi r31,r3,first
    part_run_steps::NameParts(ctx, base, row.names, row.parts, row.second_named,
                              {row.address + kResetAt, row.address + kSetName2At, row.address + kSetNameAt});
    if (row.value_count != 0) {
        ctx.r31 = Low32(ctx.r28) + row.value_first * mp::kSize;  // addi r31,r28,240 first
        ctx.r29 = row.value_count;                               // li r29,count
        do {
            ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kModel);      // lwz r3,4(r31)
            ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kPartIndex);  // lwz r4,228(r31)
            ctx.f1 = LoadK(ctx, base, k::kEntryValue);               // lfs f1,V(r11)
            Call(ctx, base, &sub_820D1A68, row.address + kValueAt);  // ModelDraw::SetEntryValueAndWord
            ctx.r31 = Low32(ctx.r31) + mp::kSize;
            ctx.r29 = Low32(ctx.r29) - 1;  // addic. r29,r29,-1
        } while (Low32(ctx.r29) != 0);     // bne
    }
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}

static_assert(Built(k::kNamesSlot0) == k::kNamesSlot0 && Built(k::kNamesSlot16) == k::kNamesSlot16);

}  // namespace

// sub_820DE0E0 ModelParts::InitSlot0Set(r3 set): +2648 = 0, +2644 = 0, +2640
// = 1; 11 parts named from the table at 0x826025F4.
PPC_FUNC_IMPL(__imp__sub_820DE0E0) { Initialise<fn::kInitSlot0Set>(ctx, base); }

// sub_820DE2C8 ModelParts::InitSlot2Set(r3 set): +1680 = 1, +1684 = 0; 7
// parts named from 0x82602624.
PPC_FUNC_IMPL(__imp__sub_820DE2C8) { Initialise<fn::kInitSlot2Set>(ctx, base); }

// sub_820DE498 ModelParts::InitSlot4Set(r3 set): 3 parts named from 0x82602644.
PPC_FUNC_IMPL(__imp__sub_820DE498) { Initialise<fn::kInitSlot4Set>(ctx, base); }

// sub_820DE548 ModelParts::InitSlot5Set(r3 set): 2 parts named from
// 0x82602650, part 0 through the second name.
PPC_FUNC_IMPL(__imp__sub_820DE548) { Initialise<fn::kInitSlot5Set>(ctx, base); }

// sub_820DE600 ModelParts::InitSlot6Set(r3 set): +6080 = 0; 25 parts named
// from 0x82602658, parts 0-1 through the second name.
PPC_FUNC_IMPL(__imp__sub_820DE600) { Initialise<fn::kInitSlot6Set>(ctx, base); }

// sub_820DE7E8 ModelParts::InitSlot7Set(r3 set): 25 parts named from
// 0x826026C0, parts 0-1 through the second name; then the value V on parts 7
// to 10 as they now are (unbound: the calls change nothing).
PPC_FUNC_IMPL(__imp__sub_820DE7E8) { Initialise<fn::kInitSlot7Set>(ctx, base); }

// sub_820DE9D0 ModelParts::InitRaceSlot6Set(r3 set): 23 parts named from
// 0x82602728.
PPC_FUNC_IMPL(__imp__sub_820DE9D0) { Initialise<fn::kInitRaceSlot6Set>(ctx, base); }

// sub_820DEBF0 ModelParts::InitSlot11Set(r3 set): 15 parts named from
// 0x826027BC, parts 0-7 through the second name.
PPC_FUNC_IMPL(__imp__sub_820DEBF0) { Initialise<fn::kInitSlot11Set>(ctx, base); }

// sub_820DECD0 ModelParts::InitSlot12Set(r3 set): 7 parts named from 0x826027F8.
PPC_FUNC_IMPL(__imp__sub_820DECD0) { Initialise<fn::kInitSlot12Set>(ctx, base); }

// sub_820DEE88 ModelParts::InitSlot13Set(r3 set): 5 parts named from 0x82602814.
PPC_FUNC_IMPL(__imp__sub_820DEE88) { Initialise<fn::kInitSlot13Set>(ctx, base); }

// sub_820DF020 ModelParts::InitSlot14Set(r3 set): 2 parts named from 0x82602828.
PPC_FUNC_IMPL(__imp__sub_820DF020) { Initialise<fn::kInitSlot14Set>(ctx, base); }

// sub_820DF0C0 ModelParts::InitSlot15Set(r3 set): the 5 parts after the
// set's four matrices (+256) named from 0x82602830, parts 0-3 through the
// second name.
PPC_FUNC_IMPL(__imp__sub_820DF0C0) { Initialise<fn::kInitSlot15Set>(ctx, base); }

// sub_820DF128 ModelParts::InitSlot16Set(r3 set): +960 = 0; 4 parts named
// from 0x82602844.
PPC_FUNC_IMPL(__imp__sub_820DF128) { Initialise<fn::kInitSlot16Set>(ctx, base); }

// sub_820DF180 ModelParts::ShowExtraParts(r3 block): the slot-0 and slot-2
// sets' switches (B+2640, B+4576) = 1.
PPC_FUNC_IMPL(__imp__sub_820DF180) {
    ctx.r11 = 1;                                                            // li r11,1
    PPC_STORE_U32(Low32(ctx.r3) + sets::kSlot0SwitchWord, Low32(ctx.r11));  // stw r11,2640(r3)
    PPC_STORE_U32(Low32(ctx.r3) + sets::kSlot2SwitchWord, Low32(ctx.r11));  // stw r11,4576(r3)
}

// sub_820DF190 ModelParts::HideExtraParts(r3 block): the same two words = 0.
PPC_FUNC_IMPL(__imp__sub_820DF190) {
    ctx.r11 = 0;  // li r11,0
    PPC_STORE_U32(Low32(ctx.r3) + sets::kSlot0SwitchWord, Low32(ctx.r11));
    PPC_STORE_U32(Low32(ctx.r3) + sets::kSlot2SwitchWord, Low32(ctx.r11));
}

// sub_820DF1A0 ModelParts::Slot10Value(r3 block) -> f1: the slot-10 set's
// float (B+27664) as lfs widens it.
PPC_FUNC_IMPL(__imp__sub_820DF1A0) {
    ctx.f1 = Lfs(base, Low32(ctx.r3) + sets::kSlot10ValueWord);  // lfs f1,27664(r3)
}
