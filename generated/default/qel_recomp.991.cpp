// Translated functions: the object pools of the course scenery. One
// physical block holds the pools' descriptors and then every pool's
// objects; each pool keeps a free list and an in-use list linked through
// the objects' +20 (previous) and +24 (next). Init carves the block,
// Shutdown resets every object and frees it; Acquire, Find, Load, Release
// move objects between the lists by their keys.
#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "base/title_end.h"
#include "game_data/orphan_range.h"
#include "guest_atomic_flags.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace po = course_scenery::pool_object;
namespace pools = course_scenery::pools;
namespace desc = course_scenery::descriptor;
namespace plan = course_scenery::plan;
namespace frames = course_scenery::frames;
namespace sites = course_scenery::sites;
namespace flags = guest_atomic_flags;

using namespace ppc_ops;

namespace {

static_assert(course_scenery::fn::kXPhysicalAlloc == 0x822964C8u && course_scenery::fn::kXPhysicalFree == 0x822965C8u);

constexpr unsigned kInitSaved = 12;      // r20 .. r31
constexpr unsigned kShutdownSaved = 5;   // r27 .. r31
constexpr unsigned kListSaved = 5;       // r27 .. r31
constexpr unsigned kLoadObjectSaved = 1;

// A size rounded up to 64 in 64 bits (the descriptors keep its low word).
constexpr uint64_t Round64(uint64_t size) { return (size + po::kAlign - 1) & ~uint64_t{po::kAlign - 1}; }

// r11 := descriptor i of the pools at r3 (lwz r11,4(r3); mulli r10,r4,24;
// add r11,r11,r10).
void Descriptor(PPCContext& ctx, uint8_t* base, uint64_t pools_reg, uint64_t i) {
    ctx.r11 = PPC_LOAD_U32(pools_reg + pools::kBlock);     // lwz r11,4(r3)
    ctx.r10 = U32(Mulli(i, desc::kSize));                  // mulli r10,r4,24
    ctx.r11 = U32(ctx.r11 + ctx.r10);                      // add r11,r11,r10
}

// r3 := object j of the descriptor at r11 (lwz r9,4(r11); lwz r8,8(r11);
// lwz r7,12(r11); add r9,r9,r8; mullw r9,r9,j; add r3,r7,r9).
void ObjectOf(PPCContext& ctx, uint8_t* base, uint64_t j) {
    ctx.r9 = PPC_LOAD_U32(ctx.r11 + desc::kHeaderSize);    // lwz r9,4(r11)
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + desc::kDataSize);      // lwz r8,8(r11)
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + desc::kFirst);         // lwz r7,12(r11)
    ctx.r9 = U32(ctx.r9 + ctx.r8);                         // add r9,r9,r8
    ctx.r9 = U32(Mullw(ctx.r9, j));                        // mullw r9,r9,r5
    ctx.r3 = U32(ctx.r7 + ctx.r9);                         // add r3,r7,r9
}

// The bytes of the pool block the plans at `plans` need: the
// descriptors rounded to 64, then each pool's objects' headers and data.
// The title reserved object count x header size + data-area count x data
// size, added in 32 bits.
uint64_t BlockBytes(uint8_t* base, int32_t n, uint32_t plans) {
    if (n <= 0) return 0;
    uint64_t total = Round64(uint64_t{desc::kSize} * static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n && total < pools::kMostBlockBytes; ++i) {
        const uint32_t at = U32(plans + plan::kSize * static_cast<uint32_t>(i));
        const uint64_t header = Round64(PPC_LOAD_U32(at + plan::kHeaderSize));
        const uint64_t data = Round64(PPC_LOAD_U32(at + plan::kDataSize));
        const uint64_t objects = PPC_LOAD_U32(at + plan::kObjects);
        const uint64_t areas = PPC_LOAD_U32(at + plan::kDataAreas);
        // qel-fix: objects are laid out at a stride of header size plus data
        // size, but the title reserved data for only the data-area count:
        // with fewer data areas than objects (the area lights in the
        // resident mode) every object after the first lay past its data and
        // its load wrote into the next pool or past the block. Each object
        // now has its data reserved.
        total += objects * header + std::max(objects, areas) * data;
    }
    return total;
}

// The bytes the pool at descriptor r11 spans from its first object.
uint64_t PoolSpan(uint8_t* base, uint32_t descriptor) {
    const uint64_t stride = uint64_t{PPC_LOAD_U32(descriptor + desc::kHeaderSize)} +
                            PPC_LOAD_U32(descriptor + desc::kDataSize);
    return uint64_t{PPC_LOAD_U32(descriptor + desc::kObjects)} * stride;
}

}  // namespace

// sub_820FBB10 ObjectPools::Pool(r3 pools, r4 i) -> r3 descriptor i; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FBB10) {
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ctx.r3 = ctx.r11;  // mr r3,r11
}

// sub_820FC0E8 ObjectPools::Object(r3 pools, r4 i, r5 j) -> r3 object j of
// pool i; no range check; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FC0E8) {
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ObjectOf(ctx, base, ctx.r5);
}

// sub_820FBBE8 ObjectPools::Init(r3 pools, r4 n, r5 plans): one
// physical block for n pools; descriptor i at block + 24 i; the objects of
// each pool constructed in index order (by the plan's constructor,
// else as plain headers), linked into the free list in memory order.
PPC_FUNC_IMPL(__imp__sub_820FBBE8) {
    guest_frames::Open(ctx, base, frames::kInit, kInitSaved);
    ctx.r31 = ctx.r3;                                                // mr r31,r3
    ctx.r30 = ctx.r4;                                                // mr r30,r4
    ctx.r29 = ctx.r5;                                                // mr r29,r5
    // The descriptors rounded to 64: mulli r11,r30,24; addi r11,r11,63;
    // rlwinm r27,r11,0,0,25.
    ctx.r27 = S32(ctx.r30) > 0 ? U32(Round64(uint64_t{desc::kSize} * U32(ctx.r30))) : 0;
    // qel-fix: the title added the pools' sizes in 32 bits, so counts and
    // sizes from a hostile archive index wrapped the block to a small one
    // that the constructors then wrote past. The sum is made in 64 bits,
    // and a block of 256 MiB or more is refused.
    const uint64_t bytes = BlockBytes(base, S32(ctx.r30), U32(ctx.r29));
    if (bytes >= pools::kMostBlockBytes) {
        base::EndTitle(1, fmt::format("object pools: {} pools would need a block of {} bytes (256 MiB or more); "
                                      "ending the title",
                                      S32(ctx.r30), bytes));
    }
    ctx.r3 = bytes;                                                  // the size
    ctx.r6 = pools::kProtection;                                     // li r6,4
    ctx.r5 = pools::kBlockAlign;                                     // li r5,64
    ctx.r4 = 0xFFFFFFFFFFFFFFFFull;                                  // li r4,-1
    // The title does not check the block: the native allocator ends the
    // process rather than answer 0.
    if (bytes != 0) {
        Call(ctx, base, &sub_822964C8, sites::kInitAlloc);           // bl XPhysicalAlloc
    } else {
        // qel-fix: with no pools there are no bytes, and the native
        // allocator ends the process on a request of 0: no block.
        ctx.r3 = 0;
    }
    PPC_STORE_U32(ctx.r31 + pools::kCount, U32(ctx.r30));            // stw r30,0(r31)
    PPC_STORE_U32(ctx.r31 + pools::kBlock, U32(ctx.r3));             // stw r3,4(r31)
    ctx.r28 = U32(ctx.r3 + ctx.r27);                                 // add r28,r3,r27: the cursor
    ctx.r26 = 0;                                                     // li r26,0: i
    while (S32(ctx.r26) < S32(ctx.r30)) {                            // cmpw r26,r30; bge the end
        ctx.r25 = U32(ctx.r29 + Mulli(ctx.r26, plan::kSize));        // mulli; add r25,r29,r11: the plan
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + pools::kBlock);             // lwz r11,4(r31)
        ctx.r24 = U32(ctx.r11 + Mulli(ctx.r26, desc::kSize));        // mulli; add r24,r11,r10: the descriptor
        ctx.r10 = PPC_LOAD_U32(ctx.r25 + plan::kHeaderSize);         // lwz r10,4(r25)
        ctx.r9 = PPC_LOAD_U32(ctx.r25 + plan::kDataSize);            // lwz r9,8(r25)
        ctx.r23 = PPC_LOAD_U32(ctx.r25 + plan::kObjects);            // lwz r23,12(r25)
        ctx.r22 = Rlwinm(U32(ctx.r10 + 63), 0, 0, 25);               // addi; rlwinm r22: header rounded
        ctx.r21 = Rlwinm(U32(ctx.r9 + 63), 0, 0, 25);                // addi; rlwinm r21: data rounded
        PPC_STORE_U32(ctx.r24 + desc::kObjects, U32(ctx.r23));       // stw r23,0(r24)
        PPC_STORE_U32(ctx.r24 + desc::kHeaderSize, U32(ctx.r22));    // stw r22,4(r24)
        PPC_STORE_U32(ctx.r24 + desc::kDataSize, U32(ctx.r21));      // stw r21,8(r24)
        PPC_STORE_U32(ctx.r24 + desc::kFirst, U32(ctx.r28));         // stw r28,12(r24)
        if (S32(ctx.r23) > 0) {                                      // cmpwi r23,0; ble the heads
            ctx.r27 = ctx.r28;                                       // mr r27,r28: t
            ctx.r20 = 0;                                             // li r20,0: the previous object
            ctx.r11 = 0;                                             // li r11,0: j
            PPC_STORE_U32(ctx.r1 + 80, U32(ctx.r11));                // stw r11,80(r1)
            while (S32(PPC_LOAD_U32(ctx.r1 + 80)) < S32(ctx.r23)) {  // lwz r11,80(r1); cmpw r11,r23; bge
                ctx.r7 = PPC_LOAD_U32(ctx.r1 + 80);                  // lwz r7,80(r1)
                ctx.r11 = PPC_LOAD_U32(ctx.r25 + plan::kConstructor);  // lwz r11,20(r25)
                if (U32(ctx.r11) != 0) {                             // cmplwi r11,0; beq the plain header
                    ctx.r6 = ctx.r21;                                // mr r6,r21
                    ctx.r5 = ctx.r22;                                // mr r5,r22
                    ctx.r4 = ctx.r27;                                // mr r4,r27
                    ctx.r3 = ctx.r26;                                // mr r3,r26
                    ctx.ctr = ctx.r11;                               // mtctr r11
                    ctx.lr = sites::kInitConstructor;                // bctrl
                    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
                } else {
                    ctx.r3 = ctx.r27;                                // mr r3,r27
                    if (U32(ctx.r3) != 0) {                          // cmplwi r27,0; beq past it
                        ctx.r6 = ctx.r7;                             // mr r6,r7
                        ctx.r5 = ctx.r21;                            // mr r5,r21
                        ctx.r4 = ctx.r22;                            // mr r4,r22
                        Call(ctx, base, &sub_820FBB20, sites::kInitPlain);  // bl PoolObject::PoolObject
                    }
                    ctx.r3 = ctx.r27;                                // mr r3,r27
                }
                PPC_STORE_U32(ctx.r3 + po::kPrevious, U32(ctx.r20)); // stw r20,20(r3)
                ctx.r20 = ctx.r3;                                    // mr r20,r3
                ctx.r27 = PPC_LOAD_U32(ctx.r3 + po::kNext);          // lwz r27,24(r3)
                ctx.r11 = PPC_LOAD_U32(ctx.r1 + 80);                 // lwz r11,80(r1)
                ctx.r11 = U32(ctx.r11 + 1);                          // addi r11,r11,1
                PPC_STORE_U32(ctx.r1 + 80, U32(ctx.r11));            // stw r11,80(r1)
            }
            ctx.r11 = 0;                                             // li r11,0
            PPC_STORE_U32(ctx.r20 + po::kNext, U32(ctx.r11));        // stw r11,24(r20)
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r24 + desc::kFirst);              // lwz r11,12(r24)
        ctx.r10 = 0;                                                 // li r10,0
        PPC_STORE_U32(ctx.r24 + desc::kFreeHead, U32(ctx.r11));      // stw r11,16(r24)
        PPC_STORE_U32(ctx.r24 + desc::kInUseHead, U32(ctx.r10));     // stw r10,20(r24)
        // The cursor: object count x header size + data areas x data size.
        // qel-fix: the data of every object is reserved (BlockBytes), so the
        // next pool starts past the larger of the two counts' data.
        ctx.r10 = PPC_LOAD_U32(ctx.r25 + plan::kDataAreas);          // lwz r10,16(r25)
        if (U32(ctx.r10) < U32(ctx.r23)) ctx.r10 = ctx.r23;
        ctx.r11 = U32(Mullw(ctx.r23, ctx.r22));                      // mullw r11,r23,r22
        ctx.r10 = U32(Mullw(ctx.r10, ctx.r21));                      // mullw r10,r10,r21
        ctx.r28 = U32(ctx.r28 + ctx.r11);                            // add r28,r28,r11
        ctx.r28 = U32(ctx.r28 + ctx.r10);                            // add r28,r28,r10
        ctx.r26 = U32(ctx.r26 + 1);                                  // addi r26,r26,1
    }
    guest_frames::Close(ctx, base, frames::kInit, kInitSaved);
}

// sub_820FBDC8 ObjectPools::Shutdown(r3 pools): every object of every pool
// reset through its class (slot 2), then the block freed and the header
// zeroed; with no block the header keeps its words.
PPC_FUNC_IMPL(__imp__sub_820FBDC8) {
    guest_frames::Open(ctx, base, frames::kShutdown, kShutdownSaved);
    ctx.r31 = ctx.r3;                                                // mr r31,r3
    ctx.r30 = 0;                                                     // li r30,0: i
    while (S32(ctx.r30) < S32(PPC_LOAD_U32(ctx.r31 + pools::kCount))) {  // lwz r11,0(r31); cmpw r30,r11; bge
        ctx.r29 = 0;                                                 // li r29,0: j
        for (;;) {
            Descriptor(ctx, base, ctx.r31, ctx.r30);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + desc::kObjects);        // lwz r10,0(r11)
            if (S32(ctx.r29) >= S32(ctx.r10)) break;                 // cmpw r29,r10; bge the next pool
            ObjectOf(ctx, base, ctx.r29);
            if (U32(ctx.r3) != 0) {                                  // cmplwi r3,0; beq past it
                guest_frames::CallSlot(ctx, base, po::kResetSlot, sites::kShutdownReset);  // bctrl Reset
            }
            ctx.r29 = U32(ctx.r29 + 1);                              // addi r29,r29,1
        }
        ctx.r30 = U32(ctx.r30 + 1);                                  // addi r30,r30,1
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + pools::kBlock);                  // lwz r3,4(r31)
    if (U32(ctx.r3) != 0) {                                          // cmplwi r3,0; beq the end
        // qel-fix: the title freed the block with the objects' reads still
        // queued or in flight, and a completion then wrote into freed
        // memory. Every read whose context or destination lies in the
        // block (its descriptors and every pool's objects) is withdrawn
        // while queued, or orphaned once started.
        ctx.r30 = ctx.r3;
        const uint32_t block = U32(ctx.r3);
        uint64_t end = uint64_t{block} + uint64_t{desc::kSize} * PPC_LOAD_U32(ctx.r31 + pools::kCount);
        for (uint32_t i = 0; i < PPC_LOAD_U32(ctx.r31 + pools::kCount); ++i) {
            const uint32_t descriptor = U32(block + desc::kSize * i);
            end = std::max(end, PPC_LOAD_U32(descriptor + desc::kFirst) + PoolSpan(base, descriptor));
        }
        const uint32_t span = static_cast<uint32_t>(std::min<uint64_t>(end - block, 0xFFFFFFFFu));
        game_data::orphan_reads::OrphanRange(ctx, base, block, span, sites::kShutdownOrphans);
        ctx.r3 = ctx.r30;                                            // lwz r3,4(r31)
        Call(ctx, base, &sub_822965C8, sites::kShutdownFree);        // bl XPhysicalFree
        ctx.r11 = 0;                                                 // li r11,0
        PPC_STORE_U32(ctx.r31 + pools::kCount, U32(ctx.r11));        // stw r11,0(r31)
        PPC_STORE_U32(ctx.r31 + pools::kBlock, U32(ctx.r11));        // stw r11,4(r31)
    }
    guest_frames::Close(ctx, base, frames::kShutdown, kShutdownSaved);
}

// sub_820FBE80 ObjectPools::Find(r3 pools, r4 i, r5 key) -> r3: the index
// of the first object of the in-use list that is in use and whose key
// equals the key, or -1.
PPC_FUNC_IMPL(__imp__sub_820FBE80) {
    guest_frames::Open(ctx, base, frames::kFind, kListSaved);
    ctx.r30 = ctx.r5;                                                // mr r30,r5
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + desc::kInUseHead);              // lwz r31,20(r11)
    ctx.r29 = 0xFFFFFFFFFFFFFFFFull;                                 // li r29,-1
    while (U32(ctx.r31) != 0) {                                      // cmplwi r31,0; beq the end
        ctx.r11 = flags::Load(base, U32(ctx.r31 + po::kFlags));      // lwz r11,32(r31)
        if ((ctx.r11 & po::kInUse) != 0) {                           // clrlwi. r11,r11,31; beq the next
            ctx.r4 = ctx.r30;                                        // mr r4,r30
            ctx.r3 = ctx.r31;                                        // mr r3,r31
            Call(ctx, base, &sub_820FBA60, sites::kFindKeyEquals);   // bl PoolObject::KeyEquals
            if (U32(ctx.r3) != 0) {                                  // cmplwi r3,0; beq the next
                ctx.r29 = PPC_LOAD_U32(ctx.r31 + po::kIndex);        // lwz r29,16(r31)
                break;
            }
        }
        ctx.r31 = PPC_LOAD_U32(ctx.r31 + po::kNext);                 // lwz r31,24(r31)
    }
    ctx.r3 = ctx.r29;                                                // mr r3,r29
    guest_frames::Close(ctx, base, frames::kFind, kListSaved);
}

// sub_820FBF08 ObjectPools::Acquire(r3 pools, r4 i, r5 key) -> r3: the free
// list's head taken (countdown -1, in use, the key set), moved to the head
// of the in-use list, its index; -1 when the pool is full.
PPC_FUNC_IMPL(__imp__sub_820FBF08) {
    guest_frames::Open(ctx, base, frames::kAcquire, kListSaved);
    ctx.r29 = ctx.r5;                                                // mr r29,r5
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ctx.r30 = ctx.r11;                                               // mr r30,r11
    ctx.r31 = PPC_LOAD_U32(ctx.r30 + desc::kFreeHead);               // lwz r31,16(r30)
    if (U32(ctx.r31) == 0) {                                         // cmplwi r31,0; bne the take
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                              // li r3,-1
        guest_frames::Close(ctx, base, frames::kAcquire, kListSaved);
        return;
    }
    ctx.r11 = 0xFFFFFFFFFFFFFFFFull;                                 // li r11,-1
    PPC_STORE_U32(ctx.r31 + po::kExpiry, U32(ctx.r11));              // stw r11,36(r31)
    // qel-fix: the in-use bit is set by one atomic update (lwz; ori
    // r11,r11,1; stw), against the streaming thread's.
    ctx.r11 = flags::Update(base, U32(ctx.r31 + po::kFlags), 0, po::kInUse).after;
    ctx.r4 = ctx.r29;                                                // mr r4,r29
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    Call(ctx, base, &sub_820FBA00, sites::kAcquireSetKey);           // bl PoolObject::SetKey
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + po::kNext);                     // lwz r11,24(r31)
    PPC_STORE_U32(ctx.r30 + desc::kFreeHead, U32(ctx.r11));          // stw r11,16(r30)
    if (U32(ctx.r11) != 0) {                                         // cmplwi r11,0; beq
        ctx.r10 = 0;                                                 // li r10,0
        PPC_STORE_U32(ctx.r11 + po::kPrevious, U32(ctx.r10));        // stw r10,20(r11)
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + desc::kInUseHead);              // lwz r11,20(r30)
    ctx.r10 = 0;                                                     // li r10,0
    PPC_STORE_U32(ctx.r31 + po::kNext, U32(ctx.r11));                // stw r11,24(r31)
    PPC_STORE_U32(ctx.r31 + po::kPrevious, U32(ctx.r10));            // stw r10,20(r31)
    if (U32(ctx.r11) != 0) {                                         // cmplwi r11,0; beq
        PPC_STORE_U32(ctx.r11 + po::kPrevious, U32(ctx.r31));        // stw r31,20(r11)
    }
    PPC_STORE_U32(ctx.r30 + desc::kInUseHead, U32(ctx.r31));         // stw r31,20(r30)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + po::kIndex);                     // lwz r3,16(r31)
    guest_frames::Close(ctx, base, frames::kAcquire, kListSaved);
}

// sub_820FBFD0 ObjectPools::Load(r3 pools, r4 i, r5 j) -> r3: object j of
// pool i, its class's load (slot 1) started when the address is non-zero.
PPC_FUNC_IMPL(__imp__sub_820FBFD0) {
    guest_frames::Open(ctx, base, frames::kLoadObject, kLoadObjectSaved);
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ObjectOf(ctx, base, ctx.r5);
    ctx.r31 = ctx.r3;                                                // mr r31,r3
    if (U32(ctx.r3) != 0) {                                          // cmplwi r3,0; beq the end
        guest_frames::CallSlot(ctx, base, po::kLoadSlot, sites::kLoadObjectLoad);  // bctrl Load
    }
    ctx.r3 = ctx.r31;                                                // mr r3,r31
    guest_frames::Close(ctx, base, frames::kLoadObject, kLoadObjectSaved);
}

// sub_820FC038 ObjectPools::Release(r3 pools, r4 i, r5 j) -> r3: object j
// of pool i reset through its class (slot 2), unlinked from the in-use list
// and pushed on the free list; the object that followed it on the in-use
// list (0 at its end).
PPC_FUNC_IMPL(__imp__sub_820FC038) {
    guest_frames::Open(ctx, base, frames::kRelease, kListSaved);
    Descriptor(ctx, base, ctx.r3, ctx.r4);
    ctx.r30 = ctx.r11;                                               // mr r30,r11
    ObjectOf(ctx, base, ctx.r5);
    ctx.r31 = ctx.r3;                                                // mr r31,r3
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + po::kNext);                     // lwz r29,24(r31)
    guest_frames::CallSlot(ctx, base, po::kResetSlot, sites::kReleaseReset);  // bctrl Reset
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + po::kPrevious);                 // lwz r11,20(r31)
    if (U32(ctx.r11) != 0) {                                         // cmplwi r11,0; beq the head
        PPC_STORE_U32(ctx.r11 + po::kNext, U32(ctx.r29));            // stw r29,24(r11)
    } else {
        PPC_STORE_U32(ctx.r30 + desc::kInUseHead, U32(ctx.r29));     // stw r29,20(r30)
    }
    if (U32(ctx.r29) != 0) {                                         // cmplwi r29,0; beq
        PPC_STORE_U32(ctx.r29 + po::kPrevious, U32(ctx.r11));        // stw r11,20(r29)
    }
    ctx.r10 = 0;                                                     // li r10,0
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + desc::kFreeHead);               // lwz r11,16(r30)
    PPC_STORE_U32(ctx.r31 + po::kPrevious, U32(ctx.r10));            // stw r10,20(r31)
    PPC_STORE_U32(ctx.r31 + po::kNext, U32(ctx.r11));                // stw r11,24(r31)
    if (U32(ctx.r11) != 0) {                                         // cmplwi r11,0; beq
        PPC_STORE_U32(ctx.r11 + po::kPrevious, U32(ctx.r31));        // stw r31,20(r11)
    }
    PPC_STORE_U32(ctx.r30 + desc::kFreeHead, U32(ctx.r31));          // stw r31,16(r30)
    ctx.r3 = ctx.r29;                                                // mr r3,r29
    guest_frames::Close(ctx, base, frames::kRelease, kListSaved);
}
