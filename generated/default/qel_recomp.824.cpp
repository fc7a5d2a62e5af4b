// Translated functions: the race cameras' small lists. The camera sequence
// keeps its shots and their fade events, and the stage view its cars, in
// 16-slot link lists whose item area holds a whole payload per slot (32-byte
// fade events, 608-byte shots, 20-byte cars); the trackside cameras keep
// 4-byte items in a 40-slot list. Every typed insert links the first free
// slot in as entry number `position` through List16::Link (sub_821531C0,
// the track zones' function, native behind `native_track_zones`), walks that
// many entries along the used chain and copies the payload into the entry's
// item. Integer code only: no floating-point register, no flush bit.
#include "qel_pch.h"

#include "guest_frames.h"
#include "link_list_steps.h"
#include "ppc_int_ops.h"
#include "records/camera_animations.h"
#include "track_zones/list_guard.h"
#include "track_zones/route_ranges.h"

using namespace ppc_ops;

namespace {

using track_zones::ListCall;
namespace ll = track_zones::link_list;

constexpr uint32_t kList16 = 16;
constexpr uint32_t kList40 = 40;
namespace l16 = small_lists::list16;
namespace l40 = small_lists::list40;
static_assert(l16::kCapacity == kList16 && ll::FreeHead(kList16) == l16::kFreeHead &&
              ll::UsedHead(kList16) == l16::kUsedHead && ll::Count(kList16) == l16::kCount &&
              ll::Items(kList16) == l16::kPayloads);
static_assert(l40::kCapacity == kList40 && ll::FreeHead(kList40) == l40::kFreeHead &&
              ll::UsedHead(kList40) == l40::kUsedHead && ll::Count(kList40) == l40::kCount &&
              ll::Items(kList40) == l40::kPayloads);

// The typed inserts' frame: 112 bytes, r29 to r31 saved at its top.
constexpr uint32_t kInsertFrame = 112;

// r9 := the entry `r10` steps along the used chain of the 16-slot list
// whose address the register `list` holds (the entry's slot), r8 := its item
// number; lha/rlwinm/add as the title walks.
void WalkTo(PPCContext& ctx, uint8_t* base, uint64_t list) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(list + ll::UsedHead(kList16)));  // lha r11,68(rL)
    while (U32(ctx.r10) != 0) {                                      // cmplwi cr6,r10,0; beq cr6
        ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29) + list;                   // rlwinm r9,r11,2,0,29; add r9,r9,rL
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r9 + ll::kSlotNext));    // lha r11,0(r9)
        ctx.r10 = ctx.r10 - 1;                                       // addi r10,r10,-1
    }
    ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29) + list;                       // rlwinm r9,r11,2,0,29; add r9,r9,rL
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + ll::kSlotItem));         // lha r8,2(r9)
}

// r8 := the item of slot number r8 in a 16-slot list of `size`-byte items
// (mulli r8,r8,size; add r8,r8,r31; addi r8,r8,76).
void ItemAddress(PPCContext& ctx, uint32_t size) {
    ctx.r8 = static_cast<uint64_t>(S32(ctx.r8) * static_cast<int64_t>(size));  // mulli r8,r8,size
    ctx.r8 = U32(ctx.r8 + ctx.r31);              // add r8,r8,r31
    ctx.r8 = U32(ctx.r8 + ll::Items(kList16));  // addi r8,r8,76
}

// `size` bytes from r7 to r8, a word at a time (lwz r6,k(r7); stw r6,k(r8)),
// each address taken at 32 bits so that a payload crossing 2^32 wraps.
void CopyWords(PPCContext& ctx, uint8_t* base, uint32_t size) {
    for (uint32_t k = 0; k < size; k += 4) {
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r7 + k));  // lwz r6,k(r7)
        PPC_STORE_U32(U32(ctx.r8 + k), ctx.r6);  // stw r6,k(r8)
    }
}

// The body the three payload inserts share (r3 list, r4 source, r5
// position): the guard, List16::Link(list, position) returning to
// `link_return`, the walk to the entry and the copy of `size` bytes.
void InsertPayload(PPCContext& ctx, uint8_t* base, uint32_t size, ListCall call, uint32_t link_return) {
    guest_frames::Open(ctx, base, kInsertFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3: the list
    ctx.r30 = ctx.r4;  // mr r30,r4: the source
    ctx.r29 = ctx.r5;  // mr r29,r5: the position
    // qel-fix: the title links and copies whatever the list holds: on a full
    // list Link takes node 0xFFFF and the walk ends on the item the word
    // before the list names, 262 KB past the list for a shot, and the copy
    // lands there. A full list, or a position past the count, is refused
    // here before the link and the walk, with one error line.
    if (link_list_steps::Refused(ctx, base, kList16, static_cast<int64_t>(U32(ctx.r29)), call)) {
        guest_frames::Close(ctx, base, kInsertFrame, 3);
        return;
    }
    ctx.r4 = SignHalf(ctx.r29);                          // extsh r4,r29
    ctx.r3 = ctx.r31;                                    // mr r3,r31
    Call(ctx, base, &sub_821531C0, link_return);         // List16::Link
    ctx.r10 = U32(ctx.r29);                              // clrldi r10,r29,32
    WalkTo(ctx, base, ctx.r31);
    ItemAddress(ctx, size);
    ctx.r7 = ctx.r30;                                    // mr r7,r30
    CopyWords(ctx, base, size);
    guest_frames::Close(ctx, base, kInsertFrame, 3);
}

}  // namespace

// sub_82153228 List40::Link(r3 list, r4 position): List16::Link's steps on
// the 40-slot shape (free head +160, used head +164, count +168); no
// result, r3 unchanged. A full list, or a position past the count, links
// nothing, with one error line (as List16::Link).
PPC_FUNC_IMPL(__imp__sub_82153228) { link_list_steps::LinkBody(ctx, base, kList40, ListCall::kList40Link); }

// sub_821544E0 List40::Insert(r3 list, r4 address of the u32 value, r5
// position): List40::Link, then the entry's 4-byte item (+172) := the value;
// no result.
PPC_FUNC_IMPL(__imp__sub_821544E0) {
    link_list_steps::InsertBody(ctx, base, kList40, ListCall::kList40Insert, &sub_82153228, 0x82154518u);
}

// sub_82154378 FadeList::Insert(r3 list, r4 source, r5 position): the 32
// bytes at the source into the new entry's item; no result.
PPC_FUNC_IMPL(__imp__sub_82154378) { InsertPayload(ctx, base, 32, ListCall::kFadeListInsert, 0x821543A4u); }

// sub_821543E8 ShotList::Insert(r3 list, r4 source, r5 position): the 608
// bytes of a CameraShot into the new entry's item; no result.
PPC_FUNC_IMPL(__imp__sub_821543E8) { InsertPayload(ctx, base, 608, ListCall::kShotListInsert, 0x82154414u); }

// sub_82154458 CarList::Insert(r3 list, r4 source, r5 position): the five
// words of a StageViewCar into the new entry's item; no result.
PPC_FUNC_IMPL(__imp__sub_82154458) { InsertPayload(ctx, base, 20, ListCall::kCarListInsert, 0x82154484u); }

// sub_82154300 FadeList::Get(r3 destination, r4 list, r5 index): the item of
// the entry `index` steps from the used head, 32 bytes to the destination;
// returns the destination. A leaf: no frame. An index not below the count
// walks off the chain as in the title (its callers walk below the count).
PPC_FUNC_IMPL(__imp__sub_82154300) {
    ctx.r10 = U32(ctx.r5);  // clrldi r10,r5,32
    WalkTo(ctx, base, ctx.r4);
    ctx.r8 = Rlwinm(ctx.r8, 5, 0, 26);          // rlwinm r8,r8,5,0,26: x 32
    ctx.r8 = U32(ctx.r8 + ctx.r4);              // add r8,r8,r4
    ctx.r7 = U32(ctx.r8 + ll::Items(kList16));  // addi r7,r8,76: the item
    ctx.r8 = ctx.r3;                            // mr r8,r3
    CopyWords(ctx, base, 32);
}
