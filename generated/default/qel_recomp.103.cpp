// Translated functions: the wrapper that owns one player of the platform's
// movie library behind a critical section.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

constexpr uint32_t kWrapperTable = 0x8206CC90;
constexpr uint32_t kOperatorNew = 0x825A6880;
constexpr uint32_t kOperatorDelete = 0x825A70E8;
constexpr uint32_t kCriticalSectionInit = 0x8258E548;
constexpr uint32_t kScopedLockEnter = 0x8258E580;
constexpr uint32_t kScopedLockLeave = 0x8258E5B8;
constexpr uint32_t kCreatePlayer = 0x82482730;
constexpr uint32_t kEmptyCallback = 0x82106540;
constexpr uint32_t kHolderSize = 32;
constexpr uint32_t kPlayerWord = 28;  // in the holder, after the critical section
constexpr uint32_t kFrameSize = 112;
constexpr uint32_t kLockSlot = 80;  // the scoped lock's record in the frame

using Frame = game_core::SavedFrame;
using game_core::R3;

// Releases the player through slot 8 of its table and clears the word.
void ReleasePlayer(PPCContext& __restrict ctx, uint8_t* base, uint32_t wrapper, uint32_t site) {
    const uint32_t holder = PPC_LOAD_U32(wrapper + 4);
    const uint32_t player = PPC_LOAD_U32(holder + kPlayerWord);
    if (player == 0) return;
    ctx.r3 = player;
    ctx.lr = site + 4;
    PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(player) + 8));
    PPC_STORE_U32(holder + kPlayerWord, 0);
}

void Lock(PPCContext& __restrict ctx, uint8_t* base, uint32_t holder, uint32_t site) {
    ctx.r3 = ctx.r1 + kLockSlot;
    ctx.r4 = holder;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kScopedLockEnter);
}

void Unlock(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = ctx.r1 + kLockSlot;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kScopedLockLeave);
}

}  // namespace

// MovieWrapper::Create (0x82593DC0): a 32-byte holder, its critical section
// initialised, no player.
PPC_FUNC_IMPL(__imp__sub_82593DC0) {
    const uint32_t wrapper = R3(ctx);
    PPC_STORE_U32(wrapper, kWrapperTable);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    ctx.r3 = kHolderSize;
    ctx.lr = 0x82593DE4;
    sub_825A6880(ctx, base);
    const uint32_t holder = R3(ctx);
    if (holder != 0) {
        ctx.r3 = holder;
        ctx.lr = 0x82593DF4;
        PPC_CALL_UNBUILT(0x82593DF0, kCriticalSectionInit);
    }
    PPC_STORE_U32(wrapper + 4, holder);
    // qel-fix: the title clears the player word through the holder even when
    // the allocation failed, writing guest address 28; with no holder nothing
    // is written.
    if (holder != 0) PPC_STORE_U32(holder + kPlayerWord, 0);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = wrapper;
}

// MovieWrapper::Player (0x82593D78).
PPC_FUNC_IMPL(__imp__sub_82593D78) { ctx.r3 = PPC_LOAD_U32(PPC_LOAD_U32(ctx.r3 + 4) + kPlayerWord); }

// MovieWrapper::Sync (0x82593D88): waits for a player creation elsewhere.
PPC_FUNC_IMPL(__imp__sub_82593D88) {
    const uint32_t holder = PPC_LOAD_U32(ctx.r3 + 4);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    Lock(ctx, base, holder, 0x82593DA4);
    Unlock(ctx, base, 0x82593DAC);
    game_core::PopSaved(ctx, frame);
}

// MovieWrapper::ReleasePlayer (0x82593E30): no lock.
PPC_FUNC_IMPL(__imp__sub_82593E30) {
    const uint32_t wrapper = R3(ctx);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    ReleasePlayer(ctx, base, wrapper, 0x82593E58);
    game_core::PopSaved(ctx, frame);
}

// MovieWrapper::OpenPlayer (0x82593E78): r4, r5 = the player's source arguments.
PPC_FUNC_IMPL(__imp__sub_82593E78) {
    const uint32_t wrapper = R3(ctx);
    const uint32_t a = static_cast<uint32_t>(ctx.r4), b = static_cast<uint32_t>(ctx.r5);
    const uint32_t holder = PPC_LOAD_U32(wrapper + 4);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    Lock(ctx, base, holder, 0x82593E9C);
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.r5 = holder + kPlayerWord;
    ctx.lr = 0x82593EB0;
    PPC_CALL_UNBUILT(0x82593EAC, kCreatePlayer);
    uint32_t result = R3(ctx);
    if (result == 0) {
        const uint32_t player = PPC_LOAD_U32(holder + kPlayerWord);
        ctx.r3 = player;
        ctx.r4 = 1;
        ctx.r5 = kEmptyCallback;
        ctx.r6 = wrapper;
        ctx.lr = 0x82593ED0;
        PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(player) + 56));
        result = R3(ctx);
    }
    Unlock(ctx, base, 0x82593ED8);
    game_core::PopSaved(ctx, frame);
    ctx.r3 = result;
}

// MovieWrapper::~MovieWrapper (0x82593EF0): the player first, then the holder.
PPC_FUNC_IMPL(__imp__sub_82593EF0) {
    const uint32_t wrapper = R3(ctx);
    PPC_STORE_U32(wrapper, kWrapperTable);
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t holder = PPC_LOAD_U32(wrapper + 4);
    // qel-fix: a wrapper whose holder allocation failed has no player to
    // release; the title would read its word at guest address 28.
    if (holder != 0) {
        ReleasePlayer(ctx, base, wrapper, 0x82593F14);
        ctx.r3 = holder;
        ctx.lr = 0x82593F34;
        sub_825A70E8(ctx, base);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = wrapper;
}

// The deleting destructor of MovieWrapper (0x82593F60).
PPC_FUNC_IMPL(__imp__sub_82593F60) {
    const uint32_t wrapper = R3(ctx);
    const bool free_it = (ctx.r4 & 1) != 0;
    const Frame frame = game_core::PushSaved(ctx, base, kFrameSize);
    ctx.r3 = wrapper;
    ctx.lr = 0x82593F80;
    sub_82593EF0(ctx, base);
    if (free_it) {
        ctx.r3 = wrapper;
        ctx.lr = 0x82593F90;
        sub_825A70E8(ctx, base);
    }
    game_core::PopSaved(ctx, frame);
    ctx.r3 = wrapper;
}
