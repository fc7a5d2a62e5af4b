// Translated functions: the game mode factory, the base of every mode, the
// small modes and the boot mode's construction and teardown.
#include "qel_pch.h"

#include <iterator>

#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/message_tables.h"
#include "records/mode_construction.h"

using namespace game_core;

namespace {

struct ModeKind {
    uint32_t size;   // 0: no object for this id
    PPCFunc* construct;
};

// Ids 0 .. 12; id 3 goes through GameModes::CreateBoot.
const ModeKind kModes[] = {
    {0, nullptr},
    {race_mode::kSize, &sub_821073B8},
    {game_mode::kSmallModeSize, &sub_82106DB8},
    {0, nullptr},
    {game_mode::kSmallModeSize, &sub_82106E88},
    {game_mode::kSmallModeSize, &sub_82106F08},
    {game_mode::kSmallModeSize, &sub_82235E88},
    {game_mode::kSmallModeSize, &sub_82246340},
    {game_mode8::kSize, &sub_82107670},
    {game_mode::kSmallModeSize, &sub_82107008},
    {game_mode::kSmallModeSize, &sub_82107088},
    {0, nullptr},
    {game_mode::kSmallModeSize, &sub_82106F88},
};

}  // namespace

// GameModes::Create (0x821077A8): r4 = mode id; r3 = the new mode object, or
// 0 for the ids without one and when the allocation fails.
PPC_FUNC_IMPL(__imp__sub_821077A8) {
    const uint32_t id = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    uint32_t mode = 0;
    if (id == mode_id::kBoot) {
        ctx.lr = 0x821077C4;
        sub_821077EC(ctx, base);
        mode = R3(ctx);
    } else if (id < std::size(kModes) && kModes[id].size != 0) {
        mode = Allocate(ctx, base, kModes[id].size, 0x821077D0);
        if (mode != 0) {
            ctx.r3 = mode;
            ctx.lr = 0x821077E0;
            kModes[id].construct(ctx, base);
            mode = R3(ctx);
        }
    }
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// GameModes::CreateBoot (0x821077EC): r3 = a new boot mode, or 0.
PPC_FUNC_IMPL(__imp__sub_821077EC) {
    PushFrame(ctx, base, 96);
    uint32_t mode = Allocate(ctx, base, boot_mode::kSize, 0x821077FC);
    if (mode != 0) {
        ctx.r3 = mode;
        ctx.lr = 0x8210780C;
        sub_82106C80(ctx, base);
        mode = R3(ctx);
    }
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// GameMode::GameMode (0x82106C20): r3 = object; the base's class tables and
// its tick delegate pointing at its own delegate storage.
PPC_FUNC_IMPL(__imp__sub_82106C20) {
    const uint32_t mode = R3(ctx);
    PPC_STORE_U32(mode + game_mode::kClass, game_mode::kBaseBuildingClass);
    PPC_STORE_U32(mode + game_mode::kTickDelegatePointer, 0);
    const uint32_t delegate_at = mode + game_mode::kTickDelegate;
    if (delegate_at != 0) PPC_STORE_U32(delegate_at + table_delegate::kClass, game_mode::kBaseTickDelegateClass);
    PPC_STORE_U32(mode + game_mode::kTickDelegatePointer, delegate_at);
    PPC_STORE_U32(mode + game_mode::kMessages + game_messages::kClass, game_mode::kBaseMessagesClass);
    PPC_STORE_U32(mode + game_mode::kClass, game_mode::kBaseClass);
}

// GameMode::DeletingDestructor (0x82106E38): r3 = mode, r4 = flags; the
// base's class tables back, freed when bit 0 is set; r3 = the mode.
PPC_FUNC_IMPL(__imp__sub_82106E38) {
    const uint32_t mode = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    RestoreBaseClasses(base, mode);
    FreeWhenFlagged(ctx, base, mode, flags, 0x82106E68);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// The 852-byte modes' constructors: r3 = object; returns it.
PPC_FUNC_IMPL(__imp__sub_82106DB8) { ConstructSmallMode(ctx, base, 0x82006B9Cu, 0x82006B90u, 0x82106DD0); }
PPC_FUNC_IMPL(__imp__sub_82106E88) { ConstructSmallMode(ctx, base, 0x82006BE0u, 0x82006BD4u, 0x82106EA0); }
PPC_FUNC_IMPL(__imp__sub_82106F08) { ConstructSmallMode(ctx, base, 0x82006C24u, 0x82006C18u, 0x82106F20); }
PPC_FUNC_IMPL(__imp__sub_82107008) { ConstructSmallMode(ctx, base, 0x82006CACu, 0x82006CA0u, 0x82107020); }
PPC_FUNC_IMPL(__imp__sub_82107088) { ConstructSmallMode(ctx, base, 0x82006CF0u, 0x82006CE4u, 0x821070A0); }
PPC_FUNC_IMPL(__imp__sub_82106F88) { ConstructSmallMode(ctx, base, 0x82006C6Cu, 0x82006C60u, 0x82106FA0); }

// EmptyDestructor (0x82106540): returns at once.
PPC_FUNC_IMPL(__imp__sub_82106540) {}

// BootMode::BootMode (0x82106C80): r3 = object; the mode, then its boot table.
PPC_FUNC_IMPL(__imp__sub_82106C80) {
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    ConstructModeBase(ctx, base, mode, boot_mode::kClass, boot_mode::kMessagesClass, 0x82106C98);
    ctx.r3 = mode + boot_mode::kTable;
    ctx.lr = 0x82106CE8;
    sub_82108160(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// BootMode::~BootMode (0x82106D08): r3 = mode.
PPC_FUNC_IMPL(__imp__sub_82106D08) {
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(mode + game_mode::kClass, boot_mode::kClass);
    PPC_STORE_U32(mode + game_mode::kMessages + game_messages::kClass, boot_mode::kMessagesClass);
    ctx.r3 = mode + boot_mode::kTable;
    ctx.lr = 0x82106D34;
    sub_82106540(ctx, base);
    RestoreBaseClasses(base, mode);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// BootMode::DeletingDestructor (0x82106D68): r3 = mode, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82106D68) {
    const uint32_t mode = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = mode;
    ctx.lr = 0x82106D84;
    sub_82106D08(ctx, base);
    FreeWhenFlagged(ctx, base, mode, flags, 0x82106D94);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}
