// Runs a benchmark body on several threads at once.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

namespace bench_support {

// Runs pairs(thread index) on `threads` threads at once (on this one when 1)
// and answers the number of pairs done in all, `per_thread` on each.
template <class Pairs>
int64_t OnThreads(int threads, int64_t per_thread, Pairs pairs) {
    if (threads == 1) {
        pairs(0);
    } else {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t) running.emplace_back(pairs, t);
        for (auto& thread : running) thread.join();
    }
    return per_thread * threads;
}

}  // namespace bench_support
