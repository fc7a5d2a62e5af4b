// The audio manager's per-frame update with 32 playing one-shot sounds, half
// of them 3D, and the "is it playing" test over them, translated, against a
// host model of the rules, in one run (bench_support::RunPaired; "native" in
// the counters is the translated code, "host" the model).
//
// The world: a manager with three loaded bank slots (none released), no cue
// engine (the silent platform) and its settings job not finished; 32 sounds
// in its one-shot list, each with its emitter and cue, every cue playing.
// What runs translated is the program's own code: AudioManager::Update, the
// engine's work, the idle banks' release, Sound::Update with the emitter's
// tests, the owner's listener and engine, AudioEngine::Calculate3D (over the
// platform's 3D calculation, which the silent platform stands in for), the
// finished sounds' removal and AudioManager::IsCuePlaying. The cue's state
// is the one stand-in, a host function in the cue's table that both sides
// call. Counters: update_ns and query_ns (one IsCuePlaying, the mean over a
// sweep of the 32 sounds' bank and cue), each with its host figure, and
// tick_share, one translated update and a sweep of 32 queries as a share of
// the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/audio_manager.h"
#include "records/bank_pairs.h"
#include "records/sound_cues.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace am = audio_manager;
namespace sc = sound_cues;
namespace sd = sound_cues::sound;
namespace pr = bank_pairs::pair;
namespace cue_slot = audio_engine::cue_slot;

constexpr int kRounds = 30;
constexpr int64_t kUpdatesPerRound = 1024;
constexpr uint32_t kSounds = 32;
constexpr uint32_t kSlots = 3;
constexpr uint32_t kManager = 0x48000000u;
constexpr uint32_t kBlocks = 0x48010000u;  // slot storage, pairs, list nodes, sounds, emitters, cues
constexpr uint32_t kCueTable = 0x48008000u;
// Host code at guest addresses of the bench's choosing: the cue's state and
// the sound-owner interface's engine entry (the title's -4 adjustment).
constexpr uint32_t kCueState = 0x825EF000u;
constexpr uint32_t kOwnerEngine = 0x825EF010u;
constexpr uint32_t kPlayingState = 0x08;  // neither stopped (0x20) nor merely prepared
constexpr double kTickNs = 1e9 / 30.0;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
uint8_t Byte(const uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }

// The cue's state query, slot 2 of its table: (cue, address of the state word).
void CueState(PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), kPlayingState);
}

// The sound-owner interface's engine: interface - 4 is the bank-owner
// interface, whose GetEngine answers interface + 12.
void OwnerEngine(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = static_cast<uint32_t>(ctx.r3) - (am::kSoundOwner - am::kBankOwner);
    sub_82117EA8(ctx, base);
}

uint32_t SoundAt(uint32_t i) { return kBlocks + 0x1000 + 32 * i; }
uint32_t EmitterAt(uint32_t i) { return kBlocks + 0x2000 + 0x140 * i; }
uint32_t CueAt(uint32_t i) { return kBlocks + 0x6000 + 16 * i; }
uint32_t BankOf(uint32_t i) { return i % kSlots; }
uint32_t CueWordOf(uint32_t i) { return 0x10 + i; }

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
        auto put = [&](uint32_t address, uint32_t value) { image.Write<uint32_t>(address, value); };
        // The sound-owner interface; its listener and engine entries.
        put(kManager + am::kSoundOwner, am::kSoundOwnerTable);
        put(am::kSoundOwnerTable + 4 * sc::owner::kSlotListener, am::fn::kGetListener);
        put(am::kSoundOwnerTable + 4 * sc::owner::kSlotEngine, kOwnerEngine);
        image.PlaceInLookupTable(kOwnerEngine, &OwnerEngine);
        // No cue engine; the settings job not finished.
        put(kManager + am::kEngine + audio_engine::engine::kEngine, 0);
        put(kManager + am::kJob + am::job::kState, 0);
        // Three loaded pairs, none released.
        const uint32_t storage = kBlocks;
        for (uint32_t s = 0; s < kSlots; ++s) {
            const uint32_t pair = kBlocks + 0x100 + 0x80 * s;
            put(storage + 4 * s, pair);
            image.Write<uint8_t>(pair + pr::kReleased, 0);
            image.Write<uint8_t>(pair + pr::kWaveReady, 1);
            image.Write<uint8_t>(pair + pr::kSoundReady, 1);
        }
        put(kManager + am::kSlotsFirst, storage);
        put(kManager + am::kSlotsEnd, storage + 4 * kSlots);
        put(kManager + am::kSlotsStorageEnd, storage + 4 * kSlots);
        // The cue's table: its state query.
        put(kCueTable + 4 * cue_slot::kState, kCueState);
        image.PlaceInLookupTable(kCueState, &CueState);
        // The one-shot list: a head and 32 nodes, each with its sound.
        const uint32_t head = kBlocks + 0xA000;
        uint32_t previous = head;
        for (uint32_t i = 0; i < kSounds; ++i) {
            const uint32_t node = head + 16 * (i + 1), sound = SoundAt(i);
            put(node + sc::list::kPrevious, previous);
            put(previous + sc::list::kNext, node);
            put(node + sc::list::kElement, sound);
            put(sound + sd::kOwner, kManager + am::kSoundOwner);
            put(sound + sd::kEmitter, EmitterAt(i));
            image.Write<uint8_t>(sound + sd::k3D, i % 2);
            image.Write<uint8_t>(sound + sd::kLoop, 0);
            image.Write<uint8_t>(sound + sd::kPlaying, 1);
            image.Write<uint8_t>(sound + sd::kStartRequested, 0);
            put(sound + sd::kId, 0);
            put(sound + sd::kBank, BankOf(i));
            put(sound + sd::kCue, CueWordOf(i));
            put(EmitterAt(i) + sc::emitter::kCue, CueAt(i));
            put(CueAt(i), kCueTable);
            previous = node;
        }
        put(previous + sc::list::kNext, head);
        put(head + sc::list::kPrevious, previous);
        put(kManager + am::kOneShots + am::kListHead, head);
        put(kManager + am::kOneShots + am::kListCount, kSounds);
        put(kManager + am::kTracked + am::kListHead, 0);
    }

    // The cue's state through its table, as the emitter's tests ask it.
    uint32_t StateOf(PPCContext& ctx, uint32_t cue) {
        uint8_t* base = image.base();
        ctx.r3 = cue;
        ctx.r4 = kStateWord;
        CueState(ctx, base);
        return Word(base, kStateWord);
    }
    // Emitter::IsPlaying: 1 without a cue, else 1 unless the cue has stopped.
    bool EmitterPlaying(PPCContext& ctx, uint32_t emitter) {
        const uint32_t cue = Word(image.base(), emitter + sc::emitter::kCue);
        return cue == 0 || (StateOf(ctx, cue) & cue_slot::kStoppedBit) == 0;
    }

    // The update's steps as the rules give them: the engine's work (none
    // without a cue engine), the job's completion (its state is not 3), the
    // idle banks' release twice (no pair is released), every one-shot
    // sound's update, the finished sounds' removal (none has finished).
    void HostUpdate(PPCContext& ctx) {
        uint8_t* base = image.base();
        if (Word(base, kManager + am::kEngine + audio_engine::engine::kEngine) != 0) std::abort();
        if (Word(base, kManager + am::kJob + am::job::kState) == am::job::kFinished) std::abort();
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t at = Word(base, kManager + am::kSlotsFirst); at < Word(base, kManager + am::kSlotsEnd);
                 at += 4) {
                const uint32_t pair = Word(base, at);
                if (pair != 0 && Byte(base, pair + pr::kReleased) != 0) std::abort();
            }
        }
        const uint32_t head = Word(base, kManager + am::kOneShots + am::kListHead);
        for (uint32_t node = Word(base, head); node != head; node = Word(base, node)) {
            const uint32_t sound = Word(base, node + sc::list::kElement);
            const uint32_t emitter = Word(base, sound + sd::kEmitter);
            if (emitter == 0) continue;
            if (Byte(base, sound + sd::kStartRequested) != 0) std::abort();  // every cue already plays
            if (Byte(base, sound + sd::k3D) != 0 && EmitterPlaying(ctx, emitter)) {
                // The listener (owner + 1448) and the engine (manager + 16) go
                // to the platform's 3D calculation, which writes nothing here.
                g_sink = Word(base, sound + sd::kOwner) + (am::kListener - am::kSoundOwner);
            }
            if (EmitterPlaying(ctx, emitter)) {
                guest::store_be<uint8_t>(base, sound + sd::kPlaying, 1);
            } else {
                std::abort();  // the bench's cues never stop
            }
        }
        for (uint32_t node = Word(base, head); node != head; node = Word(base, node)) {
            const uint32_t emitter = Word(base, Word(base, node + sc::list::kElement) + sd::kEmitter);
            if (emitter == 0 || !EmitterPlaying(ctx, emitter)) std::abort();
        }
    }

    // IsCuePlaying: 1 when a one-shot sound has the bank and the cue word.
    uint32_t HostIsCuePlaying(uint32_t bank, uint32_t cue) {
        const uint8_t* base = image.base();
        const uint32_t head = Word(base, kManager + am::kOneShots + am::kListHead);
        for (uint32_t node = Word(base, head); node != head; node = Word(base, node)) {
            const uint32_t sound = Word(base, node + sc::list::kElement);
            if (Word(base, sound + sd::kBank) == bank && Word(base, sound + sd::kCue) == cue) return 1;
        }
        return 0;
    }

    uint32_t IsCuePlaying(PPCContext& ctx, uint32_t bank, uint32_t cue) {
        image.Write<uint32_t>(kBankWord, bank);
        image.Write<uint32_t>(kCueWord, cue);
        ctx.r3 = kManager;
        ctx.r4 = kBankWord;
        ctx.r5 = kCueWord;
        sub_82118B58(ctx, image.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    static constexpr uint32_t kStateWord = 0x48009000u;
    static constexpr uint32_t kBankWord = 0x48009010u, kCueWord = 0x48009014u;
    volatile uint32_t g_sink = 0;
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

// Both sides agree before anything is timed: after an update every sound is
// listed and playing, each sound's bank and cue is playing, another cue not.
void CheckAgreement(World& world, PPCContext& translated, PPCContext& host) {
    translated.r3 = kManager;
    sub_82119118(translated, world.image.base());
    world.HostUpdate(host);
    bool agree = Word(world.image.base(), kManager + am::kOneShots + am::kListCount) == kSounds;
    for (uint32_t i = 0; i < kSounds; ++i) {
        agree = agree && Byte(world.image.base(), SoundAt(i) + sd::kPlaying) == 1;
        agree = agree && world.IsCuePlaying(translated, BankOf(i), CueWordOf(i)) == 1 &&
                world.HostIsCuePlaying(BankOf(i), CueWordOf(i)) == 1;
    }
    agree = agree && world.IsCuePlaying(translated, 0, 0x7777) == 0 && world.HostIsCuePlaying(0, 0x7777) == 0;
    if (!agree) {
        std::fprintf(stderr, "sound cues benchmark: the translated update or test and the model disagree\n");
        std::abort();
    }
}

void BM_SoundCuesUpdateAndTest(benchmark::State& state) {
    World world;
    PPCContext translated = world.ctx, host = world.ctx;
    CheckAgreement(world, translated, host);
    bench_support::PairedTimes update, query;
    for (auto _ : state) {
        update = bench_support::RunPaired(
            kRounds,
            [&] {
                for (int64_t n = 0; n < kUpdatesPerRound; ++n) {
                    translated.r3 = kManager;
                    sub_82119118(translated, world.image.base());
                }
                return kUpdatesPerRound;
            },
            [&] {
                for (int64_t n = 0; n < kUpdatesPerRound; ++n) world.HostUpdate(host);
                return kUpdatesPerRound;
            });
        query = bench_support::RunPaired(
            kRounds,
            [&] {
                uint32_t found = 0;
                for (int64_t n = 0; n < kUpdatesPerRound; ++n) {
                    for (uint32_t i = 0; i < kSounds; ++i) found += world.IsCuePlaying(translated, BankOf(i), CueWordOf(i));
                }
                world.g_sink = found;
                return kUpdatesPerRound * kSounds;
            },
            [&] {
                uint32_t found = 0;
                for (int64_t n = 0; n < kUpdatesPerRound; ++n) {
                    for (uint32_t i = 0; i < kSounds; ++i) found += world.HostIsCuePlaying(BankOf(i), CueWordOf(i));
                }
                world.g_sink = found;
                return kUpdatesPerRound * kSounds;
            });
    }
    state.counters["update_ns"] = update.native.median_ns;
    state.counters["update_host_ns"] = update.host.median_ns;
    state.counters["update_ratio"] = update.RatioOfMedians();
    state.counters["query_ns"] = query.native.median_ns;
    state.counters["query_host_ns"] = query.host.median_ns;
    state.counters["query_ratio"] = query.RatioOfMedians();
    state.counters["tick_share"] = (update.native.median_ns + kSounds * query.native.median_ns) / kTickNs;
}

BENCHMARK(BM_SoundCuesUpdateAndTest)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
