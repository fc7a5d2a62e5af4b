// The per-object pixel constant blender: per object and upload, the values
// of the last two ticks, the rules that tell a switch from motion, and the
// blend written over the upload.
#include "interpolation/pixel_constants.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/log.h"
#include "guest/window_access.h"
#include "interpolation/flags.h"

namespace interpolation {
namespace {

// The per-object lighting upload and its layout (register numbers from the
// upload's first register).
constexpr uint32_t kLightingRegisters = 63;
constexpr uint32_t kCameraFloats = 20;        // c0-c3 the camera's view, c4 its position
constexpr uint32_t kCameraPosition = 16;      // c4.x
constexpr uint32_t kLightSlots = 8;
constexpr uint32_t kSlotRegisters[6] = {8, 16, 24, 32, 47, 55};  // + slot: c8+i holds its position
constexpr float kLightMoved = 4.0f;
constexpr float kCameraMoved = 8.0f;
// The flags word's count field names at most this many registers.
constexpr uint32_t kMostRegisters = 255;
constexpr int64_t kRejectionLineNs = 2'000'000'000;

bool Finite(float v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// Two finite values are close when the change is within 30 % of the larger
// magnitude plus 0.2.
bool Close(float a, float b) {
    return std::fabs(b - a) <= 0.3f * std::fmax(std::fabs(a), std::fabs(b)) + 0.2f;
}

// The distance between the xyz of the two registers starting at float `at`.
float Moved(const std::vector<float>& from, const std::vector<float>& to, uint32_t at) {
    const float dx = to[at] - from[at], dy = to[at + 1] - from[at + 1], dz = to[at + 2] - from[at + 2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Only the light positions and directions (c8-c15, c24-c31).
bool InLightPositionsOrDirections(uint32_t k) { return (k >= 32 && k < 64) || (k >= 96 && k < 128); }

// Whether component k lies in one of the registers of a slot marked switched.
bool InSwitchedSlot(uint32_t k, const bool switched[kLightSlots]) {
    const uint32_t reg = k / 4;
    for (uint32_t base : kSlotRegisters) {
        if (reg >= base && reg < base + kLightSlots && switched[reg - base]) return true;
    }
    return false;
}

// c1.x, c3.xyz and c4.x: values that switch rather than move.
bool IsSwitchComponent(uint32_t k) { return k == 4 || k == 12 || k == 13 || k == 14 || k == 16; }

bool Flag(kivo::cvar::BoolValue& flag) { return flag.get(); }

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const char* PixelConstantBlender::OutcomeName(uint32_t outcome) {
    static const char* const kNames[] = {"no object", "unpaired", "not as recorded", "rejected", "unchanged", "blended"};
    return outcome < std::size(kNames) ? kNames[outcome] : "?";
}

std::size_t PixelConstantBlender::KeyHash::operator()(const Key& key) const {
    // Mix each field into the running value (a 64-bit finaliser per step).
    auto mix = [](uint64_t h, uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    };
    uint64_t h = mix(0, key.object);
    h = mix(h, (uint64_t{key.firstRegister} << 32) | key.count);
    h = mix(h, key.occurrence);
    return static_cast<std::size_t>(h);
}

PixelConstantBlender& GetPixelConstantBlender() {
    static PixelConstantBlender blender;
    return blender;
}

void PixelConstantBlender::ResetForTesting() {
    const Clock clock = clock_;
    *this = PixelConstantBlender();
    recordedValues = &scratch;  // not the temporary's
    clock_ = clock;
}

int64_t PixelConstantBlender::Now() const { return clock_ ? clock_() : SteadyNs(); }

void PixelConstantBlender::OnFrameStart(uint64_t tick) {
    frameCount += 1;
    recordedValues = &scratch;
    if (tick == frameTick) return;
    frameTick = tick;
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& entry = it->second;
        if (entry.currentTick + 2 < frameTick) {
            it = entries.erase(it);
            continue;
        }
        if (entry.currentTick + 1 == frameTick) {
            std::swap(entry.currentValues, entry.previousValues);
            entry.previousTick = entry.currentTick;
        }
        ++it;
    }
    for (auto it = occurrences.begin(); it != occurrences.end();) {
        if (it->second.tick + 2 < frameTick) {
            it = occurrences.erase(it);
        } else {
            ++it;
        }
    }
}

bool PixelConstantBlender::Blend(uint8_t* base, uint64_t object, uint32_t data, uint32_t flags, uint32_t registers,
                                 float amount) {
    outcome = kNoObject;
    switchedCount = 0;
    if (object == 0) return false;

    const uint32_t firstRegister = (flags >> 8) & 0xFF;
    const uint32_t count = flags & 0xFF;

    Occurrences& counter = occurrences[Key{object, firstRegister, count, 0}];
    if (counter.frame != frameCount) counter = Occurrences{frameCount, frameTick, 0};
    const uint32_t occurrence = counter.count++;
    Entry& entry = entries[Key{object, firstRegister, count, occurrence}];

    // qel-fix: the register count is a word of the command list; an upload
    // claiming more registers than the flags word can name is left as
    // recorded instead of sizing a host buffer by it.
    if (registers > kMostRegisters) {
        outcome = kUnpaired;
        return false;
    }
    const uint32_t n = registers * 4;

    const bool fromLatest = Flag(FLAGS_pixel_blend_from_latest_storage_());
    std::vector<float>& recorded = fromLatest || entry.currentTick != frameTick ? entry.currentValues : scratch;
    recorded.resize(n);
    for (uint32_t k = 0; k < n; ++k) recorded[k] = guest::LoadWrapped<float>(base, data + 4 * k);
    entry.currentTick = frameTick;
    recordedValues = &recorded;
    lastObject = object;
    lastOccurrence = occurrence;
    logged = Flag(FLAGS_log_pixel_outcomes_storage_());
    if (logged) {
        uploaded = recorded;
    } else {
        uploaded.clear();
    }

    const std::vector<float>& previous = entry.previousValues;
    if (entry.previousTick + 1 != frameTick || previous.size() != n) {
        outcome = kUnpaired;
        return false;
    }

    if (&recorded == &scratch) {
        const std::vector<float>& first = entry.currentValues;
        differences.clear();
        const std::size_t common = std::min(first.size(), recorded.size());
        for (std::size_t k = 0; k < common; ++k) {
            if (!(first[k] == recorded[k])) differences.push_back({static_cast<uint32_t>(k), first[k], recorded[k]});
        }
        if (first.size() != recorded.size() || !differences.empty()) {
            outcome = kNotAsRecorded;
            return false;
        }
    }

    if (n == 0 || std::memcmp(previous.data(), recorded.data(), n * sizeof(float)) == 0) {
        outcome = kUnchanged;
        return false;
    }

    const bool lighting = count == kLightingRegisters && registers == kLightingRegisters;

    bool switched[kLightSlots] = {};
    if (lighting && Flag(FLAGS_switch_light_slots_storage_())) {
        for (uint32_t slot = 0; slot < kLightSlots; ++slot) {
            const uint32_t position = (kSlotRegisters[0] + slot) * 4;
            bool moved = !(Moved(previous, recorded, position) <= kLightMoved);
            for (uint32_t r = 0; r < std::size(kSlotRegisters) && !moved; ++r) {
                const uint32_t at = (kSlotRegisters[r] + slot) * 4;
                for (uint32_t c = 0; c < 4; ++c) {
                    const float a = previous[at + c], b = recorded[at + c];
                    if (!Finite(a) || !Finite(b) || !Close(a, b)) moved = true;
                }
            }
            switched[slot] = moved;
        }
    }

    const bool cameraAsWhole = lighting && Flag(FLAGS_blend_lighting_camera_storage_());
    bool cameraBlends = false;
    if (cameraAsWhole) {
        cameraBlends = true;
        for (uint32_t k = 0; k < kCameraFloats; ++k) {
            if (!Finite(previous[k]) || !Finite(recorded[k])) cameraBlends = false;
        }
        cameraBlends = cameraBlends && Moved(previous, recorded, kCameraPosition) <= kCameraMoved;
    }
    const bool onlyLightSlots = lighting && Flag(FLAGS_blend_only_light_slots_storage_());

    takeCurrent.assign(n, 0);
    bool anyBlended = false;
    for (uint32_t k = 0; k < n; ++k) {
        const float a = previous[k], b = recorded[k];
        if (a == b) continue;
        if (onlyLightSlots && !InLightPositionsOrDirections(k)) {
            takeCurrent[k] = 1;
        } else if (cameraAsWhole && k < kCameraFloats) {
            if (cameraBlends) {
                anyBlended = true;
            } else {
                takeCurrent[k] = 1;
            }
        } else if (InSwitchedSlot(k, switched)) {
            takeCurrent[k] = 1;
            switchedCount += 1;
        } else if (Finite(a) && Finite(b) && Close(a, b)) {
            anyBlended = true;
        } else if (IsSwitchComponent(k)) {
            takeCurrent[k] = 1;
            switchedCount += 1;
        } else {
            outcome = kRejected;
            rejectedComponent = k;
            rejectedFrom = a;
            rejectedTo = b;
            if (Flag(FLAGS_log_blend_state_storage_())) LogRejection(firstRegister * 4 + k, a, b);
            return false;
        }
    }
    if (!anyBlended) {
        outcome = kUnchanged;
        return false;
    }

    outcome = kBlended;
    blended.resize(n);
    for (uint32_t k = 0; k < n; ++k) {
        const float a = previous[k], b = recorded[k];
        // qel-fix: (b - a) x t + a rounds at the ends (0.2 to 1e-10 at 1 gives
        // 0, a signed zero loses its sign); amount 1 takes the recorded value
        // and amount 0 the previous tick's, bit for bit.
        if (a == b || takeCurrent[k] || amount == 1.0f) {
            blended[k] = b;
        } else if (amount == 0.0f) {
            blended[k] = a;
        } else {
            const float difference = b - a;
            const float scaled = difference * amount;
            blended[k] = scaled + a;
        }
        guest::StoreWrapped<float>(base, data + 4 * k, blended[k]);
    }
    if (logged) uploaded = blended;
    return true;
}

void PixelConstantBlender::RestoreRecorded(uint8_t* base, uint32_t data) const {
    const std::vector<float>& values = *recordedValues;
    for (std::size_t k = 0; k < values.size(); ++k) {
        guest::StoreWrapped<float>(base, data + 4 * static_cast<uint32_t>(k), values[k]);
    }
}

void PixelConstantBlender::LogRejection(uint32_t component, float from, float to) {
    const int64_t now = Now();
    if (!rejectionWindowStarted_) {
        rejectionWindowStarted_ = true;
        rejectionWindowStart_ = now;
    }
    rejections_[component] += 1;
    if (now - rejectionWindowStart_ < kRejectionLineNs) return;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        static constexpr char kLetters[] = "xyzw";
        std::string counts;
        for (const auto& [counted, times] : rejections_) {
            counts += fmt::format(" c{}.{}:{}", counted / 4, kLetters[counted % 4], times);
        }
        base::WriteLogLine(base::LogLevel::kInfo, "qel",
                           fmt::format("pixel constants rejected (register.component:count):{}; e.g. c{}.{} {} -> {}",
                                       counts, component / 4, kLetters[component % 4], from, to));
    }
    rejections_.clear();
    rejectionWindowStart_ = now;
}

}  // namespace interpolation
