#include "frame_pacing/per_tick_work.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "course_scenery/flags.h"
#include "course_scenery/lists.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/indirect_call.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "qel_pch.h"
#include "records/overlay_quads.h"
#include "records/race_hud.h"
#include "hud_widget_steps.h"
#include "frame_pacing/held_draw.h"

namespace frame_pacing {
namespace {

constexpr uint32_t kOverlaySlots = 25;
constexpr uint32_t kOverlayUpdateSlot = 16, kOverlayRecordSlot = 20;  // virtual table offsets
constexpr uint32_t kOverlayFrame = 112, kStopNamedFrame = 176;       // guest stack bytes

struct PerTickState {
    std::vector<uint8_t> camera_passes;  // as the last logic pass's overlay update saw them
    uint32_t noted_movie = 0;
    bool noting = false;
    uint64_t races_left = 0;  // the races-left count the two above belong to
};
PerTickState& State() {
    static PerTickState state;
    return state;
}

bool RenderOnlyWith(bool flag) { return GameMessages_IsRenderOnlyPass() && flag; }

// qel-fix: the saved camera passes and the noted movie argument belong to the
// race that wrote them; a render-only repeat before the next race's first
// logic update would otherwise copy the old race's cameras into the guest and
// call the title with a pointer to a movie of the previous race. Both are
// dropped once the races-left count has grown.
void ForgetLeftRace() {
    PerTickState& state = State();
    const uint64_t left = GameMessages_RacesLeft();
    if (left == state.races_left) return;
    state.races_left = left;
    state.camera_passes.clear();
    state.noted_movie = 0;
}

// Calls the overlays' virtual slot for every non-zero slot word, in order.
void CallOverlays(PPCContext& ctx, uint8_t* base, uint32_t overlays, uint32_t slot) {
    for (uint32_t i = 0; i < kOverlaySlots; ++i) {
        const uint32_t object = guest::load_be<uint32_t>(base, overlays + 4 * i);
        if (object == 0) continue;
        const uint32_t table = guest::load_be<uint32_t>(base, object);
        ctx.r3 = object;
        guest::CallIndirect(ctx, base, guest::load_be<uint32_t>(base, table + slot));
    }
}

}  // namespace

uint32_t PerTickWork_NotedMovieArgument() { return State().noted_movie; }

bool PerTickWork_HoldsCameraPasses() { return State().camera_passes.size() == kCameraPassArrayBytes; }

void ResetPerTickWorkForTesting() { State() = PerTickState{}; }

}  // namespace frame_pacing

namespace fp = frame_pacing;

// BlinkLights::StepTimers: not at all on render-only passes.
extern "C" void sub_820DC958(PPCContext& ctx, uint8_t* base) {
    if (fp::RenderOnlyWith(FLAGS_per_tick_blink_timers_storage_().get())) return;
    __imp__sub_820DC958(ctx, base);
}

// TextureAnimations::Advance: not at all on render-only passes; otherwise
// the course scenery's native form while its switch is on, else the
// translated body (both write the same words).
extern "C" void sub_820F11A8(PPCContext& ctx, uint8_t* base) {
    if (fp::RenderOnlyWith(FLAGS_per_tick_texture_animations_storage_().get())) return;
    if (FLAGS_native_course_scenery_storage_().get()) {
        ctx.r3 = course_scenery::AdvanceTextureAnimations(base, static_cast<uint32_t>(ctx.r3));
        return;
    }
    __imp__sub_820F11A8(ctx, base);
}

// Scenery::StepObjects: every effect but the minimap's blink clock on
// render-only passes.
extern "C" void sub_820F5740(PPCContext& ctx, uint8_t* base) {
    if (!fp::RenderOnlyWith(FLAGS_per_tick_minimap_blink_storage_().get())) {
        __imp__sub_820F5740(ctx, base);
        return;
    }
    const uint32_t first = guest::load_be<uint32_t>(base, fp::kMinimapBlinkClock[0]);
    const uint32_t second = guest::load_be<uint32_t>(base, fp::kMinimapBlinkClock[1]);
    __imp__sub_820F5740(ctx, base);
    guest::store_be<uint32_t>(base, fp::kMinimapBlinkClock[0], first);
    guest::store_be<uint32_t>(base, fp::kMinimapBlinkClock[1], second);
}

// GameSystems::Update: its own increment of the play-time count is taken
// back in advance on render-only passes.
extern "C" void sub_82107910(PPCContext& ctx, uint8_t* base) {
    if (fp::RenderOnlyWith(FLAGS_per_tick_play_time_storage_().get())) {
        guest::store_be<uint32_t>(base, fp::kPlayTime, guest::load_be<uint32_t>(base, fp::kPlayTime) - 1);
    }
    __imp__sub_82107910(ctx, base);
}

// OverlayQuads::Update: the screen fades step once per tick. The game
// systems' update runs it on every pass, so on a render-only pass its four
// counters are noted and written 0 (no slot steps), the title's update draws
// each slot's quad with the alpha and colour the logic pass left, and the
// counters are written back; r3 is what the update answers for them.
// qel-fix: the title steps the fades on every pass, so at more frames than
// ticks a fade ended early and whatever waits for it (the race start's fade
// to black) went on after fewer ticks: the game's logic followed the frame
// rate.
extern "C" void sub_8209D130(PPCContext& ctx, uint8_t* base) {
    namespace oq = overlay_quads;
    if (!fp::GameMessages_IsRenderOnlyPass()) {
        __imp__sub_8209D130(ctx, base);
        return;
    }
    std::array<uint32_t, 2 * oq::kSlots> counters{};
    uint32_t busy = 0;
    for (uint32_t s = 0; s < oq::kSlots; ++s) {
        counters[2 * s] = guest::load_be<uint32_t>(base, oq::kFallCounter + oq::kSlotStride * s);
        counters[2 * s + 1] = guest::load_be<uint32_t>(base, oq::kRiseCounter + oq::kSlotStride * s);
        busy |= counters[2 * s] | counters[2 * s + 1];
        guest::store_be<uint32_t>(base, oq::kFallCounter + oq::kSlotStride * s, 0);
        guest::store_be<uint32_t>(base, oq::kRiseCounter + oq::kSlotStride * s, 0);
    }
    __imp__sub_8209D130(ctx, base);
    for (uint32_t s = oq::kSlots; s-- > 0;) {
        guest::store_be<uint32_t>(base, oq::kRiseCounter + oq::kSlotStride * s, counters[2 * s + 1]);
        guest::store_be<uint32_t>(base, oq::kFallCounter + oq::kSlotStride * s, counters[2 * s]);
    }
    ctx.r3 = busy != 0 ? 1 : 0;
}

// RaceOverlays::UpdateAndRecord: a logic pass updates and records the overlays
// and keeps the camera passes they were recorded against; a render-only pass
// only records them, against those camera passes.
extern "C" void sub_8215DEA0(PPCContext& ctx, uint8_t* base) {
    const bool render_only = fp::GameMessages_IsRenderOnlyPass();
    fp::ForgetLeftRace();
    fp::PerTickState& state = fp::State();
    const uint32_t overlays = static_cast<uint32_t>(ctx.r3);
    uint8_t* const passes = base + fp::kCameraPassArray;
    interpolation::DrawState& draw = interpolation::DrawState::Get();
    if (!render_only) {
        state.camera_passes.assign(passes, passes + fp::kCameraPassArrayBytes);
        ctx.r1 -= fp::kOverlayFrame;
        draw.SetHandler(fp::kOverlayUpdateHandler);
        fp::CallOverlays(ctx, base, overlays, fp::kOverlayUpdateSlot);
        draw.SetHandler(fp::kOverlayRecordHandler);
        fp::CallOverlays(ctx, base, overlays, fp::kOverlayRecordSlot);
        interpolation::BlendState_LogOverlayAllocations(base);
        ctx.r1 += fp::kOverlayFrame;
        return;
    }
    const auto kept = std::make_unique<uint8_t[]>(fp::kCameraPassArrayBytes);
    std::memcpy(kept.get(), passes, fp::kCameraPassArrayBytes);
    if (state.camera_passes.size() == fp::kCameraPassArrayBytes) {
        std::memcpy(passes, state.camera_passes.data(), fp::kCameraPassArrayBytes);
    }
    ctx.r1 -= fp::kOverlayFrame;
    draw.SetHandler(fp::kOverlayRecordHandler);
    fp::CallOverlays(ctx, base, overlays, fp::kOverlayRecordSlot);
    interpolation::BlendState_LogOverlayAllocations(base);
    std::memcpy(passes, kept.get(), fp::kCameraPassArrayBytes);
    ctx.r1 += fp::kOverlayFrame;
}

// RaceMenus::StopNamedInMovie: runs as the title's, noting its argument while
// a logic pass's RaceCameras::Update runs.
extern "C" void sub_82211A28(PPCContext& ctx, uint8_t* base) {
    fp::PerTickState& state = fp::State();
    if (state.noting) state.noted_movie = static_cast<uint32_t>(ctx.r3);
    __imp__sub_82211A28(ctx, base);
}

// RaceCameras::Update: steps the race cameras on logic passes; a render-only
// pass repeats only the noted movie call, which draws the rival's logo.
extern "C" void sub_821594B8(PPCContext& ctx, uint8_t* base) {
    fp::ForgetLeftRace();
    fp::PerTickState& state = fp::State();
    if (!fp::GameMessages_IsRenderOnlyPass()) {
        state.noted_movie = 0;
        state.noting = true;
        __imp__sub_821594B8(ctx, base);
        state.noting = false;
        return;
    }
    if (state.noted_movie == 0) return;
    ctx.r1 -= fp::kStopNamedFrame;
    ctx.r3 = state.noted_movie;
    ctx.lr = fp::kStopNamedReturn;
    __imp__sub_82211A28(ctx, base);
    ctx.r1 += fp::kStopNamedFrame;
}

// HudPanel::UpdateCountdown: a logic pass advances the countdown's movie, keeps
// its result at the panel's +436 and plays the beat; a render-only pass draws
// the movie held (HudPanel::HoldCountdown), so +436 and the beat stay as the
// logic pass left them.
// qel-fix: the menus' draw handler runs the update on every pass and the
// menus' update waits on +436, so at more frames than ticks the countdown
// ended, and the race started, after fewer ticks: the game's logic followed
// the frame rate, and the beat sounded at the frame rate.
extern "C" void sub_822129A8(PPCContext& ctx, uint8_t* base) {
    if (!fp::GameMessages_IsRenderOnlyPass()) {
        __imp__sub_822129A8(ctx, base);
        return;
    }
    sub_82212A38(ctx, base);
}

// RaceHud::UpdateCountdown: a logic pass runs the title's update (movie 16
// advanced by the caller's hold, its answer kept at the two-player HUD's +336,
// the beat of its named animation's whole time); a render-only pass draws
// movie 16 held in the update's own frame, so +336 and the beat stay as the
// logic pass left them.
// qel-fix: the race menus' countdown draw runs the update on every pass and
// their update waits on +336, which a render-only pass's answer could end a
// tick early; and the beat is sounded from the movie's time after every
// update, so each render-only pass after a beat's tick sounded it again.
extern "C" void sub_82215DA8(PPCContext& ctx, uint8_t* base) {
    if (!fp::GameMessages_IsRenderOnlyPass()) {
        __imp__sub_82215DA8(ctx, base);
        return;
    }
    fp::InOwnFrame(ctx, fp::kSplitCountdownFrame, [&] {
        const uint32_t movie =
            hud_widget_steps::FindMovie(ctx, base, race_hud::hud::kCountdownMovie, fp::kSplitCountdownFind);
        fp::DrawHeld(ctx, base, movie, fp::kSplitCountdownUpdate);
    });
}
