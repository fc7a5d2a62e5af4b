// The other cars' light slots of the scene draw (Scene::FillCarLightSlots),
// translated, against a host writer of the same words and slots, in one run
// (bench_support::RunPaired; "native" in the counters is the translated
// step, "host" the writer). One operation is one car's fill: seven claimed
// cars, each drawn car filling six slots from the others, as the race's
// scene draw does for every car of every view. The car's named colour is a
// host stand-in on both sides (the car model area owns it); the list
// lookups, the scene vectors and Vec4::Transform are the program's own.
// tick_share is the translated fills of one race frame (7 cars x 4 views)
// as a share of the 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qel_pch.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/host_vectors.h"
#include "support/paired.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

// The named colour's stand-in (CMakeLists.txt: qel_test_stand_ins).
QEL_TEST_STAND_IN(820DAA38)

namespace {

namespace sc = scene_core;
namespace ls = sc::light_slots;

constexpr int kRounds = 30;
constexpr int64_t kFillsPerRound = 4096;
constexpr uint32_t kScene = 0x49000000u;
constexpr uint32_t kCars = 0x49100000u;  // car k at + 5120 k
constexpr uint32_t kCarSize = 5120;
constexpr uint32_t kCarCount = 7;
constexpr uint32_t kViews = 4;
constexpr double kTickNs = 33.3e6;

using bench_support::Load;
using bench_support::Store;
using bench_support::Transform;
using bench_support::Vec;

Vec Colour(uint32_t car) {
    const float i = static_cast<float>((car - kCars) / kCarSize);
    return {0.25f + 0.0625f * i, 0.5f - 0.03125f * i, 0.75f + 0.015625f * i, 0.875f};
}


Vec Normalised(const Vec& v) {
    const float s = 0.0f + v[2] * v[2] + (v[1] * v[1] + v[0] * v[0]);
    if (s == 0.0f) return {0, 0, 0, 0};
    const float r0 = 1.0f / std::sqrt(s);
    const float t = (r0 * r0) * (s * 0.5f) - 0.5f;
    const float r = -t * r0 + r0;
    return {v[0] * r, v[1] * r, v[2] * r, v[3] * r};
}

// The host writer: the same words and slots for drawn car i of n.
void HostFill(uint8_t* base, uint32_t scene, uint32_t i, uint32_t n) {
    const float z = std::bit_cast<float>(PPC_LOAD_U32(0x82000A34u));
    const float e = std::bit_cast<float>(PPC_LOAD_U32(0x82000A30u));
    for (uint32_t s = 0; s < 2 * ls::kSlots; ++s) Store(base, ls::Slot(ls::kFirstColours, s), {z, z, z, z});
    const Vec lamp = Load(base, scene + 5376), f = Load(base, scene + 5248), g = Load(base, scene + 5264);
    const uint32_t list = scene + sc::car_passes_scene::kCarModels;
    const uint32_t count = PPC_LOAD_U32(list + 8);
    uint32_t slot = ls::kFirstCarSlot;
    for (uint32_t j = 0; j < n; ++j) {
        uint32_t car = PPC_LOAD_U32(list);
        for (uint32_t k = 0; k < j && k + 1 < count && car != 0; ++k) car = PPC_LOAD_U32(car + 8);
        if (count <= j) car = PPC_LOAD_U32(list);
        if (j == i || car == 0 || PPC_LOAD_U32(car + 16) != 3 || PPC_LOAD_U32(car + 5048) == 0 ||
            PPC_LOAD_U32(car + 32) == 3)
            continue;
        if (slot >= ls::kSlots) break;
        const bool alternate = (PPC_LOAD_U8(car + 4295) & 0x40) != 0;
        std::array<float, 16> m;
        for (uint32_t k = 0; k < 16; ++k) m[k] = std::bit_cast<float>(PPC_LOAD_U32(car + 4304 + 4 * k));
        const Vec position = Transform(m, lamp);
        for (uint32_t k = 12; k < 16; ++k) m[k] = z;
        Vec aim = Transform(m, Load(base, scene + (alternate ? 5408 : 5392)));
        for (float& x : aim) x = -x;
        const Vec c = Colour(car);
        Store(base, ls::Slot(ls::kDirections, slot), Normalised(aim));
        Store(base, ls::Slot(ls::kPositions, slot), position);
        Store(base, ls::Slot(ls::kFirstColours, slot), {f[0] * c[0], f[1] * c[1], f[2] * c[2], e});
        Store(base, ls::Slot(ls::kSecondColours, slot), {c[0] * g[0], c[1] * g[1], c[2] * g[2], e});
        Store(base, ls::Slot(ls::kCones, slot), Load(base, scene + 5440));
        Store(base, ls::Slot(ls::kSecondVectors, slot), Load(base, scene + (alternate ? 5472 : 5456)));
        ++slot;
    }
}

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        uint8_t* base = image.base();
        PPC_STORE_U32(sc::global::kScene, kScene);
        const float light[][4] = {{0.9f, 0.85f, 0.8f, 1.0f}, {1.25f, 1.25f, 1.25f, 1.0f}};
        Store(base, kScene + 5248, {light[0][0], light[0][1], light[0][2], light[0][3]});
        Store(base, kScene + 5264, {light[1][0], light[1][1], light[1][2], light[1][3]});
        Store(base, kScene + 5376, {0.75f, 0.5f, 1.5f, 1.0f});
        Store(base, kScene + 5392, {1.0f, -0.125f, 0.0f, 0.0f});
        Store(base, kScene + 5408, {1.0f, 0.0f, 0.0f, 0.0f});
        Store(base, kScene + 5440, {0.9f, 0.5f, 2.5f, 0.7f});
        Store(base, kScene + 5456, {0.3f, 0.0078125f, 1.0f, 1.0f});
        Store(base, kScene + 5472, {0.2f, 0.0625f, 1.0f, 1.0f});
        const uint32_t list = kScene + sc::car_passes_scene::kCarModels;
        PPC_STORE_U32(list, kCars);
        PPC_STORE_U32(list + 4, kCars + kCarSize * (kCarCount - 1));
        PPC_STORE_U32(list + 8, kCarCount);
        for (uint32_t k = 0; k < kCarCount; ++k) {
            const uint32_t car = kCars + kCarSize * k;
            PPC_STORE_U32(car + 4, list);
            PPC_STORE_U32(car + 8, k + 1 < kCarCount ? car + kCarSize : 0);
            PPC_STORE_U32(car + 12, k > 0 ? car - kCarSize : 0);
            PPC_STORE_U32(car + 16, 3);
            PPC_STORE_U32(car + 32, 1);
            PPC_STORE_U32(car + 5048, 0x49800000u);
            PPC_STORE_U8(car + 4295, k % 3 == 1 ? 0x40 : 0);
            const float a = 0.3f + 0.4f * static_cast<float>(k), c = std::cos(a), s = std::sin(a);
            const float m[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 10.0f * k + 1.5f, 0.5f, -3.0f * k, 1};
            for (uint32_t w = 0; w < 16; ++w) PPC_STORE_U32(car + 4304 + 4 * w, std::bit_cast<uint32_t>(m[w]));
        }
        fakes.BindBody(sc::car_passes_fn::kDrawStepTable, [](PPCContext& ctx, uint8_t* b) {
            Store(b, static_cast<uint32_t>(ctx.r3), Colour(static_cast<uint32_t>(ctx.r4)));
        });
    }

    std::vector<uint32_t> Slots() const {
        std::vector<uint32_t> words;
        for (uint32_t a = ls::kPositions; a < ls::kCones + ls::kArraySize; a += 4) words.push_back(image.Read<uint32_t>(a));
        return words;
    }

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
};

void BM_CarLightSlots(benchmark::State& state) {
    World w;
    uint8_t* base = w.image.base();
    const auto translated_fill = [&](uint32_t i) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kScene;
        ctx.r4 = i;
        ctx.r5 = kCarCount;
        scene_draw_guest::FillCarLightSlots(ctx, base);
    };
    // Both sides write the same words for every drawn car before the timing.
    for (uint32_t i = 0; i < kCarCount; ++i) {
        translated_fill(i);
        const std::vector<uint32_t> translated = w.Slots();
        for (uint32_t a = ls::kPositions; a < ls::kCones + ls::kArraySize; a += 4) w.image.Write<uint32_t>(a, 0);
        HostFill(base, kScene, i, kCarCount);
        if (w.Slots() != translated) {
            std::fprintf(stderr, "car light slots: the host writer differs for car %u\n", i);
            std::abort();
        }
    }
    auto translated = [&] {
        for (int64_t n = 0; n < kFillsPerRound; ++n) translated_fill(static_cast<uint32_t>(n % kCarCount));
        return kFillsPerRound;
    };
    auto host = [&] {
        for (int64_t n = 0; n < kFillsPerRound; ++n) HostFill(base, kScene, static_cast<uint32_t>(n % kCarCount), kCarCount);
        return kFillsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host, [] {});
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns * kCarCount * kViews / kTickNs;
}
BENCHMARK(BM_CarLightSlots)->Iterations(1);

}  // namespace
