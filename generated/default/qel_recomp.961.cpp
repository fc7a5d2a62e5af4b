// Translated functions: the resource block's loads and release. A block
// reads one archive resource into pages of its own (LoadResourceBlock) or
// into the scene's staging buffer (LoadResourceBlockShared, the scene's
// words +5056 and +5060), and gives the pages back (ReleaseBlock). The
// block's state word is also written by completions on the archive's
// streaming thread, so it is stored and read as a shared word.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/scene.h, scene_core::sites).
#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "game_data/orphan_reads.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scene.h"

namespace rb = scene_core::resource_block;
namespace rec = scene_core::record;
namespace fn = scene_core::fn;
namespace sites = scene_core::sites;
namespace orphans = game_data::orphan_reads;

using namespace ppc_ops;

namespace {

// The loads keep the block in r31, the id in r30, the context in r29 and
// the callback in r28; the release the block in r31.
constexpr uint32_t kLoadFrame = 128;
constexpr unsigned kLoadSaved = 4;
constexpr uint32_t kReleaseFrame = 96;
constexpr unsigned kReleaseSaved = 1;

static_assert(fn::kResourceSize == 0x820A0678u && fn::kResourceById == 0x8209DE48u);
static_assert(fn::kCancel == 0x8209DB20u);

// lis r11,-32148; lwz r11,11844(r11): the scene record.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kSceneLow = static_cast<int32_t>(scene_core::global::kScene & 0xFFFFu);
static_assert((scene_core::global::kScene & 0x8000u) == 0);

void StoreState(uint8_t* base, uint64_t block, uint32_t state) {
    guest::StoreSharedWord(base, U32(block + rb::kState), state);
}

// +0 = id; the size asked of the archive into r3 and +8.
void StoreIdAndSize(PPCContext& ctx, uint8_t* base, uint32_t after_size) {
    PPC_STORE_U32(ctx.r31 + rb::kId, U32(ctx.r30));           // stw r30,0(r31)
    ctx.r3 = ctx.r30;                                         // mr r3,r30
    Call(ctx, base, &sub_820A0678, after_size);               // bl Archive::ResourceSize
    PPC_STORE_U32(ctx.r31 + rb::kBytes, U32(ctx.r3));         // stw r3,8(r31)
}

// A load's start: its frame, the arguments kept, +0 = id and the size in r3
// and +8.
void OpenLoad(PPCContext& ctx, uint8_t* base, uint32_t after_size) {
    guest_frames::Open(ctx, base, kLoadFrame, kLoadSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r28 = ctx.r6;  // mr r28,r6
    StoreIdAndSize(ctx, base, after_size);
}

// Archive::ResourceById(id, buffer r4, callback, context, 0, 0) -> r3.
void StartRead(PPCContext& ctx, uint8_t* base, uint32_t after_read) {
    ctx.r8 = 0;              // li r8,0
    ctx.r7 = 0;              // li r7,0
    ctx.r6 = ctx.r29;        // mr r6,r29
    ctx.r5 = ctx.r28;        // mr r5,r28
    ctx.r3 = ctx.r30;        // mr r3,r30
    Call(ctx, base, &sub_8209DE48, after_read);  // bl Archive::ResourceById
}

// qel-fix helper: no read is started; the block is left with nothing to
// load (state 1), its buffer word 0 when `clear_buffer`, r3 = 0, and one
// warning line says why. r31 = block, r30 = id.
void LeaveUnread(PPCContext& ctx, uint8_t* base, std::string_view why, bool clear_buffer) {
    base::Log(base::LogLevel::kWarning, "resource block {:08X}: resource {}: {}; it is not read", U32(ctx.r31),
              U32(ctx.r30), why);
    if (clear_buffer) PPC_STORE_U32(ctx.r31 + rb::kBuffer, 0);
    StoreState(base, ctx.r31, rb::kNoBlock);
    ctx.r3 = 0;
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}

constexpr std::string_view kQueueFull = "the archive refused the read (its queue is full)";
constexpr std::string_view kEmpty = "its size is 0";

}  // namespace

// sub_820D07C8 ModelDraw::LoadResourceBlock(r3 block, r4 id, r5 context, r6
// callback) -> r3 1 when the read started, else 0: the resource's size, its
// own pages, the read into them.
PPC_FUNC_IMPL(__imp__sub_820D07C8) {
    OpenLoad(ctx, base, sites::kLoadAfterSize);
    // qel-fix: an empty resource (or an id the archive does not know, which
    // it answers with size 0) was left unread without a word; the block is
    // left with nothing to load as the title does, with one line.
    if (U32(ctx.r3) == 0) {  // cmplwi r3,0; bne; li r11,1; stw r11,20(r31); li r3,0
        LeaveUnread(ctx, base, kEmpty, false);
        return;
    }
    ctx.r4 = ctx.r3;                                           // mr r4,r3
    ctx.r6 = scene_core::kPageReadWrite;                       // li r6,4
    ctx.r5 = scene_core::kMemCommit;                           // li r5,4096
    ctx.r3 = 0;                                                // li r3,0
    Call(ctx, base, &sub_82295398, sites::kLoadAfterAlloc);    // bl VirtualAlloc
    PPC_STORE_U32(ctx.r31 + rb::kBuffer, U32(ctx.r3));         // stw r3,16(r31)
    // qel-fix: the title starts the read whatever VirtualAlloc answered, so
    // with no pages the archive wrote the resource from guest address 0 on.
    // With no block the read is not started: the block is left with nothing
    // to load, as for an empty resource.
    if (U32(ctx.r3) == 0) {
        LeaveUnread(ctx, base, "no pages for it", false);
        return;
    }
    ctx.r4 = ctx.r3;  // mr r4,r3
    StartRead(ctx, base, sites::kLoadAfterRead);
    PPC_STORE_U32(ctx.r31 + rb::kRequest, U32(ctx.r3));  // stw r3,4(r31)
    // qel-fix: a full request queue answers -1, which the title kept as a
    // read that never completes: the block waited in state 2 for ever with
    // its pages held. The pages are given back and the block is left with
    // nothing to load.
    if (U32(ctx.r3) == rb::kNoRequest) {
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + rb::kBuffer);
        ctx.r4 = 0;
        ctx.r5 = scene_core::kMemRelease;
        Call(ctx, base, &sub_82295330, sites::kLoadAfterGiveBack);  // VirtualFree
        LeaveUnread(ctx, base, kQueueFull, true);
        return;
    }
    StoreState(base, ctx.r31, rb::kReading);  // li r11,2; stw r11,20(r31)
    ctx.r3 = 1;                               // li r3,1
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}

// sub_820D0860 ModelDraw::LoadResourceBlockShared(r3 block, r4 id, r5
// context, r6 callback) -> r3 1 when the read started, else 0: the read
// into the scene's staging buffer when the resource is smaller than it.
PPC_FUNC_IMPL(__imp__sub_820D0860) {
    OpenLoad(ctx, base, sites::kSharedAfterSize);
    ctx.r11 = kGlobalsHigh;                                        // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kSceneLow);                   // lwz r11,11844(r11)
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + rec::kStagingSize);           // lwz r10,5060(r11)
    // qel-fix: an empty resource (or an unknown id) gets one line, as in the
    // own-pages load; the block is left as the title leaves it.
    if (U32(ctx.r3) == 0) {  // cmplwi r3,0; beq; li r11,1; stw r11,20(r31); li r3,0
        LeaveUnread(ctx, base, kEmpty, false);
        return;
    }
    if (U32(ctx.r3) >= U32(ctx.r10)) {                             // cmplw r3,r10; bge
        StoreState(base, ctx.r31, rb::kNoBlock);                   // li r11,1; stw r11,20(r31)
        ctx.r3 = 0;                                                // li r3,0
        guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
        return;
    }
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + rec::kStaging);                // lwz r4,5056(r11)
    // qel-fix: a scene without a staging buffer (its words 0) had the read
    // land from guest address 0 on; it is not started.
    if (U32(ctx.r4) == 0) {
        LeaveUnread(ctx, base, "the scene has no staging buffer", false);
        return;
    }
    PPC_STORE_U32(ctx.r31 + rb::kBuffer, U32(ctx.r4));   // stw r4,16(r31)
    StartRead(ctx, base, sites::kSharedAfterRead);
    PPC_STORE_U32(ctx.r31 + rb::kRequest, U32(ctx.r3));  // stw r3,4(r31)
    // qel-fix: a full request queue answers -1, kept by the title as a read
    // that never completes; the block is left with nothing to load and no
    // borrowed buffer.
    if (U32(ctx.r3) == rb::kNoRequest) {
        LeaveUnread(ctx, base, kQueueFull, true);
        return;
    }
    StoreState(base, ctx.r31, rb::kReading);               // li r11,2; stw r11,20(r31)
    ctx.r10 = 1;                                            // li r10,1
    PPC_STORE_U32(ctx.r31 + rb::kBorrowed, U32(ctx.r10));   // stw r10,12(r31)
    ctx.r3 = 1;                                             // li r3,1
    guest_frames::Close(ctx, base, kLoadFrame, kLoadSaved);
}

// sub_820D0758 ModelDraw::ReleaseBlock(r3 block): frees an owned block
// (+12 = 0, +16 non-zero); +16 ends 0 in every case.
PPC_FUNC_IMPL(__imp__sub_820D0758) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    // qel-fix: the title frees the block whatever its read is doing, so a
    // read still queued or in flight landed in freed pages (or in the
    // staging buffer another block now uses) and its completion ran with
    // the block's buffer word cleared. A read not yet started is withdrawn;
    // one already started is orphaned: its completion runs no callback and
    // frees the owned pages once the read has landed. The block's words end
    // as the title leaves them. A release from inside the read's own
    // completion has nothing left to withdraw.
    const uint32_t block = U32(ctx.r31);
    const uint32_t buffer = guest::LoadSharedWord(base, block + rb::kBuffer);
    const uint32_t ticket = PPC_LOAD_U32(ctx.r31 + rb::kRequest);
    if (buffer != 0 && ticket != rb::kNoRequest && guest::LoadSharedWord(base, block + rb::kState) == rb::kReading &&
        !orphans::InCompletionOf(ticket)) {
        ctx.r3 = ticket;
        Call(ctx, base, &sub_8209DB20, sites::kReleaseAfterCancel);  // Archive::Cancel
        if (U32(ctx.r3) == 0) {
            const bool owned = PPC_LOAD_U32(ctx.r31 + rb::kBorrowed) == 0;
            const orphans::Outcome outcome = orphans::Orphan(ticket, owned ? buffer : 0, [&] {
                return guest::LoadSharedWord(base, block + rb::kState) == rb::kReading &&
                       guest::LoadSharedWord(base, block + rb::kBuffer) == buffer;
            });
            if (outcome == orphans::Outcome::kOrphaned) {
                guest::StoreSharedWord(base, block + rb::kBuffer, 0);
                guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
                return;
            }
        }
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rb::kBorrowed);        // lwz r11,12(r31)
    if (U32(ctx.r11) == 0) {                                // cmplwi r11,0; bne
        ctx.r3 = guest::LoadSharedWord(base, block + rb::kBuffer);  // lwz r3,16(r31)
        if (U32(ctx.r3) != 0) {                             // cmplwi r3,0; beq
            ctx.r5 = 0;                                     // li r5,0
            ctx.r4 = 0;                                     // li r4,0
            ctx.r5 = ctx.r5 | scene_core::kMemRelease;      // ori r5,r5,32768
            Call(ctx, base, &sub_82295330, sites::kReleaseAfterFree);  // bl VirtualFree
        }
    }
    ctx.r11 = 0;                                            // li r11,0
    guest::StoreSharedWord(base, block + rb::kBuffer, U32(ctx.r11));  // stw r11,16(r31)
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}
