// The boot into a race of seven cars with the application's components that
// start worker threads run by their own constructors (worker_components_world.h:
// the two job pools, the graphics loader and the handler component, and the
// title data they reach), on a kernel of this world's own, with a video
// output record of its own for the handler component's set-up.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "engine_sync/kernel_link.h"
#include "handler_component_words.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "kivo/system/kernel_state.h"
#include "memory/heap_taken_hook.h"
#include "records/debug_text.h"
#include "records/frame_memory.h"
#include "records/game_app.h"
#include "records/graphics_loader.h"
#include "records/job_pool.h"
#include "records/scheduler.h"
#include "support/render_thread_world.h"
#include "worker_components_world.h"

namespace game_boot_test {
namespace {

namespace app = game_core::game_app;
namespace jp = game_core::job_pool;
namespace dc = game_core::deferred_call;
namespace gl = game_core::graphics_loader;
namespace sch = game_core::scheduler;
namespace rb = car_physics::rigid_body;
namespace rth = test_support::render_thread;

// Chunk 17 of the fixed chunks goes to keys 157 and 378, where nothing else
// of this world records.
constexpr uint32_t kChunk17Keys[] = {157, 378};
using handler_component::kListenerKey;
// Where the handler component's video output and its device lie (clear of
// the race world's records).
constexpr uint32_t kVideoOutput = 0x57C00000u, kVideoDevice = 0x57C10000u;
constexpr uint32_t kRaceCars = 7;
constexpr uint32_t kReplayQueueWord = 12;  // the render buckets' word of the queue swapped out for replay

// The processor and the priority index of each pool's workers, as the
// application's initialisation gives them: pool A one worker, pool B two.
struct WorkerSetting {
    uint32_t processor, priority_index;
};
const std::vector<WorkerSetting> kPoolWorkers[2] = {{{2, 2}}, {{3, 2}, {5, 2}}};

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
bool HostThreadRuns(long tid) { return std::filesystem::exists("/proc/self/task/" + std::to_string(tid)); }

struct ThreadsSettings {
    bool real_components = true;   // the components by their own constructors, else the boot world's stand-ins
    int race_passes = 200;         // the race's passes before the test ends the game
    int delay_jobs_ms = 0;         // each job's begin waits this long on its worker
    bool handler_block_after_load = false;  // the handler component's block is taken only once the load has ended
};

// What the components' runs noted (pools, workers, jobs, set-ups, the
// handler's and the loader's records) and what the world saw of them.
struct ThreadsRun : WorkerRecords {
    bool workers_run_at_race = false;  // every worker's host thread was running at the race's first pass
    std::vector<long> running_after;   // the workers' host threads still running a while after main returned
    uint32_t loader_state_at_race = ~0u, loader_size_at_race = 0, font_package_at_race = 0;
    bool loaded_bytes_match = false;
    std::map<uint32_t, uint32_t> ticks, listeners;  // the scheduler's maps at the race's first pass: key, function
    // Each pool's engine thread records at the race's first pass: {processor, priority index} of the started ones.
    std::vector<std::vector<WorkerSetting>> thread_records;
    uint32_t loaded_bytes = 0;             // the loader's block of the file's bytes
    std::vector<uint32_t> package_blocks;  // the font package's header and data blocks at the race
    bool package_blocks_held_after = true;
    uint32_t declaration_at_race = 0;      // the post effects' shared vertex declaration word
    uint32_t device_owner_at_race = ~0u;   // the handler component's device's owner word
    int32_t lock_holders_at_race = -2;     // who holds the video output's device lock
    // After each race pass: the submissions at chunk 17's keys in the list
    // the pass's start swapped out (the pass's tick 3 recorded into it), and
    // the frame memory's index.
    std::vector<std::array<int, 2>> chunk17;
    std::vector<uint32_t> frame_index;
    std::vector<uint32_t> component_words_after;  // the application's +68, +72, +92, +108 after its release
    std::set<uint32_t> deleted;                    // the blocks the title's heap was given back
    uint32_t font_package_after = ~0u, current_loader_after = ~0u;
    std::vector<std::vector<uint64_t>> logic;  // after each race pass: each logic record's hash
    std::vector<std::vector<uint64_t>> bodies; // after each race pass: the modules' states and the cars' motion
    uint32_t main_result = ~0u;
    bool page_zero_untouched = false;
};

class BootThreadsWorld : public WorkerComponentsWorld {
public:
    explicit BootThreadsWorld(const ThreadsSettings& settings) : settings_(settings) {
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory());
        engine_sync::UseKernelForHostThreads(kernel_.get());
        WatchTheHeap();
        if (settings_.real_components) {
            // The handler component's set-up locks a video output of this
            // world's own, with a device record.
            Write<uint32_t>(kVideoOutput + graphics::video_output::record::kDevice, kVideoDevice);
            // With handler_block_after_load the application goes on past the
            // graphics loader only once its load has ended, so that the
            // main thread asks for the handler component's block after the
            // load's blocks.
            RunTheWorkerComponents({.video_output = [] { return kVideoOutput; },
                                    .delay_jobs_ms = settings_.delay_jobs_ms,
                                    .load_before_going_on = settings_.handler_block_after_load});
        }
        race_pass_limit_ = settings_.race_passes;
        max_passes_ = settings_.race_passes + 200;
        race_pass_ = [this] { NoteRacePass(); };
    }
    ~BootThreadsWorld() override {
        memory::testing::OnGivenBack({});
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
    }

    ThreadsRun Run() {
        MountCourses();
        if (settings_.real_components) WriteTheFontFile();
        const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
        EXPECT_EQ(RunStartupWalk(), 0u);
        run_.main_result = Low(RunMain());
        run_.page_zero_untouched = Bytes(0, 0x1000) == page0;
        static_cast<WorkerRecords&>(run_) = Workers();
        // A joined worker's guest thread has ended; its host thread leaves
        // just after (the runtime's thread object lets it go last): each is
        // given a few seconds to.
        {
            const std::lock_guard lock(mutex_);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            for (const Worker& w : run_.workers) {
                while (HostThreadRuns(w.tid) && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (HostThreadRuns(w.tid)) run_.running_after.push_back(w.tid);
            }
        }
        for (const uint32_t word : {app::kJobPoolA, app::kJobPoolB, app::kGraphicsLoader, app::kHandlerComponent})
            run_.component_words_after.push_back(Read<uint32_t>(application_ + word));
        run_.font_package_after = Read<uint32_t>(debug_text::kState + debug_text::kPackage);
        run_.package_blocks_held_after = std::any_of(run_.package_blocks.begin(), run_.package_blocks.end(),
                                                     [this](uint32_t block) { return PhysicalBlockHeld(block); });
        run_.current_loader_after = Read<uint32_t>(gl::kCurrent);
        {
            const std::lock_guard lock(deleted_lock_);
            run_.deleted = deleted_;
        }
        return std::move(run_);
    }

private:
    void TestBody() override {}

    // The title's heap is the native heap, which the workers reach too (it
    // keeps its own lock); each block it is given back is noted.
    void WatchTheHeap() {
        memory::testing::OnGivenBack([this](uint32_t block) {
            const std::lock_guard lock(deleted_lock_);
            deleted_.insert(block);
        });
    }

    // The logic's records after a race pass: the race data, the cars the
    // front end's set-up made, the race mode, the race object, the race
    // progress, the vehicles with their bodies and the AI drivers. And,
    // free of any heap address, the modules' states and each car's motion
    // (its body's centre, velocity, orientation and position).
    void NoteRacePass() {
        namespace rfv = ::race_flow::vehicle;
        namespace rfa = ::race_flow::ai_driver;
        if (run_.logic.empty()) NoteComponentsAtTheRace();
        const auto at = [&](uint32_t word, uint32_t bytes) {
            const uint32_t record = Read<uint32_t>(word);
            return std::pair{record, record == 0 ? 0u : bytes};
        };
        std::vector<std::pair<uint32_t, uint32_t>> blocks = {
            at(race_data::kPointer, race_data::kSize), {kCarScratch, 0x10000u}, {race_, rt::kSize},
            at(race_object::kPointer, race_object::kSize), at(rt::kRaceProgressWord, race_progress::kSize),
            at(rfa::kTableWord, kRaceCars * rfa::kSize)};
        const uint32_t vehicles = Read<uint32_t>(rfv::kTableWord);
        blocks.emplace_back(vehicles, vehicles == 0 ? 0u : kRaceCars * rfv::kSize);
        std::vector<std::pair<uint32_t, uint32_t>> motion;
        for (uint32_t v = 0; v < kRaceCars && vehicles != 0; ++v) {
            const uint32_t body = Read<uint32_t>(vehicles + rfv::kSize * v + car_physics::vehicle_record::kBody);
            blocks.emplace_back(body, body == 0 ? 0u : rb::kSize);
            if (body != 0) motion.emplace_back(body + rb::kCenterOfMassPosition, rb::kOrientation + 64 - rb::kCenterOfMassPosition);
        }
        run_.logic.push_back(rth::HashBlocks(base(), blocks, {}));
        std::vector<uint64_t> free_of_addresses = rth::HashBlocks(base(), motion, {});
        for (const uint32_t table : rt::kTaskTables) free_of_addresses.push_back(Read<uint32_t>(race_ + rt::StateWord(table)));
        run_.bodies.push_back(std::move(free_of_addresses));
        const uint32_t swapped_out = Read<uint32_t>(kRenderList + test_support::kQueueBuckets + kReplayQueueWord);
        std::array<int, 2> at_keys{};
        for (const auto& submission : rth::SubmittedIn(image_, swapped_out))
            for (size_t k = 0; k < 2; ++k) at_keys[k] += submission.bucket == kChunk17Keys[k];
        run_.chunk17.push_back(at_keys);
        run_.frame_index.push_back(Read<uint32_t>(frame_memory::kFrameIndex));
    }

    void NoteComponentsAtTheRace() {
        if (!settings_.real_components) return;
        static_cast<WorkerRecords&>(run_) = Workers();
        run_.loader_state_at_race = Read<uint32_t>(run_.loader + gl::kJobState);
        run_.loader_size_at_race = Read<uint32_t>(run_.loader + gl::kFileSize);
        run_.font_package_at_race = Read<uint32_t>(debug_text::kState + debug_text::kPackage);
        const uint32_t bytes = Read<uint32_t>(run_.loader + gl::kFileBytes);
        run_.loaded_bytes = bytes;
        run_.loaded_bytes_match = bytes != 0 && Bytes(bytes, static_cast<uint32_t>(font_.size())) == font_;
        // The package holder: +0 the header part's block, +8 the data part's.
        if (run_.font_package_at_race != 0)
            run_.package_blocks = {Read<uint32_t>(run_.font_package_at_race), Read<uint32_t>(run_.font_package_at_race + 8)};
        for (const uint32_t pool : run_.pools) {
            std::vector<WorkerSetting> records;
            for (uint32_t i = 0; i < Read<uint32_t>(pool + jp::kWorkerCount); ++i) {
                const uint32_t thread = pool + jp::kThreads + jp::kThreadSize * i;
                records.push_back({Read<uint32_t>(thread + 12), Read<uint32_t>(thread + 16)});
            }
            run_.thread_records.push_back(std::move(records));
        }
        {
            const std::lock_guard lock(mutex_);
            run_.workers_run_at_race = !run_.workers.empty() &&
                                       std::all_of(run_.workers.begin(), run_.workers.end(),
                                                   [](const Worker& w) { return HostThreadRuns(w.tid); });
        }
        run_.declaration_at_race = Read<uint32_t>(post_effects::table::kDeclaration);
        run_.device_owner_at_race = Read<uint32_t>(kVideoDevice + graphics::video_output::device::kOwnerThread);
        run_.lock_holders_at_race = graphics::video_output::test_access::HoldersOf(kVideoOutput);
        const uint32_t scheduler = Read<uint32_t>(application_ + app::kScheduler);
        run_.ticks = Entries(scheduler + sch::kTickHandlers);
        run_.listeners = Entries(scheduler + sch::kListeners);
    }

    const ThreadsSettings settings_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
    std::mutex mutex_;
    std::mutex deleted_lock_;  // taken inside the heap's lock: nothing that holds it calls the heap
    std::set<uint32_t> deleted_;
    ThreadsRun run_;
};

ThreadsRun RunBootThreads(const ThreadsSettings& settings) {
    BootThreadsWorld world(settings);
    return world.Run();
}

}  // namespace

// The workers of a run by pool: the host threads of pool p's workers.
std::vector<long> WorkersOf(const ThreadsRun& run, size_t p) {
    std::vector<long> tids;
    for (const Worker& w : run.workers)
        if (w.pool == run.pools.at(p)) tids.push_back(w.tid);
    return tids;
}
bool RanOn(const std::vector<long>& tids, long tid) { return std::find(tids.begin(), tids.end(), tid) != tids.end(); }
std::vector<long> BegunOn(const ThreadsRun& run, uint32_t job) {
    std::vector<long> tids;
    for (const JobRun& j : run.jobs)
        if (j.job == job) tids.push_back(j.tid);
    return tids;
}

// Each pool starts as many workers as the application's initialisation
// asks, each on a host thread of its own at its processor and its priority
// index's priority (index 2: the normal priority); each pool listens to the
// scheduler under its key; at the game's end each pool's barrier job runs on
// one of its own workers, the application's release deletes the pools and
// no worker thread is left running.
TEST(BootThreads, ThePoolsWorkersStartWithTheTitlesProcessorsAndPrioritiesAndEndAtTheShutDown) {
    const ThreadsRun run = RunBootThreads({});
    EXPECT_EQ(run.main_result, 0u);
    ASSERT_EQ(run.pools.size(), 2u);
    constexpr uint32_t kPoolKeys[] = {4, 3};
    std::set<long> every;
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p == 0 ? "pool A" : "pool B");
        const std::vector<WorkerSetting>& settings = kPoolWorkers[p];
        ASSERT_EQ(run.thread_records.at(p).size(), settings.size());
        std::multiset<uint32_t> affinities, wanted;
        for (size_t i = 0; i < settings.size(); ++i) {
            EXPECT_EQ(run.thread_records[p][i].processor, settings[i].processor) << "worker " << i;
            EXPECT_EQ(run.thread_records[p][i].priority_index, settings[i].priority_index) << "worker " << i;
            wanted.insert(1u << settings[i].processor);
        }
        for (const Worker& w : run.workers) {
            if (w.pool != run.pools[p]) continue;
            affinities.insert(w.affinity);
            EXPECT_EQ(w.priority, 0) << "priority index 2";
            EXPECT_NE(w.tid, run.main_tid);
            EXPECT_TRUE(every.insert(w.tid).second) << "a host thread of its own";
        }
        EXPECT_EQ(affinities, wanted);
        EXPECT_EQ(run.listeners.count(kPoolKeys[p]) == 1 ? run.listeners.at(kPoolKeys[p]) : 0u, 0x82094BE8u)
            << "JobPool::OnMessage";
        // The shut-down message's barrier and the destructor's.
        const std::vector<long> barriers = BegunOn(run, run.pools[p] + jp::kBarrier);
        EXPECT_EQ(barriers.size(), 2u);
        for (const long tid : barriers) EXPECT_TRUE(RanOn(WorkersOf(run, p), tid));
        EXPECT_TRUE(run.deleted.count(run.pools[p])) << "the pool's record given back";
    }
    EXPECT_EQ(every.size(), 3u);
    EXPECT_TRUE(run.workers_run_at_race);
    EXPECT_TRUE(run.running_after.empty()) << run.running_after.size() << " worker threads still run";
    EXPECT_EQ(run.component_words_after, (std::vector<uint32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(run.page_zero_untouched);
}

// The handler component's constructor hands slot 0 of its table (the post
// effects' set-up) to the pool its owner gives, as one job, and returns
// only once that job has run: on pool A's worker, once, under the video
// output's device lock (given back when it ended), leaving the post
// effects' shared declaration. Then it registers its ticks 3 and 20 and its
// listener 8: on every pass of the race the fixed state chunks are recorded
// once into the pass's list and the frame memory turns to its other half.
TEST(BootThreads, TheHandlerComponentsSetUpRunsOnceOnAPoolsWorkerAndItsConstructorWaitsForIt) {
    const ThreadsRun run = RunBootThreads({.delay_jobs_ms = 20});
    EXPECT_EQ(run.main_result, 0u);
    ASSERT_EQ(run.pools.size(), 2u);
    ASSERT_NE(run.handler, 0u);
    const std::vector<long> pool_a = WorkersOf(run, 0);
    ASSERT_EQ(run.set_ups.size(), 1u);
    EXPECT_TRUE(RanOn(pool_a, run.set_ups[0])) << "on pool A's worker";
    EXPECT_EQ(BegunOn(run, run.handler + 8), (std::vector<long>{run.set_ups[0]})) << "one job";
    EXPECT_TRUE(run.set_up_done_before_construction_returned) << "the constructor waited for its job (delayed 20 ms)";
    EXPECT_NE(run.declaration_at_race, 0u) << "the post effects' set-up ran";
    EXPECT_EQ(run.device_owner_at_race, 0u) << "the device's owner given back";
    EXPECT_EQ(run.lock_holders_at_race, 0) << "the device lock given back";
    const std::pair<uint32_t, uint32_t> ticks[] = {{3, 0x82096340u}, {20, 0x82096350u}};  // VirtualCall::Slot1, Slot2
    for (const auto& [key, thunk] : ticks) {
        ASSERT_EQ(run.ticks.count(key), 1u) << "tick " << key;
        EXPECT_EQ(run.ticks.at(key), thunk) << "tick " << key;
    }
    ASSERT_EQ(run.listeners.count(kListenerKey), 1u);
    EXPECT_EQ(run.listeners.at(kListenerKey), 0x82096320u) << "VirtualCall::Slot3";
    ASSERT_GT(run.chunk17.size(), 200u);
    for (size_t k = 0; k < run.chunk17.size(); ++k) {
        EXPECT_EQ(run.chunk17[k], (std::array<int, 2>{1, 1})) << "race pass " << k;
        if (k > 0) {
            EXPECT_EQ(run.frame_index[k], run.frame_index[k - 1] ^ 1u) << "race pass " << k;
        }
    }
    EXPECT_TRUE(run.deleted.count(run.handler)) << "released through slot 4";
}

// The graphics loader's one request: its load job runs on pool A's worker,
// reads the file whole and hands it to the debug text as its font package;
// by the race the job has ended. At the game's end the loader releases the
// package (its physical blocks given back) and its bytes, and is deleted.
TEST(BootThreads, TheGraphicsLoadersJobLoadsTheDebugFontOnPoolAsWorker) {
    const ThreadsRun run = RunBootThreads({});
    EXPECT_EQ(run.main_result, 0u);
    ASSERT_NE(run.loader, 0u);
    const std::vector<long> begun = BegunOn(run, run.loader + gl::kJob);
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_TRUE(RanOn(WorkersOf(run, 0), begun[0])) << "on pool A's worker";
    EXPECT_EQ(run.loader_state_at_race, dc::kStateEnded);
    EXPECT_EQ(run.loader_size_at_race, DebugFontPackage().size());
    EXPECT_TRUE(run.loaded_bytes_match);
    ASSERT_NE(run.font_package_at_race, 0u);
    ASSERT_EQ(run.package_blocks.size(), 2u);
    EXPECT_FALSE(run.package_blocks_held_after) << "the package's blocks given back";
    EXPECT_EQ(run.font_package_after, 0u);
    EXPECT_EQ(run.current_loader_after, 0u);
    EXPECT_TRUE(run.deleted.count(run.loaded_bytes)) << "the file's bytes";
    EXPECT_TRUE(run.deleted.count(run.loader));
}

// The main thread takes the handler component's block while pool A's
// worker may already take the load's blocks: which comes first is up to
// the threads. Both orders, each forced (the workers' jobs begun 20 ms
// late; the handler's block held until the load has ended), give the race
// the same logic records after every pass.
TEST(BootThreads, TheRaceIsTheSameAfterEveryPassWhicheverOrderTheLoadAndTheMainThreadTakeTheirBlocks) {
    const ThreadsRun main_first = RunBootThreads({.delay_jobs_ms = 20});
    const ThreadsRun load_first = RunBootThreads({.handler_block_after_load = true});
    ASSERT_NE(main_first.loaded_bytes, 0u);
    ASSERT_NE(load_first.loaded_bytes, 0u);
    EXPECT_FALSE(main_first.load_ended_before_handler) << "the handler's block first";
    EXPECT_TRUE(load_first.load_ended_before_handler) << "the load's blocks first";
    ASSERT_GT(main_first.logic.size(), static_cast<size_t>(ThreadsSettings{}.race_passes));
    ASSERT_EQ(load_first.logic.size(), main_first.logic.size());
    for (size_t k = 0; k < main_first.logic.size(); ++k) ASSERT_EQ(main_first.logic[k], load_first.logic[k]) << "race pass " << k;
}

// With the components by their own constructors the race's modules and
// cars go through the same states and motions, pass by pass, as with the
// boot world's stand-ins.
TEST(BootThreads, TheRaceRunsAsWithTheStandInComponents) {
    const ThreadsRun real = RunBootThreads({});
    const ThreadsRun stand_ins = RunBootThreads({.real_components = false});
    EXPECT_TRUE(stand_ins.workers.empty());
    for (const auto& at_keys : stand_ins.chunk17) ASSERT_EQ(at_keys, (std::array<int, 2>{0, 0}));
    ASSERT_FALSE(real.workers.empty());
    ASSERT_EQ(real.bodies.size(), stand_ins.bodies.size());
    for (size_t k = 0; k < real.bodies.size(); ++k) ASSERT_EQ(real.bodies[k], stand_ins.bodies[k]) << "race pass " << k;
}

}  // namespace game_boot_test
