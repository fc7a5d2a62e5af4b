// Translated functions: the trackside zone file slots. A slot loads one
// zone's file of shots: LoadZone resets the slot and asks for the zone's
// resource, Load takes pages for it and queues the archive's read with
// OnLoaded as its completion; ReleaseFile gives the pages back, and the
// destructor releases the file when the race mode's record goes.
//
// A slot may be reset or destroyed while its read is in flight (the race
// ends with loads outstanding). Its buffer is then handed to the archive's
// list of orphaned reads in place of being freed: the late completion runs
// no callback, so it writes nothing into the slot, and frees the buffer once
// the read has landed in it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include "base/log.h"
#include "game_data/orphan_reads.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/mode_construction.h"
#include "records/trackside_cameras.h"
#include "trackside_slot_state.h"

PPC_FUNC(sub_82152028);  // TracksideZoneSlot::ReleaseFile
PPC_FUNC(sub_82152D38);  // TracksideZoneSlot::Reset
PPC_FUNC(sub_82152D80);  // TracksideZoneSlot::Load
PPC_FUNC(sub_82152D28);  // TracksideZoneSlot::~TracksideZoneSlot
PPC_FUNC(sub_820A0678);  // Archive::ResourceSize
PPC_FUNC(sub_8209DE48);  // Archive::ResourceById
PPC_FUNC(sub_82295398);  // VirtualAlloc
PPC_FUNC(sub_82295330);  // VirtualFree

namespace tc = trackside_cameras;
namespace ts = trackside_cameras::slot;
namespace state = trackside_cameras::slot::state;
namespace slot_state = trackside_slot_state;

using namespace ppc_ops;

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// Frames: ReleaseFile r31; Reset r31; Load and LoadZone r29..r31; the
// destructors r31 (the deleting one r30, r31).
constexpr uint32_t kReleaseFrame = 96;
constexpr uint32_t kResetFrame = 96;
constexpr uint32_t kLoadFrame = 112;
constexpr uint32_t kLoadZoneFrame = 112;
constexpr uint32_t kDestroyFrame = 96;
constexpr uint32_t kDeleteFrame = 96;

// The return addresses.
constexpr uint32_t kReleaseAfterFree = tc::fn::kReleaseFile + 0x30;
constexpr uint32_t kResetAfterRelease = tc::fn::kSlotReset + 0x18;
constexpr uint32_t kLoadAfterSize = tc::fn::kSlotLoad + 0x20;
constexpr uint32_t kLoadAfterAlloc = tc::fn::kSlotLoad + 0x38;
constexpr uint32_t kLoadAfterRequest = tc::fn::kSlotLoad + 0x64;
constexpr uint32_t kLoadZoneAfterRelease = tc::fn::kLoadZone + 0x40;
constexpr uint32_t kLoadZoneAfterReset = tc::fn::kLoadZone + 0x48;
constexpr uint32_t kLoadZoneAfterLoad = tc::fn::kLoadZone + 0x5C;
constexpr uint32_t kDestroyAfterRelease = tc::fn::kSlotDestroy + 0x0C;
constexpr uint32_t kDeleteAfterDestroy = tc::fn::kSlotDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = tc::fn::kSlotDelete + 0x2C;
static_assert(kDestroyAfterRelease < tc::fn::kSlotReset && kResetAfterRelease < tc::fn::kSlotLoad);
static_assert(kLoadAfterRequest < tc::fn::kLoadZone);

// Gives up a read in flight: true when the read was orphaned, so that its
// completion frees `buffer` and touches the slot no more; false when it has
// already completed (or the slot holds no request), the buffer the slot's.
bool OrphanRead(uint8_t* base, uint32_t slot, uint32_t buffer) {
    if (slot_state::Load(base, slot) != state::kRequested) return false;
    const uint32_t handle = PPC_LOAD_U32(slot + ts::kHandle);
    if (handle == kNone) return false;
    return game_data::orphan_reads::Orphan(handle, buffer, [base, slot] {
               return slot_state::Load(base, slot) == state::kRequested;
           }) == game_data::orphan_reads::Outcome::kOrphaned;
}

}  // namespace

// sub_82152028 TracksideZoneSlot::ReleaseFile(r3 slot): when the buffer
// (+20) is not 0, VirtualFree(buffer, 0, release) and +20 = 0.
// qel-fix: while the slot's read is in flight the title freed the buffer the
// read was about to land in, and the completion then fixed up the freed
// pages and wrote the slot. The read is orphaned instead (its completion
// frees the buffer); +20 is cleared either way.
PPC_FUNC_IMPL(__imp__sub_82152028) {
    guest_frames::Open(ctx, base, kReleaseFrame, 1);
    ctx.r31 = U32(ctx.r3);                              // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ts::kBuffer);  // lwz r3,20(r31)
    if (U32(ctx.r3) != 0) {                             // cmplwi r3,0; beq
        if (!OrphanRead(base, U32(ctx.r31), U32(ctx.r3))) {
            ctx.r4 = 0;                                         // li r4,0
            ctx.r5 = ts::kFreeType;                             // li r5,-32768; clrlwi r5,r5,16
            Call(ctx, base, &sub_82295330, kReleaseAfterFree);  // VirtualFree
        }
        ctx.r11 = 0;                                              // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + ts::kBuffer, U32(ctx.r11));  // stw r11,20(r31)
    }
    guest_frames::Close(ctx, base, kReleaseFrame, 1);
}

// sub_82152D38 TracksideZoneSlot::Reset(r3 slot): ReleaseFile, then zone -1,
// handle -1, buffer 0, state 0 (stored last).
PPC_FUNC_IMPL(__imp__sub_82152D38) {
    guest_frames::Open(ctx, base, kResetFrame, 1);
    ctx.r31 = U32(ctx.r3);                                    // mr r31,r3
    Call(ctx, base, &sub_82152028, kResetAfterRelease);       // TracksideZoneSlot::ReleaseFile
    ctx.r11 = kNone;                                          // li r11,-1
    ctx.r10 = 0;                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + ts::kZone, U32(ctx.r11));    // stw r11,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + ts::kHandle, U32(ctx.r11));  // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + ts::kBuffer, U32(ctx.r10));  // stw r10,20(r31)
    slot_state::Store(base, U32(ctx.r31), U32(ctx.r10));      // stw r10,24(r31)
    guest_frames::Close(ctx, base, kResetFrame, 1);
}

// sub_82152D80 TracksideZoneSlot::Load(r3 slot, r4 resource id): state 1;
// size = Archive::ResourceSize(id); +20 = VirtualAlloc(0, size, commit,
// read-write); +16 = Archive::ResourceById(id, buffer, OnLoaded, slot, 0,
// 0); state 2.
// qel-fix: an unknown id has size 0, the page allocation then answers 0 and
// the title's read wrote the file at guest 0. With a size or a buffer of 0
// the slot goes back to state 0 without a request (+20 stays 0), with one
// error line for the zone.
// qel-fix: the title stores state 2 after the request returns, over the 3 of
// a completion that has already run on the streaming thread, and the slot
// then waits for ever. State 2 replaces only the 1 of this call.
PPC_FUNC_IMPL(__imp__sub_82152D80) {
    guest_frames::Open(ctx, base, kLoadFrame, 3);
    ctx.r31 = U32(ctx.r3);                                // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                // mr r30,r4
    ctx.r11 = state::kAllocating;                         // li r11,1
    slot_state::Store(base, U32(ctx.r31), U32(ctx.r11));  // stw r11,24(r31)
    ctx.r3 = ctx.r30;                                     // mr r3,r30
    Call(ctx, base, &sub_820A0678, kLoadAfterSize);       // Archive::ResourceSize
    ctx.r29 = U32(ctx.r3);                                // mr r29,r3
    const char* refused = nullptr;
    if (U32(ctx.r29) == 0) {
        refused = "the archive has no such resource (size 0)";
    } else {
        ctx.r3 = 0;                                              // li r3,0
        ctx.r4 = ctx.r29;                                        // mr r4,r29
        ctx.r5 = ts::kAllocType;                                 // li r5,4096
        ctx.r6 = ts::kProtect;                                   // li r6,4
        Call(ctx, base, &sub_82295398, kLoadAfterAlloc);         // VirtualAlloc
        PPC_STORE_U32(U32(ctx.r31) + ts::kBuffer, U32(ctx.r3));  // stw r3,20(r31)
        if (U32(ctx.r3) == 0) refused = "no pages for its buffer";
    }
    if (refused != nullptr) {
        const int32_t zone = static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31) + ts::kZone));
        if (slot_state::FirstReport(zone))
            base::Log(base::LogLevel::kError,
                      "TracksideZoneSlot::Load: zone {} (resource {}, {} bytes) is not loaded: {}", zone, U32(ctx.r30),
                      U32(ctx.r29), refused);
        slot_state::Store(base, U32(ctx.r31), state::kEmpty);
        guest_frames::Close(ctx, base, kLoadFrame, 3);
        return;
    }
    ctx.r4 = ctx.r3;   // mr r4,r3
    ctx.r3 = ctx.r30;  // mr r3,r30
    ctx.r5 = Lis(tc::fn::kOnLoaded);
    ctx.r5 = Join(ctx.r5, Low(tc::fn::kOnLoaded));           // addi r5,r5,OnLoaded@l
    ctx.r6 = ctx.r31;                                        // mr r6,r31
    ctx.r7 = 0;                                              // li r7,0
    ctx.r8 = 0;                                              // li r8,0
    Call(ctx, base, &sub_8209DE48, kLoadAfterRequest);       // Archive::ResourceById
    PPC_STORE_U32(U32(ctx.r31) + ts::kHandle, U32(ctx.r3));  // stw r3,16(r31)
    slot_state::MarkRequested(base, U32(ctx.r31));           // li r11,2; stw r11,24(r31)
    guest_frames::Close(ctx, base, kLoadFrame, 3);
}

// sub_82152E08 TracksideZoneSlot::LoadZone(r3 slot, r4 zone): nothing for
// zone -1 or while a load is in flight (state 1 or 2); else the zone's
// resource id through the zone table, ReleaseFile, Reset, +12 = zone, Load.
PPC_FUNC_IMPL(__imp__sub_82152E08) {
    guest_frames::Open(ctx, base, kLoadZoneFrame, 3);
    ctx.r31 = U32(ctx.r3);        // mr r31,r3
    ctx.r30 = U32(ctx.r4);        // mr r30,r4
    if (U32(ctx.r30) == kNone) {  // cmpwi r30,-1; beq
        guest_frames::Close(ctx, base, kLoadZoneFrame, 3);
        return;
    }
    ctx.r11 = slot_state::Load(base, U32(ctx.r31));                                 // lwz r11,24(r31)
    if (U32(ctx.r11) == state::kAllocating || U32(ctx.r11) == state::kRequested) {  // addi; cmplwi r11,1; ble
        guest_frames::Close(ctx, base, kLoadZoneFrame, 3);
        return;
    }
    ctx.r11 = Lis(tc::global::kZoneTable);
    ctx.r11 = Join(ctx.r11, Low(tc::global::kZoneTable));                 // addi r11,r11,table@l
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                                  // rlwinm r10,r30,2,0,29
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + U32(ctx.r10));                  // lwzx r11,r11,r10
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + tc::zone_record::kResourceId);  // lwz r29,0(r11)
    const uint32_t id = U32(ctx.r29);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82152028, kLoadZoneAfterRelease);  // TracksideZoneSlot::ReleaseFile
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_82152D38, kLoadZoneAfterReset);    // TracksideZoneSlot::Reset
    PPC_STORE_U32(U32(ctx.r31) + ts::kZone, U32(ctx.r30));  // stw r30,12(r31)
    ctx.r3 = ctx.r31;
    ctx.r4 = id;
    Call(ctx, base, &sub_82152D80, kLoadZoneAfterLoad);  // TracksideZoneSlot::Load
    guest_frames::Close(ctx, base, kLoadZoneFrame, 3);
}

// sub_82152D28 TracksideZoneSlot::~TracksideZoneSlot(r3 slot) -> r3 slot:
// the class table, then ReleaseFile.
PPC_FUNC_IMPL(__imp__sub_82152D28) {
    guest_frames::Open(ctx, base, kDestroyFrame, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r11 = Lis(ts::kClass);
    ctx.r11 = Join(ctx.r11, Low(ts::kClass));              // addi r11,r11,class@l
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));             // stw r11,0(r31)
    Call(ctx, base, &sub_82152028, kDestroyAfterRelease);  // TracksideZoneSlot::ReleaseFile
    ctx.r3 = ctx.r31;                                      // mr r3,r31
    guest_frames::Close(ctx, base, kDestroyFrame, 1);
}

// sub_821540B0 TracksideZoneSlot's deleting destructor (r3 slot, r4 flags)
// -> r3 slot: the destructor, then operator delete of the slot when bit 0 of
// the flags is set.
PPC_FUNC_IMPL(__imp__sub_821540B0) {
    guest_frames::Open(ctx, base, kDeleteFrame, 2);
    ctx.r31 = U32(ctx.r3);                                // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                // mr r30,r4
    Call(ctx, base, &sub_82152D28, kDeleteAfterDestroy);  // TracksideZoneSlot::~TracksideZoneSlot
    game_core::FreeWhenFlagged(ctx, base, U32(ctx.r31), U32(ctx.r30),
                               kDeleteAfterFree - 4);  // clrlwi. r11,r30,31; beq; bl operator delete
    ctx.r3 = ctx.r31;                                  // mr r3,r31
    guest_frames::Close(ctx, base, kDeleteFrame, 2);
}
