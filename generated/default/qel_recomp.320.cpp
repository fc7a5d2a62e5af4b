// Translated functions: the race's vehicle table and its records
// (sub_820C20E0 to sub_820C3BD0): the table's creation and destruction, the
// construction of one record and the removal of a record's collision object.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"
#include "records/vehicle.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace rec = vehicles::record;
namespace tp = vehicles::track_position;

// lis r11,-32148: the data page at 0x826C0000; +11828 is the table's word.
constexpr uint64_t kVehicleDataHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTableWordLow = 11828;
static_assert(0x826C0000u + kTableWordLow == vehicles::kTableWord);
// lis r6,-32240 / addi r6,r6,25920: EmptyDestructor at 0x82106540.
constexpr uint64_t kEmptyDestructorHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kEmptyDestructorLow = 25920;

std::atomic<bool> g_table_replaced_logged{false};

}  // namespace

// sub_820C20E0 Vehicle::DestroyCollision(r3 record): +6148 = 0; the collision
// object leaves the world and the +344 object is deleted; the body stays.
PPC_FUNC_IMPL(__imp__sub_820C20E0) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r11 = 0;
    PPC_STORE_U32(Low(ctx.r31) + rec::kCarFlags, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rec::kCollisionObject);
    if (Low(ctx.r3) != 0) {  // cmplwi cr6,r3,0; beq cr6
        ctx.lr = 0x820C2108;
        sub_820B9448(ctx, base);
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r31) + rec::kCollisionObject, ctx.r11);
    }
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r31) + rec::kObject344);
    if (Low(ctx.r3) != 0) {
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + 0);   // the class table
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + 0);  // slot 0: the deleting destructor
        ctx.r4 = 1;
        ctx.ctr = ctx.r11;
        ctx.lr = 0x820C2130;
        PPC_CALL_INDIRECT_FUNC(Low(ctx.r11));
        ctx.r11 = 0;
        PPC_STORE_U32(Low(ctx.r31) + rec::kObject344, ctx.r11);
    }
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C21E0 Vehicles::DestructRecords(r3 table): from record 6 down to
// record 0, the four wheel contacts through the array destructor iterator
// with EmptyDestructor, then the record's destructor.
PPC_FUNC_IMPL(__imp__sub_820C21E0) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = Low(ctx.r3 + (vehicles::kRecordCount - 1) * vehicles::kRecordSize);
    ctx.r30 = vehicles::kRecordCount - 1;
    do {
        ctx.r6 = kEmptyDestructorHigh + kEmptyDestructorLow;
        ctx.r5 = rec::kContactCount;
        ctx.r4 = rec::kContactSize;
        ctx.r3 = Low(ctx.r31 + rec::kWheelContacts);
        ctx.lr = 0x820C2214;
        sub_820900C0(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C221C;
        sub_820B0E70(ctx, base);
        ctx.r31 = Low(ctx.r31 - vehicles::kRecordSize);
        ctx.r30 = Low(ctx.r30 - 1);  // addic. r30,r30,-1; bge
    } while (static_cast<int32_t>(Low(ctx.r30)) >= 0);
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C30D8 Vehicle::ConstructRecord(r3 record): the physics part, the
// car data at +3376, then the one word as the w of the four vectors of the
// track position at +5232 and of each wheel contact's four.
PPC_FUNC_IMPL(__imp__sub_820C30D8) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.lr = 0x820C30EC;
    sub_820B42C8(ctx, base);
    ctx.r3 = Low(ctx.r31 + rec::kCarData);
    ctx.lr = 0x820C30F4;
    sub_820AEF80(ctx, base);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    for (uint32_t vector = 0; vector < 4; ++vector) {
        PPC_STORE_U32(Low(ctx.r31) + rec::kTrackPosition + tp::kFirstW + tp::kVectorStride * vector, ctx.r10);
    }
    ctx.r9 = Low(ctx.r31 + rec::kWheelContacts);
    ctx.ctr = rec::kContactCount;
    do {
        PPC_STORE_U32(Low(ctx.r9) + 28, ctx.r10);
        PPC_STORE_U32(Low(ctx.r9) + 44, ctx.r10);
        PPC_STORE_U32(Low(ctx.r9) + 60, ctx.r10);
        PPC_STORE_U32(Low(ctx.r9) + 76, ctx.r10);
        ctx.r9 = Low(ctx.r9 + rec::kContactSize);
        ctx.ctr = Low(ctx.ctr - 1);  // bdnz
    } while (Low(ctx.ctr) != 0);
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C3B78 Vehicles::Destroy(): the records' destructors and the block,
// if there is a table, then the table's word = 0 in any case.
PPC_FUNC_IMPL(__imp__sub_820C3B78) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 96;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r11 = kVehicleDataHigh;
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r11) + kTableWordLow);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C3B9C;
        sub_820C21E0(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C3BA4;
        sub_825A9B58(ctx, base);
    }
    ctx.r11 = kVehicleDataHigh;
    ctx.r10 = 0;
    PPC_STORE_U32(Low(ctx.r11) + kTableWordLow, ctx.r10);
    ctx.r1 = ctx.r1 + 96;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820C3BD0 Vehicles::Create(): 43,904 bytes from operator new, the seven
// records constructed in address order, the address stored at 0x826C2E34,
// then the whole block filled with zero bytes. The fill comes after the
// construction, as in the title: every field is 0 when this returns.
PPC_FUNC_IMPL(__imp__sub_820C3BD0) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r29);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = Low(ctx.r1);
    ctx.r1 = caller_r1 - 128;
    PPC_STORE_U32(ctx.r1, caller_r1);
    // qel-fix: the title replaces a table that is already there without a
    // word, leaking it with its bodies and collision objects; that is logged
    // once (the table is still replaced, as before).
    {
        const uint32_t previous = PPC_LOAD_U32(vehicles::kTableWord);
        if (previous != 0 && !g_table_replaced_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "Vehicles::Create: a vehicle table is already at 0x{:08X}; it is replaced and stays allocated",
                      previous);
        }
    }
    ctx.r3 = vehicles::kTableSize;
    ctx.lr = 0x820C3BEC;
    sub_825A6880(ctx, base);
    ctx.r31 = Low(ctx.r3);
    if (Low(ctx.r31) != 0) {
        ctx.r30 = ctx.r31;
        ctx.r29 = vehicles::kRecordCount - 1;
        do {
            ctx.r3 = ctx.r30;
            ctx.lr = 0x820C3C08;
            sub_820C30D8(ctx, base);
            ctx.r30 = Low(ctx.r30 + vehicles::kRecordSize);
            ctx.r29 = Low(ctx.r29 - 1);  // addic. r29,r29,-1; bge
        } while (static_cast<int32_t>(Low(ctx.r29)) >= 0);
    }
    ctx.r11 = kVehicleDataHigh;
    PPC_STORE_U32(Low(ctx.r11) + kTableWordLow, ctx.r31);
    if (Low(ctx.r31) != 0) {
        ctx.r5 = vehicles::kTableSize;
        ctx.r4 = 0;
        ctx.r3 = ctx.r31;
        ctx.lr = 0x820C3C30;
        sub_825A71D0(ctx, base);
    } else {
        // qel-fix: the title fills 43,904 bytes at guest address 0 when the
        // allocation gives nothing; the fill is skipped and the table stays 0.
        base::Log(base::LogLevel::kError,
                  "Vehicles::Create: no memory for the vehicle table ({} bytes); there is no table", vehicles::kTableSize);
    }
    ctx.r1 = ctx.r1 + 128;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r29 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}
