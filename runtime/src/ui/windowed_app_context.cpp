// The UI thread's queue of posted functions and the thread checks around it.
#include "kivo/ui/windowed_app_context.h"

#include <utility>

#include "ui_log.h"

namespace kivo::ui {

WindowedAppContext::WindowedAppContext() : ui_thread_(std::this_thread::get_id()) {}

WindowedAppContext::~WindowedAppContext() = default;

bool WindowedAppContext::Post(std::function<void()> function) {
    if (!function) {
        LogUiError("An empty function was posted to the UI thread; it is ignored");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // Nothing runs the queue once the loop has ended and main has drained it.
        if (loop_ended_) return false;
        pending_.push_back(std::move(function));
    }
    NotifyUILoopOfPendingFunctions();
    return true;
}

void WindowedAppContext::CallInUIThreadDeferred(std::function<void()> function) { Post(std::move(function)); }

bool WindowedAppContext::CallInUIThread(std::function<void()> function) {
    if (!IsInUIThread()) return Post(std::move(function));
    if (!function) {
        LogUiError("An empty function was called on the UI thread; it is ignored");
        return false;
    }
    function();
    return true;
}

void WindowedAppContext::ExecutePendingFunctionsFromUIThread(bool is_final) {
    if (!IsInUIThread()) {
        LogUiError("ExecutePendingFunctionsFromUIThread was called off the UI thread; nothing ran");
        return;
    }
    do {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(pending_);
        }
        if (batch.empty()) return;
        // What these functions post waits for the next round: the loop was woken for it.
        for (auto& function : batch) function();
    } while (is_final);
}

void WindowedAppContext::QuitFromUIThread(int exit_code) {
    if (!IsInUIThread()) {
        LogUiError("QuitFromUIThread was called off the UI thread; the quit is posted to it instead");
        Post([this, exit_code] { QuitFromUIThread(exit_code); });
        return;
    }
    // The first request stands: its code says why the program ends.
    if (quit_requested_.exchange(true)) return;
    exit_code_ = exit_code;
    NotifyUILoopOfPendingFunctions();
}

void WindowedAppContext::MarkLoopEnded() {
    std::lock_guard lock(mutex_);
    loop_ended_ = true;
}

}  // namespace kivo::ui
