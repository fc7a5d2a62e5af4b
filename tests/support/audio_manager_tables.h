// The audio manager's three interface tables as the title image holds them,
// for worlds that build the manager with its own constructor: the constructor
// stores the tables' addresses and every caller reaches the operations by
// slot. Only the slots the game's callers rely on are laid out; any other
// slot holds 0, so a call through it fails loudly. The sound-owner
// interface's engine entry is the title's -4 adjustment before GetEngine; a
// host function at a code address the world gives stands in for it, as does
// the world's own function for the primary slot 23 (whatever the title's
// table holds there).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "guest/indirect_call.h"
#include "records/audio_manager.h"
#include "records/bank_pairs.h"
#include "records/sound_cues.h"
#include "support/guest_image.h"

namespace test_support {

// The sound-owner interface's slot 2: the interface + 8 - 4 to the bank-owner
// interface, whose GetEngine answers the engine at manager + 16.
inline void SoundOwnerEngine(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = static_cast<uint32_t>(ctx.r3) - (audio_manager::kSoundOwner - audio_manager::kBankOwner);
    guest::CallIndirect(ctx, base, audio_manager::fn::kGetEngine);
}

inline void LayOutAudioManagerTables(const GuestImage& image, uint32_t engine_thunk, uint32_t slot23) {
    namespace am = audio_manager;
    namespace bp = bank_pairs::fn;
    namespace sc = sound_cues;
    const auto lay = [&](uint32_t table, std::initializer_list<std::pair<uint32_t, uint32_t>> slots) {
        for (const auto& [slot, function] : slots) image.Write<uint32_t>(table + 4 * slot, function);
    };
    lay(am::kPrimaryTable, {{0, am::fn::kDeletingDestructor},
                            {4, bp::kLoadBank},
                            {5, bp::kReleaseBank},
                            {6, bp::kIsBankLoading},
                            {8, bp::kIsBankSlotEmpty},
                            {10, sc::fn::kPlaySound},
                            {13, sc::fn::kStopCue},
                            {14, sc::fn::kIsCuePlaying},
                            {23, slot23},
                            {25, am::fn::kSetListenerPosition},
                            {26, am::fn::kSetListenerOrientation},
                            {27, am::fn::kSetListenerVelocity},
                            {am::kSlotGetCategory, am::fn::kGetCategory},
                            {am::kSlotSetCategoryVolume, am::fn::kSetCategoryVolume}});
    lay(am::kBankOwnerTable, {{0, am::fn::kDeleteFromBankOwner}, {bp::kGetEngineSlot, am::fn::kGetEngine}});
    lay(am::kSoundOwnerTable, {{0, am::fn::kDeleteFromSoundOwner},
                               {sc::owner::kSlotSoundBank, bp::kGetSoundBank},
                               {sc::owner::kSlotEngine, engine_thunk},
                               {sc::owner::kSlotListener, am::fn::kGetListener}});
    image.PlaceInLookupTable(engine_thunk, &SoundOwnerEngine);
}

}  // namespace test_support
