// The calls of the matrix hooks, as the draw state is told of them: for
// tests of the functions that make products through Matrix::Multiply and
// Matrix::Copy (the draw state itself notes only camera products, on the
// thread that began the draw).
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "interpolation/draw_state.h"

namespace test_support {

class MatrixHookCalls {
public:
    MatrixHookCalls() {
        Take();
        interpolation::DrawState::SetHookObserverForTesting(&Record);
    }
    ~MatrixHookCalls() { interpolation::DrawState::SetHookObserverForTesting(nullptr); }
    MatrixHookCalls(const MatrixHookCalls&) = delete;
    MatrixHookCalls& operator=(const MatrixHookCalls&) = delete;

    // The multiplies (copy false) or copies reported since the last take,
    // in order; the other kind is kept.
    std::vector<interpolation::MatrixHookCall> Take(bool copies) {
        std::lock_guard lock(Shared().mutex);
        std::vector<interpolation::MatrixHookCall> taken, kept;
        for (auto& call : Shared().calls) (call.copy == copies ? taken : kept).push_back(call);
        Shared().calls = std::move(kept);
        return taken;
    }
    std::vector<interpolation::MatrixHookCall> Multiplies() { return Take(false); }
    std::vector<interpolation::MatrixHookCall> Copies() { return Take(true); }

private:
    struct Calls {
        std::mutex mutex;
        std::vector<interpolation::MatrixHookCall> calls;
    };
    static Calls& Shared() {
        static Calls calls;
        return calls;
    }
    static void Record(const interpolation::MatrixHookCall& call) {
        std::lock_guard lock(Shared().mutex);
        Shared().calls.push_back(call);
    }
    void Take() {
        std::lock_guard lock(Shared().mutex);
        Shared().calls.clear();
    }
};

}  // namespace test_support
