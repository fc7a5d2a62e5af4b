// Translated functions: the AI driver table. AiDrivers::Create (sub_8213B1E0)
// and AiDrivers::Destroy (sub_8213B2B8), the lookup AiDriver::Of
// (sub_82139728), and the two steps without a guest address that they run,
// AiDrivers::DestroyRings and AiDriver::InitPath (ai_drivers_guest.h).
#include "qel_pch.h"

#include "ai_drivers/table.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// lis r11,-32148: the driver table word at 0x826C6074.
constexpr uint64_t kTableHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kTable = 24692;
// lis r6,-32240; addi r6,r6,25920: the title's empty destructor 0x82106540.
constexpr uint64_t kEmptyDestructorHigh = 0xFFFFFFFF82100000ull;
constexpr int32_t kEmptyDestructor = 25920;

constexpr int32_t kDriverSize = 6160;
constexpr int32_t kTableSize = 43120;
constexpr int32_t kSkill = 6048, kParams = 500, kVehicle = 160;
constexpr int32_t kRing = 528, kEntrySize = 64, kRingEntries = 80;

}  // namespace

namespace ai_guest {

// AiDriver::InitPath(r3 record): the one into the w words of the plan vectors
// and the position, into each ring entry's factor with its position halves
// cleared, and into the target point's w; the record's position halves cleared.
void AiDriver_InitPath(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r10 = 0;
    ctx.f0 = Lfs(base, ctx.r11 + kOne);
    PPC_STORE_U16(ctx.r3 + 4, ctx.r10);
    PPC_STORE_U16(ctx.r3 + 6, ctx.r10);
    Stfs(base, ctx.r3 + 60, ctx.f0);
    Stfs(base, ctx.r3 + 76, ctx.f0);
    Stfs(base, ctx.r3 + 92, ctx.f0);
    ctx.r11 = ctx.r3 + kRing;
    ctx.ctr = kRingEntries;
    do {
        Stfs(base, ctx.r11 + 12, ctx.f0);
        PPC_STORE_U16(ctx.r11 + 16, ctx.r10);
        PPC_STORE_U16(ctx.r11 + 18, ctx.r10);
        ctx.r11 = ctx.r11 + kEntrySize;
        ctx.ctr = ctx.ctr - 1;
    } while (Low(ctx.ctr) != 0);
    Stfs(base, ctx.r3 + 6108, ctx.f0);
}

// AiDrivers::DestroyRings(r3 block): records 6 down to 0, the vector
// destructor iterator over each path ring with the empty destructor (the
// entries' own destructor does nothing and has no address of its own).
void AiDrivers_DestroyRings(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, ai_drivers::kDestroyRingsFrame, 2);
    ctx.r11 = ctx.r3 + 0x10000;                              // addis r11,r3,1
    ctx.r30 = ctx.r11 + (6 * kDriverSize + kRing - 0x10000);  // addi r30,r11,-28048: record 6's ring
    ctx.r31 = 6;
    do {
        ctx.r6 = kEmptyDestructorHigh;
        ctx.r6 = ctx.r6 + kEmptyDestructor;
        ctx.r5 = kRingEntries;
        ctx.r4 = kEntrySize;
        ctx.r3 = ctx.r30;
        // The ring loop's return address: the step runs in a 112-byte frame
        // of its own, which Destroy opens with its call (LR 0x8213B2D8).
        ctx.lr = 0x8213B2E4;
        sub_820900C0(ctx, base);  // the vector destructor iterator
        ctx.r31 = ctx.r31 - 1;
        ctx.r30 = ctx.r30 - kDriverSize;
    } while (Signed(ctx.r31) >= 0);
    guest_frames::Close(ctx, base, ai_drivers::kDestroyRingsFrame, 2);
}

}  // namespace ai_guest

// sub_8213B1E0 AiDrivers::Create(): r3 = what the last record's reset left,
// 0 when the block could not be had.
PPC_FUNC_IMPL(__imp__sub_8213B1E0) {
    EnterScalar(ctx);  // as every translated body behind an override row
    guest_frames::Open(ctx, base, ai_drivers::kCreateFrame, 3);
    // qel-fix: the title replaces a table still held without a word; it is
    // kept as the title keeps it, and the leak is logged once.
    ctx.r11 = kTableHigh;
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + kTable);
    if (Low(ctx.r10) != 0) ai_drivers::NoteTableLeaked(Low(ctx.r10));
    ctx.r3 = kTableSize;
    ctx.lr = 0x8213B1F8;
    sub_825A6880(ctx, base);  // operator new
    ctx.r31 = ctx.r3;
    if (Low(ctx.r31) != 0) {
        ctx.r29 = ctx.r31;
        ctx.r30 = 0;
        do {
            ctx.r3 = ctx.r29;
            ctx.lr = 0x8213B218;
            ai_guest::AiDriver_InitPath(ctx, base);
            ctx.r30 = ctx.r30 + 1;
            ctx.r29 = ctx.r29 + kDriverSize;
        } while (Signed(ctx.r30) < 7);
    }
    ctx.r11 = kTableHigh;
    PPC_STORE_U32(ctx.r11 + kTable, ctx.r31);
    if (Low(ctx.r31) == 0) {
        // qel-fix: the title stops here without a word; the failure is logged.
        ai_drivers::ReportTableNotCreated();
        guest_frames::Close(ctx, base, ai_drivers::kCreateFrame, 3);
        return;
    }
    ctx.r5 = kTableSize;
    ctx.r4 = 0;
    ctx.r3 = ctx.r31;
    ctx.lr = 0x8213B244;
    sub_825A71D0(ctx, base);  // memset
    ctx.r30 = 0;
    do {
        ctx.r3 = ctx.r30;
        ctx.lr = 0x8213B250;
        sub_820C0468(ctx, base);  // Vehicle::Get
        ctx.r29 = ctx.r3;
        ctx.r11 = kTableHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTable);
        ctx.r10 = static_cast<int64_t>(ctx.r30) * kDriverSize;  // mulli
        ctx.r31 = ctx.r10 + ctx.r11;
        ctx.r3 = ctx.r31 + kSkill;
        ctx.lr = 0x8213B26C;
        ai_guest::AiSkill_Clear(ctx, base);
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + kParams, ctx.r11);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8213B27C;
        sub_8213AAA8(ctx, base);  // AiDriver::Reset
        PPC_STORE_U32(ctx.r31 + 0, ctx.r30);
        if (Low(ctx.r29) != 0) PPC_STORE_U32(ctx.r31 + kVehicle, ctx.r29);
        ctx.r30 = ctx.r30 + 1;
    } while (Signed(ctx.r30) < 7);
    guest_frames::Close(ctx, base, ai_drivers::kCreateFrame, 3);
}

// sub_8213B2B8 AiDrivers::Destroy(): with a table, its rings' destructor and
// operator delete on the block (r3 = what operator delete leaves); the table
// word cleared in any case (without a table r3 is left as it came).
PPC_FUNC_IMPL(__imp__sub_8213B2B8) {
    EnterScalar(ctx);  // as every translated body behind an override row
    guest_frames::Open(ctx, base, ai_drivers::kDestroyFrame, 1);
    ctx.r11 = kTableHigh;
    ctx.r31 = PPC_LOAD_U32(ctx.r11 + kTable);
    if (Low(ctx.r31) != 0) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8213B2D8;
        ai_guest::AiDrivers_DestroyRings(ctx, base);
        ctx.r3 = ctx.r31;
        ctx.lr = 0x8213B2F0;
        sub_825A70E8(ctx, base);  // operator delete
    }
    ctx.r11 = 0;
    ctx.r10 = kTableHigh;
    PPC_STORE_U32(ctx.r10 + kTable, ctx.r11);
    guest_frames::Close(ctx, base, ai_drivers::kDestroyFrame, 1);
}

// sub_82139728 AiDriver::Of(r3 address of the slot): the table plus the slot
// times 6,160, or 0 without a table (the slot word is then not read).
PPC_FUNC_IMPL(__imp__sub_82139728) {
    EnterScalar(ctx);  // as every translated body behind an override row
    ctx.r11 = kTableHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kTable);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = static_cast<int64_t>(ctx.r10) * kDriverSize;  // mulli
    ctx.r3 = ctx.r10 + ctx.r11;
    ctx.r3 = ctx.r3 & 0xFFFFFFFFull;  // clrldi r3,r3,32: the record as a 32-bit guest address
}
