// XACT's overrides behind native_xact. Each reads the switch on every call;
// those that allocate or free also need the native heap for the thread. On
// the native path the flush bits are cleared first; a native that declines
// hands the context on to the translated function, changed only by that.
#include <optional>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/xact_wave_entry.h"
#include "xact/flags.h"
#include "xact/bank_binding.h"
#include "xact/categories.h"
#include "xact/cues.h"
#include "xact/node_pools.h"
#include "xact/settings.h"
#include "xact/sound_banks.h"
#include "xact/sounds.h"
#include "xact/variables.h"
#include "xact/wave_banks.h"
#include "xact/wave_entries.h"
#include "xact/wave_regions.h"

namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

template <bool kHeap>
bool NativeTakes(PPCContext& ctx) {
    if (!FLAGS_native_xact_storage_().get()) return false;
    if constexpr (kHeap) {
        if (!memory::NativeHeapActive()) return false;
    }
    guest::ClearFlushMode(ctx);
    return true;
}

// An optional result into r3; false (declined) when it is empty.
bool Answer(PPCContext& ctx, std::optional<uint32_t> result) {
    if (!result) return false;
    ctx.r3 = *result;
    return true;
}

}  // namespace

// The override sub_<X> of a row: `work` runs with ctx and base when the
// switch (and the native heap for a heap row) lets it, and returns true when
// it handled the call; otherwise the translated function runs.
#define QEL_XACT_OVERRIDE(name, heap, work)                                  \
    extern "C" void name(PPCContext& ctx, uint8_t* base) {                   \
        if (NativeTakes<heap>(ctx) && (work)(ctx, base)) return;            \
        __imp__##name(ctx, base);                                            \
    }

// XACTHashName(r3 owner, r4 name, r5 bucket count) -> r3 the bucket.
QEL_XACT_OVERRIDE(sub_825BFC50, false, ([](PPCContext& c, uint8_t* b) {
    uint32_t bucket = 0;
    if (!xact::HashName(b, Low(c.r4), Low(c.r5), &bucket)) return false;
    c.r3 = bucket;
    return true;
}))

// XACTNodePool::XACTNodePool(r3 pool); r3 keeps the pool.
QEL_XACT_OVERRIDE(sub_825C2060, false, ([](PPCContext& c, uint8_t* b) {
    xact::NodePoolConstruct(b, Low(c.r3));
    c.r3 = Low(c.r3);
    return true;
}))

// XACTNodePool::Alloc(r3 pool) -> r3 the node or 0.
QEL_XACT_OVERRIDE(sub_825C2CC8, true, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::NodePoolAlloc(b, Low(c.r3));
    return true;
}))

// XACTNodePool::Free(r3 pool, r4 node); r3 keeps the pool.
QEL_XACT_OVERRIDE(sub_825C2C60, false, ([](PPCContext& c, uint8_t* b) {
    xact::NodePoolFree(b, Low(c.r3), Low(c.r4));
    c.r3 = Low(c.r3);
    return true;
}))

// XACTNodePool::FreeChunks(r3 pool) -> r3 the pool plus 8, or the pool.
QEL_XACT_OVERRIDE(sub_825C1F30, true, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::NodePoolFreeChunks(b, Low(c.r3));
    return true;
}))

// XACTGlobalSettings::XACTGlobalSettings(r3 this, r4 engine); r3 keeps this.
QEL_XACT_OVERRIDE(sub_825C21B0, false, ([](PPCContext& c, uint8_t* b) {
    xact::GlobalSettingsConstruct(b, Low(c.r3), Low(c.r4));
    c.r3 = Low(c.r3);
    return true;
}))

// The settings' readers: r3 this, r4 the argument -> r3.
QEL_XACT_OVERRIDE(sub_825C2200, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::SettingsGetBuffer(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C2208, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SettingsGetNameBuckets(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C2268, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsGetNameEntry(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C22C8, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsGetPointer(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C23C8, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsGetCategoryRecord(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C2428, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsGetVariableRecord(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C2548, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsGetNameEntryIndex(b, Low(c.r3), Low(c.r4)));
}))
// The set-ups with nothing to do; the rest is XACT's own code.
QEL_XACT_OVERRIDE(sub_825C27C0, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SettingsSetUpDspPreset(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C2910, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SettingsSetUpRpcs(b, Low(c.r3))); }))

// The categories: r3 the settings (or the engine), r4 the category, r5 the
// second category, f1 a volume -> r3.
#define QEL_XACT_CATEGORY_OVERRIDE(name, native)                                 \
    QEL_XACT_OVERRIDE(name, false, ([](PPCContext& c, uint8_t* b) {               \
        return Answer(c, native(b, Low(c.r3), Low(c.r4)));                        \
    }))
QEL_XACT_CATEGORY_OVERRIDE(sub_825C2480, xact::SettingsGetMaxInstances)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C24B0, xact::SettingsGetInstanceBehavior)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C24E8, xact::SettingsGetParentCategory)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C2518, xact::SettingsGetVolumeByte)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C2618, xact::SettingsGetCategoryFlag)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C0598, xact::EngineAddInstance)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C05B0, xact::EngineRemoveInstance)
QEL_XACT_CATEGORY_OVERRIDE(sub_825C0708, xact::EngineGetCategoryFlag)
QEL_XACT_OVERRIDE(sub_825C3548, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsIsInCategory(b, Low(c.r3), Low(c.r4), Low(c.r5)));
}))
QEL_XACT_OVERRIDE(sub_825C4070, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsSetCategoryVolume(b, Low(c.r3), Low(c.r4), c.f1));
}))

// XACTVariable::DeletingDestructor(r3 this, r4 flags) -> r3.
QEL_XACT_OVERRIDE(sub_825C3EE0, true, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::VariableDeletingDestruct(b, Low(c.r3), Low(c.r4)));
}))
// XACTFader::XACTFader(r3 this) and ~XACTFader(r3 this); r3 keeps this.
QEL_XACT_OVERRIDE(sub_825CC0A0, false, ([](PPCContext& c, uint8_t* b) {
    xact::FaderConstruct(b, Low(c.r3));
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CC0D0, false, ([](PPCContext& c, uint8_t* b) {
    xact::FaderDestruct(b, Low(c.r3));
    c.r3 = Low(c.r3);
    return true;
}))
// XACTFader::Step(r3 this) -> r3 0 when idle; a fade under way is XACT's own.
QEL_XACT_OVERRIDE(sub_825CC1D0, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::FaderStep(b, Low(c.r3))); }))

// XACTGlobalSettings::Load(r3 this, r4 buffer, r5, r6, r7) -> r3 0 or 0x8007000E.
QEL_XACT_OVERRIDE(sub_825C26E0, true, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SettingsLoad(b, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7)));
}))

// XACTSound::GetVolume(r3 sound) -> f1 the volume, r3.
QEL_XACT_OVERRIDE(sub_825CB5E8, false, ([](PPCContext& c, uint8_t* b) {
    const xact::SoundVolume volume = xact::SoundGetVolume(b, Low(c.r3));
    if (!volume.handled) return false;
    c.f1 = volume.f1;
    c.r3 = volume.r3;
    return true;
}))
// XACTSound::GetPitch(r3 sound) -> f1.
QEL_XACT_OVERRIDE(sub_825CAC48, false, ([](PPCContext& c, uint8_t* b) {
    c.f1 = xact::SoundGetPitch(b, Low(c.r3));
    return true;
}))
// XACTSound::SetTrackParameter(r3 sound, ...): nothing to do without tracks.
QEL_XACT_OVERRIDE(sub_825CA980, false,
                  ([](PPCContext& c, uint8_t* b) { return xact::SoundSetTrackParameter(b, Low(c.r3)); }))
// XACTComplexSound::GetTrackRecord(r3 sound, r4 track) -> r3 the record.
QEL_XACT_OVERRIDE(sub_825CC9C8, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundGetTrackRecord(b, Low(c.r3), Low(c.r4)));
}))
// XACTSound::SetUpRpcs(r3 sound) -> r3 0 for a sound without RPCs.
QEL_XACT_OVERRIDE(sub_825CB470, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SoundSetUpRpcs(b, Low(c.r3))); }))

// The sound bank's readers: r3 the bank, r4 an offset, a cursor or a cue
// index -> r3.
QEL_XACT_OVERRIDE(sub_825C7AA8, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::SoundBankGetHeader(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C7B70, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SoundBankGetWaveBankNames(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C7C90, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankGetPointer(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C6928, false,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SoundBankGetCueCount(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C7F30, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankFirstEvent(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C7F98, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankNextEvent(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C8230, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankGetCueRecord(b, Low(c.r3), Low(c.r4)));
}))
// The sound bank's listener list: r3 the bank + 4, r4 the listener.
QEL_XACT_OVERRIDE(sub_825C7858, true, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::SoundBankAddListener(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C7758, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::SoundBankRemoveListener(b, Low(c.r3), Low(c.r4));
    return true;
}))

// XACTSoundBankBase's and XACTSoundBank's work (r3 the bank, r4 the engine);
// r3 keeps the bank.
QEL_XACT_OVERRIDE(sub_825C79B8, false, ([](PPCContext& c, uint8_t* b) {
    xact::SoundBankConstruct(b, Low(c.r3), Low(c.r4));
    c.r3 = Low(c.r3);
    return true;
}))
// XACTSoundBank::Load(r3 bank, r4 image, r5 size, r6 flag, r7 attribute
// word) -> r3 0 or 0x8007000E.
QEL_XACT_OVERRIDE(sub_825C7E40, true, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankLoad(b, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7)));
}))

// The wave bank: its constructors' work (r3 the wave bank, r4 the engine;
// r3 keeps it), its readers (r4 an index, r5 a destination) and its
// listener list (r3 the wave bank + 4, r4 the listener).
QEL_XACT_OVERRIDE(sub_825C8310, false, ([](PPCContext& c, uint8_t* b) {
    xact::WaveBankConstruct(b, Low(c.r3), Low(c.r4));
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C8398, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankGetEntry(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C8580, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankGetSeekTable(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C85B8, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankGetName(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C85E8, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankGetEntryCount(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CC320, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::WaveBankGetWaveFormat(b, Low(c.r3), Low(c.r4), Low(c.r5)));
}))
QEL_XACT_OVERRIDE(sub_825C8690, true, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankAddListener(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C8540, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveBankRemoveListener(b, Low(c.r3), Low(c.r4));
    return true;
}))

// The wave entry: r3 the entry, r4 milliseconds or samples, r5 where the
// block offset goes (0 for none).
QEL_XACT_OVERRIDE(sub_825CED88, false, ([](PPCContext& c, uint8_t* b) {
    xact::WaveEntryConstruct(b, Low(c.r3));
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CEE00, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryGetDuration(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CEE10, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryHasLoopRegion(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CEE28, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryGetFormatTag(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CEEA0, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryMsToSamples(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CF080, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::WaveEntrySamplesToBytes(b, Low(c.r3), Low(c.r4), Low(c.r5)));
}))

// Binding a sound bank's wave banks: r3 the bank (or its +8 interface, or
// the engine), r4 an index or a wave bank (or its +4 interface).
QEL_XACT_OVERRIDE(sub_825C7218, true, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankGetWaveBank(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C6A20, true,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::SoundBankReleaseWaveBanks(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C7798, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::SoundBankOnWaveBankGone(b, Low(c.r3), Low(c.r4)));
}))
QEL_XACT_OVERRIDE(sub_825C0408, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::EngineForgetWaveBank(b, Low(c.r3), Low(c.r4)));
}))

// The cue: its constructors' work (r3 the cue, r4 the engine, r5 the bank,
// r6 the cue record, r7 the index; r3 keeps the cue), the engine's cue list
// (r3 the engine, r4 the cue; r3 keeps the engine), its sound, state and
// variables (r4 an index), and its listener list (r3 the cue + 4, r4 the
// listener).
QEL_XACT_OVERRIDE(sub_825C67E8, true, ([](PPCContext& c, uint8_t* b) {
    if (!xact::CueConstruct(b, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7))) return false;
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C1518, false, ([](PPCContext& c, uint8_t* b) {
    xact::EngineAddCue(b, Low(c.r3), Low(c.r4));
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C4FC0, false, ([](PPCContext& c, uint8_t* b) {
    xact::CueDetachSound(b, Low(c.r3));
    c.r3 = Low(c.r3);
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C4D90, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::CueGetStateInternal(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C5758, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::CueFindVariable(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C5E28, true,
                  ([](PPCContext& c, uint8_t* b) { return Answer(c, xact::CueMakeInstanceVariable(b, Low(c.r3))); }))
QEL_XACT_OVERRIDE(sub_825C6140, true, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::CueAddListener(b, Low(c.r3), Low(c.r4));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C6040, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::CueRemoveListener(b, Low(c.r3), Low(c.r4));
    return true;
}))

// The wave entry filled from its wave bank (r3 the entry, r4 the index, r5
// the wave bank; r3 the entry + 12), the play offset the menus share (r3
// any object), and the wave bank's durations (r5 and r6 where they go; r3
// 0) and region (r5 the record; the wave entry where the translated
// function keeps it, r1 - 80).
QEL_XACT_OVERRIDE(sub_825CED98, false, ([](PPCContext& c, uint8_t* b) {
    if (!xact::WaveEntrySet(b, Low(c.r3), Low(c.r4), Low(c.r5))) return false;
    c.r3 = Low(c.r3) + xact::wave_entry::kData;
    return true;
}))
QEL_XACT_OVERRIDE(sub_8220BC28, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryGetPlayOffset(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_825CC380, false, ([](PPCContext& c, uint8_t* b) {
    const auto durations = xact::WaveBankGetWaveDurations(b, Low(c.r3), Low(c.r4));
    if (!durations) return false;
    guest::store_be<uint32_t>(b, Low(c.r5), durations->first);
    guest::store_be<uint32_t>(b, Low(c.r6), durations->second);
    c.r3 = 0;
    return true;
}))
QEL_XACT_OVERRIDE(sub_825C8440, false, ([](PPCContext& c, uint8_t* b) {
    return Answer(c, xact::WaveBankGetWaveRegion(b, Low(c.r3), Low(c.r4), Low(c.r5),
                                                 Low(c.r1) - xact::wave_region::kScratchBelow));
}))

// The loop start and loop length getters the linker folded with the camera
// updater's camera getter and a math library record's word at +32 (r3 any
// object): like the play offset's, they answer whoever calls.
QEL_XACT_OVERRIDE(sub_820A8958, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryGetLoopStart(b, Low(c.r3));
    return true;
}))
QEL_XACT_OVERRIDE(sub_82379D50, false, ([](PPCContext& c, uint8_t* b) {
    c.r3 = xact::WaveEntryGetLoopLength(b, Low(c.r3));
    return true;
}))
