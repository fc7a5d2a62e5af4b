// Translated functions: the save and load screen's system load flow (command
// 1), its opening and the steps around the load: the question step (with its
// code-1 case), the message step that copies the online settings once and
// starts player 0's device selection, the device wait that checks for a
// system save and queues its load, the wait for the online layer, the check
// of a failed load and the exit step.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

PPC_FUNC(sub_821A303C);  // LoadSystemFlow::QuestionCode1
PPC_FUNC(sub_821A24B0);  // LoadSystemFlow::CopyPlayerSettings

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace ly = save_load_flows::layout;
namespace sp = save_load_flows::step;
namespace sl = save_load_flows::slot;

using namespace ppc_ops;

namespace {

constexpr uint32_t kPlayer = 0;
constexpr uint32_t kOpen = fl::transition::kOpenLoad;

void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next) {
    fs::Reopen(ctx, base, code, layout, next, kOpen);
}

// bl LoadSystemFlow::CopyPlayerSettings; cmpwi r3,0: true when copied or
// nothing to copy.
bool SettingsCopied(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ppc_ops::Call(ctx, base, &sub_821A24B0, site);
    fs::LoadRecords(ctx, base);  // the records again
    return U32(ctx.r3) != 0;
}

}  // namespace

// sub_821A5540 LoadSystemFlow::Open: the state of player 0; the list set up;
// +28 = 0, +56 = 1; no user: question 102, code 3, step 5; otherwise message
// 70, code 0, step 6 and +24 = 0; both through the load texts.
PPC_FUNC_IMPL(__imp__sub_821A5540) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    ctx.r28 = fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kLoadOpen + 0x1C);  // mr r28,r3
    fs::ListSetUp(ctx, base, fl::fn::kLoadOpen + 0x5C);
    fs::LoadRecords(ctx, base);
    fs::SetParam(ctx, base, pr::kAbort, 0);
    fs::SetParam(ctx, base, pr::kConfirmShown, 1);
    if (U32(ctx.r28) == sl::kNoUser) {
        fs::QuestionText(ctx, base, fl::text::kLoadNoUser, fl::fn::kLoadOpen + 0x88);
        fs::SetParam(ctx, base, pr::kMessageCode, 3);
        fs::SetParam(ctx, base, pr::kLayoutShown, ly::kQuestion);
        fs::MoveTo(ctx, base, sp::kLoadQuestion, kOpen);
    } else {
        fs::MessageText(ctx, base, fl::text::kChecking, fl::fn::kLoadOpen + 0xB8);
        fs::SetParam(ctx, base, pr::kMessageCode, 0);
        fs::SetParam(ctx, base, pr::kLayoutShown, ly::kMessage);
        fs::MoveTo(ctx, base, sp::kLoadMessage, kOpen);
        fs::SetParam(ctx, base, pr::kTicks, 0);
    }
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A303C LoadSystemFlow::QuestionCode1 (r3 item): code 1's answer,
// item 0 reopens message 0 (the device selection again), item 1 exits.
PPC_FUNC_IMPL(__imp__sub_821A303C) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    ctx.r28 = U32(ctx.r3);  // mr r28,r3
    fs::LoadRecords(ctx, base);
    if (U32(ctx.r28) == 0)
        Reopen(ctx, base, 0, ly::kMessage, sp::kLoadMessage);
    else
        fs::Exit(ctx, base, sp::kLoadFinish);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A2FB0 LoadSystemFlow::Question (step 5; r3 queue): the list
// updated; on confirm by code and item: 1 the code-1 case; 2 message 0 |
// question 12; 3 the online wait | exit; 8 wait 9 | exit; 12 exit | question
// 2; 13 exit | question 15; 14 exit | question 16; 15 message 0 | question
// 13; 16 message 0 | question 14. A moved row replays the highlight.
PPC_FUNC_IMPL(__imp__sub_821A2FB0) {
    fs::RunStep(ctx, base, [&] {
        if (fs::QuestionConfirmed(ctx, base, fl::fn::kLoadQuestion + 0x24)) {
            const bool first = U32(ctx.r28) == 0;
            switch (fs::Param(ctx, base, pr::kMessageCode)) {
                case 1:
                    ctx.r3 = U32(ctx.r28);  // mr r3,r28
                    ppc_ops::Call(ctx, base, &sub_821A303C, fl::fn::kLoadQuestion + 0x84);
                    break;
                case 2:
                    if (first)
                        Reopen(ctx, base, 0, ly::kMessage, sp::kLoadMessage);
                    else
                        Reopen(ctx, base, 12, ly::kQuestion, sp::kLoadQuestion);
                    break;
                case 3:
                    if (first)
                        fs::Jump(ctx, base, sp::kLoadOnlineWait);
                    else
                        fs::Exit(ctx, base, sp::kLoadFinish);
                    break;
                case 8:
                    if (first)
                        Reopen(ctx, base, 9, ly::kWait, sp::kLoadWait);
                    else
                        fs::Exit(ctx, base, sp::kLoadFinish);
                    break;
                case 12:
                    if (first)
                        fs::Exit(ctx, base, sp::kLoadFinish);
                    else
                        Reopen(ctx, base, 2, ly::kQuestion, sp::kLoadQuestion);
                    break;
                case 13:
                    if (first)
                        fs::Exit(ctx, base, sp::kLoadFinish);
                    else
                        Reopen(ctx, base, 15, ly::kQuestion, sp::kLoadQuestion);
                    break;
                case 14:
                    if (first)
                        fs::Exit(ctx, base, sp::kLoadFinish);
                    else
                        Reopen(ctx, base, 16, ly::kQuestion, sp::kLoadQuestion);
                    break;
                case 15:
                    if (first)
                        Reopen(ctx, base, 0, ly::kMessage, sp::kLoadMessage);
                    else
                        Reopen(ctx, base, 13, ly::kQuestion, sp::kLoadQuestion);
                    break;
                case 16:
                    if (first)
                        Reopen(ctx, base, 0, ly::kMessage, sp::kLoadMessage);
                    else
                        Reopen(ctx, base, 14, ly::kQuestion, sp::kLoadQuestion);
                    break;
                default:
                    break;
            }
        }
        fs::QuestionMoved(ctx, base, sp::kLoadQuestion, fl::fn::kLoadQuestion + 0x2D8);
    });
}

// sub_821A32C0 LoadSystemFlow::Message (step 6; r3 queue): +24 counted; code
// 0 from 45 ticks selects the device once the settings are copied (not
// asking the confirm in that tick); on confirm: 0 the same, 5, 6, 7 and 11
// exit.
PPC_FUNC_IMPL(__imp__sub_821A32C0) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t ticks = fs::CountTick(ctx, base);
        if (fs::Param(ctx, base, pr::kMessageCode) == 0 && S32(ticks) >= static_cast<int32_t>(fl::kMessageTicks) &&
            SettingsCopied(ctx, base, fl::fn::kLoadMessage + 0x48)) {
            fs::SelectDevice(ctx, base, sp::kLoadDeviceWait, kPlayer, fl::fn::kLoadMessage + 0x60);
            return;
        }
        if (!fs::Confirmed(ctx, base, fl::fn::kLoadMessage + 0x78)) return;
        switch (fs::Param(ctx, base, pr::kMessageCode)) {
            case 0:
                if (SettingsCopied(ctx, base, fl::fn::kLoadMessage + 0xA8))
                    fs::SelectDevice(ctx, base, sp::kLoadDeviceWait, kPlayer, fl::fn::kLoadMessage + 0xC0);
                break;
            case 5:
            case 6:
            case 7:
            case 11:
                fs::Exit(ctx, base, sp::kLoadFinish);
                break;
            default:
                break;
        }
    });
}

// sub_821A3728 LoadSystemFlow::DeviceWait (step 8; r3 queue): nothing while
// the selection runs; no device exits; then the room check: 0 or 2 (no
// system save) question 8; 1 the wait 4 and the load queued; 3, 4 again.
PPC_FUNC_IMPL(__imp__sub_821A3728) {
    fs::RunStep(ctx, base, [&] {
        if (fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kLoadDeviceWait + 0x2C) == sl::kSelecting) return;
        if (fs::Status(ctx, base, &sub_8228FA90, kPlayer, fl::fn::kLoadDeviceWait + 0x40) == 0) {
            fs::Exit(ctx, base, sp::kLoadFinish);
            return;
        }
        switch (fs::Status(ctx, base, &sub_8228FC50, kPlayer, fl::fn::kLoadDeviceWait + 0x6C)) {
            case sl::kRoom:
            case sl::kRoomNone:
                Reopen(ctx, base, 8, ly::kQuestion, sp::kLoadQuestion);
                break;
            case sl::kSaveExists:
                Reopen(ctx, base, 4, ly::kWait, sp::kLoadWait);
                // qel-fix: the title dropped the answer, so a refused load (a
                // slot not ready) went on to the wait, which then copied the
                // load buffer as loaded; a refusal now shows the failed load's
                // message (code 5) and copies nothing.
                if (fs::Status(ctx, base, &sub_8228FBC0, kPlayer, fl::fn::kLoadDeviceWait + 0xC4) == 0)
                    Reopen(ctx, base, 5, ly::kMessage, sp::kLoadMessage);
                break;
            default:
                break;
        }
    });
}

// sub_821A3868 LoadSystemFlow::OnlineWait (step 10; r3 queue): nothing while
// either online busy word is set; then no user reopens question 3, a user
// message 0.
PPC_FUNC_IMPL(__imp__sub_821A3868) {
    fs::RunStep(ctx, base, [&] {
        ctx.r11 = Lis(fl::online::kBusyA);                                      // lis r11,-32148
        if (PPC_LOAD_U32(U32(ctx.r11) + Low(fl::online::kBusyA)) != 0) return;  // lwz r10,31072(r11)
        if (PPC_LOAD_U32(U32(ctx.r11) + Low(fl::online::kBusyB)) != 0) return;  // lwz r10,31076(r11)
        if (fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kLoadOnlineWait + 0x4C) == sl::kNoUser)
            Reopen(ctx, base, 3, ly::kQuestion, sp::kLoadQuestion);
        else
            Reopen(ctx, base, 0, ly::kMessage, sp::kLoadMessage);
    });
}

// sub_821A3950 LoadSystemFlow::CheckFailedLoad (step 11; r3 queue): the
// system save looked for: 3 (missing) acknowledged and message 5; 7 (good)
// message 5; 8 (damaged) message 7; 4 again next tick.
PPC_FUNC_IMPL(__imp__sub_821A3950) {
    fs::RunStep(ctx, base, [&] {
        fs::CheckFailedLoad(ctx, base, kPlayer, {5, ly::kMessage, sp::kLoadMessage},
                            {7, ly::kMessage, sp::kLoadMessage}, kOpen, fl::fn::kLoadCheckFailed + 0x28);
    });
}

// sub_821A4DE0 LoadSystemFlow::Finish (step 9; r3 queue): message 47 in game
// mode 2, 14 in game mode 4, none otherwise; the pending state 9.
PPC_FUNC_IMPL(__imp__sub_821A4DE0) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t mode = fs::GameMode(ctx, base);
        if (mode == fl::result::kMainMode)
            fs::Finish(ctx, base, true, fl::result::kLoadedMain);
        else if (mode == fl::result::kTitleMode)
            fs::Finish(ctx, base, true, fl::result::kLoadedTitle);
        else
            fs::Finish(ctx, base, false, 0);
    });
}
