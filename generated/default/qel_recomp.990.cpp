// Translated functions: the pool objects of the course scenery. The 40-byte
// header's construction, its data area, its flag word (in use, loaded,
// visible, expiring) and its key, the base class's load and its completion,
// and the scenery classes' keys.
//
// The flag word is written from two threads (the archive's completions call
// MarkLoaded on the streaming thread): every read-modify-write of it is one
// atomic update of the guest word (guest_atomic_flags.h), which the native
// layer shares.
#include <cstdint>

#include "guest_atomic_flags.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace po = course_scenery::pool_object;
namespace keys = course_scenery::keys;
namespace fn = course_scenery::fn;
namespace frames = course_scenery::frames;
namespace sites = course_scenery::sites;
namespace flags = guest_atomic_flags;

using namespace ppc_ops;

namespace {

static_assert(Built(po::kBaseVtableWord) == po::kBaseVtableWord && Built(fn::kOnLoaded) == fn::kOnLoaded);
static_assert(fn::kResourceSize == 0x820A0678u && fn::kResourceById == 0x8209DE48u && fn::kMemcpy == 0x825A7410u);

// lwz r11,32(r3); andi. r11,r11,mask; cmplwi r11,mask; li r3,1; beqlr;
// li r3,0: 1 when every bit of the mask is set.
void AllOf(PPCContext& ctx, uint8_t* base, uint32_t mask) {
    ctx.r11 = flags::Load(base, U32(ctx.r3 + po::kFlags));  // lwz r11,32(r3)
    ctx.r11 = ctx.r11 & mask;                                // andi. r11,r11,mask
    ctx.r3 = U32(ctx.r11) == mask ? 1 : 0;                   // cmplwi r11,mask; li r3,1; beqlr; li r3,0
}

// SetVisible and SetExpiring: with r4 non-zero, on an object loaded and in
// use, the two shown bits replaced by `bit`; with r4 zero `bit` cleared.
void SetShown(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    const uint32_t word = U32(ctx.r3 + po::kFlags);
    if (U32(ctx.r4) != 0) {  // cmplwi r4,0; beq the clear
        // qel-fix: the title's lwz / test / rlwinm / ori / stw could undo a
        // MarkLoaded of the streaming thread between the load and the
        // store; the test and the update are one atomic step.
        const flags::Outcome out = flags::Update(base, word, po::kShown, bit, po::kLoadedInUse);
        ctx.r10 = out.before & po::kLoadedInUse;  // lwz r11,32(r3); andi. r10,r11,9
        ctx.r11 = out.after;                      // cmplwi r10,9; bnelr; rlwinm r11,r11,0,28,25; ori r11,r11,bit; stw
        return;
    }
    // qel-fix: the clear is one atomic update (lwz; rlwinm; stw).
    ctx.r11 = flags::Update(base, word, bit, 0).after;  // lwz r11,32(r3); rlwinm r11,r11,0,~bit; stw r11,32(r3)
}

// SetKey's and KeyEquals's first steps, on their frame: the object and the
// key kept in r31 and r30, the class's key (slot 0) asked with the length
// word at r1 + 80 zeroed first.
void ClassKey(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    ctx.r30 = ctx.r4;                                             // mr r30,r4
    ctx.r11 = 0;                                                  // li r11,0
    PPC_STORE_U32(ctx.r1 + frames::kLengthWord, U32(ctx.r11));    // stw r11,80(r1)
    ctx.r4 = U32(ctx.r1 + frames::kLengthWord);                   // addi r4,r1,80
    guest_frames::CallSlot(ctx, base, po::kKeySlot, return_address);  // lwz; lwz; mtctr; bctrl
}

}  // namespace

// sub_820FB8B8 PoolObject::AllocData(r3 area, r4 size) -> r3: the area's
// start plus the bytes used; the bytes used grow by the size rounded up to
// 64. No capacity check; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB8B8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + po::kAreaStart);           // lwz r11,0(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + po::kAreaUsed);            // lwz r10,8(r3)
    ctx.r9 = U32(ctx.r4 + (po::kAlign - 1));                   // addi r9,r4,63
    ctx.r11 = U32(ctx.r11 + ctx.r10);                          // add r11,r11,r10
    ctx.r9 = Rlwinm(ctx.r9, 0, 0, 25);                         // rlwinm r9,r9,0,0,25
    ctx.r10 = U32(ctx.r10 + ctx.r9);                           // add r10,r10,r9
    PPC_STORE_U32(ctx.r3 + po::kAreaUsed, U32(ctx.r10));       // stw r10,8(r3)
    ctx.r3 = ctx.r11;                                          // mr r3,r11
}

// sub_820FB8E0 PoolObject::InUse(r3 object) -> r3 flags & 1; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB8E0) {
    ctx.r11 = flags::Load(base, U32(ctx.r3 + po::kFlags));  // lwz r11,32(r3)
    ctx.r3 = ctx.r11 & po::kInUse;                          // clrlwi r3,r11,31
}

// sub_820FB8F0 PoolObject::IsLoaded(r3 object) -> r3: flags & 9 = 9.
PPC_FUNC_IMPL(__imp__sub_820FB8F0) { AllOf(ctx, base, po::kLoadedInUse); }

// sub_820FB908 PoolObject::IsVisible(r3 object) -> r3: flags & 0x19 = 0x19.
PPC_FUNC_IMPL(__imp__sub_820FB908) { AllOf(ctx, base, po::kVisibleInUse); }

// sub_820FB920 PoolObject::IsExpiring(r3 object) -> r3: flags & 0x29 = 0x29.
PPC_FUNC_IMPL(__imp__sub_820FB920) { AllOf(ctx, base, po::kExpiringInUse); }

// sub_820FB938 PoolObject::SetVisible(r3 object, r4 on); a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB938) { SetShown(ctx, base, po::kVisible); }

// sub_820FB968 PoolObject::SetExpiring(r3 object, r4 on); a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB968) { SetShown(ctx, base, po::kExpiring); }

// sub_820FB998 PoolObject::ClearLoadFlags(r3 object): clears 0x3C.
PPC_FUNC_IMPL(__imp__sub_820FB998) {
    // qel-fix: one atomic update (lwz; rlwinm r11,r11,0,30,25; stw).
    ctx.r11 = flags::Update(base, U32(ctx.r3 + po::kFlags), po::kLoadFlags, 0).after;
}

// sub_820FB9A8 PoolObject::MarkLoaded(r3 object): clears 0x02, sets 0x08.
// The archive's completions run it on the streaming thread.
PPC_FUNC_IMPL(__imp__sub_820FB9A8) {
    // qel-fix: one atomic update (lwz; rlwinm r11,r11,0,31,29; ori
    // r11,r11,8; stw), so that the main thread's flag updates cannot lose
    // the loaded bit.
    ctx.r11 = flags::Update(base, U32(ctx.r3 + po::kFlags), po::kPending, po::kLoaded).after;
}

// sub_820FB9C0 PoolObject::OnLoaded(r3 handle, r4 data, r6 object): the
// completion of the base class's load; MarkLoaded on the object (a tail
// branch).
PPC_FUNC_IMPL(__imp__sub_820FB9C0) {
    ctx.r3 = ctx.r6;          // mr r3,r6
    sub_820FB9A8(ctx, base);  // b PoolObject::MarkLoaded
}

// sub_820FB9D8 PoolObject::Reset(r3 object): flags 0, countdown -1, bytes
// used 0; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB9D8) {
    ctx.r11 = 0;                                                // li r11,0
    ctx.r10 = 0xFFFFFFFFFFFFFFFFull;                            // li r10,-1
    // qel-fix: the flag word's store is atomic against the streaming
    // thread's updates (stw r11,32(r3)).
    flags::Store(base, U32(ctx.r3 + po::kFlags), U32(ctx.r11));
    PPC_STORE_U32(ctx.r3 + po::kExpiry, U32(ctx.r10));          // stw r10,36(r3)
    PPC_STORE_U32(ctx.r3 + po::kUsed, U32(ctx.r11));            // stw r11,12(r3)
}

// sub_820FB9F0 PoolObject::Key(r3 object, r4 length word) -> r3 0: the base
// class has no key; a leaf.
PPC_FUNC_IMPL(__imp__sub_820FB9F0) {
    ctx.r11 = 0;                           // li r11,0
    PPC_STORE_U32(ctx.r4, U32(ctx.r11));   // stw r11,0(r4)
    ctx.r3 = 0;                            // li r3,0
}

// sub_820F1C20 AreaLights::Key(r3 object, r4 length word) -> r3 object +
// 84, length 4; a leaf.
PPC_FUNC_IMPL(__imp__sub_820F1C20) {
    ctx.r11 = keys::kLength;                      // li r11,4
    PPC_STORE_U32(ctx.r4, U32(ctx.r11));          // stw r11,0(r4)
    ctx.r3 = U32(ctx.r3 + keys::kAreaLightsKey);  // addi r3,r3,84
}

// sub_820F1CD8 AreaModel::Key(r3 object, r4 length word) -> r3 object + 64,
// length 4; a leaf.
PPC_FUNC_IMPL(__imp__sub_820F1CD8) {
    ctx.r11 = keys::kLength;                     // li r11,4
    PPC_STORE_U32(ctx.r4, U32(ctx.r11));         // stw r11,0(r4)
    ctx.r3 = U32(ctx.r3 + keys::kAreaModelKey);  // addi r3,r3,64
}

// sub_820FBA00 PoolObject::SetKey(r3 object, r4 source): the class's key
// (slot 0) into a zeroed length word at r1 + 80; with a length and a key
// address, memcpy(key, source, length).
PPC_FUNC_IMPL(__imp__sub_820FBA00) {
    guest_frames::Open(ctx, base, frames::kSetKey, 2);
    ClassKey(ctx, base, sites::kSetKeyKey);
    ctx.r5 = PPC_LOAD_U32(ctx.r1 + frames::kLengthWord);          // lwz r5,80(r1)
    if (U32(ctx.r5) != 0 && U32(ctx.r3) != 0) {                   // cmplwi r5,0; beq; cmplwi r3,0; beq
        ctx.r4 = ctx.r30;                                         // mr r4,r30
        Call(ctx, base, &sub_825A7410, sites::kSetKeyMemcpy);     // bl memcpy
    }
    guest_frames::Close(ctx, base, frames::kSetKey, 2);
}

// sub_820FBA60 PoolObject::KeyEquals(r3 object, r4 key) -> r3: 1 when the
// class's key is empty (length 0 or address 0) or its bytes equal the key's,
// compared in order as unsigned bytes; else 0.
PPC_FUNC_IMPL(__imp__sub_820FBA60) {
    guest_frames::Open(ctx, base, frames::kKeyEquals, 2);
    ClassKey(ctx, base, sites::kKeyEqualsKey);
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + frames::kLengthWord);         // lwz r10,80(r1)
    uint64_t equal = 1;
    if (U32(ctx.r10) != 0 && U32(ctx.r3) != 0) {                  // cmplwi r10,0; beq; cmplwi r3,0; beq
        ctx.r11 = 0;                                              // li r11,0
        while (U32(ctx.r11) < U32(ctx.r10)) {                     // cmplw r11,r10; bge the end
            ctx.r9 = PPC_LOAD_U8(U32(ctx.r3 + ctx.r11));          // lbzx r9,r3,r11
            ctx.r8 = PPC_LOAD_U8(U32(ctx.r30 + ctx.r11));         // lbzx r8,r30,r11
            if (U32(ctx.r9) != U32(ctx.r8)) {                     // cmplw r9,r8; bne the miss
                equal = 0;
                break;
            }
            ctx.r11 = U32(ctx.r11 + 1);                           // addi r11,r11,1
        }
    }
    ctx.r3 = equal;                                               // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, frames::kKeyEquals, 2);
}

// sub_820FBB20 PoolObject::PoolObject(r3 object, r4 header size, r5 data
// size, r6 index): the header with the base class table, the data area
// behind the header, next = the address past the data, countdown -1; a leaf
// (r3 stays the object).
PPC_FUNC_IMPL(__imp__sub_820FBB20) {
    ctx.r11 = Lis(po::kBaseVtableWord);                          // lis r11,-32256
    ctx.r10 = U32(ctx.r3 + ctx.r4);                              // add r10,r3,r4
    ctx.r11 = U32(ctx.r11 + Low(po::kBaseVtableWord));           // addi r11,r11,26696
    ctx.r9 = 0;                                                  // li r9,0
    ctx.r8 = U32(ctx.r10 + ctx.r5);                              // add r8,r10,r5
    ctx.r7 = 0xFFFFFFFFFFFFFFFFull;                              // li r7,-1
    PPC_STORE_U32(ctx.r3 + po::kVtable, U32(ctx.r11));           // stw r11,0(r3)
    PPC_STORE_U32(ctx.r3 + po::kData, U32(ctx.r10));             // stw r10,4(r3)
    PPC_STORE_U32(ctx.r3 + po::kCapacity, U32(ctx.r5));          // stw r5,8(r3)
    PPC_STORE_U32(ctx.r3 + po::kUsed, U32(ctx.r9));              // stw r9,12(r3)
    PPC_STORE_U32(ctx.r3 + po::kIndex, U32(ctx.r6));             // stw r6,16(r3)
    PPC_STORE_U32(ctx.r3 + po::kNext, U32(ctx.r8));              // stw r8,24(r3)
    PPC_STORE_U32(ctx.r3 + po::kReserved, U32(ctx.r9));          // stw r9,28(r3)
    PPC_STORE_U32(ctx.r3 + po::kFlags, U32(ctx.r9));             // stw r9,32(r3)
    PPC_STORE_U32(ctx.r3 + po::kExpiry, U32(ctx.r7));            // stw r7,36(r3)
}

// sub_820FBB68 PoolObject::Load(r3 object): the base class's load: the size
// of archive resource 0 handed out of the data area, the load flags
// cleared, and resource 0 requested into those bytes with OnLoaded and the
// object as its completion. The request's handle is not kept.
PPC_FUNC_IMPL(__imp__sub_820FBB68) {
    guest_frames::Open(ctx, base, frames::kLoad, 2);
    ctx.r31 = ctx.r3;                                              // mr r31,r3
    ctx.r3 = 0;                                                    // li r3,0
    Call(ctx, base, &sub_820A0678, sites::kLoadSize);              // bl Archive::ResourceSize
    ctx.r4 = ctx.r3;                                               // mr r4,r3
    ctx.r3 = U32(ctx.r31 + po::kDataArea);                         // addi r3,r31,4
    Call(ctx, base, &sub_820FB8B8, sites::kLoadAlloc);             // bl PoolObject::AllocData
    ctx.r30 = ctx.r3;                                              // mr r30,r3
    ctx.r3 = ctx.r31;                                              // mr r3,r31
    Call(ctx, base, &sub_820FB998, sites::kLoadClear);             // bl PoolObject::ClearLoadFlags
    ctx.r8 = 0;                                                    // li r8,0
    ctx.r7 = 0;                                                    // li r7,0
    ctx.r6 = ctx.r31;                                              // mr r6,r31
    ctx.r5 = Lis(fn::kOnLoaded);                                   // lis r5,-32240
    ctx.r5 = U32(ctx.r5 + Low(fn::kOnLoaded));                     // addi r5,r5,-17984
    ctx.r4 = ctx.r30;                                              // mr r4,r30
    ctx.r3 = 0;                                                    // li r3,0
    Call(ctx, base, &sub_8209DE48, sites::kLoadRequest);           // bl Archive::ResourceById
    guest_frames::Close(ctx, base, frames::kLoad, 2);
}
