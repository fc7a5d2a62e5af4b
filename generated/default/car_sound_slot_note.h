// The lines written when a car model's set-up cannot prepare its car sound
// slot. The car audio task keeps seven slots (car pool indices 0 to 6) and
// allocates both sound buffers of a slot itself; a car model of another
// index, or a slot whose buffer word is still 0, would have the set-up clear
// and load into memory that is not a sound buffer. The set-up skips what it
// cannot prepare and says so once per car index and kind of refusal, so that
// a scene that claims its car models every race writes each line once.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <utility>

#include "base/log.h"

namespace car_sound_slot_note {

enum class Refusal : uint32_t { kNoSlot, kFirstBufferUnset, kSecondBufferUnset };

namespace detail {
struct Noted {
    std::mutex mutex;
    std::set<std::pair<uint32_t, uint32_t>> seen;  // (refusal, car index)
};
inline Noted& State() {
    static Noted noted;
    return noted;
}
// True the first time this refusal is met for this car index.
inline bool First(Refusal refusal, uint32_t index) {
    Noted& noted = State();
    const std::lock_guard<std::mutex> lock(noted.mutex);
    return noted.seen.emplace(static_cast<uint32_t>(refusal), index).second;
}
}  // namespace detail

// The car model's pool index is outside 0 to 6: nothing of the slot is
// written and no sound bank is requested.
inline void NoteNoSlot(uint32_t index) {
    if (!detail::First(Refusal::kNoSlot, index)) return;
    base::Log(base::LogLevel::kError,
              "ScenePools::SetUpB7: car model index {} has no car sound slot (0 to 6); its sound banks are not requested",
              static_cast<int32_t>(index));
}

// The slot's first (438,400-byte) or second (381,648-byte) buffer word is 0:
// that buffer is neither cleared nor loaded.
inline void NoteUnsetBuffer(uint32_t index, bool first) {
    if (!detail::First(first ? Refusal::kFirstBufferUnset : Refusal::kSecondBufferUnset, index)) return;
    base::Log(base::LogLevel::kError,
              "ScenePools::SetUpB7: car sound slot {} has no {} sound buffer yet (its word is 0); it is neither "
              "cleared nor loaded",
              index, first ? "first" : "second");
}

// Lets every line be written again (tests start from it).
inline void ResetForTesting() {
    detail::Noted& noted = detail::State();
    const std::lock_guard<std::mutex> lock(noted.mutex);
    noted.seen.clear();
}

}  // namespace car_sound_slot_note
