// Translated functions: the save and load screen's two-player load flow
// (command 6): for player 0 and then player 1, a device chosen and the
// player's system save loaded into the player's record of the second save
// data block; a player without a user is skipped, and at the end a player
// with no record of his own gets the other's.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/save_status.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

PPC_FUNC(sub_82105678);  // SaveData::Second
PPC_FUNC(sub_821A2350);  // PlayersFlow::NextPlayer

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace ly = save_load_flows::layout;
namespace sp = save_load_flows::step;
namespace sl = save_load_flows::slot;

using namespace ppc_ops;

namespace {

constexpr uint32_t kOpen = fl::transition::kOpenPlayers;
// A load of this flow was taken since the device was checked (the
// parameters' reserved word +64).
constexpr uint32_t kLoadTaken = pr::kReserved64;

void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next) {
    fs::Reopen(ctx, base, code, layout, next, kOpen);
}

uint32_t Player(PPCContext& ctx, uint8_t* base) { return fs::Param(ctx, base, pr::kPlayer); }  // lwz r3,44(r31)

// The list's player word +60.
void ListPlayer(PPCContext& ctx, uint8_t* base, uint32_t player) {
    fs::LoadList(ctx, base);
    ctx.r11 = player;
    PPC_STORE_U32(U32(ctx.r3) + fl::kListPlayer, U32(ctx.r11));  // stw r11,60(r3)
}

// SaveStatus::LoadSystemData(player); a taken request is remembered.
// qel-fix: the title dropped the answer, so when neither call was taken the
// wait copied whatever the load buffer held over the player's record; the
// wait now copies only after a load that was taken.
void QueueLoad(PPCContext& ctx, uint8_t* base, bool first, uint32_t site) {
    const uint32_t taken = fs::Status(ctx, base, &sub_8228FBC0, Player(ctx, base), site);
    if (first)
        fs::SetParam(ctx, base, kLoadTaken, taken != 0 ? 1 : 0);
    else if (taken != 0)
        fs::SetParam(ctx, base, kLoadTaken, 1);
}

void NextPlayer(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ppc_ops::Call(ctx, base, &sub_821A2350, site);  // bl PlayersFlow::NextPlayer
}

// The record of `player` in the second save data block (r3 on return).
uint32_t RecordOf(PPCContext& ctx, uint8_t* base, uint32_t player, uint32_t site) {
    ppc_ops::Call(ctx, base, &sub_82105678, site);           // bl SaveData::Second
    ctx.r3 = U32(ctx.r3 + player * fl::kPlayerRecordBytes);  // mulli; add
    return U32(ctx.r3);
}

// The wait's code 3: no device: question 5; otherwise the room check: 0 or
// 2 (no system save) message 7; 1 question 4 and the load queued.
void WaitCheck(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kNoDevice) {
        Reopen(ctx, base, 5, ly::kQuestion, sp::kPlayersQuestion);
        return;
    }
    switch (fs::Status(ctx, base, &sub_8228FC50, Player(ctx, base), fl::fn::kPlayersWait + 0x90)) {
        case sl::kRoom:
        case sl::kRoomNone:
            Reopen(ctx, base, 7, ly::kMessage, sp::kPlayersMessage);
            break;
        case sl::kSaveExists:
            Reopen(ctx, base, 4, ly::kQuestion, sp::kPlayersQuestion);
            QueueLoad(ctx, base, true, fl::fn::kPlayersWait + 0xD0);
            break;
        default:
            break;
    }
}

// The wait's code 10: ready with no requests: the load buffer copied into
// the player's record, message 11, result 1; a result: a failed load checked
// (step 23), acknowledged; no device: question 5.
void WaitLoad(PPCContext& ctx, uint8_t* base, uint32_t state) {
    const uint32_t player = Player(ctx, base);
    if (state == sl::kReady) {
        if (fs::Status(ctx, base, &sub_8228FAC8, player, fl::fn::kPlayersWait + 0x118) != 0) return;
        if (fs::Param(ctx, base, kLoadTaken) == 0) {
            Reopen(ctx, base, 12, ly::kMessage, sp::kPlayersMessage);  // qel-fix: see QueueLoad
            return;
        }
        ctx.r28 = RecordOf(ctx, base, player, fl::fn::kPlayersWait + 0x124);
        ctx.r11 = Lis(save_status::buffers::kPointer);                               // lis r11,-32127
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_status::buffers::kPointer));  // lwz r11,25072(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + save_status::buffers::kLoad);           // lwz r4,0(r11)
        fs::Copy(ctx, base, U32(ctx.r28), U32(ctx.r4), fl::kPlayerRecordBytes, fl::fn::kPlayersWait + 0x148);
        Reopen(ctx, base, 11, ly::kMessage, sp::kPlayersMessage);
        fs::SetParam(ctx, base, pr::kResult, 1);
        fs::SetParam(ctx, base, kLoadTaken, 0);
    } else if (state == sl::kResultWaits) {
        const uint32_t result = fs::Status(ctx, base, &sub_8228FA20, player, fl::fn::kPlayersWait + 0x1A0);
        // qel-fix: only result 4 was taken as a failed load; any other
        // result was acknowledged and the wait then copied the buffer as
        // loaded. Only a result 0 lets the load count as done.
        if (result != 0) fs::Jump(ctx, base, sp::kPlayersCheckFailed);
        fs::Status(ctx, base, &sub_8228FA58, Player(ctx, base), fl::fn::kPlayersWait + 0x1C0);  // Call48
    } else if (state == sl::kNoDevice) {
        Reopen(ctx, base, 5, ly::kQuestion, sp::kPlayersQuestion);
    }
}

}  // namespace

// sub_821A2070 PlayersFlow::Open: +28 = 0; code 0; no layout shown; jump 22
// without a transition; +4 = 0; player 0; the list set up; +56 = 1.
PPC_FUNC_IMPL(__imp__sub_821A2070) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    fs::LoadRecords(ctx, base);
    fs::SetParam(ctx, base, pr::kAbort, 0);
    fs::SetParam(ctx, base, pr::kMessageCode, 0);
    fs::SetParam(ctx, base, pr::kLayoutShown, ly::kNone);
    fs::Jump(ctx, base, sp::kPlayersStart);
    fs::SetParam(ctx, base, pr::kResult, 0);
    fs::SetParam(ctx, base, pr::kPlayer, 0);
    fs::ListSetUp(ctx, base, fl::fn::kPlayersOpen + 0x90);
    fs::SetParam(ctx, base, pr::kConfirmShown, 1);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A2208 PlayersFlow::Start (step 22; r3 queue): nothing while either
// online busy word is set; then the handled player's state: no user skips
// player 0 (player 1 next tick) or ends after player 1; a user: the list
// reads the player's pad, code 1, the message layout and step 18 through
// the two-player texts, +24 = 0.
PPC_FUNC_IMPL(__imp__sub_821A2208) {
    fs::RunStep(ctx, base, [&] {
        ctx.r11 = Lis(fl::online::kBusyA);                                      // lis r11,-32148
        if (PPC_LOAD_U32(U32(ctx.r11) + Low(fl::online::kBusyA)) != 0) return;  // lwz r10,31072(r11)
        if (PPC_LOAD_U32(U32(ctx.r11) + Low(fl::online::kBusyB)) != 0) return;  // lwz r10,31076(r11)
        const uint32_t player = Player(ctx, base);
        if (fs::Status(ctx, base, &sub_8228F9E8, player, fl::fn::kPlayersStart + 0x4C) == sl::kNoUser) {
            if (player == 0)
                fs::SetParam(ctx, base, pr::kPlayer, 1);
            else
                fs::Jump(ctx, base, sp::kPlayersFinish);
            return;
        }
        ListPlayer(ctx, base, player);
        fs::SetParam(ctx, base, pr::kMessageCode, 1);
        fs::SetParam(ctx, base, pr::kLayoutShown, ly::kMessage);
        fs::MoveTo(ctx, base, sp::kPlayersMessage, kOpen);
        fs::SetParam(ctx, base, pr::kTicks, 0);
    });
}

// sub_821A2350 PlayersFlow::NextPlayer: from player 0, player 1, whose
// message (code 1) opens when he has a user and the flow ends otherwise, the
// list reading pad 1 either way; from player 1 the flow ends.
PPC_FUNC_IMPL(__imp__sub_821A2350) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    fs::LoadRecords(ctx, base);
    if (Player(ctx, base) != 0) {
        fs::Exit(ctx, base, sp::kPlayersFinish);
        guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
        return;
    }
    fs::SetParam(ctx, base, pr::kPlayer, 1);
    if (fs::Status(ctx, base, &sub_8228F9E8, 1, fl::fn::kNextPlayer + 0x38) == sl::kNoUser) {
        fs::Exit(ctx, base, sp::kPlayersFinish);
    } else {
        Reopen(ctx, base, 1, ly::kMessage, sp::kPlayersMessage);
        fs::SetParam(ctx, base, pr::kTicks, 0);
    }
    ListPlayer(ctx, base, 1);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A4228 PlayersFlow::Message (step 18; r3 queue): +24 counted; code
// 1 at 45 ticks starts the device selection without asking the confirm; on
// confirm: 0 the start again, 1 select, 7 question 9, 11 the next player, 12
// and 13 question 8.
PPC_FUNC_IMPL(__imp__sub_821A4228) {
    fs::RunStep(ctx, base, [&] {
        if (!fs::MessageHead(ctx, base, 1, sp::kPlayersDeviceWait, Player(ctx, base), fl::fn::kPlayersMessage + 0x54))
            return;
        if (!fs::Confirmed(ctx, base, fl::fn::kPlayersMessage + 0x70)) return;
        switch (fs::Param(ctx, base, pr::kMessageCode)) {
            case 0:
                fs::Jump(ctx, base, sp::kPlayersStart);
                break;
            case 1:
                fs::SelectDevice(ctx, base, sp::kPlayersDeviceWait, Player(ctx, base), fl::fn::kPlayersMessage + 0xD4);
                break;
            case 7:
                Reopen(ctx, base, 9, ly::kQuestion, sp::kPlayersQuestion);
                break;
            case 11:
                NextPlayer(ctx, base, fl::fn::kPlayersMessage + 0x11C);
                break;
            case 12:
            case 13:
                Reopen(ctx, base, 8, ly::kQuestion, sp::kPlayersQuestion);
                break;
            default:
                break;
        }
    });
}

// sub_821A4810 PlayersFlow::DeviceWait (step 20; r3 queue): nothing while
// the selection runs; no device: question 2; a device: +24 = 0 and the wait
// 3.
PPC_FUNC_IMPL(__imp__sub_821A4810) {
    fs::RunStep(ctx, base, [&] {
        fs::DeviceWait(ctx, base, Player(ctx, base), {2, ly::kQuestion, sp::kPlayersQuestion},
                       {3, ly::kWait, sp::kPlayersWait}, true, kOpen, fl::fn::kPlayersDeviceWait + 0x30);
    });
}

// sub_821A4450 PlayersFlow::Wait (step 19; r3 queue): the handled player's
// state; codes other than 3 and 10 do nothing more; +24 counted; from 90
// ticks code 3 checks the device and code 10 waits for the load.
PPC_FUNC_IMPL(__imp__sub_821A4450) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t state = fs::Status(ctx, base, &sub_8228F9E8, Player(ctx, base), fl::fn::kPlayersWait + 0x30);
        const uint32_t code = fs::Param(ctx, base, pr::kMessageCode);
        if (code != 3 && code != 10) return;
        if (S32(fs::CountTick(ctx, base)) < static_cast<int32_t>(fl::kWaitTicks)) return;
        if (code == 3)
            WaitCheck(ctx, base, state);
        else
            WaitLoad(ctx, base, state);
    });
}

// sub_821A3ED8 PlayersFlow::Question (step 17; r3 queue): the list updated;
// on confirm by code and item: 2 next player | select; 4 the load queued
// and the wait 10 | question 8; 5 message 1 | question 9; 6 next player |
// question 8; 8 next player | the wait 3; 9 next player | message 1. A moved
// row replays the highlight.
PPC_FUNC_IMPL(__imp__sub_821A3ED8) {
    fs::RunStep(ctx, base, [&] {
        if (fs::QuestionConfirmed(ctx, base, fl::fn::kPlayersQuestion + 0x24)) {
            const bool first = U32(ctx.r28) == 0;
            switch (fs::Param(ctx, base, pr::kMessageCode)) {
                case 2:
                    if (first)
                        NextPlayer(ctx, base, fl::fn::kPlayersQuestion + 0x90);
                    else
                        fs::SelectDevice(ctx, base, sp::kPlayersDeviceWait, Player(ctx, base),
                                         fl::fn::kPlayersQuestion + 0xA4);
                    break;
                case 4:
                    if (first) {
                        QueueLoad(ctx, base, false, fl::fn::kPlayersQuestion + 0xC8);
                        Reopen(ctx, base, 10, ly::kWait, sp::kPlayersWait);
                        fs::SetParam(ctx, base, pr::kTicks, 0);
                    } else {
                        Reopen(ctx, base, 8, ly::kQuestion, sp::kPlayersQuestion);
                    }
                    break;
                case 5:
                    if (first) {
                        Reopen(ctx, base, 1, ly::kMessage, sp::kPlayersMessage);
                        fs::SetParam(ctx, base, pr::kTicks, 0);
                    } else {
                        Reopen(ctx, base, 9, ly::kQuestion, sp::kPlayersQuestion);
                    }
                    break;
                case 6:
                    if (first)
                        NextPlayer(ctx, base, fl::fn::kPlayersQuestion + 0x188);
                    else
                        Reopen(ctx, base, 8, ly::kQuestion, sp::kPlayersQuestion);
                    break;
                case 8:
                    if (first) {
                        NextPlayer(ctx, base, fl::fn::kPlayersQuestion + 0x1D0);
                    } else {
                        Reopen(ctx, base, 3, ly::kWait, sp::kPlayersWait);
                        fs::SetParam(ctx, base, pr::kTicks, 0);
                    }
                    break;
                case 9:
                    if (first) {
                        NextPlayer(ctx, base, fl::fn::kPlayersQuestion + 0x218);
                    } else {
                        Reopen(ctx, base, 1, ly::kMessage, sp::kPlayersMessage);
                        fs::SetParam(ctx, base, pr::kTicks, 0);
                    }
                    break;
                default:
                    break;
            }
        }
        fs::QuestionMoved(ctx, base, sp::kPlayersQuestion, fl::fn::kPlayersQuestion + 0x260);
    });
}

// sub_821A4970 PlayersFlow::CheckFailedLoad (step 23; r3 queue): the
// player's system save looked for: 3 acknowledged and message 12; 7 message
// 12; 8 (damaged) message 13; 4 again next tick.
PPC_FUNC_IMPL(__imp__sub_821A4970) {
    fs::RunStep(ctx, base, [&] {
        fs::CheckFailedLoad(ctx, base, Player(ctx, base), {12, ly::kMessage, sp::kPlayersMessage},
                            {13, ly::kMessage, sp::kPlayersMessage}, kOpen, fl::fn::kPlayersCheckFailed + 0x2C);
    });
}

// sub_821A4EF8 PlayersFlow::Finish (step 21; r3 queue): the two players'
// states; only player 1 with a user: his record copied over player 0's;
// only player 0: player 0's over player 1's; message 31; the pending state
// 9.
PPC_FUNC_IMPL(__imp__sub_821A4EF8) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t s0 = fs::Status(ctx, base, &sub_8228F9E8, 0, fl::fn::kPlayersFinish + 0x28);
        const uint32_t s1 = fs::Status(ctx, base, &sub_8228F9E8, 1, fl::fn::kPlayersFinish + 0x34);
        if ((s0 == sl::kNoUser) != (s1 == sl::kNoUser)) {
            const uint32_t from = s0 == sl::kNoUser ? 1 : 0;
            ctx.r28 = RecordOf(ctx, base, from, fl::fn::kPlayersFinish + 0x54);  // mr r28,r3: the source
            RecordOf(ctx, base, 1 - from, fl::fn::kPlayersFinish + 0x60);
            fs::Copy(ctx, base, U32(ctx.r3), U32(ctx.r28), fl::kPlayerRecordBytes, fl::fn::kPlayersFinish + 0x70);
        }
        fs::Finish(ctx, base, true, fl::result::kPlayers);
    });
}
