// Translated functions: the part draws. ModelPart::Draw draws one bound
// model part, through the engine's reduced recorder or through
// ModelDraw::RecordNode, which records the part as separate chunks (the
// object's transforms, its extra constants, the mesh entries of each list
// and, when asked, the plain part draw) and hands reference groups pointing
// at them to the group collector: a mesh group (3, T), (3, X), (4, M) per
// non-empty list, under the key word at 0x8296B90C for list 0 and
// 0x8296B900 for list 1, and with plainToo a plain group (3, T), (4, P)
// under 0x8296B908; each with the same depth, the float at +72 of the
// transforms chunk. The groups lie in chunks of their own, reserved ahead
// of the chunks they reference.
//
// Frame pacing pairs the object's products by the return address and r24 to
// r31 of the Model::RecordTransforms call (by the return address and r31
// under pair_by_object): RecordNode makes that call from one return address
// (model_draw_parts::node::kRecordTransforms) with r31 = the model, r30 = the
// part index, r29 = the camera matrix, r28 = the object matrix, r27 =
// plainToo and r26 = the command list, and r24 and r25 as its caller left
// them; the group and chunk addresses, which move from frame to frame, are
// kept in r19 to r23.
//
// qel-fix: the title hands over whatever its reservations answered. A
// refused reservation (a group chunk's slots) or a recorder that answers 0
// for a refused chunk (the transforms, the extras, a list's entries, the
// plain draw) ends the recording there: every chunk opened is closed, and
// no group is handed over that names a refused chunk or lies at guest 0.
// qel-fix: a part bound by bone name has no part record (part index -1);
// ModelPart::Draw records nothing for a part whose index is negative or not
// below the model's part count, instead of reading a part record before the
// model's part table or past its end.
#include <cstdint>
#include <initializer_list>

#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model_draw.h"
#include "records/model_part.h"

namespace mdr = model_draw;
namespace node = model_draw_parts::node;
namespace part_draw = model_draw_parts::part_draw;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// RecordNode's frame: r19 to r31 saved.
constexpr uint32_t kNodeFrame = 176;
constexpr unsigned kNodeSaved = 13;
constexpr uint32_t kPartFrame = 96;
constexpr unsigned kPartSaved = 1;

// lis r11,-32106; lwz r11,low(r11): a word of the graphics layer's globals.
uint32_t GlobalWord(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = 0x82960000u;                                     // lis r11,-32106
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + (address & 0xFFFFu));  // lwz r11,low(r11)
    return Low(ctx.r11);
}
static_assert((mdr::global::kCurrentList & 0xFFFF0000u) == 0x82960000u);
static_assert((mdr::global::kCollector & 0xFFFF0000u) == 0x82960000u);
static_assert((mdr::global::kKeyList0 & 0xFFFF0000u) == 0x82960000u);

// Open a chunk of list r26, reserve `slots` slots per group, close it. The
// first group's address, 0 when a reservation was refused.
uint32_t ReserveGroups(PPCContext& ctx, uint8_t* base, std::initializer_list<uint32_t> slots, uint32_t open_site,
                       std::initializer_list<uint32_t> reserve_sites, uint32_t close_site) {
    ctx.r3 = ctx.r26;                                 // mr r3,r26
    Call(ctx, base, &sub_8258C9D0, open_site);        // bl CommandList::OpenChunk
    uint32_t first = 0;
    bool refused = false;
    auto site = reserve_sites.begin();
    for (uint32_t n : slots) {
        const uint32_t at = command_list::ReserveSlots(ctx, base, Low(ctx.r26), n, *site++);  // li r4,n; bl
        if (at == 0) {
            refused = true;
            break;
        }
        if (first == 0) first = at;
    }
    ctx.r3 = ctx.r26;                                 // mr r3,r26
    Call(ctx, base, &sub_8258CA50, close_site);       // bl CommandList::CloseChunk
    return refused ? 0 : first;
}

// Model::PartMeshWord(r31, r30, list): r3.
uint32_t ListCount(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = ctx.r31;                           // mr r3,r31
    ctx.r4 = ctx.r30;                           // mr r4,r30
    ctx.r5 = list;                              // li r5,list
    Call(ctx, base, &sub_82594AD8, site);       // bl Model::PartMeshWord
    return Low(ctx.r3);
}

// The reference slot k of the group at `group`: its halfword +2 (Kind) and
// its word +4 (Chunk).
void Kind(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t k, uint16_t kind) {
    ctx.r10 = kind;                                                                          // li r10,kind
    PPC_STORE_U16(group + mdr::kSlotSize * k + mdr::group::kKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r9)
}
void Chunk(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t k, uint32_t chunk) {
    ctx.r10 = chunk;
    PPC_STORE_U32(group + mdr::kSlotSize * k + mdr::group::kChunk, Low(ctx.r10));  // stw r10,4(r9)
}

// The collector's fifth operation with r4 = group, r5 = the key word at
// `key` and f1 = the float at +72 of the transforms chunk r21.
void Hand(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t key, uint32_t site) {
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, Low(ctx.r21) + mdr::group::kDepth);   // lfs f1,72(r21)
    ctx.r4 = group;                                          // mr r4,r23
    ctx.r5 = GlobalWord(ctx, base, key);                     // lwz r5,key(r11)
    ctx.r3 = GlobalWord(ctx, base, mdr::global::kCollector); // lwz r3,-18148(r11)
    game_core::CallSlot(ctx, base, Low(ctx.r3), mdr::group::kCollectorAdd, site);
}

// A mesh group of list `list` at `group`: (3, T), (3, X), (4, M) with M the
// list's entry chunk, recorded between the halfwords and the last word.
// False when the list's recording was refused (nothing handed over).
bool MeshGroup(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t group, uint32_t key, uint32_t count_site,
               uint32_t record_site, uint32_t hand_site) {
    if (ListCount(ctx, base, list, count_site) == 0) return true;  // cmplwi r3,0; beq
    Kind(ctx, base, group, 0, mdr::group::kMore);
    Chunk(ctx, base, group, 0, Low(ctx.r21));
    Kind(ctx, base, group, 1, mdr::group::kMore);
    Chunk(ctx, base, group, 1, Low(ctx.r20));
    Kind(ctx, base, group, 2, mdr::group::kLast);
    ctx.r3 = ctx.r31;                                  // mr r3,r31
    ctx.r4 = ctx.r30;                                  // mr r4,r30
    ctx.r5 = list;                                     // li r5,list
    ctx.r6 = 1;                                        // li r6,1
    Call(ctx, base, &sub_820CECA0, record_site);       // bl ModelDraw::RecordSkinned
    ctx.r19 = ctx.r3;                                  // mr r19,r3
    if (Low(ctx.r19) == 0) return false;
    Chunk(ctx, base, group, 2, Low(ctx.r19));
    Hand(ctx, base, group, key, hand_site);
    return true;
}

}  // namespace

// ModelDraw::RecordNode (0x820D04E8): r3 = model, r4 = camera matrix, r5 =
// object matrix, r6 = part index, r7 = plainToo.
PPC_FUNC_IMPL(__imp__sub_820D04E8) {
    guest_frames::Open(ctx, base, kNodeFrame, kNodeSaved);
    const auto done = [&]() { guest_frames::Close(ctx, base, kNodeFrame, kNodeSaved); };
    ctx.r31 = Low(ctx.r3);  // mr r31,r3
    ctx.r29 = Low(ctx.r4);  // mr r29,r4
    ctx.r28 = Low(ctx.r5);  // mr r28,r5
    ctx.r30 = Low(ctx.r6);  // mr r30,r6
    ctx.r27 = Low(ctx.r7);  // mr r27,r7
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + mdr::model::kLoaded);  // lwz r11,28(r31)
    if (Low(ctx.r11) == 0) return done();                        // cmplwi r11,0; beq
    ctx.r3 = ctx.r31;                                            // mr r3,r31
    ctx.r4 = ctx.r29;                                            // mr r4,r29
    ctx.r5 = ctx.r28;                                            // mr r5,r28
    ctx.r6 = ctx.r30;                                            // mr r6,r30
    Call(ctx, base, &sub_825951E0, node::kVisible);              // bl Model::IsPartVisible
    if ((Low(ctx.r3) & 0xFFu) == 0) return done();               // clrlwi. r3,r3,24; beq
    // The groups G1 and G2 in a chunk of their own.
    ctx.r26 = GlobalWord(ctx, base, mdr::global::kCurrentList);  // lwz r26,-18152(r11)
    ctx.r23 = ReserveGroups(ctx, base, {mdr::group::kMeshSlots, mdr::group::kMeshSlots}, node::kOpenGroups,
                            {node::kReserveG1, node::kReserveG2}, node::kCloseGroups);
    if (Low(ctx.r23) == 0) return done();
    ctx.r22 = Low(ctx.r23) + mdr::kSlotSize * mdr::group::kMeshSlots;  // addi r22,r23,48
    // T and X.
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    ctx.r4 = ctx.r29;                                        // mr r4,r29
    ctx.r5 = ctx.r28;                                        // mr r5,r28
    Call(ctx, base, &sub_825953D0, node::kRecordTransforms); // bl Model::RecordTransforms
    ctx.r21 = ctx.r3;                                        // mr r21,r3
    ctx.r3 = ctx.r31;                                        // mr r3,r31
    ctx.r4 = ctx.r28;                                        // mr r4,r28
    Call(ctx, base, &sub_82595490, node::kRecordPartExtras); // bl Model::RecordPartExtras
    ctx.r20 = ctx.r3;                                        // mr r20,r3
    if (Low(ctx.r21) == 0 || Low(ctx.r20) == 0) return done();
    if (!MeshGroup(ctx, base, 0, Low(ctx.r23), mdr::global::kKeyList0, node::kCountList0, node::kRecordList0,
                   node::kHandG1))
        return done();
    if (!MeshGroup(ctx, base, 1, Low(ctx.r22), mdr::global::kKeyList1, node::kCountList1, node::kRecordList1,
                   node::kHandG2))
        return done();
    if (Low(ctx.r27) == 0) return done();  // cmplwi r27,0; beq
    // The plain group G3.
    ctx.r23 = ReserveGroups(ctx, base, {mdr::group::kPlainSlots}, node::kOpenPlain, {node::kReserveG3},
                            node::kClosePlain);
    if (Low(ctx.r23) == 0) return done();
    if (ListCount(ctx, base, 0, node::kCountPlain) == 0) return done();
    Kind(ctx, base, Low(ctx.r23), 0, mdr::group::kMore);
    Chunk(ctx, base, Low(ctx.r23), 0, Low(ctx.r21));
    Kind(ctx, base, Low(ctx.r23), 1, mdr::group::kLast);
    ctx.r3 = ctx.r31;                                  // mr r3,r31
    ctx.r4 = ctx.r30;                                  // mr r4,r30
    ctx.r5 = 0;                                        // li r5,0
    ctx.r6 = 1;                                        // li r6,1
    ctx.r7 = 0;                                        // li r7,0
    ctx.r8 = 0;                                        // li r8,0
    Call(ctx, base, &sub_825960D0, node::kRecordPlain); // bl Model::RecordPartSimple
    ctx.r19 = ctx.r3;                                  // mr r19,r3
    if (Low(ctx.r19) == 0) return done();
    Chunk(ctx, base, Low(ctx.r23), 1, Low(ctx.r19));
    Hand(ctx, base, Low(ctx.r23), mdr::global::kKeyPlain, node::kHandG3);
    done();
}

// ModelPart::Draw (0x820D06F0): r3 = part, r4 = camera matrix, r5 = object
// matrix, r6 = plainToo, r7 = simple.
PPC_FUNC_IMPL(__imp__sub_820D06F0) {
    guest_frames::Open(ctx, base, kPartFrame, kPartSaved);
    const auto done = [&]() { guest_frames::Close(ctx, base, kPartFrame, kPartSaved); };
    ctx.r31 = Low(ctx.r3);                                            // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + model_part::kModel);         // lwz r3,4(r31)
    if (Low(ctx.r3) == 0) return done();                              // cmplwi r3,0; beq
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model_part::kPartIndex);    // lwz r11,228(r31)
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + mdr::model::kPartCount);     // lwz r10,412(r3)
    const int32_t index = static_cast<int32_t>(Low(ctx.r11));
    if (index < 0 || index >= static_cast<int32_t>(Low(ctx.r10))) return done();
    ctx.r11 = Low(ctx.r7);                             // mr r11,r7
    ctx.r7 = Low(ctx.r6);                              // mr r7,r6
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + model_part::kPartIndex);  // lwz r6,228(r31)
    if (Low(ctx.r11) != 0) {                           // cmplwi r11,0; beq
        ctx.r7 = 0;                                    // li r7,0
        ctx.r8 = 0;                                    // li r8,0
        ctx.r9 = 0;                                    // li r9,0
        Call(ctx, base, &sub_82596D48, part_draw::kRecordSimple);  // bl Model::RecordSimple
        return done();
    }
    Call(ctx, base, &sub_820D04E8, part_draw::kRecordNode);  // bl ModelDraw::RecordNode
    done();
}
