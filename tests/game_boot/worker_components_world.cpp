/*
 * Makes a booted world run the title's real worker-thread components by filling in the class
 * tables they call through and wrapping their creators in bodies that note what happens.
 * RunTheWorkerComponents only prepares: the noting bodies run later, when the boot calls the
 * creators and when the workers call table slots. Creators are noted on the thread that calls
 * them, jobs and worker entries on the workers, so the records are kept under one mutex and two
 * atomic flags tell when the handler's set-up and the loader's job are over. No body holds the
 * mutex while guest code runs, since that code may reach another body that takes it.
 */
#include "worker_components_world.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <utility>

#include "game_data/root.h"
#include "handler_component_words.h"
#include "kivo/system/xthread.h"
#include "records/game_app.h"
#include "records/graphics_loader.h"
#include "records/job_pool.h"
#include "support/package_file.h"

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

constexpr uint32_t kJobPoolCreate = 0x82095620u, kGraphicsLoaderCreate = 0x82091160u;
// The title data the pools and their jobs read.
constexpr uint32_t kPoolMode = 0x82600308u, kListMode = 1;
constexpr uint32_t kQueueTable = 0x82000EDCu;  // the blocking queue's table (mode 0's queue)
constexpr uint32_t kIsBusy = 0x82095168u;      // JobPool::IsBusy, job-queue slot 4
// The deferred call's operations, slots 0 to 7 of its table.
constexpr uint32_t kDeferredCallDelete = 0x82090D68u, kAttach = 0x82090DD0u, kCancel = 0x82090E08u,
                   kExecute = 0x82090E18u, kIsCancelled = 0x82090CB8u, kRunDelegate = 0x820ACA30u;
// The handler component's table and its functions.
constexpr uint32_t kHandlerTable = 0x82000F20u;
constexpr uint32_t kHandlerOnMessage = 0x82096220u, kHandlerDelete = 0x820987E8u;
constexpr uint32_t kGraphicsLoaderDelete = 0x82091110u;
// The engine's file stream's path formats (kinds 0 and 1).
constexpr uint32_t kPathFormats = 0x8206CC48u, kPathFormatsK1 = 0x8206CC54u;
// The world's marks.
constexpr uint32_t kWorkerEntry = 0x83F00800u, kJobBegin = 0x83F00804u, kHandlerSetUp = 0x83F00808u;
constexpr uint32_t kJobEnd = 0x83F0080Cu;
constexpr uint32_t kHandlerTicks[] = {0x83F00D00u, 0x83F00D04u};  // slots 1 and 2: ticks 3 and 20
// The graphics loader's file: the debug text's font package.
constexpr const char* kFontFile = "dbgfont.xpr";
constexpr uint32_t kFontDataBytes = 96;

// Guest registers are 64 bits wide and guest addresses 32, so the low half is the address.
uint32_t Low(uint64_t r) { return static_cast<uint32_t>(r); }

}  // namespace

std::vector<uint8_t> DebugFontPackage() {
    return test_support::BuildPackageFile({{"VBUF", "dbgfontx", {7}},
                                           {"TX2D", "DbgFont", test_support::TextureDescriptor(0x00000080u, 1, 0)}},
                                          kFontDataBytes)
        .bytes;
}

long HostThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

// Must run on the thread that will boot the title: its id is the one later notes are compared
// with.
WorkerComponentsWorld::WorkerComponentsWorld() : main_tid_(HostThreadId()) { records_.main_tid = main_tid_; }

WorkerRecords WorkerComponentsWorld::Workers() const {
    const std::lock_guard lock(records_lock_);
    return records_;
}

// The temporary stream closes at the end of the statement, so the whole file is on disk on return.
// RunTheWorkerComponents does not call this.
void WorkerComponentsWorld::WriteTheFontFile() const {
    std::ofstream(game_data::Root() / kFontFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(font_.data()), static_cast<std::streamsize>(font_.size()));
}

// Both conditions are needed: the flag goes up inside the job's end, while the worker is still in
// its loop with that job. After 20 seconds the assertion records a failure and returns from this
// function alone, so the caller still goes on.
void WorkerComponentsWorld::AwaitTheLoad() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Read once, so the application must already hold pool A when the wait starts.
    const uint32_t pool_a = Read<uint32_t>(application_ + app::kJobPoolA);
    for (;;) {
        if (load_ended_.load() && Low(Call(&sub_82095168, pool_a)) == 0) return;  // JobPool::IsBusy
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the graphics loader's job did not end";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void WorkerComponentsWorld::RunTheWorkerComponents(WorkerOptions options) {
    // The options are stored first because the bodies bound below read them whenever they run,
    // long after this call has returned.
    options_ = std::move(options);
    WritePoolTables();
    fakes_.BindBody(kJobPoolCreate, [this](PPCContext& ctx, uint8_t* b) {
        // The first creation finds the list empty and is logged as pool A; the push below makes
        // the next one pool B.
        log_.push_back(records_.pools.empty() ? "create JobPoolA" : "create JobPoolB");
        __real_sub_82095620(ctx, b);
        const std::lock_guard lock(records_lock_);
        // The creator returns the address of the job queue inside the pool. Taking its offset off
        // gives the record's start, the address a worker's entry receives.
        records_.pools.push_back(Low(ctx.r3) - jp::kJobQueue);
    });
    // The graphics loader: its table's deleting destructor; its file,
    // which the engine's file stream finds through the path format of
    // kind 0 under the game data folder.
    Write<uint32_t>(gl::kClassTable, kGraphicsLoaderDelete);
    image_.WriteText(gl::kFileName, kFontFile);
    // With the font's name this gives game:\dbgfont.xpr; the format of kind 1 would give
    // game:\k1\dbgfont.xpr.
    image_.WriteText(kPathFormats, "game:\\%s");
    image_.WriteText(kPathFormatsK1, "game:\\k1\\%s");
    fakes_.BindBody(kGraphicsLoaderCreate, [this](PPCContext& ctx, uint8_t* b) {
        log_.push_back("create GraphicsLoader");
        __real_sub_82091160(ctx, b);
        {
            // The lock must be dropped before the wait below: the job's begin takes it on the
            // worker, so the load could not start and the wait would run out.
            const std::lock_guard lock(records_lock_);
            records_.loader = Low(ctx.r3);
        }
        if (options_.load_before_going_on) AwaitTheLoad();
    });
    WriteHandlerTables();
    fakes_.BindBody(handler_component::kConstruct, [this](PPCContext& ctx, uint8_t* b) {
        log_.push_back("create HandlerComponent");
        {
            const std::lock_guard lock(records_lock_);
            // Here r3 is still the argument, the block to construct, so it is noted before the
            // real constructor can overwrite the register.
            records_.handler = Low(ctx.r3);
            records_.load_ended_before_handler = load_ended_.load();
        }
        __real_sub_82098630(ctx, b);
        const std::lock_guard lock(records_lock_);
        // True only if the constructor waited for the set-up on the worker; one that returned
        // early could find the flag still down.
        records_.set_up_done_before_construction_returned = set_up_done_.load();
    });
}

void WorkerComponentsWorld::WritePoolTables() {
    Write<uint32_t>(kPoolMode, kListMode);
    const std::pair<uint32_t, std::vector<uint32_t>> tables[] = {
        {jp::kPrimaryTable, {0x82095FE0u, kWorkerEntry}},
        {jp::kCompletionTable, {0x82095208u, 0x820956F0u}},
        // Slot 2 (called by the message listener, no arguments) is
        // JobPool::CancelAll; the image fixes where the other four lie.
        {jp::kJobQueueTable, {0x82095210u, 0x82095A28u, 0x820957F0u, 0x82095468u, kIsBusy, 0x82095188u,
                              0x820951D8u}},
        {kQueueTable, {0x82094DE0u, 0x820959D0u, 0x82094E30u}},
        {dc::kJobTable,
         {kDeferredCallDelete, kAttach, kJobBegin, kJobEnd, kCancel, kExecute, kIsCancelled, kRunDelegate}},
    };
    // Each slot is a 4-byte function address, so slot 4 of the job queue's table, IsBusy, is
    // written at the table + 16.
    for (const auto& [table, slots] : tables)
        for (uint32_t slot = 0; slot < slots.size(); ++slot) Write<uint32_t>(table + 4 * slot, slots[slot]);
    fakes_.Bind(kWorkerEntry, [this](PPCContext& ctx, uint8_t* b) {
        auto* self = kivo::system::XThread::GetCurrentThread();
        {
            const std::lock_guard lock(records_lock_);
            // Noted before the loop is entered, because the loop keeps this thread until the
            // worker ends. A thread unknown to the kernel is noted with affinity 0 and priority
            // 99.
            records_.workers.push_back(
                {Low(ctx.r3), HostThreadId(), self ? self->affinity() : 0u, self ? self->base_priority() : 99});
        }
        sub_82095AF0(ctx, b);
    });
    fakes_.Bind(kJobBegin, [this](PPCContext& ctx, uint8_t* b) {
        {
            const std::lock_guard lock(records_lock_);
            records_.jobs.push_back({Low(ctx.r3), HostThreadId()});
        }
        // The wait is outside the lock, so a delayed job does not hold up the notes of other
        // threads.
        if (options_.delay_jobs_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options_.delay_jobs_ms));
        sub_82090DE8(ctx, b);
    });
    fakes_.Bind(kJobEnd, [this](PPCContext& ctx, uint8_t* b) {
        // Kept before the call, which may change r3. The delegate is read after it, so the job's
        // record must still be in place then.
        const uint32_t job = Low(ctx.r3);
        sub_82090DF8(ctx, b);
        // The graphics loader's job: its delegate names GraphicsLoader::Load.
        if (Read<uint32_t>(job + dc::kDelegate + 8) == gl::kLoad) load_ended_ = true;
    });
}

void WorkerComponentsWorld::WriteHandlerTables() {
    const uint32_t slots[] = {kHandlerSetUp,  kHandlerTicks[0], kHandlerTicks[1],
                              kHandlerOnMessage, kHandlerDelete, handler_component::kRecorders[0],
                              handler_component::kRecorders[1]};
    // The array's order is the slot order, so the recorders have to stand at indices 5 and 6.
    static_assert(handler_component::kRecorderSlots[0] == 5 && handler_component::kRecorderSlots[1] == 6);
    for (uint32_t slot = 0; slot < std::size(slots); ++slot) Write<uint32_t>(kHandlerTable + 4 * slot, slots[slot]);
    fakes_.Bind(kHandlerSetUp, [this](PPCContext& ctx, uint8_t* b) {
        {
            const std::lock_guard lock(records_lock_);
            records_.set_ups.push_back(HostThreadId());
        }
        sub_820962B8(ctx, b);  // HandlerComponent::SetUpPostEffects
        set_up_done_ = true;
    });
    for (size_t t = 0; t < 2; ++t) {
        // The index is captured by value: each of the two bodies keeps its own after the loop has
        // ended.
        fakes_.Bind(kHandlerTicks[t], [this, t](PPCContext& ctx, uint8_t* b) {
            if (options_.on_handler_tick) options_.on_handler_tick(handler_component::kTickKeys[t]);
            if (t == 0) {
                sub_82096418(ctx, b);  // StateChunks::RecordAll
            } else {
                sub_82096218(ctx, b);  // HandlerComponent::Flip
            }
        });
    }
    // The output is asked for at each call, not now, so the deriving world may create it later.
    // The function must be set by then, as calling an empty one throws.
    const uint32_t services = Object({0, 0, 0, Answering("", [this] { return options_.video_output(); })});
    const uint32_t graphics = Object({0, Answering("", [] { return kRenderList + test_support::kQueueList; }),
                                      Answering("", [] { return kRenderList + test_support::kQueueBuckets; })});
    // The tables are indexed by the interface's word, its byte offset over 4: application + 52 is
    // entry 13.
    const uint32_t owner = app::kTables[app::kHandlerComponentInterface / 4].final_table;
    // Pool A does not exist yet when the tables are written, so its word is read when the slot is
    // called.
    Write<uint32_t>(owner + 4, Answering("", [this] { return Read<uint32_t>(application_ + app::kJobPoolA); }));
    Write<uint32_t>(owner + 8, Answering("", [services] { return services; }));
    Write<uint32_t>(owner + 12, Answering("", [graphics] { return graphics; }));
}

}  // namespace game_boot_test
