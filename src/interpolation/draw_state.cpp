#include "interpolation/draw_state.h"

#include <bit>
#include <chrono>
#include <utility>

#include "guest/byte_order.h"

namespace interpolation {
namespace {

constexpr std::size_t kInitialPlanSlots = 16;

std::array<uint32_t, 16> ReadWords(const uint8_t* base, uint32_t address) {
    std::array<uint32_t, 16> words;
    for (uint32_t k = 0; k < 16; ++k) words[k] = guest::load_be<uint32_t>(base, address + 4 * k);
    return words;
}

void WriteWords(uint8_t* base, uint32_t address, const std::array<uint32_t, 16>& words) {
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<uint32_t>(base, address + 4 * k, words[k]);
}

uint64_t SteadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

DrawState::DrawState() : planIndexTable(kInitialPlanSlots, PlanSlot{ProductKey{}, -1}), clock_(&SteadyNs) {}

void DrawState::SetClockForTesting(SteadyClock clock) { clock_ = clock ? clock : &SteadyNs; }

DrawState& DrawState::Get() {
    static DrawState state;
    return state;
}

LivePoseState& TheLivePose() {
    static LivePoseState pose;
    return pose;
}

void DrawState::Replace(uint8_t* base, std::vector<Saved>& saved, uint32_t address, const Matrix& value) {
    Saved& record = saved.emplace_back();
    record.address = address;
    record.saved = ReadWords(base, address);
    for (std::size_t k = 0; k < 16; ++k) record.substituted[k] = std::bit_cast<uint32_t>(value[k]);
    WriteWords(base, address, record.substituted);
}

void DrawState::Restore(uint8_t* base, std::vector<Saved>& saved) {
    for (auto record = saved.rbegin(); record != saved.rend(); ++record) {
        // qel-fix: the words are compared as bit patterns: compared as
        // floats a NaN substitute never matched (and stayed in game state)
        // and a -0 the title wrote over a +0 passed for the substitute.
        if (ReadWords(base, record->address) == record->substituted) WriteWords(base, record->address, record->saved);
    }
    saved.clear();
}

void DrawState::OnLogicPassStart() {
    logicOutputs.Clear();
    logicLivePoses.clear();
    logicOutputsChanged = true;
}

void DrawState::OnMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t site) {
    if (!OnRecordingThread()) return;
    NotedProduct noted{out, a, b, site, {}, {}};
    for (uint32_t k = 0; k < 16; ++k) {
        noted.a_words[k] = guest::load_be<float>(base, a + 4 * k);
        noted.b_words[k] = guest::load_be<float>(base, b + 4 * k);
    }
    products_.push_back(noted);
}

void DrawState::OnCopy(uint8_t*, uint32_t dst, uint32_t src, uint32_t site) {
    if (!OnRecordingThread()) return;
    copies_.push_back({dst, src, site});
}

std::vector<NotedProduct> DrawState::TakeProducts() { return std::exchange(products_, {}); }

std::vector<NotedCopy> DrawState::TakeCopies() { return std::exchange(copies_, {}); }

}  // namespace interpolation
