// Translated functions: the screen fades. Two fade slots in one table of
// sixteen words; the screens start a fade with Set (the alpha falls) or
// SetToColor (it rises), and the per-tick Update steps both slots and records
// a full-screen quad in the slot's colour while its alpha is above 0, behind
// two small state chunks (the full-screen scissor and render state 200).
#include "command_list/checked_slots.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/overlay_quads.h"
#include "records/video_output_frames.h"

namespace oq = overlay_quads;

using game_core::CallSlot;
using game_core::SignExtended;
using video_output_frames::Enter;
using video_output_frames::Leave;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Update's frame: the 8-byte word of the integer and float conversions at
// r1 + 80, the coloured screen quad at r1 + 96; r29 to r31 saved.
constexpr uint32_t kUpdateFrame = 256;
constexpr uint32_t kConvertWord = 80;
constexpr uint32_t kBatch = 96;
constexpr unsigned kUpdateSaved = 3;
static_assert(kBatch + oq::kBatchSize <= kUpdateFrame - 8 - 8 * kUpdateSaved);

// RecordStates' frame: r29 to r31 saved.
constexpr uint32_t kStatesFrame = 128;
constexpr unsigned kStatesSaved = 3;

constexpr uint32_t kOneBits = 0x3F800000u;  // 1.0f, the identity's diagonal

// The return addresses of Update's calls.
constexpr uint32_t kUpdateStatesCall = 0x8209D2D8u;
constexpr uint32_t kUpdateRecordCall = 0x8209D2F0u;

// The return addresses of RecordStates' calls, first chunk then second.
struct StatesCalls {
    uint32_t owner, list, open, node, header, item, end, close, owner_again, buckets, add;
};
constexpr StatesCalls kScissorCalls = {0x8209CE8C, 0x8209CEA0, 0x8209CEA8, 0x8209CEB8, 0x8209CED4, 0x8209CEF0,
                                       0x8209CF18, 0x8209CF34, 0x8209CF44, 0x8209CF58, 0x8209CF74};
constexpr StatesCalls kStatesCalls = {0x8209CE8C, 0x8209CEA0, 0x8209CF7C, 0x8209CF8C, 0x8209CFA8, 0x8209CFC4,
                                      0x8209CFE4, 0x8209D000, 0x8209D010, 0x8209D024, 0x8209D030};

// A(length, n) for Update: r3 = length, r4 = n (i32 each) -> r3. Both are
// converted to single precision through the frame's conversion word; the
// scale over the length is a double division rounded to single, times n a
// single product, truncated toward zero (NaN: 0x80000000; 2^31 and above:
// 0x7FFFFFFF).
void FadeAlpha(PPCContext& ctx, uint8_t* base) {
    const uint32_t word = Low(ctx.r1) + kConvertWord;
    ctx.r11 = SignExtended(Signed(ctx.r3));  // extsw r11,r3
    PPC_STORE_U64(word, ctx.r11);            // std r11,80(r1)
    ctx.f0 = PPC_LOAD_F64(word);             // lfd f0,80(r1)
    ctx.f0 = Fcfid(ctx.f0);
    ctx.f0 = Frsp(ctx.f0);
    ctx.f13 = Lfs(base, oq::kAlphaScale);
    ctx.f0 = Fdivs(ctx.f13, ctx.f0);
    ctx.r10 = SignExtended(Signed(ctx.r4));  // extsw r10,r4
    PPC_STORE_U64(word, ctx.r10);
    ctx.f12 = PPC_LOAD_F64(word);
    ctx.f12 = Fcfid(ctx.f12);
    ctx.f12 = Frsp(ctx.f12);
    ctx.f0 = Fmuls(ctx.f0, ctx.f12);
    ctx.f0 = Fctiwz(ctx.f0);
    PPC_STORE_F64(word, ctx.f0);  // stfd f0,80(r1)
    ctx.r3 = PPC_LOAD_U32(word + 4);
}

// r3 = the owner's RenderQueue (the render owner word, its slot 8).
void OwnerQueue(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(oq::kRenderOwner);
    CallSlot(ctx, base, Low(ctx.r3), oq::kOwnerSlotQueue, return_address);
}

// One state chunk of RecordStates into the list in r31 for the bucket in
// r30: the node, the command `write_command` writes (a header and one item),
// the end slot; then the node handed to the buckets at the depth word. A
// refused slot is left unwritten and the chunk is not handed on.
template <class Command>
void StateChunk(PPCContext& ctx, uint8_t* base, const StatesCalls& calls, uint32_t depth, Command write_command) {
    namespace cl = command_list;
    ctx.r3 = ctx.r31;
    ctx.lr = calls.open;
    sub_8258C9D0(ctx, base);  // CommandList::OpenChunk

    bool complete = true;
    ctx.r29 = cl::ReserveSlots(ctx, base, Low(ctx.r31), 1, calls.node);
    if (Low(ctx.r29) != 0) {
        ctx.r11 = oq::kInlineLastKind;
        PPC_STORE_U16(Low(ctx.r29) + 2, Low(ctx.r11));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r29) + 4, Low(ctx.r11));
    } else {
        complete = false;
    }
    complete = write_command(calls) && complete;

    ctx.r3 = cl::ReserveSlots(ctx, base, Low(ctx.r31), 1, calls.end);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = oq::kEndCommand;
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r3), Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r10));
    } else {
        complete = false;
    }

    ctx.r3 = ctx.r31;
    ctx.lr = calls.close;
    sub_8258CA50(ctx, base);  // CommandList::CloseChunk

    // qel-fix: the title writes through whatever the allocator answers and
    // hands the node on regardless; a chunk with a refused slot would be
    // written at guest address 0 or run on past its end, so it is dropped
    // (the refusal is logged by the reservation).
    if (!complete) return;
    OwnerQueue(ctx, base, calls.owner_again);
    CallSlot(ctx, base, Low(ctx.r3), oq::kQueueSlotBuckets, calls.buckets);
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r30;
    ctx.f1 = Lfs(base, depth);
    CallSlot(ctx, base, Low(ctx.r3), oq::kBucketsSlotAdd, calls.add);
}

// A header slot {id, count, 0}; word 3 is not written. False when refused.
bool Header(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t return_address) {
    ctx.r3 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1, return_address);
    if (Low(ctx.r3) == 0) return false;
    ctx.r11 = id;
    ctx.r10 = 1;
    ctx.r9 = 0;
    PPC_STORE_U32(Low(ctx.r3), Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r9));
    return true;
}

}  // namespace

// OverlayQuads::Init (0x8209CDE8): the sixteen words of the fade table = 0.
PPC_FUNC_IMPL(__imp__sub_8209CDE8) {
    ctx.r11 = oq::kTable;
    ctx.r10 = 0;
    for (uint32_t i = 0; i < oq::kTableWords; ++i) PPC_STORE_U32(Low(ctx.r11) + 4 * i, Low(ctx.r10));
}

// OverlayQuads::Set (0x8209D038): r3 = length, r4 to r6 = colour, r7 = slot.
// The slot falls from the colour over `length` ticks; the other slot stops
// (its counters and alpha 0; slot 0 for any slot number but 0). The slot
// number is not checked: the screens pass 0 or 1.
PPC_FUNC_IMPL(__imp__sub_8209D038) {
    ctx.r11 = Rlwinm(ctx.r7, 2, 0, 29);  // slot x 4
    ctx.r10 = oq::kFallLength;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r3));
    ctx.r10 = oq::kFallCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r3));
    ctx.r9 = 0;
    ctx.r10 = oq::kRiseCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
    ctx.r10 = oq::kAlpha;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
    ctx.r8 = Low(ctx.r7 * oq::kColourStride);  // mulli r8,r7,12
    ctx.r10 = oq::kColour;
    ctx.r8 = Low(ctx.r8 + ctx.r10);
    PPC_STORE_U32(Low(ctx.r8), Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r8) + 4, Low(ctx.r5));
    PPC_STORE_U32(Low(ctx.r8) + 8, Low(ctx.r6));
    // The other slot: 1 for slot 0, else 0.
    ctx.r11 = Low(ctx.r7) == 0 ? oq::kSlotStride : 0;
    ctx.r10 = oq::kFallCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
    ctx.r10 = oq::kAlpha;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
    ctx.r10 = oq::kRiseCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
}

// OverlayQuads::SetToColor (0x8209D0C8): r3 = length, r4 to r6 = colour,
// r7 = slot. The slot rises to the colour over `length` ticks; the other
// slot is left alone. The slot number is not checked.
PPC_FUNC_IMPL(__imp__sub_8209D0C8) {
    ctx.r8 = Low(ctx.r7 * oq::kColourStride);
    ctx.r10 = oq::kColour;
    ctx.r8 = Low(ctx.r8 + ctx.r10);
    PPC_STORE_U32(Low(ctx.r8), Low(ctx.r4));
    PPC_STORE_U32(Low(ctx.r8) + 4, Low(ctx.r5));
    PPC_STORE_U32(Low(ctx.r8) + 8, Low(ctx.r6));
    ctx.r11 = Rlwinm(ctx.r7, 2, 0, 29);
    ctx.r10 = oq::kRiseCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r3));
    ctx.r10 = oq::kRiseLength;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r3));
    ctx.r9 = 0;
    ctx.r10 = oq::kFallCounter;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
    ctx.r10 = oq::kAlpha;
    PPC_STORE_U32(Low(ctx.r10 + ctx.r11), Low(ctx.r9));
}

// OverlayQuads::RecordStates (0x8209CE68): r3 = bucket. Two chunks from the
// render owner's current list, each one InlineLast node handed to the owner's
// buckets: the full 1280 x 720 scissor (depth: the word at 0x82001C00), then
// render state 200 = 0 (depth: the word at 0x82001BFC).
PPC_FUNC_IMPL(__imp__sub_8209CE68) {
    Enter(ctx, base, kStatesFrame, kStatesSaved);
    EnterScalar(ctx);
    ctx.r30 = Low(ctx.r3);
    OwnerQueue(ctx, base, kScissorCalls.owner);
    CallSlot(ctx, base, Low(ctx.r3), oq::kQueueSlotList, kScissorCalls.list);
    ctx.r31 = Low(ctx.r3);

    StateChunk(ctx, base, kScissorCalls, oq::kScissorDepth, [&](const StatesCalls& calls) {
        if (!Header(ctx, base, oq::kScissorCommand, calls.header)) return false;
        ctx.r3 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1, calls.item);
        if (Low(ctx.r3) == 0) return false;
        // {left 0, top 0, right 1280, bottom 720}, four i16.
        ctx.r11 = 0;
        ctx.r10 = oq::kScreenWidth;
        ctx.r9 = oq::kScreenHeight;
        PPC_STORE_U16(Low(ctx.r3), Low(ctx.r11));
        PPC_STORE_U16(Low(ctx.r3) + 2, Low(ctx.r11));
        PPC_STORE_U16(Low(ctx.r3) + 4, Low(ctx.r10));
        PPC_STORE_U16(Low(ctx.r3) + 6, Low(ctx.r9));
        return true;
    });

    StateChunk(ctx, base, kStatesCalls, oq::kStatesDepth, [&](const StatesCalls& calls) {
        if (!Header(ctx, base, oq::kRenderStatesCommand, calls.header)) return false;
        ctx.r3 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1, calls.item);
        if (Low(ctx.r3) == 0) return false;
        ctx.r11 = oq::kFadeState;
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r3), Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
        return true;
    });
    Leave(ctx, base, kStatesFrame, kStatesSaved);
}

// OverlayQuads::Update (0x8209D130): steps slot 0 (only while slot 1 is idle)
// and slot 1, and records each slot's coloured screen quad while its alpha is
// above 0. r3 = 1 while any of the four counters is not 0, else 0.
PPC_FUNC_IMPL(__imp__sub_8209D130) {
    Enter(ctx, base, kUpdateFrame, kUpdateSaved);
    EnterScalar(ctx);
    for (ctx.r31 = 0; Low(ctx.r31) < oq::kSlots; ctx.r31 = Low(ctx.r31 + 1)) {
        ctx.r30 = Rlwinm(ctx.r31, 2, 0, 29);  // slot x 4

        // 1: stepping; slot 0 waits while slot 1 falls or rises.
        bool step = true;
        if (Low(ctx.r31) == 0) {
            ctx.r11 = PPC_LOAD_U32(oq::kFallCounter + oq::kSlotStride);
            ctx.r10 = PPC_LOAD_U32(oq::kRiseCounter + oq::kSlotStride);
            step = Low(ctx.r11) == 0 && Low(ctx.r10) == 0;
        }
        if (step) {
            ctx.r11 = PPC_LOAD_U32(oq::kFallCounter + Low(ctx.r30));
            if (Signed(ctx.r11) > 0) {
                ctx.r11 = Low(ctx.r11 - 1);
                PPC_STORE_U32(oq::kFallCounter + Low(ctx.r30), Low(ctx.r11));
                ctx.r3 = PPC_LOAD_U32(oq::kFallLength + Low(ctx.r30));
                ctx.r4 = ctx.r11;
                FadeAlpha(ctx, base);
                PPC_STORE_U32(oq::kAlpha + Low(ctx.r30), Low(ctx.r3));
            }
            ctx.r11 = PPC_LOAD_U32(oq::kRiseCounter + Low(ctx.r30));
            if (Signed(ctx.r11) > 0) {
                ctx.r11 = Low(ctx.r11 - 1);
                PPC_STORE_U32(oq::kRiseCounter + Low(ctx.r30), Low(ctx.r11));
                if (Low(ctx.r11) == 0) {
                    ctx.r3 = oq::kOpaque;
                } else {
                    ctx.r3 = PPC_LOAD_U32(oq::kRiseLength + Low(ctx.r30));
                    ctx.r4 = Low(ctx.r3 - ctx.r11);  // subf r4,r11,r3
                    FadeAlpha(ctx, base);
                }
                PPC_STORE_U32(oq::kAlpha + Low(ctx.r30), Low(ctx.r3));
            }
        }

        // 2: the coloured screen quad on the frame, drawn while the alpha is above 0.
        ctx.r29 = Low(ctx.r1) + kBatch;
        ctx.r11 = 0;
        ctx.r10 = kOneBits;
        for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t column = 0; column < 4; ++column) {
                PPC_STORE_U32(Low(ctx.r29) + oq::kBatchMatrix + 16 * row + 4 * column,
                              Low(row == column ? ctx.r10 : ctx.r11));
            }
        }
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchKind, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchWord68, Low(ctx.r11));
        ctx.r10 = 2;
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchWord72, Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchX, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchY, Low(ctx.r11));
        ctx.r10 = oq::kScreenWidth;
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchWidth, Low(ctx.r10));
        ctx.r10 = oq::kScreenHeight;
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchHeight, Low(ctx.r10));
        ctx.r8 = Low(ctx.r31 * oq::kColourStride);
        ctx.r8 = Low(ctx.r8 + oq::kColour);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r8));
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchRed, Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r8) + 4);
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchGreen, Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r8) + 8);
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchBlue, Low(ctx.r10));
        ctx.r10 = PPC_LOAD_U32(oq::kAlpha + Low(ctx.r30));
        PPC_STORE_U32(Low(ctx.r29) + oq::kBatchAlpha, Low(ctx.r10));
        if (Signed(ctx.r10) > 0) {
            ctx.r3 = PPC_LOAD_U32(oq::kBucketTable + Low(ctx.r30));
            ctx.r30 = ctx.r3;  // the slot offset is not needed again
            ctx.lr = kUpdateStatesCall;
            sub_8209CE68(ctx, base);  // OverlayQuads::RecordStates
            ctx.r3 = ctx.r29;
            ctx.r4 = oq::kRecordUnread;
            ctx.r5 = Low(ctx.r30 + 1);
            ctx.lr = kUpdateRecordCall;
            PPC_CALL_UNBUILT(kUpdateRecordCall - 4, oq::kPrimitiveQuadsRecord);
        }
    }

    // 3: busy while any counter is not 0.
    ctx.r11 = PPC_LOAD_U32(oq::kRiseCounter);
    ctx.r10 = PPC_LOAD_U32(oq::kRiseCounter + oq::kSlotStride);
    ctx.r9 = PPC_LOAD_U32(oq::kFallCounter);
    ctx.r8 = PPC_LOAD_U32(oq::kFallCounter + oq::kSlotStride);
    ctx.r11 = Low(ctx.r11 | ctx.r10 | ctx.r9 | ctx.r8);
    ctx.r3 = Low(ctx.r11) != 0 ? 1 : 0;
    Leave(ctx, base, kUpdateFrame, kUpdateSaved);
}
