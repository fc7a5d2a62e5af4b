// Three of the AI drivers' small functions, each three ways in one run, the
// ways taking turns round by round: through the override with
// native_ai_drivers on (the adapter and the native), through the override
// with it off (the translated form), and the bare native called directly.
// AiDriver::Of over the seven racer slots, CarInput::Clear over the seven
// input records, RaceTime::FromTicks over race clocks from 0 to past an hour.
// The figures are nanoseconds per call: on_ns, off_ns and bare_ns (medians),
// on_ratio = on / off and bare_ratio = bare / off.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "ai_drivers/adapters.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/others.h"
#include "ai_drivers/path.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/table.h"
#include "ai_others_guest.h"
#include "qel_pch.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "support/ai_setup.h"
#include "support/paired.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"
#include "support/host_allocations.h"

// The runtime's arc tangent, sine and cosine, counted while a section asks:
// these replace the program's (the executable's symbols come first), count,
// and forward to the program's own through the next definition.
namespace {
std::atomic<bool> g_count_trig{false};
std::atomic<uint64_t> g_trig_calls[3]{};  // atan2, sin, cos
template <class F>
F Next(const char* symbol) {
    F next = reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
    if (next == nullptr) {
        std::fprintf(stderr, "ai_drivers bench: %s not found\n", symbol);
        std::abort();
    }
    return next;
}
}  // namespace

namespace c_runtime {
double Atan2(double y, double x) {
    static const auto next = Next<double (*)(double, double)>("_ZN9c_runtime5Atan2Edd");
    if (g_count_trig.load(std::memory_order_relaxed)) g_trig_calls[0].fetch_add(1, std::memory_order_relaxed);
    return next(y, x);
}
double Sin(double x) {
    static const auto next = Next<double (*)(double)>("_ZN9c_runtime3SinEd");
    if (g_count_trig.load(std::memory_order_relaxed)) g_trig_calls[1].fetch_add(1, std::memory_order_relaxed);
    return next(x);
}
double Cos(double x) {
    static const auto next = Next<double (*)(double)>("_ZN9c_runtime3CosEd");
    if (g_count_trig.load(std::memory_order_relaxed)) g_trig_calls[2].fetch_add(1, std::memory_order_relaxed);
    return next(x);
}
}  // namespace c_runtime

namespace {

namespace ai = test_support::ai;
using Side = std::function<int64_t()>;

constexpr int kRounds = 15;
constexpr int kCallsPerRound = 20000;
constexpr uint32_t kSlotWords = test_support::kScratch;  // seven words holding 0 to 6
constexpr uint32_t kSp = test_support::kStackTop - 0x1000;

struct Image {
    ai::AiImage image{ai::ConstantSet::kPlausible};
    Image() {
        image.PlaceDriverTable();
        image.PlaceCarInputs();
        for (uint32_t slot = 0; slot < 7; ++slot) image.image().Write<uint32_t>(kSlotWords + 4 * slot, slot);
    }
};

// A side that calls `guest` through its override with the switch as given.
Side Override(Image& world, PPCFunc* guest, bool native, uint32_t (*argument)(int)) {
    return [&world, guest, native, argument] {
        test_support::ScopedSwitch flag(FLAGS_native_ai_drivers_storage_(), native);
        uint8_t* base = world.image.base();
        PPCContext ctx = test_support::MakeContext(kSp);
        for (int i = 0; i < kCallsPerRound; ++i) {
            ctx.r3 = argument(i);
            guest(ctx, base);
            benchmark::DoNotOptimize(ctx.r3);
        }
        return int64_t{kCallsPerRound};
    };
}

struct ThreeWays {
    bench_support::SideTimes on, off, bare;
};

ThreeWays RunThreeWays(Side on, Side off, Side bare) {
    namespace d = bench_support::detail;
    for (Side* side : {&on, &off, &bare}) d::RequireWork((*side)());  // warm-up, untimed
    std::vector<double> times[3];
    for (int round = 0; round < kRounds; ++round) {
        times[0].push_back(d::TimeRound(on));
        times[1].push_back(d::TimeRound(off));
        times[2].push_back(d::TimeRound(bare));
    }
    return {d::Summarise(times[0]), d::Summarise(times[1]), d::Summarise(times[2])};
}

void Report(benchmark::State& state, const ThreeWays& t) {
    state.counters["on_ns"] = t.on.median_ns;
    state.counters["off_ns"] = t.off.median_ns;
    state.counters["bare_ns"] = t.bare.median_ns;
    state.counters["on_ratio"] = t.on.median_ns / t.off.median_ns;
    state.counters["bare_ratio"] = t.bare.median_ns / t.off.median_ns;
}

uint32_t SlotWord(int i) { return kSlotWords + 4 * static_cast<uint32_t>(i % 7); }
uint32_t InputRecord(int i) { return ai::AiImage::CarInput(static_cast<uint32_t>(i % 7)); }
// Clocks spread over an hour and a quarter of ticks, past the minutes' wrap.
uint32_t Ticks(int i) { return static_cast<uint32_t>(i) * 14747u; }

void DriverOf(benchmark::State& state) {
    Image world;
    ThreeWays times;
    for (auto _ : state) {
        times = RunThreeWays(Override(world, sub_82139728, true, SlotWord), Override(world, sub_82139728, false, SlotWord),
                             [&world] {
                                 uint8_t* base = world.image.base();
                                 for (int i = 0; i < kCallsPerRound; ++i)
                                     benchmark::DoNotOptimize(ai_drivers::Of(base, SlotWord(i)));
                                 return int64_t{kCallsPerRound};
                             });
    }
    Report(state, times);
}

void CarInputClear(benchmark::State& state) {
    Image world;
    ThreeWays times;
    for (auto _ : state) {
        times = RunThreeWays(Override(world, sub_820C96E8, true, InputRecord),
                             Override(world, sub_820C96E8, false, InputRecord), [&world] {
                                 uint8_t* base = world.image.base();
                                 for (int i = 0; i < kCallsPerRound; ++i) {
                                     ai_drivers::ClearCarInput(base, InputRecord(i));
                                     benchmark::ClobberMemory();
                                 }
                                 return int64_t{kCallsPerRound};
                             });
    }
    Report(state, times);
}

void RaceTimeFromTicks(benchmark::State& state) {
    Image world;
    ThreeWays times;
    for (auto _ : state) {
        times = RunThreeWays(Override(world, sub_82101760, true, Ticks), Override(world, sub_82101760, false, Ticks),
                             [] {
                                 for (int i = 0; i < kCallsPerRound; ++i)
                                     benchmark::DoNotOptimize(ai_drivers::TimeFromTicks(Ticks(i)));
                                 return int64_t{kCallsPerRound};
                             });
    }
    Report(state, times);
}

// The override's own cost on the smallest functions: AiDriver::Of and
// CarInput::Clear through the override against the same path's target
// entered alike without it (the adapter with the switch on, the translated
// body with it off). Argument 0 the native path, 1 the translated one;
// native_ns is the override's side, host_ns the direct call's, and their
// difference the switch test and the jump.
void OverrideDispatch(benchmark::State& state, PPCFunc* guest, PPCFunc* adapter, PPCFunc* translated,
                      uint32_t (*argument)(int)) {
    Image world;
    const bool native = state.range(0) == 0;
    bench_support::MeasurePair(state, kRounds, Override(world, guest, native, argument),
                               Override(world, native ? adapter : translated, native, argument));
}
void DriverOfDispatch(benchmark::State& state) {
    OverrideDispatch(state, sub_82139728, ai_drivers::AdaptOf, __imp__sub_82139728, SlotWord);
}
void CarInputClearDispatch(benchmark::State& state) {
    OverrideDispatch(state, sub_820C96E8, ai_drivers::AdaptClearCarInput, __imp__sub_820C96E8, InputRecord);
}

// --- The other cars ---------------------------------------------------------
// AiDriver::ReactToOthers for a driver with six other cars in reach, all six
// listed and sorted each call: the native against the translated form, which
// has no override (its callers are natives). native_ns and host_ns are the
// native's and the translated form's nanoseconds per call (medians), ratio
// native / translated.
struct OthersWorld {
    ai::AiImage image{ai::ConstantSet::kPlausible};
    uint32_t driver = 0;
    static constexpr uint32_t kLimitWord = test_support::kScratch + 64;
    OthersWorld() {
        namespace dr = ai_drivers::driver;
        namespace ot = ai_drivers::other;
        image.PlaceDriverTable();
        image.PlaceVehicleTable();
        image.PlaceCarInputs();
        ai::PlaceRoute(image.image(), test_support::course::StraightChain(3, 20));
        std::vector<ai::RacerValues> racers;
        for (uint32_t slot = 0; slot < 7; ++slot) {
            const uint32_t d = image.Driver(slot);
            image.image().Write<uint32_t>(d + dr::kSlot, slot);
            image.image().Write<uint32_t>(d + dr::kVehicle, image.PlaceCar(slot, {.flag_word = 0x4}));
            racers.push_back({.slot = static_cast<int32_t>(slot)});
        }
        image.PlaceRace(racers);
        driver = image.Driver(0);
        image.image().Write<float>(driver + dr::kSpeedKmh, 150.0f);
        // Cars alongside, close behind, behind with a running pass timer and
        // ahead with a contact time: each gets an entry and is listed.
        for (uint32_t k = 1; k < 7; ++k) {
            const uint32_t e = driver + dr::kOthers + ot::kSize * k;
            const uint16_t relation = static_cast<uint16_t>(k % 3 == 0 ? 2 : k % 3 == 1 ? 3 : 1);
            image.image().Write<float>(e + ot::kGap, relation == 1 ? -4.0f - k : relation == 3 ? 0.25f : -0.5f);
            image.image().Write<float>(e + ot::kClosingRate, 0.5f);
            image.image().Write<float>(e + ot::kOtherSpeed, 40.0f);
            image.image().Write<float>(e + ot::kContactTime, 6.0f + k);
            image.image().Write<uint16_t>(e + ot::kRelation, relation);
            image.image().Write<uint16_t>(e + ot::kPassTimer, k == 4 ? 30 : 0);
        }
        image.image().Write<int32_t>(kLimitWord, 40);
    }
};

void ReactToOthersSixCars(benchmark::State& state) {
    OthersWorld world;
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&world] {
                uint8_t* base = world.image.base();
                for (int i = 0; i < kCallsPerRound; ++i)
                    benchmark::DoNotOptimize(ai_drivers::ReactToOthers(base, world.driver, OthersWorld::kLimitWord,
                                                                       kSp - ai_drivers::others_frames::kReactToOthers));
                return int64_t{kCallsPerRound};
            },
            [&world] {
                uint8_t* base = world.image.base();
                PPCContext ctx = test_support::MakeContext(kSp);
                for (int i = 0; i < kCallsPerRound; ++i) {
                    ctx.r3 = world.driver;
                    ctx.r4 = OthersWorld::kLimitWord;
                    ai_guest::AiDriver_ReactToOthers(ctx, base);
                    benchmark::DoNotOptimize(ctx.r3);
                }
                return int64_t{kCallsPerRound};
            });
    }
    bench_support::Report(state, times);
    // The cars the last call listed (six when all are in reach).
    int listed = 0;
    while (listed < 7 &&
           world.image.image().Read<int32_t>(world.driver + ai_drivers::driver::kReactionList + 4 * listed) >= 0)
        ++listed;
    state.counters["listed"] = listed;
}

// --- Branch choice: AiPath::BranchMasksFor over the racer kinds 0 to 9 ------
// under all four branch flags, three ways as for the small functions above.
constexpr uint32_t kKindWords = test_support::kScratch + 0x100;  // ten words holding 0 to 9

struct BranchWorld : Image {
    BranchWorld() {
        image.PlaceRaceData({.set_up_flags = 0x3C});
        for (uint32_t kind = 0; kind < 10; ++kind) image.image().Write<uint32_t>(kKindWords + 4 * kind, kind);
    }
};

uint32_t KindWord(int i) { return kKindWords + 4 * static_cast<uint32_t>(i % 10); }

void BranchMasksFor(benchmark::State& state) {
    BranchWorld world;
    ThreeWays times;
    for (auto _ : state) {
        times = RunThreeWays(Override(world, sub_8213D378, true, KindWord), Override(world, sub_8213D378, false, KindWord),
                             [&world] {
                                 uint8_t* base = world.image.base();
                                 for (int i = 0; i < kCallsPerRound; ++i)
                                     benchmark::DoNotOptimize(ai_drivers::BranchMasksFor(base, KindWord(i)));
                                 return int64_t{kCallsPerRound};
                             });
    }
    Report(state, times);
}

// --- Start groups: AiDrivers::AllSettled with seven members ----------------
// Seven members in state 4, each tested on its record's copy in the frame:
// three ways as above, the override on making host copies, off copying
// through the guest memcpy.
struct GroupWorld : Image {
    GroupWorld() {
        std::vector<ai::RacerValues> racers;
        for (uint32_t slot = 0; slot < 7; ++slot) {
            racers.push_back({ai_drivers::race::kStartGroupBit, static_cast<int32_t>(slot)});
            const uint32_t d = image.Driver(slot);
            image.image().Write<uint32_t>(d + ai_drivers::driver::kSlot, slot);
            image.image().Write<uint32_t>(d + ai_drivers::driver::kState, 4);
            image.image().Write<uint16_t>(d + ai_drivers::driver::kTargetMask, 0x7F);
            image.image().Write<float>(d + ai_drivers::driver::kSpeedKmh, 60.0f + static_cast<float>(slot));
        }
        image.PlaceRace(racers);
    }
};

uint32_t NoArgument(int) { return 0; }

void AllSettledSevenMembers(benchmark::State& state) {
    GroupWorld world;
    ThreeWays times;
    for (auto _ : state) {
        times = RunThreeWays(Override(world, sub_8213ADF8, true, NoArgument),
                             Override(world, sub_8213ADF8, false, NoArgument), [&world] {
                                 uint8_t* base = world.image.base();
                                 uint32_t result = 0;
                                 for (int i = 0; i < kCallsPerRound; ++i) {
                                     ai_drivers::AllSettled(base, kSp - ai_drivers::frames::kAllSettled, &result);
                                     benchmark::DoNotOptimize(result);
                                 }
                                 return int64_t{kCallsPerRound};
                             });
    }
    Report(state, times);
}

// --- The path update: AiPath::Update with 2, 20, 40 and 80 entries --------
// One driver on a straight route of 100 slices, its path grown to the given
// entries and the look-ahead set so that a tick neither drops nor appends;
// each tick recomputes the ranges and plans the line afresh. The last case
// holds 80 line entries whose hard limits all lie off the line (alternately
// beside each side), so that every entry is clamped and spread back. The
// native against the translated form (no override: its callers are natives);
// native_ns and host_ns per tick, ratio native / translated.
constexpr int kTicksPerRound = 400;

struct PathWorld {
    ai::AiImage image{ai::ConstantSet::kPlausible};
    uint32_t path = 0;
    PathWorld(int entries, bool violated) {
        namespace dr = ai_drivers::driver;
        namespace pa = ai_drivers::path;
        namespace en = ai_drivers::entry;
        image.image().PlaceInLookupTable(ai_drivers::kNormalizeByBranch, &sub_8213C908);
        ai::PlaceRoute(image.image(), test_support::course::StraightChain(5, 20));
        image.PlaceDriverTable();
        image.PlaceRaceData();
        image.PlaceCarInputs();
        image.PlaceDataTables();
        image.PlaceParams(0);
        image.PlaceCar(0, {.section = 0, .slice = 1});
        image.PlaceRace(std::vector<ai::RacerValues>{{ai_drivers::race::kStartGroupBit, 0}});
        PPCContext ctx = test_support::MakeContext(kSp);
        ai::RunSetup(ctx, image.base(), ai::Form::kNative, ai::PlaceSetupWords(image.image(), 0, 0, 0));
        const uint32_t d = image.Driver(0);
        path = d + dr::kPath;
        const uint32_t slice = ai::SliceAddress(image.image(), 0, 1);
        for (uint32_t k = 0; k < 3; ++k)
            image.image().Write<float>(d + dr::kPosition + 4 * k, image.image().Read<float>(slice + 4 * k));
        image.image().Write<uint32_t>(d + dr::kVehicle, ai::AiImage::Vehicle(0));
        image.image().Write<int16_t>(d + dr::kLane, 0);
        image.image().Write<float>(d + dr::kSpeedKmh, 120.0f);
        image.image().Write<float>(d + dr::kReach, 3.0f);
        image.image().Write<uint32_t>(path + pa::kPlanMode, 0);
        image.image().Write<uint32_t>(path + pa::kNormalizer, ai_drivers::kNormalizeByBranch);
        const uint32_t route = image.image().Read<uint32_t>(ai_drivers::kRouteWord);
        const float step = image.image().Read<float>(route + 8);
        image.image().Write<float>(0x820027A4u, static_cast<float>(entries) * step);
        guest::GuestEnv env{&ctx, image.base()};
        const ai_drivers::PathCalls calls{&env, &ai_drivers::CallNormalizer};
        while (image.image().Read<int16_t>(path + pa::kEntryCount) < entries)
            ai_drivers::Extend(image.base(), path, d + dr::kPosition, calls, kSp - ai_drivers::path_frames::kExtend.size);
        // All entries planned: the target far enough ahead.
        image.image().Write<int16_t>(path + pa::kTargetEntry, 200);
        if (!violated) return;
        for (int i = 1; i < entries; ++i) {
            const uint32_t e = ai_drivers::PathEntry(image.base(), path, i);
            const float low = i % 2 == 0 ? 2.5f : -3.5f;
            image.image().Write<float>(e + en::kLowLimit, low);
            image.image().Write<float>(e + en::kHighLimit, low + 1.0f);
        }
    }
};

void UpdatePath(benchmark::State& state) {
    PathWorld world(static_cast<int>(state.range(0)), state.range(1) != 0);
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&world] {
                uint8_t* base = world.image.base();
                PPCContext ctx = test_support::MakeContext(kSp);
                guest::GuestEnv env{&ctx, base};
                const ai_drivers::PathCalls calls{&env, &ai_drivers::CallNormalizer};
                uint64_t out = 0;
                for (int i = 0; i < kTicksPerRound; ++i) {
                    ai_drivers::UpdatePath(base, world.path, kSp - ai_drivers::path_frames::kUpdate.size, calls, &out);
                    benchmark::DoNotOptimize(out);
                }
                return int64_t{kTicksPerRound};
            },
            [&world] {
                test_support::ScopedSwitch flag(FLAGS_native_ai_drivers_storage_(), false);
                uint8_t* base = world.image.base();
                PPCContext ctx = test_support::MakeContext(kSp);
                for (int i = 0; i < kTicksPerRound; ++i) {
                    ctx.r3 = world.path;
                    sub_8213F530(ctx, base);
                    benchmark::DoNotOptimize(ctx.r3);
                }
                return int64_t{kTicksPerRound};
            });
    }
    bench_support::Report(state, times);
    state.counters["entries"] = world.image.image().Read<int16_t>(world.path + ai_drivers::path::kEntryCount);
    state.counters["line"] = world.image.image().Read<int16_t>(world.path + ai_drivers::path::kLineCount);
}


// --- Whole races: DriveCar, UpdateAll and a full race tick -----------------
// Seven-slot worlds on a closed loop of 16 sections of 6 slices with corners
// on its first sections (a straight road of 150 slices for the cases on the
// straight), each driver set up as the racer controllers do it and read
// through UpdateAll, so that its path, corners and other cars are current. Every figure is through
// the override, switch on (native_ns) against switch off (host_ns), per call
// unless said otherwise; the cars do not move between calls, so that each
// call updates a settled path and drives.
constexpr int kDrivesPerRound = 200;
constexpr double kTickBudgetNs = 1e9 / 30.0;  // one race tick, 33.3 ms

enum class Road { kStraight, kJoinedCorners, kOthersInReach, kViolatedLine, kRebuilt };

struct RaceWorld {
    ai::AiImage image{ai::ConstantSet::kPlausible};
    int cars = 1;
    RaceWorld(int car_count, const ai::CorneredRoute& route, bool straight) : cars(car_count) {
        namespace dr = ai_drivers::driver;
        image.image().PlaceInLookupTable(ai_drivers::kNormalizeByBranch, &sub_8213C908);
        image.image().PlaceInLookupTable(ai_drivers::kNormalizeByLane, &sub_8213B428);
        image.image().PlaceInLookupTable(0x8213A1B8u, &sub_8213A1B8);
        image.image().PlaceInLookupTable(0x821398C0u, &sub_821398C0);
        if (straight) ai::PlaceRoute(image.image(), test_support::course::StraightChain(5, 30));
        else ai::PlaceRoute(image.image(), route);
        image.PlaceDriverTable();
        image.PlaceRaceData();
        image.PlaceCarInputs();
        image.PlaceDataTables();
        image.PlaceParams(0);
        image.PlaceProgressConditions();
        image.PlaceRaceRules();
        std::vector<ai::RacerValues> racers;
        for (int slot = 0; slot < cars; ++slot) {
            // All within reach of slot 0: a slice apart, alternately each side.
            const int slice = 1 + slot;
            const uint32_t centre = ai::SliceAddress(image.image(), 0, slice);
            const float across = slot % 2 == 0 ? 1.25f : -1.25f;
            ai::CarValues car;
            car.section = 0;
            car.slice = static_cast<int16_t>(slice);
            car.heading_x = image.image().Read<float>(centre + 44);
            car.heading_z = image.image().Read<float>(centre + 48);
            car.position = {image.image().Read<float>(centre) + across * image.image().Read<float>(centre + 36),
                            image.image().Read<float>(centre + 4),
                            image.image().Read<float>(centre + 8) + across * image.image().Read<float>(centre + 40),
                            1.0f};
            car.speed = 25.0f - static_cast<float>(slot);
            car.steer_range_316 = -car.steer_range_316;  // the lock to the negative side
            image.PlaceCar(static_cast<uint32_t>(slot), car);
            racers.push_back({ai_drivers::race::kStartGroupBit, slot});
        }
        image.PlaceRace(racers);
        for (int slot = 0; slot < cars; ++slot) {
            PPCContext ctx = test_support::MakeContext(kSp);
            ai::RunSetup(ctx, image.base(), ai::Form::kNative, ai::PlaceSetupWords(image.image(), slot, 0, 0));
            const uint32_t d = image.Driver(static_cast<uint32_t>(slot));
            image.image().Write<uint32_t>(d + dr::kVehicle, ai::AiImage::Vehicle(static_cast<uint32_t>(slot)));
            image.image().Write<float>(d + dr::kFixedTargetSpeed, 90.0f);  // a race's pace, not the floor
        }
        Tick(true, cars);  // every driver observes its car and builds its path
        Tick(true, cars);
    }
    void UpdateAll(bool native) const {
        test_support::ScopedSwitch flag(FLAGS_native_ai_drivers_storage_(), native);
        PPCContext ctx = test_support::MakeContext(kSp);
        sub_82139628(ctx, image.base());
        benchmark::DoNotOptimize(ctx.r3);
    }
    void DriveCar(bool native, int slot) const {
        test_support::ScopedSwitch flag(FLAGS_native_ai_drivers_storage_(), native);
        PPCContext ctx = test_support::MakeContext(kSp);
        ctx.r3 = ai::AiImage::CarInput(static_cast<uint32_t>(slot));
        ctx.r4 = static_cast<uint32_t>(slot);
        ctx.r5 = 0;
        sub_8215F678(ctx, image.base());
        benchmark::DoNotOptimize(ctx.f1);
    }
    // UpdateAll, then DriveCar for the first `drivers` racers.
    void Tick(bool native, int drivers) const {
        UpdateAll(native);
        for (int slot = 0; slot < drivers; ++slot) DriveCar(native, slot);
    }
};

// A loop of sixteen 6-slice sections with `corners` corners on the first
// sections in a row, one a section: a path of 50 entries from slice 1 of
// section 0 reaches into section 8, so up to eight of them lie on it.
ai::CorneredRoute JoinedCorners(int corners) { return ai::CornerLoop(16, 6, corners); }

// The corners on a driver's path, and how many of them are joined to the
// one before (their entry bent to its line).
int PathCorners(const ai::AiImage& image, uint32_t path) {
    return image.image().Read<int16_t>(path + ai_drivers::path::kCornerCount);
}
int JoinedOnPath(const ai::AiImage& image, uint32_t path) {
    namespace co = ai_drivers::corner;
    int joined = 0;
    for (int k = 0; k < PathCorners(image, path); ++k) {
        const uint32_t corner = path + ai_drivers::path::kCorners + co::kSize * static_cast<uint32_t>(k);
        if (image.image().Read<uint8_t>(corner + co::kEntryJoined) != 0) ++joined;
    }
    return joined;
}

// The other cars a driver's last reaction listed (as ReactToOthersSixCars counts them).
int InReach(const ai::AiImage& image, uint32_t driver) {
    int listed = 0;
    while (listed < 7 && image.image().Read<int32_t>(driver + ai_drivers::driver::kReactionList + 4 * listed) >= 0)
        ++listed;
    return listed;
}

void DriveCarOn(benchmark::State& state) {
    const Road road = static_cast<Road>(state.range(0));
    const int corners = static_cast<int>(state.range(1));
    const bool straight = road != Road::kJoinedCorners;
    RaceWorld world(road == Road::kOthersInReach ? 7 : 1, JoinedCorners(corners), straight);
    namespace pa = ai_drivers::path;
    namespace en = ai_drivers::entry;
    const uint32_t path = world.image.Driver(0) + ai_drivers::driver::kPath;
    if (road == Road::kViolatedLine || road == Road::kRebuilt) {
        // A look-ahead of 80 entries: the path grows to 80 entries. For the
        // violated line this world also chooses its own steering look-ahead
        // (K(0x82008940) and K(0x82008944), seconds of speed) long enough
        // that the target entry reaches the last one, so the line the path
        // plans covers all 80 entries (the line count is the target entry
        // plus the lines behind, at most the entries).
        const uint32_t route = world.image.image().Read<uint32_t>(ai_drivers::kRouteWord);
        const float step = world.image.image().Read<float>(route + 8);
        world.image.image().Write<float>(0x820027A4u, 80.0f * step);
        if (road == Road::kViolatedLine) {
            world.image.image().Write<float>(0x82008940u, 4.0f);
            world.image.image().Write<float>(0x82008944u, 4.0f);
        }
        world.Tick(true, 1);
        world.Tick(true, 1);
        world.Tick(true, 1);
    }
    auto prepare = [&world, path, road] {
        if (road != Road::kViolatedLine) return;
        // Every entry's hard limits off the line, alternately beside each side.
        const int n = world.image.image().Read<int16_t>(path + pa::kEntryCount);
        for (int i = 1; i < n; ++i) {
            const uint32_t e = ai_drivers::PathEntry(world.image.base(), path, i);
            const float low = i % 2 == 0 ? 2.5f : -3.5f;
            world.image.image().Write<float>(e + en::kLowLimit, low);
            world.image.image().Write<float>(e + en::kHighLimit, low + 1.0f);
        }
    };
    auto side = [&world, path, road](bool native) {
        return [&world, path, road, native] {
            for (int i = 0; i < kDrivesPerRound; ++i) {
                // A reset path (AiPath::Reset, native in both sides): the
                // drive rebuilds it from its first entry.
                if (road == Road::kRebuilt) ai_drivers::ResetPath(world.image.base(), path);
                world.DriveCar(native, 0);
            }
            return int64_t{kDrivesPerRound};
        };
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, side(true), side(false), prepare);
    bench_support::Report(state, times);
    // The trigonometry's share of a native call: the runtime routines' calls
    // counted over one round, each priced by a timed loop of its own.
    prepare();
    for (auto& calls : g_trig_calls) calls.store(0);
    g_count_trig.store(true);
    side(true)();
    g_count_trig.store(false);
    double trig_ns = 0.0;
    for (int kind = 0; kind < 3; ++kind) {
        constexpr int kTrigCalls = 200000;
        double sink = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTrigCalls; ++i) {
            const double x = 0.25 + 1e-6 * i;
            sink += kind == 0 ? c_runtime::Atan2(x, 0.75) : kind == 1 ? c_runtime::Sin(x) : c_runtime::Cos(x);
        }
        benchmark::DoNotOptimize(sink);
        const double each = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                            kTrigCalls;
        trig_ns += each * static_cast<double>(g_trig_calls[kind].load()) / kDrivesPerRound;
    }
    state.counters["trig_calls"] =
        static_cast<double>(g_trig_calls[0] + g_trig_calls[1] + g_trig_calls[2]) / kDrivesPerRound;
    state.counters["trig_share"] = trig_ns / times.native.median_ns;
    state.counters["entries"] = world.image.image().Read<int16_t>(path + pa::kEntryCount);
    state.counters["corners"] = PathCorners(world.image, path);
    state.counters["joined"] = JoinedOnPath(world.image, path);
    state.counters["in_reach"] = InReach(world.image, world.image.Driver(0));
    const int line = world.image.image().Read<int16_t>(path + pa::kLineCount);
    state.counters["line"] = line;
    if (road == Road::kViolatedLine && line != 80) state.SkipWithError("the line does not cover 80 entries");
    if (road == Road::kJoinedCorners && PathCorners(world.image, path) != corners)
        state.SkipWithError("not every corner lies on the path");
}

void UpdateAllDrivers(benchmark::State& state) {
    const int drivers = static_cast<int>(state.range(0));
    RaceWorld world(drivers, JoinedCorners(4), false);
    auto side = [&world](bool native) {
        return [&world, native] {
            for (int i = 0; i < kDrivesPerRound; ++i) world.UpdateAll(native);
            return int64_t{kDrivesPerRound};
        };
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, side(true), side(false));
    bench_support::Report(state, times);
    const int pairs = drivers * (drivers - 1) / 2;
    state.counters["pairs"] = pairs;
    // The cost of a pair: a least-squares fit of the medians of the cases run
    // so far (1 to 7 drivers) to a + b x drivers + c x pairs, so that the
    // drivers' own steps (b) are not counted as pair cost (c); reported with
    // the last case, once every case has run.
    static std::vector<std::array<double, 3>> seen;  // drivers, native, host
    if (drivers == 1) seen.clear();
    seen.push_back({static_cast<double>(drivers), times.native.median_ns, times.host.median_ns});
    if (seen.size() >= 3) {
        for (int form = 1; form <= 2; ++form) {
            // Normal equations for (a, b, c).
            double m[3][4] = {};
            for (const auto& row : seen) {
                const double x[3] = {1.0, row[0], row[0] * (row[0] - 1) / 2};
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) m[i][j] += x[i] * x[j];
                    m[i][3] += x[i] * row[form];
                }
            }
            for (int i = 0; i < 3; ++i)
                for (int k = i + 1; k < 3; ++k) {
                    const double f = m[k][i] / m[i][i];
                    for (int j = i; j < 4; ++j) m[k][j] -= f * m[i][j];
                }
            const double c = m[2][3] / m[2][2];
            state.counters[form == 1 ? "native_ns_per_pair" : "host_ns_per_pair"] = c;
        }
    }
}

// A full race tick: UpdateAll for seven racers, then DriveCar for N of them;
// its share of the 33.3 ms tick, and the host allocations a native tick makes.
void RaceTick(benchmark::State& state) {
    const int drivers = static_cast<int>(state.range(0));
    RaceWorld world(7, JoinedCorners(4), false);
    auto side = [&world, drivers](bool native) {
        return [&world, drivers, native] {
            for (int i = 0; i < kDrivesPerRound / 4; ++i) world.Tick(native, drivers);
            return int64_t{kDrivesPerRound / 4};
        };
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, side(true), side(false));
    bench_support::Report(state, times);
    state.counters["native_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["host_tick_share"] = times.host.median_ns / kTickBudgetNs;
    constexpr int kCountedTicks = 100;
    const uint64_t before = bench_support::HostAllocations();
    for (int i = 0; i < kCountedTicks; ++i) world.Tick(true, drivers);
    state.counters["allocations_per_native_tick"] =
        static_cast<double>(bench_support::HostAllocations() - before) / kCountedTicks;
    // The counter's control: one allocation made on purpose is counted once
    // (the counter sees operator new and what forwards to it, not aligned
    // new nor a direct malloc).
    const uint64_t control = bench_support::HostAllocations();
    void* block = ::operator new(16);
    benchmark::DoNotOptimize(block);
    ::operator delete(block);
    state.counters["allocations_control"] = static_cast<double>(bench_support::HostAllocations() - control);
}
}  // namespace

BENCHMARK(DriverOf)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarInputClear)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RaceTimeFromTicks)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DriverOfDispatch)->ArgName("translated")->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarInputClearDispatch)->ArgName("translated")->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReactToOthersSixCars)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BranchMasksFor)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(AllSettledSevenMembers)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdatePath)
    ->Args({2, 0})
    ->Args({20, 0})
    ->Args({40, 0})
    ->Args({80, 0})
    ->Args({80, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(DriveCarOn)
    ->ArgNames({"road", "corners"})
    ->Args({static_cast<int>(Road::kStraight), 0})
    ->Args({static_cast<int>(Road::kJoinedCorners), 4})
    ->Args({static_cast<int>(Road::kJoinedCorners), 6})
    ->Args({static_cast<int>(Road::kJoinedCorners), 8})
    ->Args({static_cast<int>(Road::kOthersInReach), 0})
    ->Args({static_cast<int>(Road::kViolatedLine), 0})
    ->Args({static_cast<int>(Road::kRebuilt), 0})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateAllDrivers)->DenseRange(1, 7)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RaceTick)->Arg(1)->Arg(4)->Arg(7)->Iterations(1)->Unit(benchmark::kMicrosecond);
