// The units' tests' fixture: the world with silent engine sets (their first
// id -1, so the engine addresses no voice), the record built for a local or
// a remote car, and helpers that drive the car's fields tick by tick and
// pick the calls on the voices a unit made.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "units_world.h"

namespace car_sounds_two_test {

// The voices CarSound::Start creates: 0 to 7 the engine's, 8 and 9 the
// tyres', 10 the speed loop's; the units' plays create the next ones.
inline constexpr uint32_t kTyreVoice = kVoices + 0x100 * 8;
inline constexpr uint32_t kSpeedVoice = kVoices + 0x100 * 10;
inline constexpr uint32_t kFirstPlayed = kVoices + 0x100 * 11;

// The title's conversion to a 32-bit integer by truncation (saturating).
inline int32_t Truncate(float f) {
    if (std::isnan(f)) return INT32_MIN;
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

class UnitsTest : public UnitsWorld {
protected:
    // What a unit sees of its pool before a tick (for the host models).
    struct PoolView {
        uint32_t free = 0;
        bool Take() { return free > 0 ? (--free, true) : false; }
    };
    PoolView View(uint32_t pool) const {
        PoolView v;
        for (uint32_t k = 0; k < 4; ++k) v.free += Voice(pool, k) == 0 ? 1 : 0;
        return v;
    }
    // The record, then the car, placed so that their last words end at 2^32
    // (the car's last word the units read is its impact flags): `run` on
    // each placement, up to the first failure.
    template <class Run>
    void AtTheTopOfTheWindow(uint32_t& record, uint32_t& vehicle, Run run) {
        const std::pair<uint32_t, uint32_t> placements[] = {{0u - car_sounds::kRecordSize, kCar},
                                                            {kRecord, 0u - (car::kImpactFlags + 4)}};
        for (const auto& [r, v] : placements) {
            record = r;
            vehicle = v;
            SetWord(v + car::kEngineData, kEngineData);
            SetWord(v + car::kCarEntry, kCarEntry);
            run();
            if (HasFailure()) return;
        }
    }
    // The pool's slots as the tick finds them: a wave goes into the first
    // empty one.
    struct Slots {
        bool used[4] = {};
        int32_t Take() {
            for (int32_t k = 0; k < 4; ++k)
                if (!used[k]) return used[k] = true, k;
            return -1;
        }
    };
    bool Playing(uint32_t pool, int32_t slot) {
        if (slot < 0 || slot > 3 || Voice(pool, static_cast<uint32_t>(slot)) == 0) return false;
        return (State(Voice(pool, static_cast<uint32_t>(slot))) & voice_pools::state::kStarted) != 0;
    }
    void Build(bool local, uint32_t record = kRecord, uint32_t car = kCar) {
        WriteSet(kSets, 0, {});
        WriteSet(kSets + units::set::kBytes, 0, {});
        BuildRecord(local, record, car);
        SetWord(car_sounds::place::kRaceData, kRaceData);
        SetWord(kRaceData + car_sounds::place::kRaceMode, 2);
        SetWord(units::input_loop::kInputTable, kInputs);
        SetWord(units::input_loop::kInputTable + 4, kInputs + 0x20);
        SetWord(units::input_loop::kOnlineWord, 0);
    }
    // The effects waves queued in `calls`, by their data.
    std::vector<uint32_t> Waves(const std::vector<PlatformCall>& calls) const {
        std::vector<uint32_t> out;
        for (const PlatformCall& c : calls) {
            if (c.fn != voice_pools::fn::kQueue) continue;
            for (uint32_t n = 0; n < effects_data_.size(); ++n)
                if (effects_data_[n] == c.words.at(0)) out.push_back(n);
        }
        return out;
    }
    void SetSpeedKmh(float kmh) const { SetFloat(kCar + 48, kmh / K(0x820029E0u)); }
    // The calls of the tick on voices other than the engine's.
    std::vector<PlatformCall> UnitTick(uint32_t record = kRecord) {
        std::vector<PlatformCall> out;
        for (const PlatformCall& c : Tick(record))
            if (c.voice >= kTyreVoice || (c.voice == 0 && c.fn != voice_pools::fn::kCreateVoice)) out.push_back(c);
        return out;
    }
    // A pool's four slots filled with stopped voices (not started, not
    // finished), so the pool refuses the next wave.
    void FillWithStoppedVoices(uint32_t pool) {
        for (uint32_t k = 0; k < 4; ++k)
            if (Voice(pool, k) == 0) SetWord(pool + voice_pools::pool::Slot(k), 0x4E000000u + 0x100 * k);
    }
    static bool Has(const std::vector<PlatformCall>& calls, uint32_t fn, uint32_t voice) {
        for (const PlatformCall& c : calls)
            if (c.fn == fn && c.voice == voice) return true;
        return false;
    }
    static uint32_t Count(const std::vector<PlatformCall>& calls, uint32_t fn) {
        uint32_t n = 0;
        for (const PlatformCall& c : calls) n += c.fn == fn ? 1 : 0;
        return n;
    }
};

}  // namespace car_sounds_two_test
