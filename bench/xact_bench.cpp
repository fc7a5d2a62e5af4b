// XACT's natives against their translations (the switch off, then on): the
// name hash over the names of a settings file the tests' builder wrote;
// pairs of a push back (a node pool's Alloc and its linking) and a Free on a
// pool with free nodes; and a sound's volume in a category three levels
// deep; a sound bank's GetCueRecord and its event walk (FirstEvent, then
// NextEvent to the list's end) over a bank of 500 cues; and the region of
// an XMA wave with a 64-value seek table (its wave entry set, the loop's
// bytes found twice). Counters: nanoseconds per hash, per pair, per volume,
// per cue record, per walk, per region.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/xact.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/xact_settings_file.h"
#include "support/xact_sound_bank_file.h"
#include "support/xact_wave_bank_file.h"
#include "xact/flags.h"
#include "xact/node_pools.h"

namespace {

namespace file = test_support::xact_file;
namespace xs = xact::settings;
namespace xo = xact::sound;

// Times XACT routines on guest memory that each benchmark builds for itself, so nothing in the
// image carries over between runs. World holds the settings, sound and node pool, BankWorld a
// sound bank with its event cursor, and WaveRegion sets up its own wave bank. Setup comes first,
// then a ScopedSwitch picks native or translated code for the timed loop. The loop loads the
// argument registers and enters the same guest function either way, except that the native push
// back is called as a host function.
constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
constexpr uint32_t kEngine = test_support::kScratch + 0x2800u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x3000u;
// Each per-category array sits at 16 times its field offset from here, so the offsets must stay
// below 256 or an array would run into kSound.
constexpr uint32_t kArrays = test_support::kScratch + 0x8000u;
constexpr uint32_t kSound = test_support::kScratch + 0x9000u;
constexpr uint32_t kHolder = test_support::kScratch + 0x9100u;
constexpr uint32_t kRecord = test_support::kScratch + 0x9200u;
constexpr uint32_t kPool = test_support::kScratch + 0xA000u;

file::Description Settings() {
    file::Description d;
    // The fourth value links a category to its parent: Engines to 1 (Music), Music to 0 (Global),
    // and Global has 0xFFFF for none. That is the three-level chain behind the volume benchmark.
    d.categories = {{"Global", 8, 1, 0xFFFF, 180, 1}, {"Music", 2, 5, 0, 201, 0}, {"Engines", 3, 2, 1, 90, 1}};
    for (int k = 0; k < 29; ++k) d.variables.push_back({"Variable_" + std::to_string(k * 37), 0.5f});
    // HashNames passes the same 31 in r5; change both together.
    d.buckets = 31;
    return d;
}

struct World {
    test_support::GuestImage image;
    file::Layout layout{};
    std::vector<uint32_t> names;
    PPCContext ctx = test_support::MakeContext();
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        file::WriteSettingsClassTable(image);
        const file::Description d = Settings();
        layout = file::Write(image, kBuffer, d);
        // Name addresses are worked out from the order of the texts: categories, then variables,
        // each with one terminator byte. Global takes 7 bytes, so Music starts at offset 7,
        // Engines at 13 and Variable_0 at 21. If the builder's order changed, these would point
        // into the middle of names.
        uint32_t at = kBuffer + layout.texts;
        for (const auto& c : d.categories) names.push_back(at), at += static_cast<uint32_t>(c.name.size()) + 1;
        for (const auto& v : d.variables) names.push_back(at), at += static_cast<uint32_t>(v.name.size()) + 1;
        file::ConstructSettings(image, kSettings, kEngine, kBuffer);
        for (const uint32_t field : {xs::kInstanceCounts, xs::kArray108, xs::kArray112, xs::kVolumes}) {
            Put(kSettings + field, kArrays + 0x10u * field);
            // Three entries, one per category. 0x3F400000 is the bit pattern of the float 0.75;
            // the other arrays hold the integer 1.
            for (uint32_t c = 0; c < 3; ++c) Put(kArrays + 0x10u * field + 4 * c, field == xs::kVolumes ? 0x3F400000u : 1u);
        }
        // SoundVolume passes only the sound, so the rest hangs off it: its engine leads to the
        // settings, and its record names category 2, the deepest one.
        Put(kEngine + xact::kEngineSettings, kSettings);
        Put(kSound + xo::kRecord, kRecord);
        Put(kSound + xo::kEngine, kEngine);
        Put(kSound + xo::kFactorHolder, kHolder);
        image.Write<uint16_t>(kRecord + xo::kRecordCategory, 2);
        for (const uint32_t f : {kHolder + xo::kHeldFactor, kSound + xo::kFactorY, kSound + xo::kFactorZ, kSound + xo::kFactorA})
            image.Write<float>(f, 0.875f);
        xact::NodePoolConstruct(image.base(), kPool);
    }
    void Put(uint32_t address, uint32_t value) const { image.Write<uint32_t>(address, value); }
};

void HashNames(benchmark::State& state, bool native) {
    World w;
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    size_t k = 0;
    for (auto _ : state) {
        w.ctx.r4 = w.names[k];
        w.ctx.r5 = 31;
        sub_825BFC50(w.ctx, w.image.base());
        benchmark::DoNotOptimize(w.ctx.r3);
        // Steps through all 32 names, 5 to 13 characters long, and wraps without a division.
        k = k + 1 == w.names.size() ? 0 : k + 1;
    }
}

void PushBackAndFree(benchmark::State& state, bool native) {
    World w;
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    uint8_t* base = w.image.base();
    for (auto _ : state) {
        uint32_t node;
        if (native) {
            node = xact::NodePoolPushBack(base, kPool, 7);
        } else {
            w.ctx.r3 = kPool;
            w.ctx.r4 = 7;
            sub_825C60C0(w.ctx, base);
            node = static_cast<uint32_t>(w.ctx.r3);
        }
        // After the guest push r3 holds the new node, so the pool has to be loaded again. Freeing
        // the node in the same iteration keeps the pool from growing.
        w.ctx.r3 = kPool;
        w.ctx.r4 = node;
        sub_825C2C60(w.ctx, base);
    }
}

void SoundVolume(benchmark::State& state, bool native) {
    World w;
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    for (auto _ : state) {
        w.ctx.r3 = kSound;
        sub_825CB5E8(w.ctx, w.image.base());
        benchmark::DoNotOptimize(w.ctx.f1);
    }
}

constexpr uint32_t kBank = test_support::kScratch + 0xB000u;
constexpr uint32_t kCursor = test_support::kScratch + 0xB200u;
constexpr uint32_t kBankImage = test_support::kScratch + 0x10000u;

struct BankWorld {
    test_support::GuestImage image;
    test_support::xact_bank::Layout layout;
    PPCContext ctx = test_support::MakeContext();
    BankWorld() {
        namespace bank = test_support::xact_bank;
        bank::Description d;
        d.simple_cues.assign(500, 0x01);
        std::vector<bank::Event> events;
        // The first field runs from 0 to 20 and then from 0 to 2 again, so the 24 events cover 21
        // values.
        for (uint8_t k = 0; k < 24; ++k) events.push_back({static_cast<uint8_t>(k % 21), 2});
        d.event_lists = {events};
        bank::WriteBankClassTable(image);
        layout = bank::Write(image, kBankImage, d);
        bank::PlaceBank(image, kBank, kBankImage, layout.size);
        image.Write<uint32_t>(kCursor, layout.event_lists[0]);
    }
};

void CueRecords(benchmark::State& state, bool native) {
    BankWorld w;
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    uint32_t k = 0;
    for (auto _ : state) {
        w.ctx.r3 = kBank;
        w.ctx.r4 = k;
        sub_825C8230(w.ctx, w.image.base());
        benchmark::DoNotOptimize(w.ctx.r3);
        // Must match the 500 cues in BankWorld; a higher index would ask for a cue the bank does
        // not have.
        k = k + 1 == 500 ? 0 : k + 1;
    }
}

void EventWalk(benchmark::State& state, bool native) {
    BankWorld w;
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    for (auto _ : state) {
        w.ctx.r3 = kBank;
        w.ctx.r4 = kCursor;
        sub_825C7F30(w.ctx, w.image.base());
        // The next-event call runs at least once, and zero in r3 ends the walk. r3 also carries
        // the bank in, so it is loaded again before each call.
        do {
            w.ctx.r3 = kBank;
            w.ctx.r4 = kCursor;
            sub_825C7F98(w.ctx, w.image.base());
        } while (w.ctx.r3 != 0);
    }
}

constexpr uint32_t kWaveBank = test_support::kScratch + 0xC000u;
constexpr uint32_t kRegion = test_support::kScratch + 0xC200u;
constexpr uint32_t kWaveData = test_support::kScratch + 0x20000u;

void WaveRegion(benchmark::State& state, bool native) {
    namespace wave = test_support::xact_wave;
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    std::vector<uint32_t> seek;
    // Entries rise from 4096 to 262144, the last equal to the wave's first number below. The
    // 100000 given there falls between entry 24 (98304) and entry 25 (102400), not on an entry.
    for (uint32_t k = 1; k <= 64; ++k) seek.push_back(4096 * k);
    wave::WriteWaveBankClassTable(image);
    const wave::Layout layout =
        wave::Write(image, kWaveData, {"Engines", {{262144, 0, wave::Format(1, 2, 48000), 0, 64 * 65536, 100000, 90000, seek}}});
    wave::PlaceWaveBank(image, kWaveBank, kEngine, layout);
    test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
    for (auto _ : state) {
        ctx.r3 = kWaveBank;
        ctx.r4 = 0;
        ctx.r5 = kRegion;
        sub_825C8440(ctx, image.base());
        benchmark::DoNotOptimize(ctx.r3);
    }
}

// The last argument becomes native, and the middle one is added to the benchmark's name, as in
// HashNames/translated.
BENCHMARK_CAPTURE(HashNames, translated, false);
BENCHMARK_CAPTURE(HashNames, native, true);
BENCHMARK_CAPTURE(PushBackAndFree, translated, false);
BENCHMARK_CAPTURE(PushBackAndFree, native, true);
BENCHMARK_CAPTURE(SoundVolume, translated, false);
BENCHMARK_CAPTURE(SoundVolume, native, true);
BENCHMARK_CAPTURE(CueRecords, translated, false);
BENCHMARK_CAPTURE(CueRecords, native, true);
BENCHMARK_CAPTURE(EventWalk, translated, false);
BENCHMARK_CAPTURE(EventWalk, native, true);
BENCHMARK_CAPTURE(WaveRegion, translated, false);
BENCHMARK_CAPTURE(WaveRegion, native, true);

}  // namespace
