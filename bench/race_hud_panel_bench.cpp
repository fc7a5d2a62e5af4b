// The single-screen panel's own work in a tick of race state 0x8216D918: the
// warning's sync, the zone icons (the car staying in a zone whose slots 0 and
// 2 show icon 13, so their looks are refreshed), the updates of modes 0 (four
// rows), 3 and 4 and the recording notice with room, translated, against a
// host model of the same node writes. The movie library, the zones' inside
// test, the row and lap row steps and the race time are recording stand-ins
// that answer at once (a node is found in a flat table), on both sides alike;
// the figures are nanoseconds per tick, and share_of_tick the translated
// side's share of the 33.3 ms logic tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qel_pch.h"
#include "records/race_hud_panel.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8228BDD0)
QEL_TEST_STAND_IN(82214790)
QEL_TEST_STAND_IN(82214BA8)
QEL_TEST_STAND_IN(82101760)

PPC_FUNC(sub_82212C50);  // HudPanel::SyncRacerAnimation
PPC_FUNC(sub_82212F00);  // HudPanel::UpdateZoneMarkers
PPC_FUNC(sub_822151F8);  // HudPanel::UpdateMode0
PPC_FUNC(sub_822150A8);  // HudPanel::UpdateMode3
PPC_FUNC(sub_822150F8);  // HudPanel::UpdateMode4
PPC_FUNC(sub_82212E60);  // HudPanel::ShowRecordingRoom

namespace {

namespace rh = race_hud;
namespace hp = race_hud_panel;
using test_support::kScratch;

constexpr int kRounds = 15;
constexpr int64_t kTicksPerRound = 2000;
constexpr double kTickNs = 1e9 / 30.0;
constexpr uint32_t kPanel = kScratch + 0x1010, kVehicle = kScratch + 0x20000, kSide = kScratch + 0x10000;
constexpr uint32_t kNodes = kScratch + 0x100000, kHighlights = kScratch + 0x64000, kRaceData = kScratch + 0x400000;
constexpr uint32_t kZone = 4;

// A node's address: one 128-byte record per (movie slot, item, field).
uint32_t NodeOf(uint32_t movie, int32_t item, uint32_t field) {
    return kNodes + 128u * (((movie >> 12) & 31u) * 4096u + static_cast<uint32_t>(item + 1) % 64u * 64u + field % 64u);
}

struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        for (uint32_t k = 0; k < 9; ++k)
            image.Write<uint32_t>(kPanel + rh::panel::kMovie10 + 4 * k, kScratch + 0x200000 + 0x1000 * (k + 1));
        image.Write<uint32_t>(kPanel + rh::panel::kVehicle, kVehicle);
        image.Write<uint32_t>(kPanel + rh::panel::kRaceSide, kSide);
        image.Write<uint32_t>(kPanel + rh::panel::kZoneTable, kHighlights);
        image.Write<uint32_t>(kPanel + rh::panel::kZonesSetUp, 1);
        image.Write<uint32_t>(kPanel + rh::panel::kZoneMarkerState, kZone);
        image.Write<uint32_t>(kPanel + race_hud_modes::panel::kRowCount, 4);
        image.Write<uint32_t>(rh::setup::kRaceData, kRaceData);
        for (const uint32_t s : {0u, 2u}) image.Write<uint32_t>(hp::zones::kIcons + 12 * kZone + 4 * s, 13);
        image.Write<uint32_t>(kSide + race_hud_modes::side::kTicks, 40000);
        fakes.BindBody(0x8211A578u, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = NodeOf(static_cast<uint32_t>(ctx.r3), static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        });
        fakes.BindBody(0x8228BDD0u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r4) == kZone; });
        fakes.BindBody(0x82214790u);
        fakes.BindBody(0x82214BA8u);
        fakes.BindBody(0x82101760u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00160C21u; });
    }
    void Tick() {
        ctx.r3 = kPanel;
        sub_82212C50(ctx, image.base());
        ctx.r3 = kPanel;
        ctx.r4 = 1;
        sub_82212F00(ctx, image.base());
        for (PPCFunc* mode : {&sub_822151F8, &sub_822150A8, &sub_822150F8}) {
            ctx.r3 = kPanel;
            mode(ctx, image.base());
        }
        ctx.r3 = kPanel;
        ctx.r4 = 1;
        sub_82212E60(ctx, image.base());
    }
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
};

// The host model's writes of the same tick: the two special slots' colours
// and highlights, the notice's float, the mode 4 time's seven pictures, and
// the six row steps and the lap row (counted).
struct Host {
    explicit Host(World& w) : image(w.image) {
        for (uint32_t k = 0; k < 3; ++k) on[k] = image.Read<uint32_t>(hp::zones::kColours + hp::zones::kColourBytes + 4 * k);
        zero = image.Read<uint32_t>(rh::words::kZero);
        movie0 = image.Read<uint32_t>(kPanel + rh::panel::kMovie0);
        movie12 = image.Read<uint32_t>(kPanel + rh::panel::kMovie12);
    }
    void Tick() {
        if (image.Read<uint32_t>(kVehicle + hp::vehicle::kWarning) != 0) std::abort();
        for (const uint32_t s : {2u, 0u}) {
            const uint32_t colour = NodeOf(movie0, -1, hp::zones::kColourField[s]);
            for (uint32_t k = 0; k < 3; ++k) image.Write<uint32_t>(colour + hp::zones::kColour + 4 * k, on[k]);
            image.Write<uint32_t>(NodeOf(movie0, -1, hp::zones::kHighlightField[s]) + rh::node::kVisible, 1);
        }
        steps += 4 + 2 + 1;
        const uint32_t d[7] = {2, 2, 0, 3, 0, 3, 3};  // 22:03.033, the race time the stand-in answers
        for (uint32_t k = 0; k < 7; ++k)
            image.Write<uint32_t>(NodeOf(movie12, -1, hp::modes::kMode4Base + k) + rh::node::kPicture, d[k] + 1);
        image.Write<uint32_t>(kPanel + hp::panel::kNotice, 0);
        image.Write<uint32_t>(NodeOf(movie0, -1, hp::modes::kNoticeField) + hp::modes::kFloatField, zero);
    }
    const test_support::GuestImage& image;
    uint32_t on[3] = {}, zero = 0, movie0 = 0, movie12 = 0;
    int64_t steps = 0;
};

void BM_PanelTick(benchmark::State& state) {
    World world;
    Host host(world);
    world.Tick();
    for (const uint32_t s : {2u, 0u}) {
        const uint32_t node = NodeOf(host.movie0, -1, hp::zones::kHighlightField[s]) + rh::node::kVisible;
        if (world.image.Read<uint32_t>(node) != 1) {
            std::fprintf(stderr, "race HUD panel benchmark: slot %u's highlight is not on\n", s);
            std::abort();
        }
    }
    const auto translated = [&] {
        for (int64_t tick = 0; tick < kTicksPerRound; ++tick) world.Tick();
        return kTicksPerRound;
    };
    const auto model = [&] {
        for (int64_t tick = 0; tick < kTicksPerRound; ++tick) host.Tick();
        return kTicksPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, model);
    bench_support::Report(state, times);
    state.counters["share_of_tick"] = times.native.median_ns / kTickNs;
    benchmark::DoNotOptimize(host.steps);
}
BENCHMARK(BM_PanelTick)->Iterations(1);

}  // namespace
