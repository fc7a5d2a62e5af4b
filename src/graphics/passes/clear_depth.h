// The depth a guest clear asks for, as the device takes it.
#pragma once

namespace native {

// qel-fix: a clear depth comes from guest memory (a clear record, the
// title's tiling constant), and the device takes only values in [0, 1]
// (anything else is invalid usage, with undefined results): larger values
// clear to 1, smaller ones and NaN to 0.
inline float DeviceClearDepth(float depth) {
    if (!(depth >= 0.0f)) return 0.0f;
    return depth > 1.0f ? 1.0f : depth;
}

}  // namespace native
