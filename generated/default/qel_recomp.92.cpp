// Translated functions: the boot mode's start and tick, its three-entry boot
// table and handlers, the next-mode requests and the movie player forwarders.
#include "qel_pch.h"

#include "base/log.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/guest_call.h"
#include "records/message_tables.h"

using namespace game_core;

namespace {

// Calls slot `slot` of the movie player with r3 = the player, the other
// argument registers as they are; a tail call, so lr stays the caller's.
void ForwardToPlayer(PPCContext& ctx, uint8_t* base, uint32_t slot, const char* name) {
    const uint32_t player = PPC_LOAD_U32(movie_player::kPointer);
    // qel-fix: the title calls through the table of whatever the pointer
    // holds, so a forwarder reached before MoviePlayer::Acquire or after
    // MoviePlayer::Release called through guest address 0; with no player
    // it logs and answers 0.
    if (player == 0) {
        base::Log(base::LogLevel::kError, "{}: there is no movie player", name);
        ctx.r3 = 0;
        return;
    }
    const uint32_t target = SlotTarget(base, player, slot);
    ctx.r3 = player;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

void CallWithZeros(PPCContext& ctx, uint8_t* base, uint32_t r3, uint32_t site, uint32_t target) {
    ctx.r3 = r3;
    ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = 0;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);
}

uint32_t ListEntry(uint8_t* base, uint32_t position) {
    return PPC_LOAD_U32(movie_list::kEntries + 4 * position);
}

}  // namespace

// BootMode::Start (0x82107F68), slot 0 of the boot mode: r3 = mode. Fills the
// boot table, registers it with the mode's record, installs the tick delegate
// and resets the next-mode request and the paused word.
PPC_FUNC_IMPL(__imp__sub_82107F68) {
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    const uint32_t table = mode + boot_mode::kTable;
    ctx.r3 = table;
    ctx.lr = 0x82107F84;
    sub_82107DD0(ctx, base);
    RegisterTable(base, mode + game_mode::kMessages, table);

    const uint32_t delegate_at = mode + game_mode::kTickDelegate;
    PPC_STORE_U32(delegate_at + table_delegate::kClass, table_delegate::kMemberPointerClass);
    PPC_STORE_U32(delegate_at + table_delegate::kObject, mode);
    PPC_STORE_U32(delegate_at + table_delegate::kFunction, boot_mode::kTickThunk);
    PPC_STORE_U32(delegate_at + table_delegate::kAdjustment, 0);
    PPC_STORE_U32(mode + game_mode::kTickDelegatePointer, delegate_at);

    PPC_STORE_U32(movie_list::kNextModeRequest, mode_id::kContinueList);
    PPC_STORE_U32(movie_list::kPaused, 0);
    PopFrame(ctx, base);
}

// The tick delegate's thunk (0x82235C08): calls slot 6 of the object in r4,
// every register as it came.
PPC_FUNC_IMPL(__imp__sub_82235C08) {
    const uint32_t target = SlotTarget(base, static_cast<uint32_t>(ctx.r4), game_mode::kSlotTick);
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// BootModes::Register (0x82107DD0): r3 = boot table. Adds the three entries
// of the sequence, each a member-function delegate on the table, and clears
// the movie-stopped flag.
PPC_FUNC_IMPL(__imp__sub_82107DD0) {
    const uint32_t table = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 160);
    const uint32_t key = frame + 80, description = frame + 96;
    struct Row {
        uint32_t state, id, handler, next_state, site;
    };
    const Row rows[] = {
        {boot_mode::kStateStart, boot_mode::kMessageTick, 0x82107B90u, boot_mode::kStateWaiting, 0x82107E38},
        {boot_mode::kStateWaiting, boot_mode::kMessageTick, 0x82107C58u, 0, 0x82107EA8},
        {boot_mode::kStateWaiting, boot_mode::kMessageAdvance, 0x82107BF8u, boot_mode::kStateDone, 0x82107F18},
    };
    for (const Row& row : rows) {
        PPC_STORE_U32(key + message_key::kState, row.state);
        PPC_STORE_U32(key + message_key::kId, row.id);
        PPC_STORE_U32(key + message_key::kA, 0);
        PPC_STORE_U32(key + message_key::kB, 0);
        PPC_STORE_U32(description + handler_slot::kDelegatePointer, description + handler_slot::kDelegate);
        const uint32_t delegate_at = description + handler_slot::kDelegate;
        PPC_STORE_U32(delegate_at + table_delegate::kClass, table_delegate::kMemberFunctionClass);
        PPC_STORE_U32(delegate_at + table_delegate::kObject, table);
        PPC_STORE_U32(delegate_at + table_delegate::kFunction, row.handler);
        for (uint32_t w = 12; w < table_delegate::kSize; w += 4) PPC_STORE_U32(delegate_at + w, 0);
        PPC_STORE_U32(description + handler_slot::kNextState, row.next_state);
        ctx.r3 = table;
        ctx.r4 = key;
        ctx.r5 = description;
        ctx.lr = row.site + 4;
        sub_82106158(ctx, base);
    }
    PPC_STORE_U32(table + boot_mode::kMovieStopped, 0);
    PopFrame(ctx, base);
}

// BootMode::Tick (0x82108018), slot 6: r3 = 8-byte result, r4 = mode. Keeps
// the paused word, posts message 0 and pumps the mode's record; once the
// table reaches state 2 the result names the next mode.
PPC_FUNC_IMPL(__imp__sub_82108018) {
    const uint32_t result = R3(ctx), mode = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    PPC_STORE_U8(result, 0);
    PPC_STORE_U32(result + 4, 0);

    const uint32_t request = PPC_LOAD_U32(movie_list::kNextModeRequest);
    const bool system_busy = PPC_LOAD_U32(movie_list::kSystemStateA) != 0 || PPC_LOAD_U32(movie_list::kSystemStateB) != 0;
    const uint32_t paused =
        ((system_busy && PPC_LOAD_U32(movie_list::kInterruptible) != 0) || request != mode_id::kContinueList) ? 1 : 0;
    const uint32_t was_paused = PPC_LOAD_U32(movie_list::kPaused);
    PPC_STORE_U32(movie_list::kPaused, paused);
    if (paused != was_paused) {
        ctx.lr = 0x82108098;
        if (paused) sub_820A4408(ctx, base);
        else sub_820A4420(ctx, base);
    }

    const uint32_t queue = mode + game_mode::kMessages + game_messages::kTables;
    PostMessage(base, queue, boot_mode::kMessageTick, 0, 0);
    ctx.r3 = queue;
    ctx.lr = 0x821080F0;
    sub_821062E8(ctx, base);

    if (PPC_LOAD_U32(mode + boot_mode::kTableState) == boot_mode::kStateDone) {
        const uint32_t v = PPC_LOAD_U32(movie_list::kNextModeRequest);
        uint32_t next = v;
        if (v == mode_id::kContinueList) {
            const uint32_t position = PPC_LOAD_U32(movie_list::kPosition);
            next = position < movie_list::kEntryCount && ListEntry(base, position) != movie_list::kEnd
                       ? mode_id::kBoot
                       : PPC_LOAD_U32(movie_list::kTargetMode);
        }
        PPC_STORE_U8(result, 1);
        PPC_STORE_U32(result + 4, next);
    }
    PopFrame(ctx, base);
    ctx.r3 = result;
}

// BootModes::Start (0x82107B90), message 0 in state 0: r3 = table. Plays the
// list entry at the position, moves the position on and fades in.
PPC_FUNC_IMPL(__imp__sub_82107B90) {
    PushFrame(ctx, base, 96);
    const uint32_t position = PPC_LOAD_U32(movie_list::kPosition);
    ctx.r3 = ListEntry(base, position);
    ctx.lr = 0x82107BB4;
    sub_820A43A8(ctx, base);
    PPC_STORE_U32(movie_list::kPosition, position + 1);
    CallWithZeros(ctx, base, PPC_LOAD_U32(movie_list::kFadeLength), 0x82107BDC, kOverlayQuadsSet);
    PopFrame(ctx, base);
}

// BootModes::MovieWait, message 0 in state 1: r3 = table, r4 = record + 4.
// A pad skip (when the list is interruptible) or an ended movie already
// stopped posts message 1; an ended movie is stopped once.
void game_core::BootModesMovieWait(PPCContext& ctx, uint8_t* base) {
    const uint32_t table = R3(ctx), queue = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 112);
    bool skip = false;
    if (PPC_LOAD_U32(movie_list::kInterruptible) != 0) {
        const uint32_t pad_index = PPC_LOAD_U32(movie_list::kPlayerPadIndex);
        const uint32_t pad_record = movie_list::kPadRecords + 8 * pad_index;
        if (PPC_LOAD_U32(pad_record + 4) != 1) {
            ctx.r4 = movie_list::kSkipButton;
            CallSlot(ctx, base, PPC_LOAD_U32(pad_record), movie_list::kPadSlotButton, 0x82107CB4);
            if ((ctx.r3 & 0xFF) != 0) skip = true;
        }
    }
    ctx.lr = 0x82107CC4;
    sub_820A4450(ctx, base);
    if (R3(ctx) == movie_player::kStateEnded && PPC_LOAD_U32(table + boot_mode::kMovieStopped) == 1) skip = true;
    if (skip) {
        CallWithZeros(ctx, base, 1, 0x82107CF8, kOverlayQuadsSetToColor);
        PostMessage(base, queue, boot_mode::kMessageAdvance, 0, 0);
    }
    ctx.lr = 0x82107D38;
    sub_820A4450(ctx, base);
    if (R3(ctx) == movie_player::kStateEnded && PPC_LOAD_U32(table + boot_mode::kMovieStopped) == 0) {
        ctx.lr = 0x82107D50;
        sub_820A43D8(ctx, base);
        PPC_STORE_U32(table + boot_mode::kMovieStopped, 1);
    }
    PopFrame(ctx, base);
}

// BootModes::Advance (0x82107BF8), message 1 in state 1: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82107BF8) {
    PushFrame(ctx, base, 96);
    ctx.lr = 0x82107C08;
    sub_820A43F0(ctx, base);
    ctx.lr = 0x82107C0C;
    sub_820A4438(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = 0;
}

// BootMode::RequestNext (0x82107C20): r4 = a; request 12 for a = 2 or 3,
// else 4; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82107C20) {
    const uint32_t a = static_cast<uint32_t>(ctx.r4);
    PPC_STORE_U32(movie_list::kNextModeRequest, (a == 2 || a == 3) ? 12u : 4u);
    ctx.r3 = 1;
}

// BootMode::RequestContinue (0x82107C48): request 13, play the list on.
PPC_FUNC_IMPL(__imp__sub_82107C48) { PPC_STORE_U32(movie_list::kNextModeRequest, mode_id::kContinueList); }

// MoviePlayer::Acquire (0x820A4360): r3 = the game component's interface;
// the player pointer = its slot 11.
PPC_FUNC_IMPL(__imp__sub_820A4360) {
    PushFrame(ctx, base, 96);
    CallSlot(ctx, base, R3(ctx), movie_player::kComponentSlot, 0x820A4380);
    PPC_STORE_U32(movie_player::kPointer, R3(ctx));
    PopFrame(ctx, base);
}

// MoviePlayer::Release (0x820A4398).
PPC_FUNC_IMPL(__imp__sub_820A4398) { PPC_STORE_U32(movie_player::kPointer, 0); }

// MoviePlayer::PlayListed (0x820A43A8): r3 = list entry n; slot 1 with
// r4 = the id the title's movie id table holds for n.
PPC_FUNC_IMPL(__imp__sub_820A43A8) {
    ctx.r4 = PPC_LOAD_U32(movie_list::kMovieIds + 4 * R3(ctx));
    ForwardToPlayer(ctx, base, movie_player::kSlotPlay, "MoviePlayer::PlayListed");
}

PPC_FUNC_IMPL(__imp__sub_820A43D8) { ForwardToPlayer(ctx, base, movie_player::kSlotStop, "MoviePlayer::Stop"); }
PPC_FUNC_IMPL(__imp__sub_820A43F0) { ForwardToPlayer(ctx, base, movie_player::kSlotAdvanceA, "MoviePlayer::Slot3"); }
PPC_FUNC_IMPL(__imp__sub_820A4408) { ForwardToPlayer(ctx, base, movie_player::kSlotPause, "MoviePlayer::Slot4"); }
PPC_FUNC_IMPL(__imp__sub_820A4420) { ForwardToPlayer(ctx, base, movie_player::kSlotResume, "MoviePlayer::Slot5"); }
PPC_FUNC_IMPL(__imp__sub_820A4438) { ForwardToPlayer(ctx, base, movie_player::kSlotAdvanceB, "MoviePlayer::Slot7"); }

// MoviePlayer::State: r3 = the player's slot 6 answer, unchanged.
void game_core::MoviePlayerState(PPCContext& ctx, uint8_t* base) {
    ForwardToPlayer(ctx, base, movie_player::kSlotState, "MoviePlayer::State");
}
