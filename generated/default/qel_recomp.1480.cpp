// Translated functions: the title's movie slots that keep the state word and
// hand the platform movie player its calls: Start, Stop, Pause, Resume,
// RenderFrame and GetState. The platform player is not translated:
// its calls go by address and fail loudly unless a test stands them in.
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "guest_frames.h"
#include "movie_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/movies.h"

namespace gm = movies::guest_movie;

using namespace ppc_ops;

namespace {

constexpr uint32_t kFrame = 112;
// RenderFrame's frame: its rectangle at r1 + 80, below r30 and r31 saved at
// r1 + 104 and r1 + 112.
constexpr uint32_t kRenderFrameSize = 128;
constexpr uint32_t kRectangle = 80;
static_assert(kRectangle + 16 <= kRenderFrameSize - 24);

using movie_steps::Loaded;

// lwz r11,308(r31).
uint32_t StateWord(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + gm::kState);                        // lwz r11,308(r31)
    return U32(ctx.r11);
}

// li r11,value; stw r11,308(r31).
void SetState(PPCContext& ctx, uint8_t* base, uint32_t value) {
    ctx.r11 = value;                                                          // li r11,value
    PPC_STORE_U32(U32(ctx.r31) + gm::kState, U32(ctx.r11));                   // stw r11,308(r31)
}

// r3 := the wrapper's player (its slot 5).
void WrapperPlayer(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + gm::kWrapper);                       // lwz r3,8(r31)
    guest_frames::CallSlot(ctx, base, gm::kWrapperSlotPlayer, return_address);  // lwz; lwz r11,20(r11); mtctr; bctrl
}

}  // namespace

// sub_820AEA80 Movie::GetState(r3 movie) -> r3 the state word.
PPC_FUNC_IMPL(__imp__sub_820AEA80) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + gm::kState);                          // lwz r3,308(r3)
}                                                                             // blr

// sub_820AE4E0 Movie::Start(r3 movie): loaded and not in state 0: state 2,
// then the wrapper's slot 5.
PPC_FUNC_IMPL(__imp__sub_820AE4E0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Loaded(ctx, base) && StateWord(ctx, base) != gm::kNothingLoaded) {    // bne; cmpwi cr6,r11,0; beq
        SetState(ctx, base, gm::kPlaying);
        WrapperPlayer(ctx, base, gm::kStart + 0x3C);
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820AE828 Movie::Stop(r3 movie): loaded and playing or paused: state
// 1, then the platform player's stop with the wrapper's player and 0.
PPC_FUNC_IMPL(__imp__sub_820AE828) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Loaded(ctx, base)) {                                                  // bne cr6
        const uint32_t state = StateWord(ctx, base);
        if (state == gm::kPlaying || state == gm::kPaused) {                  // cmpwi 2; beq; cmpwi 3; bne
            SetState(ctx, base, gm::kStopped);
            WrapperPlayer(ctx, base, gm::kStop + 0x44);
            ctx.r4 = 0;                                                       // li r4,0
            ctx.lr = gm::kStop + 0x4C;
            PPC_CALL_UNBUILT(gm::kStop + 0x48, gm::kPlayerStop);              // bl the player's stop
        }
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// Pause and Resume: loaded and in state `from`: state `to`, then the
// platform player's `call` with the wrapper's player. `function` is the
// slot's own address.
void StepPlayer(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t from, uint32_t to, uint32_t call) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (Loaded(ctx, base) && StateWord(ctx, base) == from) {                  // bne; cmpwi cr6,r11,from; bne
        SetState(ctx, base, to);
        WrapperPlayer(ctx, base, function + 0x38);
        ctx.lr = function + 0x40;
        PPC_CALL_UNBUILT(function + 0x3C, call);                              // bl the player's call
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820AE898 Movie::Pause(r3 movie): playing to paused, the player's pause.
PPC_FUNC_IMPL(__imp__sub_820AE898) { StepPlayer(ctx, base, gm::kPause, gm::kPlaying, gm::kPaused, gm::kPlayerPause); }

// sub_820AE8F8 Movie::Resume(r3 movie): paused to playing, the player's
// resume.
PPC_FUNC_IMPL(__imp__sub_820AE8F8) {
    StepPlayer(ctx, base, gm::kResume, gm::kPaused, gm::kPlaying, gm::kPlayerResume);
}

// sub_820AE958 Movie::RenderFrame(r3 movie, r4 device): the wrapper's player
// renders its next frame into 0, 0, 1280, 720; its end-of-movie status
// writes state 1. r31 the movie, r30 the player.
PPC_FUNC_IMPL(__imp__sub_820AE958) {
    guest_frames::Open(ctx, base, kRenderFrameSize, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    WrapperPlayer(ctx, base, gm::kRenderFrame + 0x24);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (U32(ctx.r30) != 0) {                                                  // cmplwi cr6,r30,0; beq cr6
        const uint32_t rectangle = U32(ctx.r1) + kRectangle;
        ctx.r11 = 0;                                                          // li r11,0
        ctx.r10 = gm::kRectangleRight;                                        // li r10,1280
        ctx.r9 = gm::kRectangleBottom;                                        // li r9,720
        PPC_STORE_U32(rectangle + 0, U32(ctx.r11));                           // stw r11,80(r1)
        PPC_STORE_U32(rectangle + 4, U32(ctx.r11));                           // stw r11,84(r1)
        PPC_STORE_U32(rectangle + 8, U32(ctx.r10));                           // stw r10,88(r1)
        PPC_STORE_U32(rectangle + 12, U32(ctx.r9));                           // stw r9,92(r1)
        ctx.r4 = rectangle;                                                   // addi r4,r1,80
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        ctx.lr = gm::kRenderFrame + 0x50;
        PPC_CALL_UNBUILT(gm::kRenderFrame + 0x4C, gm::kPlayerSetRectangle);   // bl the player's rectangle
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        ctx.lr = gm::kRenderFrame + 0x60;
        PPC_CALL_UNBUILT(gm::kRenderFrame + 0x5C, gm::kPlayerRender);         // bl the player's render
        ctx.r11 = gm::kEndOfMovie & 0xFFFF0000u;                              // lis r11,5734
        ctx.r11 = ctx.r11 | (gm::kEndOfMovie & 0xFFFFu);                      // ori r11,r11,38
        if (U32(ctx.r3) == U32(ctx.r11)) SetState(ctx, base, gm::kStopped);   // cmpw cr6,r3,r11; bne cr6
    }
    guest_frames::Close(ctx, base, kRenderFrameSize, 2);
}
