// Translated functions: the car's model configuration and its parameter
// blocks. ModelConfig::Init gives a record its defaults block by block;
// ModelConfig::Prepare writes the parameter block's row fourth values and
// resets the two default triplets; the sub-block initialisers of 60, 120 and
// 52 bytes zero-fill their block through the title's memset first, the
// others store every word they own; the parameter block goes to a kind-0
// object through the title's memcpy. The title's float constants are copied
// as stored (lfs; stfs keeps every bit).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "title_word_loads.h"

namespace mc = model_config;
namespace fn = model_config::fn;
namespace k = model_config::k;
namespace mp = model_params;
namespace pe = param_entry;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadK;

// li r5,size; li r4,0; mr r3,r31; bl memset.
void ZeroFill(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t return_address) {
    ctx.r5 = size;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_825A71D0, return_address);  // memset
}

// stw of r`value` at r31 + at.
void Put(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) { PPC_STORE_U32(U32(ctx.r31 + at), value); }

// The frames: one saved register for the single-call initialisers and Init,
// four for InitFloatTables (r31 the block, r30 the entry, r29 the count, r28
// the group's kind table step).
constexpr uint32_t kSmallFrame = 96;
constexpr uint32_t kTablesFrame = 128;
constexpr unsigned kTablesSaved = 4;

// Return addresses.
constexpr uint32_t kInitAfterTables = fn::kInit + 0x24;
constexpr uint32_t kInitAfter60 = fn::kInit + 0x30;
constexpr uint32_t kInitAfter120 = fn::kInit + 0x3C;
constexpr uint32_t kInitAfter24 = fn::kInit + 0x48;
constexpr uint32_t kInitAfter156 = fn::kInit + 0x54;
constexpr uint32_t kInitAfter52 = fn::kInit + 0x60;
constexpr uint32_t kPrepareAfterFloats = fn::kPrepare + 0x18;
constexpr uint32_t kPrepareAfterFirst = fn::kPrepare + 0x24;
constexpr uint32_t kPrepareAfterSecond = fn::kPrepare + 0x30;
static_assert(kPrepareAfterSecond < mc::fn::kPrepare + 0x50);
constexpr uint32_t kTablesAfterFirstEntry = fn::kInitFloatTables + 0xF0;
constexpr uint32_t kTablesAfterSecondEntry = fn::kInitFloatTables + 0xFC;
constexpr uint32_t kTablesAfterGroupEntry = fn::kInitFloatTables + 0x13C;
constexpr uint32_t kCopyAfterMemcpy = fn::kCopyParams3696 + 0x20;
constexpr uint32_t k60AfterMemset = fn::kInitBlock60 + 0x20;
constexpr uint32_t k120AfterMemset = fn::kInitBlock120 + 0x20;
constexpr uint32_t k52AfterMemset = fn::kInitBlock52 + 0x20;
constexpr uint32_t k24AfterBlock = fn::kInitRecord24 + 0x20;
static_assert(k24AfterBlock < fn::kInitBlock52);

// The nine rows' third values: the row's index gives the constant.
constexpr uint32_t RowZ(uint32_t row) { return row == 2 ? k::k2A10 : (row == 5 || row == 8) ? k::k2A88 : k::kA30; }

}  // namespace

// sub_820D0D50 ModelDraw::ClearPair36(r3 record): +36 and +40 = 0; r3 stays
// the record.
PPC_FUNC_IMPL(__imp__sub_820D0D50) {
    ctx.r11 = 0;                                // li r11,0
    PPC_STORE_U32(U32(ctx.r3 + 36), U32(ctx.r11));  // stw r11,36(r3)
    PPC_STORE_U32(U32(ctx.r3 + 40), U32(ctx.r11));  // stw r11,40(r3)
}

// sub_820D0A20 ModelDraw::InitParamEntry(r3 entry): +0 = -1, +4 = 0, +8 = 8;
// row +16 = (K34, K34, K34, K30); +32 = K34; row +48 = K30 four times.
PPC_FUNC_IMPL(__imp__sub_820D0A20) {
    EnterScalar(ctx);
    const uint32_t e = U32(ctx.r3);
    ctx.r11 = static_cast<uint64_t>(-1);                // li r11,-1
    PPC_STORE_U32(U32(e + pe::kIndex), U32(ctx.r11));   // stw r11,0(r3)
    ctx.r10 = 0;                                        // li r10,0
    PPC_STORE_U32(U32(e + pe::kFlag), U32(ctx.r10));    // stw r10,4(r3)
    ctx.r9 = pe::kDefaultKind;                          // li r9,8
    PPC_STORE_U32(U32(e + pe::kKind), U32(ctx.r9));     // stw r9,8(r3)
    ctx.f0 = LoadK(ctx, base, k::kA34);                     // lfs f0,K34(r11)
    ctx.f13 = LoadK(ctx, base, k::kA30);                    // lfs f13,K30(r11)
    Stfs(base, U32(e + pe::kRowA + 0), ctx.f0);         // stfs f0,16(r3)
    Stfs(base, U32(e + pe::kRowA + 4), ctx.f0);
    Stfs(base, U32(e + pe::kRowA + 8), ctx.f0);
    Stfs(base, U32(e + pe::kRowA + 12), ctx.f13);       // stfs f13,28(r3)
    Stfs(base, U32(e + pe::kValue), ctx.f0);            // stfs f0,32(r3)
    for (uint32_t c = 0; c < 16; c += 4) Stfs(base, U32(e + pe::kRowB + c), ctx.f13);  // stfs f13,48..60(r3)
}

// sub_820D0A98 ModelDraw::InitFloatTables(r3 params): the model number -1,
// the nine rows, the two codes, the first six entries (the second three
// with kind 0), the 48 group entries with their group's kind (entry i of
// every group before entry i + 1 of any), the sixteen codes.
PPC_FUNC_IMPL(__imp__sub_820D0A98) {
    guest_frames::Open(ctx, base, kTablesFrame, kTablesSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;                                 // mr r31,r3
    ctx.r11 = static_cast<uint64_t>(-1);              // li r11,-1
    Put(ctx, base, mp::kModelNumber, U32(ctx.r11));   // stw r11,0(r31)
    ctx.f0 = LoadK(ctx, base, k::kA34);                   // lfs f0,K34(r11)
    ctx.f13 = LoadK(ctx, base, k::kA30);                  // lfs f13,K30(r11)
    for (uint32_t row = 0; row < mp::kRowCount; ++row) {
        const uint32_t at = U32(ctx.r31 + mp::kRows + row * mp::kRowSize);
        Stfs(base, at + 0, ctx.f0);                   // stfs f0,x(r31)
        Stfs(base, at + 4, ctx.f0);                   // stfs f0,y(r31)
        ctx.f12 = RowZ(row) == k::kA30 ? ctx.f13 : LoadK(ctx, base, RowZ(row));  // lfs f12,K2A10 / K2A88
        Stfs(base, at + 8, ctx.f12);                  // stfs z
        Stfs(base, at + 12, ctx.f13);                 // stfs f13,w(r31)
    }
    ctx.r10 = 0;                                      // li r10,0
    Put(ctx, base, mp::kCodeA, U32(ctx.r10));         // stw r10,160(r31)
    Put(ctx, base, mp::kCodeB, U32(ctx.r10));         // stw r10,164(r31)

    // The first six: r30 walks +176, +240, +304; each with its partner 192
    // bytes on, which then gets kind 0.
    ctx.r30 = U32(ctx.r31 + mp::kFirstEntries);       // addi r30,r31,176
    ctx.r29 = mp::kFirstEntryCount;                   // li r29,3
    do {
        ctx.r3 = ctx.r30;                                             // mr r3,r30
        Call(ctx, base, &sub_820D0A20, kTablesAfterFirstEntry);       // InitParamEntry
        ctx.r3 = U32(ctx.r30 + (mp::kSecondEntries - mp::kFirstEntries));  // addi r3,r30,192
        Call(ctx, base, &sub_820D0A20, kTablesAfterSecondEntry);      // InitParamEntry
        ctx.r11 = 0;                                                  // li r11,0
        PPC_STORE_U32(U32(ctx.r30 + (mp::kSecondEntries - mp::kFirstEntries) + pe::kKind), U32(ctx.r11));  // stw r11,200(r30)
        ctx.r30 = U32(ctx.r30 + pe::kSize);                           // addi r30,r30,64
        ctx.r29 = U32(ctx.r29 - 1);                                   // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                                      // bne

    // The 48: r30 the entry i of group 0, r29 counts i down, r28 the group.
    ctx.r30 = U32(ctx.r31 + mp::kGroups);             // addi r30,r31,560
    ctx.r29 = mp::kGroupEntries;                      // li r29,6
    do {
        for (ctx.r28 = 0; U32(ctx.r28) < mp::kGroupCount; ctx.r28 = U32(ctx.r28 + 1)) {
            const uint32_t entry = U32(ctx.r30 + U32(ctx.r28) * mp::kGroupSize);
            ctx.r3 = entry;                                           // addi r3,r30,384g
            Call(ctx, base, &sub_820D0A20, kTablesAfterGroupEntry);   // InitParamEntry
            ctx.r11 = mp::kGroupKinds[U32(ctx.r28)];                  // li r11,kind
            PPC_STORE_U32(entry + pe::kKind, U32(ctx.r11));           // stw r11,8(r3)
            if (U32(ctx.r11) == mp::kFlaggedKindA || U32(ctx.r11) == mp::kFlaggedKindB) {
                ctx.r10 = 1;                                          // li r10,1
                PPC_STORE_U32(entry + pe::kFlag, U32(ctx.r10));       // stw r10,4(r3)
            }
        }
        ctx.r30 = U32(ctx.r30 + pe::kSize);           // addi r30,r30,64
        ctx.r29 = U32(ctx.r29 - 1);                   // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);

    for (uint32_t c = 0; c < mp::kCodeCount; ++c) {
        ctx.r11 = mp::kDefaultCodes[c];                       // li r11,code
        Put(ctx, base, mp::kCodes + 4 * c, U32(ctx.r11));     // stw r11,3632+4c(r31)
    }
    guest_frames::Close(ctx, base, kTablesFrame, kTablesSaved);
}

// sub_820D45B0 ModelDraw::ComputeParamFloats(r3 params): K30 into the w of
// the nine rows and of both rows of each of the 54 entries; nothing else.
PPC_FUNC_IMPL(__imp__sub_820D45B0) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k::kA30);                   // lfs f0,K30(r11)
    ctx.r11 = U32(ctx.r3 + mp::kRows);                // addi r11,r3,16
    ctx.ctr = mp::kRowCount;                          // li r10,9; mtctr r10
    do {
        Stfs(base, U32(ctx.r11 + 12), ctx.f0);        // stfs f0,12(r11)
        ctx.r11 = U32(ctx.r11 + mp::kRowSize);        // addi r11,r11,16
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);                      // bdnz
    ctx.r11 = U32(ctx.r3 + mp::kFirstEntries);        // addi r11,r3,176
    ctx.ctr = mp::kEntryCount;                        // li r10,54; mtctr r10
    do {
        Stfs(base, U32(ctx.r11 + pe::kRowA + 12), ctx.f0);  // stfs f0,28(r11)
        Stfs(base, U32(ctx.r11 + pe::kRowB + 12), ctx.f0);  // stfs f0,60(r11)
        ctx.r11 = U32(ctx.r11 + pe::kSize);                 // addi r11,r11,64
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);                            // bdnz
}

// sub_820D3C70 ModelDraw::CopyParams3696(r3 object, r4 source): memcpy of
// 3,696 bytes to the object + 32.
PPC_FUNC_IMPL(__imp__sub_820D3C70) {
    guest_frames::Open(ctx, base, kSmallFrame, 0);
    ctx.r5 = mp::kSize;                               // li r5,3696
    ctx.r3 = U32(ctx.r3 + mc::kParamsInObject);       // addi r3,r3,32
    Call(ctx, base, &sub_825A7410, kCopyAfterMemcpy);  // memcpy
    guest_frames::Close(ctx, base, kSmallFrame, 0);
}

// sub_820D3558 ModelDraw::InitBlock60(r3 block): zero-filled, +52 = 3.
PPC_FUNC_IMPL(__imp__sub_820D3558) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = ctx.r3;
    ZeroFill(ctx, base, block60::kSize, k60AfterMemset);
    ctx.r11 = 3;                                      // li r11,3
    Put(ctx, base, block60::kWord52, U32(ctx.r11));   // stw r11,52(r31)
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_820D3840 ModelDraw::InitBlock120(r3 block): zero-filled; the four
// triples' third values 1 to 4; +72, +84, +88 = 1; +112 = 3.
PPC_FUNC_IMPL(__imp__sub_820D3840) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = ctx.r3;
    ZeroFill(ctx, base, block120::kSize, k120AfterMemset);
    ctx.r11 = 1;                                      // li r11,1
    ctx.r10 = 2;                                      // li r10,2
    ctx.r9 = 3;                                       // li r9,3
    ctx.r8 = 4;                                       // li r8,4
    Put(ctx, base, block120::kTriples + block120::kTripleThird, U32(ctx.r11));       // stw r11,28(r31)
    Put(ctx, base, block120::kTriples + 12 + block120::kTripleThird, U32(ctx.r10));  // stw r10,40(r31)
    Put(ctx, base, block120::kTriples + 24 + block120::kTripleThird, U32(ctx.r9));   // stw r9,52(r31)
    Put(ctx, base, block120::kTriples + 36 + block120::kTripleThird, U32(ctx.r8));   // stw r8,64(r31)
    Put(ctx, base, block120::kWord72, U32(ctx.r11));  // stw r11,72(r31)
    Put(ctx, base, block120::kWord84, U32(ctx.r11));  // stw r11,84(r31)
    Put(ctx, base, block120::kWord88, U32(ctx.r11));  // stw r11,88(r31)
    Put(ctx, base, block120::kWord112, U32(ctx.r9));  // stw r9,112(r31)
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_820D34B8 ModelDraw::InitRecord24(r3 block): the five words +0..+16 = 0,
// then InitBlock120 on +24.
PPC_FUNC_IMPL(__imp__sub_820D34B8) {
    guest_frames::Open(ctx, base, kSmallFrame, 0);
    ctx.r11 = 0;                                      // li r11,0
    for (uint32_t w = 0; w < record24::kWordCount; ++w)
        PPC_STORE_U32(U32(ctx.r3 + record24::kWords + 4 * w), U32(ctx.r11));  // stw r11,4w(r3)
    ctx.r3 = U32(ctx.r3 + record24::kBlock);          // addi r3,r3,24
    Call(ctx, base, &sub_820D3840, k24AfterBlock);    // InitBlock120
    guest_frames::Close(ctx, base, kSmallFrame, 0);
}

// sub_820D3900 ModelDraw::InitBlock156(r3 block): every word of the block:
// +0 = 1, the zeros, the four triplets, the two pairs of four words, +124 =
// -1 and the seven K34 floats.
PPC_FUNC_IMPL(__imp__sub_820D3900) {
    EnterScalar(ctx);
    const uint32_t b = U32(ctx.r3);
    ctx.r11 = 1;                                      // li r11,1
    ctx.r10 = 0;                                      // li r10,0
    ctx.r9 = static_cast<uint64_t>(-1);               // li r9,-1
    ctx.r8 = block156::kPairCodeValue;                // li r8,11
    PPC_STORE_U32(b + block156::kWord0, U32(ctx.r11));  // stw r11,0(r3)
    for (uint32_t w = 0; w < 3; ++w) PPC_STORE_U32(b + block156::kWords4 + 4 * w, U32(ctx.r10));  // stw r10,4..12(r3)
    PPC_STORE_U32(b + block156::kWord28, U32(ctx.r10));  // stw r10,28(r3)
    ctx.f0 = LoadK(ctx, base, k::k2568);                  // lfs f0,K2568(r11)
    ctx.f13 = LoadK(ctx, base, k::k1BE4);                 // lfs f13,K1BE4(r11)
    ctx.f12 = LoadK(ctx, base, k::k1BE0);                 // lfs f12,K1BE0(r11)
    for (uint32_t at : {block156::kTripletA, block156::kTripletB}) {
        PPC_STORE_U32(b + at + triplet::kIndex, U32(ctx.r9));  // stw r9,at(r3)
        Stfs(base, b + at + triplet::kFirst, ctx.f0);          // stfs f0,at+4(r3)
        Stfs(base, b + at + triplet::kSecond, ctx.f13);        // stfs f13,at+8(r3)
    }
    for (uint32_t at : {block156::kTripletC, block156::kTripletD}) {
        PPC_STORE_U32(b + at + triplet::kIndex, U32(ctx.r9));
        Stfs(base, b + at + triplet::kFirst, ctx.f12);
        Stfs(base, b + at + triplet::kSecond, ctx.f12);
    }
    for (uint32_t w = 0; w < block156::kZeroCount; ++w)
        PPC_STORE_U32(b + block156::kZeros + 4 * w, U32(ctx.r10));  // stw r10,68..88(r3)
    ctx.f11 = LoadK(ctx, base, k::kA34);                  // lfs f11,K34(r11)
    for (uint32_t p = 0; p < 2; ++p) {
        PPC_STORE_U32(b + block156::kPairs + 4 * p, U32(ctx.r10));       // stw r10,92+4k(r3)
        Stfs(base, b + block156::kPairs + 8 + 4 * p, ctx.f11);           // stfs f11,100+4k(r3)
        PPC_STORE_U32(b + block156::kPairs + 16 + 4 * p, U32(ctx.r8));   // stw r8,108+4k(r3)
        PPC_STORE_U32(b + block156::kPairs + 24 + 4 * p, U32(ctx.r10));  // stw r10,116+4k(r3)
    }
    PPC_STORE_U32(b + block156::kWord124, U32(ctx.r9));  // stw r9,124(r3)
    for (uint32_t w = 0; w < block156::kFloatCount; ++w)
        Stfs(base, b + block156::kFloats + 4 * w, ctx.f11);  // stfs f11,128..152(r3)
}

// sub_820D34E0 ModelDraw::InitBlock52(r3 block): zero-filled; the three
// groups at +4, +20, +36 of a zero word and three K30 floats; +0 = 0.
PPC_FUNC_IMPL(__imp__sub_820D34E0) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = ctx.r3;
    ZeroFill(ctx, base, block52::kSize, k52AfterMemset);
    EnterScalar(ctx);
    ctx.r10 = 0;                                      // li r10,0
    ctx.f0 = LoadK(ctx, base, k::kA30);                   // lfs f0,K30(r11)
    for (uint32_t g = 0; g < block52::kGroupCount; ++g) {
        const uint32_t at = block52::kGroups + g * block52::kGroupSize;
        Put(ctx, base, at, U32(ctx.r10));                                    // stw r10,at(r31)
        for (uint32_t c = 4; c < 16; c += 4) Stfs(base, U32(ctx.r31 + at + c), ctx.f0);  // stfs f0,at+c(r31)
    }
    Put(ctx, base, block52::kWord0, U32(ctx.r10));    // stw r10,0(r31)
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_820D3B38 ModelDraw::SetDefaultTriplet(r3 triplet): (-1, K1BE0, K1BE0).
PPC_FUNC_IMPL(__imp__sub_820D3B38) {
    EnterScalar(ctx);
    ctx.r11 = static_cast<uint64_t>(-1);                       // li r11,-1
    PPC_STORE_U32(U32(ctx.r3 + triplet::kIndex), U32(ctx.r11));  // stw r11,0(r3)
    ctx.f0 = LoadK(ctx, base, k::k1BE0);                           // lfs f0,K1BE0(r11)
    Stfs(base, U32(ctx.r3 + triplet::kFirst), ctx.f0);         // stfs f0,4(r3)
    Stfs(base, U32(ctx.r3 + triplet::kSecond), ctx.f0);        // stfs f0,8(r3)
}

// sub_820D9810 ModelConfig::Init(r3 record): state 1, then the parameter
// block's defaults and the five sub-blocks' in record order.
PPC_FUNC_IMPL(__imp__sub_820D9810) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = ctx.r3;                                 // mr r31,r3
    ctx.r11 = mc::kInitState;                         // li r11,1
    Put(ctx, base, mc::kState, U32(ctx.r11));         // stw r11,0(r31)
    ctx.r3 = U32(ctx.r31 + mc::kParams);              // addi r3,r31,16
    Call(ctx, base, &sub_820D0A98, kInitAfterTables);  // InitFloatTables
    ctx.r3 = U32(ctx.r31 + mc::kBlock60);             // addi r3,r31,3712
    Call(ctx, base, &sub_820D3558, kInitAfter60);     // InitBlock60
    ctx.r3 = U32(ctx.r31 + mc::kBlock120);            // addi r3,r31,3772
    Call(ctx, base, &sub_820D3840, kInitAfter120);    // InitBlock120
    ctx.r3 = U32(ctx.r31 + mc::kRecord24);            // addi r3,r31,3892
    Call(ctx, base, &sub_820D34B8, kInitAfter24);     // InitRecord24
    ctx.r3 = U32(ctx.r31 + mc::kBlock156);            // addi r3,r31,4036
    Call(ctx, base, &sub_820D3900, kInitAfter156);    // InitBlock156
    ctx.r3 = U32(ctx.r31 + mc::kBlock52);             // addi r3,r31,4192
    Call(ctx, base, &sub_820D34E0, kInitAfter52);     // InitBlock52
    ctx.r3 = ctx.r31;                                 // mr r3,r31
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}

// sub_820DB240 ModelConfig::Prepare(r3 record) -> r3 the record: the
// parameter block's row fourth values, then both default triplets.
PPC_FUNC_IMPL(__imp__sub_820DB240) {
    guest_frames::Open(ctx, base, kSmallFrame, 1);
    ctx.r31 = ctx.r3;                                     // mr r31,r3
    ctx.r3 = U32(ctx.r31 + mc::kParams);                  // addi r3,r31,16
    Call(ctx, base, &sub_820D45B0, kPrepareAfterFloats);  // ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + mc::kTripletA);                // addi r3,r31,4080
    Call(ctx, base, &sub_820D3B38, kPrepareAfterFirst);   // SetDefaultTriplet
    ctx.r3 = U32(ctx.r31 + mc::kTripletB);                // addi r3,r31,4092
    Call(ctx, base, &sub_820D3B38, kPrepareAfterSecond);  // SetDefaultTriplet
    ctx.r3 = ctx.r31;                                     // mr r3,r31
    guest_frames::Close(ctx, base, kSmallFrame, 1);
}
