// The boot into a race of seven cars with the application's components
// that start worker threads made by their own constructors: the two job
// pools (JobPool::Create; their workers run JobPool::WorkerLoop on guest
// threads of the runtime's kernel, one host thread each), the graphics
// loader (GraphicsLoader::Create; its load job runs on pool A's worker) and
// the handler component (its constructor runs slot 0 of its table, the post
// effects' set-up, on the pool its owner gives and waits for it, then
// registers its ticks 3 and 20 and its listener 8). The application's
// release at the game's end deletes them; each pool's destructor joins its
// workers. The boot worlds that run them derive from this one: the
// worker-thread world (boot_threads_test.cpp) and the boot render world
// (boot_render_world.cpp). The kernel the workers run on is the deriving
// world's.
//
// The title data they reach is written here, once for every such world:
// the pools' mode word (1, the mode with pending and finished lists, in
// which a submitter can wait for one job), the pools' and the deferred
// calls' class tables, the graphics loader's table, its file name and the
// path formats of the engine's file stream, the handler component's table
// and its owner interface (application + 52). The owner's slot 1 (which
// pool the handler component's set-up runs on) is the title image's: here
// it gives job pool A, the pool the graphics loader's load job also runs
// on. Its slot 2 gives services whose slot 3 answers the video output the
// deriving world names (the set-up locks it and creates the post effects'
// resources on its device); its slot 3 the render list's graphics (its
// command list and buckets).
//
// Which function each slot of the handler component's table holds is the
// image's; here slot 1, its tick handler 3, is StateChunks::RecordAll (the
// fixed state chunks recorded into each pass's list before the game draws)
// and slot 2, its tick handler 20, is HandlerComponent::Flip (the engine's
// frame memory turned to its other half after the list's swap at 18).
//
// Six of the table words are the world's own marks, which note and hand
// on: slot 1 of the pools' primary table (each worker's entry, before
// JobPool::WorkerLoop), slots 2 and 3 of the deferred calls' table (each
// job's begin, before DeferredCall::Begin, and its end, after
// DeferredCall::End) and slots 0 to 2 of the handler component's table (its
// set-up, before HandlerComponent::SetUpPostEffects; its two ticks, before
// RecordAll and Flip).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "race_boot_world.h"

namespace game_boot_test {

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

// What the components' runs noted.
struct WorkerRecords {
    std::vector<uint32_t> pools;  // pool A's and pool B's records, in creation order
    std::vector<Worker> workers;  // every worker's entry
    std::vector<JobRun> jobs;     // every job's begin
    std::vector<long> set_ups;    // the host threads the handler component's set-up ran on
    bool set_up_done_before_construction_returned = false;
    // The graphics loader's job had ended when the handler component's
    // constructor was given its block: the load's blocks were taken first.
    bool load_ended_before_handler = false;
    uint32_t handler = 0, loader = 0;
    long main_tid = 0;
};

// The debug text's font package the graphics loader's file holds.
std::vector<uint8_t> DebugFontPackage();
long HostThreadId();

class WorkerComponentsWorld : public BootSevenCars {
protected:
    static constexpr uint32_t kHandlerBytes = 44;  // the handler component's block

    struct WorkerOptions {
        // The video output the handler component's owner services answer.
        std::function<uint32_t()> video_output;
        int delay_jobs_ms = 0;  // each job's begin waits this long on its worker
        // The application goes on past the graphics loader's creation only
        // once its load job has ended and pool A's worker is idle again, so
        // that the title's heap hands out the load's blocks (and the lists'
        // nodes its worker takes and gives back) before the main thread's
        // next ones, whatever the threads' timing.
        bool load_before_going_on = false;
        // Ticks 3 and 20 noted on their way in (on the main thread).
        std::function<void(uint32_t key)> on_handler_tick;
    };

    WorkerComponentsWorld();

    // The components by their own constructors, over the title data above.
    void RunTheWorkerComponents(WorkerOptions options);
    // The graphics loader's file in the game data folder.
    void WriteTheFontFile() const;
    // A copy of what the runs noted so far.
    WorkerRecords Workers() const;
    // Waits until the graphics loader's job has ended and pool A's worker
    // has left it (the pool's busy count back at 0), asking the pool from
    // the running fake (below its caller's frames).
    void AwaitTheLoad();
    bool LoadEnded() const { return load_ended_.load(); }

    const std::vector<uint8_t> font_ = DebugFontPackage();
    const long main_tid_;

private:
    void WritePoolTables();
    void WriteHandlerTables();

    WorkerOptions options_;
    mutable std::mutex records_lock_;
    WorkerRecords records_;
    std::atomic<bool> set_up_done_{false};
    std::atomic<bool> load_ended_{false};  // the graphics loader's job has ended
};

}  // namespace game_boot_test
