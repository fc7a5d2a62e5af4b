// Translated functions: the save and load screen's system save flow (command
// 0). The opening shows "checking" (or "no user"), the message step starts
// player 0's device selection, the device wait opens the wait, the wait
// checks the room and waits for the save, the question step asks before it
// saves, and the exit step reports the result to the front end's mode.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace ly = save_load_flows::layout;
namespace sp = save_load_flows::step;
namespace sl = save_load_flows::slot;

using namespace ppc_ops;

namespace {

constexpr uint32_t kPlayer = 0;
constexpr uint32_t kOpen = fl::transition::kOpenSave;

// Reopen with code K, layout L at step X through the save texts.
void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next) {
    fs::Reopen(ctx, base, code, layout, next, kOpen);
}

// The save asked: reopen 8/wait at 2, then SaveStatus::SaveSystemData.
// qel-fix: the title dropped the answer, so a refused save (a slot not ready,
// a result still waiting) went on to the wait and was shown as saved; a
// refusal now shows the failed save's message (code 10) and goes on as
// after a failed save.
void Save(PPCContext& ctx, uint8_t* base, uint32_t site) {
    Reopen(ctx, base, 8, ly::kWait, sp::kSaveWait);
    ppc_ops::Call(ctx, base, &sub_8228FB00, site);  // bl SaveStatus::SaveSystemData
    if (U32(ctx.r3) == 0) Reopen(ctx, base, 10, ly::kMessage, sp::kSaveMessage);
}

}  // namespace

// sub_821A5450 SaveSystemFlow::Open: +4 = +28 = 0; the list set up; with no
// user (state 0) text 69 and code 2, else text 70, code 3 and +24 = 0; the
// message layout shown and step 1 entered through the save texts; +56 = 1.
PPC_FUNC_IMPL(__imp__sub_821A5450) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    fs::LoadRecords(ctx, base);
    fs::SetParam(ctx, base, pr::kResult, 0);
    fs::SetParam(ctx, base, pr::kAbort, 0);
    fs::ListSetUp(ctx, base, fl::fn::kSaveOpen + 0x4C);
    if (fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kSaveOpen + 0x54) == sl::kNoUser) {
        fs::MessageText(ctx, base, fl::text::kNoUser, fl::fn::kSaveOpen + 0x64);
        fs::SetParam(ctx, base, pr::kMessageCode, 2);
    } else {
        fs::MessageText(ctx, base, fl::text::kChecking, fl::fn::kSaveOpen + 0x78);
        fs::SetParam(ctx, base, pr::kMessageCode, 3);
        fs::SetParam(ctx, base, pr::kTicks, 0);
    }
    fs::SetParam(ctx, base, pr::kLayoutShown, ly::kMessage);
    fs::MoveTo(ctx, base, sp::kSaveMessage, kOpen);
    fs::SetParam(ctx, base, pr::kConfirmShown, 1);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// sub_821A28E0 SaveSystemFlow::Question (step 0; r3 queue): the list updated;
// on confirm by code and item: 1, 5 save | question 6; 4 select | question 6;
// 6 exit | wait 0; 11 exit | select. A moved row plays sound 4 and replays
// the highlight.
PPC_FUNC_IMPL(__imp__sub_821A28E0) {
    fs::RunStep(ctx, base, [&] {
        if (fs::QuestionConfirmed(ctx, base, fl::fn::kSaveQuestion + 0x24)) {
            const uint32_t code = fs::Param(ctx, base, pr::kMessageCode);
            const bool first = U32(ctx.r28) == 0;
            switch (code) {
                case 1:
                case 5:
                    if (first)
                        Save(ctx, base, fl::fn::kSaveQuestion + 0xA8);
                    else
                        Reopen(ctx, base, 6, ly::kQuestion, sp::kSaveQuestion);
                    break;
                case 4:
                    if (first)
                        fs::SelectDevice(ctx, base, sp::kSaveDeviceWait, kPlayer, fl::fn::kSaveQuestion + 0xE0);
                    else
                        Reopen(ctx, base, 6, ly::kQuestion, sp::kSaveQuestion);
                    break;
                case 6:
                    if (first)
                        fs::Exit(ctx, base, sp::kSaveFinish);
                    else
                        Reopen(ctx, base, 0, ly::kWait, sp::kSaveWait);
                    break;
                case 11:
                    if (first)
                        fs::Exit(ctx, base, sp::kSaveFinish);
                    else
                        fs::SelectDevice(ctx, base, sp::kSaveDeviceWait, kPlayer, fl::fn::kSaveQuestion + 0x1B0);
                    break;
                default:
                    break;
            }
        }
        fs::QuestionMoved(ctx, base, sp::kSaveQuestion, fl::fn::kSaveQuestion + 0x1D0);
    });
}

// sub_821A2AF8 SaveSystemFlow::Message (step 1; r3 queue): +24 counted; code
// 3 at 45 ticks selects the device without asking the confirm; on confirm: 2
// exit, 3 select, 7 and 10 question 6, 9 result 1 and exit.
PPC_FUNC_IMPL(__imp__sub_821A2AF8) {
    fs::RunStep(ctx, base, [&] {
        if (!fs::MessageHead(ctx, base, 3, sp::kSaveDeviceWait, kPlayer, fl::fn::kSaveMessage + 0x50)) return;
        if (!fs::Confirmed(ctx, base, fl::fn::kSaveMessage + 0x68)) return;
        switch (fs::Param(ctx, base, pr::kMessageCode)) {
            case 2:
                fs::Exit(ctx, base, sp::kSaveFinish);
                break;
            case 3:
                fs::SelectDevice(ctx, base, sp::kSaveDeviceWait, kPlayer, fl::fn::kSaveMessage + 0xD8);
                break;
            case 7:
            case 10:
                Reopen(ctx, base, 6, ly::kQuestion, sp::kSaveQuestion);
                break;
            case 9:
                fs::SetParam(ctx, base, pr::kResult, 1);
                fs::Exit(ctx, base, sp::kSaveFinish);
                break;
            default:
                break;
        }
    });
}

// sub_821A2C98 SaveSystemFlow::Wait (step 2; r3 queue): no device reopens
// question 4 at once; otherwise +24 counted and, from 90 ticks, code 0 asks
// the room check (0 question 1, 1 question 5, 2 message 7, 3 and 4 again)
// and code 8 waits for the save (ready: message 9; a result: 3 message 7, 2
// message 10, acknowledged).
PPC_FUNC_IMPL(__imp__sub_821A2C98) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t state = fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kSaveWait + 0x2C);
        if (state == sl::kNoDevice) {
            Reopen(ctx, base, 4, ly::kQuestion, sp::kSaveQuestion);
            return;
        }
        if (S32(fs::CountTick(ctx, base)) < static_cast<int32_t>(fl::kWaitTicks)) return;
        const uint32_t code = fs::Param(ctx, base, pr::kMessageCode);
        if (code == 0) {
            switch (fs::Status(ctx, base, &sub_8228FC50, kPlayer, fl::fn::kSaveWait + 0x88)) {
                case sl::kRoom:
                    Reopen(ctx, base, 1, ly::kQuestion, sp::kSaveQuestion);
                    break;
                case sl::kSaveExists:
                    Reopen(ctx, base, 5, ly::kQuestion, sp::kSaveQuestion);
                    break;
                case sl::kRoomNone:
                    Reopen(ctx, base, 7, ly::kMessage, sp::kSaveMessage);
                    break;
                default:
                    break;
            }
            return;
        }
        if (code != 8) return;
        if (state == sl::kReady) {
            Reopen(ctx, base, 9, ly::kMessage, sp::kSaveMessage);
            return;
        }
        if (state != sl::kResultWaits) return;
        const uint32_t result = fs::Status(ctx, base, &sub_8228FA20, kPlayer, fl::fn::kSaveWait + 0x140);
        if (result == sl::kNoRoom) {
            Reopen(ctx, base, 7, ly::kMessage, sp::kSaveMessage);
        } else if (result == sl::kSaveFailed) {
            Reopen(ctx, base, 10, ly::kMessage, sp::kSaveMessage);
        } else if (result != 0) {
            // qel-fix: the title acknowledged any other result and went on
            // waiting, so the slot turned ready and the failure was shown as
            // saved; only a result 0 counts as saved, any other fails.
            Reopen(ctx, base, 10, ly::kMessage, sp::kSaveMessage);
        }
        fs::Status(ctx, base, &sub_8228FA58, kPlayer, fl::fn::kSaveWait + 0x1A0);  // bl SaveStatus::Call48
    });
}

// sub_821A2EE8 SaveSystemFlow::DeviceWait (step 3; r3 queue): nothing while
// the selection runs (state 4); then no device chosen reopens question 11,
// a device the wait 0.
PPC_FUNC_IMPL(__imp__sub_821A2EE8) {
    fs::RunStep(ctx, base, [&] {
        fs::DeviceWait(ctx, base, kPlayer, {11, ly::kQuestion, sp::kSaveQuestion}, {0, ly::kWait, sp::kSaveWait}, false,
                       kOpen, fl::fn::kSaveDeviceWait + 0x2C);
    });
}

// sub_821A4D30 SaveSystemFlow::Finish (step 4; r3 queue): in game mode 2
// message 44 (saved) or 45, in game mode 6 30 or 31, none in other modes;
// the pending state 9.
PPC_FUNC_IMPL(__imp__sub_821A4D30) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t mode = fs::GameMode(ctx, base);
        const bool saved = fs::Param(ctx, base, pr::kResult) == 1;
        if (mode == fl::result::kMainMode)
            fs::Finish(ctx, base, true, saved ? fl::result::kSavedMain : fl::result::kNotSavedMain);
        else if (mode == fl::result::kMode4)
            fs::Finish(ctx, base, true, saved ? fl::result::kSavedMode4 : fl::result::kNotSavedMode4);
        else
            fs::Finish(ctx, base, false, 0);
    });
}
