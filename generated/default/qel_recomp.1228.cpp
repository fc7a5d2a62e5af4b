// Translated functions: the submission's two advance steps. Each waits for
// the shared overlapped block, reads the finished request's extended error
// and starts the next request of the chain by the sub-state: AdvanceSubmit
// for the creation, join, start and read of the statistics session and its
// writes (request 0x100F), AdvanceTeardown for its end, the own rows, the
// upload, the leave and the delete (request 0x100D).
#include <cstdint>

#include "guest_frames.h"
#include "leaderboards_submit_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
using namespace leaderboards_submit_steps;
namespace cmd = leaderboards::requests;
namespace fn = leaderboards::fn;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;

// The frame both steps share: mr r31,r3; nothing more while asyncBlock is
// pending; else `body` with the extended error in r3.
template <class Body>
void AfterTheRequest(PPCContext& ctx, uint8_t* base, uint32_t self, Body body) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (!PendingOrExtendedError(ctx, base, self + 0x30)) body();
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_82292E98 Leaderboards::AdvanceSubmit(r3 object): nothing while
// asyncBlock is pending. A failure 0x80159002 skips to the confirmation
// (sub-state 5, time 0); any other failure drops the statistics session and
// returns to the hub's request, the sub-state kept. A success starts the
// next request: 0 the join, 1 the start, 2 the read, 3 the confirmation
// (time 0), 4 the next member's write. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82292E98) {
    constexpr uint32_t kSelf = fn::kAdvanceSubmit;
    AfterTheRequest(ctx, base, kSelf, [&] {
        const auto to_confirm = [&] {
            StoreSubState(ctx, base, sb::kConfirm);
            ctx.r10 = 0;                                                      // li r10,0
            PPC_STORE_U32(Join(ctx.r9, Low(rq::kSubmitTime)), ctx.r10);       // stw r10,-12996(r9)
        };
        if (S32(ctx.r3) < 0) {                                                // cmpwi cr6,r3,0; bge cr6
            ctx.r11 = SignWord(sb::kSkipToConfirm & 0xFFFF0000u);             // lis r11,-32747
            ctx.r11 = U32(ctx.r11 | (sb::kSkipToConfirm & 0xFFFFu));          // ori r11,r11,36866
            if (U32(ctx.r3) == U32(ctx.r11)) {                                // cmpw cr6,r3,r11; bne cr6
                to_confirm();
            } else {
                DropSession(ctx, base, kSelf + 0x6C);
                Command(ctx, base, cmd::kHub, kSelf + 0x90);
            }
            return;
        }
        LoadSubState(ctx, base);
        switch (U32(ctx.r11)) {                                               // cmplwi cr6,r11,4; bgt cr6; jump table
        case sb::kCreating: CallOnObject(ctx, base, sf::kBeginStatsSessionJoin, kSelf + 0xD0); break;
        case sb::kJoining: CallOnObject(ctx, base, sf::kBeginStatsSessionStart, kSelf + 0xDC); break;
        case sb::kStarting: CallOnObject(ctx, base, sf::kBeginStatsRead, kSelf + 0xE8); break;
        case sb::kReading: to_confirm(); break;
        case sb::kWriting:
            ctx.r4 = 0;                                                       // li r4,0
            CallOnObject(ctx, base, fn::kWriteStats, kSelf + 0x108);
            break;
        default: break;
        }
    });
}

// sub_82293190 Leaderboards::AdvanceTeardown(r3 object): nothing while
// asyncBlock is pending. A failure drops the statistics session and goes to
// the hub (sub-state 11). A success starts the next request: 6 the own rows'
// enumeration, 7 the delete, 8 closes the session and goes to the hub, 9 the
// upload, 10 the leave. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82293190) {
    constexpr uint32_t kSelf = fn::kAdvanceTeardown;
    AfterTheRequest(ctx, base, kSelf, [&] {
        const auto to_hub_dropped = [&](uint32_t site) {
            DropSession(ctx, base, site);
            StoreSubState(ctx, base, rq::kHub);
        };
        if (S32(ctx.r3) < 0) {                                                // cmpwi cr6,r3,0; bge cr6
            to_hub_dropped(kSelf + 0x4C);
            return;
        }
        LoadSubState(ctx, base);
        switch (U32(ctx.r11)) {                                               // addi r11,r11,-6; cmplwi cr6,r11,4
        case sb::kEnding: CallOnObject(ctx, base, sf::kBeginOwnEnumerate, kSelf + 0x9C); break;
        case sb::kLeaving: CallOnObject(ctx, base, sf::kBeginStatsSessionDelete, kSelf + 0xA8); break;
        case sb::kDeleting:
            LoadSession(ctx, base);
            CallAt(ctx, base, sf::kHandleClose, kSelf + 0xBC);                // bl the handle close
            ctx.r10 = sb::kNoSession;                                         // li r10,-1
            ctx.r11 = Lis(sb::kSession);                                      // lis r11,-32148
            PPC_STORE_U32(Join(ctx.r11, Low(sb::kSession)), ctx.r10);         // stw r10,27324(r11)
            StoreSubState(ctx, base, rq::kHub);
            break;
        case sb::kEnumerating: CallOnObject(ctx, base, sf::kBeginUpload, kSelf + 0xE0); break;
        case sb::kUploading: CallOnObject(ctx, base, sf::kBeginStatsSessionLeave, kSelf + 0xEC); break;
        case sb::kCreating:
        case sb::kJoining:
        case sb::kStarting:
        case sb::kReading:
        case sb::kWriting:
        case sb::kConfirm:
            // qel-fix: a submission request that failed to start leaves the
            // zeroed block behind, which reads as a finished success here;
            // the title then stays in request 0x100D in a submission
            // sub-state that no step moves. The session is dropped and the
            // machine goes back to the hub, as after a recorded failure.
            to_hub_dropped(kSelf + 0x100);
            break;
        default: break;
        }
    });
}
