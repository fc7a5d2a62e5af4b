// Translated functions: the game systems' constructor, their start-up of the
// game-wide services in a fixed order, their shutdown, and the three owner
// words the start-up sets.
#include "qel_pch.h"

#include "records/game_systems.h"
#include "records/guest_call.h"

using namespace game_core;

namespace {

namespace gs = game_systems;

// A direct call with lr = the return address of the call site.
}  // namespace

// GameSystems::GameSystems (0x821067F8): r3 = object, r4 = the first mode id.
// No mode yet; the current and previous ids are the first one; the data-loaded
// flag, the controls words and the tick counter start at 0.
PPC_FUNC_IMPL(__imp__sub_821067F8) {
    const uint32_t object = R3(ctx), first = static_cast<uint32_t>(ctx.r4);
    PPC_STORE_U32(object + gs::kClassWord, gs::kClass);
    PPC_STORE_U32(object + gs::kMode, 0);
    PPC_STORE_U32(gs::kCurrentModeId, first);
    PPC_STORE_U32(gs::kPreviousModeId, first);
    PPC_STORE_U32(gs::kDataLoaded, 0);
    for (uint32_t i = 0; i < gs::kControlsWordsCount; ++i) PPC_STORE_U32(gs::kControlsWordsFirst + 4 * i, 0);
    PPC_STORE_U32(gs::kControlsWordExtra, 0);
    PPC_STORE_U32(gs::kTickCounter, 0);
    ctx.r3 = object;
}

// GameSystems::Init (0x82106548): r3 = the game component's interface G.
// Brings the game-wide services up once, in this order.
PPC_FUNC_IMPL(__imp__sub_82106548) {
    const uint32_t component = R3(ctx);
    const SavedFrame frame = PushSaved(ctx, base, 112);
    const auto with_component = [&](PPCFunc* function, uint32_t site) {
        ctx.r3 = component;
        CallFrom(ctx, base, function, site);
    };
    with_component(&sub_8209AC50, 0x82106564);  // DiscErrorScreen::Init
    with_component(&sub_8209AC30, 0x8210656C);  // TargetOwner::Set
    with_component(&sub_8209F580, 0x82106574);  // RenderOwner::Set
    with_component(&sub_8209B378, 0x8210657C);  // ResolveTargets::Create

    // The archives: the owner G's slot 4 gives, with the extra buffer's size.
    CallSlot(ctx, base, component, gs::kSlotArchiveOwner, 0x82106590);
    ctx.r4 = gs::kArchiveExtraSize;
    CallFrom(ctx, base, &sub_8209E210, 0x82106598);  // Archive::Open

    ctx.r3 = component;
    ctx.r4 = gs::kActionMappersMode;
    CallFrom(ctx, base, &sub_8209F430, 0x821065A8);  // ActionMappers::Init
    CallFrom(ctx, base, &sub_8209F9B8, 0x821065AC);  // CameraPasses::Init
    CallFrom(ctx, base, &sub_8209CDE8, 0x821065B0);  // OverlayQuads::Init
    with_component(&sub_820A4360, 0x821065B8);  // MoviePlayer::Acquire
    CallFrom(ctx, base, &sub_8209BE88, 0x821065BC);  // LightBillboards::Init

    CallSlot(ctx, base, component, gs::kSlotSoundEngine, 0x821065D0);
    CallFrom(ctx, base, &sub_82110258, 0x821065D4);  // Sounds::Init with the sound engine

    with_component(&sub_8209FFB8, 0x821065DC);  // SaveManager::Init
    with_component(&sub_8214E190, 0x821065E4);  // Online::Init
    CallFrom(ctx, base, &sub_8210ADD0, 0x821065E8);  // Text::Init
    CallFrom(ctx, base, &sub_8225FB70, 0x821065EC);  // OnlineCore::Create
    CallFrom(ctx, base, &sub_8209F5E0, 0x821065F0);  // Controls::ResetPadMap
    CallFrom(ctx, base, &sub_8209D730, 0x821065F4);  // Archive::Hold
    PopSaved(ctx, frame);
}

// GameSystems::Shutdown (0x82106678): takes the services down again.
PPC_FUNC_IMPL(__imp__sub_82106678) {
    const SavedFrame frame = PushSaved(ctx, base, 96);
    CallFrom(ctx, base, &sub_82106540, 0x82106688);  // EmptyDestructor
    CallFrom(ctx, base, &sub_82106540, 0x8210668C);  // EmptyDestructor
    CallFrom(ctx, base, &sub_8214E240, 0x82106690);  // the online layer's shutdown
    CallFrom(ctx, base, &sub_820A0008, 0x82106694);  // SaveManager::Instance
    CallFrom(ctx, base, &sub_82110388, 0x82106698);  // Sounds::Shutdown
    CallFrom(ctx, base, &sub_8209C158, 0x8210669C);  // the glow billboards' release
    CallFrom(ctx, base, &sub_820A4398, 0x821066A0);  // MoviePlayer::Release
    CallFrom(ctx, base, &sub_82106540, 0x821066A4);  // EmptyDestructor
    CallFrom(ctx, base, &sub_8209FBC8, 0x821066A8);  // CameraPasses::ReleaseAll
    CallFrom(ctx, base, &sub_8209F138, 0x821066AC);  // the controls' release
    CallFrom(ctx, base, &sub_8209D3B0, 0x821066B0);  // Archive::Shutdown
    CallFrom(ctx, base, &sub_8209BCB8, 0x821066B4);  // ResolveTargets::Destroy
    CallFrom(ctx, base, &sub_8209F590, 0x821066B8);  // RenderOwner::Clear
    CallFrom(ctx, base, &sub_8209AC40, 0x821066BC);  // TargetOwner::Clear
    CallFrom(ctx, base, &sub_8209AC60, 0x821066C0);  // DiscErrorScreen::Shutdown
    PopSaved(ctx, frame);
}

// GameSystems::Destroy (0x82106718): the front end's data released, then the
// services; the game component's destructor calls it.
PPC_FUNC_IMPL(__imp__sub_82106718) {
    const SavedFrame frame = PushSaved(ctx, base, 96);
    CallFrom(ctx, base, &sub_821066D0, 0x82106728);  // GameSystems::ReleaseLoaded
    CallFrom(ctx, base, &sub_82106678, 0x8210672C);  // GameSystems::Shutdown
    PopSaved(ctx, frame);
}

// The owner words: the game component's interface, for the disc error screen,
// the render targets and, as the render owner, the recorders and the controls.
PPC_FUNC_IMPL(__imp__sub_8209AC50) { PPC_STORE_U32(gs::kDiscErrorScreenComponent, R3(ctx)); }
PPC_FUNC_IMPL(__imp__sub_8209AC30) { PPC_STORE_U32(gs::kTargetOwner, R3(ctx)); }
PPC_FUNC_IMPL(__imp__sub_8209F580) { PPC_STORE_U32(gs::kRenderOwner, R3(ctx)); }
PPC_FUNC_IMPL(__imp__sub_8209F590) { PPC_STORE_U32(gs::kRenderOwner, 0); }
PPC_FUNC_IMPL(__imp__sub_8209AC40) { PPC_STORE_U32(gs::kTargetOwner, 0); }
PPC_FUNC_IMPL(__imp__sub_8209AC60) { PPC_STORE_U32(gs::kDiscErrorScreenComponent, 0); }
