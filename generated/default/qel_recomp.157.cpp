// Translated functions: the data the front end loads once (shaders, text
// banks, the game data records, the save slot) and its release, the named
// sounds played through the sound object, and the bodies of the boot mode's
// movie wait and the movie player's state that the platform hooks run.
#include "qel_pch.h"

#include "base/log.h"
#include "records/boot_mode.h"
#include "records/game_systems.h"
#include "records/guest_call.h"

using namespace game_core;

namespace {

namespace gs = game_systems;
namespace ns = named_sounds;

}  // namespace

// GameSystems::LoadOnce (0x82106618): the first call loads the front end's
// data; later calls do nothing.
PPC_FUNC_IMPL(__imp__sub_82106618) {
    if (PPC_LOAD_U32(gs::kDataLoaded) != 0) return;
    PPC_STORE_U32(gs::kDataLoaded, 1);
    const SavedFrame saved = PushSaved(ctx, base, 240);
    ctx.r3 = static_cast<uint32_t>(ctx.r1) + 80;  // the shader library's scratch buffer
    CallFrom(ctx, base, &sub_820A08A0, 0x82106640);  // ShaderLibrary::LoadAll
    CallFrom(ctx, base, &sub_8210ADF8, 0x82106644);  // the text banks' load
    CallFrom(ctx, base, &sub_82105868, 0x82106648);  // GameData::CreateAll
    CallFrom(ctx, base, &sub_82247B98, 0x8210664C);  // the transition overlay's set-up
    CallFrom(ctx, base, &sub_82291328, 0x82106650);  // the system prompt's set-up
    CallFrom(ctx, base, &sub_820C9960, 0x82106654);  // Params::Init
    CallFrom(ctx, base, &sub_820CC2A8, 0x82106658);  // Params::RequestTables
    PopSaved(ctx, saved);
}

// GameSystems::ReleaseLoaded (0x821066D0): releases what LoadOnce loaded; the
// flag stays set, so the data is never loaded again.
PPC_FUNC_IMPL(__imp__sub_821066D0) {
    if (PPC_LOAD_U32(gs::kDataLoaded) == 0) return;
    const SavedFrame saved = PushSaved(ctx, base, 96);
    CallFrom(ctx, base, &sub_820C9D90, 0x821066E8);  // Params::Free
    CallFrom(ctx, base, &sub_82291408, 0x821066EC);  // SystemPrompt::Destroy
    CallFrom(ctx, base, &sub_82247B28, 0x821066F0);  // Transition::DestroyAll
    CallFrom(ctx, base, &sub_82105688, 0x821066F4);  // GameData::ReleaseAll
    CallFrom(ctx, base, &sub_8210AE38, 0x821066F8);  // Text::Shutdown
    CallFrom(ctx, base, &sub_82106540, 0x821066FC);  // EmptyDestructor
    PopSaved(ctx, saved);
}

// GameData::CreateAll (0x82105868): save slot 0, the race data, the default
// part sets, the input recording store, the save image, the event and sound
// cue records.
PPC_FUNC_IMPL(__imp__sub_82105868) {
    const SavedFrame saved = PushSaved(ctx, base, 96);
    ctx.r3 = 0;
    CallFrom(ctx, base, &sub_821057C8, 0x82105878);  // SaveData::Create
    CallFrom(ctx, base, &sub_82102208, 0x8210587C);  // RaceData::Create
    CallFrom(ctx, base, &sub_821021A8, 0x82105880);  // RaceData::ResetCurrent
    CallFrom(ctx, base, &sub_820CCDC0, 0x82105884);  // PartSets::Build
    CallFrom(ctx, base, &sub_82105508, 0x82105888);  // InputRecording::Create
    CallFrom(ctx, base, &sub_82105560, 0x8210588C);  // SaveImage::Create
    CallFrom(ctx, base, &sub_82116DB0, 0x82105890);  // the event records
    CallFrom(ctx, base, &sub_82117240, 0x82105894);  // the sound cue records
    PopSaved(ctx, saved);
}

// GameData::ReleaseAll (0x82105688): the input recording store, the save
// image, the race data, save slot 0, the event records.
PPC_FUNC_IMPL(__imp__sub_82105688) {
    const SavedFrame saved = PushSaved(ctx, base, 96);
    CallFrom(ctx, base, &sub_82104F00, 0x82105698);  // InputRecording::Release
    CallFrom(ctx, base, &sub_82104F20, 0x8210569C);  // SaveImage::Release
    CallFrom(ctx, base, &sub_820FF908, 0x821056A0);  // RaceData::Free
    ctx.r3 = 0;
    CallFrom(ctx, base, &sub_821055D8, 0x821056A8);  // SaveData::Release
    CallFrom(ctx, base, &sub_82116FB0, 0x821056AC);  // the event records
    PopSaved(ctx, saved);
}

// Sounds::PlayByName (0x821063B0), which loads a bank by name: r3 = pointer
// to the bank slot, r4 = name, r5 = pointer to the no-wave byte. The name's
// position in the search order picks the wave and sound bank resource ids
// (the fall-back pair when it is not a named sound); slot 4 of the sound
// object loads that bank pair into the bank slot. Nothing is played.
PPC_FUNC_IMPL(__imp__sub_821063B0) {
    const uint32_t a = R3(ctx), name = static_cast<uint32_t>(ctx.r4), c = static_cast<uint32_t>(ctx.r5);
    const SavedFrame saved = PushSaved(ctx, base, 128);
    const uint32_t cue_a = static_cast<uint32_t>(ctx.r1) + 80, cue_b = cue_a + 4;

    uint32_t found = ns::kCount;
    for (uint32_t i = 0; i < ns::kCount && found == ns::kCount; ++i) {
        ctx.r3 = name;
        ctx.r4 = ns::kNames + ns::kNameStride * ns::kSearchOrder[i];
        CallFrom(ctx, base, &sub_82296130, 0x82106400);  // the string comparison
        if (R3(ctx) == 0) found = i;
    }
    PPC_STORE_U32(cue_a, found < ns::kCount ? ns::kCueAFirst + found : ns::kCueANotFound);
    PPC_STORE_U32(cue_b, found < ns::kCount ? ns::kCueBFirst + found : ns::kCueBNotFound);

    const uint32_t sound = PPC_LOAD_U32(ns::kSoundObject);
    // qel-fix: with no sound object the title calls through guest address 0;
    // the sound is dropped with an error line.
    if (sound == 0) {
        base::Log(base::LogLevel::kError, "Sounds::PlayByName: there is no sound object");
    } else {
        ctx.r4 = a;
        ctx.r5 = name;
        ctx.r6 = c;
        ctx.r7 = cue_a;
        ctx.r8 = cue_b;
        CallSlot(ctx, base, sound, ns::kSlotPlay, 0x82106480);
    }
    PopSaved(ctx, saved);
}

// BootModes::MovieWait (0x82107C58) and MoviePlayer::State (0x820A4450): the
// platform hooks override both and run these bodies, the boot mode's own
// translations, when their hook does not answer itself.
PPC_FUNC_IMPL(__imp__sub_82107C58) { BootModesMovieWait(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_820A4450) { MoviePlayerState(ctx, base); }
