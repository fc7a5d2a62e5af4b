// Translated functions: XACTGlobalSettings::Load (sub_825C26E0), which keeps
// the file and its arguments and counts the RPC records that need run-time
// objects, and MakeState (sub_825C3B68), which allocates the per-category
// arrays and the variables and fills them from the file (records/xact.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "xact_settings_checks.h"

using namespace ppc_ops;

namespace {

namespace xs = ::xact::settings;
namespace xd = ::xact::file;
namespace xv = ::xact::variable;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;

// The blocks in r28, r27, r26 and r25, as many as `made`, freed in that
// order with 0x20840001; r3 the out-of-memory result.
void FreeArrays(PPCContext& ctx, uint8_t* base, unsigned made) {
    for (unsigned k = 0; k < made; ++k) {
        ctx.r3 = ctx.gpr(28 - k);                                             // mr r3,r28 ... r25
        ctx.r4 = ::xact::kChunkAttributes;                                    // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_82297790, sites::kStateFree + 0x10 * k);        // bl XMemFree
    }
    ctx.r3 = xact_settings_checks::kOutOfMemory;                              // lis r3,-32761; ori r3,r3,14
}

// r3 := 0; stw 0 over the r4 words from r3's block in r11.
void ClearWords(PPCContext& ctx, uint8_t* base, uint64_t block, uint64_t words) {
    ctx.r10 = 0;                                                              // li r10,0
    for (ctx.r9 = 0; U32(ctx.r9) < U32(words); ctx.r9 = U32(ctx.r9) + 1) {
        PPC_STORE_U32(U32(block) + 4 * U32(ctx.r9), ctx.r10);                 // stwx r10,r11,r8
    }
}

}  // namespace

// sub_825C3B68 XACTGlobalSettings::MakeState(r3 this) -> r3 0, or
// 0x8007000E when an allocation failed (what was allocated freed again).
PPC_FUNC_IMPL(__imp__sub_825C3B68) {
    guest_frames::Open(ctx, base, xf::kMakeState, xf::kMakeStateSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, sites::kStateBuffer);
    ctx.r30 = PPC_LOAD_U16(U32(ctx.r3) + xd::kCategoryCount);                 // lhz r30,9(r3)
    ctx.r29 = PPC_LOAD_U16(U32(ctx.r3) + xd::kVariableCount);                 // lhz r29,11(r3)
    for (unsigned k = 0; k < 4; ++k) {                                        // counts, volumes, +112, +108
        ctx.r3 = Rlwinm(ctx.r30, 2, 0, 29);                                   // rlwinm r3,r30,2,0,29
        ctx.r4 = ::xact::kChunkAttributes;                                    // lis r4,8324; ori r4,r4,1
        Call(ctx, base, &sub_822976F8, sites::kStateArray + 0x10 * k);       // bl XMemAlloc
        ctx.gpr(28 - k) = ctx.r3;                                             // mr r28 ... r25,r3
        if (U32(ctx.r3) == 0) {                                               // cmplwi r3,0; beq
            FreeArrays(ctx, base, k);
            guest_frames::Close(ctx, base, xf::kMakeState, xf::kMakeStateSaved);
            return;
        }
    }
    ctx.r24 = 0;                                                              // li r24,0
    if (U32(ctx.r29) != 0) {                                                  // cmplwi r29,0; beq
        ctx.r3 = U32(Mulli(ctx.r29, xv::kSize) + 4);                          // mulli r3,r29,252; addi r3,r3,4
        ctx.r4 = xv::kArrayAttributes;                                        // lis r4,8324; ori r4,r4,81
        Call(ctx, base, &sub_822976F8, sites::kStateVariables);              // bl XMemAlloc
        if (U32(ctx.r3) == 0) {                                               // cmplwi r3,0; beq
            FreeArrays(ctx, base, 4);
            guest_frames::Close(ctx, base, xf::kMakeState, xf::kMakeStateSaved);
            return;
        }
        PPC_STORE_U32(U32(ctx.r3), ctx.r29);                                  // stw r29,0(r3)
        ctx.r24 = U32(ctx.r3) + 4;                                            // addi r24,r3,4
        for (ctx.r23 = 0; U32(ctx.r23) < U32(ctx.r29); ctx.r23 = U32(ctx.r23) + 1) {
            ctx.r3 = U32(ctx.r24 + Mulli(ctx.r23, xv::kSize));                // mulli; add r3,r24,r11
            Call(ctx, base, &sub_825C20B0, sites::kStateConstruct);          // bl XACTVariable::XACTVariable
        }
    }
    ClearWords(ctx, base, ctx.r28, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + xs::kInstanceCounts, ctx.r28);               // stw r28,104(r31)
    ClearWords(ctx, base, ctx.r26, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + xs::kArray112, ctx.r26);                     // stw r26,112(r31)
    ClearWords(ctx, base, ctx.r25, ctx.r30);
    PPC_STORE_U32(U32(ctx.r31) + xs::kArray108, ctx.r25);                     // stw r25,108(r31)
    for (ctx.r23 = 0; U32(ctx.r23) < U32(ctx.r30); ctx.r23 = U32(ctx.r23) + 1) {
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = ctx.r23;                                                     // mr r4,r23
        guest_frames::CallSlot(ctx, base, xs::kSlotVolumeByte / 4, sites::kStateVolumeByte);
        ctx.r11 = Built(::xact::kVolumeTable);                                // lis r11,-32249; addi r11,r11,21528
        ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                                   // rlwinm r10,r3,2,0,29
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));                        // lwzx r9,r11,r10
        PPC_STORE_U32(U32(ctx.r27) + 4 * U32(ctx.r23), ctx.r9);               // stwx r9,r27,r8
    }
    PPC_STORE_U32(U32(ctx.r31) + xs::kVolumes, ctx.r27);                      // stw r27,120(r31)
    for (ctx.r23 = 0; U32(ctx.r23) < U32(ctx.r29); ctx.r23 = U32(ctx.r23) + 1) {
        ctx.r3 = ctx.r31;                                                     // mr r3,r31
        ctx.r4 = ctx.r23;                                                     // mr r4,r23
        guest_frames::CallSlot(ctx, base, xs::kSlotVariableRecord / 4, sites::kStateVariableRecord);
        ctx.r7 = ctx.r3;                                                      // mr r7,r3
        ctx.r3 = U32(ctx.r24 + Mulli(ctx.r23, xv::kSize));                    // mulli; add r3,r24,r11
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + xs::kEngine);                    // lwz r4,4(r31)
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r6 = ctx.r23;                                                     // mr r6,r23
        Call(ctx, base, &sub_825C1DE0, sites::kStateInit);                   // bl XACTVariable::Init
    }
    PPC_STORE_U32(U32(ctx.r31) + xs::kVariableArray, ctx.r24);                // stw r24,124(r31)
    ctx.r3 = 0;                                                               // li r3,0
    guest_frames::Close(ctx, base, xf::kMakeState, xf::kMakeStateSaved);
}

// sub_825C26E0 XACTGlobalSettings::Load(r3 this, r4 buffer, r5, r6, r7) ->
// r3 MakeState's result: the buffer and the three arguments kept, the RPC
// records of kind 3 or more counted at +100 when the file has RPC records.
PPC_FUNC_IMPL(__imp__sub_825C26E0) {
    guest_frames::Open(ctx, base, xf::kLoad, xf::kLoadSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    // qel-fix: the file is checked against its heap block before anything
    // is kept or allocated.
    ctx.r29 = ctx.r5;                                                         // mr r29,r5
    ctx.r28 = ctx.r6;
    ctx.r27 = ctx.r7;
    ctx.r3 = ctx.r30;                                                         // mr r3,r30
    Call(ctx, base, &sub_825AED30, sites::kLoadSize);                        // bl _msize
    if (const char* failed = xact_settings_checks::FirstFailedCheck(base, U32(ctx.r30), U32(ctx.r3))) {
        xact_settings_checks::Report(U32(ctx.r30), U32(ctx.r3), failed);
        ctx.r3 = xact_settings_checks::kOutOfMemory;
        guest_frames::Close(ctx, base, xf::kLoad, xf::kLoadSaved);
        return;
    }
    PPC_STORE_U32(U32(ctx.r31) + xs::kArgument4, ctx.r28);                    // stw r6,144(r31)
    PPC_STORE_U32(U32(ctx.r31) + xs::kArgument5, ctx.r27);                    // stw r7,136(r31)
    PPC_STORE_U32(U32(ctx.r31) + xs::kArgument3, ctx.r29);                    // stw r5,140(r31)
    PPC_STORE_U32(U32(ctx.r31) + xs::kBuffer, ctx.r30);                       // stw r4,132(r31)
    ctx.r9 = PPC_LOAD_U16(U32(ctx.r30) + xd::kRpcCount);                      // lhz r9,17(r30)
    if (U32(ctx.r9) != 0) {                                                   // cmplwi r9,0; beq
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U16(U32(ctx.r31) + xs::kRpcObjects, ctx.r11);               // sth r11,100(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + xd::kRpcs);                     // lwz r10,55(r30)
        ctx.r10 = U32(ctx.r10 + ctx.r30);                                     // add r10,r10,r30
        for (ctx.ctr = ctx.r9; U32(ctx.ctr) != 0; ctx.ctr = U32(ctx.ctr) - 1) {  // mtctr r9; ... bdnz
            ctx.r8 = PPC_LOAD_U16(U32(ctx.r10) + 3);                          // lhz r8,3(r10)
            if (U32(ctx.r8) >= 3) {                                           // cmplwi r8,3; blt
                ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + xs::kRpcObjects);       // lhz r11,100(r31)
                ctx.r11 = U32(ctx.r11) + 1;                                   // addi r11,r11,1
                PPC_STORE_U16(U32(ctx.r31) + xs::kRpcObjects, ctx.r11);       // sth r11,100(r31)
            }
            ctx.r8 = PPC_LOAD_U8(U32(ctx.r10) + 2);                           // lbz r8,2(r10)
            ctx.r8 = Mulli(ctx.r8, 9);                                        // mulli r8,r8,9
            ctx.r10 = U32(ctx.r10 + ctx.r8 + 5);                              // add r10,r10,r8; addi r10,r10,5
        }
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_825C3B68, sites::kLoadMakeState);                   // bl XACTGlobalSettings::MakeState
    guest_frames::Close(ctx, base, xf::kLoad, xf::kLoadSaved);
}
