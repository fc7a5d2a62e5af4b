// A switch fixed for a run: the first caller that asks reads the flag, and
// every later call keeps that answer, so a run never mixes two forms whose
// records must stay with the form that made them. Tests may forget the
// answer so that the next call reads the flag again.
#pragma once

#include <atomic>
#include <cstdint>

#include "kivo/cvar.h"

namespace guest {

class RunSwitch {
public:
    explicit constexpr RunSwitch(kivo::cvar::BoolValue& flag) : flag_(flag) {}

    bool Get() {
        int8_t value = frozen_.load(std::memory_order_acquire);
        if (value == kUnread) {
            const int8_t read = flag_.get() ? 1 : 0;
            // The first reader wins; a racing reader takes its answer.
            value = frozen_.compare_exchange_strong(value, read, std::memory_order_acq_rel) ? read : value;
        }
        return value == 1;
    }

    void Forget() { frozen_.store(kUnread, std::memory_order_release); }

private:
    static constexpr int8_t kUnread = -1;
    kivo::cvar::BoolValue& flag_;
    std::atomic<int8_t> frozen_{kUnread};
};

}  // namespace guest
