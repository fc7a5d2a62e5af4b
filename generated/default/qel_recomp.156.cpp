// Translated functions: the game systems' pass, which creates, ticks and
// switches the one current game mode and keeps the menu music running for
// the modes that want it; the controls enable words and the render-target
// mode each mode gets.
#include "qel_pch.h"

#include <atomic>

#include "base/log.h"
#include "records/boot_mode.h"
#include "records/game_modes.h"
#include "records/game_systems.h"
#include "records/guest_call.h"
#include "records/message_tables.h"

using namespace game_core;

namespace {

namespace gs = game_systems;
namespace ns = named_sounds;

// The modes whose screens run under the menu music: 2, 4 to 10 and 12.
bool WantsMusic(uint32_t mode_id) {
    switch (mode_id) {
        case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 12:
            return true;
        default:
            return false;
    }
}

// The sound object, or 0 with an error line (a mode switch calls this, not
// every pass).
uint32_t SoundObject(uint8_t* base, const char* what) {
    const uint32_t sound = PPC_LOAD_U32(ns::kSoundObject);
    if (sound == 0) base::Log(base::LogLevel::kError, "{}: there is no sound object", what);
    return sound;
}

void StoreEnableWords(uint8_t* base, uint32_t value) {
    for (uint32_t i = 0; i < gs::kEnableWordCount; ++i) PPC_STORE_U32(gs::kEnableWords + 4 * i, value);
}

// W4, W5 and W6 on, the others off: the front ends' setting.
void StoreFrontEndWords(uint8_t* base) {
    StoreEnableWords(base, 0);
    for (uint32_t i = 4; i < gs::kEnableWordCount; ++i) PPC_STORE_U32(gs::kEnableWords + 4 * i, 1);
}

}  // namespace

// GameSystems::Update (0x82107910): r3 = the GameSystems object S, r4 = the
// caller's context object X. One pass of the game.
PPC_FUNC_IMPL(__imp__sub_82107910) {
    const uint32_t systems = R3(ctx), context = static_cast<uint32_t>(ctx.r4);
    const SavedFrame saved = PushSaved(ctx, base, 128);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t result = frame + 80, word_one = frame + 88, byte_zero = frame + 92;

    PPC_STORE_U32(gs::kTickCounter, PPC_LOAD_U32(gs::kTickCounter) + 1);

    if (PPC_LOAD_U32(systems + gs::kMode) == 0) {
        const uint32_t id = PPC_LOAD_U32(gs::kCurrentModeId);
        ctx.r3 = systems;
        ctx.r4 = id;
        CallFrom(ctx, base, &sub_821077A8, 0x82107944);  // GameModes::Create
        const uint32_t mode = R3(ctx);
        // qel-fix: the title starts whatever the factory returned and goes on
        // to tick it, calling through guest address 0 for an id without a
        // mode object (11, 0, 13 and above) or a failed allocation. With no
        // mode the pass logs (once until a mode exists again or the id
        // changes) and ends here; the next pass tries the same id again.
        static std::atomic<uint32_t> failed_id{0};  // the id + 1, 0 after a success
        if (mode == 0) {
            if (failed_id.exchange(id + 1) != id + 1) {
                base::Log(base::LogLevel::kError, "GameSystems::Update: game mode {} has no mode object", id);
            }
            PopSaved(ctx, saved);
            return;
        }
        failed_id.store(0);
        PPC_STORE_U32(systems + gs::kMode, mode);
        ctx.r3 = systems;
        ctx.r4 = id;
        CallFrom(ctx, base, &sub_82106868, 0x82107958);  // GameSystems::SetModeFlags
        ctx.r3 = systems;
        ctx.r4 = id;
        CallFrom(ctx, base, &sub_82106740, 0x82107964);  // GameSystems::SetTargetMode
        ctx.r3 = id;
        CallFrom(ctx, base, &sub_822934B8, 0x8210796C);  // the front end's per-mode state
        CallSlot(ctx, base, mode, game_mode::kSlotStart, 0x82107980);
        CallSlot(ctx, base, context, gs::kContextSlotValue, 0x82107994);
        PPC_STORE_U32(gs::kContextValueA, R3(ctx));
        CallSlot(ctx, base, context, gs::kContextSlotValue, 0x821079AC);
        PPC_STORE_U32(gs::kContextValueB, R3(ctx));
    }

    PPC_STORE_U32(word_one, 1);
    PPC_STORE_U8(byte_zero, 0);
    if (PPC_LOAD_U32(gs::kMusicPlaying) == 0 && PPC_LOAD_U32(gs::kMusicWanted) == 1) {
        ctx.r3 = word_one;
        ctx.r4 = gs::kMenuMusicName;
        ctx.r5 = byte_zero;
        CallFrom(ctx, base, &sub_821063B0, 0x821079E8);  // Sounds::PlayByName
        PPC_STORE_U32(gs::kMusicPlaying, 1);
    }

    ctx.r3 = PPC_LOAD_U32(gs::kActionMappers);
    CallFrom(ctx, base, &sub_8210B018, 0x82107A00);  // ActionMappers::Update

    PPC_STORE_U32(gs::kCountdown, PPC_LOAD_U32(gs::kCountdown) - 1);
    ctx.r3 = PPC_LOAD_U32(gs::kCurrentModeId);
    CallFrom(ctx, base, &sub_8214E268, 0x82107A1C);  // Online::Tick

    ctx.r3 = gs::kControlsState;
    ctx.r4 = PPC_LOAD_U32(systems + gs::kMode);
    CallFrom(ctx, base, &sub_8209EEC8, 0x82107A2C);  // the controls' per-tick update
    CallFrom(ctx, base, &sub_8209BD18, 0x82107A30);  // LightBillboards::FlipRing

    // The mode's tick: its delegate with r3 = the result, r4 = the delegate.
    // qel-fix: the result starts as {no change, 0}, so a tick that leaves it
    // alone asks for nothing rather than for whatever the stack held.
    PPC_STORE_U32(result, 0);
    PPC_STORE_U32(result + 4, 0);
    const uint32_t delegate_at = PPC_LOAD_U32(PPC_LOAD_U32(systems + gs::kMode) + game_mode::kTickDelegatePointer);
    const uint32_t tick = SlotTarget(base, delegate_at, table_delegate::kSlotInvoke);
    ctx.r3 = result;
    ctx.r4 = delegate_at;
    ctx.ctr = tick;
    ctx.lr = 0x82107A5C;
    PPC_CALL_INDIRECT_FUNC(tick);

    ctx.r3 = 0;
    CallFrom(ctx, base, &sub_8209D130, 0x82107A64);  // OverlayQuads::Update

    if (PPC_LOAD_U8(result) != 0) {
        PPC_STORE_U32(gs::kPreviousModeId, PPC_LOAD_U32(gs::kCurrentModeId));
        PPC_STORE_U32(gs::kCurrentModeId, PPC_LOAD_U32(result + 4));
        CallSlot(ctx, base, PPC_LOAD_U32(systems + gs::kMode), game_mode::kSlotStop, 0x82107A94);
        const uint32_t mode = PPC_LOAD_U32(systems + gs::kMode);
        if (mode != 0) {
            ctx.r4 = 1;  // destroy and free
            CallSlot(ctx, base, mode, game_mode::kSlotDeletingDestructor, 0x82107AB4);
        }
        PPC_STORE_U32(systems + gs::kMode, 0);
        ctx.r3 = gs::kControlsState;
        CallFrom(ctx, base, &sub_8209E7E8, 0x82107AC8);  // the controls' mode change
        ctx.r3 = 0;
        CallFrom(ctx, base, &sub_8209F318, 0x82107AD0);  // Pads::SetAllStates
    }

    const uint32_t wanted = WantsMusic(PPC_LOAD_U32(gs::kCurrentModeId)) ? 1 : 0;
    PPC_STORE_U32(gs::kMusicWanted, wanted);
    if (PPC_LOAD_U32(gs::kMusicPlaying) == 1 && wanted == 0) {
        // qel-fix: with no sound object the title calls through guest
        // address 0; the stop is skipped with an error line.
        if (const uint32_t sound = SoundObject(base, "GameSystems::Update")) {
            ctx.r4 = word_one;
            CallSlot(ctx, base, sound, ns::kSlotStop, 0x82107B40);
        }
        PPC_STORE_U32(gs::kMusicPlaying, 0);
    }
    PopSaved(ctx, saved);
}

// GameSystems::SetModeFlags (0x82106868): r4 = mode id. Sets the seven
// controls enable words for the mode.
PPC_FUNC_IMPL(__imp__sub_82106868) {
    const uint32_t id = static_cast<uint32_t>(ctx.r4);
    const SavedFrame saved = PushSaved(ctx, base, 192);
    const uint32_t stage = static_cast<uint32_t>(ctx.r1) + 80;
    switch (id) {
        case mode_id::kRace: {
            const uint32_t race = PPC_LOAD_U32(race_flags::kRaceDataPointer);
            ctx.r3 = stage;
            ctx.r4 = race + race_flags::kStageList;
            ctx.r5 = SignExtended(-1);
            CallFrom(ctx, base, &sub_820FFD88, 0x821068A4);  // Stages::Copy, the current stage
            const uint32_t setup_origin = PPC_LOAD_U32(race + race_flags::kSetupOrigin);
            if (setup_origin == race_flags::kSetupOriginAllOn) {
                StoreEnableWords(base, 1);
            } else if (setup_origin == race_flags::kSetupOriginStageTyped) {
                StoreEnableWords(base, 0);
                if (PPC_LOAD_U32(stage) == race_flags::kStageTypeWithFlags) {
                    PPC_STORE_U32(gs::kEnableWords + 20, 1);
                    PPC_STORE_U32(gs::kEnableWords + 24, 1);
                }
            } else {
                StoreFrontEndWords(base);
            }
            break;
        }
        case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 12:
            StoreFrontEndWords(base);
            break;
        case mode_id::kBoot:
            if (PPC_LOAD_U32(movie_list::kEntries) == 10) StoreEnableWords(base, 1);
            else StoreFrontEndWords(base);
            break;
        default:  // 4, 11 and ids outside 1 ... 12
            StoreEnableWords(base, 1);
            break;
    }
    PopSaved(ctx, saved);
}

namespace {

// The render-target set, or 0 with an error line (once per mode creation).
uint32_t TargetSet(uint8_t* base) {
    const uint32_t set = PPC_LOAD_U32(target_mode::kSetPointer);
    // qel-fix: the title writes word +28 of whatever the pointer holds, guest
    // address 28 before the render targets exist; with no set it logs and
    // writes nothing.
    if (set == 0) base::Log(base::LogLevel::kError, "GameSystems::SetTargetMode: there is no render-target set");
    return set;
}

}  // namespace

// GameSystems::SetTargetMode (0x82106740): r4 = mode id. The render-target
// set's mode word: 1 for the race, 3 for the boot mode, 4 for the front ends,
// 0 for the rest.
PPC_FUNC_IMPL(__imp__sub_82106740) {
    const uint32_t id = static_cast<uint32_t>(ctx.r4);
    if (id == mode_id::kBoot) {
        const SavedFrame saved = PushSaved(ctx, base, 96);
        CallFrom(ctx, base, &sub_82106778, 0x82106760);  // GameSystems::SetTargetMode3
        PopSaved(ctx, saved);
        return;
    }
    uint32_t value = 0;
    switch (id) {
        case mode_id::kRace: value = 1; break;
        case 2: case 5: case 6: case 7: case 8: case 12: value = 4; break;
        default: value = 0; break;  // 4, 9, 10, 11 and any other id
    }
    if (const uint32_t set = TargetSet(base)) PPC_STORE_U32(set + target_mode::kModeWord, value);
}

// GameSystems::SetTargetMode3 (0x82106778): the boot mode's value, 3.
PPC_FUNC_IMPL(__imp__sub_82106778) {
    if (const uint32_t set = TargetSet(base)) PPC_STORE_U32(set + target_mode::kModeWord, 3);
}
