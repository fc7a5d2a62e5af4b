// Translated functions: the car refresh. Car::Refresh (sub_820C4998) looks
// the car's model up, has Car::CopySpec (sub_820C4888) copy the car
// specification's blocks, engine stage, paint and tires and run the inch-up
// on both tires, has Car::CopyAeroParts (sub_820C4568) fill the eight aero
// part slots through their getters, and copies the two wheels. Every copy
// goes through the title's memcpy; CopyAeroParts fills a 36-byte record in
// its frame with each getter and copies it to the slot. CopySpec's K34
// stores and tire changes are scalar float code.
//
// The choices come from car records in the user's storage, so each function
// checks the choices it uses against the tables before copying (marked
// qel-fix; the rules are in src/car_specs/car_fields.h), and Car::Refresh
// writes one error line naming the choices that lie outside them. A stand-in
// serves the copy only: nothing is written back into the record.
#include "qel_pch.h"

#include "car_specs/car_fields.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

// Params::GetCarSpec, Params::GetCarParts, Params::GetWheel, CarSpec::GetTire,
// Tire::InchUp, the aero part getters of tables 74 to 82 and memcpy.
PPC_FUNC(sub_820C9E98);
PPC_FUNC(sub_820C9E00);
PPC_FUNC(sub_820C9EB0);
PPC_FUNC(sub_820C9928);
PPC_FUNC(sub_820C46B8);
PPC_FUNC(sub_820CB848);
PPC_FUNC(sub_820CB8D0);
PPC_FUNC(sub_820CB958);
PPC_FUNC(sub_820CB9E0);
PPC_FUNC(sub_820CBA68);
PPC_FUNC(sub_820CBAF0);
PPC_FUNC(sub_820CBB78);
PPC_FUNC(sub_820CBC00);
PPC_FUNC(sub_820CBC90);
PPC_FUNC(sub_825A7410);
PPC_FUNC(sub_820C4888);
PPC_FUNC(sub_820C4568);

using namespace ppc_ops;

namespace {

namespace cf = car_specs::car_fields;

// lis r11,-32148; lwz r11,11848(r11): the Params record at 0x826C2E48.
constexpr uint64_t kParamsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kParams = 11848;
constexpr int32_t kSpecCount = 56, kWheelCount = 60;
constexpr int32_t kPartTables74 = 16, kTable83 = 52;  // the nine part tables' addresses, then table 83's
constexpr uint32_t kBlockSizes[9] = {280, 280, 280, 280, 168, 168, 84, 108, 72};  // a model's block

// The car record's choices.
constexpr int32_t kModel = 12;
constexpr int32_t kEngineStage = 1656;
constexpr int32_t kTireGroup0 = 1712, kTireIndex0 = 1716, kTireGroup1 = 1720, kTireIndex1 = 1724;
constexpr int32_t kWheelId0 = 1728, kInchUp0 = 1732, kWheelId1 = 1736, kInchUp1 = 1740;
constexpr int32_t kPart74 = 1744, kPart75 = 1748, kPart76 = 1752, kPart77 = 1756;
constexpr int32_t kPart78Or79 = 1760, kSelector = 1764, kPart80 = 1768, kPart81 = 1780, kPart82 = 1784;

// The resolved block.
constexpr int32_t kBlock2To = 1888, kBlock1To = 2240, kStageTo = 2880, kTire0To = 3084, kTire1To = 3176;
constexpr int32_t kWheel0To = 3268, kWheel1To = 3316, kPaintTo = 3364;
constexpr int32_t kPart74To = 3636, kPart75To = 3664, kPart76To = 3692, kPart77To = 3720;
constexpr int32_t kPart78Or79To = 3748, kPart80To = 3776, kPart81To = 3804, kPart82To = 3840;
constexpr int32_t kChange0 = 3876, kChange1 = 3880;
constexpr int32_t kTire0Float = kTire0To + 48, kTire1Float = kTire1To + 48;  // each tire's float +48

// The car specification.
constexpr int32_t kSpecBlock2 = 640, kSpecStages = 980, kSpecPaint = 8108, kSpecWheel = 8380;
constexpr int32_t kSharedParts = 771;

// Car::Refresh: 176 bytes, r26 to r31 saved, the nine part-table addresses
// at +80. Car::CopySpec: 128 bytes, r30, r31, f31 and f30 saved.
// Car::CopyAeroParts: 144 bytes, r30 and r31 saved, the part record at +80.
constexpr uint32_t kRefreshFrame = 176;
constexpr int32_t kPartTables = 80;
constexpr uint32_t kCopySpecFrame = 128;
constexpr uint32_t kAeroFrame = 144;
constexpr int32_t kPartRecord = 80;

// memcpy(r3, r4, r5) returning to `return_address`.
void Memcpy(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_825A7410(ctx, base);
}

// qel-fix: Car::Refresh's checks of every choice, before its first copy.
// r29 := the mask of the choices outside the tables (car_fields.h bits);
// r26 := the model, r28 and r27 := the wheel ids, each 0 when outside.
void CheckChoices(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kParamsHigh;                                  // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kParams);         // lwz r11,11848(r11)
    ctx.r29 = 0;                                            // li r29,0
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kSpecCount);      // lwz r10,56(r11)
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + kModel);          // lwz r26,12(r31)
    if (U32(ctx.r26) >= U32(ctx.r10)) {                     // cmplw cr6,r26,r10; blt cr6
        ctx.r26 = 0;                                        // li r26,0
        ctx.r29 = ctx.r29 | cf::kBadModel;                  // ori r29,r29,1
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kEngineStage);    // lwz r10,1656(r31)
    if (U32(ctx.r10) > 15) {                                // cmplwi cr6,r10,15; ble cr6
        ctx.r29 = ctx.r29 | cf::kBadEngineStage;            // ori r29,r29,2
    }
    // A tire choice: group 0, or a group up to 5 whose index is at most
    // 25 - 5 group.
    const auto tire = [&](int32_t group, uint32_t bad) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + group);       // lwz r10,group(r31)
        if (U32(ctx.r10) == 0) return;                      // cmplwi cr6,r10,0; beq cr6
        if (U32(ctx.r10) <= 5) {                            // cmplwi cr6,r10,5; bgt cr6
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + group + 4);  // lwz r9,group+4(r31)
            ctx.r8 = Mulli(ctx.r10, 5);                     // mulli r8,r10,5
            ctx.r8 = 25 - ctx.r8;                           // subfic r8,r8,25
            if (U32(ctx.r9) <= U32(ctx.r8)) return;         // cmplw cr6,r9,r8; ble cr6
        }
        ctx.r29 = ctx.r29 | bad;                            // ori r29,r29,bad
    };
    tire(kTireGroup0, cf::kBadTire0);
    tire(kTireGroup1, cf::kBadTire1);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kWheelCount);     // lwz r10,60(r11)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + kWheelId0);       // lwz r28,1728(r31)
    if (U32(ctx.r28) > U32(ctx.r10)) {                      // cmplw cr6,r28,r10; ble cr6
        ctx.r28 = 0;                                        // li r28,0
        ctx.r29 = ctx.r29 | cf::kBadWheel0;                 // ori r29,r29,16
    }
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + kWheelId1);       // lwz r27,1736(r31)
    if (U32(ctx.r27) > U32(ctx.r10)) {                      // cmplw cr6,r27,r10; ble cr6
        ctx.r27 = 0;                                        // li r27,0
        ctx.r29 = ctx.r29 | cf::kBadWheel1;                 // ori r29,r29,32
    }
    // The part ids, unsigned against their blocks' entries; table 77's
    // signed, as its getter takes 0 and below as none.
    const auto part = [&](int32_t id, uint32_t entries, uint32_t bad) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + id);          // lwz r10,id(r31)
        if (U32(ctx.r10) > entries) ctx.r29 = ctx.r29 | bad;  // cmplwi cr6,r10,entries; ble cr6; ori
    };
    part(kPart74, 10, cf::BadPart(0));
    part(kPart75, 10, cf::BadPart(1));
    part(kPart76, 10, cf::BadPart(2));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kPart77);         // lwz r10,1756(r31)
    if (S32(ctx.r10) > 10) ctx.r29 = ctx.r29 | cf::BadPart(3);  // cmpwi cr6,r10,10; ble cr6; ori
    part(kPart78Or79, 6, cf::BadPart(4));
    part(kPart80, 3, cf::BadPart(5));
    part(kPart81, 3, cf::BadPart(6));
    part(kPart82, 2, cf::BadPart(7));
}

// qel-fix: whether a part table holds the model's block. r7 := 1 when the
// block whose address is word `index` of the nine at `parts` lies inside
// part table 74 + index, from the table's address to the next table's
// (table 83's for table 82), else 0. Uses r7 to r10 and r12 only.
void BlockInTable(PPCContext& ctx, uint8_t* base, uint64_t parts, uint32_t index) {
    const int32_t table = kPartTables74 + 4 * static_cast<int32_t>(index);
    const int32_t end = index + 1 < 9 ? table + 4 : kTable83;
    ctx.r12 = kParamsHigh;                                  // lis r12,-32148
    ctx.r12 = PPC_LOAD_U32(U32(ctx.r12) + kParams);         // lwz r12,11848(r12)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r12) + table);           // lwz r10,table(r12)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r12) + end);              // lwz r9,end(r12)
    ctx.r8 = PPC_LOAD_U32(U32(parts) + 4 * index);          // lwz r8,4 index(parts)
    ctx.r7 = 0;                                             // li r7,0
    if (U32(ctx.r9) < U32(ctx.r10)) return;                 // cmplw cr6,r9,r10; blt cr6
    ctx.r9 = U32(ctx.r9 - ctx.r10);                         // subf r9,r10,r9: the table's bytes
    ctx.r8 = U32(ctx.r8 - ctx.r10);                         // subf r8,r10,r8: the block's offset
    if (U32(ctx.r8) > U32(ctx.r9)) return;                  // cmplw cr6,r8,r9; bgt cr6
    ctx.r9 = U32(ctx.r9 - ctx.r8);                          // subf r9,r8,r9
    if (U32(ctx.r9) < kBlockSizes[index]) return;           // cmplwi cr6,r9,size; blt cr6
    ctx.r7 = 1;                                             // li r7,1
}

// qel-fix: Car::Refresh's checks of the chosen parts against their tables,
// once the nine block addresses are in the frame: r29 |= the short-table
// bit of every slot whose part (its id inside its block and a part) comes
// from a table without the model's block.
void CheckBlocks(PPCContext& ctx, uint8_t* base) {
    struct Slot {
        int32_t id;
        uint32_t index;
    };
    constexpr Slot kSlots[8] = {{kPart74, 0}, {kPart75, 1}, {kPart76, 2}, {kPart77, 3},
                                {kPart78Or79, 4}, {kPart80, 6}, {kPart81, 7}, {kPart82, 8}};
    for (uint32_t slot = 0; slot < 8; ++slot) {
        if ((U32(ctx.r29) & cf::BadPart(slot)) != 0) continue;      // andi. r11,r29,bad; bne
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kSlots[slot].id);     // lwz r11,id(r31)
        if (slot == cf::kTable77Slot ? S32(ctx.r11) <= 0 : U32(ctx.r11) == 0) continue;  // cmpwi/cmplwi; ble/beq
        uint32_t index = kSlots[slot].index;
        if (slot == cf::kTable78Or79Slot) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kSelector);       // lwz r11,1764(r31)
            if (U32(ctx.r11) != 0) index = 5;                       // cmplwi cr6,r11,0; beq cr6
        }
        BlockInTable(ctx, base, U32(ctx.r1 + kPartTables), index);
        if (U32(ctx.r7) == 0) ctx.r29 = ctx.r29 | cf::ShortTable(slot);  // cmplwi r7,0; bne; oris r29,r29,bit
    }
}

// One wheel: r3 = the wheel id in `id`; the table's wheel through
// Params::GetWheel, or the car specification's own for 0; 48 bytes to the slot.
void CopyWheel(PPCContext& ctx, uint8_t* base, uint64_t id, int32_t to, uint32_t site) {
    ctx.r3 = id;                                 // mr r3,r28 / r27
    if (S32(ctx.r3) != 0) {                      // cmpwi cr6,r3,0; beq cr6
        ctx.lr = site + 4;                       // bl Params::GetWheel
        sub_820C9EB0(ctx, base);
        ctx.r4 = ctx.r3;                         // mr r4,r3
    } else {
        ctx.r4 = U32(ctx.r30 + kSpecWheel);      // addi r4,r30,8380
    }
    ctx.r5 = 48;                                 // li r5,48
    ctx.r3 = U32(ctx.r31 + to);                  // addi r3,r31,to
    Memcpy(ctx, base, site + 24);
}

}  // namespace

// sub_820C4998 Car::Refresh(r3 car entry): r3 = car + 3316.
PPC_FUNC_IMPL(__imp__sub_820C4998) {
    guest_frames::Open(ctx, base, kRefreshFrame, 6);
    ctx.r31 = ctx.r3;  // mr r31,r3
    CheckChoices(ctx, base);

    ctx.r3 = ctx.r26;  // mr r3,r26: the model
    ctx.lr = 0x820C4A9C;
    sub_820C9E98(ctx, base);  // Params::GetCarSpec
    ctx.r30 = ctx.r3;         // mr r30,r3
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820C4AA8;
    sub_820C4888(ctx, base);  // Car::CopySpec

    // The aero parts of model 0 when the car specification's shared-parts
    // byte is set, else of the car's own model.
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30) + kSharedParts);  // lbz r11,771(r30)
    ctx.r4 = 0;                                           // li r4,0
    if (U32(ctx.r11) == 0) ctx.r4 = ctx.r26;              // cmplwi cr6,r11,0; bne cr6; mr r4,r26
    ctx.r3 = U32(ctx.r1 + kPartTables);                   // addi r3,r1,80
    ctx.lr = 0x820C4AC4;
    sub_820C9E00(ctx, base);  // Params::GetCarParts
    CheckBlocks(ctx, base);
    if (U32(ctx.r29) != 0) cf::Report(base, U32(ctx.r31), U32(ctx.r29));  // one line on every refresh call
    ctx.r4 = U32(ctx.r1 + kPartTables);  // addi r4,r1,80
    ctx.r3 = ctx.r31;
    ctx.lr = 0x820C4AD0;
    sub_820C4568(ctx, base);  // Car::CopyAeroParts

    CopyWheel(ctx, base, ctx.r28, kWheel0To, 0x820C4AD4);
    CopyWheel(ctx, base, ctx.r27, kWheel1To, 0x820C4AF0);
    guest_frames::Close(ctx, base, kRefreshFrame, 6);
}

// sub_820C4888 Car::CopySpec(r3 car entry, r4 car specification).
PPC_FUNC_IMPL(__imp__sub_820C4888) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kCopySpecFrame, 2, 2);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r11 = kConstantsHigh;                       // lis r11,-32256
    ctx.f0 = Lfs(base, U32(ctx.r11) + kZero);       // lfs f0,2612(r11): K34
    Stfs(base, U32(ctx.r31 + kChange0), ctx.f0);    // stfs f0,3876(r31)
    Stfs(base, U32(ctx.r31 + kChange1), ctx.f0);    // stfs f0,3880(r31)

    ctx.r5 = 640;
    ctx.r4 = ctx.r30;
    ctx.r3 = U32(ctx.r31 + kBlock1To);  // addi r3,r31,2240
    Memcpy(ctx, base, 0x820C48C4);
    ctx.r5 = 340;
    ctx.r4 = U32(ctx.r30 + kSpecBlock2);  // addi r4,r30,640
    ctx.r3 = U32(ctx.r31 + kBlock2To);    // addi r3,r31,1888
    Memcpy(ctx, base, 0x820C48D4);

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kEngineStage);  // lwz r11,1656(r31)
    if (U32(ctx.r11) > 15) ctx.r11 = 0;  // qel-fix: cmplwi cr6,r11,15; ble cr6; li r11,0
    ctx.r11 = Mulli(ctx.r11, 204);       // mulli r11,r11,204
    ctx.r11 = ctx.r11 + ctx.r30;         // add r11,r11,r30
    ctx.r5 = 204;
    ctx.r4 = U32(ctx.r11 + kSpecStages);  // addi r4,r11,980
    ctx.r3 = U32(ctx.r31 + kStageTo);     // addi r3,r31,2880
    Memcpy(ctx, base, 0x820C48EC);
    ctx.r5 = 272;
    ctx.r4 = U32(ctx.r30 + kSpecPaint);  // addi r4,r30,8108
    ctx.r3 = U32(ctx.r31 + kPaintTo);    // addi r3,r31,3364
    Memcpy(ctx, base, 0x820C48FC);

    // The two tires through CarSpec::GetTire(car specification, group, index,
    // set).
    const auto tire = [&](int32_t group, int32_t index, uint64_t set, int32_t to, uint32_t site) {
        ctx.r6 = set;                                        // li r6,set
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + index);         // lwz r5,index(r31)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + group);         // lwz r4,group(r31)
        // qel-fix: group 0 for a choice beyond tire 20.
        if (U32(ctx.r4) != 0) {                              // cmplwi cr6,r4,0; beq cr6
            ctx.r11 = Mulli(ctx.r4, 5);                      // mulli r11,r4,5
            ctx.r11 = 25 - ctx.r11;                          // subfic r11,r11,25
            if (U32(ctx.r4) > 5 || U32(ctx.r5) > U32(ctx.r11)) ctx.r4 = 0;  // cmplwi; bgt; cmplw; ble; li r4,0
        }
        ctx.r3 = ctx.r30;                                    // mr r3,r30
        ctx.lr = site + 4;
        sub_820C9928(ctx, base);  // CarSpec::GetTire
        ctx.r4 = ctx.r3;                                     // mr r4,r3
        ctx.r5 = 92;
        ctx.r3 = U32(ctx.r31 + to);                          // addi r3,r31,to
        Memcpy(ctx, base, site + 16);
    };
    tire(kTireGroup0, kTireIndex0, 0, kTire0To, 0x820C4910);
    tire(kTireGroup1, kTireIndex1, 1, kTire1To, 0x820C4930);

    // Each tire's float +48 as copied, then the inch-up of both.
    ctx.f31 = Lfs(base, U32(ctx.r31 + kTire0Float));  // lfs f31,3132(r31)
    ctx.f30 = Lfs(base, U32(ctx.r31 + kTire1Float));  // lfs f30,3224(r31)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + kInchUp0);   // lwz r4,1732(r31)
    ctx.r3 = U32(ctx.r31 + kTire0To);                 // addi r3,r31,3084
    ctx.lr = 0x820C495C;
    sub_820C46B8(ctx, base);  // Tire::InchUp
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + kInchUp1);   // lwz r4,1740(r31)
    ctx.r3 = U32(ctx.r31 + kTire1To);                 // addi r3,r31,3176
    ctx.lr = 0x820C4968;
    sub_820C46B8(ctx, base);  // Tire::InchUp

    // The changes the inch-up made, in scalar mode whatever the callees
    // left.
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, U32(ctx.r31 + kTire0Float));  // lfs f0,3132(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f31);                 // fsubs f0,f0,f31
    Stfs(base, U32(ctx.r31 + kChange0), ctx.f0);     // stfs f0,3876(r31)
    ctx.f13 = Lfs(base, U32(ctx.r31 + kTire1Float)); // lfs f13,3224(r31)
    ctx.f13 = Fsubs(ctx.f13, ctx.f30);               // fsubs f13,f13,f30
    Stfs(base, U32(ctx.r31 + kChange1), ctx.f13);    // stfs f13,3880(r31)
    guest_frames::Close(ctx, base, kCopySpecFrame, 2, 2);
}

// sub_820C4568 Car::CopyAeroParts(r3 car entry, r4 the nine part-table
// addresses).
PPC_FUNC_IMPL(__imp__sub_820C4568) {
    guest_frames::Open(ctx, base, kAeroFrame, 2);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    // The getter fills the record at r1 + 80 (r3) from the table addresses
    // (r4) and the id (r5); memcpy takes the record to the slot.
    const auto slot = [&](PPCFunc* getter, int32_t to, uint64_t size, uint32_t site) {
        ctx.r4 = ctx.r30;                     // mr r4,r30
        ctx.r3 = U32(ctx.r1 + kPartRecord);   // addi r3,r1,80
        ctx.lr = site + 4;
        getter(ctx, base);
        ctx.r5 = size;                        // li r5,size
        ctx.r4 = U32(ctx.r1 + kPartRecord);   // addi r4,r1,80
        ctx.r3 = U32(ctx.r31 + to);           // addi r3,r31,to
        Memcpy(ctx, base, site + 20);
    };
    // qel-fix: a part from a table without the model's block is taken as
    // none.
    const auto in_table = [&](uint32_t index) {
        BlockInTable(ctx, base, ctx.r30, index);
        if (U32(ctx.r7) == 0) ctx.r5 = 0;             // cmplwi cr6,r7,0; bne cr6; li r5,0
    };
    // qel-fix: an id beyond its block's entries, unsigned, is taken as none.
    const auto id = [&](int32_t field, uint32_t entries, uint32_t index) {
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + field);  // lwz r5,field(r31)
        if (U32(ctx.r5) > entries) ctx.r5 = 0;        // cmplwi cr6,r5,entries; ble cr6; li r5,0
        if (U32(ctx.r5) != 0) in_table(index);        // cmplwi cr6,r5,0; beq cr6
    };
    id(kPart74, 10, 0);
    slot(&sub_820CB848, kPart74To, 28, 0x820C4584);  // AeroParts::Get74
    id(kPart75, 10, 1);
    slot(&sub_820CB8D0, kPart75To, 28, 0x820C45A0);  // AeroParts::Get75
    id(kPart76, 10, 2);
    slot(&sub_820CB958, kPart76To, 28, 0x820C45BC);  // AeroParts::Get76

    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + kPart77);  // lwz r5,1756(r31)
    if (S32(ctx.r5) == -1) ctx.r5 = 0;              // cmpwi cr6,r5,-1; bne cr6; li r5,0
    if (S32(ctx.r5) > 10) ctx.r5 = 0;               // qel-fix: cmpwi cr6,r5,10; ble cr6; li r5,0
    if (S32(ctx.r5) > 0) in_table(3);               // cmpwi cr6,r5,0; ble cr6
    slot(&sub_820CB9E0, kPart77To, 28, 0x820C45E0);  // AeroParts::Get77

    id(kPart80, 3, 6);
    slot(&sub_820CBB78, kPart80To, 28, 0x820C45FC);  // AeroParts::Get80
    id(kPart81, 3, 7);
    slot(&sub_820CBC00, kPart81To, 36, 0x820C4618);  // AeroParts::Get81
    id(kPart82, 2, 8);
    slot(&sub_820CBC90, kPart82To, 36, 0x820C4634);  // AeroParts::Get82

    // Table 79 when the selector is set, else table 78.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kSelector);  // lwz r11,1764(r31)
    id(kPart78Or79, 6, U32(ctx.r11) != 0 ? 5 : 4);
    if (U32(ctx.r11) != 0) {                            // cmplwi cr6,r11,0; beq cr6
        slot(&sub_820CBAF0, kPart78Or79To, 28, 0x820C465C);  // AeroParts::Get79
    } else {
        slot(&sub_820CBA68, kPart78Or79To, 28, 0x820C4680);  // AeroParts::Get78
    }
    guest_frames::Close(ctx, base, kAeroFrame, 2);
}
