// Translated functions: the model's skinning and morphing of its parts into
// per-frame buffers. Model::PrepareSkinJob fills a MorphJob from a base part
// and up to seven targets; Skinning::RunPart runs one at once into a caller's
// buffers; Model::SkinPart and Model::SkinPartBones take the part's buffers
// from the frame's vertex memory and run the job at once or hand it to the
// game core's job queue, whose wait handle Model::RecordBlendFence records
// as a command 22 queued on the draw queue. The blend and morph routines are
// in qel_recomp.780.cpp and qel_recomp.781.cpp.
#include "command_list/checked_slots.h"
#include "command_list/render_commands.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/skinning.h"

namespace sk = skinning;
namespace mj = skinning::morph_job;
namespace sj = skinning::skin_job;
namespace cl = command_list;

using game_core::Call;
using ppc_ops::Lfs;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 144;
constexpr uint32_t kSkinJobAt = 80;  // the SkinJob on Model::SkinPartBones's stack

// r30 = part `index` of the model in r31: its part record, then r29, r28 and
// r27 its blocks of streams 1 and 2 and its weight table.
void PartWords(PPCContext& ctx, uint8_t* base, uint64_t index) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
    ctx.r10 = Low(index) * model::kPartSize;
    ctx.r30 = Low(ctx.r11) + Low(ctx.r10);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartSource1);
    ctx.r28 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartSource2);
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartWeights);
}

// FrameTextures::Alloc into the part's header word `header` (the data
// address into the word after it) with `size` bytes.
void AllocInto(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t size, uint32_t return_address) {
    ctx.r3 = Low(ctx.r30) + header;
    ctx.r4 = size;
    Call(ctx, base, &sub_8258A9E8, return_address);
    PPC_STORE_U32(Low(ctx.r30) + header + 4, Low(ctx.r3));
}

// The weight table's wait handle: r3 stored at W + 20.
// qel-fix: the title stores it whatever the part's weight table word holds,
// so a morphed part without a weight table (0) had the handle written at
// guest address 20. Such a part keeps no handle.
void StoreHandle(PPCContext& ctx, uint8_t* base, uint32_t handle) {
    if (Low(ctx.r27) == 0) return;
    PPC_STORE_U32(Low(ctx.r27) + model::kWeightWait, handle);
}

// The job in r26 handed to the queue whose word is `queue` (second virtual
// operation, returning the wait handle), the handle kept and its wait
// recorded; or, with no queue, `run` at once and the handle 0.
void RunOrQueue(PPCContext& ctx, uint8_t* base, uint32_t queue, PPCFunc* run, uint32_t queue_return,
                uint32_t fence_return, uint32_t run_return) {
    ctx.r3 = PPC_LOAD_U32(queue);
    if (Low(ctx.r3) != 0) {
        ctx.r4 = ctx.r26;
        guest_frames::CallSlot(ctx, base, sk::kQueueSubmitSlot, queue_return);
        ctx.r4 = Low(ctx.r3);
        StoreHandle(ctx, base, Low(ctx.r4));
        ctx.r3 = ctx.r31;
        Call(ctx, base, &sub_82594E88, fence_return);  // Model::RecordBlendFence
        return;
    }
    ctx.r3 = ctx.r26;
    Call(ctx, base, run, run_return);
    StoreHandle(ctx, base, 0);
}

}  // namespace

// Model::PrepareSkinJob (0x82594C18): r3 = model, r4 = MorphJob, r5 = base
// part index, r6 = target part indexes, r7 = target weights (floats), r8 =
// target count. The base's stream data and codes; the count, 8 and above
// (unsigned) taken as 7; for each target its stream-1 data, the base's own
// stream-2 data and the weight. A target whose vertex count differs from the
// base's is reported and still used. The stream-2 words are the title's: the
// base part's block +404 data in every one, so the stream-2 morph adds
// nothing and the layout check compares the base's code with itself.
PPC_FUNC_IMPL(__imp__sub_82594C18) {
    guest_frames::Open(ctx, base, kFrame, 9);
    ctx.r31 = Low(ctx.r3);
    ctx.r26 = Low(ctx.r4);
    ctx.r25 = Low(ctx.r6);
    ctx.r24 = Low(ctx.r7);
    ctx.r23 = Low(ctx.r8);
    PartWords(ctx, base, ctx.r5);
    ctx.r11 = Low(ctx.r29) + model::kSourceData;
    PPC_STORE_U32(Low(ctx.r26) + mj::kBase1, Low(ctx.r11));
    ctx.r11 = Low(ctx.r28) + model::kSourceData;
    PPC_STORE_U32(Low(ctx.r26) + mj::kBase2, Low(ctx.r11));
    if (Low(ctx.r23) > mj::kMostTargets) ctx.r23 = mj::kMostTargets;  // cmplwi r23,8; blt
    PPC_STORE_U32(Low(ctx.r26) + mj::kTargetCount, Low(ctx.r23));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kSourceVertices);
    PPC_STORE_U32(Low(ctx.r26) + mj::kVertices, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r28) + model::kSourceCode);
    PPC_STORE_U32(Low(ctx.r26) + mj::kCode, Low(ctx.r11));
    for (ctx.r30 = 0; Low(ctx.r30) < Low(ctx.r23); ctx.r30 = Low(ctx.r30) + 1) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r25) + 4 * Low(ctx.r30));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
        ctx.r11 = Low(ctx.r11) * model::kPartSize;
        ctx.r27 = Low(ctx.r10) + Low(ctx.r11);
        ctx.r27 = PPC_LOAD_U32(Low(ctx.r27) + model::kPartSource1);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r27) + model::kSourceVertices);
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r26) + mj::kVertices);
        if (Low(ctx.r5) != Low(ctx.r4)) {
            ctx.r3 = model::kMorphCountText;
            Call(ctx, base, &sub_825A1318, 0x82594CA8);  // EngineDebug::Print(format, base's, target's)
        }
        ctx.r11 = Low(ctx.r27) + model::kSourceData;
        PPC_STORE_U32(Low(ctx.r26) + mj::kTargets1 + 4 * Low(ctx.r30), Low(ctx.r11));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + model::kSourceCode);
        ctx.r9 = PPC_LOAD_U32(Low(ctx.r26) + mj::kCode);
        if (Low(ctx.r10) != Low(ctx.r9)) {
            ctx.r3 = model::kMorphCodeText;
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r27) + model::kSourceCode);
            Call(ctx, base, &sub_825A1318, 0x82594CD0);  // EngineDebug::Print
        }
        ctx.r11 = Low(ctx.r28) + model::kSourceData;
        PPC_STORE_U32(Low(ctx.r26) + mj::kTargets2 + 4 * Low(ctx.r30), Low(ctx.r11));
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r24) + 4 * Low(ctx.r30));
        PPC_STORE_U32(Low(ctx.r26) + mj::kWeights + 4 * Low(ctx.r30), Low(ctx.r11));
    }
    guest_frames::Close(ctx, base, kFrame, 9);
}

// Skinning::RunPart (0x82594D10): r4 = MorphJob, r5 = stream-1 destination,
// r6 = stream-2 destination. The destinations into the job, then b
// Skinning::BlendJobVertices on it.
PPC_FUNC_IMPL(__imp__sub_82594D10) {
    PPC_STORE_U32(Low(ctx.r4) + mj::kDestination1, Low(ctx.r5));
    PPC_STORE_U32(Low(ctx.r4) + mj::kDestination2, Low(ctx.r6));
    ctx.r3 = ctx.r4;
    sub_8258BD28(ctx, base);
}

// Model::RecordBlendFence (0x82594E88): r3 = model, r4 = wait handle. In one
// chunk of the current list: the queue item's slot, command 22 {22, 1, 0},
// its item {-, handle, 1} and the end {36, 0, 0}; the item (+2 kind 4, +4
// the command's slot) goes to the draw queue's fifth operation with the
// bucket word at 0x8296B904 and the sort value K34.
PPC_FUNC_IMPL(__imp__sub_82594E88) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = Low(ctx.r4);
    ctx.r30 = PPC_LOAD_U32(model::kCurrentList);
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_8258C9D0, 0x82594EAC);  // CommandList::OpenChunk
    // qel-fix: the title writes each slot the list hands it without looking,
    // so a full chunk had the wait written at guest address 0 and an item
    // naming it queued. The slots go through the checked reservation; at the
    // first refusal the rest is dropped, the chunk closed and nothing queued.
    const uint32_t list = Low(ctx.r30);
    bool complete = false;
    ctx.r29 = cl::ReserveSlots(ctx, base, list, 1, 0x82594EBC);
    ctx.r28 = Low(ctx.r29) != 0 ? cl::ReserveSlots(ctx, base, list, 1, 0x82594ECC) : 0;
    if (Low(ctx.r28) != 0) {
        ctx.r11 = sk::kWaitCommand;
        ctx.r10 = 1;
        ctx.r9 = 0;
        PPC_STORE_U32(Low(ctx.r28) + cl::kWord0, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r28) + cl::kWord1, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r28) + cl::kWord2, Low(ctx.r9));
        ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, 0x82594EF0);
        if (Low(ctx.r11) != 0) {
            ctx.r10 = sk::kWaitItemFlag;
            PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, Low(ctx.r31));
            PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, Low(ctx.r10));
            ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, 0x82594F0C);
            if (Low(ctx.r11) != 0) {
                ctx.r10 = cl::kEndCommand;
                ctx.r9 = 0;
                PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, Low(ctx.r10));
                PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, Low(ctx.r9));
                PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, Low(ctx.r9));
                complete = true;
            }
        }
    }
    ctx.r3 = ctx.r30;
    Call(ctx, base, &sub_8258CA50, 0x82594F28);  // CommandList::CloseChunk
    if (complete) {
        ctx.r11 = sk::kWaitNodeKind;
        PPC_STORE_U16(Low(ctx.r29) + cl::kNodeKind, static_cast<uint16_t>(Low(ctx.r11)));
        PPC_STORE_U32(Low(ctx.r29) + cl::kNodeLink, Low(ctx.r28));
        ctx.r3 = PPC_LOAD_U32(model::kDrawQueue);
        ctx.r4 = ctx.r29;
        ctx.r5 = PPC_LOAD_U32(model::kBucketBlendWait);
        ctx.f1 = Lfs(base, model::kZeroWord);
        guest_frames::CallSlot(ctx, base, sk::kDrawQueueAddSlot, 0x82594F48);
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// Model::SkinPartBones (0x82594FD0): r3 = model, r4 = matrix palette, r5 = a
// second matrix address, r6 = part index. Only for a part of kind 1: the
// stream-1 buffer from the frame's vertex memory (+412 / +416); the stream-2
// buffer (+420 / +424) when the stream-1 code is neither 9 nor 10 and the
// second block gives a size, else +424 = 0; the SkinJob built on the stack
// and run through the skinning queue or at once.
PPC_FUNC_IMPL(__imp__sub_82594FD0) {
    guest_frames::Open(ctx, base, kFrame + 64, 8);
    ctx.r31 = Low(ctx.r3);
    ctx.r25 = Low(ctx.r4);
    ctx.r24 = Low(ctx.r5);
    PartWords(ctx, base, ctx.r6);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartKind);
    if (Low(ctx.r11) != model::kKindSkinned) {
        guest_frames::Close(ctx, base, kFrame + 64, 8);
        return;
    }
    // qel-fix: the title reads the weight table's words wherever the part's
    // word points; a part without one (0, a morphed part) skinned from the
    // words at the bottom of guest memory. It skins nothing here.
    if (Low(ctx.r27) == 0) {
        guest_frames::Close(ctx, base, kFrame + 64, 8);
        return;
    }
    AllocInto(ctx, base, model::kPartSkinned1, PPC_LOAD_U32(Low(ctx.r29) + model::kSourceBytes), 0x82595010);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r29) + model::kSourceCode);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + model::kSourceBytes);
    if (Low(ctx.r11) != sk::kCodePointDirection && Low(ctx.r11) != sk::kCodePointTwoDirections && Low(ctx.r10) != 0) {
        AllocInto(ctx, base, model::kPartSkinned2, Low(ctx.r10), 0x82595040);
    } else {
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r30) + model::kPartSkinnedData2, Low(ctx.r11));
    }
    ctx.r26 = Low(ctx.r1) + kSkinJobAt;
    const uint32_t job = Low(ctx.r26);
    PPC_STORE_U32(job + sj::kCounts, PPC_LOAD_U32(Low(ctx.r27) + model::kWeightCounts));
    PPC_STORE_U32(job + sj::kRecords, PPC_LOAD_U32(Low(ctx.r27) + model::kWeightRecords));
    PPC_STORE_U32(job + sj::kBones, PPC_LOAD_U32(Low(ctx.r27) + model::kWeightBones));
    PPC_STORE_U32(job + sj::kSource1, Low(ctx.r29) + model::kSourceData);
    PPC_STORE_U32(job + sj::kDestination1, PPC_LOAD_U32(Low(ctx.r30) + model::kPartSkinnedData1));
    PPC_STORE_U32(job + sj::kSource2, Low(ctx.r28) + model::kSourceData);
    PPC_STORE_U32(job + sj::kDestination2, PPC_LOAD_U32(Low(ctx.r30) + model::kPartSkinnedData2));
    PPC_STORE_U32(job + sj::kPalette, Low(ctx.r25));
    PPC_STORE_U32(job + sj::kSecond, Low(ctx.r24));
    PPC_STORE_U32(job + sj::kVertices, PPC_LOAD_U32(Low(ctx.r27) + model::kWeightVertices));
    PPC_STORE_U32(job + sj::kCode1, PPC_LOAD_U32(Low(ctx.r29) + model::kSourceCode));
    PPC_STORE_U32(job + sj::kCode2, PPC_LOAD_U32(Low(ctx.r28) + model::kSourceCode));
    RunOrQueue(ctx, base, model::kSkinQueue, &sub_8258BCD8, 0x825950C4, 0x825950D8, 0x825950EC);
    guest_frames::Close(ctx, base, kFrame + 64, 8);
}

// Model::SkinPart (0x82595110): r3 = model, r4 = a prepared MorphJob, r5 =
// part index. The stream-1 buffer (+412 / +416); the stream-2 buffer (+420 /
// +424) when the second block gives a size, else +424 = 0; the two data
// addresses into the job; the job through the morph queue or at once; the
// part's kind 1.
PPC_FUNC_IMPL(__imp__sub_82595110) {
    guest_frames::Open(ctx, base, kFrame, 8);
    ctx.r31 = Low(ctx.r3);
    ctx.r26 = Low(ctx.r4);
    PartWords(ctx, base, ctx.r5);
    AllocInto(ctx, base, model::kPartSkinned1, PPC_LOAD_U32(Low(ctx.r29) + model::kSourceBytes), 0x82595140);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r28) + model::kSourceBytes);
    if (Low(ctx.r10) != 0) {
        AllocInto(ctx, base, model::kPartSkinned2, Low(ctx.r10), 0x82595160);
    } else {
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r30) + model::kPartSkinnedData2, Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartSkinnedData1);
    PPC_STORE_U32(Low(ctx.r26) + mj::kDestination1, Low(ctx.r11));
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + model::kPartSkinnedData2);
    PPC_STORE_U32(Low(ctx.r26) + mj::kDestination2, Low(ctx.r11));
    RunOrQueue(ctx, base, model::kMorphQueue, &sub_8258BD28, 0x8259519C, 0x825951B0, 0x825951C0);
    ctx.r11 = model::kKindSkinned;
    PPC_STORE_U32(Low(ctx.r30) + model::kPartKind, Low(ctx.r11));
    guest_frames::Close(ctx, base, kFrame, 8);
}
