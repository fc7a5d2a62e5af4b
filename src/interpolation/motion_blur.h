// The motion blur's previous view-projection (vertex constants c100 to c103).
// The title copies it at guest 0x8213653C out of the view record: from the
// view's +8080 on the logic pass and from its +8144 afterwards. The two
// sources differ, so a render-only pass's copy would never pair with the
// logic pass's and the blur matrix would blend on logic frames only (a 30 Hz
// pulse); under motion_blur_by_tick a render-only copy that carries the
// matrix the logic pass copied is noted under the logic pass's source.
//
// MotionBlurLog (log_motion_blur_velocity) samples those copies on the main
// thread and the replayed c100 uploads on the render thread: about 40 of
// each, written as one line per set, then 5 s of rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace interpolation {

// The return address of the title's copy of the blur matrix, and where in
// the view record it copies from on the logic pass and after it.
inline constexpr uint32_t kMotionBlurCopySite = 0x8213653Cu;
inline constexpr uint32_t kMotionBlurLogicSource = 8080;
inline constexpr uint32_t kMotionBlurLaterSource = 8144;

// The source address the copy of the blur matrix at `source` out of the view
// record at `view` is to be noted under (the copy itself always reads
// `source`). A logic pass remembers what it copied per view; a render-only
// pass copying the same 16 floats gets the logic pass's source back.
uint32_t BlendState_MotionBlurNotedSource(uint8_t* base, uint32_t view, uint32_t source);
// Logic passes after which a view no logic pass copied from is forgotten.
inline constexpr uint64_t kMotionBlurSourceTicks = 4;
// The views remembered (tests).
size_t MotionBlurNotedSourcesForTesting();

// Samples the copy into the log, on the draw state's recording thread only.
// The caller tests log_motion_blur_velocity first.
void BlendState_LogMotionBlurCopy(uint8_t* base, uint32_t view, uint32_t source);

class MotionBlurLog {
public:
    // One set of entries: collecting while count is 0..39, written out at the
    // next call once it holds 40, then idle (count -1) for 5 s from start.
    struct Sample {
        int64_t start;  // ns, steady clock
        int32_t count;
        std::string text;
    };
    using Clock = int64_t (*)();  // ns

    // Main thread: the copy of the blur matrix out of `view` from `source`.
    void OnCopy(uint8_t* base, uint32_t view, uint32_t source);
    // Render thread: a replayed c100 upload of four registers; `recorded` is
    // what the title recorded when the replay substituted `applied` for it,
    // null when the upload went as recorded.
    void OnUpload(const float applied[16], const float* recorded, uint64_t tick, float amount);
    // With the mutex held: writes a full sample's line and answers whether
    // the sample takes an entry now.
    bool Sampling(Sample& sample);

    // A clock of the test's own; null restores the steady clock.
    void SetClockForTesting(Clock clock);

    std::mutex mutex;
    Sample copies{};
    Sample uploads{};

private:
    int64_t Now() const;
    Clock clock_ = nullptr;
};

// The process-wide log.
MotionBlurLog& GetMotionBlurLog();

}  // namespace interpolation
