// Translated functions: the leaderboard request object's life. Create
// allocates the object's pages once and sets its start values; ReleaseBuffer
// frees its two buffers and its pages and forgets it, and does nothing when
// there is no object.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/leaderboards.h"

using namespace ppc_ops;
namespace st = leaderboards::statics;
namespace rq = leaderboards::request;
namespace pg = leaderboards::pages;
namespace fn = leaderboards::fn;

namespace {

inline constexpr uint32_t kFrame = 96, kSaved = 1;
static_assert(Built(st::kRequest) == st::kRequest);
static_assert(Built(st::kStatsRows) == st::kStatsRows);
static_assert(Built(st::kRequestState) == st::kRequestState);

// The buffer whose address the word at high + low holds (r11 the upper
// half, kept over the call by recomputing it) goes to free when set, and
// the word becomes 0.
template <class High>
void FreeWord(PPCContext& ctx, uint8_t* base, High high, int32_t low, uint32_t site) {
    ctx.r11 = high();                                                         // lis r11 / addis r11,r31
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, low));                                // lwz r3,low(r11)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beq cr6
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, fn::kFree);                                        // bl free
    ctx.r11 = high();                                                         // lis r11 / addis r11,r31
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(Join(ctx.r11, low), ctx.r10);                               // stw r10,low(r11)
}

}  // namespace

// sub_82291670 Leaderboards::FreeBuffers(r3 object): the storage path
// buffer (+1297716) and the statistics results (statsRows) go to free when
// set, and both words become 0. r31 the object.
PPC_FUNC_IMPL(__imp__sub_82291670) {
    constexpr uint32_t kSelf = fn::kFreeBuffers;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    FreeWord(ctx, base, [&] { return Addis(ctx.r31, rq::kPath); }, Low(rq::kPath), kSelf + 0x20);
    FreeWord(ctx, base, [] { return Lis(st::kStatsRows); }, Low(st::kStatsRows), kSelf + 0x40);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82292710 Leaderboards::ReleaseBuffer(): with an object, FreeBuffers,
// VirtualFree(object, 0, MEM_RELEASE) and leaderboardRequest = 0; without
// one nothing. r31 the upper half of leaderboardRequest.
PPC_FUNC_IMPL(__imp__sub_82292710) {
    constexpr uint32_t kSelf = fn::kReleaseBuffer;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Lis(st::kRequest);                                              // lis r31,-32127
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r31, Low(st::kRequest)));                  // lwz r3,28220(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.lr = kSelf + 0x20;
        sub_82291670(ctx, base);                                              // bl Leaderboards::FreeBuffers
        ctx.r3 = PPC_LOAD_U32(Join(ctx.r31, Low(st::kRequest)));              // lwz r3,28220(r31)
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r5 = pg::kRelease;                                                // li r5,0; ori r5,r5,32768
        ctx.lr = kSelf + 0x30;
        PPC_CALL_UNBUILT(kSelf + 0x2C, fn::kVirtualFree);                     // bl VirtualFree
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(Join(ctx.r31, Low(st::kRequest)), ctx.r11);             // stw r11,28220(r31)
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822915C0 Leaderboards::InitRequest(r3 object): requestState and
// statsRows to 0 (nothing freed), the start values, the 256 name bytes
// through XMemSet. r31 the object.
PPC_FUNC_IMPL(__imp__sub_822915C0) {
    constexpr uint32_t kSelf = fn::kInitRequest;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(st::kRequestState);                                         // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(st::kRequestState)), ctx.r10);            // stw r10,27304(r11)
    ctx.r11 = Lis(st::kStatsRows);                                            // lis r11,-32148
    PPC_STORE_U32(Join(ctx.r11, Low(st::kStatsRows)), ctx.r10);               // stw r10,27348(r11)
    ctx.r9 = 1;                                                               // li r9,1
    ctx.r8 = -1;                                                              // li r8,-1
    ctx.r7 = U32((rq::kStartTime >> 16) << 16);                              // lis r7,54
    ctx.r7 = U32(ctx.r7 | (rq::kStartTime & 0xFFFFu));                        // ori r7,r7,61056
    PPC_STORE_U32(U32(ctx.r31 + rq::kBrowsePending), ctx.r10);               // stw r10,144(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kSelector), ctx.r10);                    // stw r10,160(r31)
    PPC_STORE_U64(U32(ctx.r31 + rq::kXuid), ctx.r10);                        // std r10,168(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kBrowseStatus), ctx.r10);                // stw r10,180(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kViewId), ctx.r9);                       // stw r9,188(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kFirstRank), ctx.r9);                    // stw r9,192(r31)
    PPC_STORE_U64(U32(ctx.r31 + rq::kRaceTime), ctx.r7);                     // std r7,200(r31)
    PPC_STORE_U64(U32(ctx.r31 + rq::kOwnValue), ctx.r7);                     // std r7,208(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kSubmitValue), ctx.r10);                 // stw r10,216(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kChoice), ctx.r8);                       // stw r8,220(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kWriteDone), ctx.r10);                   // stw r10,224(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kUnused228), ctx.r10);                   // stw r10,228(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kWriteFailed), ctx.r10);                 // stw r10,232(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kUploadGate), ctx.r10);                  // stw r10,236(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kResults240), ctx.r10);                  // stw r10,240(r31)
    PPC_STORE_U32(U32(ctx.r31 + rq::kResults244), ctx.r10);                  // stw r10,244(r31)
    ctx.r11 = Addis(ctx.r31, rq::kAroundMe);                                  // addis r11,r31,20
    PPC_STORE_U32(Join(ctx.r11, Low(rq::kAroundMe)), ctx.r9);                // stw r9,-13008(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(rq::kPath)), ctx.r10);                   // stw r10,-13004(r11)
    ctx.r3 = U32(ctx.r31 + rq::kName);                                        // addi r3,r31,248
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = rq::kNameBytes;                                                  // li r5,256
    ctx.lr = kSelf + 0x84;
    PPC_CALL_UNBUILT(kSelf + 0x80, fn::kXMemSet);                             // bl XMemSet
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_822926B8 Leaderboards::Create(): once, VirtualAlloc(0, 1,297,744,
// MEM_COMMIT, PAGE_READWRITE) into leaderboardRequest and InitRequest on it;
// a refused allocation leaves the pointer 0. r31 the upper half of
// leaderboardRequest.
PPC_FUNC_IMPL(__imp__sub_822926B8) {
    constexpr uint32_t kSelf = fn::kCreate;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Lis(st::kRequest);                                              // lis r31,-32127
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r31, Low(st::kRequest)));                 // lwz r11,28220(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        ctx.r4 = U32((rq::kBytes >> 16) << 16);                               // lis r4,19
        ctx.r4 = U32(ctx.r4 | (rq::kBytes & 0xFFFFu));                        // ori r4,r4,52560
        ctx.r5 = pg::kCommit;                                                 // li r5,4096
        ctx.r6 = pg::kReadWrite;                                              // li r6,4
        ctx.lr = kSelf + 0x30;
        PPC_CALL_UNBUILT(kSelf + 0x2C, fn::kVirtualAlloc);                    // bl VirtualAlloc
        PPC_STORE_U32(Join(ctx.r31, Low(st::kRequest)), ctx.r3);              // stw r3,28220(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi cr6,r3,0; beq cr6
            ctx.lr = kSelf + 0x40;
            sub_822915C0(ctx, base);                                          // bl Leaderboards::InitRequest
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
