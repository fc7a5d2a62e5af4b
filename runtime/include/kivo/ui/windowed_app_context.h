// The UI thread's context: the thread that constructs it is the UI thread; it
// owns the queue of functions posted to that thread and runs its message loop.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kivo::ui {

class WindowedAppContext {
public:
    WindowedAppContext();
    virtual ~WindowedAppContext();
    WindowedAppContext(const WindowedAppContext&) = delete;
    WindowedAppContext& operator=(const WindowedAppContext&) = delete;

    bool IsInUIThread() const { return std::this_thread::get_id() == ui_thread_; }

    // Queues the function for the UI thread and returns at once.
    void CallInUIThreadDeferred(std::function<void()> function);
    // On the UI thread runs the function at once; elsewhere queues it. Answers
    // false when the loop has already ended and the function will never run.
    bool CallInUIThread(std::function<void()> function);
    // Runs what is queued. With is_final set, also what the functions queue meanwhile.
    void ExecutePendingFunctionsFromUIThread(bool is_final);

    // Ends the message loop with the given exit code; the first request's code
    // stands. Belongs to the UI thread: a call from elsewhere is posted to it.
    void QuitFromUIThread(int exit_code = 0);
    bool quit_requested() const { return quit_requested_.load(); }
    int exit_code() const { return exit_code_; }

    virtual int RunMainMessageLoop() = 0;

protected:
    // Wakes the loop so that it runs the queued functions.
    virtual void NotifyUILoopOfPendingFunctions() = 0;
    void MarkLoopEnded();

private:
    // Queues the function and wakes the loop; false once the loop has ended.
    bool Post(std::function<void()> function);

    std::thread::id ui_thread_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    bool loop_ended_ = false;
    std::atomic<bool> quit_requested_{false};
    int exit_code_ = 0;
};

// The context over SDL's event loop.
class SDLWindowedAppContext final : public WindowedAppContext {
public:
    SDLWindowedAppContext();
    ~SDLWindowedAppContext() override;

    // Starts SDL's video and event subsystems. On failure prints SDL's error to
    // stderr and answers false.
    bool Initialize();
    int RunMainMessageLoop() override;

    // The SDL event type that wakes the loop for queued functions.
    uint32_t wake_event_type() const { return wake_event_type_; }

protected:
    void NotifyUILoopOfPendingFunctions() override;

private:
    bool initialized_ = false;
    uint32_t wake_event_type_ = 0;
    // One wake event in SDL's queue is enough however many functions are posted.
    std::atomic<bool> wake_pending_{false};
};

}  // namespace kivo::ui
