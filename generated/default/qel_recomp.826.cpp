// Translated functions: the camera sequence's per-tick update (the
// director's camera object, view mode 5). Each tick the in-race screen beside
// it is stepped; while the screen lets the shots play and nothing holds them,
// the playing shot is stepped, the sequence moves to the next shot when one
// finishes, and the shot's view goes to the viewport (zoom, near plane, roll,
// eye, target, up and the car's position). The per-tick operation sets the
// stage list's finished bit when the last shot has finished, or at once when
// the director chose no scene.
//
// Frames. The frame pacing repeats the screen's StopNamedInMovie call on
// render-only passes 176 bytes below RaceCameras::Update's entry, with the
// link register the call has here: RaceCameras::Update takes 128 bytes, so
// CameraSequence::Tick takes 16 (no saved register) and
// CameraSequence::Update 32 (r30 and r31). Update's 72-byte shot view lives
// in a block of 96 bytes it opens below its frame on entry and closes before
// the movie call.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_cameras.h"

namespace rc = race_cameras;
namespace sq = race_cameras::sequence;
namespace shot = race_cameras::shot;
namespace flag = race_cameras::shot::flag;
namespace sv = race_cameras::shot_view;
namespace view = race_cameras::view;

using namespace ppc_ops;
using fixed_view_steps::LoadWord;
using fixed_view_steps::Low32;

namespace {

constexpr uint32_t kTickFrame = 16;
constexpr uint32_t kUpdateFrame = 32;
// The view's vectors are stored with vector stores, which drop an address's
// low four bits: the view sits 16-byte aligned at +16 of its block.
constexpr uint32_t kViewBlock = 96;
constexpr uint32_t kViewAt = 16;
static_assert(kViewAt % 16 == 0 && kViewAt + sv::kSize <= kViewBlock && kViewBlock % 16 == 0);
static_assert(kTickFrame + kUpdateFrame == rc::task::kSequenceFrames);

// The three w words of the view that Update presets (its vectors at +16,
// +32 and +48), and the block's word that keeps the shot's flags over the
// finishing call.
constexpr uint32_t kViewW[3] = {28, 44, 60};
constexpr uint32_t kFlagsSlot = 4;
static_assert(kViewW[0] == sv::kEye + 12 && kViewW[1] == sv::kTarget + 12 && kFlagsSlot + 4 <= kViewAt);

// The return addresses of the calls.
constexpr uint32_t kTickCallUpdate = 0x82156220u;  // CameraSequence::Update
namespace update_calls {
inline constexpr uint32_t kScreenTick = 0x82155A74u;  // CameraMovie::Start
inline constexpr uint32_t kPlay = 0x82155AE4u;        // CameraShot::Play
inline constexpr uint32_t kScreenDone = 0x82155B1Cu;  // CameraMovie::Release
inline constexpr uint32_t kSetZoom = 0x82155B40u;     // Viewport::SetZoom
inline constexpr uint32_t kSetNear = 0x82155B68u;     // CameraPasses::SetNear
inline constexpr uint32_t kSetRoll = 0x82155B7Cu;     // Viewport::SetRoll
}  // namespace update_calls

// stwu r1,-96(r1): the view's block; addi r1,r1,96 closes it.
void OpenViewBlock(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller_r1 = Low32(ctx.r1);
    ctx.r1 = caller_r1 - kViewBlock;
    PPC_STORE_U32(ctx.r1, caller_r1);
}
void CloseViewBlock(PPCContext& ctx) { ctx.r1 = ctx.r1 + kViewBlock; }

// Update's common exit: the view's block and the frame closed, r3 := r30.
void Leave(PPCContext& ctx, uint8_t* base, bool block_open) {
    if (block_open) CloseViewBlock(ctx);
    ctx.r3 = ctx.r30;  // mr r3,r30
    guest_frames::Close(ctx, base, kUpdateFrame, 2);
}

}  // namespace

// sub_82155A28 CameraSequence::Update(r3 sequence) -> r3 1 while playing, 0
// on the tick the last shot finishes. The screen stepped unless its flags
// have 0x01, the rest only with 0x08; no shot played past the count or while
// the hold word is set; the playing shot stepped (CameraShot::Play), the
// position moved on when it finished, the screen's finishing call after the
// last; nothing more for a shot with 0x04; the viewport's zoom, near plane
// ((+1868 / +1864) x zoom), roll, eye, target, up (+1712) and car point (the
// sequence's +32); with 0x08 the screen's StopNamedInMovie; +356 += 1.
PPC_FUNC_IMPL(__imp__sub_82155A28) {
    guest_frames::Open(ctx, base, kUpdateFrame, 2);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    // Step 1: the view, its w words K30; result 1.
    OpenViewBlock(ctx, base);
    const uint32_t v = Low32(ctx.r1) + kViewAt;
    ctx.r11 = LoadWord(ctx, base, rc::k::kOne);  // lwz r11,K30(r11)
    for (uint32_t w : kViewW) PPC_STORE_U32(v + w, ctx.r11);  // stw r11,w+16(r1)
    ctx.r30 = 1;                                 // li r30,1

    // Step 2: the screen.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kScreenFlags);  // lwz r11,10764(r31)
    if ((U32(ctx.r11) & sq::kScreenSkipsTick) == 0) {           // rlwinm. r11,r11,0,31,31; bne
        ctx.r3 = Low32(ctx.r31) + sq::kScreen;                  // addi r3,r31,10760
        Call(ctx, base, &sub_82211AB0, update_calls::kScreenTick);  // CameraMovie::Start
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kScreenFlags);  // lwz r11,10764(r31)
    if ((U32(ctx.r11) & sq::kScreenWithShots) == 0) return Leave(ctx, base, true);  // rlwinm. r11,r11,0,28,28; beq

    // Step 3: a shot to play, and no hold.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kPlaying);           // lwz r11,360(r31)
    ctx.r10 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + sq::kShotCount));  // lha r10,1024(r31)
    if (S32(ctx.r11) >= S32(ctx.r10)) return Leave(ctx, base, true);    // cmpw cr6,r11,r10; bge cr6
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kHold);                  // lwz r9,10756(r31)
    if (U32(ctx.r9) != 0) return Leave(ctx, base, true);                // cmplwi cr6,r9,0; bne cr6

    // Step 4: the playing shot, +360 steps along the shot list.
    ctx.r10 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + sq::kShotUsedHead));  // lha r10,1020(r31)
    while (S32(ctx.r11) > 0) {                                            // cmpwi cr6,r11,0; ble cr6
        ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29) + Low32(ctx.r31);              // rlwinm r9,r10,2,0,29; add
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r9 + sq::kShots + 0u));       // lha r10,952(r9)
        ctx.r11 = U32(ctx.r11 - 1);                                       // addi r11,r11,-1
    }
    ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29) + Low32(ctx.r31);                  // rlwinm r9,r10,2,0,29; add
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r9 + sq::kShots + 2u));           // lha r10,954(r9): its slot
    ctx.r10 = static_cast<uint64_t>(S32(ctx.r10) * int64_t{shot::kSize}) + Low32(ctx.r31);  // mulli r10,r10,608; add
    ctx.r3 = U32(ctx.r10 + sq::kShotPayloads);                            // addi r3,r10,1028
    ctx.r4 = v;                                                           // addi r4,r1,16
    Call(ctx, base, &sub_82155800, update_calls::kPlay);                  // CameraShot::Play
    if ((U32(ctx.r3) & flag::kFinished) != 0) {                           // rlwinm. r11,r3,0,26,26; beq
        PPC_STORE_U32(Low32(ctx.r1) + kFlagsSlot, ctx.r3);                // stw r3,4(r1)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kPlaying);            // lwz r11,360(r31)
        ctx.r11 = U32(ctx.r11 + 1);                                       // addi r11,r11,1
        PPC_STORE_U32(Low32(ctx.r31) + sq::kPlaying, ctx.r11);            // stw r11,360(r31)
        ctx.r10 = SignHalf(PPC_LOAD_U16(Low32(ctx.r31) + sq::kShotCount));  // lha r10,1024(r31)
        if (S32(ctx.r11) >= S32(ctx.r10)) {                               // cmpw cr6,r11,r10; blt cr6
            ctx.r30 = 0;                                                  // li r30,0
            ctx.r3 = Low32(ctx.r31) + sq::kScreen;                        // addi r3,r31,10760
            Call(ctx, base, &sub_82211980, update_calls::kScreenDone);    // CameraMovie::Release
        }
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r1) + kFlagsSlot);                // lwz r3,4(r1)
    }
    if ((U32(ctx.r3) & flag::kNoViewport) != 0) return Leave(ctx, base, true);  // rlwinm. r11,r3,0,29,29; bne

    // Step 5: the viewport.
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r3,20(r31)
    EnterScalar(ctx);
    ctx.f1 = Lfs(base, v + sv::kZoom);                              // lfs f1,84(r1)
    Call(ctx, base, &sub_820AAE90, update_calls::kSetZoom);         // Viewport::SetZoom
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r11,20(r31)
    ctx.f0 = Lfs(base, Low32(ctx.r11) + view::kNearNumerator);       // lfs f0,1868(r11)
    ctx.f13 = Lfs(base, Low32(ctx.r11) + view::kNearDenominator);    // lfs f13,1864(r11)
    ctx.f12 = Lfs(base, v + sv::kZoom);                              // lfs f12,84(r1)
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                 // fdivs f0,f0,f13
    ctx.f1 = Fmuls(ctx.f0, ctx.f12);                                 // fmuls f1,f0,f12
    Call(ctx, base, &sub_820AA368, update_calls::kSetNear);          // CameraPasses::SetNear
    EnterScalar(ctx);
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r3,20(r31)
    ctx.f1 = Lfs(base, v + sv::kRoll);                              // lfs f1,80(r1)
    Call(ctx, base, &sub_820AA2D0, update_calls::kSetRoll);         // Viewport::SetRoll
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + rc::object::kViewport);  // lwz r11,20(r31)
    const uint32_t viewport = Low32(ctx.r11);
    guest_frames::CopyWords(ctx, base, viewport + view::kEye, v + sv::kEye);
    guest_frames::CopyWords(ctx, base, viewport + view::kTarget, v + sv::kTarget);
    guest_frames::CopyWords(ctx, base, viewport + view::kUp, viewport + view::kVector1712);
    guest_frames::CopyWords(ctx, base, viewport + view::kFourth, Low32(ctx.r31) + rc::object::kTarget);
    CloseViewBlock(ctx);  // addi r1,r1,96

    // Step 6: the screen's movie step.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kScreenFlags);  // lwz r11,10764(r31)
    if ((U32(ctx.r11) & sq::kScreenWithShots) != 0) {           // rlwinm. r11,r11,0,28,28; beq
        ctx.r3 = Low32(ctx.r31) + sq::kScreen;                  // addi r3,r31,10760
        Call(ctx, base, &sub_82211A28, rc::sequence_fn::kStopNamedInMovieReturn);  // RaceMenus::StopNamedInMovie
    }

    // Step 7: one more tick.
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + sq::kTicks);  // lwz r11,356(r31)
    ctx.r11 = U32(ctx.r11 + 1);                           // addi r11,r11,1
    PPC_STORE_U32(Low32(ctx.r31) + sq::kTicks, ctx.r11);  // stw r11,356(r31)
    Leave(ctx, base, false);
}

// sub_821561F8 CameraSequence::Tick(r3 sequence), slot 0 of 0x82006B3C: with
// a scene (+352 not -1) CameraSequence::Update, and nothing more while it
// answers non-zero; otherwise bit 0 of the stage list's word +1220 (race
// data +367332) is set. No result.
PPC_FUNC_IMPL(__imp__sub_821561F8) {
    guest_frames::Open(ctx, base, kTickFrame, 0);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + sq::kScene);     // lwz r11,352(r3)
    if (S32(ctx.r11) != sq::kNoScene) {                     // cmpwi cr6,r11,-1; beq cr6
        Call(ctx, base, &sub_82155A28, kTickCallUpdate);    // CameraSequence::Update
        if (U32(ctx.r3) != 0) {                             // cmpwi cr6,r3,0; bne cr6
            guest_frames::Close(ctx, base, kTickFrame, 0);
            return;
        }
    }
    ctx.r11 = Lis(rc::global::kRaceData);                               // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(rc::global::kRaceData)));  // lwz r11,23340(r11)
    ctx.r10 = U32(ctx.r11 + rc::race::kStageFlags);                     // addis r10,r11,6; addi r10,r10,-24604
    ctx.r9 = PPC_LOAD_U32(ctx.r10);                                     // lwz r9,0(r10)
    ctx.r9 = U32(ctx.r9) | rc::race::kCamerasFinished;                  // ori r9,r9,1
    PPC_STORE_U32(ctx.r10, ctx.r9);                                     // stw r9,0(r10)
    guest_frames::Close(ctx, base, kTickFrame, 0);
}
