// Translated functions: a course resource block (a reference count, the load
// request of its archive resource and the shared model) and the load
// request of one archive read: its construction, start, completion on the
// archive's streaming thread, marking data in memory as loaded, its cancel
// (the read withdrawn or orphaned) and destruction; the block's creation,
// its completion that builds the model from the three pieces of the packed
// resource, and its release.
//
// The request's state and handle words are shared with the streaming
// thread: they are stored with release order and loaded with acquire order,
// and every other word of a request is written before the read is queued.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_resources.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "game_data/orphan_reads.h"
#include "guest_frames.h"
#include "packed_table_bounds.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_resources.h"

namespace cr = course_resources;
namespace crb = course_resource;
namespace lr = load_request;
namespace fn = course_resources_fn;
namespace sites = course_resources_sites;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;

std::atomic_ref<uint32_t> Shared(uint8_t* base, uint32_t address) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(base + address));
}
uint32_t LoadShared(uint8_t* base, uint32_t address) {
    return __builtin_bswap32(Shared(base, address).load(std::memory_order_acquire));
}
void StoreShared(uint8_t* base, uint32_t address, uint32_t value) {
    Shared(base, address).store(__builtin_bswap32(value), std::memory_order_release);
}
// The handle word from `from` to `to`; true when it held `from`.
bool SwapHandle(uint8_t* base, uint32_t request, uint32_t from, uint32_t to) {
    uint32_t expected = __builtin_bswap32(from);
    return Shared(base, U32(request + lr::kHandle))
        .compare_exchange_strong(expected, __builtin_bswap32(to), std::memory_order_acq_rel);
}

// The new-request words at r31, state last.
void StoreNewRequest(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = ~0ull;                                              // li r11,-1
    ctx.r10 = 0;                                                  // li r10,0
    ctx.r9 = 1;                                                   // li r9,1
    PPC_STORE_U32(U32(ctx.r31 + lr::kId), U32(ctx.r11));          // stw r11,4(r31)
    StoreShared(base, U32(ctx.r31 + lr::kHandle), U32(ctx.r11));  // stw r11,8(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kBuffer), U32(ctx.r10));      // stw r10,16(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kBufferSize), U32(ctx.r10));  // stw r10,20(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kOwnsBuffer), U32(ctx.r9));   // stw r9,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kCallback), U32(ctx.r10));    // stw r10,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kArgument), U32(ctx.r10));    // stw r10,32(r31)
    StoreShared(base, U32(ctx.r31 + lr::kState), U32(ctx.r10));   // stw r10,12(r31)
}

// r3 = r31 + 16; bl CourseResources::FreeBlock: the owned buffer freed and
// the buffer word cleared.
void FreeBuffer(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = U32(ctx.r31 + lr::kBuffer);   // addi r3,r31,16
    Call(ctx, base, &sub_820F08D0, site);  // CourseResources::FreeBlock
}

// The read of the queued request at r31 given up: withdrawn from the queue,
// or, once started, orphaned so that its completion frees the owned buffer
// and touches the request no more. True when the request's owned buffer is
// its own to free (withdrawn, or the completion has already run).
bool GiveUpRead(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const uint32_t request = U32(ctx.r31);
    const uint32_t handle = LoadShared(base, U32(request + lr::kHandle));
    const bool owns = PPC_LOAD_U32(U32(request + lr::kOwnsBuffer)) != 0;
    ctx.r3 = handle;                       // lwz r3,8(r31)
    Call(ctx, base, &sub_8209DB20, site);  // Archive::Cancel
    if (U32(ctx.r3) != 0) return true;
    const uint32_t buffer = owns ? PPC_LOAD_U32(U32(request + lr::kBuffer)) : 0;
    return game_data::orphan_reads::Orphan(handle, buffer, [base, request] {
               return LoadShared(base, U32(request + lr::kState)) == lr::state::kQueued;
           }) == game_data::orphan_reads::Outcome::kCompleted;
}

// A request the archive's completion marked loaded may still be running its
// callback on the streaming thread (the state is stored before the callback
// is called): nothing of it is reset or freed until that callback returns.
void WaitForCompletion(uint8_t* base, uint32_t request) {
    const uint32_t handle = LoadShared(base, U32(request + lr::kHandle));
    if (handle == lr::kNone || handle == lr::kHandlePending) return;
    game_data::orphan_reads::Orphan(handle, 0, [] { return false; });
}

}  // namespace

// sub_820F0820 CourseResource::OnLoaded(r3 handle, r4 data, r5 size, r6
// block): the block's buffer holds a packed table of the model's three
// pieces; each of the model's requests at +464, +500 and +724 is marked
// loaded with its piece, borrowed; the model is built (its requests reset)
// and given the variant it was last given.
// qel-fix: the title took the three entries at whatever offsets the file
// gives. The table must fit the read (4 + 4 x count <= r5) and each piece
// start below r5; a resource with a piece outside is refused whole with one
// error line, and its model stays unbuilt (its holders keep waiting).
PPC_FUNC_IMPL(__imp__sub_820F0820) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r6);                                               // mr r31,r6
    ctx.r28 = U32(ctx.r5);                                               // the read's size
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + crb::kRequest + lr::kBuffer));  // lwz r30,20(r31)
    const uint32_t size = U32(ctx.r28), table = U32(ctx.r30);
    bool fits = table != 0 && packed_table_bounds::TableInside(base, table, size);
    uint32_t pieces[crb::kPieces] = {};
    for (uint32_t i = 0; fits && i < crb::kPieces; ++i) {
        ctx.r3 = ctx.r30;                                          // mr r3,r30
        ctx.r4 = i;                                                // li r4,i
        ctx.r5 = 0;                                                // li r5,0
        Call(ctx, base, &sub_82294730, sites::kOnLoadedEntry[i]);  // PackedTable::Entry
        pieces[i] = U32(ctx.r3);
        fits = pieces[i] != 0 && U32(pieces[i] - table) < size;
    }
    if (!fits) {
        const uint32_t id = PPC_LOAD_U32(U32(ctx.r31 + crb::kRequest + lr::kId));
        base::Log(base::LogLevel::kError,
                  "course resources: resource {} refused: its table of pieces does not fit its {} bytes at {:08X}",
                  static_cast<int32_t>(id), size, table);
        guest_frames::Close(ctx, base, kFrame, 4);
        return;
    }
    ctx.r29 = U32(ctx.r31 + crb::kModel);  // addi r29,r31,48
    for (uint32_t i = 0; i < crb::kPieces; ++i) {
        ctx.r3 = U32(ctx.r29 + crb::kPieceRequests[i]);                // addi r3,r29,464/500/724
        ctx.r4 = pieces[i];                                            // mr r4,r3 (the entry)
        ctx.r5 = 0;                                                    // li r5,0
        Call(ctx, base, &sub_820F0BF0, sites::kOnLoadedSetLoaded[i]);  // LoadRequest::SetLoaded
    }
    ctx.r3 = ctx.r29;                                                    // mr r3,r29
    ctx.r4 = 1;                                                          // li r4,1
    Call(ctx, base, &sub_820EF368, sites::kOnLoadedBuild);               // SharedModel::Build
    ctx.r3 = ctx.r29;                                                    // mr r3,r29
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29 + shared_model::kSelectedValue));  // lwz r4,1040(r29)
    ctx.r5 = ~0ull;                                                      // li r5,-1
    Call(ctx, base, &sub_820EF568, sites::kOnLoadedValues);              // ModelDraw::SetEntryValuesD
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_820F0920 CourseResource::New() -> r3 a block or 0: 1,104 bytes of
// pages; count 1, its load request, its model.
PPC_FUNC_IMPL(__imp__sub_820F0920) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r3 = 0;                                                   // li r3,0
    ctx.r4 = crb::kSize;                                          // li r4,1104
    ctx.r5 = cr::kAllocType;                                      // lis r5,128; ori r5,r5,4096
    ctx.r6 = cr::kProtection;                                     // li r6,4
    Call(ctx, base, &sub_82295398, sites::kNewAlloc);             // VirtualAlloc
    ctx.r31 = U32(ctx.r3);                                        // mr r31,r3
    if (U32(ctx.r31) != 0) {                                      // cmplwi cr6,r31,0; beq cr6
        ctx.r11 = 1;                                              // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + crb::kCount), U32(ctx.r11));  // stw r11,0(r31)
        ctx.r3 = U32(ctx.r31 + crb::kRequest);                    // addi r3,r31,4
        Call(ctx, base, &sub_820F0C50, sites::kNewRequest);       // LoadRequest::LoadRequest
        ctx.r3 = U32(ctx.r31 + crb::kModel);                      // addi r3,r31,48
        Call(ctx, base, &sub_820EF258, sites::kNewModel);         // SharedModel::SharedModel
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0988 CourseResources::FreeEntry(r3 slot word): the block's model
// destroyed, its request destroyed, the block freed and the word cleared.
// qel-fix: the block's request is cancelled first, so that a read still
// queued is withdrawn and one in flight is orphaned (its completion frees
// the buffer and leaves the freed block alone) before the model it would
// build is destroyed.
PPC_FUNC_IMPL(__imp__sub_820F0988) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                 // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31));  // lwz r30,0(r31)
    if (U32(ctx.r30) != 0) {               // cmplwi cr6,r30,0; beq cr6
        ctx.r3 = U32(ctx.r30 + crb::kRequest);
        Call(ctx, base, &sub_820F0D30, sites::kFreeEntryWithdraw);  // LoadRequest::Cancel
        ctx.r3 = U32(ctx.r30 + crb::kModel);                        // addi r3,r30,48
        Call(ctx, base, &sub_820EF310, sites::kFreeEntryModel);     // SharedModel::~SharedModel
        ctx.r3 = U32(ctx.r30 + crb::kRequest);                      // addi r3,r30,4
        Call(ctx, base, &sub_820F0DB8, sites::kFreeEntryRequest);   // LoadRequest::~LoadRequest
        ctx.r3 = ctx.r31;                                           // mr r3,r31
        Call(ctx, base, &sub_820F08D0, sites::kFreeEntryBlock);     // CourseResources::FreeBlock
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820F0BF0 LoadRequest::SetLoaded(r3 request, r4 buffer, r5 owns):
// data already in memory marked loaded: id -1, handle -1, the buffer, size
// 0, the owns flag, no callback; state 2 last.
PPC_FUNC_IMPL(__imp__sub_820F0BF0) {
    ctx.r11 = ~0ull;                                             // li r11,-1
    ctx.r10 = 0;                                                 // li r10,0
    ctx.r9 = lr::state::kLoaded;                                 // li r9,2
    PPC_STORE_U32(U32(ctx.r3 + lr::kId), U32(ctx.r11));          // stw r11,4(r3)
    StoreShared(base, U32(ctx.r3 + lr::kHandle), U32(ctx.r11));  // stw r11,8(r3)
    PPC_STORE_U32(U32(ctx.r3 + lr::kBuffer), U32(ctx.r4));       // stw r4,16(r3)
    PPC_STORE_U32(U32(ctx.r3 + lr::kBufferSize), U32(ctx.r10));  // stw r10,20(r3)
    PPC_STORE_U32(U32(ctx.r3 + lr::kOwnsBuffer), U32(ctx.r5));   // stw r5,24(r3)
    PPC_STORE_U32(U32(ctx.r3 + lr::kCallback), U32(ctx.r10));    // stw r10,28(r3)
    PPC_STORE_U32(U32(ctx.r3 + lr::kArgument), U32(ctx.r10));    // stw r10,32(r3)
    StoreShared(base, U32(ctx.r3 + lr::kState), U32(ctx.r9));    // stw r9,12(r3)
}

// sub_820F0C20 LoadRequest::OnComplete(r3 handle, r4 data, r5 size, r6
// request): when the handle is the request's, state 2, then its callback
// with r3-r5 as they came and the request's argument in r6. Another handle
// (the request was cancelled or started again) changes nothing.
PPC_FUNC_IMPL(__imp__sub_820F0C20) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r6);  // mr r31,r6
    // The handle word still waits for the archive's answer when the read
    // completes before the queueing call has returned: it is this read's.
    SwapHandle(base, U32(ctx.r31), lr::kHandlePending, U32(ctx.r3));
    ctx.r11 = LoadShared(base, U32(ctx.r31 + lr::kHandle));          // lwz r11,8(r31)
    if (U32(ctx.r11) == U32(ctx.r3)) {                               // cmpw cr6,r11,r3; bne cr6,done
        ctx.r10 = lr::state::kLoaded;                                // li r10,2
        StoreShared(base, U32(ctx.r31 + lr::kState), U32(ctx.r10));  // stw r10,12(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + lr::kCallback));        // lwz r11,28(r31)
        if (U32(ctx.r11) != 0) {                                     // cmplwi cr6,r11,0; beq cr6,done
            ctx.r6 = PPC_LOAD_U32(U32(ctx.r31 + lr::kArgument));     // lwz r6,32(r31)
            ctx.ctr = ctx.r11;                                       // mtctr r11
            ctx.lr = sites::kOnCompleteCallback;
            PPC_CALL_INDIRECT_FUNC(ctx.ctr);  // bctrl
        }
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0C50 LoadRequest::LoadRequest(r3 request) -> r3 request: its class
// table and the new-request words.
PPC_FUNC_IMPL(__imp__sub_820F0C50) {
    ctx.r8 = Lis(lr::kVtableWord);                          // lis r8,-32256
    ctx.r8 = Join(ctx.r8, Low(lr::kVtableWord));            // addi r8,r8,26424
    PPC_STORE_U32(U32(ctx.r3 + lr::kVtable), U32(ctx.r8));  // stw r8,0(r3)
    const uint64_t saved = ctx.r31;
    ctx.r31 = ctx.r3;
    StoreNewRequest(ctx, base);
    ctx.r31 = saved;
}

// sub_820F0C90 LoadRequest::Start(r3 request, r4 id, r5 buffer or 0, r6
// callback, r7 argument): the id and its size; the given buffer, borrowed,
// or pages of that size, owned; the read queued with OnComplete and the
// request; state 1 (queued), callback, argument and handle.
// qel-fix: a resource of size 0, or no buffer, starts no read (an owned
// buffer of 0 bytes is address 0, and the read and the completion would use
// guest 0); a queue that refuses the read (-1) leaves no request waiting
// for a completion that never comes. Each gives one error line, and leaves
// the request in state 0 without an owned buffer.
// qel-fix: the words the completion reads are stored before the read is
// queued, the handle word waiting for the archive's answer, so that a read
// completing before the queueing call returns is neither dropped nor set
// back to queued.
PPC_FUNC_IMPL(__imp__sub_820F0C90) {
    guest_frames::Open(ctx, base, kFrame, 5);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                       // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                       // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                       // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                       // mr r27,r7
    PPC_STORE_U32(U32(ctx.r31 + lr::kId), U32(ctx.r30));         // stw r30,4(r31)
    ctx.r3 = ctx.r30;                                            // mr r3,r30
    Call(ctx, base, &sub_820A0678, sites::kStartSize);           // Archive::ResourceSize
    PPC_STORE_U32(U32(ctx.r31 + lr::kBufferSize), U32(ctx.r3));  // stw r3,20(r31)
    const int32_t id = static_cast<int32_t>(U32(ctx.r30));
    const uint32_t size = U32(ctx.r3);
    if (U32(ctx.r29) != 0) {                                          // cmplwi cr6,r29,0; beq cr6,own
        PPC_STORE_U32(U32(ctx.r31 + lr::kBuffer), U32(ctx.r29));      // stw r29,16(r31)
        ctx.r11 = 0;                                                  // li r11,0
        PPC_STORE_U32(U32(ctx.r31 + lr::kOwnsBuffer), U32(ctx.r11));  // stw r11,24(r31)
    } else {
        ctx.r11 = 0;
        if (size != 0) {
            ctx.r4 = ctx.r3;                                     // mr r4,r3
            ctx.r3 = 0;                                          // li r3,0
            ctx.r5 = cr::kAllocType;                             // lis r5,128; ori r5,r5,4096
            ctx.r6 = cr::kProtection;                            // li r6,4
            Call(ctx, base, &sub_82295398, sites::kStartAlloc);  // VirtualAlloc
            ctx.r11 = U32(ctx.r3);
        }
        PPC_STORE_U32(U32(ctx.r31 + lr::kBuffer), U32(ctx.r11));      // stw r3,16(r31)
        ctx.r11 = 1;                                                  // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + lr::kOwnsBuffer), U32(ctx.r11));  // stw r11,24(r31)
    }
    const uint32_t buffer = PPC_LOAD_U32(U32(ctx.r31 + lr::kBuffer));
    if (size == 0 || buffer == 0) {
        if (size == 0)
            base::Log(base::LogLevel::kError, "course resources: resource {} has no data to read", id);
        else
            base::Log(base::LogLevel::kError, "course resources: no buffer for the {} bytes of resource {}", size, id);
        StoreShared(base, U32(ctx.r31 + lr::kHandle), lr::kNone);
        StoreShared(base, U32(ctx.r31 + lr::kState), lr::state::kIdle);
        guest_frames::Close(ctx, base, kFrame, 5);
        return;
    }
    PPC_STORE_U32(U32(ctx.r31 + lr::kCallback), U32(ctx.r28));  // stw r28,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + lr::kArgument), U32(ctx.r27));  // stw r27,32(r31)
    StoreShared(base, U32(ctx.r31 + lr::kHandle), lr::kHandlePending);
    ctx.r11 = lr::state::kQueued;                                // li r11,1
    StoreShared(base, U32(ctx.r31 + lr::kState), U32(ctx.r11));  // stw r11,12(r31)
    ctx.r3 = ctx.r30;                                            // mr r3,r30
    ctx.r4 = buffer;                                             // lwz r4,16(r31)
    ctx.r5 = Lis(fn::kOnComplete);                               // lis r11,-32241
    ctx.r5 = Join(ctx.r5, Low(fn::kOnComplete));                 // addi r5,r11,3104
    ctx.r6 = ctx.r31;                                            // mr r6,r31
    ctx.r7 = 0;                                                  // li r7,0
    ctx.r8 = 0;                                                  // li r8,0
    Call(ctx, base, &sub_8209DE48, sites::kStartQueue);          // Archive::ResourceById
    const uint32_t handle = U32(ctx.r3);
    if (handle == lr::kNone) {
        base::Log(base::LogLevel::kError, "course resources: the archive refused the read of resource {}", id);
        // Nothing was queued: no completion can come for it.
        StoreShared(base, U32(ctx.r31 + lr::kHandle), lr::kNone);
        StoreShared(base, U32(ctx.r31 + lr::kState), lr::state::kIdle);
        if (PPC_LOAD_U32(U32(ctx.r31 + lr::kOwnsBuffer)) != 0) FreeBuffer(ctx, base, sites::kStartQueue + 8);
        guest_frames::Close(ctx, base, kFrame, 5);
        return;
    }
    SwapHandle(base, U32(ctx.r31), lr::kHandlePending, handle);  // stw r3,8(r31)
    guest_frames::Close(ctx, base, kFrame, 5);
}

// sub_820F0D30 LoadRequest::Cancel(r3 request): an owned buffer of a loaded
// request freed, a queued read given up; every word back to the new-request
// values.
// qel-fix: the title withdrew only a queued read of an owned buffer, kept
// that buffer allocated, and let a started read land in it and run its
// completion on the reset (or freed) request. A queued read, owned or
// borrowed, is withdrawn, and an owned buffer freed; a started one is
// orphaned: its completion runs no callback and frees the owned buffer once
// the read has landed. A loaded request is reset only once its completion's
// callback has returned.
PPC_FUNC_IMPL(__imp__sub_820F0D30) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                   // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + lr::kOwnsBuffer));  // lwz r11,24(r31)
    ctx.r10 = LoadShared(base, U32(ctx.r31 + lr::kState));   // lwz r10,12(r31)
    if (U32(ctx.r10) == lr::state::kQueued) {                // cmpwi cr6,r10,1; bne cr6
        const bool owns = U32(ctx.r11) != 0;
        if (GiveUpRead(ctx, base, sites::kCancelArchive) && owns) FreeBuffer(ctx, base, sites::kCancelFree);
    } else if (U32(ctx.r10) == lr::state::kLoaded) {  // cmpwi cr6,r10,2; bne cr6
        WaitForCompletion(base, U32(ctx.r31));
        if (U32(ctx.r11) != 0) FreeBuffer(ctx, base, sites::kCancelFree);
    }
    StoreNewRequest(ctx, base);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0DB8 LoadRequest::~LoadRequest(r3 request): its class table, the
// cancel, the root class table.
PPC_FUNC_IMPL(__imp__sub_820F0DB8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
    ctx.r11 = Lis(lr::kVtableWord);                                 // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(lr::kVtableWord));                  // addi r11,r11,26424
    PPC_STORE_U32(U32(ctx.r31 + lr::kVtable), U32(ctx.r11));        // stw r11,0(r31)
    Call(ctx, base, &sub_820F0D30, sites::kRequestDestructCancel);  // LoadRequest::Cancel
    ctx.r11 = Lis(cr::kRootVtableWord);                             // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(cr::kRootVtableWord));              // addi r11,r11,2908
    PPC_STORE_U32(U32(ctx.r31 + lr::kVtable), U32(ctx.r11));        // stw r11,0(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820F0E00 LoadRequest::Delete(r3 request, r4 flags) -> r3 request: the
// destructor; operator delete when flags bit 0 is set.
PPC_FUNC_IMPL(__imp__sub_820F0E00) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = U32(ctx.r3);                                          // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                          // mr r30,r4
    Call(ctx, base, &sub_820F0DB8, sites::kRequestDeleteDestruct);  // LoadRequest::~LoadRequest
    if ((U32(ctx.r30) & cr::kDeleteFlag) != 0) {                    // clrlwi r11,r30,31; cmplwi; beq
        ctx.r3 = ctx.r31;                                           // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kRequestDeleteFree);  // operator delete
    }
    ctx.r3 = ctx.r31;  // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 2);
}

static_assert(Built(fn::kOnComplete) == fn::kOnComplete && Built(lr::kVtableWord) == lr::kVtableWord);
