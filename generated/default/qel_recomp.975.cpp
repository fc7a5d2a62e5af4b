// Translated function: the course scenery's model-part draw. Scenery::DrawModel
// records a visible part of a course model as the scene's part draw does: a
// chunk holding two three-slot reference groups, the transforms chunk T
// and the extras chunk X, then each non-empty list's mesh chunk through
// Scenery::RecordModel, each handed to the render buckets as a group {3, T},
// {3, X}, {4, mesh chunk}; with `plain` also a two-slot group {3, T}, {4,
// the part's plain draw}. The depth handed with a group is the float at +72
// of T's chunk, negated for list 0's group and the plain group, kept for
// list 1's.
//
// The frame pacing pairs the object's products by the return address and
// r24 to r31 of the Model::RecordTransforms call: it is made from one
// return address (scenery_model::kTransformsReturn) with r31 = the model
// and r30 = the part index.
//
// qel-fix: the title hands on whatever its reservations and recorders
// answered. A refused group reservation records nothing more (the chunk is
// closed), a refused transforms or extras chunk hands nothing over, and a
// list or plain draw whose chunk was refused (r3 = 0) is not handed over,
// so no group written at guest address 0 or naming an unfinished chunk
// reaches the render buckets.
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model_draw.h"

namespace mdr = model_draw;
namespace cmd = model_draw::command;
namespace en = model_draw::entry;
namespace gl = model_draw::global;
namespace gr = model_draw::group;
namespace mo = model_draw::model;
namespace pk = model_draw::packing;
namespace pt = model_draw::part;
namespace st = model_draw::state;
namespace sm = scenery_model;

using namespace ppc_ops;
using game_core::Call;
using sm::DrawSite;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kEngineHigh = 0x82960000u;  // lis r11,-32106

// The engine word at 0x8296xxxx.
uint32_t EngineWord(PPCContext& ctx, uint8_t* base, uint32_t address) {
    ctx.r11 = kEngineHigh;                                  // lis r11,-32106
    return PPC_LOAD_U32(Low(ctx.r11) + (address & 0xFFFFu));  // lwz r3,lo(r11)
}

// Model::PartMeshWord(r31, r30, list): r3.
uint32_t ListCount(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r30;  // mr r4,r30
    ctx.r5 = list;     // li r5,list
    Call(ctx, base, &sub_82594AD8, site);
    return Low(ctx.r3);
}

// Reference k of the group at `group`: its halfword and, unless deferred, its word.
void Reference(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t k, uint16_t kind) {
    ctx.r10 = kind;                                                                          // li r10,kind
    PPC_STORE_U16(group + mdr::kSlotSize * k + gr::kKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r9)
}
void ReferenceWord(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t k, uint32_t chunk) {
    ctx.r10 = chunk;
    PPC_STORE_U32(group + mdr::kSlotSize * k + gr::kChunk, Low(ctx.r10));  // stw r10,4(r9)
}

// The render buckets' fifth operation with r4 = group, r5 = the key word at
// `key` and f1 = the float at +72 of T's chunk r21, negated when `negate`.
void Hand(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t key, bool negate, uint32_t site) {
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low(ctx.r21) + gr::kDepth);  // lfs f0,72(r21)
    ctx.f1 = negate ? Fneg(ctx.f0) : ctx.f0;              // fneg f1,f0 / fmr f1,f0
    ctx.r4 = group;                                       // mr r4,r23
    ctx.r5 = EngineWord(ctx, base, key);                  // lwz r5,key(r11)
    ctx.r3 = EngineWord(ctx, base, gl::kCollector);    // lwz r3,-18148(r11)
    game_core::CallSlot(ctx, base, Low(ctx.r3), gr::kCollectorAdd, site);
}

// Open a chunk on the current list, reserve `sizes` groups in turn, close
// it: false when one was refused (the chunk closed all the same).
bool ReserveGroups(PPCContext& ctx, uint8_t* base, std::initializer_list<uint32_t> sizes, uint32_t* groups,
                   uint32_t open_site, uint32_t first_site, uint32_t close_site) {
    ctx.r3 = EngineWord(ctx, base, gl::kCurrentList);  // lwz r3,-18152(r11)
    Call(ctx, base, &sub_8258C9D0, open_site);
    bool reserved = true;
    uint32_t k = 0;
    for (const uint32_t slots : sizes) {
        const uint32_t list = EngineWord(ctx, base, gl::kCurrentList);
        groups[k] = reserved ? command_list::ReserveSlots(ctx, base, list, slots, first_site + 0x10u * k) : 0;
        reserved = reserved && groups[k] != 0;
        ++k;
    }
    ctx.r3 = EngineWord(ctx, base, gl::kCurrentList);  // lwz r3,-18152(r11)
    Call(ctx, base, &sub_8258CA50, close_site);
    return reserved;
}

// One list's mesh group at `group`: filled and handed over when the list has
// entries and its chunk was recorded.
void ListGroup(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t group, uint32_t key, bool negate,
               uint32_t count_site, uint32_t record_site, uint32_t hand_site) {
    if (ListCount(ctx, base, list, count_site) == 0) return;
    Reference(ctx, base, group, 0, gr::kMore);
    ReferenceWord(ctx, base, group, 0, Low(ctx.r21));
    Reference(ctx, base, group, 1, gr::kMore);
    ReferenceWord(ctx, base, group, 1, Low(ctx.r20));
    Reference(ctx, base, group, 2, gr::kLast);
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r30;  // mr r4,r30
    ctx.r5 = list;     // li r5,list
    ctx.r6 = 1;        // li r6,1
    ctx.r7 = ctx.r26;  // mr r7,r26
    ctx.r8 = ctx.r25;  // mr r8,r25
    ctx.r9 = ctx.r24;  // mr r9,r24
    Call(ctx, base, &sub_82146BD0, record_site);  // Scenery::RecordModel
    if (Low(ctx.r3) == 0) return;
    ReferenceWord(ctx, base, group, 2, Low(ctx.r3));
    Hand(ctx, base, group, key, negate, hand_site);
}

}  // namespace

// Scenery::DrawModel (0x82147D88): r3 = model, r4 = view matrix, r5 = world
// matrix, r6 = part index, r7 = plain (non-zero: also the part's plain
// draw), r8 = pixel vector or 0, r9 = range or 0, r10 = b (the shader
// offset of the entry kinds). No result.
PPC_FUNC_IMPL(__imp__sub_82147D88) {
    guest_frames::Open(ctx, base, sm::kDrawFrame, sm::kDrawSaved);
    ctx.r31 = Low(ctx.r3);   // mr r31,r3
    ctx.r29 = Low(ctx.r4);   // mr r29,r4
    ctx.r28 = Low(ctx.r5);   // mr r28,r5
    ctx.r30 = Low(ctx.r6);   // mr r30,r6
    ctx.r27 = Low(ctx.r7);   // mr r27,r7
    ctx.r26 = Low(ctx.r8);   // mr r26,r8
    ctx.r25 = Low(ctx.r9);   // mr r25,r9
    ctx.r24 = Low(ctx.r10);  // mr r24,r10
    const auto done = [&]() { guest_frames::Close(ctx, base, sm::kDrawFrame, sm::kDrawSaved); };
    // 1. Nothing for a model without parts to draw or an invisible part.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + mo::kLoaded);  // lwz r11,28(r31)
    if (Low(ctx.r11) == 0) return done();
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r29;  // mr r4,r29
    ctx.r5 = ctx.r28;  // mr r5,r28
    ctx.r6 = ctx.r30;  // mr r6,r30
    Call(ctx, base, &sub_825951E0, DrawSite(sm::kVisible));  // Model::IsPartVisible
    if ((Low(ctx.r3) & 0xFFu) == 0) return done();          // clrlwi. r3,r3,24; beq
    // 2. G1 and G2 in a chunk of their own.
    uint32_t groups[2] = {};
    if (!ReserveGroups(ctx, base, {gr::kMeshSlots, gr::kMeshSlots}, groups, DrawSite(sm::kGroupsOpen),
                       DrawSite(sm::kGroupOne), DrawSite(sm::kGroupsClose)))
        return done();
    ctx.r23 = groups[0];
    ctx.r22 = groups[1];
    static_assert(sm::kGroupTwo == sm::kGroupOne + 1);
    // 3. T and X.
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r29;  // mr r4,r29
    ctx.r5 = ctx.r28;  // mr r5,r28
    Call(ctx, base, &sub_825953D0, sm::kTransformsReturn);  // Model::RecordTransforms
    ctx.r21 = Low(ctx.r3);                                  // mr r21,r3
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r28;  // mr r4,r28
    Call(ctx, base, &sub_82595490, DrawSite(sm::kExtras));  // Model::RecordPartExtras
    ctx.r20 = Low(ctx.r3);                                  // mr r20,r3
    if (Low(ctx.r21) == 0 || Low(ctx.r20) == 0) return done();
    // 4. and 5. The lists' groups: list 0 with -depth, list 1 with +depth.
    ListGroup(ctx, base, 0, Low(ctx.r23), gl::kKeyList0, true, DrawSite(sm::kListZeroCount),
              DrawSite(sm::kListZeroRecord), DrawSite(sm::kListZeroHand));
    ListGroup(ctx, base, 1, Low(ctx.r22), gl::kKeyList1, false, DrawSite(sm::kListOneCount),
              DrawSite(sm::kListOneRecord), DrawSite(sm::kListOneHand));
    // 6. The plain group.
    if (Low(ctx.r27) == 0) return done();
    uint32_t plain[1] = {};
    if (!ReserveGroups(ctx, base, {gr::kPlainSlots}, plain, DrawSite(sm::kPlainOpen), DrawSite(sm::kPlainGroup),
                       DrawSite(sm::kPlainClose)))
        return done();
    ctx.r23 = plain[0];
    if (ListCount(ctx, base, 0, DrawSite(sm::kPlainCount)) == 0) return done();
    ctx.r3 = ctx.r31;  // mr r3,r31
    ctx.r4 = ctx.r30;  // mr r4,r30
    ctx.r5 = 0;        // li r5,0
    ctx.r6 = 1;        // li r6,1
    ctx.r7 = 0;        // li r7,0
    ctx.r8 = 0;        // li r8,0
    Call(ctx, base, &sub_825960D0, DrawSite(sm::kPlainRecord));  // Model::RecordPartSimple
    if (Low(ctx.r3) == 0) return done();
    Reference(ctx, base, Low(ctx.r23), 0, gr::kMore);
    ReferenceWord(ctx, base, Low(ctx.r23), 0, Low(ctx.r21));
    Reference(ctx, base, Low(ctx.r23), 1, gr::kLast);
    ReferenceWord(ctx, base, Low(ctx.r23), 1, Low(ctx.r3));
    Hand(ctx, base, Low(ctx.r23), gl::kKeyPlain, true, DrawSite(sm::kPlainHand));
    done();
}
