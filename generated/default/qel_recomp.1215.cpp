// Translated functions: the in-race dialog's wait, device and room screens.
// The wait follows the device state for at least 90 ticks and then either
// rebuilds the replay list (code 0) or follows the replay's save (code 9: a
// new replay, or an overwrite that writes the replay under its id first);
// the device screen waits for the device selection; the room screen checks
// the room for a replay image and starts the new replay's save. All answer
// 0. Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_dialog_steps.h"
#include "records/race_dialog.h"
#include "records/race_dialog_questions.h"
#include "records/replay_saves.h"
#include "records/save_game.h"
#include "records/save_status.h"

namespace dl = race_dialog::dialog;
namespace dq = race_dialog_questions;
namespace rds = race_dialog_steps;
namespace ss = save_status;
namespace rs = replay_saves;
namespace ds = replay_saves::descriptor;
namespace ow = race_dialog_questions::overwrite;

using namespace ppc_ops;
using race_results_steps::CallAddress;

namespace {

// r28 keeps the device state.
constexpr uint32_t kSavedWithState = 4;

// Message c, then the slot's result acknowledged.
void Report(PPCContext& ctx, uint8_t* base, uint32_t message, uint32_t site) {
    rds::Reopen(ctx, base, dq::screen::kMessage, message, dq::layout::kMessage, site);
    rds::Ask(ctx, base, ss::kCall48, site + 0x1C);
}

// The fields a replay's content file name codes, as the name shows them:
// the id, the five 16-bit values, the three words and the time, an hour or
// more shown as 59:59.999.
bool SameName(uint8_t* base, uint32_t a, uint32_t b) {
    if (PPC_LOAD_U32(a + ds::kId) != PPC_LOAD_U32(b + ds::kId)) return false;
    for (uint32_t v : ds::kValues)
        if (PPC_LOAD_U16(a + v) != PPC_LOAD_U16(b + v)) return false;
    for (uint32_t w : {ds::kKind, ds::kRaceValue, ds::kDetail})
        if (PPC_LOAD_U32(a + w) != PPC_LOAD_U32(b + w)) return false;
    auto shown = [base](uint32_t d) {
        const uint32_t t = PPC_LOAD_U32(d + ds::kTime), minutes = (t >> 16) & 0x7FFFu;
        if (minutes > rs::kMostMinutes) return (rs::kMostMinutes << 16) | (rs::kMostSeconds << 10) | rs::kMostMilliseconds;
        return t & 0x7FFFFFFFu;
    };
    return shown(a) == shown(b);
}

// qel-fix: the overwrite wrote the new replay under the chosen id, but its
// content file name codes the race's words, so the old replay keeps a file
// of its own unless the two names agree. True when the replay list (as it
// was built before the write) holds the id with a descriptor whose name is
// not the one just written.
bool OldReplayHasItsOwnFile(uint8_t* base, uint32_t id) {
    const uint32_t buffers = PPC_LOAD_U32(rs::buffers::kPointer);
    if (buffers == 0) return false;
    const uint32_t list = PPC_LOAD_U32(buffers + rs::buffers::kDescriptors);
    const uint32_t count = PPC_LOAD_U32(buffers + rs::buffers::kCount);
    if (list == 0) return false;
    const uint32_t written = PPC_LOAD_U32(buffers + rs::buffers::kDescriptor);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t entry = list + k * ds::kSize;
        if (PPC_LOAD_U32(entry + ds::kId) == id) return !SameName(base, entry, written);
    }
    return false;
}

// qel-fix: once the new replay is written, the old replay's own file (the
// list's first entry of that id) is removed; then message 10.
void RemoveOldReplay(PPCContext& ctx, uint8_t* base, uint32_t site) {
    const uint32_t id = PPC_LOAD_U32(U32(ctx.r31) + dl::kReplayId);
    if (OldReplayHasItsOwnFile(base, id)) {
        rds::SetStatus(ctx, base, dl::kOverwrite, ow::kRemovingOld);
        if (rds::Ask(ctx, base, rs::fn::kDelete, site, id) != 0) return;
    }
    rds::Reopen(ctx, base, dq::screen::kMessage, dq::code::kSaved, dq::layout::kMessage, site + 0x10);
}

// The wait of code 9 for an overwrite (S+4 not 0), on a tick after its 90.
void OverwriteWait(PPCContext& ctx, uint8_t* base, uint32_t f) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kOverwrite);                  // lwz r11,8(r31)
    const uint32_t stage = U32(ctx.r11);
    if (U32(ctx.r28) == dq::device::kResult) {                              // cmpwi r28,2; bne
        const uint32_t result = rds::Ask(ctx, base, ss::kCall44, f + 0x1A0);
        if (stage == ow::kWritten && result == save_game::result::kSaveFailed) {
            // qel-fix: a write that failed after the overwrite began was only
            // acknowledged and then reported as saved; it reports 11 as for a
            // new replay, and the old replay is kept.
            return Report(ctx, base, dq::code::kFailed, f + 0x1B0);
        }
        if (stage == ow::kWritten && result == save_game::result::kDeviceFull) {
            // qel-fix: likewise a full device reports 7.
            return Report(ctx, base, dq::code::kNoRoom, f + 0x1B0);
        }
        if (stage == ow::kRemovingOld && result == save_game::result::kDeleteFailed) {
            // The new replay stands; the old file stays beside it.
            base::Log(base::LogLevel::kWarning, "race dialog: the replay {} was saved, but its old file could not be removed",
                      S32(PPC_LOAD_U32(U32(ctx.r31) + dl::kReplayId)));
        } else if (result == save_game::result::kDeleteFailed) {       // cmpwi r3,5; bne
            return Report(ctx, base, dq::code::kFailed, f + 0x1B0);
        }
        rds::Ask(ctx, base, ss::kCall48, f + 0x1D0);
        return;
    }
    if (U32(ctx.r28) != dq::device::kReady) return;                         // cmpwi r28,3; bne
    if (rds::Ask(ctx, base, ss::kCall32, f + 0x1E4) != 0) return;           // bl SaveStatus::Call32; cmpwi r3,0
    if (stage == ow::kNotStarted) {
        rds::SetStatus(ctx, base, dl::kOverwrite, ow::kWritten);            // li r11,1; stw r11,8(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dl::kReplayId);                // lwz r3,4(r31)
        CallAddress(ctx, base, rs::fn::kOverwrite, f + 0x200);              // bl ReplaySaves::Overwrite
    } else if (stage == ow::kWritten) {
        RemoveOldReplay(ctx, base, f + 0x214);
    } else if (stage == ow::kRemovingOld) {
        rds::Reopen(ctx, base, dq::screen::kMessage, dq::code::kSaved, dq::layout::kMessage, f + 0x230);
    }
}

}  // namespace

// sub_82218168 RaceDialog::WaitScreen(): screen 2.
PPC_FUNC_IMPL(__imp__sub_82218168) {
    const uint32_t f = dq::fn::kWaitScreen;
    guest_frames::Open(ctx, base, dq::kFrame, kSavedWithState);
    rds::LoadRecords(ctx, base);
    ctx.r28 = rds::Ask(ctx, base, ss::kDeviceState, f + 0x24);              // bl SaveStatus::DeviceState; mr r28,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kFrames);                     // lwz r11,24(r31)
    ctx.r11 = U32(ctx.r11 + 1);                                             // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r31) + dl::kFrames, U32(ctx.r11));                // stw r11,24(r31)
    if (S32(ctx.r11) < static_cast<int32_t>(dq::kWaitTicks)) return rds::Leave(ctx, base, kSavedWithState);
    if (U32(ctx.r28) == dq::device::kGone) {                                // cmpwi r28,1; bne
        rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskDevice, dq::layout::kQuestion, f + 0x58);
        return rds::Leave(ctx, base, kSavedWithState);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dl::kMessage);                    // lwz r11,12(r31)
    if (U32(ctx.r11) == dq::code::kRebuildWait) {
        if (U32(ctx.r28) == dq::device::kReady && rds::Ask(ctx, base, ss::kCall32, f + 0x90) == 0) {
            const uint32_t built = rds::Ask(ctx, base, rs::fn::kBuildList, f + 0x9C, 1);  // li r3,1; bl BuildList
            if (built == dq::kListResultWaits) {
                Report(ctx, base, dq::code::kFailed, f + 0xB4);
            } else if (built == dq::kListRebuilt) {
                rds::Close(ctx, base, f + 0xE8);
                rds::SetStatus(ctx, base, dl::kResult, 1);                  // li r11,1; stw r11,0(r31)
            }
        }
    } else if (U32(ctx.r11) == dq::code::kSaveWait) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + dl::kReplayId);               // lwz r10,4(r31)
        if (U32(ctx.r10) != 0) {
            OverwriteWait(ctx, base, f);
        } else if (U32(ctx.r28) == dq::device::kResult) {
            const uint32_t result = rds::Ask(ctx, base, ss::kCall44, f + 0x120);
            if (result == save_game::result::kSaveFailed) Report(ctx, base, dq::code::kFailed, f + 0x130);
            else if (result == save_game::result::kDeviceFull) Report(ctx, base, dq::code::kNoRoom, f + 0x154);
            else rds::Ask(ctx, base, ss::kCall48, f + 0x178);
        } else if (U32(ctx.r28) == dq::device::kReady && rds::Ask(ctx, base, ss::kCall32, f + 0x184) == 0) {
            rds::Reopen(ctx, base, dq::screen::kMessage, dq::code::kSaved, dq::layout::kMessage, f + 0x194);
        }
    }
    rds::Leave(ctx, base, kSavedWithState);
}

// sub_822183A8 RaceDialog::DeviceScreen(): screen 3.
PPC_FUNC_IMPL(__imp__sub_822183A8) {
    const uint32_t f = dq::fn::kDeviceScreen;
    guest_frames::Open(ctx, base, dq::kFrame, kSavedWithState);
    rds::LoadRecords(ctx, base);
    ctx.r28 = rds::Ask(ctx, base, ss::kDeviceState, f + 0x24);              // bl SaveStatus::DeviceState; mr r28,r3
    if (U32(ctx.r28) == dq::device::kSelecting) return rds::Leave(ctx, base, kSavedWithState);
    if (rds::Ask(ctx, base, ss::kCall8, f + 0x38) == 0) {                   // bl SaveStatus::Call8; cmpwi r3,0
        rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskNoDevice, dq::layout::kQuestion, f + 0x50);
    } else if (U32(ctx.r28) != dq::device::kGone) {                         // cmpwi r28,1; beq
        rds::PrepareWait(ctx, base, dq::code::kRebuildWait, f + 0x8C);
    }
    rds::Leave(ctx, base, kSavedWithState);
}

// sub_82218478 RaceDialog::RoomScreen(): screen 4.
PPC_FUNC_IMPL(__imp__sub_82218478) {
    const uint32_t f = dq::fn::kRoomScreen;
    guest_frames::Open(ctx, base, dq::kFrame, dq::kSaved);
    rds::LoadRecords(ctx, base);
    if (rds::Ask(ctx, base, ss::kDeviceState, f + 0x24) == dq::device::kGone) {  // cmpwi r3,1; bne
        rds::Reopen(ctx, base, dq::screen::kQuestion, dq::code::kAskDevice, dq::layout::kQuestion, f + 0x40);
        return rds::Leave(ctx, base, dq::kSaved);
    }
    switch (rds::Ask(ctx, base, ss::kCheckRoomForImage, f + 0x64)) {
    case dq::room::kEnough:
        rds::PrepareWait(ctx, base, dq::code::kSaveWait, f + 0x90);
        CallAddress(ctx, base, rs::fn::kSaveNew, f + 0xB0);                 // bl ReplaySaves::SaveNew
        break;
    case dq::room::kTooLittle:
        rds::Reopen(ctx, base, dq::screen::kMessage, dq::code::kNoRoom, dq::layout::kMessage, f + 0xCC);
        break;
    case dq::room::kResultWaits:
        Report(ctx, base, dq::code::kFailed, f + 0xEC);
        break;
    default:
        break;
    }
    rds::Leave(ctx, base, dq::kSaved);
}
