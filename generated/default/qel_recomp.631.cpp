// Translated functions: the getters of the car parameter tables, a car specification by
// model (sub_820C9E98 Params::GetCarSpec), a wheel by number (sub_820C9EB0
// Params::GetWheel), a wheel model's first wheel (sub_820C9EE0
// Params::FirstWheelOfModel), a model's nine part blocks (sub_820C9E00
// Params::GetCarParts) and a tire of a car specification (sub_820C9928 CarSpec::GetTire).
// Integer leaves without frames: every address is a 32-bit sum, so the
// results are kept to the low word as the title's 32-bit pointers are, and
// no index is compared with a count.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

// lis r11,-32148; lwz r11,11848(r11): the Params record at 0x826C2E48.
constexpr uint64_t kParamsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kParams = 11848;

// The record's table words.
constexpr int32_t kWheels = 8, kCarSpecs = 12, kPartTables = 16, kFirstWheel = 64;

// r11 := the Params record.
void LoadParams(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kParamsHigh;                              // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kParams);     // lwz r11,11848(r11)
}

}  // namespace

// sub_820C9E98 Params::GetCarSpec(r3 model): r3 = table 72 + 8,432 model.
PPC_FUNC_IMPL(__imp__sub_820C9E98) {
    LoadParams(ctx, base);
    ctx.r10 = Mulli(ctx.r3, 8432);                   // mulli r10,r3,8432
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kCarSpecs); // lwz r11,12(r11)
    ctx.r3 = U32(ctx.r10 + ctx.r11);                 // add r3,r10,r11
}

// sub_820C9EB0 Params::GetWheel(r3 wheel, 1-based): r3 = table 73 + 48 wheel
// - 48, or 0 for a wheel number of 0 or below.
PPC_FUNC_IMPL(__imp__sub_820C9EB0) {
    if (S32(ctx.r3) <= 0) {  // cmpwi cr6,r3,0; ble cr6
        ctx.r3 = 0;          // li r3,0
        return;
    }
    LoadParams(ctx, base);
    ctx.r10 = Mulli(ctx.r3, 48);                     // mulli r10,r3,48
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kWheels);  // lwz r11,8(r11)
    ctx.r11 = ctx.r10 + ctx.r11;                     // add r11,r10,r11
    ctx.r3 = U32(ctx.r11 - 48);                      // addi r3,r11,-48
}

// sub_820C9EE0 Params::FirstWheelOfModel(r3 wheel model): r3 = the model's
// first-wheel word + 1, or 0 for a model of 0 or below.
PPC_FUNC_IMPL(__imp__sub_820C9EE0) {
    if (S32(ctx.r3) <= 0) {  // cmpwi cr6,r3,0; ble cr6
        ctx.r3 = 0;
        return;
    }
    LoadParams(ctx, base);
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                   // slwi r10,r3,2
    ctx.r11 = ctx.r10 + ctx.r11;                          // add r11,r10,r11
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kFirstWheel);   // lwz r11,64(r11)
    ctx.r3 = U32(ctx.r11 + 1);                            // addi r3,r11,1
}

// sub_820C9E00 Params::GetCarParts(r3 nine out words, r4 model): out[k] =
// table 74 + k + block_k model. All nine table words are loaded before the
// first store, so an out array over the record's own words reads the words
// as they were; r31 holds the ninth, saved below r1 as a leaf saves it. r3
// kept.
PPC_FUNC_IMPL(__imp__sub_820C9E00) {
    PPC_STORE_U64(ctx.r1 - 8, ctx.r31);  // std r31,-8(r1)
    LoadParams(ctx, base);
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 0);    // lwz r5,16(r11)
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 4);    // lwz r6,20(r11)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 8);    // lwz r7,24(r11)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 12);   // lwz r8,28(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 16);   // lwz r9,32(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 20);  // lwz r10,36(r11)
    ctx.r12 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 24);  // lwz r12,40(r11)
    ctx.r0 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 28);   // lwz r0,44(r11)
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11) + kPartTables + 32);  // lwz r31,48(r11)

    ctx.r11 = Mulli(ctx.r4, 280);  // tables 74 to 77: ten 28-byte entries a model
    ctx.r5 = ctx.r5 + ctx.r11;
    ctx.r6 = ctx.r6 + ctx.r11;
    ctx.r7 = ctx.r7 + ctx.r11;
    ctx.r8 = ctx.r8 + ctx.r11;
    ctx.r11 = Mulli(ctx.r4, 168);  // tables 78 and 79: six entries
    ctx.r9 = ctx.r9 + ctx.r11;
    ctx.r10 = ctx.r10 + ctx.r11;
    ctx.r11 = Mulli(ctx.r4, 84);  // table 80: three entries
    ctx.r12 = ctx.r12 + ctx.r11;
    ctx.r11 = Mulli(ctx.r4, 108);  // table 81: three 36-byte entries
    ctx.r0 = ctx.r0 + ctx.r11;
    ctx.r11 = Mulli(ctx.r4, 72);  // table 82: two 36-byte entries
    ctx.r31 = ctx.r31 + ctx.r11;

    PPC_STORE_U32(ctx.r3 + 0, ctx.r5);  // stw r5,0(r3)
    PPC_STORE_U32(ctx.r3 + 4, ctx.r6);
    PPC_STORE_U32(ctx.r3 + 8, ctx.r7);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r8);
    PPC_STORE_U32(ctx.r3 + 16, ctx.r9);
    PPC_STORE_U32(ctx.r3 + 20, ctx.r10);
    PPC_STORE_U32(ctx.r3 + 24, ctx.r12);
    PPC_STORE_U32(ctx.r3 + 28, ctx.r0);
    PPC_STORE_U32(ctx.r3 + 32, ctx.r31);  // stw r31,32(r3)
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 8);   // ld r31,-8(r1)
}

// sub_820C9928 CarSpec::GetTire(r3 car specification, r4 group, r5 index, r6 set): r3 =
// the car specification + the set's offset, + 460 group + 92 index - 460 for a group other
// than 0.
PPC_FUNC_IMPL(__imp__sub_820C9928) {
    ctx.r11 = 4244;             // li r11,4244
    if (S32(ctx.r6) != 0) {     // cmpwi cr6,r6,0; beq cr6
        ctx.r11 = 6176;         // li r11,6176
    }
    ctx.r3 = ctx.r11 + ctx.r3;  // add r3,r11,r3
    if (S32(ctx.r4) == 0) {     // cmpwi cr6,r4,0; beqlr cr6
        ctx.r3 = U32(ctx.r3);
        return;
    }
    ctx.r11 = Mulli(ctx.r4, 460);   // mulli r11,r4,460
    ctx.r10 = Mulli(ctx.r5, 92);    // mulli r10,r5,92
    ctx.r11 = ctx.r11 + ctx.r10;    // add r11,r11,r10
    ctx.r11 = ctx.r11 + ctx.r3;     // add r11,r11,r3
    ctx.r3 = U32(ctx.r11 - 460);    // addi r3,r11,-460
}
