// Translated functions: the save and load screen's replay flow (commands 2
// to 5 of the replay mode): the four openings (the device and replay list,
// the load of the listed replay, the notice and the question), the question
// and message steps, the device wait, the wait that builds the list or
// loads the replay into the race's image, and the exit step.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/save_status.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

PPC_FUNC(sub_82290378);  // ReplaySaves::BuildList
PPC_FUNC(sub_8228FF88);  // ReplaySaves::Load
PPC_FUNC(sub_82290640);  // ReplaySaves::Status
PPC_FUNC(sub_821A66A8);  // SaveImage::Copy

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace ly = save_load_flows::layout;
namespace sp = save_load_flows::step;
namespace sl = save_load_flows::slot;
namespace rs = save_load_flows::result;

using namespace ppc_ops;

namespace {

constexpr uint32_t kPlayer = 0;
constexpr uint32_t kOpen = fl::transition::kOpenReplay;

void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next) {
    fs::Reopen(ctx, base, code, layout, next, kOpen);
}

void ExitWith(PPCContext& ctx, uint8_t* base, uint32_t result) {
    fs::SetParam(ctx, base, pr::kResult, result);
    fs::Exit(ctx, base, sp::kReplayFinish);
}

// An opening: +28 = 0; the code and the layout shown; the first step through
// the replay texts; +4 = 0; the list set up; +56 = 1; the list's opening
// also +24 = 0.
void Opening(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t code, uint32_t layout, uint32_t first,
             bool count) {
    guest_frames::Open(ctx, base, fs::kFrame, fs::kSaved);
    fs::LoadRecords(ctx, base);
    fs::SetParam(ctx, base, pr::kAbort, 0);
    fs::SetParam(ctx, base, pr::kMessageCode, code);
    fs::SetParam(ctx, base, pr::kLayoutShown, layout);
    fs::MoveTo(ctx, base, first, kOpen);
    fs::SetParam(ctx, base, pr::kResult, 0);
    if (count) fs::SetParam(ctx, base, pr::kTicks, 0);
    fs::ListSetUp(ctx, base, function + 0x9C);
    fs::SetParam(ctx, base, pr::kConfirmShown, 1);
    guest_frames::Close(ctx, base, fs::kFrame, fs::kSaved);
}

// The replay's load failed: its check status (0 good) chooses message 9 or
// 11.
void LoadFailed(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = fs::Param(ctx, base, pr::kReplayIndex);  // lwz r3,40(r31)
    ppc_ops::Call(ctx, base, &sub_82290640, site);    // bl ReplaySaves::Status
    if (U32(ctx.r3) == 0)
        Reopen(ctx, base, 9, ly::kMessage, sp::kReplayMessage);
    else
        Reopen(ctx, base, 11, ly::kMessage, sp::kReplayMessage);
}

// The wait's code 0: ready with no requests, the list built without a new
// entry: 7 result 1 and exit, 3 message 9 and acknowledged, 4 again; no
// device: question 3.
void WaitList(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kReady) {
        if (fs::Status(ctx, base, &sub_8228FAC8, kPlayer, fl::fn::kReplayWait + 0x70) != 0) return;
        ctx.r3 = 0;                                                           // li r3,0
        ppc_ops::Call(ctx, base, &sub_82290378, fl::fn::kReplayWait + 0x7C);  // bl ReplaySaves::BuildList
        if (U32(ctx.r3) == sl::kListBuilt) {
            ExitWith(ctx, base, 1);
        } else if (U32(ctx.r3) == save_status::answer::kResultWaits) {
            Reopen(ctx, base, 9, ly::kMessage, sp::kReplayMessage);
            fs::Status(ctx, base, &sub_8228FA58, kPlayer, fl::fn::kReplayWait + 0xC4);  // bl SaveStatus::Call48
        }
    } else if (state == sl::kNoDevice) {
        Reopen(ctx, base, 3, ly::kQuestion, sp::kReplayQuestion);
    }
}

// The wait's code 7: the replay's load. Ready with no requests: the image
// copied into the race's image, message 8 and result 1; a result: a failed
// load's message, acknowledged; no device: question 3.
void WaitLoad(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kReady) {
        if (fs::Status(ctx, base, &sub_8228FAC8, kPlayer, fl::fn::kReplayWait + 0x108) != 0) return;
        ctx.r11 = Lis(save_status::buffers::kPointer);                               // lis r11,-32127
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_status::buffers::kPointer));  // lwz r11,25072(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + save_status::buffers::kImage);          // lwz r4,4(r11)
        ctx.r10 = Lis(fl::kReplayImagePointer);                                      // lis r10,-32148
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r10) + Low(fl::kReplayImagePointer));          // lwz r3,23376(r10)
        ppc_ops::Call(ctx, base, &sub_821A66A8, fl::fn::kReplayWait + 0x12C);        // bl SaveImage::Copy
        Reopen(ctx, base, 8, ly::kMessage, sp::kReplayMessage);
        fs::SetParam(ctx, base, pr::kResult, 1);
    } else if (state == sl::kResultWaits) {
        const uint32_t result = fs::Status(ctx, base, &sub_8228FA20, kPlayer, fl::fn::kReplayWait + 0x16C);
        // qel-fix: only result 4 was taken as a failed load; any other
        // result was acknowledged and the wait then copied the image buffer
        // into the race's image as loaded. Only a result 0 lets it count.
        if (result != 0) LoadFailed(ctx, base, fl::fn::kReplayWait + 0x184);
        fs::Status(ctx, base, &sub_8228FA58, kPlayer, fl::fn::kReplayWait + 0x1B0);  // bl SaveStatus::Call48
    } else if (state == sl::kNoDevice) {
        Reopen(ctx, base, 3, ly::kQuestion, sp::kReplayQuestion);
    }
}

}  // namespace

// The openings of commands 2 to 5: (code, layout, first step) 2, message, 13
// (with +24 = 0); 1, question, 12; 10, message, 13; 12, question, 12.
PPC_FUNC_IMPL(__imp__sub_821A1D38) {  // ReplayFlow::OpenList
    Opening(ctx, base, fl::fn::kReplayOpenList, 2, ly::kMessage, sp::kReplayMessage, true);
}
PPC_FUNC_IMPL(__imp__sub_821A1E18) {  // ReplayFlow::OpenLoad
    Opening(ctx, base, fl::fn::kReplayOpenLoad, 1, ly::kQuestion, sp::kReplayQuestion, false);
}
PPC_FUNC_IMPL(__imp__sub_821A1ED8) {  // ReplayFlow::OpenNotice
    Opening(ctx, base, fl::fn::kReplayOpenNotice, 10, ly::kMessage, sp::kReplayMessage, false);
}
PPC_FUNC_IMPL(__imp__sub_821A1FA8) {  // ReplayFlow::OpenQuestion
    Opening(ctx, base, fl::fn::kReplayOpenQuestion, 12, ly::kQuestion, sp::kReplayQuestion, false);
}

// sub_821A3A08 ReplayFlow::Question (step 12; r3 queue): the list updated;
// on confirm by code and item: 1 the load queued and the wait 7 | result 3
// and exit; 3 select | question 5; 5 exit | the wait 0; 6 exit | select; 12
// result 1 | result 0, exit. A moved row replays the highlight.
PPC_FUNC_IMPL(__imp__sub_821A3A08) {
    fs::RunStep(ctx, base, [&] {
        if (fs::QuestionConfirmed(ctx, base, fl::fn::kReplayQuestion + 0x24)) {
            const bool first = U32(ctx.r28) == 0;
            switch (fs::Param(ctx, base, pr::kMessageCode)) {
                case 1:
                    if (first) {
                        Reopen(ctx, base, 7, ly::kWait, sp::kReplayWait);
                        ctx.r3 = fs::Param(ctx, base, pr::kReplayIndex);  // lwz r3,40(r31)
                        ppc_ops::Call(ctx, base, &sub_8228FF88,
                                      fl::fn::kReplayQuestion + 0xA4);  // bl ReplaySaves::Load
                        // qel-fix: the title dropped the answer, so a refused
                        // load went on to the wait, which copied the image
                        // buffer into the race's image as loaded; a refusal now
                        // shows the failed load's message (code 9).
                        if (U32(ctx.r3) == 0) Reopen(ctx, base, 9, ly::kMessage, sp::kReplayMessage);
                    } else {
                        ExitWith(ctx, base, 3);
                    }
                    break;
                case 3:
                    if (first)
                        fs::SelectDevice(ctx, base, sp::kReplayDeviceWait, kPlayer, fl::fn::kReplayQuestion + 0xF8);
                    else
                        Reopen(ctx, base, 5, ly::kQuestion, sp::kReplayQuestion);
                    break;
                case 5:
                    if (first)
                        fs::Exit(ctx, base, sp::kReplayFinish);
                    else
                        Reopen(ctx, base, 0, ly::kWait, sp::kReplayWait);
                    break;
                case 6:
                    if (first)
                        fs::Exit(ctx, base, sp::kReplayFinish);
                    else
                        fs::SelectDevice(ctx, base, sp::kReplayDeviceWait, kPlayer, fl::fn::kReplayQuestion + 0x1A8);
                    break;
                case 12:
                    ExitWith(ctx, base, first ? 1 : 0);
                    break;
                default:
                    break;
            }
        }
        fs::QuestionMoved(ctx, base, sp::kReplayQuestion, fl::fn::kReplayQuestion + 0x200);
    });
}

// sub_821A3C60 ReplayFlow::Message (step 13; r3 queue): +24 counted; code 2
// at 45 ticks selects the device without asking the confirm; on confirm: 2
// select, 4 question 6, 8 and 10 exit, 9 and 11 question 5.
PPC_FUNC_IMPL(__imp__sub_821A3C60) {
    fs::RunStep(ctx, base, [&] {
        if (!fs::MessageHead(ctx, base, 2, sp::kReplayDeviceWait, kPlayer, fl::fn::kReplayMessage + 0x50)) return;
        if (!fs::Confirmed(ctx, base, fl::fn::kReplayMessage + 0x68)) return;
        switch (fs::Param(ctx, base, pr::kMessageCode)) {
            case 2:
                fs::SelectDevice(ctx, base, sp::kReplayDeviceWait, kPlayer, fl::fn::kReplayMessage + 0xC8);
                break;
            case 4:
                Reopen(ctx, base, 6, ly::kQuestion, sp::kReplayQuestion);
                break;
            case 8:
            case 10:
                fs::Exit(ctx, base, sp::kReplayFinish);
                break;
            case 9:
            case 11:
                Reopen(ctx, base, 5, ly::kQuestion, sp::kReplayQuestion);
                break;
            default:
                break;
        }
    });
}

// sub_821A3DE8 ReplayFlow::DeviceWait (step 15; r3 queue): nothing while the
// selection runs; no device chosen: question 6; a device: +24 = 0 and the
// wait 0.
PPC_FUNC_IMPL(__imp__sub_821A3DE8) {
    fs::RunStep(ctx, base, [&] {
        fs::DeviceWait(ctx, base, kPlayer, {6, ly::kQuestion, sp::kReplayQuestion}, {0, ly::kWait, sp::kReplayWait},
                       true, kOpen, fl::fn::kReplayDeviceWait + 0x2C);
    });
}

// sub_821A67E8 ReplayFlow::Wait (step 14; r3 queue): the state of player 0;
// codes other than 0 and 7 do nothing more; +24 counted; from 90 ticks code
// 0 builds the list and code 7 waits for the replay's load.
PPC_FUNC_IMPL(__imp__sub_821A67E8) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t state = fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kReplayWait + 0x2C);
        const uint32_t code = fs::Param(ctx, base, pr::kMessageCode);
        if (code != 0 && code != 7) return;
        if (S32(fs::CountTick(ctx, base)) < static_cast<int32_t>(fl::kWaitTicks)) return;
        if (code == 0)
            WaitList(ctx, base, state);
        else
            WaitLoad(ctx, base, state);
    });
}

// sub_821A4E60 ReplayFlow::Finish (step 16; r3 queue): message 11 for result
// 1, 13 for 2, 14 for 3, 12 otherwise; the pending state 9.
PPC_FUNC_IMPL(__imp__sub_821A4E60) {
    fs::RunStep(ctx, base, [&] {
        switch (fs::Param(ctx, base, pr::kResult)) {
            case 1:
                fs::Finish(ctx, base, true, rs::kReplayYes);
                break;
            case 2:
                fs::Finish(ctx, base, true, rs::kReplayTwo);
                break;
            case 3:
                fs::Finish(ctx, base, true, rs::kReplayDeclined);
                break;
            default:
                fs::Finish(ctx, base, true, rs::kReplayNo);
                break;
        }
    });
}
