// Matrices as the interpolation reads them from guest memory, and where the
// title's 21 camera passes keep theirs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest/window_access.h"
#include "interpolation/interpolation_math.h"
#include "records/camera_pass.h"

namespace interpolation {

inline constexpr uint32_t kCameraPassRecords = camera_pass::kPasses;
inline constexpr uint32_t kCameraPassRecordSize = camera_pass::kRecordSize;
inline constexpr uint32_t kCameraPassRecordCount = camera_pass::kCount;
inline constexpr uint32_t kPassView = camera_pass::kView;
inline constexpr uint32_t kPassViewProjection = camera_pass::kBatchMatrix;

// The guest address of camera pass `pass`'s record.
constexpr uint32_t CameraPassRecord(std::size_t pass) {
    return kCameraPassRecords + kCameraPassRecordSize * static_cast<uint32_t>(pass);
}

// Whether `address` is one of the camera passes' view-projections.
constexpr bool IsCameraPassViewProjection(uint32_t address) {
    const uint32_t offset = address - kCameraPassRecords;
    return offset < kCameraPassRecordSize * kCameraPassRecordCount &&
           offset % kCameraPassRecordSize == kPassViewProjection;
}

// The 16 big-endian floats at `address`, wrapping at the top of guest memory.
inline Matrix ReadGuestMatrix(const uint8_t* base, uint32_t address) {
    Matrix m;
    for (uint32_t k = 0; k < 16; ++k) m[k] = guest::LoadWrapped<float>(base, address + 4 * k);
    return m;
}

// Writes the 16 floats big-endian at `address`, wrapping likewise.
inline void WriteGuestMatrix(uint8_t* base, uint32_t address, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) guest::StoreWrapped<float>(base, address + 4 * k, m[k]);
}

// Equal as floats in all 16 places: a NaN never is, -0 is +0.
inline bool SameFloats(const Matrix& a, const Matrix& b) {
    for (std::size_t k = 0; k < 16; ++k) {
        if (!(a[k] == b[k])) return false;
    }
    return true;
}

}  // namespace interpolation
