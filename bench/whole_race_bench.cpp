// The whole race as far as it runs in one process today, timed with every
// native_* switch on and with every one off, in one run (the two sides take
// turns round by round, each round on a world of its own made outside the
// timing).
//
// The logic tick (BM_WholeRace_LogicTickWithSevenCars): the race world of
// the whole race suite's running ticks (tests/whole_race/race_build_test.cpp,
// WholeRace.TheRunningTicksStartAndUpdateTheSevenCars), built here from the
// same shared helpers: Race::BuildTasks with the real car audio registration,
// the real transition show over the movie table the game core's set-up
// leaves, message 4's set-up whose music load finds its bank through the real
// string comparison, seven racers, the shared bank delivered by the course
// archive fake and the cars' bank loads completed by the task's own
// completion, then the race's running ticks. One operation is one Race::Tick
// (sub_82151EF0): the update and the draw posted and pumped through the nine
// task tables, the car audio module's running handler
// (CarAudioTask::TickRaceCars) updating the seven cars through the real car
// sound units. Stand-ins: the other modules' handlers are answered by the
// race world's delegate hook without running (their rows are still scanned),
// the delegates' classes, the sound object's slots, the movie operations the
// show calls, the archive's lock and the leaderboards' step are the race
// world's recording fakes. Two switches stay on for both sides (see
// LogicSwitches). Counters: ns per tick of each side (on_ns, off_ns: the
// median round's; on_min_ns, off_min_ns: the fastest round's), their ratio,
// each side's median as a share of the 33.3 ms logic tick (on_tick_share,
// off_tick_share), and same_memory, 1 when after every round both sides
// left the same guest memory in the blocks the world uses.
//
// The logic tick with the seven cars driving round the ring
// (BM_WholeRace_LogicTickWithSevenCarsDriving): the whole race suite's
// seven-car race (tests/whole_race/race_world.h, DrivenSevenCarRace: the
// race data's seven car entries, the racers built from them, the course a
// closed ring delivered by the course archive fake, the real race menus),
// run outside the timing through the line-up and the countdown to its
// thirtieth racing tick; then 300 racing ticks are timed, each one the
// player's pad set by the world's script from its car and one Race::Tick
// with every module's handlers running: the racers' AI drivers and the
// player's control, the real vehicle step of four vehicles and the
// collision world, the race rules' progress and the in-race UI. The
// world's own bookkeeping after each tick (the modules' states noted, the
// delivered messages traced) is inside the timing, a few microseconds.
// Stand-ins: the race scene answered from its build on, the movie
// operations, the archive's lock, the pads' mappers and overlay slot 0's
// fades, as the suite's world binds them. Counters as the logic tick's, and
// same_memory, 1 when after every round both sides left the same guest
// memory (the suite's RaceBlockHashes: every written block, the dead stack
// and the car inputs' two stale bytes made zero).
//
// The cars' physics of the same tick (BM_WholeRace_SevenCarsPhysicsTick),
// which the race world above does not run yet (its racers' vehicle steps are
// not reached): the car physics tests' seven-car world (tests/car_physics/
// seven_cars_world.h, compiled in; the world made by the title's Create, the
// seven cars made into it by the body set-up, four sub-steps a step, every
// sub-step entered through the function table), settled on its wheels once
// and saved; each round of either side starts from a copy of that image and
// runs the rest of the cars' script (driving off, into each other and the
// wall, braking). One operation is one tick: every car's two vehicle steps,
// the world's step and every car's refresh from its body. The switches as in
// the logic tick (LogicSwitches), here with the cars' own three (native_
// collision, native_car_physics, native_collision_world) set each tick by the
// world's schedule to the side's. Counters as the logic tick's, with
// same_words (both sides left the same cars' records and bodies) and finite
// (every body finite after every round).
//
// The render side's replay (BM_WholeRace_ReplayedFrame): the whole race
// render suite's world (tests/whole_race_render/race_render_world.h, compiled
// in): the video output component built by its constructor, its engine
// thread in the render loop, RenderQueue::RenderFrame registered under key 1,
// a camera pass, three models and a marker recorded each pass through the
// real primitive recorders and the buckets, frame pacing's frame wait on a
// fake clock at 60 frames a second. One operation is one call of
// RenderQueue::RenderFrame on the render thread (the begin frame, the
// buckets' capture and replay, the slot-form executors onto the device
// record), timed by this binary's own definition of sub_82098940, which
// forwards to the program's. The world hashes 100 MiB of used guest memory
// after every logic tick (its agreement check), so a logic pass's list is
// replayed after that hash has gone through the caches; render-only passes'
// frames come without it, and are reported apart. Three sides take turns:
// every native_* switch on (on), the natives on with the native renderer's
// own switches at their defaults (natives), every switch off (off).
// Counters: ns per replayed frame of each side (<side>_ns the median,
// <side>_mean_ns the mean; over all frames, logic lists and render-only
// lists), the median frame's share of the 16.7 ms frame at 60 frames a
// second, the frames and the logic lists' frames per run, and same_frames,
// 1 when every side replayed the same device record and draws for every
// frame and left the same memory after every tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/hash64.h"
#include "car_audio_task/race_world_steps.h"
#include "car_audio_task/running_race_world.h"
#include "car_audio_task/task_functions.h"
#include "graphics/renderer/entry_points.h"
#include "kivo/cvar.h"
#include "c_runtime/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "records/game_systems.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "records/transition_overlay.h"
#include "support/course_archive.h"
#include "support/fresh_heap.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/stand_in.h"
#include "support/scoped_switch.h"
#include "support/guest_image.h"
#include "seven_cars_world.h"
#include "whole_car_fixture.h"
#include "whole_race_render/race_render_world.h"
#include "whole_race/race_world.h"

// The built functions the logic worlds fake (the movie operations the
// transition show and the in-race UI call, the platform's local time, the
// archive's lock, unlock, size look-up and request, the text system's
// device lock and texture layer) are the whole race suite's stand-ins
// (tests/whole_race/stand_ins.cpp; bench/CMakeLists.txt lists them).

namespace {

using Clock = std::chrono::steady_clock;
using test_support::physics::ConstantSet;
using test_support::race_world::RaceWorld;
using whole_race_render_test::EveryNativeSwitch;

constexpr double kTickNs = 1.0e9 / 30.0;
constexpr double kFrameNs = 1.0e9 / 60.0;

struct Figures {
    double mean_ns = 0, median_ns = 0, min_ns = 0;
};

Figures Summarise(std::vector<double> ns) {
    if (ns.empty()) {
        std::fprintf(stderr, "whole race benchmark: a side timed nothing\n");
        std::abort();
    }
    std::sort(ns.begin(), ns.end());
    return {std::accumulate(ns.begin(), ns.end(), 0.0) / static_cast<double>(ns.size()), ns[ns.size() / 2], ns.front()};
}

// ns per operation of a timed stretch.
double NsPer(Clock::time_point start, Clock::time_point end, int64_t operations) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
           static_cast<double>(operations);
}

// A logic benchmark's two sides per tick: the median round's (on_ns, off_ns),
// the fastest round's, their ratio and each median's share of the tick.
void PutTicks(benchmark::State& state, const std::vector<double>& on_ns, const std::vector<double>& off_ns) {
    const Figures on = Summarise(on_ns), off = Summarise(off_ns);
    state.counters["on_ns"] = on.median_ns;
    state.counters["off_ns"] = off.median_ns;
    state.counters["on_min_ns"] = on.min_ns;
    state.counters["off_min_ns"] = off.min_ns;
    state.counters["ratio"] = on.median_ns / off.median_ns;
    state.counters["on_tick_share"] = on.median_ns / kTickNs;
    state.counters["off_tick_share"] = off.median_ns / kTickNs;
}

[[noreturn]] void Stop(const std::string& why) {
    std::fprintf(stderr, "whole race benchmark: %s\n", why.c_str());
    std::abort();
}

// ---------------------------------------------------------------------------
// The logic tick.

namespace ca = car_audio_task;
namespace rt = race_tasks;
namespace to = transition_overlay;
namespace ns = game_core::named_sounds;

constexpr uint32_t kMovies = 0x5D000000u;  // the three transition movies' records (not loaded)
constexpr uint32_t kMusicText = 0x5C001000u;
constexpr uint32_t kNamedIndex = 13;        // the race music's bank among the named sounds
constexpr uint32_t kSoundObject = 0x5C000000u, kSoundClass = 0x5C000100u, kSoundSlots = 64;
constexpr int64_t kRunningTicks = 300;      // ten seconds of racing a round
constexpr int kLogicRounds = 9;

// Every native_* switch one way for a world's life, but two left on for
// both sides: the heap routings the world's fresh heap hands its blocks out
// through (as the render world fixes its allocators' switches).
class LogicSwitches {
public:
    explicit LogicSwitches(bool on) : every_(on) {}
    size_t count() const { return every_.count(); }

private:
    EveryNativeSwitch every_;
    test_support::ScopedSwitch heap_{FLAGS_native_heap_storage_(), true};
    test_support::ScopedSwitch c_runtime_heap_{FLAGS_native_c_runtime_heap_storage_(), true};
};

// The race world at its running ticks: the car audio module in its running
// state with the seven cars started and past the hold-off.
class RunningRace {
public:
    explicit RunningRace(bool native) : switches_(native) {
        car_audio_task_test::SetUpRunningRace(world_, archive_, {kMovies, kMusicText, kNamedIndex});
        // The car audio module's handlers run; the other modules' are answered.
        world_.OnDelegate([this](uint32_t handler, uint32_t object, PPCContext&, uint8_t*) {
            if (object != Module()) return true;
            if (handler == ca::fn::kTickRaceCars) ++car_ticks_;
            return false;
        });
        PlaceSoundObject();

        // The build, the set-up, the banks, the cars started, the hold-off.
        world_.SetSetupOrigin(1);
        world_.Call(&sub_82151D20, {world_.mode()});
        world_.Deliver(4);
        car_audio_task_test::SetRacers(world_, ca::g::kCars);
        if (!archive_.DeliverNext(world_.image_)) Stop("the shared sound bank was not asked for");
        car_audio_task_test::CompleteCarBanks(world_);
        for (int32_t t = 0; t <= ca::kHoldOffTicks + 4; ++t) world_.Deliver(0);
        if (Word(ca::kPhase) != ca::kPhaseRunning || (Word(ca::kFlags) & ca::flag::kCarsStarted) == 0)
            Stop("the car audio task did not start the seven cars");
        world_.ClearTrace();
        car_ticks_ = 0;
    }

    // n running ticks, each one Race::Tick.
    int64_t Ticks(int64_t n) {
        uint8_t* base = world_.base();
        for (int64_t t = 0; t < n; ++t) {
            ctx_.r3 = test_support::race_world::kResult;
            ctx_.r4 = world_.mode();
            ctx_.lr = test_support::race::kReturnAddress;
            sub_82151EF0(ctx_, base);
        }
        return n;
    }

    // The race stayed in its running ticks: every tick ran the cars' tick
    // once, no mode change was asked, the module kept its state.
    void ExpectStillRunning(int64_t ticks) const {
        if (car_ticks_ != static_cast<uint64_t>(ticks))
            Stop("the cars' tick ran " + std::to_string(car_ticks_) + " times in " + std::to_string(ticks) + " ticks");
        if (world_.ChangeAsked()) Stop("a running tick asked for a mode change");
        if (Word(ca::kState) != 38u) Stop("the car audio module left its running state");
    }

    // The guest memory the world uses: the title's image, the race records,
    // the arena's first 16 MiB, the bench's sound and movie records, the
    // racers, and the live end of the stack.
    std::vector<uint64_t> UsedMemory() const {
        struct Block {
            uint32_t address, bytes;
        };
        const Block blocks[] = {{0x82000000u, 0x01000000u},
                                {test_support::race::kRaceData, 0x00A00000u},
                                {test_support::race::kArenaBase, 0x01000000u},
                                {kSoundObject, 0x2000u},
                                {kMovies, 0x30000u},
                                {car_audio_task_test::kWorldRaceObject, 0x00110000u},
                                {test_support::kStackTop - 0x10000u, 0x10000u}};
        std::vector<uint64_t> hashes;
        for (const Block& b : blocks)
            hashes.push_back(base::Hash64(std::span<const uint8_t>(world_.base() + b.address, b.bytes)));
        return hashes;
    }

    size_t switches() const { return switches_.count(); }

private:
    uint32_t Module() const { return world_.At(rt::kCarAudio); }
    uint32_t Word(uint32_t offset) const { return world_.Read<uint32_t>(Module() + offset); }

    // A sound object whose slots all answer 0 (the play slot among them).
    void PlaceSoundObject() {
        const uint32_t answer = world_.NewFake("Sound.slot", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        world_.Write<uint32_t>(kSoundObject, kSoundClass);
        for (uint32_t s = 0; s < kSoundSlots; ++s) world_.Write<uint32_t>(kSoundClass + 4 * s, answer);
        world_.Write<uint32_t>(ns::kSoundObject, kSoundObject);
    }

    LogicSwitches switches_;
    RaceWorld world_{{.constants = ConstantSet::kPlausible}};
    test_support::FreshHeap heap_{world_.image_};
    test_support::course::CourseArchive archive_{world_.fakes_, world_.image_,
                                                 test_support::course::CourseArchive::Delivery::kOnDemand};
    PPCContext ctx_ = test_support::MakeContext();
    uint64_t car_ticks_ = 0;
};

// A logic benchmark's rounds: in each, a world of each side made by its
// constructor World(native) outside the timing, `ticks` of its ticks timed,
// then the world's own check (Stop on a failure); `same` stays true while
// every round's two worlds leave the same used memory.
struct LogicRounds {
    std::vector<double> on_ns, off_ns;
    bool same = true;
    size_t switches = 0;
};
template <class World>
LogicRounds RunLogicRounds(benchmark::State& state, int rounds, int64_t ticks) {
    LogicRounds out;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            decltype(std::declval<const World&>().UsedMemory()) memory[2];
            for (const bool native : {true, false}) {
                // Only one race world lives at a time: the fakes are bound by
                // address for the whole process, and the heap is the process's.
                auto race = std::make_unique<World>(native);
                out.switches = race->switches();
                const auto start = Clock::now();
                const int64_t ran = race->Ticks(ticks);
                const auto end = Clock::now();
                race->ExpectStillRunning(ran);
                (native ? out.on_ns : out.off_ns).push_back(NsPer(start, end, ran));
                memory[native ? 0 : 1] = race->UsedMemory();
            }
            out.same = out.same && memory[0] == memory[1];
        }
    }
    return out;
}

void BM_WholeRace_LogicTickWithSevenCars(benchmark::State& state) {
    const LogicRounds rounds = RunLogicRounds<RunningRace>(state, kLogicRounds, kRunningTicks);
    PutTicks(state, rounds.on_ns, rounds.off_ns);
    state.counters["cars"] = ca::g::kCars;
    state.counters["ticks"] = static_cast<double>(kRunningTicks);
    state.counters["switches"] = static_cast<double>(rounds.switches);
    state.counters["same_memory"] = rounds.same ? 1 : 0;
}
BENCHMARK(BM_WholeRace_LogicTickWithSevenCars)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The logic tick with the seven cars driving.

constexpr int64_t kDrivingTicks = 300;  // ten seconds of racing a round
constexpr uint32_t kDrivingFrom = 30;   // racing ticks before the timed ones
constexpr uint32_t kMostStartTicks = 600;
constexpr int kDrivingRounds = 5;

// The seven-car race of the whole race suite (whole_race_test::
// DrivenSevenCarRace) with the real race menus, started and run into the
// race proper outside the timing.
class DrivingRace {
public:
    explicit DrivingRace(bool native) : switches_(native) {
        race_.race.StartRaceMenus();
        race_.Start();
        uint32_t t = 0, racing = 0;
        for (; t < kMostStartTicks && racing < kDrivingFrom; ++t) {
            race_.Tick();
            if (race_.RulesState() == whole_race_test::DrivenSevenCarRace::kRacing) ++racing;
        }
        if (racing < kDrivingFrom) Stop("the seven-car race did not reach its racing ticks");
        for (uint32_t v = 0; v < 4; ++v) start_[v] = race_.Position(v);
    }

    // n racing ticks: the player's pad set from its car, then Race::Tick.
    int64_t Ticks(int64_t n) {
        for (int64_t t = 0; t < n; ++t) race_.Tick();
        return n;
    }

    // The race stayed in the race proper and every car that holds a vehicle
    // went on (more than 5 m in the round's ten seconds).
    void ExpectStillRunning(int64_t) const {
        if (race_.RulesState() != whole_race_test::DrivenSevenCarRace::kRacing)
            Stop("the seven-car race left its racing state");
        for (uint32_t v = 0; v < 4; ++v) {
            const std::array<float, 3> p = race_.Position(v);
            if (std::hypot(p[0] - start_[v][0], p[2] - start_[v][2]) < 5.0f)
                Stop("vehicle " + std::to_string(v) + " did not drive on");
        }
    }

    std::vector<std::pair<uint64_t, uint64_t>> UsedMemory() const {
        return whole_race_test::RaceBlockHashes(race_.race.world_.image_);
    }
    size_t switches() const { return switches_.count(); }

private:
    EveryNativeSwitch switches_;
    whole_race_test::DrivenSevenCarRace race_{ConstantSet::kPlausible, whole_race_test::kEntriesScratch};
    std::array<std::array<float, 3>, 4> start_{};
};

void BM_WholeRace_LogicTickWithSevenCarsDriving(benchmark::State& state) {
    const LogicRounds rounds = RunLogicRounds<DrivingRace>(state, kDrivingRounds, kDrivingTicks);
    PutTicks(state, rounds.on_ns, rounds.off_ns);
    state.counters["ticks"] = static_cast<double>(kDrivingTicks);
    state.counters["switches"] = static_cast<double>(rounds.switches);
    state.counters["same_memory"] = rounds.same ? 1 : 0;
}
BENCHMARK(BM_WholeRace_LogicTickWithSevenCarsDriving)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The cars' physics.

constexpr uint32_t kSettleTicks = 10;       // the suspension takes the cars' weight
constexpr uint32_t kPhysicsTicks = 290;     // the rest of the cars' script from there
constexpr int kPhysicsRounds = 5;

// The seven cars' world, ticked with the program's switches until the cars
// stand on their wheels.
class SettledCars final : public seven_cars::SevenCarsWorld {
public:
    SettledCars() {
        whole_car::UseForm(whole_car::Form::kNative);
        for (uint32_t tick = 0; tick < kSettleTicks; ++tick)
            Tick(image_.base(), tick, [] { return collision_test::Switches{true, true, true}; });
        whole_car::UseForm(whole_car::Form::kAsFound);
    }

private:
    void TestBody() override {}
};

// Every car's record and body.
uint64_t CarsHash(uint8_t* base) {
    std::vector<uint8_t> words;
    for (uint32_t i = 0; i < seven_cars::kCarCount; ++i) {
        const uint8_t* vehicle = base + seven_cars::Vehicle(i);
        const uint8_t* body = base + seven_cars::BodyOf(base, i);
        words.insert(words.end(), vehicle, vehicle + car_physics::vehicle_record::kRecordSize);
        words.insert(words.end(), body, body + car_physics::rigid_body::kSize);
    }
    return base::Hash64(words);
}

bool CarsFinite(uint8_t* base) {
    namespace rb = car_physics::rigid_body;
    for (uint32_t i = 0; i < seven_cars::kCarCount; ++i)
        for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kMomentum, rb::kAngularMomentum})
            for (uint32_t lane = 0; lane < 3; ++lane)
                if (!std::isfinite(seven_cars::LoadF(base, seven_cars::BodyOf(base, i) + field + 4 * lane))) return false;
    return true;
}

void BM_WholeRace_SevenCarsPhysicsTick(benchmark::State& state) {
    SettledCars settled;
    std::vector<double> on_ns, off_ns;
    uint64_t on_cars = 0, off_cars = 0;
    bool finite = true;
    size_t switches = 0;
    for (auto _ : state) {
        for (int round = 0; round < kPhysicsRounds; ++round) {
            for (const bool native : {true, false}) {
                test_support::GuestImage work = settled.image().Clone();
                uint8_t* base = work.base();
                const LogicSwitches every(native);
                switches = every.count();
                whole_car::UseForm(native ? whole_car::Form::kNative : whole_car::Form::kTranslated);
                const std::function<collision_test::Switches()> schedule = [native] {
                    return collision_test::Switches{native, native, native};
                };
                const auto start = Clock::now();
                for (uint32_t t = 0; t < kPhysicsTicks; ++t) {
                    seven_cars::SevenCarsWorld::Tick(base, kSettleTicks + t, schedule);
                    benchmark::ClobberMemory();
                }
                const auto end = Clock::now();
                whole_car::UseForm(whole_car::Form::kAsFound);
                (native ? on_ns : off_ns).push_back(NsPer(start, end, kPhysicsTicks));
                (native ? on_cars : off_cars) = CarsHash(base);
                finite = finite && CarsFinite(base);
            }
        }
    }
    PutTicks(state, on_ns, off_ns);
    state.counters["cars"] = seven_cars::kCarCount;
    state.counters["ticks"] = kPhysicsTicks;
    state.counters["switches"] = static_cast<double>(switches);
    state.counters["same_words"] = on_cars == off_cars ? 1 : 0;
    state.counters["finite"] = finite ? 1 : 0;
}
BENCHMARK(BM_WholeRace_SevenCarsPhysicsTick)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The render side's replay.

// Each call of RenderQueue::RenderFrame on the render thread while a run is
// timed: its time and whether the list it replayed was a logic pass's.
struct ReplayedFrame {
    double ns;
    bool logic;
};
std::mutex g_frames_mutex;
std::vector<ReplayedFrame> g_frames;

// The native renderer's switches (native_renderer*) are the host renderer's
// options and checks, not native forms of the title's functions; the sweep of
// every native_* switch turns its checks on too (the draw-write check copies
// and compares the device record around every register write). On the
// "natives" side they are put back to their defaults when the run's render
// thread replays its first frame, before that frame is timed.
std::atomic<bool> g_renderer_defaults_pending{false};

void PutRendererSwitchesToTheirDefaults() {
    for (const kivo::cvar::FlagInfo& flag : kivo::cvar::ListFlags())
        if (flag.type == kivo::cvar::FlagType::kBool && flag.name.rfind("native_renderer", 0) == 0)
            kivo::cvar::SetFlag(flag.name, flag.default_value, kivo::cvar::Source::kCommandLine);
}

constexpr uint32_t kRenderTicks = 30;
constexpr int kRenderRounds = 5;

struct RenderSide {
    bool native;
    bool renderer_defaults;  // the native renderer's switches at their defaults
    std::vector<double> all, logic, render_only;
    whole_race_render_test::RaceRun last;
    size_t frames_per_run = 0;
};

void RunRender(RenderSide& side) {
    {
        std::lock_guard lock(g_frames_mutex);
        g_frames.clear();
    }
    whole_race_render_test::RaceSettings settings;
    settings.native = side.native;
    settings.ticks = kRenderTicks;
    g_renderer_defaults_pending = side.renderer_defaults;
    side.last = whole_race_render_test::RunRace(settings);
    if (g_renderer_defaults_pending) Stop("the render thread replayed no frame");
    std::lock_guard lock(g_frames_mutex);
    side.frames_per_run = g_frames.size();
    for (const ReplayedFrame& f : g_frames) {
        side.all.push_back(f.ns);
        (f.logic ? side.logic : side.render_only).push_back(f.ns);
    }
}

bool SameRaces(const whole_race_render_test::RaceRun& a, const whole_race_render_test::RaceRun& b) {
    if (a.frames.size() != b.frames.size() || a.logic_memory != b.logic_memory) return false;
    for (size_t k = 0; k < a.frames.size(); ++k)
        if (a.frames[k].device != b.frames[k].device || a.frames[k].draws != b.frames[k].draws ||
            a.frames[k].pass != b.frames[k].pass)
            return false;
    return true;
}

void Put(benchmark::State& state, const std::string& name, const std::vector<double>& ns, bool share) {
    const Figures f = Summarise(ns);
    state.counters[name + "_ns"] = f.median_ns;
    state.counters[name + "_mean_ns"] = f.mean_ns;
    if (share) state.counters[name + "_frame_share"] = f.median_ns / kFrameNs;
}

// Three sides in turns: every native_* switch on (as the render suite's
// agreement test sets them), the natives on with the native renderer's
// switches at their defaults ("natives"), and every switch off.
void BM_WholeRace_ReplayedFrame(benchmark::State& state) {
    RenderSide on{true, false}, natives{true, true}, off{false, false};
    for (auto _ : state) {
        for (int round = 0; round < kRenderRounds; ++round) {
            RunRender(on);
            RunRender(natives);
            RunRender(off);
        }
    }
    for (const auto& [name, side] : {std::pair<const char*, RenderSide*>{"on", &on}, {"natives", &natives}, {"off", &off}}) {
        Put(state, name, side->all, true);
        Put(state, std::string(name) + "_logic", side->logic, false);
        Put(state, std::string(name) + "_render_only", side->render_only, false);
    }
    state.counters["natives_ratio"] = Summarise(natives.all).median_ns / Summarise(off.all).median_ns;
    state.counters["frames"] = static_cast<double>(on.frames_per_run);
    state.counters["logic_frames"] = static_cast<double>(on.logic.size()) / kRenderRounds;
    state.counters["ticks"] = kRenderTicks;
    state.counters["switches"] = on.last.native_switches;
    state.counters["same_frames"] = on.frames_per_run == off.frames_per_run && natives.frames_per_run == off.frames_per_run &&
                                            SameRaces(on.last, off.last) && SameRaces(natives.last, off.last) &&
                                            on.last.page_zero_untouched && off.last.page_zero_untouched
                                        ? 1
                                        : 0;
}
BENCHMARK(BM_WholeRace_ReplayedFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// RenderQueue::RenderFrame as this binary defines it (bench/CMakeLists.txt
// interposes it): the program's own, timed.
extern "C" void __real_sub_82098940(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __wrap_sub_82098940(PPCContext& __restrict ctx, uint8_t* base) {
    if (g_renderer_defaults_pending.exchange(false)) PutRendererSwitchesToTheirDefaults();
    const auto start = Clock::now();
    __real_sub_82098940(ctx, base);
    const auto end = Clock::now();
    const bool logic = native::Renderer_ReplayingLogicList();
    std::lock_guard lock(g_frames_mutex);
    g_frames.push_back({NsPer(start, end, 1), logic});
}
