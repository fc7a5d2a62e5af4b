// Translated functions: the car model's draw block. CarDrawBlock::ResetW
// stores the one word into the fourth float of each of its 36 rows and of
// two rows of its float block; CarDrawBlock::Init is vector code (flush mode
// on while it runs): it builds the identity in its frame from the unit's own
// 1.0 and 0.0 (vspltisw, vcfsx, merges and shifts), copies it with the
// title's memcpy into the world matrix and both sets of four matrices, and
// moves the title's floats into their words with vector element loads and
// stores, which keep every bit (a denormal word included).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "title_word_loads.h"

namespace db = car_draw_block;
namespace fn = car_model_fn;
namespace k = car_model_k;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadK;

// Init's frame: r27..r31 saved at its top, the identity at +80.
constexpr uint32_t kInitFrame = 192;
constexpr unsigned kInitSaved = 5;
constexpr uint32_t kIdentity = 80;
static_assert(kIdentity % 16 == 0 && kIdentity + db::kMatrixSize <= kInitFrame - 8 - 8 * kInitSaved);

// Return addresses.
constexpr uint32_t kInitAfterWorld = fn::kDrawBlockInit + 0x6C;
constexpr uint32_t kInitAfterSecondSet = fn::kDrawBlockInit + 0x98;
constexpr uint32_t kInitAfterFirstSet = fn::kDrawBlockInit + 0xA8;
static_assert(kInitAfterFirstSet < fn::kDrawBlockResetW);

// lis r11,word@ha; addi r11,r11,word@l; lvewx vD,0,r11; vspltw vD,vD,lane:
// the title word in every lane.
void SplatWord(PPCContext& ctx, uint8_t* base, PPCVRegister& d, uint32_t word) {
    ctx.r11 = Lis(word);
    ctx.r11 = Join(ctx.r11, Low(word));
    Lvewx(base, d, ctx.r11);
    Vspltw(d, d, static_cast<int>((U32(ctx.r11) >> 2) & 3u));
}

// addi r11,r31,at; stvewx vS,0,r11.
void StoreLane(PPCContext& ctx, uint8_t* base, uint32_t at, const PPCVRegister& s) {
    ctx.r11 = U32(ctx.r31 + at);
    Stvewx(base, ctx.r11, s);
}

// li r5,64; addi r4,r1,identity; bl memcpy with r3 = the destination.
void CopyIdentity(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r5 = db::kMatrixSize;
    ctx.r4 = U32(ctx.r1 + kIdentity);
    Call(ctx, base, &sub_825A7410, return_address);  // memcpy
}

}  // namespace

// sub_820DA108 CarDrawBlock::ResetW(r3 block): K30 into word +12 of each
// 16-byte row from +16 to +591, then into +668 and +684. A leaf.
PPC_FUNC_IMPL(__imp__sub_820DA108) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k::kA30);                  // lfs f0,K30(r11)
    ctx.r11 = U32(ctx.r3 + db::kRowsBegin);              // addi r11,r3,16
    ctx.ctr = db::kRowCount;                             // li r10,36; mtctr r10
    do {
        Stfs(base, U32(ctx.r11 + db::kRowW), ctx.f0);    // stfs f0,12(r11)
        ctx.r11 = U32(ctx.r11 + db::kRowSize);           // addi r11,r11,16
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);                         // bdnz
    Stfs(base, U32(ctx.r3 + db::kResetWExtraA), ctx.f0);  // stfs f0,668(r3)
    Stfs(base, U32(ctx.r3 + db::kResetWExtraB), ctx.f0);  // stfs f0,684(r3)
}

// sub_820D9F50 CarDrawBlock::Init(r3 block): the flags, car record and
// switch words 0; the identity into the world matrix; +592 = 0; for k = 0..3
// (two loops of two) the identity into the second set's and then the first
// set's matrix k, +612 + 4k = K34 and +596 + 4k = 2; then the float block.
PPC_FUNC_IMPL(__imp__sub_820D9F50) {
    guest_frames::Open(ctx, base, kInitFrame, kInitSaved);
    EnterVector(ctx);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r11 = 0;                                               // li r11,0
    PPC_STORE_U64(U32(ctx.r31 + db::kFlags), ctx.r11);         // std r11,0(r31)
    PPC_STORE_U32(U32(ctx.r31 + db::kCarRecord), U32(ctx.r11));   // stw r11,8(r31)
    PPC_STORE_U32(U32(ctx.r31 + db::kKind2Switch), U32(ctx.r11));  // stw r11,12(r31)

    // The identity's rows from the unit's 1.0 and 0.0.
    Vspltisw(ctx.v[0], 1);                     // vspltisw v0,1
    Vcfsx(ctx.v[0], ctx.v[0], 0);              // vcfsx v0,v0,0: (1, 1, 1, 1)
    Vspltisw(ctx.v[13], 0);                    // vspltisw v13,0: (0, 0, 0, 0)
    Vmrghw(ctx.v[12], ctx.v[0], ctx.v[13]);    // (1, 0, 1, 0)
    Vmrghw(ctx.v[11], ctx.v[13], ctx.v[0]);    // (0, 1, 0, 1)
    Vsldoi8(ctx.v[10], ctx.v[12], ctx.v[13]);  // (1, 0, 0, 0)
    Vsldoi8(ctx.v[9], ctx.v[11], ctx.v[13]);   // (0, 1, 0, 0)
    Vsldoi8(ctx.v[8], ctx.v[13], ctx.v[10]);   // (0, 0, 1, 0)
    Vsldoi8(ctx.v[7], ctx.v[13], ctx.v[9]);    // (0, 0, 0, 1)
    ctx.r11 = U32(ctx.r1 + kIdentity);         // addi r11,r1,80
    PPC_STORE_V128(ctx.r11 + 0, ctx.v[10]);    // stvx v10,0,r11
    PPC_STORE_V128(ctx.r11 + 16, ctx.v[9]);
    PPC_STORE_V128(ctx.r11 + 32, ctx.v[8]);
    PPC_STORE_V128(ctx.r11 + 48, ctx.v[7]);
    ctx.r3 = U32(ctx.r31 + db::kWorld);        // addi r3,r31,16
    CopyIdentity(ctx, base, kInitAfterWorld);

    ctx.r11 = 0;                                                 // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + db::kOffsetCopy), U32(ctx.r11));  // stw r11,592(r31)
    EnterVector(ctx);
    SplatWord(ctx, base, ctx.v[31], k::kA34);  // K34, kept in v31 through the loops
    // r30 walks the matrices (block + 64k), r28 the pair words (block + 4k);
    // r29 counts the outer loop, r27 the inner.
    ctx.r30 = ctx.r31;                         // mr r30,r31
    ctx.r28 = ctx.r31;                         // mr r28,r31
    ctx.r29 = 2;                               // li r29,2
    do {
        ctx.r27 = 2;                           // li r27,2
        do {
            ctx.r3 = U32(ctx.r30 + db::kSecondSet);   // addi r3,r30,336
            CopyIdentity(ctx, base, kInitAfterSecondSet);
            ctx.r3 = U32(ctx.r30 + db::kFirstSet);    // addi r3,r30,80
            CopyIdentity(ctx, base, kInitAfterFirstSet);
            EnterVector(ctx);
            ctx.r11 = U32(ctx.r28 + db::kPairFloats);  // addi r11,r28,612
            Stvewx(base, ctx.r11, ctx.v[31]);          // stvewx v31,0,r11
            ctx.r10 = db::kPairWordValue;              // li r10,2
            PPC_STORE_U32(U32(ctx.r28 + db::kPairWords), U32(ctx.r10));  // stw r10,596(r28)
            ctx.r30 = U32(ctx.r30 + db::kMatrixSize);  // addi r30,r30,64
            ctx.r28 = U32(ctx.r28 + 4);                // addi r28,r28,4
            ctx.r27 = U32(ctx.r27 - 1);                // addic. r27,r27,-1
        } while (U32(ctx.r27) != 0);                   // bne
        ctx.r29 = U32(ctx.r29 - 1);                    // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                       // bne

    // The float block: F0 (v31) and the three words of their own.
    StoreLane(ctx, base, db::kFloat640, ctx.v[31]);
    SplatWord(ctx, base, ctx.v[0], k::k296C);
    StoreLane(ctx, base, db::kSceneScale, ctx.v[0]);
    SplatWord(ctx, base, ctx.v[0], k::k2A10);
    StoreLane(ctx, base, db::kFloat632, ctx.v[0]);
    SplatWord(ctx, base, ctx.v[0], k::k2208);
    StoreLane(ctx, base, db::kFloat636, ctx.v[0]);
    for (uint32_t w = 0; w < db::kEightFloatCount; ++w) StoreLane(ctx, base, db::kEightFloats + 4 * w, ctx.v[31]);
    ctx.r10 = 0;                                                 // li r10,0
    ctx.r9 = 1;                                                  // li r9,1
    PPC_STORE_U32(U32(ctx.r31 + db::kWord688), U32(ctx.r10));    // stw r10,688(r31)
    StoreLane(ctx, base, db::kFloat692, ctx.v[31]);
    PPC_STORE_U32(U32(ctx.r31 + db::kWord724), U32(ctx.r10));    // stw r10,724(r31)
    StoreLane(ctx, base, db::kGauge0, ctx.v[31]);
    PPC_STORE_U32(U32(ctx.r31 + db::kWord728), U32(ctx.r10));    // stw r10,728(r31)
    StoreLane(ctx, base, db::kGauge1, ctx.v[31]);
    PPC_STORE_U32(U32(ctx.r31 + db::kWord732), U32(ctx.r9));     // stw r9,732(r31)
    guest_frames::Close(ctx, base, kInitFrame, kInitSaved);
}
