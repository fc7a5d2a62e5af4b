// The model parts' rebuild, translated, against a host loop making the same
// name matches over the same strings, in one run (bench_support::RunPaired:
// rounds taken in turns, the ratio computed in this run; "native" in the
// counters is the translated rebuild, "host" the loop). The front end
// rebuilds a car's parts each time its parameters change.
//
// What is timed: kRebuildsPerRound calls of ModelParts::Rebuild (0x820E05E0,
// scene mode 0) on the model parts tests' world, whose 17 slot models have
// 16, 64 or 256 nodes and as many skeleton bones each: nodes of other names
// first and the names of the slot's sets last, so that every search walks
// the other names before it finds its own (a set larger than the model
// finds only the names that fit). The model set's routines, the skeleton
// hook, the skeleton's posing calls and the mesh-entry value are the tests'
// recording fakes. The host side walks, for every part the rebuild binds
// (taken from the block after one rebuild), the same model's part names (or
// bone names, for a part bound by its skeleton node) with the same name
// rule until the first match. The figures are nanoseconds per rebuild.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model_parts/rebuild_world.h"
#include "qel_pch.h"
#include "support/paired.h"
#include "support/stand_in.h"

// The skeleton's posing calls and the mesh-entry value, faked by the world.
QEL_TEST_STAND_IN(82599AF0)
QEL_TEST_STAND_IN(82599C58)
QEL_TEST_STAND_IN(825998A0)
QEL_TEST_STAND_IN(820D1A68)

namespace {

using model_parts_test::RebuildWorld;

constexpr int kRounds = 7;
constexpr int64_t kRebuildsPerRound = 20;

// The name rule: equal lengths, 'a'..'z' folded to upper case, a '*' on
// either side matching the other's character.
bool NameMatches(const uint8_t* a, const uint8_t* b) {
    size_t la = 0, lb = 0;
    while (a[la] != 0) ++la;
    while (b[lb] != 0) ++lb;
    if (la != lb) return false;
    for (size_t k = 0; k < la; ++k) {
        uint8_t x = a[k], y = b[k];
        if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<uint8_t>(y - 32);
        if (x != '*' && y != '*' && x != y) return false;
    }
    return true;
}

uint32_t R(const RebuildWorld& world, uint32_t at) { return world.image.Read<uint32_t>(at); }

// One search of the rebuild: a part's name (or second name) against a
// model's part records (or skeleton bones), in table order.
struct Search {
    uint32_t name;   // guest address of the part's name
    uint32_t model;
    bool by_bone;
};

// The front end's sets by B offset, first part, part count and slot (sets
// of the race layout are not bound in mode 0).
struct FrontEndSet {
    uint32_t at, first_part, parts, slot;
};
constexpr FrontEndSet kFrontEndSets[] = {
    {0, 0, 11, 0},      {2656, 0, 1, 1},    {2896, 0, 7, 2},    {4592, 0, 1, 3},    {4832, 0, 3, 4},
    {5552, 0, 2, 5},    {6032, 0, 25, 6},   {12128, 0, 25, 7},  {23760, 0, 1, 8},   {24000, 0, 1, 9},
    {24480, 0, 13, 10}, {27680, 0, 15, 11}, {31280, 0, 7, 12},  {32960, 0, 5, 13},  {34160, 0, 2, 14},
    {34640, 256, 5, 15},
};

std::vector<Search> Searches(const RebuildWorld& world) {
    std::vector<Search> searches;
    for (const FrontEndSet& s : kFrontEndSets) {
        for (uint32_t i = 0; i < s.parts; ++i) {
            const uint32_t part = world.B() + s.at + s.first_part + 240 * i;
            const bool by_bone = world.image.Read<uint8_t>(part + 160) != 0;
            searches.push_back({part + (by_bone ? 160u : 192u), world.SlotModel(s.slot), by_bone});
        }
    }
    return searches;
}

// The host loop: each search walks its table until the first match.
int64_t HostMatches(const RebuildWorld& world, const std::vector<Search>& searches) {
    uint8_t* base = world.image.base();
    int64_t found = 0;
    for (const Search& s : searches) {
        const uint8_t* name = base + s.name;
        if (s.by_bone) {
            const uint32_t skeleton = s.model + 112;
            const uint32_t bones = R(world, skeleton + 84);
            const uint32_t count = R(world, R(world, skeleton + 80) + 4);
            for (uint32_t b = 0; b < count; ++b)
                if (NameMatches(base + bones + 160 * b, name)) {
                    ++found;
                    break;
                }
        } else {
            const uint32_t nodes = R(world, s.model + 36), parts = R(world, s.model + 40);
            const int32_t count = static_cast<int32_t>(R(world, s.model + 408));
            for (int32_t n = 0; n < count; ++n) {
                const int32_t index = static_cast<int32_t>(R(world, nodes + 192 * static_cast<uint32_t>(n) + 40));
                if (index == -1) continue;
                if (NameMatches(base + parts + 544 * static_cast<uint32_t>(index), name)) {
                    ++found;
                    break;
                }
            }
        }
    }
    return found;
}

void Rebuild(benchmark::State& state) {
    const uint32_t nodes = static_cast<uint32_t>(state.range(0));
    RebuildWorld world;
    world.BindModelSetFakes();
    for (uint32_t slot = 0; slot < model_parts_test::kSlots; ++slot) world.WriteSlotModel(slot, {}, nodes);
    world.Call(&sub_820E05E0, {world.record});
    const std::vector<Search> searches = Searches(world);
    int64_t bound = 0;
    for (const Search& s : searches) bound += R(world, s.name - (s.by_bone ? 160u : 192u) + 4) != 0;
    if (bound == 0 || HostMatches(world, searches) != bound) {
        state.SkipWithError("the host loop does not find what the rebuild bound");
        return;
    }
    volatile int64_t sink = 0;
    const auto translated = [&]() -> int64_t {
        for (int64_t i = 0; i < kRebuildsPerRound; ++i) {
            world.Call(&sub_820E05E0, {world.record});
            benchmark::ClobberMemory();
        }
        return kRebuildsPerRound;
    };
    const auto host = [&]() -> int64_t {
        for (int64_t i = 0; i < kRebuildsPerRound; ++i) {
            sink = sink + HostMatches(world, searches);
            benchmark::ClobberMemory();
        }
        return kRebuildsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["searches"] = static_cast<double>(searches.size());
    state.counters["parts_bound"] = static_cast<double>(bound);
}

BENCHMARK(Rebuild)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
