// Translated functions: the system load flow's wait (the load, the check for
// a new save and the new save itself) and the copy of the online layer's
// four player settings into slot 0's save data, made once per screen.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_load_flows.h"
#include "records/save_status.h"
#include "records/saves.h"
#include "save_load_flow_steps.h"

PPC_FUNC(sub_82105620);  // SaveData::Of

namespace fl = save_load_flows;
namespace fs = save_load_flow_steps;
namespace pr = save_load_screen::params;
namespace ly = save_load_flows::layout;
namespace sp = save_load_flows::step;
namespace sl = save_load_flows::slot;
namespace se = save_load_flows::settings;
namespace on = save_load_flows::online;

using namespace ppc_ops;

namespace {

constexpr uint32_t kPlayer = 0;
constexpr uint32_t kOpen = fl::transition::kOpenLoad;
constexpr uint32_t kSettingsFrame = 208;  // the map copy below the saved registers
constexpr uint32_t kMapCopy = 96;         // the map's 60-byte copy in the frame

void Reopen(PPCContext& ctx, uint8_t* base, uint32_t code, uint32_t layout, uint32_t next) {
    fs::Reopen(ctx, base, code, layout, next, kOpen);
}

// The wait's code 4: the queued load. Ready with no requests: the load
// buffer copied over slot 0's save data and message 6; a result: a failed
// load checked (step 11), acknowledged; no device: question 1.
void WaitLoad(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kReady) {
        if (fs::Status(ctx, base, &sub_8228FAC8, kPlayer, fl::fn::kLoadWait + 0x70) != 0) return;
        ctx.r3 = 0;                                                                  // li r3,0
        ppc_ops::Call(ctx, base, &sub_82105620, fl::fn::kLoadWait + 0x7C);           // bl SaveData::Of
        ctx.r28 = U32(ctx.r3);                                                       // mr r28,r3
        ctx.r11 = Lis(save_status::buffers::kPointer);                               // lis r11,-32127
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(save_status::buffers::kPointer));  // lwz r11,25072(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + save_status::buffers::kLoad);           // lwz r4,0(r11)
        fs::Copy(ctx, base, U32(ctx.r28), U32(ctx.r4), fl::kSystemSaveBytes, fl::fn::kLoadWait + 0x98);
        Reopen(ctx, base, 6, ly::kMessage, sp::kLoadMessage);
        return;
    }
    if (state == sl::kResultWaits) {
        const uint32_t result = fs::Status(ctx, base, &sub_8228FA20, kPlayer, fl::fn::kLoadWait + 0xD0);
        // qel-fix: only result 4 was taken as a failed load; any other
        // result was acknowledged and the wait then copied the buffer as
        // loaded. Only a result 0 lets the load count as done.
        if (result != 0) fs::Jump(ctx, base, sp::kLoadCheckFailed);
        fs::Status(ctx, base, &sub_8228FA58, kPlayer, fl::fn::kLoadWait + 0xF0);  // bl SaveStatus::Call48
        return;
    }
    if (state == sl::kNoDevice) Reopen(ctx, base, 1, ly::kQuestion, sp::kLoadQuestion);
}

// The wait's code 9: no device: question 2; otherwise the room check: 0 a
// new system save queued and the wait 10; 2 question 15; others nothing.
void WaitCheck(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kNoDevice) {
        Reopen(ctx, base, 2, ly::kQuestion, sp::kLoadQuestion);
        return;
    }
    const uint32_t room = fs::Status(ctx, base, &sub_8228FC50, kPlayer, fl::fn::kLoadWait + 0x150);
    if (room == sl::kRoom) {
        ppc_ops::Call(ctx, base, &sub_8228FB00, fl::fn::kLoadWait + 0x160);  // bl SaveStatus::SaveSystemData
        ctx.r28 = U32(ctx.r3);                                               // mr r28,r3
        Reopen(ctx, base, 10, ly::kWait, sp::kLoadWait);
        // qel-fix: a refused save went on to the wait and was shown as
        // saved; it now asks the failed save's question (code 16).
        if (U32(ctx.r28) == 0) Reopen(ctx, base, 16, ly::kQuestion, sp::kLoadQuestion);
    } else if (room == sl::kRoomNone) {
        Reopen(ctx, base, 15, ly::kQuestion, sp::kLoadQuestion);
    }
}

// The wait's code 10: the new save. Ready: message 11; a result: 3 question
// 15, 2 question 16, acknowledged; no device: question 1.
void WaitSave(PPCContext& ctx, uint8_t* base, uint32_t state) {
    if (state == sl::kReady) {
        Reopen(ctx, base, 11, ly::kMessage, sp::kLoadMessage);
    } else if (state == sl::kResultWaits) {
        const uint32_t result = fs::Status(ctx, base, &sub_8228FA20, kPlayer, fl::fn::kLoadWait + 0x1D0);
        if (result == sl::kNoRoom)
            Reopen(ctx, base, 15, ly::kQuestion, sp::kLoadQuestion);
        else if (result == sl::kSaveFailed)
            Reopen(ctx, base, 16, ly::kQuestion, sp::kLoadQuestion);
        // qel-fix: any other failure result was acknowledged and then shown
        // as saved; it asks the failed save's question too.
        else if (result != 0)
            Reopen(ctx, base, 16, ly::kQuestion, sp::kLoadQuestion);
        fs::Status(ctx, base, &sub_8228FA58, kPlayer, fl::fn::kLoadWait + 0x220);  // bl SaveStatus::Call48
    } else if (state == sl::kNoDevice) {
        Reopen(ctx, base, 1, ly::kQuestion, sp::kLoadQuestion);
    }
}

// One warning for the program when the online layer's second setting is not
// 0, 1 or 2.
void UnknownSetting(uint32_t value) {
    static constinit std::atomic<uint8_t> once{0};
    if (once.exchange(1, std::memory_order_relaxed) != 0) return;
    base::Log(base::LogLevel::kWarning,
              "save and load screen: the online setting {} at +672 is not 0, 1 or 2; the save data keeps its word",
              value);
}

// The map of fifteen words copied into the frame (r28 the save data), two
// words set to (a, b), and copied back.
void SetMapPair(PPCContext& ctx, uint8_t* base, uint32_t word_a, uint32_t a, uint32_t word_b, uint32_t b,
                uint32_t site) {
    fs::Copy(ctx, base, U32(ctx.r1 + kMapCopy), U32(ctx.r28 + se::kMap), se::kMapBytes, site);
    ctx.r11 = a;                                                       // li r11,a
    PPC_STORE_U32(U32(ctx.r1) + kMapCopy + 4 * word_a, U32(ctx.r11));  // stw r11,96+4a(r1)
    ctx.r11 = b;                                                       // li r11,b
    PPC_STORE_U32(U32(ctx.r1) + kMapCopy + 4 * word_b, U32(ctx.r11));  // stw r11,96+4b(r1)
    fs::Copy(ctx, base, U32(ctx.r28 + se::kMap), U32(ctx.r1 + kMapCopy), se::kMapBytes, site + 0x20);
}

}  // namespace

// sub_821A33E8 LoadSystemFlow::Wait (step 7; r3 queue): the state of player
// 0; +24 counted; from 90 ticks by code: 4 the load, 9 the check for a new
// save, 10 the new save; other codes nothing.
PPC_FUNC_IMPL(__imp__sub_821A33E8) {
    fs::RunStep(ctx, base, [&] {
        const uint32_t state = fs::Status(ctx, base, &sub_8228F9E8, kPlayer, fl::fn::kLoadWait + 0x2C);
        if (S32(fs::CountTick(ctx, base)) < static_cast<int32_t>(fl::kWaitTicks)) return;
        switch (fs::Param(ctx, base, pr::kMessageCode)) {
            case 4:
                WaitLoad(ctx, base, state);
                break;
            case 9:
                WaitCheck(ctx, base, state);
                break;
            case 10:
                WaitSave(ctx, base, state);
                break;
            default:
                break;
        }
    });
}

// sub_821A24B0 LoadSystemFlow::CopyPlayerSettings() -> 1 copied or nothing
// to copy, 0 while the online request is pending (997): once per screen
// (+60), the four settings of the online record written into slot 0's save
// data: +129136 = (A == 0), +129140 = 2, 0, 1 for B = 0, 1, 2, and the map's
// words 2 and 3 = 13, 9 (C == 0) or 9, 13, words 1 and 9 = 14, 7 (D == 0) or
// 7, 14.
PPC_FUNC_IMPL(__imp__sub_821A24B0) {
    guest_frames::Open(ctx, base, kSettingsFrame, fs::kSaved);
    fs::LoadParams(ctx, base);
    if (fs::Param(ctx, base, pr::kSettingsCopied) != 0) {
        ctx.r3 = 1;  // li r3,1
        guest_frames::Close(ctx, base, kSettingsFrame, fs::kSaved);
        return;
    }
    ctx.r11 = Lis(on::kHasSettings);                                // lis r11,-32148
    if (PPC_LOAD_U32(U32(ctx.r11) + Low(on::kHasSettings)) == 0) {  // lwz r10,31064(r11)
        fs::SetParam(ctx, base, pr::kSettingsCopied, 1);
        ctx.r3 = 1;  // li r3,1
        guest_frames::Close(ctx, base, kSettingsFrame, fs::kSaved);
        return;
    }
    ctx.r11 = Lis(on::kRequestStatus);                                           // lis r11,-32148
    if (PPC_LOAD_U32(U32(ctx.r11) + Low(on::kRequestStatus)) == on::kPending) {  // lwz r10,24704(r11); cmpwi 997
        ctx.r3 = 0;                                                              // li r3,0
        guest_frames::Close(ctx, base, kSettingsFrame, fs::kSaved);
        return;
    }
    ctx.r11 = Lis(on::kSettingsHolder);                                           // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + Low(on::kSettingsHolder));              // lwz r11,27344(r11)
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + on::kSettingsAt);                       // lwz r29,4(r11): the record R
    ctx.r3 = 0;                                                                   // li r3,0
    ppc_ops::Call(ctx, base, &sub_82105620, fl::fn::kCopyPlayerSettings + 0x68);  // bl SaveData::Of
    ctx.r28 = U32(ctx.r3);                                                        // mr r28,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + on::kSettingA);                         // lwz r11,632(r29)
    ctx.r10 = U32(ctx.r11) == 0 ? 1 : 0;                                          // cntlzw; rlwinm r10,r10,27,31,31
    PPC_STORE_U32(U32(ctx.r28) + se::kFlag, U32(ctx.r10));                        // stw r10,129136(r28)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + on::kSettingB);                         // lwz r11,672(r29)
    switch (U32(ctx.r11)) {
        case 0:
            ctx.r10 = 2;
            break;  // li r10,2
        case 1:
            ctx.r10 = 0;
            break;  // li r10,0
        case 2:
            ctx.r10 = 1;
            break;  // li r10,1
        default:
            // qel-fix: the title stored a word it never set for a value above
            // 2; the save data's word is kept and the value reported once.
            UnknownSetting(U32(ctx.r11));
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r28) + se::kChoice);  // the old word
            break;
    }
    PPC_STORE_U32(U32(ctx.r28) + se::kChoice, U32(ctx.r10));              // stw r10,129140(r28)
    const bool c_zero = PPC_LOAD_U32(U32(ctx.r29) + on::kSettingC) == 0;  // lwz r11,712(r29)
    SetMapPair(ctx, base, se::kMapWordC1, c_zero ? se::kC1Zero : se::kC2Zero, se::kMapWordC2,
               c_zero ? se::kC2Zero : se::kC1Zero, fl::fn::kCopyPlayerSettings + 0x100);
    const bool d_zero = PPC_LOAD_U32(U32(ctx.r29) + on::kSettingD) == 0;  // lwz r11,752(r29)
    SetMapPair(ctx, base, se::kMapWordD1, d_zero ? se::kD1Zero : se::kD2Zero, se::kMapWordD2,
               d_zero ? se::kD2Zero : se::kD1Zero, fl::fn::kCopyPlayerSettings + 0x150);
    fs::LoadParams(ctx, base);
    fs::SetParam(ctx, base, pr::kSettingsCopied, 1);
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kSettingsFrame, fs::kSaved);
}
