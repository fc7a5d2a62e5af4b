// The UI movies' two growable arrays {u32 array, u32 capacity, u32 count}:
// the movie table's 8-byte pairs (UiMovies::PushBack and Grow) and the
// texture slots' 4-byte words (TextureSlots::PushBack and Grow). Their
// translated bodies are the same steps over elements of another size: the
// append that doubles a full array first, and the reallocation that zeroes
// the new elements, copies the first min(n, capacity) old ones (counted or
// not), frees the old array and keeps the count.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace ui_movie_arrays {

struct Shape {
    uint32_t shift;      // an element's bytes, 1 << shift
    uint32_t oversized;  // from this n on the request is 0xFFFFFFFF bytes
};
inline constexpr Shape kPairs{ui_movies::pairs::kPairShift, ui_movies::pairs::kOversized};
inline constexpr Shape kSlots{2, ui_movies::kSlotsOversized};

// PushBack's body (r31 the array record, r30 the element's address): a full
// array (count at or above capacity) first grown to twice its capacity by
// `grow`; the element at the count, the count plus 1.
inline void PushBack(PPCContext& ctx, uint8_t* base, Shape shape, PPCFunc* grow, uint32_t grow_site) {
    namespace pt = ui_movies::pairs;
    using namespace ppc_ops;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pt::kCount);                        // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pt::kCapacity);                     // lwz r10,4(r31)
    if (U32(ctx.r11) >= U32(ctx.r10)) {                                       // cmplw cr6,r11,r10; blt cr6
        ctx.r4 = Rlwinm(ctx.r10, 1, 0, 30);                                   // rlwinm r4,r10,1,0,30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, grow, grow_site);                                     // bl Grow
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pt::kCount);                        // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + pt::kArray);                        // lwz r10,0(r31)
    ctx.r9 = Rlwinm(ctx.r11, shape.shift, 0, 31 - shape.shift);               // rlwinm r9,r11,shift,0,31-shift
    ctx.r10 = U32(ctx.r10 + ctx.r9);                                          // add r10,r10,r9
    for (uint32_t w = 0; w < (1u << shape.shift); w += 4) {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r30) + w);                              // lwz r8,w(r30)
        PPC_STORE_U32(U32(ctx.r10) + w, U32(ctx.r8));                         // stw r8,w(r10)
    }
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r31) + pt::kCount, U32(ctx.r11));                   // stw r11,8(r31)
}

// Grow's body (r31 the array record, r30 n): false when n is the capacity
// (nothing done); else 8n or 4n bytes (0xFFFFFFFF from `oversized` on) from
// operator new, its words 0, the first min(n, capacity) old elements copied,
// the old array to operator delete, the new array and capacity n. r29 the new
// array, r28 the old, r27 the words copied.
inline bool Grow(PPCContext& ctx, uint8_t* base, Shape shape, uint32_t new_site, uint32_t delete_site) {
    namespace pt = ui_movies::pairs;
    using namespace ppc_ops;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pt::kCapacity);                     // lwz r11,4(r31)
    if (U32(ctx.r30) == U32(ctx.r11)) return false;                           // cmplw cr6,r30,r11; beq cr6
    ctx.r10 = Lis(shape.oversized);                                           // lis r10,oversized@h
    if (U32(ctx.r30) >= U32(ctx.r10)) {                                       // cmplw cr6,r30,r10; blt cr6
        ctx.r3 = pt::kOversizedRequest;                                       // li r3,-1
    } else {
        ctx.r3 = Rlwinm(ctx.r30, shape.shift, 0, 31 - shape.shift);           // rlwinm r3,r30,shift,0,31-shift
    }
    Call(ctx, base, &sub_825A6880, new_site);                                 // bl operator new
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r8 = Rlwinm(ctx.r30, shape.shift - 2, 0, 33 - shape.shift);           // the new array's words
    for (ctx.r9 = 0; U32(ctx.r9) < U32(ctx.r8); ctx.r9 = U32(ctx.r9 + 1)) {   // cmplw; addi r9,r9,1
        PPC_STORE_U32(U32(ctx.r29 + Rlwinm(ctx.r9, 2, 0, 29)), U32(ctx.r10)); // stwx r10,r11,r29
    }
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + pt::kArray);                        // lwz r28,0(r31)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + pt::kCapacity);                     // lwz r27,4(r31)
    if (U32(ctx.r30) < U32(ctx.r27)) ctx.r27 = U32(ctx.r30);                  // cmplw; bge: mr r27,r30
    ctx.r27 = Rlwinm(ctx.r27, shape.shift - 2, 0, 33 - shape.shift);          // the words copied
    for (ctx.r9 = 0; U32(ctx.r9) < U32(ctx.r27); ctx.r9 = U32(ctx.r9 + 1)) {
        ctx.r11 = Rlwinm(ctx.r9, 2, 0, 29);                                   // rlwinm r11,r9,2,0,29
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r28 + ctx.r11));                        // lwzx r7,r11,r28
        PPC_STORE_U32(U32(ctx.r29 + ctx.r11), U32(ctx.r7));                   // stwx r7,r11,r29
    }
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    Call(ctx, base, &sub_825A70E8, delete_site);                              // bl operator delete
    PPC_STORE_U32(U32(ctx.r31) + pt::kArray, U32(ctx.r29));                   // stw r29,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + pt::kCapacity, U32(ctx.r30));                // stw r30,4(r31)
    return true;
}

}  // namespace ui_movie_arrays
