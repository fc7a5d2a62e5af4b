// Translated functions: the table of loaded movies (0x826C5CCC) and every
// pair table of its shape: the 64-pair array the static initialiser makes,
// the look-up by id, the set that appends a new id, the append that doubles
// a full array, the reallocation (every old slot copied, the count kept),
// the loaded test (its read of the loaded word an acquire load, paired with
// the completion's release store) and the screens' reset of every pair.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_arrays.h"

namespace um = ui_movies;
namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(tb::kAddress) == tb::kAddress && Built(tb::kMissing) == tb::kMissing);
static_assert(Built(tb::kGraphics) == tb::kGraphics && Built(tb::kRendererWord) == tb::kRendererWord);
static_assert(um::fn::kOperatorNew == 0x825A6880u && um::fn::kOperatorDelete == 0x825A70E8u);

// r3 := the address of the value word of the first pair from r11 (the array)
// among r9 (the count) whose key is r10, or 0 in r8's place when none: the
// search Find and Set share. r8 counts.
bool SearchPairs(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = 0;                                                               // li r8,0
    while (U32(ctx.r8) < U32(ctx.r9)) {                                       // cmplw cr6,r8,r9; bge cr6
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + pt::kKey);                       // lwz r7,0(r11)
        if (U32(ctx.r7) == U32(ctx.r10)) {                                    // cmplw cr6,r7,r10; beq cr6
            ctx.r3 = U32(ctx.r11 + pt::kValue);                               // addi r3,r11,4
            return true;
        }
        ctx.r8 = U32(ctx.r8 + 1);                                             // addi r8,r8,1
        ctx.r11 = U32(ctx.r11 + pt::kPairBytes);                              // addi r11,r11,8
    }
    return false;
}

// r10 := the table's array, r9 := its count, r10 := the id at r4.
void LoadSearch(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pt::kArray);                         // lwz r11,0(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + pt::kCount);                          // lwz r9,8(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r10,0(r4)
}

}  // namespace

// sub_8211B0E8 UiMovies::AllocTable512(r3 table): capacity 64, a 512-byte
// array from operator new with its 64 pairs {0, 0} (none when the heap
// refused), the array (or 0) at +0. The count is the caller's. r31 the table.
PPC_FUNC_IMPL(__imp__sub_8211B0E8) {
    guest_frames::Open(ctx, base, frames::kAllocTable, frames::kAllocTableSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = tb::kFirstCapacity;                                             // li r11,64
    PPC_STORE_U32(U32(ctx.r31) + pt::kCapacity, U32(ctx.r11));                // stw r11,4(r31)
    ctx.r3 = tb::kFirstBytes;                                                 // li r3,512
    Call(ctx, base, &sub_825A6880, sites::kAllocTableNew);                    // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = U32(ctx.r3);                                                // mr r11,r3
        ctx.r10 = 0;                                                          // li r10,0
        ctx.r9 = tb::kFirstCapacity;                                          // li r9,64; mtctr r9
        do {
            PPC_STORE_U32(U32(ctx.r11) + pt::kKey, U32(ctx.r10));             // stw r10,0(r11)
            PPC_STORE_U32(U32(ctx.r11) + pt::kValue, U32(ctx.r10));           // stw r10,4(r11)
            ctx.r11 = U32(ctx.r11 + pt::kPairBytes);                          // addi r11,r11,8
            ctx.r9 = U32(ctx.r9 - 1);                                         // bdnz
        } while (U32(ctx.r9) != 0);
    }
    PPC_STORE_U32(U32(ctx.r31) + pt::kArray, U32(ctx.r3));                    // stw r3,0(r31)
    guest_frames::Close(ctx, base, frames::kAllocTable, frames::kAllocTableSaved);
}

// sub_8211B3F0 UiMovies::Find(r3 table, r4 address of the id): the address of
// the first pair's value word whose key is the id, else 0x826C5CDC (a word
// holding 0). A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B3F0) {
    LoadSearch(ctx, base);
    if (SearchPairs(ctx, base)) return;
    ctx.r11 = Lis(tb::kMissing);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kMissing));                                // addi r3,r11,23772
}

// sub_8211C168 UiMovies::Set(r3 table, r4 address of the id, r5 address of
// the value): the id's pair takes the value; an id not there is appended as
// {id, value} (PushBack) from a pair in the frame. r31 the table, r30 the id's
// address, r29 the value's.
PPC_FUNC_IMPL(__imp__sub_8211C168) {
    guest_frames::Open(ctx, base, frames::kSet, frames::kSetSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    LoadSearch(ctx, base);
    if (SearchPairs(ctx, base)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r11,0(r29)
        PPC_STORE_U32(U32(ctx.r3), U32(ctx.r11));                             // stw r11,0(r3)
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r11,0(r30)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29));                                 // lwz r10,0(r29)
        PPC_STORE_U32(U32(ctx.r1 + frames::kSetPair + pt::kKey), U32(ctx.r11));    // stw r11,80(r1)
        PPC_STORE_U32(U32(ctx.r1 + frames::kSetPair + pt::kValue), U32(ctx.r10));  // stw r10,84(r1)
        ctx.r4 = U32(ctx.r1 + frames::kSetPair);                               // addi r4,r1,80
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_8211B458, sites::kSetPushBack);                  // bl UiMovies::PushBack
    }
    guest_frames::Close(ctx, base, frames::kSet, frames::kSetSaved);
}

// sub_8211B458 UiMovies::PushBack(r3 table, r4 address of a pair): a full
// array (count at or above capacity) first grown to twice its capacity; the
// pair at the count, the count plus 1. r31 the table, r30 the pair
// (ui_movie_arrays.h).
PPC_FUNC_IMPL(__imp__sub_8211B458) {
    guest_frames::Open(ctx, base, frames::kPushBack, frames::kPushBackSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ui_movie_arrays::PushBack(ctx, base, ui_movie_arrays::kPairs, &sub_8211B160, sites::kPushBackGrow);
    guest_frames::Close(ctx, base, frames::kPushBack, frames::kPushBackSaved);
}

// sub_8211B160 UiMovies::Grow(r3 table, r4 n): nothing when n is the
// capacity; else a new array of 8n bytes (0xFFFFFFFF asked for n at or above
// 0x20000000) from operator new, its n pairs {0, 0}, the first min(n,
// capacity) old slots copied (counted or not), the old array to operator
// delete, and the new array and capacity n in the table; the count stays.
// r31 the table, r30 n (ui_movie_arrays.h).
PPC_FUNC_IMPL(__imp__sub_8211B160) {
    guest_frames::Open(ctx, base, frames::kGrow, frames::kGrowSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ui_movie_arrays::Grow(ctx, base, ui_movie_arrays::kPairs, sites::kGrowNew, sites::kGrowDelete);
    guest_frames::Close(ctx, base, frames::kGrow, frames::kGrowSaved);
}

// sub_8211BE98 UiMovies::IsLoaded(r3 id): the id's movie through Find on the
// table at 0x826C5CCC (the id in the frame at +80); 1 when its loaded word is
// non-zero, read with acquire order, else 0.
PPC_FUNC_IMPL(__imp__sub_8211BE98) {
    guest_frames::Open(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
    PPC_STORE_U32(U32(ctx.r1 + frames::kIsLoadedId), U32(ctx.r3));           // stw r3,80(r1)
    ctx.r4 = U32(ctx.r1 + frames::kIsLoadedId);                              // addi r4,r1,80
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kAddress));                                // addi r3,r11,23756
    Call(ctx, base, &sub_8211B3F0, sites::kIsLoadedFind);                     // bl UiMovies::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    // qel-fix: a slot without a movie (an id never loaded, or unloaded) would
    // have the title read guest 0x9FD0 as a loaded word; such an id is not
    // loaded.
    if (U32(ctx.r11) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
        return;
    }
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r11 + um::movie::kLoaded));  // addis r11,r11,1; lwz r11,-24624(r11); lwsync
    ctx.r3 = U32(ctx.r11) != 0 ? 1u : 0u;                                     // cntlzw; rlwinm; xori
    guest_frames::Close(ctx, base, frames::kIsLoaded, frames::kIsLoadedSaved);
}

// sub_8211AD00 UiMovies::Reset(): the screen word 0; B and D from the
// graphics object (its slot 8, then slot 1 of that object gives B; slot 8
// again, then slot 2 gives D), D and B into the library's renderer words;
// every pair {0xFFFFFFFF, 0} with the count kept; the seven screen words 0;
// D. r31 B, r30 D.
PPC_FUNC_IMPL(__imp__sub_8211AD00) {
    guest_frames::Open(ctx, base, frames::kReset, frames::kResetSaved);
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(tb::kScreenWord);                                           // lis r10,-32148
    PPC_STORE_U32(Join(ctx.r10, Low(tb::kScreenWord)), U32(ctx.r11));         // stw r11,23728(r10)
    ctx.r9 = Lis(tb::kGraphics);                                              // lis r9,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r9, Low(tb::kGraphics)));                  // lwz r3,-21600(r9)
    guest_frames::CallSlot(ctx, base, tb::kGraphicsSlot, sites::kResetGraphicsFirst);  // slot 8
    guest_frames::CallSlot(ctx, base, tb::kListSlot, sites::kResetList);      // slot 1
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r9 = Lis(tb::kGraphics);                                              // lis r9,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r9, Low(tb::kGraphics)));                  // lwz r3,-21600(r9)
    guest_frames::CallSlot(ctx, base, tb::kGraphicsSlot, sites::kResetGraphicsSecond);  // slot 8
    guest_frames::CallSlot(ctx, base, tb::kRendererSlot, sites::kResetRenderer);  // slot 2
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r11 = Lis(tb::kRendererWord);                                         // lis r11,-32105
    PPC_STORE_U32(Join(ctx.r11, Low(tb::kRendererWord)), U32(ctx.r30));       // stw r30,3096(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(tb::kListWord)), U32(ctx.r31));           // stw r31,3100(r11)
    ctx.r10 = Lis(tb::kAddress);                                              // lis r10,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r10, Low(tb::kAddress) + pt::kCount));     // lwz r9,23764(r10)
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r10, Low(tb::kAddress) + pt::kArray));    // lwz r11,23756(r10)
    ctx.r8 = tb::kNoId;                                                       // li r8,-1
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = 0;                                                               // li r6,0
    while (U32(ctx.r6) < U32(ctx.r9)) {                                       // cmplw cr6,r6,r9; bge cr6
        PPC_STORE_U32(U32(ctx.r11) + pt::kKey, U32(ctx.r8));                  // stw r8,0(r11)
        PPC_STORE_U32(U32(ctx.r11) + pt::kValue, U32(ctx.r7));                // stw r7,4(r11)
        ctx.r11 = U32(ctx.r11 + pt::kPairBytes);                              // addi r11,r11,8
        ctx.r6 = U32(ctx.r6 + 1);                                             // addi r6,r6,1
    }
    for (const uint32_t word : tb::kClearedWords) {
        PPC_STORE_U32(Join(ctx.r10, Low(word)), U32(ctx.r7));                 // stw r7,word(r10)
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::Close(ctx, base, frames::kReset, frames::kResetSaved);
}
