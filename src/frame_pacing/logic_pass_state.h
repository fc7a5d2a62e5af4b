// What the overrides that keep state from one pass to the next share: the
// stamp of the logic pass that wrote a state, the dropping of states no logic
// pass has written for a few ticks, and the occurrence numbers that tell the
// recordings of one key in one pass apart. Main guest thread only.
#pragma once

#include <cstdint>
#include <iterator>

#include "frame_pacing/pass_facts.h"

namespace frame_pacing {

// The logic passes since start-up, the current one included: the stamp of the
// state a logic pass writes. A state stamped with it on a render-only pass
// comes from the latest logic pass; one stamped with it less 1 on a logic pass
// comes from the logic pass directly before.
inline uint64_t LogicPassNumber() {
    uint64_t logic = 0, render_only = 0;
    GameMessages_PassCounts(logic, render_only);
    return logic;
}

// Drops, once per logic pass, the entries of a map whose value's `written_on`
// stamp is more than `ticks` logic passes old, so that a map keyed by guest
// addresses that come and go stays bounded.
class StaleStateEviction {
public:
    template <class Map>
    void Run(Map& states, uint64_t logic, uint64_t ticks) {
        if (evicted_on_ == logic) return;
        evicted_on_ = logic;
        for (auto it = states.begin(); it != states.end();) {
            it = it->second.written_on + ticks < logic ? states.erase(it) : std::next(it);
        }
    }

private:
    uint64_t evicted_on_ = 0;
};

// The occurrence number of a recording: how often its key was recorded
// earlier in the same pass. Counts restart with each pass; a key the previous
// pass did not record is dropped and the others keep their entries, so a key
// recorded on every pass makes no heap call.
template <class Map>
class PassOccurrences {
public:
    using Key = typename Map::key_type;

    // Counts this recording of `key` in `pass` and returns its number.
    int Next(const Key& key, int64_t pass) {
        Restart(pass);
        return counts_[key]++;
    }
    // The number the next recording of `key` in `pass` would get.
    int Peek(const Key& key, int64_t pass) const {
        if (pass != pass_) return 0;
        const auto found = counts_.find(key);
        return found == counts_.end() ? 0 : found->second;
    }
    size_t Keys() const { return counts_.size(); }

private:
    void Restart(int64_t pass) {
        if (pass == pass_) return;
        pass_ = pass;
        for (auto it = counts_.begin(); it != counts_.end();) {
            if (it->second == 0) {
                it = counts_.erase(it);
            } else {
                it->second = 0;
                ++it;
            }
        }
    }

    int64_t pass_ = -1;
    Map counts_;
};

}  // namespace frame_pacing
