// Translated functions: XACT's name hash and its node pools. XACTHashName
// (sub_825BFC50) hashes a zero-terminated name into a bucket; a node pool
// (records/xact.h) hands out 12-byte nodes from its inline chunk and then
// from 196-byte chunks of XMemAlloc: the constructor (sub_825C2060), Alloc
// (sub_825C2CC8), Free (sub_825C2C60), PushBack (sub_825C60C0) and
// FreeChunks (sub_825C1F30).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "ring_remainders.h"

using namespace ppc_ops;

namespace {

namespace xp = ::xact::pool;
namespace xn = ::xact::node;
namespace xc = ::xact::chunk;
namespace xf = ::xact::frames;

// li r9,16; mtctr r9; loop: lwz r8,0(r31); stw r8,4(r11); stw r11,0(r31);
// addi r11,r11,12; bdnz: the 16 nodes from r11 pushed onto the free list.
void PushChunkNodes(PPCContext& ctx, uint8_t* base, uint64_t pool) {
    ctx.r9 = xc::kNodeCount;                                                  // li r9,16
    ctx.ctr = ctx.r9;                                                         // mtctr r9
    do {
        ctx.r8 = PPC_LOAD_U32(U32(pool) + xp::kFreeHead);                     // lwz r8,0(pool)
        PPC_STORE_U32(U32(ctx.r11) + xn::kNext, ctx.r8);                      // stw r8,4(r11)
        PPC_STORE_U32(U32(pool) + xp::kFreeHead, ctx.r11);                    // stw r11,0(pool)
        ctx.r11 = U32(ctx.r11) + xn::kSize;                                   // addi r11,r11,12
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);                                              // bdnz
}

}  // namespace

// sub_825BFC50 XACTHashName(r3 owner, r4 name, r5 bucket count) -> r3 the
// bucket. A leaf; r3 is not read. The remainder's divide check traps on a
// bucket count whose low half is 0.
PPC_FUNC_IMPL(__imp__sub_825BFC50) {
    ctx.r10 = Rlwinm(ctx.r5, 0, 16, 31);                                      // clrlwi r10,r5,16
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r4));                                        // lbz r9,0(r4)
    while (U32(ctx.r9) != 0) {                                                // cmpwi r9,0; beq
        ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r9)));  // extsb r9,r9
        ctx.r8 = Rlwinm(ctx.r11, 31, 17, 31);                                 // rlwinm r8,r11,31,17,31
        ctx.r7 = Mulli(ctx.r11, 3);                                           // mulli r7,r11,3
        ctx.r8 = ctx.r7 + ctx.r8;                                             // add r8,r7,r8
        ctx.r11 = ctx.r8 + ctx.r9;                                            // add r11,r8,r9
        ctx.r11 = Rlwinm(ctx.r11, 0, 16, 31);                                 // clrlwi r11,r11,16
        ctx.r4 = U32(ctx.r4) + 1;                                             // lbzu r9,1(r4)
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r4));
    }
    if (U32(ctx.r10) == 0) ppc_trap(ctx, base, kDivideCheckTrap);             // twi 6,r10,0
    ctx.r3 = ring_remainders::UnsignedRemainder(ctx.r11, ctx.r10);            // divwu; mullw; subf r3
}

// sub_825C2060 XACTNodePool::XACTNodePool(r3 pool): the inline chunk as the
// only chunk, its 16 nodes on the free list (pool +192 first), the list
// empty. A leaf; r3 keeps the pool.
PPC_FUNC_IMPL(__imp__sub_825C2060) {
    ctx.r11 = U32(ctx.r3) + xp::kInline;                                      // addi r11,r3,8
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r3) + xp::kChunks, ctx.r11);                        // stw r11,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + xp::kInline + xc::kLink, ctx.r10);            // stw r10,8(r3)
    PPC_STORE_U32(U32(ctx.r3) + xp::kFreeHead, ctx.r10);                      // stw r10,0(r3)
    ctx.r11 = U32(ctx.r3) + xp::kInline + xc::kFirstNode;                     // addi r11,r3,12
    PushChunkNodes(ctx, base, ctx.r3);
    PPC_STORE_U32(U32(ctx.r3) + xp::kHead, ctx.r10);                          // stw r10,204(r3)
    PPC_STORE_U32(U32(ctx.r3) + xp::kTail, ctx.r10);                          // stw r10,208(r3)
    PPC_STORE_U32(U32(ctx.r3) + xp::kCount, ctx.r10);                         // stw r10,212(r3)
}

// sub_825C2CC8 XACTNodePool::Alloc(r3 pool) -> r3 the node, 0 when a chunk
// could not be had. A leaf while a node is free; otherwise a frame for the
// call of XMemAlloc (196 bytes, 0x20840001), the new chunk's nodes pushed
// and the chunk linked at the front of the chunk list.
PPC_FUNC_IMPL(__imp__sub_825C2CC8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kFreeHead);                      // lwz r11,0(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + xn::kNext);                     // lwz r10,4(r11)
        PPC_STORE_U32(U32(ctx.r3) + xp::kFreeHead, ctx.r10);                  // stw r10,0(r3)
        ctx.r3 = ctx.r11;                                                     // mr r3,r11
        return;                                                               // blr
    }
    guest_frames::Open(ctx, base, xf::kAlloc, xf::kAllocSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = xc::kSize;                                                       // li r3,196
    ctx.r4 = ::xact::kChunkAttributes;                                        // lis r4,8324; ori r4,r4,1
    Call(ctx, base, &sub_822976F8, ::xact::sites::kAllocChunk);              // bl XMemAlloc
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r11 = U32(ctx.r3) + xc::kFirstNode;                               // addi r11,r3,4
        PushChunkNodes(ctx, base, ctx.r31);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + xp::kChunks);                   // lwz r10,4(r31)
        PPC_STORE_U32(U32(ctx.r3) + xc::kLink, ctx.r10);                      // stw r10,0(r3)
        PPC_STORE_U32(U32(ctx.r31) + xp::kChunks, ctx.r3);                    // stw r3,4(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xp::kFreeHead);                  // lwz r3,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xn::kNext);                      // lwz r11,4(r3)
        PPC_STORE_U32(U32(ctx.r31) + xp::kFreeHead, ctx.r11);                 // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, xf::kAlloc, xf::kAllocSaved);
}

// sub_825C2C60 XACTNodePool::Free(r3 pool, r4 node): the node unlinked from
// the list and pushed onto the free list, the count one less. A leaf; r3
// keeps the pool.
PPC_FUNC_IMPL(__imp__sub_825C2C60) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kHead);                          // lwz r11,204(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + xn::kNext);                          // lwz r10,4(r4)
    if (U32(ctx.r4) == U32(ctx.r11)) {                                        // cmplw r4,r11; bne
        PPC_STORE_U32(U32(ctx.r3) + xp::kHead, ctx.r10);                      // stw r10,204(r3)
    } else {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + xn::kPrevious);                   // lwz r9,8(r4)
        PPC_STORE_U32(U32(ctx.r9) + xn::kNext, ctx.r10);                      // stw r10,4(r9)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kTail);                          // lwz r11,208(r3)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + xn::kPrevious);                       // lwz r9,8(r4)
    if (U32(ctx.r4) == U32(ctx.r11)) {                                        // cmplw r4,r11; bne
        PPC_STORE_U32(U32(ctx.r3) + xp::kTail, ctx.r9);                       // stw r9,208(r3)
    } else {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + xn::kNext);                      // lwz r10,4(r4)
        PPC_STORE_U32(U32(ctx.r10) + xn::kPrevious, ctx.r9);                  // stw r9,8(r10)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kFreeHead);                      // lwz r11,0(r3)
    PPC_STORE_U32(U32(ctx.r4) + xn::kNext, ctx.r11);                          // stw r11,4(r4)
    PPC_STORE_U32(U32(ctx.r3) + xp::kFreeHead, ctx.r4);                       // stw r4,0(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xp::kCount);                         // lwz r11,212(r3)
    ctx.r11 = U32(ctx.r11) - 1;                                               // addi r11,r11,-1
    PPC_STORE_U32(U32(ctx.r3) + xp::kCount, ctx.r11);                         // stw r11,212(r3)
}

// sub_825C60C0 XACTNodePool::PushBack(r3 pool, r4 value) -> r3 the new node
// at the list's tail, 0 when Alloc found no node.
PPC_FUNC_IMPL(__imp__sub_825C60C0) {
    guest_frames::Open(ctx, base, xf::kPushBack, xf::kPushBackSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    Call(ctx, base, &sub_825C2CC8, ::xact::sites::kPushBackAlloc);           // bl XACTNodePool::Alloc
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xp::kTail);                     // lwz r11,208(r31)
        ctx.r10 = 0;                                                          // li r10,0
        PPC_STORE_U32(U32(ctx.r3) + xn::kValue, ctx.r30);                     // stw r30,0(r3)
        PPC_STORE_U32(U32(ctx.r3) + xn::kNext, ctx.r10);                      // stw r10,4(r3)
        PPC_STORE_U32(U32(ctx.r3) + xn::kPrevious, ctx.r11);                  // stw r11,8(r3)
        if (U32(ctx.r11) != 0) {                                              // cmplwi r11,0; beq
            PPC_STORE_U32(U32(ctx.r11) + xn::kNext, ctx.r3);                  // stw r3,4(r11)
        } else {
            PPC_STORE_U32(U32(ctx.r31) + xp::kHead, ctx.r3);                  // stw r3,204(r31)
        }
        PPC_STORE_U32(U32(ctx.r31) + xp::kTail, ctx.r3);                      // stw r3,208(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xp::kCount);                    // lwz r11,212(r31)
        ctx.r11 = U32(ctx.r11) + 1;                                           // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r31) + xp::kCount, ctx.r11);                    // stw r11,212(r31)
    }
    guest_frames::Close(ctx, base, xf::kPushBack, xf::kPushBackSaved);
}

// sub_825C1F30 XACTNodePool::FreeChunks(r3 pool) -> r3 the pool plus 8 when
// the chunk list was not empty, else the pool: every chunk but the inline
// one given back with XMemFree (0x20840001), the chunk list left empty.
PPC_FUNC_IMPL(__imp__sub_825C1F30) {
    guest_frames::Open(ctx, base, xf::kFreeChunks, xf::kFreeChunksSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xp::kChunks);                       // lwz r11,4(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; beq
        ctx.r30 = U32(ctx.r31) + xp::kInline;                                 // addi r30,r31,8
        do {
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + xp::kChunks);                // lwz r3,4(r31)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xc::kLink);                  // lwz r11,0(r3)
            PPC_STORE_U32(U32(ctx.r31) + xp::kChunks, ctx.r11);               // stw r11,4(r31)
            if (U32(ctx.r3) != U32(ctx.r30)) {                                // cmplw r3,r30; beq
                ctx.r4 = ::xact::kChunkAttributes;                            // lis r4,8324; ori r4,r4,1
                Call(ctx, base, &sub_82297790, ::xact::sites::kFreeChunksFree);  // bl XMemFree
            }
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + xp::kChunks);               // lwz r11,4(r31)
        } while (U32(ctx.r11) != 0);                                          // cmplwi r11,0; bne
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
    }
    guest_frames::Close(ctx, base, xf::kFreeChunks, xf::kFreeChunksSaved);
}
