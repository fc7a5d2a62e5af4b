// How often registers 4 to 8 of the substituted per-object uploads change,
// and what the extras substitution replaced, every 2 s (log_object_extras).
#include <algorithm>

#include "base/log.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/replay_frame_start.h"

namespace interpolation {
namespace {

constexpr int64_t kSummaryIntervalNs = 2'000'000'000;
constexpr std::size_t kExamples = 6;

}  // namespace

// The first interval is timed from construction, which happens on the first call to
// GetObjectExtrasLog, so the first summary also waits the full interval.
ObjectExtrasLog::ObjectExtrasLog() : lastSummary(ReplayNow()) {}

ObjectExtrasLog& GetObjectExtrasLog() {
    static ObjectExtrasLog log;
    return log;
}

// Adds one substitution to the counts the next summary prints. Only the latest cameraLeftAt
// distance is kept, because the summary shows it as a single example.
void CountExtrasSubstitution(bool replacedWorld, bool replacedCamera, std::optional<float> cameraLeftAt) {
    ObjectExtrasLog& log = GetObjectExtrasLog();
    if (replacedWorld) log.replacedWorld += 1;
    if (replacedCamera) log.replacedCamera += 1;
    if (cameraLeftAt) {
        log.cameraLeft += 1;
        log.cameraLeftDistance = *cameraLeftAt;
    }
}

// Reads 20 floats from c4to8 and compares them with the last upload seen at the same address. An
// address seen for the first time counts as an upload but not as a change.
void RecordObjectExtras(uint32_t address, const float* c4to8) {
    ObjectExtrasLog& log = GetObjectExtrasLog();
    log.uploads += 1;
    ObjectExtrasLog::Extras now;
    std::copy(c4to8, c4to8 + 16, now.c4to7.begin());
    std::copy(c4to8 + 16, c4to8 + 20, now.c8.begin());
    const auto known = log.last.find(address);
    if (known == log.last.end()) {
        // At the cap the whole map is dropped, which bounds it; every address then counts as first
        // seen once more.
        if (log.last.size() >= kObjectExtrasAddressCap) log.last.clear();
        log.last.emplace(address, now);
        return;
    }
    const ObjectExtrasLog::Extras was = known->second;
    // The floats are compared by value, so a NaN counts as a change every time, while 0 and -0
    // count as equal.
    const bool worldChanged = was.c4to7 != now.c4to7, cameraChanged = was.c8 != now.c8;
    if (worldChanged) log.worldChanged += 1;
    if (cameraChanged) log.cameraChanged += 1;
    if ((worldChanged || cameraChanged) && log.examples.size() < kExamples) {
        // Float 12 starts the fourth register of c4 to c7, so the examples show c7 alone, even
        // when the change was in c4 to c6.
        const float* a = &was.c4to7[12];
        const float* b = &now.c4to7[12];
        log.examples.push_back(fmt::format(
            "{:08X} c7 {:.4g} {:.4g} {:.4g} {:.4g} -> {:.4g} {:.4g} {:.4g} {:.4g}; c8 {:.4g} {:.4g} {:.4g} {:.4g} -> "
            "{:.4g} {:.4g} {:.4g} {:.4g}",
            address, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], was.c8[0], was.c8[1], was.c8[2], was.c8[3],
            now.c8[0], now.c8[1], now.c8[2], now.c8[3]));
    }
    known->second = now;
}

void ObjectExtrasStep() {
    ObjectExtrasLog& log = GetObjectExtrasLog();
    log.frames += 1;
    const int64_t now = ReplayNow();
    if (now - log.lastSummary < kSummaryIntervalNs) return;
    // The time really elapsed, which can exceed the interval. It feeds the rate below: 120 changes
    // over 2 s and 30 addresses give 120 / 60 = 2.0/s. The floor of 1.0 there avoids dividing by
    // zero while no address is known.
    const double seconds = static_cast<double>(now - log.lastSummary) / 1e9;
    log.lastSummary = now;
    base::Log(base::LogLevel::kInfo,
              "object extras: {} frames, {} substituted x9 uploads; c4-c7 changed in {} ({:.1f}/s per upload "
              "address), c8 changed in {}",
              log.frames, log.uploads, log.worldChanged,
              log.worldChanged / std::max(1.0, seconds * static_cast<double>(log.last.size())), log.cameraChanged);
    for (const std::string& example : log.examples) base::Log(base::LogLevel::kInfo, "object extras: {}", example);
    base::Log(base::LogLevel::kInfo,
              "object extras: replaced c4-c7 in {}, c8 in {}; camera blended but c8 not its position in {} (e.g. "
              "{:.3g} m away)",
              log.replacedWorld, log.replacedCamera, log.cameraLeft, log.cameraLeftDistance);
    // The map of last values is kept, so the next interval's first uploads are still compared with
    // this one's.
    log.frames = log.uploads = log.worldChanged = log.cameraChanged = 0;
    log.replacedWorld = log.replacedCamera = log.cameraLeft = 0;
    log.cameraLeftDistance = 0;
    log.examples.clear();
}

}  // namespace interpolation
