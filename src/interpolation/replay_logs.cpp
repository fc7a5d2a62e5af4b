// The frame start's side of the replay diagnostic logs, and the cockpit
// judder record of a matched product.
#include "interpolation/replay_logs.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "interpolation/flags.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

// The intervals are in nanoseconds, as ReplayNow returns them. The moving and cockpit summaries
// spell out "last 2 s" in their text, so changing kSummaryIntervalNs means changing those strings
// too.
constexpr int64_t kCaptureIntervalNs = 1'000'000'000;
constexpr int64_t kSummaryIntervalNs = 2'000'000'000;
constexpr int32_t kSteppingLines = 60, kMixedLines = 60;
constexpr int32_t kMovingExampleLines = 40;
constexpr float kMovingStep = 0.01f, kNeighbourDistance = 4.0f, kAlikeStep = 0.3f;
// Both are in metres, judging by the summary text, which also spells out the 3 m reach and has to
// be kept in step with kJudderReach.
constexpr float kJudderReach = 3.0f, kJerkLine = 0.002f;
// These are compared with <= against the number of lines already written, so one summary window
// gets at most 12 jerk lines and 6 lines for the ticks' own jerk.
constexpr int32_t kLastJerkLine = 11, kLastOwnJerkLine = 5;
constexpr std::size_t kTickEyesCap = 4'096;

bool InfoLines() { return base::LevelEnabled(base::LogLevel::kInfo); }

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec3 Translation(const Matrix& m) { return {m[12], m[13], m[14]}; }

std::string Triple(const Vec3& v) { return fmt::format("{:.3f} {:.3f} {:.3f}", v[0], v[1], v[2]); }

std::string Callers(const std::array<uint32_t, 9>& r) {
    return fmt::format("lr {:08X} r24-r31 {:08X} {:08X} {:08X} {:08X} {:08X} {:08X} {:08X} {:08X}", r[0], r[1],
                       r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
}

const char* KindWord(uint32_t kind) {
    switch (kind) {
        case 0: return "blended";
        case 1: return "spinning";
        case 2: return "world not blended";
        case 3: return "unpaired";
        default: return "?";
    }
}

// A record with no earlier position does not count as moving, and neither does one that shifted by
// 0.01 or less, which keeps tiny drift out of the neighbour tests.
bool Moving(const MovingProductsLog::Record& r) { return r.hasBefore && Distance(r.before, r.now) > kMovingStep; }

// A capture spans two calls: one call sets capture, the frame replayed after it is the one
// recorded, and the next call prints what was gathered and drops the flag. Printing therefore has
// to come before the containers are emptied below.
void ReplayedConstantsStep(ReplayedConstantsLog& log) {
    const int64_t now = ReplayNow();
    if (log.capture) {
        log.capture = false;
        base::Log(base::LogLevel::kInfo, "replayed constants: frame with {} uploads, {} changed since the last frame",
                  log.uploads.size(), log.changed);
        for (const std::string& line : log.lines) base::Log(base::LogLevel::kInfo, "replayed constants: {}", line);
    }
    // The count is read before this frame is added to it, so 2 means two frame starts have passed
    // since the tick reset it, and the frame now beginning is the third of its tick. At most one
    // capture is armed per second.
    if (log.framesInTick.load(std::memory_order_relaxed) == 2 && now - log.lastCapture >= kCaptureIntervalNs) {
        log.capture = true;
        log.lastCapture = now;
    }
    // The main thread sets this count back to 0 in ReplayLogs_OnReplayTick, hence the atomic.
    // Relaxed order is enough because the count publishes no other data.
    log.framesInTick.fetch_add(1, std::memory_order_relaxed);
    // The finished frame's uploads become the baseline for the next one. A moved-from container
    // has unspecified contents, so uploads is assigned an empty value afterwards instead of being
    // relied on to be empty.
    log.previousUploads = std::move(log.uploads);
    log.uploads = {};
    log.lines = {};
    log.changed = 0;
    log.c9Lines = 0;
    log.captureLines = 0;
}

const char* ShaderWord(uint32_t shader) { return shader == 0 ? "vertex" : "pixel"; }

// Runs at each frame start, but only evaluates the groups once the summary interval has passed.
// Until then it just counts the frame and clears the per-frame occurrences, while the groups keep
// accumulating.
void SteppingConstantsStep(SteppingConstantsLog& log) {
    log.frames += 1;
    log.frameOccurrences.clear();
    const int64_t now = ReplayNow();
    if (now - log.lastSummary < kSummaryIntervalNs) return;
    const float seconds = static_cast<float>(now - log.lastSummary) / 1e9f;
    log.lastSummary = now;

    int32_t stepping = 0;
    for (const auto& [key, e] : log.groups) {
        const float perSecond = static_cast<float>(e.changes) / seconds;
        // A group is listed when it was compared in more than half of the window's frames and
        // changed more than 15 but fewer than 45 times a second. With 120 frames over 2 s, 61
        // comparisons and 60 changes (30 a second) qualify; 60 comparisons do not.
        if (stepping >= kSteppingLines || !(2 * e.compared > log.frames) || !(perSecond > 15.0f && perSecond < 45.0f))
            continue;
        stepping += 1;
        base::Log(base::LogLevel::kInfo, "stepping constants: {} c{} x{} #{} by {:08X}: {:.0f} changes/s, e.g. {}",
                  ShaderWord(key.shader), key.firstRegister, key.count, key.occurrence, key.caller, perSecond,
                  e.example);
    }
    int32_t mixed = 0;
    for (const auto& [key, e] : log.groups) {
        // The rarer of the two outcomes, compared or rewritten, must exceed a twentieth of the
        // times seen. For a group seen 100 times, 6 of the rarer kind qualify and 5 do not, so an
        // isolated exception is ignored.
        const bool sometimesBlended = e.rewritten > 0 && e.compared > 0 && 20 * std::min(e.compared, e.rewritten) > e.seen;
        // True for a group seen in more than a tenth and less than nine tenths of the frames: with
        // 120 frames, 13 to 107 times. Multiplying instead of dividing keeps the test in integers.
        const bool sometimesSeen = log.frames < 10 * e.seen && 10 * e.seen < 9 * log.frames;
        if (mixed >= kMixedLines || !(sometimesBlended || sometimesSeen)) continue;
        mixed += 1;
        base::Log(base::LogLevel::kInfo,
                  "mixed constants: {} c{} x{} #{} by {:08X}: in {} of {} frames, blended in {}, {} changes/s "
                  "unblended, e.g. {}",
                  ShaderWord(key.shader), key.firstRegister, key.count, key.occurrence, key.caller, e.seen, log.frames,
                  e.rewritten, static_cast<float>(e.changes) / seconds, e.example);
    }
    base::Log(base::LogLevel::kInfo, "stepping constants: {} logged of {} upload groups, {} frames", stepping,
              log.groups.size(), log.frames);
    // The groups and the frame count have to restart together, since the tests above compare each
    // group's counts with the frames of the same window.
    log.groups.clear();
    log.frames = 0;
}

// d expressed in the axes of a world matrix's rows 0 to 2 (each divided by
// the row's squared length; 0 for a row of no length).
Vec3 InAxes(const std::array<double, 3>& d, const Matrix& world) {
    // Dividing by the squared length, not the length, also takes out the row's scale, so the
    // result is in the part's own units: with a row of (2, 0, 0) and d of (4, 0, 0) the first
    // coordinate is 8 / 4 = 2.
    Vec3 out{};
    for (int i = 0; i < 3; ++i) {
        const double rx = world[i * 4], ry = world[i * 4 + 1], rz = world[i * 4 + 2];
        const double squared = rx * rx + ry * ry + rz * rz;
        out[i] = squared > 0 ? static_cast<float>((d[0] * rx + d[1] * ry + d[2] * rz) / squared) : 0.0f;
    }
    return out;
}

// Takes three successive positions and returns the largest change of step on a single axis, not a
// vector length. Steady motion gives 0: 0.010, 0.006, 0.002 yields 0.010 - 0.012 + 0.002. If the
// oldest value were 0.006 as well, the result would be 0.004.
float LargestSecondDifference(const Vec3& a, const Vec3& b, const Vec3& c) {
    float largest = 0;
    for (int i = 0; i < 3; ++i) largest = std::max(largest, std::fabs(a[i] - 2.0f * b[i] + c[i]));
    return largest;
}

// Widens to double before subtracting, so the difference of two large, close coordinates is not
// rounded to float again.
std::array<double, 3> Minus(const Vec3& a, const Vec3& b) {
    return {static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1], static_cast<double>(a[2]) - b[2]};
}

// A rejected camera is reported as such even when a blended position exists, so that test has to
// come first.
const char* CameraWord(const CockpitJudderLog::Eye& e) {
    return e.cameraRejected ? "rejected" : e.cameraBlended ? "blended" : "not";
}

}  // namespace

ReplayedConstantsLog& GetReplayedConstantsLog() {
    static ReplayedConstantsLog log;
    return log;
}

SteppingConstantsLog& GetSteppingConstantsLog() {
    static SteppingConstantsLog log;
    return log;
}

MovingProductsLog& GetMovingProductsLog() {
    static MovingProductsLog log;
    return log;
}

CockpitJudderLog& GetCockpitJudderLog() {
    static CockpitJudderLog log;
    return log;
}

// Starting the window at the current time puts the first summary a full interval after creation.
// It also means that creating or resetting this log reads the replay clock.
CockpitJudderLog::CockpitJudderLog() : lastSummary(ReplayNow()) {}

std::string MovingProductsLog::Describe(const Record& r) const {
    return fmt::format(
        "id {:016X} payload {:08X} handler {:08X} {}: before {} now {:.3f} {:.3f} {:.3f} shown {:.3f} {:.3f} {:.3f}, "
        "moved {:.3f} turned {:.3f}; now {}; before {}",
        r.objectId, r.address, r.handler, KindWord(r.kind), r.hasBefore ? Triple(r.before) : std::string("-"),
        r.now[0], r.now[1], r.now[2], r.shown[0], r.shown[1], r.shown[2],
        r.hasBefore ? Distance(r.before, r.now) : 0.0f, r.turned, Callers(r.callersNow),
        r.hasBefore ? Callers(r.callersBefore) : std::string("-"));
}

// Judges the records of the frame that has just ended, while tick and amount still hold that
// frame's values, and only then takes over the new frame's. It is called with the hand-over mutex
// held.
void MovingProductsLog::OnFrameStart(uint64_t frameTick, float frameAmount) {
    // Holds pointers into records, so records must not be changed until the last use of this list,
    // ahead of the clear below.
    std::vector<const Record*> movingList;
    for (const Record& r : records)
        if (Moving(r)) movingList.push_back(&r);
    moving += static_cast<int32_t>(movingList.size());

    // Counts an example and tells whether its line may be written.
    auto example = [this] { return exampleLines++ < kMovingExampleLines && InfoLines(); };

    for (const Record& r : records) {
        if (r.kind == 3) {
            const bool near = std::any_of(movingList.begin(), movingList.end(), [&](const Record* m) {
                return Distance(m->now, r.now) < kNeighbourDistance;
            });
            if (near) {
                unpairedNearMoving += 1;
                if (example())
                    base::Log(base::LogLevel::kInfo, "moving: unpaired near moving, tick {} amount {:.2f}: {}", tick,
                              amount, Describe(r));
            }
        }
        if (r.kind == 2 && Moving(r)) {
            notBlended += 1;
            if (example())
                base::Log(base::LogLevel::kInfo, "moving: not blended, tick {} amount {:.2f}: {}", tick, amount,
                          Describe(r));
        }
        const auto last = lastShown.find(r.objectId);
        if (last == lastShown.end() || !r.hasBefore) continue;
        const Shown& s = last->second;
        const float step = Distance(r.before, r.now);
        // The expected distance is the elapsed time in ticks multiplied by the object's step per
        // tick. Going from amount 0.75 to 0.25 of the next tick gives 1 + 0.25 - 0.75 = 0.5 of a
        // step. The signed cast keeps the difference negative when an older tick's frame is
        // replayed.
        const float expected =
            std::fabs(static_cast<float>(static_cast<int64_t>(tick - s.tick)) + amount - s.amount) * step;
        const float jump = Distance(s.position, r.shown);
        // The factor of two and the fixed 0.2 leave room for uneven motion: with an expected
        // distance of 0.5, only a jump beyond 1.2 is reported.
        if (jump > 2.0f * expected + 0.2f) {
            jumps += 1;
            if (example())
                base::Log(base::LogLevel::kInfo,
                          "moving: jump of {:.3f} (expected {:.3f}), tick {} amount {:.2f}, last frame tick {} amount "
                          "{:.2f} at {:.3f} {:.3f} {:.3f}: {}",
                          jump, expected, tick, amount, s.tick, s.amount, s.position[0], s.position[1], s.position[2],
                          Describe(r));
        }
    }

    // Looks for a moving product whose step differs from that of every moving product around it.
    // It needs at least two neighbours, as with one alone there is no telling which of the two is
    // odd. If two neighbours move 1.0 along x and this one 0.5, the difference of 0.5 is not under
    // 0.3 and it is reported.
    for (const Record* m : movingList) {
        const Vec3 stepM = Sub(m->now, m->before);
        int neighbours = 0;
        bool alike = false;
        for (const Record* n : movingList) {
            if (n == m || !(Distance(n->now, m->now) < kNeighbourDistance)) continue;
            neighbours += 1;
            if (Length(Sub(Sub(n->now, n->before), stepM)) < kAlikeStep) alike = true;
        }
        if (neighbours < 2 || alike) continue;
        unlikeNeighbours += 1;
        if (example())
            base::Log(base::LogLevel::kInfo, "moving: unlike its {} neighbors, tick {} amount {:.2f}: {}", neighbours,
                      tick, amount, Describe(*m));
    }

    // Built anew from this frame's records instead of updated, so an object absent for one frame
    // loses its last position and is not tested for a jump when it returns. If an id occurs twice,
    // its last record counts.
    std::unordered_map<uint64_t, Shown> shownNow;
    for (const Record& r : records) shownNow[r.objectId] = Shown{r.shown, tick, amount};
    lastShown = std::move(shownNow);
    records.clear();
    tick = frameTick;
    amount = frameAmount;

    const int64_t now = ReplayNow();
    if (now - lastSummary >= kSummaryIntervalNs) {
        // No frame has been counted on the first call, so this skips an empty summary and the
        // division by zero.
        if (frames > 0)
            base::Log(base::LogLevel::kInfo,
                      "moving: last 2 s, {} frames, {:.1f} moving products a frame; {} not blended, {} unpaired near "
                      "moving, {} unlike their neighbors, {} jumps",
                      frames, static_cast<double>(moving) / frames, notBlended, unpairedNearMoving, unlikeNeighbours,
                      jumps);
        lastSummary = now;
        frames = moving = notBlended = unpairedNearMoving = unlikeNeighbours = jumps = exampleLines = 0;
    }
    // Counted after the summary, so the frame now starting belongs to the window in which its
    // records will be judged.
    frames += 1;
}

// Shifts the eye positions by one frame, oldest first, so that LogCockpitJudder can compare the
// coming frame with the two before it. The shift has to happen on each call, before the interval
// test returns.
void CockpitJudderLog::OnFrameStart(uint64_t frameTick, float frameAmount) {
    frameBefore = std::move(lastFrame);
    lastFrame = std::move(thisFrame);
    thisFrame = {};
    tick = frameTick;
    amount = frameAmount;
    frames += 1;
    const int64_t now = ReplayNow();
    if (now - lastSummary < kSummaryIntervalNs) return;
    base::Log(base::LogLevel::kInfo,
              "cockpit judder: last 2 s, {} frames, {:.1f} parts within 3 m a frame ({} camera not blended, {} "
              "rejected, {} world not blended); jerk mean {:.5f} max {:.5f} m as drawn; the ticks' own: mean {:.5f} "
              "max {:.5f} m",
              frames, static_cast<double>(parts) / std::max(frames, 1), cameraNotBlended, rejected, worldNotBlended,
              jerkSum / std::max(jerks, 1), jerkMax, ownJerkSum / std::max(ownJerks, 1), ownJerkMax);
    lastSummary = now;
    frames = parts = cameraNotBlended = rejected = worldNotBlended = jerks = jerkLines = ownJerks = ownLines = 0;
    jerkSum = ownJerkSum = 0;
    jerkMax = ownJerkMax = 0;
    // Limits the memory used by ids that no longer appear. After a clear, each part must gather
    // its earlier ticks again before its own jerk is measured.
    if (tickEyes.size() > kTickEyesCap) tickEyes.clear();
}

// Records where the eye sits within a part near the camera and measures how unevenly that position
// changes, once as drawn from frame to frame and once from the tick's own matrices. The two show
// whether judder comes from the blending or is already in the ticks. atMatch is an earlier copy of
// stats, so the call belongs after the product's blending has been counted.
void ReplayCameras::LogCockpitJudder(const ReplayedProduct& product, const BlendStats& atMatch) {
    if (!currentFrame) return;
    const TickProduct& tp = currentFrame->ProductOf(product);
    CockpitJudderLog& log = GetCockpitJudderLog();

    std::array<double, 3> d;
    if (blendedCameraPosition) {
        // The double positions keep digits that float translations lose far from the origin: near
        // 10,000 neighbouring floats are about 0.001 apart, which is already half of the 0.002
        // jerk threshold.
        d = FLAGS_double_precision_blending_storage_().get()
                ? std::array<double, 3>{cameraPositionD[0] - objectPositionD[0], cameraPositionD[1] - objectPositionD[1],
                                        cameraPositionD[2] - objectPositionD[2]}
                : Minus(*blendedCameraPosition, Translation(blendedWorld));
    } else {
        // Without a blended camera the eye comes from the tick product's own matrix. If that does
        // not split into a perspective camera there is no eye to measure, and the part is skipped.
        const std::optional<PerspectiveCamera> camera = SplitViewProjection(tp.inputs.B);
        if (!camera) return;
        d = Minus(camera->view.position, Translation(blendedWorld));
    }
    std::optional<std::array<double, 3>> dTick;
    if (tickCameraPosition) dTick = Minus(*tickCameraPosition, Translation(recordedWorld));

    // The outcome is read from which counters have moved since atMatch was taken. This works
    // because stats is zeroed at a frame start, not between a match and this call.
    const bool cameraRejected = stats.cameraNotBlended != atMatch.cameraNotBlended;
    const bool objectBlended = stats.unpaired == atMatch.unpaired && stats.world == atMatch.world;
    // Parts out of reach are neither counted nor stored, so one that comes back within 3 m needs
    // two recorded frames before its jerk is measured again.
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > kJudderReach) return;
    const Vec3 eye = InAxes(d, blendedWorld);

    if (dTick) {
        CockpitJudderLog::TickEye& te = log.tickEyes[tp.objectId];
        // Several frames can replay the same tick, and the tick's own eye is sampled only for the
        // first of them. Sampling it again would put equal positions into the history and distort
        // the second difference.
        if (te.tick != log.tick) {
            // The history shifts from oldest to newest; in another order a value would be
            // overwritten before it was copied on.
            te.before = te.last;
            te.last = te.own;
            te.own = InAxes(*dTick, recordedWorld);
            const int32_t ticksBefore = te.ticks++;
            te.tick = log.tick;
            // Two earlier samples are needed, so the third tick of a part is the first to give a
            // jerk.
            if (ticksBefore >= 2) {
                const float ownJerk = LargestSecondDifference(te.own, te.last, te.before);
                log.ownJerkSum += ownJerk;
                log.ownJerks += 1;
                log.ownJerkMax = std::max(log.ownJerkMax, ownJerk);
                if (ownJerk > kJerkLine && log.ownLines <= kLastOwnJerkLine) {
                    log.ownLines += 1;
                    base::Log(base::LogLevel::kInfo,
                              "cockpit judder: tick {}: id {:016X} the tick's own eye in part {:.4f} {:.4f} {:.4f} "
                              "(ticks before {:.4f} {:.4f} {:.4f}, {:.4f} {:.4f} {:.4f}), jerk {:.4f} m",
                              log.tick, tp.objectId, te.own[0], te.own[1], te.own[2], te.last[0], te.last[1],
                              te.last[2], te.before[0], te.before[1], te.before[2], ownJerk);
                }
            }
        }
    }

    const CockpitJudderLog::Eye entry{eye, blendedCameraPosition.has_value(), cameraRejected, objectBlended};
    // If an object id is drawn more than once in a frame, the last entry replaces the earlier
    // ones, while parts below still counts each.
    log.thisFrame[tp.objectId] = entry;
    log.parts += 1;
    if (!entry.cameraBlended) log.cameraNotBlended += 1;
    if (cameraRejected) log.rejected += 1;
    if (!objectBlended) log.worldNotBlended += 1;

    const auto last = log.lastFrame.find(tp.objectId);
    const auto before = log.frameBefore.find(tp.objectId);
    // A part missing from either of the two preceding frames has no second difference; its entry
    // is already stored for the frames to come.
    if (last == log.lastFrame.end() || before == log.frameBefore.end()) return;
    const Vec3& l = last->second.eye;
    const Vec3& b = before->second.eye;
    const float jerk = LargestSecondDifference(eye, l, b);
    log.jerkSum += jerk;
    log.jerks += 1;
    log.jerkMax = std::max(log.jerkMax, jerk);
    // The line limit affects only the detail lines. The sum, count and maximum above take in each
    // measured jerk, so the summary stays complete.
    if (jerk > kJerkLine && log.jerkLines <= kLastJerkLine) {
        log.jerkLines += 1;
        base::Log(base::LogLevel::kInfo,
                  "cockpit judder: tick {} amount {:.3f}: id {:016X} jerk {:.4f} m, eye in part {:.4f} {:.4f} {:.4f} "
                  "(last {:.4f} {:.4f} {:.4f}, before {:.4f} {:.4f} {:.4f}); camera {} (last {}), world {} (last {}); "
                  "part at {:.1f} {:.1f} {:.1f}",
                  log.tick, log.amount, tp.objectId, jerk, eye[0], eye[1], eye[2], l[0], l[1], l[2], b[0], b[1], b[2],
                  CameraWord(entry), CameraWord(last->second), objectBlended ? "blended" : "not",
                  last->second.objectBlended ? "blended" : "not", blendedWorld[12], blendedWorld[13],
                  blendedWorld[14]);
    }
}

// Runs before the frame hand-over and closes the frame just replayed for the two constant logs,
// which need neither tick nor amount. With its flag off, a log's state is left as it is.
void ReplayLogs_OnFrameStart() {
    ReplayedConstantsLog& replayed = GetReplayedConstantsLog();
    SteppingConstantsLog& stepping = GetSteppingConstantsLog();
    if (FLAGS_log_replayed_constants_storage_().get()) ReplayedConstantsStep(replayed);
    if (FLAGS_log_stepping_constants_storage_().get()) SteppingConstantsStep(stepping);
}

// Runs once the frame to replay has been chosen, because both logs label their coming records with
// its tick and amount. frame is null until the main thread has published one, and is not kept
// after the call.
void ReplayLogs_OnFrameHandedOver(const ReplayFrame* frame) {
    if (!frame) return;
    if (FLAGS_log_moving_products_storage_().get()) GetMovingProductsLog().OnFrameStart(frame->tick, frame->amount);
    if (FLAGS_log_cockpit_judder_storage_().get()) GetCockpitJudderLog().OnFrameStart(frame->tick, frame->amount);
}

// Resets the count whether or not the log's flag is on, so switching the log on in mid-run does
// not meet a count left from an earlier tick.
void ReplayLogs_OnReplayTick() { GetReplayedConstantsLog().framesInTick.store(0, std::memory_order_relaxed); }

void ResetReplayLogsForTesting() {
    // This log is cleared field by field because its atomic member rules out assigning a fresh
    // object, as is done for the other three. A field added to it has to be reset here as well.
    ReplayedConstantsLog& replayed = GetReplayedConstantsLog();
    replayed.uploads.clear();
    replayed.previousUploads.clear();
    replayed.lines.clear();
    replayed.changed = replayed.c9Lines = replayed.captureLines = 0;
    replayed.framesInTick.store(0);
    replayed.capture = false;
    replayed.lastCapture = 0;
    replayed.c0WindowStart = 0;
    replayed.c0Lines = 0;
    replayed.c0WindowOpen = false;
    GetSteppingConstantsLog() = SteppingConstantsLog{};
    GetMovingProductsLog() = MovingProductsLog{};
    // The new object takes its window start from ReplayNow, so a test that uses its own clock
    // should set it before this reset.
    GetCockpitJudderLog() = CockpitJudderLog{};
}

}  // namespace interpolation
