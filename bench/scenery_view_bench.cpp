// The scenery's view set-up (Scenery::DrawView, 0x820F34C8), translated,
// against a host writer of the same words and slots, in one run
// (bench_support::RunPaired; "native" in the counters is the translated
// set-up, "host" the writer). One operation is one call with eight lit cars:
// the six light arrays filled, five projector groups recorded into the
// command list and handed to the collector, the globals published. The
// world is the scenery views suite's (tests/scenery_views/view_world.h):
// the viewport update, the list lookup, the car's colour table and the
// projector camera are its recording stand-ins on the translated side, and
// the host writer writes what they would; the vector picks,
// Vec4::Transform, memcpy, Matrix::Copy and the command list are the
// program's own. The set-up runs once per entry and view: tick_share is a
// frame of 10 entries over the entry and main views (20 calls) as a share of
// the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_views.h"
#include "scenery_views/view_world.h"
#include "support/host_vectors.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace sv = scenery_views;
namespace lt = sv::lights;
namespace svt = scenery_views_test;
namespace tc = test_support::camera;

constexpr int kRounds = 30;
constexpr int64_t kCallsPerRound = 512;
constexpr uint32_t kCallsPerFrame = 10 * 2;
constexpr double kTickNs = 33.3e6;
constexpr uint32_t kCars = 8;
constexpr uint32_t kPassIndex = 4;

using bench_support::Load;
using bench_support::Store;
using bench_support::Transform;
using bench_support::Vec;


Vec NegatedUnit(Vec v) {
    for (float& x : v) x = -x;
    const float s = (0.0f + v[2] * v[2]) + (v[1] * v[1] + v[0] * v[0]);
    if (s == 0.0f) return {0, 0, 0, 0};
    float r = 1.0f / std::sqrt(s);
    const float t = (r * r) * (s * 0.5f) - 0.5f;
    r = -t * r + r;
    return {v[0] * r, v[1] * r, v[2] * r, v[3] * r};
}

void Slot(uint8_t* base, uint32_t at, uint32_t w0, uint32_t w1, uint32_t w2) {
    PPC_STORE_U32(at, w0);
    PPC_STORE_U32(at + 4, w1);
    PPC_STORE_U32(at + 8, w2);
}

// The host writer of one call: the words and slots the set-up writes, in
// the world the benchmark built (every car lit, the list at `first`).
void HostView(svt::ViewWorld& w, uint32_t first) {
    uint8_t* base = w.base();
    const uint32_t scene = svt::kScene, view = svt::kView;
    const uint32_t pass = camera_pass::Pass(kPassIndex);
    PPC_STORE_U32(view + sv::view::kPass, pass);
    const float z = std::bit_cast<float>(PPC_LOAD_U32(sv::k::kZero));
    const float e = std::bit_cast<float>(PPC_LOAD_U32(sv::k::kOne));
    for (uint32_t s = 0; s < lt::kSlots; ++s) {
        Store(base, lt::Slot(lt::kColourA, s), {z, z, z, z});
        Store(base, lt::Slot(lt::kColourB, s), {z, z, z, z});
    }
    const Vec offset = Load(base, scene + sv::scene::kLightOffset);
    const Vec scale_a = Load(base, scene + sv::scene::kScaleA), scale_b = Load(base, scene + sv::scene::kScaleB);
    uint32_t slot_at = first;
    for (uint32_t s = 0; s < kCars; ++s) {
        const uint32_t car = w.Car(s);
        const bool alternate = (PPC_LOAD_U8(car + 4295) & 0x40) != 0;
        std::array<float, 16> m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = std::bit_cast<float>(PPC_LOAD_U32(car + sv::car::kWorld + 4 * k));
        const Vec p = Transform(m, offset);
        for (uint32_t k = 12; k < 16; ++k) m[k] = z;
        const Vec n = NegatedUnit(Transform(m, Load(base, scene + (alternate ? 5408 : 5392))));
        const Vec k1 = svt::ViewWorld::TableColour(2 * s), k2 = svt::ViewWorld::TableColour(2 * s + 1);
        Store(base, lt::Slot(lt::kPosition, s), p);
        Store(base, lt::Slot(lt::kSecond, s), Load(base, scene + (alternate ? 5472 : 5456)));
        Store(base, lt::Slot(lt::kColourA, s), {k1[0] * scale_a[0], k1[1] * scale_a[1], k1[2] * scale_a[2], e});
        Store(base, lt::Slot(lt::kColourB, s), {k2[0] * scale_b[0], k2[1] * scale_b[1], k2[2] * scale_b[2], e});
        Store(base, lt::Slot(lt::kDirection, s), n);
        Store(base, lt::Slot(lt::kThird, s), Load(base, scene + sv::scene::kThird));
        if (s >= lt::kProjectors) continue;
        PPC_STORE_U16(slot_at + 2, sv::projector::kHeaderKind);
        PPC_STORE_U32(slot_at + 4, 0);
        Slot(base, slot_at + 16, sv::projector::kUploadCommand, sv::projector::kUploadRows, sv::projector::UploadWord(s));
        for (uint32_t q = 0; q < 16; ++q) PPC_STORE_U32(slot_at + 32 + 4 * q, svt::ViewWorld::QWord(s, q));
        Slot(base, slot_at + 96, sv::projector::kEndCommand, 0, 0);
        slot_at += 112;
    }
    for (uint32_t k = 0; k < 16; k += 4) {
        PPC_STORE_U32(sv::global::kSceneVector + k, PPC_LOAD_U32(scene + sv::scene::kPublished + k));
        PPC_STORE_U32(sv::global::kEye + k, PPC_LOAD_U32(pass + camera_pass::kEye + k));
    }
    PPC_STORE_U32(sv::global::kKeyA, svt::kKeyA);
    PPC_STORE_U32(sv::global::kKeyB, svt::kKeyB);
}

struct Bench {
    Bench() : w(test_support::physics::ConstantSet::kPlausible) {
        svt::ViewCase c{"eight", {}, kPassIndex};
        for (uint32_t i = 0; i < kCars; ++i) c.cars.push_back(svt::Lit(1 + i % 2, i % 3 == 1));
        w.Build(c);
        for (uint32_t b = 0; b < command_list::kRecordSize; b += 4)
            list_record.push_back(w.image().Read<uint32_t>(tc::kRecordingList + b));
        first = w.recording().SlotAt(0);
    }
    // The list back between its chunks as it was, and the stand-ins' counts.
    void Reset() {
        for (uint32_t b = 0; b < command_list::kRecordSize; b += 4)
            w.image().Write<uint32_t>(tc::kRecordingList + b, list_record[b / 4]);
        w.ClearRecords();
    }
    std::vector<uint32_t> Words() const {
        std::vector<uint32_t> words;
        for (uint32_t a : svt::ComparedWords()) words.push_back(w.image().Read<uint32_t>(a));
        for (uint32_t a = first; a < first + 112 * lt::kProjectors; a += 4) words.push_back(w.image().Read<uint32_t>(a));
        return words;
    }
    svt::ViewWorld w;
    std::vector<uint32_t> list_record;
    uint32_t first = 0;
};

void BM_DrawViewEightLitCars(benchmark::State& state) {
    Bench b;
    // Both sides write the same words before the timing.
    b.Reset();
    b.w.Run();
    const std::vector<uint32_t> translated = b.Words();
    for (uint32_t a : svt::ComparedWords()) b.w.image().Write<uint32_t>(a, 0);
    for (uint32_t a = b.first; a < b.first + 112 * lt::kProjectors; a += 4)
        b.w.image().Write<uint32_t>(a, tc::ListWordPattern(a));
    HostView(b.w, b.first);
    if (b.Words() != translated) {
        std::fprintf(stderr, "scenery view: the host writer differs from the translated set-up\n");
        std::abort();
    }
    auto run_translated = [&] {
        for (int64_t n = 0; n < kCallsPerRound; ++n) {
            b.Reset();
            b.w.Run();
        }
        return kCallsPerRound;
    };
    auto run_host = [&] {
        for (int64_t n = 0; n < kCallsPerRound; ++n) {
            b.Reset();
            HostView(b.w, b.first);
        }
        return kCallsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, run_translated, run_host, [] {});
    bench_support::Report(state, times);
    state.counters["lit_cars"] = kCars;
    state.counters["groups_per_call"] = lt::kProjectors;
    state.counters["tick_share"] = times.native.median_ns * kCallsPerFrame / kTickNs;
}
BENCHMARK(BM_DrawViewEightLitCars)->Iterations(1);

}  // namespace
