// The replay checkpoints and the save link per call, translated code against
// host floors, in one run.
//
// The race field is the checkpoints tests' (tests/racers/checkpoints_fixture.h):
// seven racers on physical vehicles (rigid body, collision object and two
// shapes each) in the racers image. The snapshot object's own work runs as
// translated title code all the way down: SaveAll (seven blocks and the
// header), Copy (the header run and seven block copies), RestoreAll (the
// racers' reset, the header, the rebuild, the seven re-seatings, the
// reorder). Beneath RestoreAll the tests' fakes answer the vehicle build and
// rebuild (each scrambles the car's records), the AI drivers' and the course
// collision's calls, the wheel binding and the collision placement, each at a
// fixed cost.
//
// Each is paired with the host floor it is measured against: a host memcpy of
// one snapshots object (38,928 bytes), the least any whole-field copy costs
// ("host" in the pair). A playback start takes the resume snapshot and then
// restores the start snapshot (SaveAll + RestoreAll): its time is also given
// as a share of the 33.3 ms tick (30 Hz).
//
// StoreToSave and LoadFromSave move a whole race (93 stored car records, the
// stage, the racer record, the start snapshot and recording 0 of 1,080,004
// bytes) and, on load, check the image and refresh the 93 cars over small car
// tables: a one-off hitch when a race is stored or loaded, reported per call
// beside a host memcpy of the 1,296,624-byte save image, and as a share of
// the tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "checkpoints_fixture.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/racer_snapshots.h"
#include "records/save_image.h"
#include "setups_table.h"
#include "support/car_refresh_fixture.h"
#include "support/fake_callees.h"
#include "support/paired.h"
#include "support/race_image.h"

PPC_FUNC(sub_82104AB8);  // RacerSnapshots::SaveAll
PPC_FUNC(sub_82104EA8);  // RacerSnapshots::Copy
PPC_FUNC(sub_821046F8);  // RacerSnapshots::RestoreAll
PPC_FUNC(sub_82104F68);  // RaceData::StoreToSave
PPC_FUNC(sub_82105228);  // RaceData::LoadFromSave
PPC_FUNC(sub_821020F0);  // RaceData::Reset
PPC_FUNC(sub_820C4998);  // Car::Refresh
PPC_FUNC(sub_820FF558);  // the time record's clear
PPC_FUNC(sub_82101D20);  // the entry record's constructor

namespace {

namespace cp = checkpoints;
namespace rd = race_data;
namespace refresh = test_support::car_refresh;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr double kTickNs = 1.0e9 / 30.0;
constexpr int kRounds = 9;
constexpr uint32_t kSaveImage = 0x49000000u;
constexpr uint32_t kCopyTarget = cp::kStore + input_store::kResume;

// A guest call from a fresh context (the race suites' helper).
void Run(const GuestImage& image, PPCFunc* function, std::initializer_list<uint64_t> arguments) {
    test_support::race::Call(image, function, arguments);
}

// The seven-racer field with the tests' fakes, its start snapshot taken.
class Field {
public:
    Field() : image_(cp::MakeField({.slots = {0, 1, 2, 3, 4, 5, 6}})), fakes_(image_), field_fakes_(fakes_) {
        image_.Write<uint32_t>(input_store::kPointer, cp::kStore);
        SaveAll(cp::kStart);
        field_fakes_.log().Clear();
    }

    void SaveAll(uint32_t object) const { Run(image_, &sub_82104AB8, {object}); }
    void Copy() const { Run(image_, &sub_82104EA8, {kCopyTarget, cp::kStart}); }
    void RestoreAll() {
        Run(image_, &sub_821046F8, {});
        field_fakes_.log().Clear();
    }
    const GuestImage& image() const { return image_; }

private:
    GuestImage image_;
    test_support::FakeCallees fakes_;
    cp::FieldFakes field_fakes_;
};

// One snapshots object copied on the host: the floor.
class HostCopy {
public:
    explicit HostCopy(uint32_t size) : from_(size, 0x5A), to_(size) {}
    void operator()() {
        std::memcpy(to_.data(), from_.data(), from_.size());
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint8_t> from_, to_;
};

template <class Call>
struct Side {
    Call call;
    int64_t calls;
    int64_t operator()() {
        for (int64_t i = 0; i < calls; ++i) {
            call();
            benchmark::ClobberMemory();
        }
        return calls;
    }
};
template <class Call>
Side(Call, int64_t) -> Side<Call>;

void PutTickShare(benchmark::State& state, const char* name, double ns) { state.counters[name] = 100.0 * ns / kTickNs; }

using bench_support::PairedTimes;
using bench_support::RunPaired;

void BM_SaveAll_AgainstHostCopy(benchmark::State& state) {
    const Field field;
    HostCopy host(racer_snapshots::kSize);
    PairedTimes times;
    for (auto _ : state)
        times = RunPaired(kRounds, Side{[&] { field.SaveAll(cp::kResume); }, 200}, Side{[&] { host(); }, 200});
    bench_support::Report(state, times);
    PutTickShare(state, "tick_share_percent", times.native.median_ns);
}
BENCHMARK(BM_SaveAll_AgainstHostCopy)->Iterations(1);

void BM_Copy_AgainstHostCopy(benchmark::State& state) {
    const Field field;
    HostCopy host(racer_snapshots::kSize);
    PairedTimes times;
    for (auto _ : state) times = RunPaired(kRounds, Side{[&] { field.Copy(); }, 200}, Side{[&] { host(); }, 200});
    bench_support::Report(state, times);
    PutTickShare(state, "tick_share_percent", times.native.median_ns);
}
BENCHMARK(BM_Copy_AgainstHostCopy)->Iterations(1);

void BM_RestoreAll_AgainstHostCopy(benchmark::State& state) {
    Field field;
    HostCopy host(racer_snapshots::kSize);
    PairedTimes restore, start;
    for (auto _ : state) {
        restore = RunPaired(kRounds, Side{[&] { field.RestoreAll(); }, 50}, Side{[&] { host(); }, 50});
        // A playback start: the resume snapshot taken, the start snapshot
        // restored.
        start = RunPaired(kRounds,
                          Side{[&] {
                                   field.SaveAll(cp::kResume);
                                   field.RestoreAll();
                               },
                               50},
                          Side{[&] {
                                   host();
                                   host();
                               },
                               50});
    }
    bench_support::Report(state, restore);
    PutTickShare(state, "tick_share_percent", restore.native.median_ns);
    state.counters["playback_start_ns"] = start.native.median_ns;
    state.counters["playback_start_host_ns"] = start.host.median_ns;
    PutTickShare(state, "playback_start_tick_share_percent", start.native.median_ns);
}
BENCHMARK(BM_RestoreAll_AgainstHostCopy)->Iterations(1);

// A stored race: the field's race data with its eight cars refreshed over
// small car tables, one stage, one racer record, the start snapshot taken,
// and the save image beside it.
class SavedRace {
public:
    SavedRace() {
        const GuestImage& image = field_.image();
        setups_test::WriteSetupTable(image, ConstantSet::kScrambled);
        image.PlaceInLookupTable(0x820FF558u, &sub_820FF558);
        image.PlaceInLookupTable(0x82101D20u, &sub_82101D20);
        tables_ = refresh::MakeTables(4, 6);
        refresh::PlaceLoaded(image, tables_, ConstantSet::kScrambled);
        Run(image, &sub_821020F0, {race()});
        for (uint32_t k = 0; k < 8; ++k) {
            refresh::Choices c;
            c.model = k % 4;
            c.wheel = {0, 0};
            c.parts = {0, 0, 0, -1, 0, 0, 0, 0};
            refresh::WriteChoices(image, Car(k), c);
            image.Write<uint32_t>(Car(k) + rd::car_entry::kFlags, k == 0 ? 0x1u : 0x2u);
        }
        for (uint32_t k = 0; k < rd::racers::kEntryCount; ++k) Run(image, &sub_820C4998, {Car(k)});
        image.Write<uint32_t>(race() + rd::kRacerCount, 8);
        image.Write<uint32_t>(race() + rd::kPlayerCount, 1);
        const uint32_t stage = race() + rd::kStages;
        image.Write<uint32_t>(stage + rd::stage::kType, 1);
        image.Write<uint32_t>(stage + rd::stage::kSlots, 0);
        image.Write<uint32_t>(stage + rd::stage::kRacerCount, 1);
        image.Write<uint32_t>(race() + rd::kStageCount, 1);
        image.Write<uint32_t>(race() + rd::kStages + rd::stages::kCurrent, 0);
        image.Write<uint32_t>(race() + rd::kRacerRecordCount, 1);
        image.Write<uint32_t>(kSaveImage + save_image::kEmpty, 1);
        image.Write<uint32_t>(save_image::kPointer, kSaveImage);
    }

    void Store() const { Run(field_.image(), &sub_82104F68, {kSaveImage, race(), cp::kStore, 0, 0}); }
    void Load() const {
        const PPCContext ctx =
            test_support::race::Call(field_.image(), &sub_82105228, {kSaveImage, race(), cp::kStore});
        if (static_cast<uint32_t>(ctx.r3) != 1) {
            std::fprintf(stderr, "racer snapshots benchmark: the stored race did not load\n");
            std::abort();
        }
    }

private:
    static uint32_t race() { return test_support::race::kRaceData; }
    static uint32_t Car(uint32_t k) { return test_support::race::CarEntry(k); }

    Field field_;
    test_support::car_tables::Tables tables_;
};

void BM_StoreAndLoad_AgainstHostCopy(benchmark::State& state) {
    const SavedRace race;
    race.Store();
    race.Load();
    HostCopy host(save_image::kSize);
    PairedTimes store, load;
    for (auto _ : state) {
        store = RunPaired(kRounds, Side{[&] { race.Store(); }, 5}, Side{[&] { host(); }, 5});
        load = RunPaired(kRounds, Side{[&] { race.Load(); }, 5}, Side{[&] { host(); }, 5});
    }
    state.counters["store_ns"] = store.native.median_ns;
    state.counters["store_host_ns"] = store.host.median_ns;
    PutTickShare(state, "store_tick_share_percent", store.native.median_ns);
    state.counters["load_ns"] = load.native.median_ns;
    state.counters["load_host_ns"] = load.host.median_ns;
    PutTickShare(state, "load_tick_share_percent", load.native.median_ns);
}
BENCHMARK(BM_StoreAndLoad_AgainstHostCopy)->Iterations(1);

}  // namespace
