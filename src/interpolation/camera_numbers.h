// Camera numbers: a name for a camera that survives the title copying its
// view-projection around and reusing buffers. Cameras are told apart by the
// shape of their projection (aspect ratio and depth terms), which stays put
// while the camera moves; every distinct shape seen gets a number, kept while
// the shape is among the most recently used. Numbers are memoised by the
// matrix's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "interpolation/interpolation_math.h"

namespace interpolation {

using Signature = std::array<float, 3>;

struct CameraIdCacheEntry {
    Matrix matrix;
    uint64_t id;
    Signature signature;
    bool valid;
    uint64_t lastUse;  // the use count at the entry's latest hit
};

class CameraIds {
public:
    using SteadyClock = uint64_t (*)();  // nanoseconds

    CameraIds();

    // The camera number of a view-projection matrix, 0 when it is not a
    // camera; writes the signature when the pointer is not null.
    uint64_t Of(const Matrix& m, Signature* signature);
    // The same without the cache.
    uint64_t Compute(const Matrix& m, Signature& signature);
    // The new-number line, at most 10 a second.
    void LogNewId(uint64_t id, const Signature& s, const PerspectiveCamera& camera);

    uint64_t LastCameraNumber() const { return lastCameraNumber_; }
    void SetClockForTesting(SteadyClock clock);

    static constexpr std::size_t kCacheEntries = 1024;
    // The shapes numbered at most; past it the least recently used are
    // forgotten down to kKeptShapes.
    static constexpr std::size_t kMostShapes = 1024;
    static constexpr std::size_t kKeptShapes = 768;
    std::size_t ShapesForTesting() const { return shapes_; }

private:
    struct Numbered {
        Signature signature;
        uint64_t id;
        uint64_t lastUse;
    };
    void ForgetLeastRecentlyUsed();

    // Camera numbers by quantised signature cell.
    std::unordered_map<uint64_t, std::vector<Numbered>> cameraSignatures_;
    std::size_t shapes_ = 0;
    uint64_t uses_ = 0;
    uint64_t lastCameraNumber_ = 0;
    std::vector<CameraIdCacheEntry> cameraIdCache_;  // direct-mapped
    CameraIdCacheEntry* lastCameraIdEntry_ = nullptr;
    uint64_t newIdWindowStart_ = 0;
    uint32_t newIdLines_ = 0;
    SteadyClock clock_;
};

// Two signatures match within 1% per component, with a floor of 1e-5.
bool SignaturesMatch(const Signature& a, const Signature& b);

}  // namespace interpolation
