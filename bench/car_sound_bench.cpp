// A tick's 3D placement of the cars' sounds, CarSound::Update3D
// (0x8210F820) on seven active records, translated, against a host model of
// its steps, in one run (bench_support::RunPaired; "native" in the counters
// is the translated code, "host" the model): remote cars seen from the
// in-car view, so that every step but the own view's runs, the fly-by's
// distance test included. The platform's 3D calculation is a stand-in bound
// at its address that writes zero gains and the one word as the Doppler
// factor, as the silent stand-in does; both sides call it. Counters:
// nanoseconds per tick of seven placements, and tick_share, the translated
// tick's median as a share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "guest/bound_body.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/car_sounds.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace pl = car_sounds::place;
namespace w = car_sounds::words;

constexpr int kRounds = 30;
constexpr int64_t kTicksPerRound = 1024;
constexpr uint32_t kRecords = 0x48000010u;
constexpr uint32_t kRaceData = 0x49000000u, kViewTable = 0x4A000000u, kViewport0 = 0x4A001000u;
constexpr uint32_t kCars = 0x4B000000u, kBodies = 0x4C000000u, kMatrices = 0x4D000000u;
constexpr double kTickNs = 1e9 / 30.0;

uint32_t Word(uint8_t* base, uint32_t a) { return guest::load_be<uint32_t>(base, a); }
float F(uint8_t* base, uint32_t a) { return guest::load_be<float>(base, a); }
void Put(uint8_t* base, uint32_t a, uint32_t v) { guest::store_be<uint32_t>(base, a, v); }
void PutF(uint8_t* base, uint32_t a, float v) { guest::store_be<float>(base, a, v); }

// The 3D calculation's stand-in: six zero gains, a zero reverb level, the one word.
void Calculate3D(PPCContext& ctx, uint8_t* base) {
    const uint32_t results = static_cast<uint32_t>(ctx.r7);
    const uint32_t matrix = Word(base, results);
    for (uint32_t i = 0; i < 6; ++i) Put(base, matrix + 4 * i, 0);
    Put(base, results + 24, 0);
    Put(base, results + 28, Word(base, w::kOne));
}

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        uint8_t* base = image.base();
        Put(base, pl::kRaceData, kRaceData);
        Put(base, kRaceData + pl::kSetupOrigin, 3);
        Put(base, kRaceData + pl::kRaceMode, 2);
        Put(base, pl::kViewports, kViewTable);
        Put(base, kViewTable, kViewport0);
        Put(base, kViewport0 + pl::kViewKind, 1);
        for (uint32_t i = 0; i < cs::kRecordCount; ++i) {
            const uint32_t r = cs::Record(kRecords, i), car = kCars + 0x2000 * i, body = kBodies + 0x400 * i;
            Put(base, r + rec::kMatrixPointer, kMatrices + 0x40 * i);
            Put(base, car + pl::kVehicleBody, body);
            PutF(base, body + 208, 10.0f * static_cast<float>(i));
            PutF(base, body + 212, 0.5f);
            PutF(base, body + 216, -3.0f);
        }
        kivo::runtime::BindFunction(cs::fn::kCalculate3D, &Calculate3D);
    }

    // The placement's steps as the record's rules give them, for a remote
    // car in the in-car view.
    void HostPlace(PPCContext& ctx, uint32_t r) {
        uint8_t* base = image.base();
        const uint32_t pass = pl::kPass0;
        const uint32_t car = kCars + 0x2000 * ((r - kRecords) / cs::kRecordSize);
        const uint32_t body = Word(base, car + pl::kVehicleBody);
        const float f1 = F(base, w::kVelocityScale), f2 = F(base, w::kVelocityScale2);
        for (uint32_t k = 0; k < 3; ++k) {
            const float e = F(base, body + 208 + 4 * k), g = F(base, pass + pl::kPassPosition + 4 * k);
            PutF(base, r + rec::kEmitterVelocity + 4 * k, ((e - F(base, r + rec::kPreviousEmitter + 4 * k)) * f1) * f2);
            PutF(base, r + rec::kListenerVelocity + 4 * k, ((g - F(base, r + rec::kPreviousListener + 4 * k)) * f1) * f2);
            PutF(base, r + rec::kPreviousEmitter + 4 * k, e);
            PutF(base, r + rec::kEmitterPosition + 4 * k, e);
            PutF(base, r + rec::kPreviousListener + 4 * k, g);
            PutF(base, r + rec::kListenerPosition + 4 * k, g);
        }
        Put(base, r + rec::kListenerFront, Word(base, pass + pl::kPassFrontX));
        Put(base, r + rec::kListenerFront + 4, Word(base, w::kZero));
        Put(base, r + rec::kListenerFront + 8, Word(base, pass + pl::kPassFrontZ));
        ctx.r3 = cs::k3DHandle;
        ctx.r4 = r + rec::kListener;
        ctx.r5 = r + rec::kEmitter;
        ctx.r6 = pl::kCalculateFlags;
        ctx.r7 = r + rec::kResults;
        Calculate3D(ctx, base);
        const float v = F(base, cs::kMasterGain);
        const uint32_t matrix = Word(base, r + rec::kMatrixPointer);
        const float reverb = F(base, r + rec::kReverbLevel) * v;
        for (uint32_t i = 0; i < 6; ++i) {
            guest::store_be<uint8_t>(base, r + rec::kDirectEntries + 8 * i, static_cast<uint8_t>(i));
            PutF(base, r + rec::kDirectEntries + 8 * i + 4, F(base, matrix + 4 * i) * v);
            guest::store_be<uint8_t>(base, r + rec::kReverbEntries + 8 * i, static_cast<uint8_t>(i));
            PutF(base, r + rec::kReverbEntries + 8 * i + 4, reverb);
        }
        const auto header = [&](uint32_t at, uint8_t byte, uint32_t pointer) {
            guest::store_be<uint8_t>(base, r + at, byte);
            Put(base, r + at + 4, r + pointer);
        };
        header(rec::kDirectMap, 6, rec::kDirectEntries);
        header(rec::kReverbMap, 6, rec::kReverbEntries);
        header(rec::kOutputEntries, 0, rec::kDirectMap);
        header(rec::kOutputEntries + 8, 1, rec::kReverbMap);
        header(rec::kOutputSet, 2, rec::kOutputEntries);
        uint32_t flyby = 0;
        float d2 = 0;
        for (uint32_t k : {1u, 0u, 2u}) {
            const float d = F(base, r + rec::kListenerPosition + 4 * k) - F(base, r + rec::kEmitterPosition + 4 * k);
            d2 = k == 1 ? d * d : std::fmaf(d, d, d2);
        }
        const float o = F(base, w::kOne), doppler = F(base, r + rec::kDoppler), previous = F(base, r + rec::kPreviousDoppler);
        if (d2 < F(base, w::kFlyByDistance) && previous - doppler > F(base, w::kFlyByDrop) && previous > o && doppler < o)
            flyby = 1;
        Put(base, r + rec::kFlyByFlag, flyby);
        Put(base, r + rec::kPreviousDoppler, Word(base, r + rec::kDoppler));
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

void BM_CarSoundPlacement(benchmark::State& state) {
    World world;
    PPCContext translated = world.ctx, host = world.ctx;
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&] {
                for (int64_t t = 0; t < kTicksPerRound; ++t)
                    for (uint32_t i = 0; i < cs::kRecordCount; ++i) {
                        translated.r3 = cs::Record(kRecords, i);
                        translated.r4 = 0;
                        translated.r5 = kCars + 0x2000 * i;
                        sub_8210F820(translated, world.image.base());
                    }
                return kTicksPerRound;
            },
            [&] {
                for (int64_t t = 0; t < kTicksPerRound; ++t)
                    for (uint32_t i = 0; i < cs::kRecordCount; ++i) world.HostPlace(host, cs::Record(kRecords, i));
                return kTicksPerRound;
            });
    }
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}

BENCHMARK(BM_CarSoundPlacement)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
