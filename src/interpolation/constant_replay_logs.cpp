// The per-upload records of the replay diagnostics, fed by constant replay.
#include "interpolation/constant_replay_logs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/replay_logs.h"
#include "interpolation/tick_plans.h"

namespace interpolation {
namespace {

constexpr int64_t kSecondNs = 1'000'000'000;
constexpr int64_t kOwnersIntervalNs = 5'000'000'000;
constexpr int32_t kC0LinesPerWindow = 400;
constexpr int32_t kCaptureLines = 120, kC9Lines = 12;
constexpr int32_t kOverlayMissLines = 30;
constexpr std::size_t kExampleValues = 8;

// Elements 12 to 14 are the first three of row 3, where a world matrix keeps its position.
Vec3 Translation(const Matrix& m) { return {m[12], m[13], m[14]}; }

// Compares by value, so +0 equals -0 and a NaN differs even from itself.
bool SameFloats(const float* a, const float* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Reads 16 floats whatever the upload's size, so the values must cover at least four registers.
Matrix FirstMatrix(const float* values) {
    Matrix m;
    std::copy(values, values + 16, m.begin());
    return m;
}

// The angle between the rotations of two world matrices (radians); -1 when
// either does not decompose.
float Turned(const Matrix& from, const Matrix& to) {
    const std::optional<ScaledTransform> a = ScaledTransformFromWorldMatrix(from);
    const std::optional<ScaledTransform> b = ScaledTransformFromWorldMatrix(to);
    if (!a || !b) return -1.0f;
    // The dot product of two unit quaternions is the cosine of half the angle between them. A
    // quaternion and its negative are the same rotation, hence the absolute value; rounding can
    // push the dot just past 1, where acos gives NaN, hence the clamp. A 90 degree turn has a dot
    // of about 0.7071, acos gives 0.785, and doubling gives 1.571.
    const float dot = a->rotation.x * b->rotation.x + a->rotation.y * b->rotation.y + a->rotation.z * b->rotation.z +
                      a->rotation.w * b->rotation.w;
    return 2.0f * std::acos(std::min(1.0f, std::fabs(dot)));
}

// The form that "{:08X}" gives a caller, which is what Matches searches for.
bool EightUpperHexDigits(std::string_view token) {
    return token.size() == 8 && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

std::string ReplayCameras::Status(uint32_t address, const Matrix& matrix) const {
    if (!currentFrame) return "no frame";
    const ReplayedProduct* product = currentFrame->table.Find(address);
    if (!product) return "not published";
    // Compares with the product as recorded, not as blended, so callers must pass the matrix from
    // before substitution. Written as a negated equality, a NaN on either side counts as a
    // difference.
    for (std::size_t i = 0; i < 16; ++i)
        if (!(product->recorded[i] == matrix[i])) return "published, value differs";
    return currentFrame->ProductOf(*product).hasPrevious ? "substituted" : "published, unpaired";
}

void CountBlendStateUpload(ReplayCameras& cameras, uint32_t address, const Matrix& values, bool substituted) {
    cameras.uploads += 1;
    // A substituted upload leaves previousUploads alone, so the next unsubstituted one at this
    // address is compared with the last unsubstituted value and not with a blended one.
    if (substituted) return;
    auto known = cameras.previousUploads.find(address);
    if (known != cameras.previousUploads.end()) {
        if (known->second == values) {
            cameras.unchanged += 1;
        } else {
            cameras.changed += 1;
            known->second = values;
        }
        return;
    }
    // The first upload seen at an address has nothing to compare with and counts as changed, so
    // uploads less the substituted ones equals unchanged plus changed.
    cameras.changed += 1;
    // qel-fix: the table kept every address ever uploaded to for as long as
    // log_blend_state stayed on, and command lists move through guest memory,
    // so it grew without bound; past the cap it starts again (the next upload
    // at a forgotten address counts as changed once).
    if (cameras.previousUploads.size() >= kPreviousUploadsCap) cameras.previousUploads.clear();
    cameras.previousUploads.emplace(address, values);
}

void RecordSteppingUpload(const UploadRecord& upload, uint32_t headerCaller) {
    SteppingConstantsLog& log = GetSteppingConstantsLog();
    SteppingConstantsLog::Key key{upload.shader, upload.firstRegister, upload.count, headerCaller, 0};
    // The counter is looked up while occurrence is still 0, so uploads alike in the other four
    // fields share it. The first of them gets occurrence 0 and the third gets 2, which keeps
    // repeated uploads in separate groups.
    key.occurrence = log.frameOccurrences[key]++;
    SteppingConstantsLog::Entry& e = log.groups[key];
    e.seen += 1;
    // Rewritten uploads are counted but not compared, and last keeps the values of the latest
    // upload that was not rewritten.
    if (upload.rewritten) {
        e.rewritten += 1;
        return;
    }
    // At most the first four registers are compared: a count of 2 gives 8 floats, a count of 9
    // gives 16. The count is widened first so that the multiplication cannot wrap in 32 bits.
    const std::size_t n = std::min<std::size_t>(std::size_t{upload.count} * 4, 16);
    e.compared += 1;
    if (e.hasLast && (e.last.size() != n || !SameFloats(e.last.data(), upload.applied, n))) e.changes += 1;
    e.last.assign(upload.applied, upload.applied + n);
    e.hasLast = true;
    // The example is taken once, from the group's first compared upload that has any values, and
    // then stays.
    if (e.example.empty()) {
        for (std::size_t i = 0; i < std::min(n, kExampleValues); ++i) e.example += fmt::format("{:.4g} ", upload.applied[i]);
    }
}

void RecordReplayedUpload(const ReplayCameras& cameras, const UploadRecord& upload, const Matrix& recorded,
                          uint32_t slotCaller, uint32_t headerCaller) {
    ReplayedConstantsLog& log = GetReplayedConstantsLog();
    const int64_t now = ReplayNow();

    if (upload.firstRegister == 0) {
        // The window is opened by an upload and not by a timer, so after a quiet spell it starts
        // at the next c0 upload.
        if (!log.c0WindowOpen || now - log.c0WindowStart >= kSecondNs) {
            log.c0WindowOpen = true;
            log.c0WindowStart = now;
            log.c0Lines = 0;
        }
        if (log.c0Lines < kC0LinesPerWindow) {
            const std::string status = cameras.Status(upload.address, recorded);
            // Substituted uploads do not use up the window's lines. The others do even when the
            // info level is off.
            if (status != "substituted") log.c0Lines += 1;
            if (status != "substituted" && base::LevelEnabled(base::LogLevel::kInfo)) {
                const Matrix& m = recorded;
                // The time is shown in microseconds and wraps every 100 seconds.
                base::WriteLogLine(
                    base::LogLevel::kInfo, "qel",
                    fmt::format("c0 upload t={} from {:08X} (slot by {:08X}, header by {:08X}) x{} {}: {:.4g} {:.4g} "
                                "{:.4g} {:.4g} ... {:.4g} {:.4g} {:.4g} {:.4g}",
                                (now / 1000) % 100'000'000, upload.address, slotCaller, headerCaller, upload.count,
                                status, m[0], m[1], m[2], m[3], m[12], m[13], m[14], m[15]));
            }
        }
    }

    const std::size_t position = log.uploads.size();
    log.uploads.push_back(FirstMatrix(upload.applied));
    // Uploads are paired with the previous list by position alone, so one extra or absent upload
    // shifts the comparison for those after it. A position past the end of that list counts as
    // changed.
    const bool changed = position >= log.previousUploads.size() || log.previousUploads[position] != log.uploads.back();
    if (changed) log.changed += 1;
    // The list and the changed count above are kept without a capture; only the text lines below
    // need one.
    if (!log.capture) return;

    const char* word = changed ? "changed" : "same";
    const float* v = upload.applied;
    // Five registers are 20 floats, so the count test also bounds the loop below. Such an upload
    // can add a general line as well, since the two limits are separate.
    if (upload.firstRegister == 9 && upload.count == 5 && log.c9Lines < kC9Lines) {
        log.c9Lines += 1;
        std::string values;
        for (int i = 0; i < 20; ++i) values += fmt::format("{}{:.4g}", i == 0 ? "" : i % 4 == 0 ? " | " : " ", v[i]);
        log.lines.push_back(fmt::format("#{} c9 x5 from {:08X} {}: {}", position, upload.address, word, values));
    }
    if (log.captureLines < kCaptureLines) {
        log.captureLines += 1;
        log.lines.push_back(fmt::format(
            "#{} c{} x{} from {:08X} {}{} [{:.3g} {:.3g} {:.3g} {:.3g} | ... | {:.4g} {:.4g} {:.4g} {:.4g}]", position,
            upload.firstRegister, upload.count, upload.address, word, upload.substituted ? " substituted" : "", v[0],
            v[1], v[2], v[3], v[12], v[13], v[14], v[15]));
    }
}

void RecordMovingProduct(const ReplayCameras& cameras, const ReplayFrame& frame, const ReplayedProduct& product,
                         uint32_t address, uint32_t kind) {
    const TickProduct& tp = frame.ProductOf(product);
    MovingProductsLog::Record r{};
    r.objectId = tp.objectId;
    r.address = address;
    r.handler = tp.handler;
    r.now = Translation(tp.inputs.A);
    // blendedWorld is shared state of the cameras, so this must run while it still holds this
    // product's matrix.
    r.shown = Translation(cameras.blendedWorld);
    r.hasBefore = tp.hasPrevious;
    r.before = tp.hasPrevious ? Translation(tp.previous.A) : Vec3{};
    // -1 stands both for a product without a previous tick and for matrices that do not decompose.
    r.turned = tp.hasPrevious ? Turned(tp.previous.A, tp.inputs.A) : -1.0f;
    r.kind = kind;
    r.callersNow = tp.inputs.callerRegs;
    if (tp.hasPrevious) r.callersBefore = tp.previous.callerRegs;
    GetMovingProductsLog().records.push_back(r);
}

UploadOwnersLog& GetUploadOwnersLog() {
    static UploadOwnersLog log;
    return log;
}

void RecordUploadOwner(uint32_t headerCaller, uint64_t frameTick) {
    UploadOwnersLog& log = GetUploadOwnersLog();
    log.uploads[headerCaller] += 1;
    // Several frames can replay one tick, so a tick is counted only when its number differs from
    // the last. hasTick lets the very first tick count even if its number is 0.
    if (!log.hasTick || frameTick != log.lastTick) {
        log.hasTick = true;
        log.lastTick = frameTick;
        log.ticks += 1;
    }
    const int64_t now = ReplayNow();
    if (now - log.lastLine < kOwnersIntervalNs) return;
    log.lastLine = now;
    if (base::LevelEnabled(base::LogLevel::kInfo)) {
        // The counts are emptied after a line but lastTick is kept, so ticks can still be 0 here
        // if the same tick goes on; the minimum of 1 avoids dividing by zero. The division drops
        // the remainder: 25 uploads over 10 ticks show as 2.
        const uint64_t ticks = std::max<uint64_t>(log.ticks, 1);
        std::string owners;
        for (const auto& [caller, uploads] : log.uploads) owners += fmt::format(" {:08X}:{}", caller, uploads / ticks);
        base::WriteLogLine(base::LogLevel::kInfo, "qel", fmt::format("upload owners (caller:uploads per tick):{}", owners));
    }
    // Emptied even when the level kept the line from being written, so each average covers just
    // the time since the last interval ended.
    log.uploads.clear();
    log.ticks = 0;
}

void LogOverlayMiss(ReplayCameras& cameras, uint32_t address, const Matrix& values) {
    if (!cameras.overlayUploads.contains(address)) return;
    const int64_t now = ReplayNow();
    // The allowance is refilled by the first miss at least a second after the last refill; unused
    // lines are not carried over.
    if (now - cameras.overlayLinesGranted >= kSecondNs) {
        cameras.overlayLinesGranted = now;
        cameras.overlayLinesLeft = kOverlayMissLines;
    }
    if (cameras.overlayLinesLeft <= 0) return;
    cameras.overlayLinesLeft -= 1;
    // Without a current frame the line shows tick 0 and amount 1.
    const uint64_t tick = cameras.currentFrame ? cameras.currentFrame->tick : 0;
    const float amount = cameras.currentFrame ? cameras.currentFrame->amount : 1.0f;
    base::Log(base::LogLevel::kInfo, "overlay miss: tick {} amount {:.2f} payload {:08X} {}: row3 ({:.5g} {:.5g} {:.5g} {:.5g})",
              tick, amount, address, cameras.Status(address, values), values[12], values[13], values[14], values[15]);
}

bool CallerFilter::Matches(uint32_t caller, std::string_view text) {
    // parsed_ tells a filter that has never seen a text from one whose text is empty. Parsing only
    // produces warnings; the match below searches the raw text.
    if (!parsed_ || text != text_) Parse(text);
    if (caller == 0 || text.empty()) return false;
    char digits[9];
    // Eight digits always suffice for a 32-bit caller, and the limit of 8 leaves the ninth char
    // for the terminator.
    fmt::format_to_n(digits, 8, "{:08X}", caller);
    digits[8] = 0;
    return text.find(std::string_view(digits, 8)) != std::string_view::npos;
}

void CallerFilter::Parse(std::string_view text) {
    text_.assign(text);
    parsed_ = true;
    std::size_t start = 0;
    // With two eight-digit entries the text is 17 long: the first comma is at 8, start becomes 9,
    // the missing second comma is taken as 17, and start becomes 18, which ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view token = text.substr(start, comma - start);
        start = comma + 1;
        // Spaces are not trimmed, so an entry with a space after its comma is nine characters long
        // and is warned about, although its digits can still be found by Matches.
        if (token.empty() || EightUpperHexDigits(token)) continue;
        // qel-fix: callers are matched as eight upper-case digits standing in
        // the text, so an entry written otherwise (lower case, shorter) never
        // matched and nothing said so; each such entry is named once.
        if (std::find(warned_.begin(), warned_.end(), token) != warned_.end()) continue;
        // Kept when the text changes, so an entry that is removed and later put back is not named
        // again.
        warned_.emplace_back(token);
        base::Log(base::LogLevel::kWarning,
                  "debug_zero_owners: \"{}\" is not eight upper-case hexadecimal digits; callers are matched as "
                  "they are written, so it may match none",
                  token);
    }
}

CallerFilter& GetZeroOwnersFilter() {
    static CallerFilter filter;
    return filter;
}

void ResetConstantReplayLogsForTesting() {
    // Assigning over the static objects keeps references to them valid.
    GetUploadOwnersLog() = UploadOwnersLog{};
    GetZeroOwnersFilter() = CallerFilter{};
    GetPixelOutcomesLog() = PixelOutcomesLog{};
    GetObjectExtrasLog() = ObjectExtrasLog{};
    GetOverlayUploadsLog() = OverlayUploadsLog{};
}

}  // namespace interpolation
