// The boot into a race of seven cars with the application's components that
// start worker threads run by their own constructors: the two job pools
// (JobPool::Create, whose workers run JobPool::WorkerLoop on guest threads
// of the runtime's kernel, one host thread each), the graphics loader
// (GraphicsLoader::Create, whose load job runs on pool A's worker) and the
// handler component (its constructor runs slot 0 of its table, the post
// effects' set-up, on the pool its owner gives and waits for it). The
// application's release at the game's end deletes them; each pool's
// destructor joins its workers.
//
// The title data they reach is the world's: the pools' mode word (1, the
// mode with pending and finished lists, in which a submitter can wait for
// one job), the pools' and the deferred calls' class tables, the graphics
// loader's file name and the path formats of the engine's file stream, the
// handler component's table and its owner interface (application + 52).
// The owner's slot 1 (which pool the handler component's set-up runs on) is
// the title image's: here it gives job pool A, the pool the graphics
// loader's load job also runs on.
//
// Which function each slot of the handler component's table holds is the
// image's; here slot 1, its tick handler 3, is StateChunks::RecordAll (the
// fixed state chunks recorded into each pass's list before the game draws)
// and slot 2, its tick handler 20, is HandlerComponent::Flip (the engine's
// frame memory turned to its other half after the list's swap at 18).
//
// Four of the table words are the world's own marks, which note and hand
// on: slot 1 of the pools' primary table (each worker's entry, before
// JobPool::WorkerLoop), slots 2 and 3 of the deferred calls' table (each
// job's begin, before DeferredCall::Begin, and its end, after
// DeferredCall::End) and slot 0 of the handler component's table (its
// set-up, before HandlerComponent::SetUpPostEffects).
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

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
#include "game_data/root.h"
#include "graphics/video_output/record.h"
#include "graphics/video_output/test_access.h"
#include "kivo/system/kernel_state.h"
#include "kivo/system/xthread.h"
#include "race_boot_world.h"
#include "records/debug_text.h"
#include "records/frame_memory.h"
#include "records/game_app.h"
#include "records/graphics_loader.h"
#include "records/job_pool.h"
#include "records/scheduler.h"
#include "support/package_file.h"
#include "support/render_thread_world.h"

// The creators beneath the suite's stand-ins (boot_world.cpp).
extern "C" void __real_sub_82095620(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82091160(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82098630(PPCContext& __restrict ctx, uint8_t* base);

namespace game_boot_test {
namespace {

namespace app = game_core::game_app;
namespace jp = game_core::job_pool;
namespace dc = game_core::deferred_call;
namespace gl = game_core::graphics_loader;
namespace sch = game_core::scheduler;
namespace rb = car_physics::rigid_body;
namespace rth = test_support::render_thread;

constexpr uint32_t kJobPoolCreate = 0x82095620u, kGraphicsLoaderCreate = 0x82091160u;
using handler_component::kConstruct;
// The title data the pools and their jobs read.
constexpr uint32_t kPoolMode = 0x82600308u, kListMode = 1;
constexpr uint32_t kQueueTable = 0x82000EDCu;  // the blocking queue's table (mode 0's queue)
// The deferred call's operations, slots 0 to 7 of its table.
constexpr uint32_t kDeferredCallDelete = 0x82090D68u, kAttach = 0x82090DD0u, kBegin = 0x82090DE8u,
                   kEnd = 0x82090DF8u, kCancel = 0x82090E08u, kExecute = 0x82090E18u, kIsCancelled = 0x82090CB8u,
                   kRunDelegate = 0x820ACA30u;
// The handler component's table and its functions.
constexpr uint32_t kHandlerTable = 0x82000F20u;
constexpr uint32_t kSetUpPostEffects = 0x820962B8u, kHandlerOnMessage = 0x82096220u, kHandlerDelete = 0x820987E8u;
using handler_component::kFlip, handler_component::kRecordAll;
constexpr uint32_t kRecordSequenceA = handler_component::kRecorders[0], kRecordSequenceB = handler_component::kRecorders[1];
// Chunk 17 of the fixed chunks goes to keys 157 and 378, where nothing else
// of this world records.
constexpr uint32_t kChunk17Keys[] = {157, 378};
constexpr uint32_t kHandlerListener = 8;
constexpr uint32_t kGraphicsLoaderDelete = 0x82091110u;
// The engine's file stream's path formats (kinds 0 and 1).
constexpr uint32_t kPathFormats = 0x8206CC48u, kPathFormatsK1 = 0x8206CC54u;
// The world's marks.
constexpr uint32_t kWorkerEntry = 0x83F00800u, kJobBegin = 0x83F00804u, kHandlerSetUp = 0x83F00808u;
constexpr uint32_t kJobEnd = 0x83F0080Cu;
// Where the handler component's video output and its device lie (clear of
// the race world's records).
constexpr uint32_t kVideoOutput = 0x57C00000u, kVideoDevice = 0x57C10000u;
// The graphics loader's file: the debug text's font package.
constexpr const char* kFontFile = "dbgfont.xpr";
constexpr uint32_t kFontDataBytes = 96;
constexpr uint32_t kRaceCars = 7;
constexpr uint32_t kReplayQueueWord = 12;  // the render buckets' word of the queue swapped out for replay
// The title's heap: operator new (the array form's body hands on to it), delete, delete[] and free.
constexpr uint32_t kNew = 0x825A6880u, kDelete = 0x825A70E8u, kDeleteArray = 0x825A71C0u,
                   kFree = 0x825A9B58u;

// The processor and the priority index of each pool's workers, as the
// application's initialisation gives them: pool A one worker, pool B two.
struct WorkerSetting {
    uint32_t processor, priority_index;
};
const std::vector<WorkerSetting> kPoolWorkers[2] = {{{2, 2}}, {{3, 2}, {5, 2}}};

uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }
long HostThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }
bool HostThreadRuns(long tid) { return std::filesystem::exists("/proc/self/task/" + std::to_string(tid)); }

std::vector<uint8_t> FontPackage() {
    return test_support::BuildPackageFile({{"VBUF", "dbgfontx", {7}},
                                           {"TX2D", "DbgFont", test_support::TextureDescriptor(0x00000080u, 1, 0)}},
                                          kFontDataBytes)
        .bytes;
}

struct ThreadsSettings {
    bool real_components = true;   // the components by their own constructors, else the boot world's stand-ins
    int race_passes = 200;         // the race's passes before the test ends the game
    int delay_jobs_ms = 0;         // each job's begin waits this long on its worker
    bool handler_block_after_load = false;  // the handler component's block is taken only once the load has ended
};

// A worker as its entry found it.
struct Worker {
    uint32_t pool = 0;  // the pool's record
    long tid = 0;
    uint32_t affinity = 0;
    int32_t priority = 0;
};

// A job's begin: which job, on which worker.
struct JobRun {
    uint32_t job = 0;
    long tid = 0;
};

struct ThreadsRun {
    std::vector<uint32_t> pools;  // pool A's and pool B's records, in creation order
    std::vector<Worker> workers;  // every worker's entry
    bool workers_run_at_race = false;  // every worker's host thread was running at the race's first pass
    std::vector<long> running_after;   // the workers' host threads still running a while after main returned
    std::vector<JobRun> jobs;     // every job's begin
    std::vector<long> set_ups;    // the host threads the handler component's set-up ran on
    bool set_up_done_before_construction_returned = false;
    uint32_t handler = 0, loader = 0;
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
    std::set<uint32_t> deleted;                    // the blocks given to delete, delete[] or free
    uint32_t font_package_after = ~0u, current_loader_after = ~0u;
    std::vector<std::vector<uint64_t>> logic;  // after each race pass: each logic record's hash
    std::vector<std::vector<uint64_t>> bodies; // after each race pass: the modules' states and the cars' motion
    long main_tid = 0;
    uint32_t main_result = ~0u;
    bool page_zero_untouched = false;
};

class BootThreadsWorld : public BootSevenCars {
public:
    explicit BootThreadsWorld(const ThreadsSettings& settings) : settings_(settings) {
        main_tid_ = HostThreadId();
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory());
        engine_sync::UseKernelForHostThreads(kernel_.get());
        ShareTheHeap();
        if (settings_.real_components) RunTheComponents();
        race_pass_limit_ = settings_.race_passes;
        max_passes_ = settings_.race_passes + 200;
        race_pass_ = [this] { NoteRacePass(); };
    }
    ~BootThreadsWorld() override {
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
    }

    ThreadsRun Run() {
        MountCourses();
        if (settings_.real_components) {
            std::ofstream(game_data::Root() / kFontFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(font_.data()), static_cast<std::streamsize>(font_.size()));
        }
        const std::vector<uint8_t> page0 = Bytes(0, 0x1000);
        EXPECT_EQ(RunStartupWalk(), 0u);
        run_.main_result = Low(RunMain());
        run_.page_zero_untouched = Bytes(0, 0x1000) == page0;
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
        run_.main_tid = main_tid_;
        for (const uint32_t word : {app::kJobPoolA, app::kJobPoolB, app::kGraphicsLoader, app::kHandlerComponent})
            run_.component_words_after.push_back(Read<uint32_t>(application_ + word));
        run_.font_package_after = Read<uint32_t>(debug_text::kState + debug_text::kPackage);
        run_.package_blocks_held_after = std::any_of(run_.package_blocks.begin(), run_.package_blocks.end(),
                                                     [this](uint32_t block) { return PhysicalBlockHeld(block); });
        run_.current_loader_after = Read<uint32_t>(gl::kCurrent);
        {
            const std::lock_guard lock(mutex_);
            run_.deleted = deleted_;
        }
        return std::move(run_);
    }

private:
    void TestBody() override {}

    // The title's heap is reached from the workers too: one lock around the
    // boot world's heap (the fixture's, bound at operator new's address,
    // which the overridden allocators' bodies and the direct calls reach).
    // With handler_block_after_load the main thread's request for the
    // handler component's 44 bytes waits until the graphics loader's job has
    // ended, so that the load's blocks come first.
    void ShareTheHeap() {
        constexpr uint32_t kHandlerBytes = 44;
        PPCFunc* const heap = kivo::runtime::FindBoundFunction(kNew);
        fakes_.Bind(kNew, [this, heap](PPCContext& ctx, uint8_t* b) {
            if (settings_.handler_block_after_load && Low(ctx.r3) == kHandlerBytes && HostThreadId() == main_tid_ &&
                run_.loader != 0 && run_.handler == 0) {
                WaitUntil([&] { return load_ended_.load(); });
            }
            const std::lock_guard lock(heap_);
            heap(ctx, b);
        });
        const auto give_back = [this](PPCContext& ctx, uint8_t*) {
            const std::lock_guard lock(mutex_);
            deleted_.insert(Low(ctx.r3));
        };
        for (const uint32_t address : {kDelete, kDeleteArray, kFree}) {
            fakes_.BindBody(address, give_back);
            fakes_.Bind(address, give_back);
        }
    }

    template <typename Condition>
    static void WaitUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a worker's job did not end";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void RunTheComponents() {
        WritePoolTables();
        fakes_.BindBody(kJobPoolCreate, [this](PPCContext& ctx, uint8_t* b) {
            log_.push_back(run_.pools.empty() ? "create JobPoolA" : "create JobPoolB");
            __real_sub_82095620(ctx, b);
            run_.pools.push_back(Low(ctx.r3) - jp::kJobQueue);
        });
        // The graphics loader: its table's deleting destructor; its file,
        // which the engine's file stream finds through the path format of
        // kind 0 under the game data folder.
        Write<uint32_t>(gl::kClassTable, kGraphicsLoaderDelete);
        image_.WriteText(gl::kFileName, kFontFile);
        image_.WriteText(kPathFormats, "game:\\%s");
        image_.WriteText(kPathFormatsK1, "game:\\k1\\%s");
        fakes_.BindBody(kGraphicsLoaderCreate, [this](PPCContext& ctx, uint8_t* b) {
            log_.push_back("create GraphicsLoader");
            __real_sub_82091160(ctx, b);
            run_.loader = Low(ctx.r3);
        });
        WriteHandlerTables();
        fakes_.BindBody(kConstruct, [this](PPCContext& ctx, uint8_t* b) {
            log_.push_back("create HandlerComponent");
            run_.handler = Low(ctx.r3);
            __real_sub_82098630(ctx, b);
            run_.set_up_done_before_construction_returned = set_up_done_.load();
        });
    }

    void WritePoolTables() {
        Write<uint32_t>(kPoolMode, kListMode);
        const std::pair<uint32_t, std::vector<uint32_t>> tables[] = {
            {jp::kPrimaryTable, {0x82095FE0u, kWorkerEntry}},
            {jp::kCompletionTable, {0x82095208u, 0x820956F0u}},
            // Slot 2 (called by the message listener, no arguments) is
            // JobPool::CancelAll; the image fixes where the other four lie.
            {jp::kJobQueueTable, {0x82095210u, 0x82095A28u, 0x820957F0u, 0x82095468u, 0x82095168u, 0x82095188u,
                                  0x820951D8u}},
            {kQueueTable, {0x82094DE0u, 0x820959D0u, 0x82094E30u}},
            {dc::kJobTable,
             {kDeferredCallDelete, kAttach, kJobBegin, kJobEnd, kCancel, kExecute, kIsCancelled, kRunDelegate}},
        };
        for (const auto& [table, slots] : tables)
            for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(table + 4 * slot, slots[slot]);
        fakes_.Bind(kWorkerEntry, [this](PPCContext& ctx, uint8_t* b) {
            auto* self = kivo::system::XThread::GetCurrentThread();
            {
                const std::lock_guard lock(mutex_);
                run_.workers.push_back({Low(ctx.r3), HostThreadId(), self ? self->affinity() : 0u,
                                        self ? self->base_priority() : 99});
            }
            sub_82095AF0(ctx, b);
        });
        fakes_.Bind(kJobBegin, [this](PPCContext& ctx, uint8_t* b) {
            {
                const std::lock_guard lock(mutex_);
                run_.jobs.push_back({Low(ctx.r3), HostThreadId()});
            }
            if (settings_.delay_jobs_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(settings_.delay_jobs_ms));
            sub_82090DE8(ctx, b);
        });
        fakes_.Bind(kJobEnd, [this](PPCContext& ctx, uint8_t* b) {
            const uint32_t job = Low(ctx.r3);
            sub_82090DF8(ctx, b);
            // The graphics loader's job: its delegate names GraphicsLoader::Load.
            if (Read<uint32_t>(job + dc::kDelegate + 8) == gl::kLoad) load_ended_ = true;
        });
    }

    // The handler component's table and the interface it is given
    // (application + 52): slot 1 the pool its set-up runs on (pool A), slot
    // 2 the services whose slot 3 gives the video output the set-up locks,
    // slot 3 the render list's graphics (its command list and buckets).
    void WriteHandlerTables() {
        const uint32_t slots[] = {kHandlerSetUp, kRecordAll, kFlip, kHandlerOnMessage,
                                  kHandlerDelete, kRecordSequenceA, kRecordSequenceB};
        for (uint32_t slot = 0; slot < std::size(slots); ++slot) Write<uint32_t>(kHandlerTable + 4 * slot, slots[slot]);
        fakes_.Bind(kHandlerSetUp, [this](PPCContext& ctx, uint8_t* b) {
            {
                const std::lock_guard lock(mutex_);
                run_.set_ups.push_back(HostThreadId());
            }
            sub_820962B8(ctx, b);
            set_up_done_ = true;
        });
        Write<uint32_t>(kVideoOutput + graphics::video_output::record::kDevice, kVideoDevice);
        const uint32_t services = Object({0, 0, 0, Answering("", [] { return kVideoOutput; })});
        const uint32_t graphics = Object({0, Answering("", [] { return kRenderList + test_support::kQueueList; }),
                                          Answering("", [] { return kRenderList + test_support::kQueueBuckets; })});
        const uint32_t owner = app::kTables[app::kHandlerComponentInterface / 4].final_table;
        Write<uint32_t>(owner + 4, Answering("", [this] { return Read<uint32_t>(application_ + app::kJobPoolA); }));
        Write<uint32_t>(owner + 8, Answering("", [services] { return services; }));
        Write<uint32_t>(owner + 12, Answering("", [graphics] { return graphics; }));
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
    const std::vector<uint8_t> font_ = FontPackage();
    std::unique_ptr<kivo::system::KernelState> kernel_;
    long main_tid_ = 0;
    std::mutex heap_, mutex_;
    std::set<uint32_t> deleted_;
    std::atomic<bool> set_up_done_{false};
    std::atomic<bool> load_ended_{false};  // the graphics loader's job has ended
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
    ASSERT_EQ(run.listeners.count(kHandlerListener), 1u);
    EXPECT_EQ(run.listeners.at(kHandlerListener), 0x82096320u) << "VirtualCall::Slot3";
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
    EXPECT_EQ(run.loader_size_at_race, FontPackage().size());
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
    EXPECT_LT(main_first.handler, main_first.loaded_bytes) << "the handler's block first";
    EXPECT_GT(load_first.handler, load_first.loaded_bytes) << "the load's blocks first";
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
