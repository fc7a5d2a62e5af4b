// The sound cues' overrides (overrides.h): each reads native_sound_cues on
// every call and runs either the translated function or its adapter over the
// native. Only X3DAudioInitialize takes a float, so only its adapter clears
// the flush bits; an adapter whose native declines runs the translated
// function on the context as it came.
#include "sound_cues/overrides.h"

#include "guest/fp_mode.h"
#include "guest/register_words.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "sound_cues/flags.h"
#include "sound_cues/natives.h"

namespace sound_cues {
namespace {

using guest::Low;

// r3 := the answer; a register whose low word already holds it is left as it
// came, as the translated functions that answer their own argument leave it.
void AnswerOrKeep(PPCContext& ctx, uint32_t answer) {
    if (Low(ctx.r3) != answer) ctx.r3 = answer;
}

using Declining = bool (*)(uint8_t*, uint32_t, uint32_t, uint32_t&);
using DecliningOne = bool (*)(uint8_t*, uint32_t, uint32_t&);

// r3 and r4 into a native that may decline; its answer into r3.
template <Declining Native, PPCFunc* Translated, bool kKeep>
void AdaptTwo(PPCContext& ctx, uint8_t* base) {
    uint32_t out = 0;
    if (!Native(base, Low(ctx.r3), Low(ctx.r4), out)) return Translated(ctx, base);
    if constexpr (kKeep) {
        AnswerOrKeep(ctx, out);
    } else {
        ctx.r3 = out;
    }
}

// r3 into a native that may decline; its answer into r3.
template <DecliningOne Native, PPCFunc* Translated, bool kKeep>
void AdaptOne(PPCContext& ctx, uint8_t* base) {
    uint32_t out = 0;
    if (!Native(base, Low(ctx.r3), out)) return Translated(ctx, base);
    if constexpr (kKeep) {
        AnswerOrKeep(ctx, out);
    } else {
        ctx.r3 = out;
    }
}

// r3 the speaker mask, f1 the speed of sound, r5 the instance.
void AdaptX3DAudioInitialize(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = X3DAudioInitialize(base, Low(ctx.r3), ctx.f1, Low(ctx.r5));
}

// r3 the engine. f1 is left holding the speed of sound the start handed to
// the 3D-audio initialisation, as the call leaves it in the translated form.
void AdaptAudioEngineStart3D(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = AudioEngineStart3D(base, Low(ctx.r3));
    ctx.f1 = ppc_ops::Lfs(base, audio_engine::kSpeedOfSound);
}

}  // namespace
}  // namespace sound_cues

// address, name, adapter, arguments, r3 afterwards, declines
#define SOUND_CUE_ROWS(X)                                                                                         \
    X(8259D478, "Listener::Listener", (guest::Adapt<&ListenerConstruct>), "r3", "unchanged (the listener)",     \
      "never")                                                                                                    \
    X(82117E08, "AudioManager::SetListenerPosition", (guest::Adapt<&ManagerSetListenerPosition>), "r3, r4",      \
      "manager + 1456", "never")                                                                                  \
    X(82117E10, "AudioManager::SetListenerOrientation", (guest::Adapt<&ManagerSetListenerOrientation>),          \
      "r3, r4, r5", "manager + 1456", "never")                                                                    \
    X(82117E18, "AudioManager::SetListenerVelocity", (guest::Adapt<&ManagerSetListenerVelocity>), "r3, r4",      \
      "manager + 1456", "never")                                                                                  \
    X(82117EA8, "AudioManager::GetEngine", (guest::Adapt<&ManagerGetEngine>), "r3", "receiver + 12", "never")    \
    X(82118190, "AudioManager::ReleaseBank", (AdaptTwo<&ManagerReleaseBank, &__imp__sub_82118190, true>),        \
      "r3, r4", "the pair, or the manager for an empty slot", "bad slot")                                         \
    X(82118200, "AudioManager::IsBankLoading", (AdaptTwo<&ManagerIsBankLoading, &__imp__sub_82118200, false>),   \
      "r3, r4", "0 or 1", "bad slot")                                                                             \
    X(821182E0, "AudioManager::IsBankSlotEmpty",                                                                  \
      (AdaptTwo<&ManagerIsBankSlotEmpty, &__imp__sub_821182E0, false>), "r3, r4", "0 or 1", "bad slot")           \
    X(82118400, "AudioManager::GetSoundBank", (AdaptTwo<&ManagerGetSoundBank, &__imp__sub_82118400, false>),     \
      "r3 (manager + 8), r4", "the sound bank holder", "bad slot")                                                \
    X(821173F0, "Sound::Start", (guest::Adapt<&SoundStart>), "r3", "unchanged", "never")                          \
    X(82117568, "Sound::Set3D", (guest::Adapt<&SoundSet3D>), "r3, r4", "unchanged", "never")                      \
    X(82117560, "Sound::SetPosition", (guest::Adapt<&SoundSetPosition>), "r3, r4", "the emitter's address",      \
      "never")                                                                                                    \
    X(821175B8, "Sound::IsBank", (guest::Adapt<&SoundIsBank>), "r3, r4", "0 or 1", "never")                       \
    X(82117578, "Sound::IsCue", (guest::Adapt<&SoundIsCue>), "r3, r4", "0 or 1", "never")                         \
    X(8259C9B0, "Emitter::Emitter", (guest::Adapt<&EmitterConstruct>), "r3", "unchanged", "never")                \
    X(8259D3D8, "SoundBankHolder::SoundBankHolder", (guest::Adapt<&SoundBankHolderConstruct>), "r3",             \
      "unchanged", "never")                                                                                       \
    X(8259D418, "WaveBankHolder::WaveBankHolder", (guest::Adapt<&WaveBankHolderConstruct>), "r3", "unchanged",   \
      "never")                                                                                                    \
    X(82118B58, "AudioManager::IsCuePlaying", (guest::Adapt<&ManagerIsCuePlaying>), "r3, r4, r5", "0 or 1",      \
      "never")                                                                                                    \
    X(82118720, "DelegateClone", (AdaptOne<&DelegateClone, &__imp__sub_82118720, false>), "r3", "the copy",      \
      "native heap not active, or its allocation declines")                                                       \
    X(82480710, "X3DAudioInitialize", (AdaptX3DAudioInitialize),                                                  \
      "r3 (speaker mask), f1 (speed of sound), r5 (instance)", "0", "never")                                      \
    X(8259CE10, "AudioEngine::Start3D", (AdaptAudioEngineStart3D), "r3", "0 (f1 the speed of sound)", "never")       \
    X(82117AD8, "WaveBankHolderDelete", (AdaptOne<&WaveBankHolderDelete, &__imp__sub_82117AD8, true>), "r3",     \
      "the freed holder, or r3 when the word was 0",                                                              \
      "native heap not active; the handle is open; the block is not the native heap's")                          \
    X(82117B30, "SoundBankHolderDelete", (AdaptOne<&SoundBankHolderDelete, &__imp__sub_82117B30, true>), "r3",   \
      "the freed holder, or r3 when the word was 0",                                                              \
      "native heap not active; the block is not the native heap's")

namespace sound_cues {

// The overrides have C linkage: defined here, they are the global sub_<X>.
#define SOUND_CUE_OVERRIDE(address, name, adapter, arguments, r3_afterwards, declines) \
    QEL_OVERRIDE(sub_##address, native_sound_cues, (&adapter))
SOUND_CUE_ROWS(SOUND_CUE_OVERRIDE)
#undef SOUND_CUE_OVERRIDE

#define SOUND_CUE_ROW(address, name, adapter, arguments, r3_afterwards, declines)                               \
    OverrideEntry{{0x##address##u, "sub_" #address " " name, &__imp__sub_##address, &adapter,                  \
                   &FLAGS_native_sound_cues_storage_},                                                            \
                  arguments, r3_afterwards, declines},
constexpr std::array<OverrideEntry, kOverrideCount> kRows = {{SOUND_CUE_ROWS(SOUND_CUE_ROW)}};
#undef SOUND_CUE_ROW

constexpr bool AddressesUnique() {
    for (size_t i = 0; i < kOverrideCount; ++i)
        for (size_t j = i + 1; j < kOverrideCount; ++j)
            if (kRows[i].row.address == kRows[j].row.address) return false;
    return true;
}
static_assert(AddressesUnique());

const std::array<OverrideEntry, kOverrideCount> kOverrides = kRows;

}  // namespace sound_cues
