/*
 * Gives each view-projection matrix a small number that depends on the shape of its projection and
 * not on where the camera stands. Of answers from a direct-mapped cache keyed by the matrix's
 * bytes; on a miss Compute splits the matrix, reduces it to a three-part signature and looks for a
 * close one in a hash grid, adding a new number when there is none. Cache and grid share one use
 * counter, which decides what is forgotten when the grid grows too large. Dropping a shape must
 * also drop the cache entries that carry its number, or the two would disagree.
 */
#include "interpolation/camera_numbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "base/log.h"
#include "interpolation/flags.h"

namespace interpolation {
namespace {

constexpr uint64_t kNewIdWindowNs = 1'000'000'000;
constexpr uint32_t kNewIdLinesPerWindow = 10;

uint64_t SteadyNs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// Compares bits, not values: 0.0 and -0.0 count as different here, which costs a recomputation but
// not a wrong number.
bool SameBytes(const Matrix& a, const Matrix& b) { return std::memcmp(a.data(), b.data(), sizeof(Matrix)) == 0; }

// Each word has its own multiplier, so the same words in another order hash differently. The final
// shift by 54 keeps the top 10 bits, an index from 0 to 1023, and must change together with
// kCacheEntries.
std::size_t CacheIndex(const Matrix& m) {
    static constexpr uint64_t kMultipliers[8] = {
        0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
        0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull, 0x94D049BB133111EBull, 0xBF58476D1CE4E5B9ull};
    uint64_t words[8];
    std::memcpy(words, m.data(), sizeof(words));  // element 2k in the low half of word k
    uint64_t h = 0;
    for (int k = 0; k < 8; ++k) h ^= words[k] * kMultipliers[k];
    h ^= h >> 31;
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 54);
}

// The signature's component on a log grid of 1% steps; negative values
// (a mirrored camera's aspect) fall in a range of their own.
int32_t Quantised(float s) {
    int32_t q = static_cast<int32_t>(std::lroundf(std::log(std::max(0.001f, std::fabs(s))) / 0.01f));
    if (s < 0.0f) q = -100000 - q;
    return q;
}

// Mixes three steps into one key without a guarantee that different cells get different keys. That
// does no harm because Compute checks every candidate with SignaturesMatch. The cast through
// uint32_t stops a negative step from spreading its sign into the upper half.
uint64_t CellKey(int32_t c0, int32_t c1, int32_t c2) {
    const auto wide = [](int32_t c) { return static_cast<uint64_t>(static_cast<uint32_t>(c)); };
    return wide(c0) * 0x9E3779B97F4A7C15ull ^ (wide(c1) << 21) ^ wide(c2) * 0xC2B2AE3D27D4EB4Full;
}

}  // namespace

bool SignaturesMatch(const Signature& a, const Signature& b) {
    for (int i = 0; i < 3; ++i) {
        const float limit = std::max({0.001f, std::fabs(a[i]), std::fabs(b[i])}) * 0.01f;
        // Written as a negated <= so that a NaN fails the match. With 1.78 and 1.77 the limit is
        // 0.0178 and the difference 0.01, so they match.
        if (!(std::fabs(a[i] - b[i]) <= limit)) return false;
    }
    return true;
}

// The cache gets its full size here and is not resized later, so lastCameraIdEntry_ can point into
// it. Its entries start zeroed, hence not valid.
CameraIds::CameraIds() : cameraIdCache_(kCacheEntries), clock_(&SteadyNs) {}

void CameraIds::SetClockForTesting(SteadyClock clock) { clock_ = clock ? clock : &SteadyNs; }

uint64_t CameraIds::Of(const Matrix& m, Signature* signature) {
    if (!FLAGS_cache_camera_ids_storage_().get()) {
        Signature s;
        const uint64_t id = Compute(m, s);
        if (signature) *signature = s;
        return id;
    }
    // The entry of the previous call is tried first, which spares the hash when one matrix is
    // asked for many times in a row.
    CameraIdCacheEntry* entry = lastCameraIdEntry_;
    if (!entry || !SameBytes(entry->matrix, m)) {
        CameraIdCacheEntry& slot = cameraIdCache_[CacheIndex(m)];
        if (!slot.valid || !SameBytes(slot.matrix, m)) {
            slot.matrix = m;
            // Until the new number is stored, the slot pairs the new matrix with the old id, and
            // Compute may walk the cache; the cleared flag makes that walk pass over it.
            slot.valid = false;  // a shape forgotten by Compute drops it
            const uint64_t id = Compute(m, slot.signature);
            slot.id = id;
            slot.valid = true;
        }
        entry = lastCameraIdEntry_ = &slot;
    }
    // A hit here does not touch the grid, so the use is noted on the entry and merged in by
    // ForgetLeastRecentlyUsed. Results of 0 are cached as well.
    entry->lastUse = ++uses_;
    if (signature) *signature = entry->signature;
    return entry->id;
}

uint64_t CameraIds::Compute(const Matrix& m, Signature& signature) {
    // Every return of 0 leaves the signature at zeros, never half filled.
    signature = {0.0f, 0.0f, 0.0f};
    const std::optional<PerspectiveCamera> cam = SplitViewProjection(m);
    if (!cam || cam->y == 0.0f || cam->depthOffset == 0.0f) return 0;
    const Signature s = FLAGS_camera_ids_ignore_depth_offset_storage_().get()
                            ? Signature{cam->x / cam->y, cam->depthScale / cam->w, 0.0f}
                            : Signature{cam->x / cam->y, cam->depthOffset, cam->depthScale / cam->depthOffset};
    // qel-fix: a finite but huge depth term overflows the quotient to an
    // infinity (or a NaN), whose logarithm has no grid cell; a matrix with
    // such a shape is not taken for a camera.
    if (!std::isfinite(s[0]) || !std::isfinite(s[1]) || !std::isfinite(s[2])) return 0;
    signature = s;

    const int32_t q[3] = {Quantised(s[0]), Quantised(s[1]), Quantised(s[2])};
    // Close values can straddle a cell border: 1.000 lies in step 0 and 1.006 in step 1, though
    // they are within 1%. So the neighbours on each axis are searched too, 27 cells in all.
    for (int d0 = -1; d0 <= 1; ++d0) {
        for (int d1 = -1; d1 <= 1; ++d1) {
            for (int d2 = -1; d2 <= 1; ++d2) {
                const auto cell = cameraSignatures_.find(CellKey(q[0] + d0, q[1] + d1, q[2] + d2));
                if (cell == cameraSignatures_.end()) continue;
                for (Numbered& e : cell->second) {
                    if (!SignaturesMatch(e.signature, s)) continue;
                    // The stored signature stays as first seen. A shape that drifts slowly is
                    // therefore measured against its start and gets a new number once it leaves
                    // the 1% band.
                    e.lastUse = ++uses_;
                    return e.id;
                }
            }
        }
    }
    // Numbers start at 1, leaving 0 for matrices that are not cameras, and are not reused: a
    // forgotten shape that returns gets a fresh one.
    const uint64_t id = ++lastCameraNumber_;
    cameraSignatures_[CellKey(q[0], q[1], q[2])].push_back({s, id, ++uses_});
    // qel-fix: the shapes are bounded: a projection whose depth terms change
    // every frame would otherwise add a shape per frame for the whole run.
    if (++shapes_ > kMostShapes) ForgetLeastRecentlyUsed();
    if (FLAGS_log_camera_copies_storage_().get()) LogNewId(id, s, *cam);
    return id;
}

// Needs at least kKeptShapes shapes in the grid, since it counts back that far from the end of the
// uses. Compute calls it at 1025 shapes, which forgets 257 and keeps 768; the newest shape has the
// highest use and stays.
void CameraIds::ForgetLeastRecentlyUsed() {
    // Hits answered by the cache count as uses of their shape.
    std::unordered_map<uint64_t, uint64_t> cachedUse;
    for (const CameraIdCacheEntry& entry : cameraIdCache_) {
        if (!entry.valid || entry.id == 0) continue;
        uint64_t& use = cachedUse[entry.id];
        // Several matrices of one camera can be cached under the same number, so the latest of
        // their uses stands for it.
        use = std::max(use, entry.lastUse);
    }
    const auto lastUse = [&](const Numbered& e) {
        const auto cached = cachedUse.find(e.id);
        return cached == cachedUse.end() ? e.lastUse : std::max(e.lastUse, cached->second);
    };
    std::vector<uint64_t> uses;
    uses.reserve(shapes_);
    for (const auto& [cell, numbered] : cameraSignatures_)
        for (const Numbered& e : numbered) uses.push_back(lastUse(e));
    // Keep the kKeptShapes most recent uses (uses are distinct).
    std::nth_element(uses.begin(), uses.end() - kKeptShapes, uses.end());
    const uint64_t oldestKept = *(uses.end() - kKeptShapes);
    std::unordered_map<uint64_t, bool> forgotten;
    for (auto cell = cameraSignatures_.begin(); cell != cameraSignatures_.end();) {
        std::vector<Numbered>& numbered = cell->second;
        for (auto e = numbered.begin(); e != numbered.end();) {
            if (lastUse(*e) >= oldestKept) {
                ++e;
                continue;
            }
            forgotten[e->id] = true;
            e = numbered.erase(e);
        }
        cell = numbered.empty() ? cameraSignatures_.erase(cell) : std::next(cell);
    }
    shapes_ = kKeptShapes;
    for (CameraIdCacheEntry& entry : cameraIdCache_) {
        // Without this a cached matrix would go on answering with the forgotten number while a new
        // matrix of the same shape got another.
        if (entry.valid && forgotten.contains(entry.id)) entry.valid = false;
    }
    if (lastCameraIdEntry_ && !lastCameraIdEntry_->valid) lastCameraIdEntry_ = nullptr;
}

void CameraIds::LogNewId(uint64_t id, const Signature& s, const PerspectiveCamera& cam) {
    const uint64_t now = clock_();
    if (now - newIdWindowStart_ >= kNewIdWindowNs) {
        newIdWindowStart_ = now;
        // The line that opens a window counts as its first, so nine more pass before the limit of
        // 10. Returning here also skips the walk over all shapes below.
        newIdLines_ = 1;
    } else if (newIdLines_++ >= kNewIdLinesPerWindow) {
        return;
    }
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;

    uint64_t nearestId = 0;
    float nearestDistance = 0.0f;
    Signature nearest{0.0f, 0.0f, 0.0f};
    bool found = false;
    for (const auto& [cell, numbered] : cameraSignatures_) {
        for (const Numbered& e : numbered) {
            // Compute has already put the new shape in the grid, where it would be its own nearest
            // at distance 0.
            if (e.id == id) continue;
            float distance = 0.0f;
            for (int i = 0; i < 3; ++i) {
                // The largest relative difference of the three components, on the same scale as
                // SignaturesMatch, whose limit is 0.01 here. A logged 0.0150 means the nearest
                // shape missed by half a percent.
                distance = std::max(distance, std::fabs(e.signature[i] - s[i]) /
                                                  std::max({std::fabs(s[i]), std::fabs(e.signature[i]), 0.001f}));
            }
            if (!found || distance < nearestDistance) {
                found = true;
                nearestId = e.id, nearestDistance = distance, nearest = e.signature;
            }
        }
    }
    base::WriteLogLine(
        base::LogLevel::kInfo, "qel",
        fmt::format("camera ids: new {}: signature {:.7g} {:.7g} {:.7g} (x {:.7g} y {:.7g} w {:.7g} depth scale "
                    "{:.7g} offset {:.7g}), eye {:.1f} {:.1f} {:.1f}; nearest {} at {:.4f}: {:.7g} {:.7g} {:.7g}",
                    id, s[0], s[1], s[2], cam.x, cam.y, cam.w, cam.depthScale, cam.depthOffset,
                    cam.view.position[0], cam.view.position[1], cam.view.position[2], nearestId, nearestDistance,
                    nearest[0], nearest[1], nearest[2]));
}

}  // namespace interpolation
