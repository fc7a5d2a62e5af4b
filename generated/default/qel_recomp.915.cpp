// Translated functions: the shared model's selected entry value and the
// recording of its draw. ModelDraw::SetEntryValuesD remembers a value and,
// once the model is set up, writes it into the mesh entries of both lists of
// its parts. SharedModel::Draw finishes a pending pose update, composes the
// model matrix from position, angles and scale, hands the skinned parts
// their skinning matrices and records both entry lists of every part, each
// draw a three-slot header queued into the draw list with a layer key and a
// depth (records/shared_model.h, namespace shared_model_draw).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "chunk_close_inline.h"
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/shared_model.h"
#include "title_word_loads.h"

namespace smd = shared_model_draw;
namespace sm = shared_model;
namespace sk = shared_model_skeleton;
namespace sk_def = shared_model_definition;
namespace k = shared_model_k;
namespace part = shared_model_part;
namespace entry = shared_model_entry;
namespace cmd = shared_model_commands;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frames: each saves LR and the general registers from r31 down (and f31
// below them for RecordPartLists); the locals lie from r1 + 80.
constexpr uint32_t kEntryFrame = 128;
constexpr unsigned kEntrySaved = 7;
constexpr uint32_t kComposeFrame = 128;
constexpr unsigned kComposeSaved = 3;
constexpr uint32_t kAngleRecords = 80;  // three one-float records, x, y, z
constexpr uint32_t kHeaderFrame = 112;
constexpr unsigned kHeaderSaved = 5;
constexpr uint32_t kListsFrame = 208;
constexpr unsigned kListsSaved = 12;
constexpr unsigned kListsSavedFloats = 1;
constexpr uint32_t kPartsFrame = 208;
constexpr unsigned kPartsSaved = 12;
constexpr uint32_t kDrawFrame = 176;
constexpr unsigned kDrawSaved = 2;
constexpr uint32_t kDrawMatrix = 80;
constexpr uint32_t kSkinningFrame = 128;
constexpr unsigned kSkinningSaved = 5;
static_assert(kAngleRecords + 12 <= kComposeFrame - 8 - 8 * kComposeSaved);
static_assert(kDrawMatrix + 64 <= kDrawFrame - 8 - 8 * kDrawSaved);
static_assert(smd::kStackKey1 + 4 <= kPartsFrame - 8 - 8 * kPartsSaved);
static_assert(8 + 8 * (kListsSaved + kListsSavedFloats) <= kListsFrame - 80);

}  // namespace

// sub_820EF568 ModelDraw::SetEntryValuesD(r3 shared model, r4 value, r5 part
// or a negative number for every part). The value is kept at +1040; once the
// model is set up and the value is below the count its pointer vector's
// record gives, every mesh entry of both lists (the list selectors read from
// the title's words at each use) gets eight words of 0 at +144 and eight of
// the value at +176.
PPC_FUNC_IMPL(__imp__sub_820EF568) {
    guest_frames::Open(ctx, base, kEntryFrame, kEntrySaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    PPC_STORE_U32(Low32(ctx.r31) + sm::kSelectedValue, Low32(ctx.r30));  // stw r30,1040(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kSetUp);                  // lwz r11,1048(r31)
    const auto done = [&] { guest_frames::Close(ctx, base, kEntryFrame, kEntrySaved); };
    if (Low32(ctx.r11) == 0) return done();  // cmpwi r11,0; beq
    ctx.r3 = Low32(ctx.r31) + sm::kPointerVector;                            // addi r3,r31,80
    ctx.r4 = 0;                                                            // li r4,0
    guest_frames::CallSlot(ctx, base, sm::kValuesSlot, smd::kEntrySites.values);  // lwz; lwz r11,12(r11); bctrl
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + sm::kValuesCount);        // lwz r11,20(r3)
    if (Low32(ctx.r11) <= Low32(ctx.r30)) return done();                  // cmplw r11,r30; ble
    // The parts: r29 the first, r28 the end.
    if (S32(ctx.r29) < 0) {                                            // cmpwi r29,0; bge
        ctx.r29 = 0;                                                      // li r29,0
        ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kPartCount);       // lwz r28,412(r31)
    } else {
        ctx.r28 = 1;  // li r28,1
    }
    for (; S32(ctx.r29) < S32(ctx.r28); ctx.r29 = Low32(ctx.r29) + 1) {  // addi r29,r29,1; cmpw r29,r28; blt
        ctx.r27 = Lis(k::kSelectors);                                        // lis r27,-32256
        ctx.r27 = Join(ctx.r27, Low(k::kSelectors));                         // addi r27,r27,26320
        for (uint32_t a = 0; a < smd::kSelectorCount; ++a, ctx.r27 = Low32(ctx.r27) + 4) {  // addi r27,r27,4
            ctx.r3 = Low32(ctx.r31);                                           // mr r3,r31
            ctx.r4 = Low32(ctx.r29);                                           // mr r4,r29
            ctx.r5 = PPC_LOAD_U32(Low32(ctx.r27));                             // lwz r5,0(r27)
            Call(ctx, base, &sub_82594AD8, smd::kEntrySites.mesh_word);        // Model::PartMeshWord
            ctx.r26 = Low32(ctx.r3);                                           // mr r26,r3
            for (ctx.r25 = 0; S32(ctx.r25) < S32(ctx.r26); ctx.r25 = Low32(ctx.r25) + 1) {  // cmpw r25,r26; blt
                ctx.r3 = Low32(ctx.r31);                                       // mr r3,r31
                ctx.r4 = Low32(ctx.r29);                                       // mr r4,r29
                ctx.r5 = PPC_LOAD_U32(Low32(ctx.r27));                         // lwz r5,0(r27)
                ctx.r6 = Low32(ctx.r25);                                       // mr r6,r25
                Call(ctx, base, &sub_82594B20, smd::kEntrySites.mesh_entry);   // Model::PartMeshEntry
                ctx.r11 = 0;                                                   // li r11,0
                for (uint32_t w = 0; w < entry::kWords; ++w)
                    PPC_STORE_U32(Low32(ctx.r3) + entry::kCleared + 4 * w, Low32(ctx.r11));  // stw r11,144+4w(r3)
                for (uint32_t w = 0; w < entry::kWords; ++w)
                    PPC_STORE_U32(Low32(ctx.r3) + entry::kValues + 4 * w, Low32(ctx.r30));   // stw r30,176+4w(r3)
            }
        }
    }
    done();
}

// sub_820EF660 SharedModel::ComposeMatrix(r3 out, r4 angles, r5 position, r6
// scale): out = diag(scale x, y, z, 1) turned about x, y and z in turn (each
// angle handed over in a one-float record of the frame), with the position
// in row 3.
PPC_FUNC_IMPL(__imp__sub_820EF660) {
    guest_frames::Open(ctx, base, kComposeFrame, kComposeSaved);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r11 = 0;              // li r11,0
    ctx.r10 = 0x3F800000u;    // lis r10,16256
    for (uint32_t e = 0; e < 16; ++e)
        PPC_STORE_U32(Low32(ctx.r31) + 4 * e, Low32(e % 5 == 0 ? ctx.r10 : ctx.r11));  // stw r10/r11,4e(r31)
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, Low32(ctx.r6) + 4 * k);       // lfs f0,4k(r6)
        Stfs(base, Low32(ctx.r31) + 20 * k, ctx.f0);     // stfs f0,20k(r31)
    }
    PPCFunc* const rotations[3] = {&sub_820A65F0, &sub_820A67F8, &sub_820A2D30};
    const uint32_t sites[3] = {smd::kComposeSites.rotate_x, smd::kComposeSites.rotate_y,
                               smd::kComposeSites.rotate_z};
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, Low32(ctx.r30) + 4 * k);                   // lfs f0,4k(r30)
        Stfs(base, Low32(ctx.r1) + kAngleRecords + 4 * k, ctx.f0);    // stfs f0,80+4k(r1)
        ctx.r5 = Low32(ctx.r1) + kAngleRecords + 4 * k;               // addi r5,r1,80+4k
        ctx.r4 = Low32(ctx.r31);                                      // mr r4,r31
        ctx.r3 = Low32(ctx.r31);                                      // mr r3,r31
        Call(ctx, base, rotations[k], sites[k]);                      // Matrix::RotateX, RotateY, RotateZ
    }
    EnterScalar(ctx);
    for (uint32_t k = 0; k < 3; ++k) {
        ctx.f0 = Lfs(base, Low32(ctx.r29) + 4 * k);     // lfs f0,4k(r29)
        Stfs(base, Low32(ctx.r31) + 48 + 4 * k, ctx.f0);  // stfs f0,48+4k(r31)
    }
    guest_frames::Close(ctx, base, kComposeFrame, kComposeSaved);
}

// sub_820EF4E8 SharedModel::RecordPartHeader(r3 model, not read, r4
// transform record T, r5 constants record E, r6 part draw record R): a
// chunk of three slots {3, T}, {3, E}, {4, R}, closed inline; r3 = the
// first slot.
PPC_FUNC_IMPL(__imp__sub_820EF4E8) {
    guest_frames::Open(ctx, base, kHeaderFrame, kHeaderSaved);
    ctx.r31 = Low32(ctx.r4);  // mr r31,r4
    ctx.r30 = Low32(ctx.r5);  // mr r30,r5
    ctx.r29 = Low32(ctx.r6);  // mr r29,r6
    ctx.r3 = LoadWord(ctx, base, k::kCommandList);         // lis r11; lwz r3,-18152(r11)
    Call(ctx, base, &sub_8258C9D0, smd::kHeaderSites.open);  // CommandList::OpenChunk
    const uint16_t commands[cmd::kSlots] = {cmd::kTransformId, cmd::kTransformId, cmd::kDrawId};
    const uint64_t PPCContext::* const arguments[cmd::kSlots] = {&PPCContext::r31, &PPCContext::r30,
                                                                       &PPCContext::r29};
    ctx.r27 = LoadWord(ctx, base, k::kCommandList);  // lis r11; lwz r27,-18152(r11)
    for (uint32_t s = 0; s < cmd::kSlots; ++s) {
        // qel-fix: the title writes the three commands through whatever
        // CommandList::AllocateSlots answers, so a full chunk had them
        // written at guest address 0 and the draw queued with a header at 0.
        // A refused slot closes the chunk and answers 0, which the caller
        // takes as nothing to queue.
        ctx.r11 = command_list::ReserveSlots(ctx, base, Low32(ctx.r27), 1, smd::kHeaderSites.slots[s]);  // li r4,1; bl
        if (Low32(ctx.r11) == 0) {
            chunk_close_inline::CloseChunk(ctx, base, Low32(ctx.r27));
            ctx.r3 = 0;  // li r3,0
            guest_frames::Close(ctx, base, kHeaderFrame, kHeaderSaved);
            return;
        }
        if (s == 0) ctx.r28 = Low32(ctx.r11);  // mr r28,r3
        ctx.r10 = commands[s];                 // li r10,3 / 4
        PPC_STORE_U16(Low32(ctx.r11) + cmd::kSlotId, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r11)
        PPC_STORE_U32(Low32(ctx.r11) + cmd::kSlotArgument, Low32(ctx.*arguments[s]));       // stw r31/r30/r29,4(r11)
    }
    chunk_close_inline::CloseChunk(ctx, base, Low32(ctx.r27));
    ctx.r3 = Low32(ctx.r28);  // mr r3,r28
    guest_frames::Close(ctx, base, kHeaderFrame, kHeaderSaved);
}

// sub_820EF790 SharedModel::RecordPartLists(r3 model, r4 part, r5 T, r6 E,
// r7 T2, r9 second view recorded, r10 its list-0 key, f1 depth, stack word
// at r1 + 84 its list-1 key). Both layer keys become the saved key plus the
// part's layer offset, 682 above 682 (unsigned), for the part's draws:
// list 0 keyed with -depth, list 1 with +depth, each a full draw with T and,
// when a second view is recorded, a reduced one with T2 at the depth 0
// word. The keys are restored at the end.
PPC_FUNC_IMPL(__imp__sub_820EF790) {
    guest_frames::Open(ctx, base, kListsFrame, kListsSaved, kListsSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);   // mr r31,r3
    ctx.r30 = Low32(ctx.r4);   // mr r30,r4
    ctx.r29 = Low32(ctx.r5);   // mr r29,r5
    ctx.r28 = Low32(ctx.r6);   // mr r28,r6
    ctx.r27 = Low32(ctx.r7);   // mr r27,r7
    ctx.r26 = Low32(ctx.r9);   // mr r26,r9
    ctx.r25 = Low32(ctx.r10);  // mr r25,r10
    ctx.f31 = ctx.f1;          // fmr f31,f1
    ctx.r24 = PPC_LOAD_U32(Low32(ctx.r1) + kListsFrame + smd::kStackKey1);  // lwz r24,292(r1)
    // k (r9) = the part's layer offset.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kParts);            // lwz r11,40(r31)
    ctx.r10 = Low32(Low32(ctx.r30) * part::kSize);                  // mulli r10,r30,544
    ctx.r11 = Low32(ctx.r11) + Low32(ctx.r10);                      // add r11,r11,r10
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r11) + part::kLayerOffset);     // lwz r9,436(r11)
    // The saved keys in r23 and r22, the part's in r21 and r20: list 0's
    // becomes 682 at 683 or more, list 1's above 682, the same bound, both
    // compared unsigned (a negative offset that takes a key below 0 gives
    // 682).
    ctx.r23 = LoadWord(ctx, base, k::kLayerKey0);                               // lis r11; lwz r23,-18164(r11)
    ctx.r22 = LoadWord(ctx, base, k::kLayerKey1);                               // lis r11; lwz r22,-18176(r11)
    ctx.r21 = Low32(ctx.r23) + Low32(ctx.r9);                                // add r21,r23,r9
    if (Low32(ctx.r21) > k::kLayerKeyLimit) ctx.r21 = k::kLayerKeyLimit;           // cmplwi r21,682; ble; li r21,682
    ctx.r20 = Low32(ctx.r22) + Low32(ctx.r9);                                // add r20,r22,r9
    if (Low32(ctx.r20) > k::kLayerKeyLimit) ctx.r20 = k::kLayerKeyLimit;           // cmplwi r20,682; ble; li r20,682
    ctx.r10 = Lis(k::kLayerKey0);                                               // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(k::kLayerKey0)), Low32(ctx.r21));           // stw r21,-18164(r10)
    PPC_STORE_U32(Join(ctx.r10, Low(k::kLayerKey1)), Low32(ctx.r20));           // stw r20,-18176(r10)
    static_assert(Lis(k::kLayerKey0) == Lis(k::kLayerKey1));

    for (uint32_t list = 0; list < 2; ++list) {
        const smd::ListSites& sites = smd::kListSites[list];
        ctx.r3 = Low32(ctx.r31);  // mr r3,r31
        ctx.r4 = Low32(ctx.r30);  // mr r4,r30
        ctx.r5 = list;            // li r5,list
        Call(ctx, base, &sub_82594AD8, sites.mesh_word);  // Model::PartMeshWord
        if (S32(ctx.r3) <= 0) continue;                // cmpwi r3,0; ble
        ctx.r3 = Low32(ctx.r31);  // mr r3,r31
        ctx.r4 = Low32(ctx.r30);  // mr r4,r30
        ctx.r5 = list;            // li r5,list
        ctx.r6 = 1;               // li r6,1
        ctx.r7 = 0;               // li r7,0
        ctx.r8 = 0;               // li r8,0
        Call(ctx, base, &sub_82595550, sites.record);  // Model::RecordPart
        // qel-fix: the part's record answers 0 when the list refused its
        // slots; the title queued a header naming address 0. Nothing is
        // recorded or queued for it, nor for a header that was refused.
        if (Low32(ctx.r3) != 0) {
            ctx.r6 = Low32(ctx.r3);   // mr r6,r3
            ctx.r5 = Low32(ctx.r28);  // mr r5,r28
            ctx.r4 = Low32(ctx.r29);  // mr r4,r29
            ctx.r3 = Low32(ctx.r31);  // mr r3,r31
            Call(ctx, base, &sub_820EF4E8, sites.header);  // SharedModel::RecordPartHeader
            if (Low32(ctx.r3) != 0) {
                ctx.r4 = Low32(ctx.r3);                                  // mr r4,r3
                ctx.r5 = Low32(list == 0 ? ctx.r21 : ctx.r20);           // mr r5,r21 / r20
                ctx.f1 = list == 0 ? Fneg(ctx.f31) : ctx.f31;            // fneg f1,f31 / fmr f1,f31
                ctx.r3 = LoadWord(ctx, base, k::kDrawList);           // lis r11; lwz r3,-18148(r11)
                guest_frames::CallSlot(ctx, base, k::kDrawListSlot, sites.add);  // lwz r11,16(r11); bctrl
            }
        }
        if (Low32(ctx.r26) == 0) continue;  // cmpwi r26,0; beq
        ctx.r3 = Low32(ctx.r31);  // mr r3,r31
        ctx.r4 = Low32(ctx.r30);  // mr r4,r30
        ctx.r5 = list;            // li r5,list
        ctx.r6 = 0;               // li r6,0
        ctx.r7 = 0;               // li r7,0
        ctx.r8 = 0;               // li r8,0
        Call(ctx, base, &sub_825960D0, sites.record_second);  // Model::RecordPartSimple
        if (Low32(ctx.r3) == 0) continue;  // qel-fix: as above
        ctx.r6 = Low32(ctx.r3);   // mr r6,r3
        ctx.r5 = Low32(ctx.r28);  // mr r5,r28
        ctx.r4 = Low32(ctx.r27);  // mr r4,r27
        ctx.r3 = Low32(ctx.r31);  // mr r3,r31
        Call(ctx, base, &sub_820EF4E8, sites.header_second);  // SharedModel::RecordPartHeader
        if (Low32(ctx.r3) == 0) continue;  // qel-fix: as above
        ctx.r4 = Low32(ctx.r3);                                // mr r4,r3
        ctx.r5 = Low32(list == 0 ? ctx.r25 : ctx.r24);         // mr r5,r25 / r24
        ctx.f1 = LoadK(ctx, base, k::kZero);                 // lis r11; lfs f1,2612(r11)
        ctx.r3 = LoadWord(ctx, base, k::kDrawList);         // lis r11; lwz r3,-18148(r11)
        guest_frames::CallSlot(ctx, base, k::kDrawListSlot, sites.add_second);  // lwz r11,16(r11); bctrl
    }
    ctx.r10 = Lis(k::kLayerKey0);                                      // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(k::kLayerKey0)), Low32(ctx.r23));  // stw r23,-18164(r10)
    PPC_STORE_U32(Join(ctx.r10, Low(k::kLayerKey1)), Low32(ctx.r22));  // stw r22,-18176(r10)
    guest_frames::Close(ctx, base, kListsFrame, kListsSaved, kListsSavedFloats);
}

// sub_820EF9B8 SharedModel::RecordParts(r3 model, r4 view record, r5 model
// matrix, r6 second view record or 0, r7 its argument, r8 its list-0 key, r9
// its list-1 key, r10 part or -1 for every part). The transform and
// constants records once, then each part's lists at the depth of T + 72.
PPC_FUNC_IMPL(__imp__sub_820EF9B8) {
    guest_frames::Open(ctx, base, kPartsFrame, kPartsSaved);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);   // mr r31,r3
    ctx.r30 = Low32(ctx.r5);   // mr r30,r5
    ctx.r29 = Low32(ctx.r6);   // mr r29,r6
    ctx.r28 = Low32(ctx.r7);   // mr r28,r7
    ctx.r27 = Low32(ctx.r8);   // mr r27,r8
    ctx.r26 = Low32(ctx.r9);   // mr r26,r9
    ctx.r25 = Low32(ctx.r10);  // mr r25,r10
    ctx.r5 = Low32(ctx.r30);   // mr r5,r30 (r4 the view)
    Call(ctx, base, &sub_825953D0, smd::kRecordPartsSites.transforms);  // Model::RecordTransforms
    ctx.r24 = Low32(ctx.r3);   // mr r24,r3
    ctx.r4 = Low32(ctx.r30);   // mr r4,r30
    ctx.r3 = Low32(ctx.r31);   // mr r3,r31
    Call(ctx, base, &sub_82595490, smd::kRecordPartsSites.extras);  // Model::RecordPartExtras
    ctx.r23 = Low32(ctx.r3);   // mr r23,r3
    ctx.r22 = 0;               // li r22,0
    if (Low32(ctx.r29) != 0) {                                                      // cmplwi r29,0; beq
        ctx.r5 = Low32(ctx.r28);  // mr r5,r28
        ctx.r4 = Low32(ctx.r29);  // mr r4,r29
        ctx.r3 = Low32(ctx.r31);  // mr r3,r31
        Call(ctx, base, &sub_825953D0, smd::kRecordPartsSites.second_transforms);  // Model::RecordTransforms
        ctx.r22 = Low32(ctx.r3);  // mr r22,r3
        // qel-fix: a refused second transform record (0) was handed on as
        // the second view's record; its draws are left out.
        if (Low32(ctx.r22) == 0) ctx.r29 = 0;
    }
    // qel-fix: the transform and constants records answer 0 when the list
    // refused them, and the title went on to read the depth at guest 72 and
    // to queue headers naming address 0; nothing is recorded then.
    if (Low32(ctx.r24) == 0 || Low32(ctx.r23) == 0) {
        guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
        return;
    }
    ctx.r21 = Low32(ctx.r25);  // mr r21,r25
    ctx.r20 = 1;               // li r20,1
    if (S32(ctx.r25) == -1) {                                        // cmpwi r25,-1; bne
        ctx.r21 = 0;                                                    // li r21,0
        ctx.r20 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kPartCount);     // lwz r20,412(r31)
    }
    // qel-fix: another negative selector ran the parts from it up to 0 and
    // read part records before the model's table; those are left out.
    if (S32(ctx.r21) < 0) ctx.r21 = 0;
    for (; S32(ctx.r21) < S32(ctx.r20); ctx.r21 = Low32(ctx.r21) + 1) {  // addi r21,r21,1; cmpw r21,r20; blt
        PPC_STORE_U32(Low32(ctx.r1) + smd::kStackKey1, Low32(ctx.r26));  // stw r26,84(r1)
        ctx.f1 = Lfs(base, Low32(ctx.r24) + smd::kDepth);                 // lfs f1,72(r24)
        ctx.r10 = Low32(ctx.r27);  // mr r10,r27
        ctx.r9 = Low32(ctx.r29);   // mr r9,r29
        ctx.r7 = Low32(ctx.r22);   // mr r7,r22
        ctx.r6 = Low32(ctx.r23);   // mr r6,r23
        ctx.r5 = Low32(ctx.r24);   // mr r5,r24
        ctx.r4 = Low32(ctx.r21);   // mr r4,r21
        ctx.r3 = Low32(ctx.r31);   // mr r3,r31
        Call(ctx, base, &sub_820EF790, smd::kRecordPartsSites.lists);  // SharedModel::RecordPartLists
    }
    guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
}

// sub_820EF468 SharedModel::SubmitSkinning(r3 model, r4 and r5 the two
// node-matrix sources, r6 node count): the skinning matrices of this frame,
// then the skinning of every part whose word +428 is 1.
PPC_FUNC_IMPL(__imp__sub_820EF468) {
    guest_frames::Open(ctx, base, kSkinningFrame, kSkinningSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r6);  // mr r30,r6
    ctx.r3 = Low32(ctx.r4);   // mr r3,r4
    ctx.r4 = Low32(ctx.r5);   // mr r4,r5
    ctx.r5 = Low32(ctx.r30);  // mr r5,r30
    Call(ctx, base, &sub_8258AB18, smd::kSkinningSites.multiply);  // FrameMemory::MultiplyMatrices
    ctx.r29 = Low32(ctx.r3);  // mr r29,r3
    // qel-fix: the frame's matrix memory answers 0 when it is used up, and
    // the parts were skinned from the words at guest address 0; they are not
    // skinned this frame.
    if (Low32(ctx.r29) != 0) {
        ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kPartCount);  // lwz r28,412(r31)
        for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r28); ctx.r27 = Low32(ctx.r27) + 1) {  // cmpw r27,r28; blt
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kParts);              // lwz r11,40(r31)
            ctx.r10 = Low32(Low32(ctx.r27) * part::kSize);                   // mulli r10,r27,544
            ctx.r11 = Low32(ctx.r11) + Low32(ctx.r10);                            // add r11,r11,r10
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + part::kSkinned);           // lwz r11,428(r11)
            if (Low32(ctx.r11) != part::kSkinnedValue) continue;                    // cmpwi r11,1; bne
            ctx.r6 = Low32(ctx.r27);  // mr r6,r27
            ctx.r5 = Low32(ctx.r30);  // mr r5,r30
            ctx.r4 = Low32(ctx.r29);  // mr r4,r29
            ctx.r3 = Low32(ctx.r31);  // mr r3,r31
            Call(ctx, base, &sub_82594FD0, smd::kSkinningSites.skin);  // Model::SkinPartBones
        }
    }
    guest_frames::Close(ctx, base, kSkinningFrame, kSkinningSaved);
}

// sub_820EFB28 SharedModelSkeleton::FinishUpdate(r3 skeleton object):
// addi r3,r3,216; b DeferredCall::Run, which runs a pending pose update.
PPC_FUNC_IMPL(__imp__sub_820EFB28) {
    ctx.r3 = Low32(Low32(ctx.r3) + sk::kDeferred);  // addi r3,r3,216
    sub_82094B10(ctx, base);                        // b DeferredCall::Run
}

// sub_820EFA78 SharedModel::Draw(r3 model, r4 camera pass or 0). The pose
// is finished and the matrix composed; with the draw bit (+1044 bit 0) the
// skinned parts get their matrices and every part is recorded with the
// pass's view (+144).
PPC_FUNC_IMPL(__imp__sub_820EFA78) {
    guest_frames::Open(ctx, base, kDrawFrame, kDrawSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r3 = Low32(ctx.r31) + sm::kSkeleton;  // addi r3,r31,544
    Call(ctx, base, &sub_820EFB28, smd::kDrawSites.finish_update);  // SharedModelSkeleton::FinishUpdate
    ctx.r6 = Low32(ctx.r31) + sm::kScale;     // addi r6,r31,1024
    ctx.r5 = Low32(ctx.r31) + sm::kPosition;  // addi r5,r31,992
    ctx.r4 = Low32(ctx.r31) + sm::kAngles;    // addi r4,r31,1008
    ctx.r3 = Low32(ctx.r1) + kDrawMatrix;     // addi r3,r1,80
    Call(ctx, base, &sub_820EF660, smd::kDrawSites.compose);  // SharedModel::ComposeMatrix
    const auto done = [&] { guest_frames::Close(ctx, base, kDrawFrame, kDrawSaved); };
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kDrawFlags);  // lwz r11,1044(r31)
    if ((Low32(ctx.r11) & sm::kDrawBit) == 0) return done();  // rlwinm. r11,r11,0,31,31; beq
    // qel-fix: the kind-3 draw hands 0 for a disabled camera pass, and the
    // title recorded the model with the view at guest 144; nothing is
    // skinned or recorded without a pass.
    if (Low32(ctx.r30) == 0) return done();
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kSkeleton + sk::kDefinition);  // lwz r11,624(r31)
    // qel-fix: the course's draw reaches a model whose skeleton is not
    // loaded yet, its definition word still 0, and the title took the node
    // count from guest address 4; such a model has no nodes to skin from and
    // its parts are recorded unskinned.
    if (Low32(ctx.r11) != 0) {
        ctx.r6 = PPC_LOAD_U32(Low32(ctx.r11) + sk_def::kNodeCount);                    // lwz r6,4(r11)
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kSkeleton + sk::kNodeMatrixSourceA);  // lwz r5,652(r31)
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + sm::kSkeleton + sk::kMatrices);           // lwz r4,692(r31)
        ctx.r3 = Low32(ctx.r31);                                                         // mr r3,r31
        Call(ctx, base, &sub_820EF468, smd::kDrawSites.submit_skinning);  // SharedModel::SubmitSkinning
    }
    ctx.r10 = static_cast<uint64_t>(-1);                              // li r10,-1
    ctx.r8 = 0;                                                       // li r8,0
    ctx.r6 = 0;                                                       // li r6,0
    ctx.r5 = Low32(ctx.r1) + kDrawMatrix;                             // addi r5,r1,80
    ctx.r4 = Low32(ctx.r30) + camera_pass::kViewProjection;                          // addi r4,r30,144
    ctx.r3 = Low32(ctx.r31);                                          // mr r3,r31
    Call(ctx, base, &sub_820EF9B8, smd::kDrawSites.record_parts);  // SharedModel::RecordParts
    done();
}
