// What happened to the per-object lighting uploads on the render thread, by
// moving and still objects, summarised every 2 s (log_pixel_outcomes).
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

// Tallies what the blender did with each pixel upload and looks for lighting values that leap from
// one frame to the next. RecordPixelOutcome reads the state the blender keeps for its last upload,
// so it has to run after that upload's Blend and before the next one. It adds to one shared
// PixelOutcomesLog, compares the upload with the same object's earlier frames, and may open a
// short trace or follow of one object. PixelOutcomesStep advances the frame counter and, once two
// seconds have passed, writes per-frame averages and clears the tallies.
constexpr int64_t kSummaryIntervalNs = 2'000'000'000;
constexpr uint32_t kLightingRegisters = 63;
constexpr uint32_t kJumpLines = 16, kRejectedLines = 12;
constexpr std::size_t kExamples = 6, kRejectedTextLength = 400, kDifferTextLength = 160;

// NaN fails the comparison and an infinity exceeds the largest float, so both answer false.
bool Finite(float v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// The blender's tolerance: a (before) and b (now) finite and within
// 0.3 x max(|a|, |b|) + 0.2.
bool Close(float a, float b) {
    // The fixed 0.2 keeps small values near zero from counting as jumps: 0 to 0.25 passes (limit
    // 0.275), while 1 to 2 does not (limit 0.8). A non-finite value on either side is never close.
    return Finite(a) && Finite(b) && std::fabs(b - a) <= 0.3f * std::max(std::fabs(a), std::fabs(b)) + 0.2f;
}

// Used together with component / 4 for the register: component 37 is register 9, letter y.
char Letter(uint32_t component) { return "xyzw"[component % 4]; }

// Floats 32 to 159 and 188 to 251 of the lighting upload belong to its light
// slots.
bool InLightSlot(uint32_t k) { return (k >= 32 && k <= 159) || (k >= 188 && k <= 251); }

// Registers are printed relative to the upload's start, since the tallies mix uploads with
// different first registers. Component 37 counted 5 times gives " +9.y:5"; an empty map gives an
// empty string.
std::string ByComponent(const std::map<uint32_t, uint32_t>& counts) {
    std::string text;
    for (const auto& [k, n] : counts) text += fmt::format(" +{}.{}:{}", k / 4, Letter(k), n);
    return text;
}

// Elements 12 to 14 of A are the translation of the world matrix. The caller registers are zero
// for a product recorded without them.
std::string PositionAndCallers(const ProductInputs& inputs) {
    return fmt::format("{:.3f} {:.3f} {:.3f} (lr {:08X} r31 {:08X})", inputs.A[12], inputs.A[13], inputs.A[14],
                       inputs.callerRegs[0], inputs.callerRegs[8]);
}

// Both intervals run from the start of the previous trace or follow, not from its end.
constexpr int64_t kTraceIntervalNs = 5'000'000'000, kFollowIntervalNs = 3'000'000'000;
constexpr int32_t kTraceTicksAfter = 3, kFollowFrames = 10;
constexpr uint32_t kCameraFloats = 20;  // c0-c4

// Register r's x, y, z of an upload, or "-" when it is too short.
std::string Xyz(const std::vector<float>& v, uint32_t r) {
    // Only x, y and z have to be present, so an upload that ends before the register's w still
    // prints.
    if (v.size() < r * 4 + 3) return "-";
    return fmt::format("{:.3f} {:.3f} {:.3f}", v[r * 4], v[r * 4 + 1], v[r * 4 + 2]);
}

// The followed registers of a lighting upload.
std::string Followed(const std::vector<float>& v) {
    // Anything shorter than the full 63 registers (252 floats) prints as "-", which also keeps the
    // fixed indices below in range.
    if (v.size() < kLightingRegisters * 4) return "-";
    auto four = [&](uint32_t r) {
        return fmt::format("{:.4g} {:.4g} {:.4g} {:.4g}", v[r * 4], v[r * 4 + 1], v[r * 4 + 2], v[r * 4 + 3]);
    };
    auto three = [&](uint32_t r) { return fmt::format("{:.4g} {:.4g} {:.4g}", v[r * 4], v[r * 4 + 1], v[r * 4 + 2]); };
    return fmt::format("c3 {} | c4 {} | c8 {} | c9 {} | c47 {} | c48 {}", four(3), four(4), three(8), three(9), four(47),
                       four(48));
}

// Follows one object's uploads from register 0 over a few ticks, one line per upload, to show the
// recorded lighting beside the world matrix and what was really uploaded. A single trace runs at a
// time.
void TracePixels(PixelOutcomesLog& log, const ReplayCameras& cameras, const PixelConstantBlender& blender,
                 uint32_t firstRegister, bool moving, uint64_t tick, float amount, int64_t now) {
    if (firstRegister != 0) return;
    PixelOutcomesLog::Trace& t = log.trace;
    const uint32_t outcome = blender.outcome;
    if (!t.on && moving &&
        (outcome == PixelConstantBlender::kBlended || outcome == PixelConstantBlender::kNotAsRecorded) &&
        (!t.begun || now - t.start >= kTraceIntervalNs)) {
        // The starting tick is stored as the last one seen, so it doesn't use up the countdown.
        t = {true, true, now, blender.lastObject, blender.lastOccurrence, tick, kTraceTicksAfter};
        base::Log(base::LogLevel::kInfo, "pixel trace: following object {:016X} occurrence {}", t.object,
                  t.occurrence);
    }
    if (!t.on || t.object != blender.lastObject || t.occurrence != blender.lastOccurrence) return;
    if (tick != t.lastTick) {
        t.lastTick = tick;
        // Counts tick changes, not frames: from 3 it goes 2, 1, 0 and ends at the fourth change,
        // so the starting tick and three more are logged, with all their replayed frames.
        if (--t.ticksLeft < 0) {
            t.on = false;
            return;
        }
    }
    const std::vector<float>& recorded = *blender.recordedValues;
    const Matrix& w = cameras.recordedWorld;
    const Matrix& b = cameras.blendedWorld;
    base::Log(base::LogLevel::kInfo,
              "pixel trace: tick {} amount {:.2f} {} | world now {:.3f} {:.3f} {:.3f} blend {:.3f} {:.3f} {:.3f} | c8 {} "
              "| c9 {} | c11 {} | c24 {} | c25 {} | c27 {} | uploaded c9 {} | c25 {}",
              tick, amount, PixelConstantBlender::OutcomeName(outcome), w[12], w[13], w[14], b[12], b[13], b[14],
              Xyz(recorded, 8), Xyz(recorded, 9), Xyz(recorded, 11), Xyz(recorded, 24), Xyz(recorded, 25),
              Xyz(recorded, 27), Xyz(blender.uploaded, 9), Xyz(blender.uploaded, 25));
}

}  // namespace

// Starting from the current time makes the first summary wait a full interval.
PixelOutcomesLog::PixelOutcomesLog() : lastSummary(ReplayNow()) {}

PixelOutcomesLog& GetPixelOutcomesLog() {
    static PixelOutcomesLog log;
    return log;
}

void RecordPixelOutcome(const ReplayCameras& cameras, uint32_t firstRegister) {
    PixelOutcomesLog& log = GetPixelOutcomesLog();
    const PixelConstantBlender& blender = GetPixelConstantBlender();
    const uint32_t outcome = blender.outcome;
    // An object whose blended matrix equals the recorded one counts as still for this frame.
    const bool moving = cameras.blendedWorld != cameras.recordedWorld;
    const ReplayFrame* frame = cameras.currentFrame.get();
    const uint64_t tick = frame ? frame->tick : 0;
    const float amount = frame ? frame->amount : 1.0f;
    const char* name = PixelConstantBlender::OutcomeName(outcome);

    log.outcomes[{moving, firstRegister, outcome}] += 1;
    const int64_t clock = ReplayNow();
    TracePixels(log, cameras, blender, firstRegister, moving, tick, amount, clock);

    const std::vector<float>& now = blender.uploaded;
    // The occurrence is part of the key so that repeated uploads of one object within a frame are
    // each compared with their own counterpart.
    const PixelOutcomesLog::HistoryKey key{blender.lastObject, blender.lastOccurrence, firstRegister};
    PixelOutcomesLog::History& h = log.histories[key];
    PixelOutcomesLog::Follow& f = log.follow;
    // The frame test allows one pair of lines per frame and leaves out the frame that started the
    // follow.
    const bool followed = f.on && f.object == key.object && f.occurrence == key.occurrence &&
                          f.firstRegister == firstRegister && f.lastFrame != log.frameCounter;
    if (followed) {
        f.lastFrame = log.frameCounter;
        base::Log(base::LogLevel::kInfo, "pixel follow: tick {} amount {:.2f} {}: recorded {}", tick, amount, name,
                  Followed(*blender.recordedValues));
        base::Log(base::LogLevel::kInfo, "pixel follow:                       uploaded {}", Followed(now));
        if (--f.framesLeft <= 0) f.on = false;
    }
    // Only directly consecutive frames are compared; after a gap, a large change could be ordinary
    // motion.
    if (moving && now.size() == kLightingRegisters * 4 && h.hasLast && h.lastFrame + 1 == log.frameCounter &&
        h.last.size() == now.size()) {
        const bool twoAgo = h.hasBefore && h.beforeFrame + 2 == log.frameCounter && h.before.size() == now.size();
        for (uint32_t k = 0; k < now.size(); ++k) {
            if (Close(h.last[k], now[k])) continue;
            // A flip is a leap that lands back near the value of two frames ago. 1, 5, 1.02 is a
            // flip: 3.98 exceeds the 1.7 tolerance, and 0.02 is within 0.152 of the older value.
            // 1, 5, 9 is a jump. Without a matching upload two frames ago it counts as a jump.
            const bool flip = twoAgo && std::fabs(now[k] - h.before[k]) <=
                                            0.1f * std::max(std::fabs(now[k]), std::fabs(h.before[k])) + 0.05f;
            (flip ? log.flips : log.jumps)[k] += 1;
            // Only a jump in the first five registers starts a follow, and not while another is
            // running.
            if (!flip && k < kCameraFloats && !f.on && (!f.begun || clock - f.start >= kFollowIntervalNs)) {
                f = {true, true, key.object, key.occurrence, firstRegister, kFollowFrames, log.frameCounter, clock};
                base::Log(base::LogLevel::kInfo, "pixel follow: object {:016X} c{} jumped at c{}.{}; two frames ago "
                          "uploaded {}", key.object, firstRegister, firstRegister + k / 4, Letter(k),
                          twoAgo ? Followed(h.before) : std::string("-"));
                base::Log(base::LogLevel::kInfo, "pixel follow: last frame (tick {} amount {:.2f}) uploaded {}",
                          h.lastTick, h.lastAmount, Followed(h.last));
            }
            // Past the line limit the loop goes on, so the tallies stay complete and a follow can
            // still start.
            if (log.jumpLines >= kJumpLines) continue;
            log.jumpLines += 1;
            base::Log(base::LogLevel::kInfo,
                      "pixel outcomes: frame {} c{}.{} ({}), object {:016X}: {} -> {:.4g} -> {:.4g}, tick {} amount "
                      "{:.2f} (last frame tick {} amount {:.2f}), {}",
                      flip ? "flip" : "jump", firstRegister + k / 4, Letter(k), InLightSlot(k) ? "light slot" : "other",
                      key.object, twoAgo ? fmt::format("{:.4g}", h.before[k]) : std::string("-"), h.last[k], now[k],
                      tick, amount, h.lastTick, h.lastAmount, name);
        }
    }
    // The history shifts only after the comparisons above have used it. The older slot must take
    // the values, frame and flag before the newer one is overwritten.
    h.before = std::move(h.last);
    h.beforeFrame = h.lastFrame;
    h.hasBefore = h.hasLast;
    h.last = now;
    h.lastFrame = log.frameCounter;
    h.hasLast = true;
    h.lastTick = tick;
    h.lastAmount = amount;

    if (moving && outcome == PixelConstantBlender::kNotAsRecorded) {
        std::string text;
        for (const PixelConstantBlender::Difference& d : blender.differences) {
            log.differing[d.component] += 1;
            // The length is tested before appending, so the text can run slightly past the limit;
            // the tally above still takes in every difference.
            if (text.size() < kDifferTextLength)
                text += fmt::format(" c{}.{} {:.4g}->{:.4g}", firstRegister + d.component / 4, Letter(d.component),
                                    d.tickValue, d.frameValue);
        }
        // The number is the full count of differences, even when the text lists fewer.
        if (log.examples.size() < kExamples)
            log.examples.push_back(fmt::format("{} differ:{}", blender.differences.size(), text));
    } else if (moving && outcome == PixelConstantBlender::kRejected) {
        const uint32_t k = blender.rejectedComponent;
        log.rejected[k] += 1;
        if (log.rejectedText.size() < kRejectedTextLength)
            log.rejectedText += fmt::format(" c{}.{} {:.4g}->{:.4g}", firstRegister + k / 4, Letter(k),
                                            blender.rejectedFrom, blender.rejectedTo);
        if (log.rejectedLines < kRejectedLines) {
            log.rejectedLines += 1;
            if (base::LevelEnabled(base::LogLevel::kInfo)) {
                std::string nowText = "-", beforeText = "-";
                // Without a frame or a current product both positions stay "-".
                if (frame && cameras.currentProduct) {
                    const TickProduct& tp = frame->ProductOf(*cameras.currentProduct);
                    nowText = PositionAndCallers(tp.inputs);
                    if (tp.hasPrevious) beforeText = PositionAndCallers(tp.previous);
                }
                base::WriteLogLine(base::LogLevel::kInfo, "qel",
                                   fmt::format("pixel outcomes: rejected c{}.{} {:.4g}->{:.4g}, object {:016X}: now {}, "
                                               "before {}",
                                               firstRegister + k / 4, Letter(k), blender.rejectedFrom,
                                               blender.rejectedTo, key.object, nowText, beforeText));
            }
        }
    } else if (outcome == PixelConstantBlender::kBlended && blender.switchedCount > 0) {
        // Unlike the differing and rejected tallies, this one includes still objects.
        log.switched[{moving, firstRegister}] += 1;
    }
}

void PixelOutcomesStep() {
    PixelOutcomesLog& log = GetPixelOutcomesLog();
    log.frames += 1;
    // Unlike frames, this counter is not reset by the summary, so the follow's frame test holds
    // across it.
    log.frameCounter += 1;
    const int64_t now = ReplayNow();
    if (now - log.lastSummary < kSummaryIntervalNs) return;
    log.lastSummary = now;
    // At least 1 because of the increment above, so the averages never divide by zero; 60 uploads
    // over 120 frames print as 0.5.
    const double frames = log.frames;

    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        // Gathers the outcomes of one moving/still and register pair into a single line.
        std::map<std::pair<bool, uint32_t>, std::string> perRegister;
        for (const auto& [key, n] : log.outcomes) {
            const auto& [moving, firstRegister, outcome] = key;
            perRegister[{moving, firstRegister}] +=
                fmt::format(" {} {:.1f}", PixelConstantBlender::OutcomeName(outcome), n / frames);
        }
        for (const auto& [key, text] : perRegister) {
            const auto found = log.switched.find(key);
            const uint32_t switched = found == log.switched.end() ? 0 : found->second;
            base::WriteLogLine(base::LogLevel::kInfo, "qel",
                               fmt::format("pixel outcomes per frame, {} objects, c{}:{}; blended with switches "
                                           "jumping {:.1f}",
                                           key.first ? "moving" : "still", key.second, text, switched / frames));
        }
        base::Log(base::LogLevel::kInfo,
                  "pixel outcomes: moving objects rejected by (register from start.component:count):{}; e.g.{}",
                  ByComponent(log.rejected), log.rejectedText);
        base::Log(base::LogLevel::kInfo,
                  "pixel outcomes: moving objects not as recorded, differing (register from start.component:count):{}",
                  ByComponent(log.differing));
        for (const std::string& example : log.examples)
            base::Log(base::LogLevel::kInfo, "pixel outcomes: not as recorded, e.g. {}", example);
        base::Log(base::LogLevel::kInfo,
                  "pixel outcomes: moving objects' lighting, frame-to-frame {} (register from start.component:count):{}",
                  "jumps", ByComponent(log.jumps));
        base::Log(base::LogLevel::kInfo,
                  "pixel outcomes: moving objects' lighting, frame-to-frame {} (register from start.component:count):{}",
                  "flips", ByComponent(log.flips));
    }
    // Clearing happens even when info logging is off, so each summary covers its own interval
    // only.
    log.outcomes.clear();
    log.switched.clear();
    log.rejected.clear();
    log.differing.clear();
    log.jumps.clear();
    log.flips.clear();
    log.rejectedText.clear();
    log.examples.clear();
    log.jumpLines = log.rejectedLines = 0;
    // Keeps entries of objects no longer drawn from piling up. The next frame then has nothing to
    // compare with, and flips need two frames of history again.
    log.histories.clear();
    log.frames = 0;
}

}  // namespace interpolation
