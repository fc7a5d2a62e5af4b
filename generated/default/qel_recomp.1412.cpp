// Translated functions: XACT's cue (records/xact_cue.h). XACTCueBase
// (sub_825C5E58) and XACTCue (sub_825C67E8), XACTEngine::AddCue
// (sub_825C1518), DetachSound (sub_825C4FC0), GetStateInternal
// (sub_825C4D90), the listener list (sub_825C6140, sub_825C6040) and the
// cue's variables: FindVariable (sub_825C5758), GetVariable (sub_825C5960)
// with XACTEngine::GetVariableRecord (sub_825C0748), and
// MakeInstanceVariable (sub_825C5E28).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_cue.h"
#include "records/xact_sound_bank.h"
#include "xact_listener_steps.h"

using namespace ppc_ops;

namespace {

namespace xc = ::xact::cue;
namespace xs = ::xact::cue_sound;
namespace xv = ::xact::cue_variable;
namespace xn = ::xact::engine;
namespace xl = ::xact::listeners;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// The class tables at +0, +4, +8, +12 and +24 of the cue at r31: `table`
// and `link` with the listener, bank listener and fader tables both classes
// share.
void StoreTables(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t link) {
    ctx.r11 = Built(table);                                                   // lis r11; addi r11
    ctx.r10 = Built(xc::kListenerHostTable);                                  // lis r10; addi r10
    ctx.r9 = Built(xc::kBankListenerTable);                                   // lis r9; addi r9
    ctx.r8 = Built(link);                                                     // lis r8; addi r8
    ctx.r7 = Built(xc::kFaderTable);                                          // lis r7; addi r7
    PPC_STORE_U32(U32(ctx.r31), ctx.r11);                                     // stw r11,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kListenerHost, ctx.r10);                 // stw r10,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kBankListener, ctx.r9);                  // stw r9,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kLink, ctx.r8);                          // stw r8,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kFader, ctx.r7);                         // stw r7,24(r31)
}

}  // namespace

// sub_825C5E58 XACTCueBase::XACTCueBase(r3 this, r4 engine, r5 bank, r6
// record, r7 index): the fader, the record, the engine, the listener pool,
// the bank and index, the empty variable list; then cue + 8 registers with
// the bank through slot +0 of the table at bank + 4. r3 keeps this.
PPC_FUNC_IMPL(__imp__sub_825C5E58) {
    guest_frames::Open(ctx, base, xf::kCueBase, xf::kCueBaseSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = ctx.r6;                                                         // mr r28,r6
    ctx.r27 = ctx.r7;                                                         // mr r27,r7
    ctx.r11 = Built(xc::kEarlyListenerHostTable);                             // lis r11; addi r11
    ctx.r10 = Built(xc::kEarlyBankListenerTable);                             // lis r10; addi r10
    ctx.r9 = Built(xc::kEarlyLinkTable);                                      // lis r9; addi r9
    PPC_STORE_U32(U32(ctx.r31) + xc::kListenerHost, ctx.r11);                 // stw r11,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kBankListener, ctx.r10);                 // stw r10,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kLink, ctx.r9);                          // stw r9,12(r31)
    ctx.r11 = U32(ctx.r31) + xc::kLink;                                       // addi r11,r31,12
    PPC_STORE_U32(U32(ctx.r31) + xc::kLinkNext, ctx.r11);                     // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kLinkPrevious, ctx.r11);                 // stw r11,20(r31)
    ctx.r3 = U32(ctx.r31) + xc::kFader;                                       // addi r3,r31,24
    Call(ctx, base, &sub_825CC0A0, sites::kCueBaseFader);                    // bl XACTFader::XACTFader
    PPC_STORE_U32(U32(ctx.r31) + xc::kRecord, ctx.r28);                       // stw r28,48(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kEngine, ctx.r30);                       // stw r30,56(r31)
    ctx.r26 = 0;                                                              // li r26,0
    PPC_STORE_U32(U32(ctx.r31) + xc::kSound, ctx.r26);                        // stw r26,52(r31)
    StoreTables(ctx, base, xc::kBaseClassTable, xc::kBaseLinkTable);
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord60, ctx.r26);                       // stw r26,60(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord64, ctx.r26);                       // stw r26,64(r31)
    PPC_STORE_U16(U32(ctx.r31) + xc::kHalf68, ctx.r26);                       // sth r26,68(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord72, ctx.r26);                       // stw r26,72(r31)
    ctx.r3 = U32(ctx.r31) + xc::kPool;                                        // addi r3,r31,76
    Call(ctx, base, &sub_825C2060, sites::kCueBasePool);                     // bl XACTNodePool::XACTNodePool
    PPC_STORE_U32(U32(ctx.r31) + xc::kBank, ctx.r29);                         // stw r29,296(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord292, ctx.r26);                      // stw r26,292(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord300, ctx.r26);                      // stw r26,300(r31)
    PPC_STORE_U16(U32(ctx.r31) + xc::kIndex, ctx.r27);                        // sth r27,304(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord316, ctx.r26);                      // stw r26,316(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kWord320, ctx.r26);                      // stw r26,320(r31)
    ctx.r11 = Built(xc::kVariablesTable);                                     // lis r11; addi r11
    PPC_STORE_U32(U32(ctx.r31) + xc::kVariables, ctx.r11);                    // stw r11,324(r31)
    ctx.r11 = U32(ctx.r31) + xc::kVariables;                                  // addi r11,r31,324
    PPC_STORE_U32(U32(ctx.r31) + xc::kVariablesNext, ctx.r11);                // stw r11,328(r31)
    PPC_STORE_U32(U32(ctx.r31) + xc::kVariablesPrevious, ctx.r11);            // stw r11,332(r31)
    for (const uint32_t at : {xc::kWord336, xc::kWord348, xc::kWord308, xc::kWord312, xc::kWord340, xc::kWord344}) {
        PPC_STORE_U32(U32(ctx.r31) + at, ctx.r26);                            // stw r26,336 348 308 312 340 344(r31)
    }
    ctx.r3 = U32(ctx.r29) + ::xact::bank::kListenerHost;                      // addi r3,r29,4
    ctx.r4 = U32(ctx.r31) + xc::kBankListener;                                // addi r4,r31,8
    guest_frames::CallSlot(ctx, base, xc::kSlotBankAddListener / 4, sites::kCueBaseAddListener);
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kCueBase, xf::kCueBaseSaved);
}

// sub_825C67E8 XACTCue::XACTCue(r3 this, r4 engine, r5 bank, r6 record, r7
// index): the base, then the class tables at +0, +4, +8, +12 and +24. r3
// keeps this.
PPC_FUNC_IMPL(__imp__sub_825C67E8) {
    guest_frames::Open(ctx, base, xf::kCue, xf::kCueSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    Call(ctx, base, &sub_825C5E58, sites::kCueConstructBase);                // bl XACTCueBase
    StoreTables(ctx, base, xc::kClassTable, xc::kLinkTable);
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, xf::kCue, xf::kCueSaved);
}

// sub_825C1518 XACTEngine::AddCue(r3 this, r4 cue): the cue's +12 link at
// the end of the engine's cue list. r3 keeps this. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C1518) {
    ctx.r11 = U32(ctx.r4) + xc::kLink;                                        // addi r11,r4,12
    ctx.r10 = U32(ctx.r3) + xn::kCues;                                        // addi r10,r3,28
    PPC_STORE_U32(U32(ctx.r11) + xn::kLinkNext, ctx.r10);                     // stw r10,4(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r3) + xn::kCuesPrevious);                   // lwz r9,36(r3)
    PPC_STORE_U32(U32(ctx.r11) + 8, ctx.r9);                                  // stw r9,8(r11)
    PPC_STORE_U32(U32(ctx.r9) + xn::kLinkNext, ctx.r11);                      // stw r11,4(r9)
    PPC_STORE_U32(U32(ctx.r3) + xn::kCuesPrevious, ctx.r11);                  // stw r11,36(r3)
}

// sub_825C4FC0 XACTCue::DetachSound(r3 this): no sound, the fader's state
// word 0. r3 keeps this. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C4FC0) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + xc::kSound, ctx.r11);                         // stw r11,52(r3)
    PPC_STORE_U32(U32(ctx.r3) + xc::kFaderState, ctx.r11);                    // stw r11,40(r3)
}

// sub_825C4D90 XACTCue::GetStateInternal(r3 this) -> r3 32 without a sound;
// else 1 << (state - 1) for the sound's states 1 to 6 (0 for any other),
// plus 64 when the sound is paused. A leaf.
PPC_FUNC_IMPL(__imp__sub_825C4D90) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xc::kSound);                         // lwz r11,52(r3)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi r11,0; bne
        ctx.r3 = ::xact::cue_state::kStopped;                                 // li r3,32
        return;
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + xs::kState);                        // lwz r10,80(r11)
    ctx.r9 = U32(ctx.r10) - 1;                                                // addi r9,r10,-1
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r9) < xs::kLastState) {                                       // cmplwi r9,5; bgt
        ctx.r8 = 1;                                                           // li r8,1
        ctx.r3 = Slw(ctx.r8, ctx.r9);                                         // slw r3,r8,r9
    }
    ctx.r7 = PPC_LOAD_U8(U32(ctx.r11) + xs::kFlags);                          // lbz r7,52(r11)
    if ((U32(ctx.r7) & xs::kPaused) != 0) {                                   // rlwinm. r7,r7,0,26,26; beq
        ctx.r3 = U32(ctx.r3) + ::xact::cue_state::kPaused;                    // addi r3,r3,64
    }
}

// sub_825C5758 XACTCue::FindVariable(r3 this, r4 index) -> r3 the first
// variable of the cue's list whose index is the low 16 bits of r4, or 0.
// A leaf.
PPC_FUNC_IMPL(__imp__sub_825C5758) {
    ctx.r4 = Rlwinm(ctx.r4, 0, 16, 31);                                       // clrlwi r4,r4,16
    ctx.r10 = U32(ctx.r3) + xc::kVariables;                                   // addi r10,r3,324
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + xc::kVariablesNext);                  // lwz r3,328(r3)
    for (; U32(ctx.r3) != U32(ctx.r10); ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::variable::kNext)) {
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + ::xact::variable::kIndex);       // lhz r11,244(r3)
        if (U32(ctx.r11) == U32(ctx.r4)) return;                              // cmplw r11,r4; beqlr
    }
    ctx.r3 = 0;                                                               // li r3,0
}

// sub_825C0748 XACTEngine::GetVariableRecord(r3 this, r4 index) -> r3 the
// variable's record in the settings file, through the settings' slots +44
// and +8; 0 without settings or for an index at or above the file's count.
PPC_FUNC_IMPL(__imp__sub_825C0748) {
    guest_frames::Open(ctx, base, xf::kVariableRecord, xf::kVariableRecordSaved);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::kEngineSettings);            // lwz r31,124(r3)
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r31) != 0) {                                                  // cmplwi r31,0; beq
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        guest_frames::CallSlot(ctx, base, ::xact::settings::kSlotBuffer / 4, sites::kRecordBuffer);
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xv::kVariableCount);             // lhz r11,11(r3)
        ctx.r3 = 0;                                                           // li r3,0
        if (U32(ctx.r30) < U32(ctx.r11)) {                                    // cmplw r30,r11; bge
            ctx.r3 = ctx.r31;                                                 // mr r3,r31
            ctx.r4 = ctx.r30;                                                 // mr r4,r30
            guest_frames::CallSlot(ctx, base, ::xact::settings::kSlotVariableRecord / 4, sites::kRecordRecord);
        }
    }
    guest_frames::Close(ctx, base, xf::kVariableRecord, xf::kVariableRecordSaved);
}

// sub_825C5960 XACTCue::GetVariable(r3 this, r4 index, r5 destination or
// 0, r6) -> r3 0 with the cue's variable of that index at r5, made and
// linked at the list's end when the cue had none; 0x8AC7000A (and 0 at r5)
// when the settings have no per-cue variable of that index; 0x8007000E (and
// 0 at r5) when none could be allocated. r6 is not read.
PPC_FUNC_IMPL(__imp__sub_825C5960) {
    guest_frames::Open(ctx, base, xf::kGetVariable, xf::kGetVariableSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r30,r4,16
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r4 = ctx.r30;                                                         // mr r4,r30
    Call(ctx, base, &sub_825C5758, sites::kVariableFind);                    // bl XACTCue::FindVariable
    ctx.r27 = ctx.r3;                                                         // mr r27,r3
    if (U32(ctx.r27) == 0) {                                                  // cmplwi r27,0; bne
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + xc::kEngine);                   // lwz r28,56(r31)
        ctx.r3 = ctx.r28;                                                     // mr r3,r28
        ctx.r4 = ctx.r30;                                                     // mr r4,r30
        Call(ctx, base, &sub_825C0748, sites::kVariableRecord);              // bl XACTEngine::GetVariableRecord
        ctx.r26 = ctx.r3;                                                     // mr r26,r3
        if (U32(ctx.r26) != 0) {                                              // cmplwi r26,0; beq
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r26));                              // lbz r11,0(r26)
        }
        if (U32(ctx.r26) == 0 || (U32(ctx.r11) & xv::kVariablesBit) == 0) {   // rlwinm. r11,r11,0,29,29; beq
            ctx.r3 = xv::kInvalidIndex;                                       // lis r3,-30009; ori r3,r3,10
        } else {
            ctx.r3 = ::xact::variable::kSize;                                 // li r3,252
            ctx.r4 = Built(::xact::variable::kSingleAttributes);              // lis r4,8324; ori r4,r4,32806
            Call(ctx, base, &sub_822976F8, sites::kVariableAlloc);           // bl XMemAlloc
            ctx.r27 = ctx.r3;                                                 // mr r27,r3
            if (U32(ctx.r27) == 0) {                                          // cmplwi r27,0; bne
                ctx.r3 = xv::kOutOfMemory;                                    // lis r3,-32761; ori r3,r3,14
            } else {
                Call(ctx, base, &sub_825C20B0, sites::kVariableConstruct);   // bl XACTVariable::XACTVariable
                ctx.r3 = ctx.r27;                                             // mr r3,r27
                ctx.r4 = ctx.r28;                                             // mr r4,r28
                ctx.r5 = ctx.r31;                                             // mr r5,r31
                ctx.r6 = ctx.r30;                                             // mr r6,r30
                ctx.r7 = ctx.r26;                                             // mr r7,r26
                Call(ctx, base, &sub_825C1DE0, sites::kVariableInit);        // bl XACTVariable::Init
                ctx.r11 = U32(ctx.r31) + xc::kVariables;                      // addi r11,r31,324
                PPC_STORE_U32(U32(ctx.r27) + ::xact::variable::kNext, ctx.r11);      // stw r11,4(r27)
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + xc::kVariablesPrevious);       // lwz r10,332(r31)
                PPC_STORE_U32(U32(ctx.r27) + ::xact::variable::kPrevious, ctx.r10);  // stw r10,8(r27)
                PPC_STORE_U32(U32(ctx.r10) + ::xact::variable::kNext, ctx.r27);      // stw r27,4(r10)
                PPC_STORE_U32(U32(ctx.r31) + xc::kVariablesPrevious, ctx.r27);       // stw r27,332(r31)
                ctx.r3 = 0;                                                   // li r3,0
            }
        }
    } else {
        ctx.r3 = 0;                                                           // li r3,0
    }
    if (U32(ctx.r29) != 0) PPC_STORE_U32(U32(ctx.r29), ctx.r27);              // cmplwi r29,0; beq; stw r27,0(r29)
    guest_frames::Close(ctx, base, xf::kGetVariable, xf::kGetVariableSaved);
}

// sub_825C5E28 XACTCue::MakeInstanceVariable(r3 this) -> r3 0, having had
// GetVariable make variable 0 (no destination, r6 1).
PPC_FUNC_IMPL(__imp__sub_825C5E28) {
    guest_frames::Open(ctx, base, xf::kInstanceVariable, xf::kInstanceVariableSaved);
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r6 = 1;                                                               // li r6,1
    Call(ctx, base, &sub_825C5960, sites::kInstanceVariable);                // bl XACTCue::GetVariable
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, xf::kInstanceVariable, xf::kInstanceVariableSaved);
}

// sub_825C6140 XACTCue::AddListener(r3 this + 4, r4 listener) -> r3 the new
// node or 0.
PPC_FUNC_IMPL(__imp__sub_825C6140) { xact_listener_steps::Add(ctx, base, xl::kCuePool); }

// sub_825C6040 XACTCue::RemoveListener(r3 this + 4, r4 listener) -> r3 the
// pool when a node was removed, else this + 4.
PPC_FUNC_IMPL(__imp__sub_825C6040) { xact_listener_steps::Remove(ctx, base, xl::kCuePool, xl::kCueHead); }
