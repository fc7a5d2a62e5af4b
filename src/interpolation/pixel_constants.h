// Per-object pixel shader constants (an object's lighting: its lighting
// camera, light positions, directions and colours) blended between ticks on
// replayed frames. Each upload is remembered per object and register range
// for the last tick and the tick before, and is rewritten with the
// component-wise blend between the two unless the change looks like a switch
// (another light took a slot, the lighting camera cut) rather than motion.
//
// Render thread only: constant replay calls Blend for every pixel float
// upload, the frame start calls OnFrameStart once per replayed frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace interpolation {

class PixelConstantBlender {
public:
    // What happened to the last upload (the diagnostics print OutcomeName).
    enum Outcome : uint32_t {
        kNoObject = 0,       // the upload did not follow a product
        kUnpaired = 1,       // no values of the tick before, or another number of them
        kNotAsRecorded = 2,  // this frame's values differ from the tick's first ones
        kRejected = 3,       // a component jumped: the upload stays as recorded
        kUnchanged = 4,      // nothing to blend
        kBlended = 5,        // rewritten with blended values
    };
    static const char* OutcomeName(uint32_t outcome);

    struct Key {
        uint64_t object;
        uint32_t firstRegister;  // bits 8-15 of the flags word
        uint32_t count;          // bits 0-7 of the flags word (registers)
        uint32_t occurrence;     // earlier uploads of the same three in this frame
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::vector<float> currentValues;   // recorded in currentTick (count x 4 floats)
        std::vector<float> previousValues;  // recorded in previousTick
        uint64_t currentTick = 0;
        uint64_t previousTick = 0;
    };
    struct Difference {
        uint32_t component;
        float tickValue;
        float frameValue;
    };
    struct Occurrences {
        uint64_t frame = 0;
        uint64_t tick = 0;
        uint32_t count = 0;
    };
    using Clock = int64_t (*)();  // ns

    // One pixel float upload of `registers` registers at `data` with its
    // flags word, on the object `object` (ReplayCameras' currentObject, 0 for
    // none), blended by `amount`. Answers whether the upload's guest words
    // were rewritten; then RestoreRecorded must run after the executor.
    bool Blend(uint8_t* base, uint64_t object, uint32_t data, uint32_t flags, uint32_t registers, float amount);
    // Writes the last upload's recorded values back over it, big-endian.
    void RestoreRecorded(uint8_t* base, uint32_t data) const;
    // Once per replayed frame: `tick` is the frame's tick (0 without one).
    void OnFrameStart(uint64_t tick);
    // Counts a rejected component (first register x 4 + index) and writes
    // the counts at most every 2 s. The caller tests log_blend_state.
    void LogRejection(uint32_t component, float from, float to);

    // A clock of the test's own for LogRejection; null restores the steady clock.
    void SetClockForTesting(Clock clock) { clock_ = clock; }
    // Back to a freshly constructed blender (the clock kept).
    void ResetForTesting();

    std::vector<Difference> differences;  // of the last upload with outcome 2
    uint64_t lastObject = 0;
    uint32_t lastOccurrence = 0;
    std::vector<float> scratch;                 // this frame's values when no entry keeps them
    std::vector<float>* recordedValues = &scratch;  // where the last upload's recorded values are
    std::vector<uint8_t> takeCurrent;           // per component: 1 = keep the recorded value
    std::vector<float> blended;                 // what was written for the last upload
    std::vector<float> uploaded;                // what the last upload carried (log_pixel_outcomes)
    bool logged = false;                        // log_pixel_outcomes was set for the last upload
    uint32_t outcome = kNoObject;
    uint32_t switchedCount = 0;
    uint32_t rejectedComponent = 0;
    float rejectedFrom = 0.0f, rejectedTo = 0.0f;
    std::unordered_map<Key, Entry, KeyHash> entries;
    std::unordered_map<Key, Occurrences, KeyHash> occurrences;  // keyed with occurrence 0
    uint64_t frameTick = 0;
    uint64_t frameCount = 0;

private:
    int64_t Now() const;

    std::map<uint32_t, uint32_t> rejections_;  // component -> count since the last line
    bool rejectionWindowStarted_ = false;      // set by the first rejection counted
    int64_t rejectionWindowStart_ = 0;         // ns; counts are written 2 s after it
    Clock clock_ = nullptr;
};

// The process-wide blender.
PixelConstantBlender& GetPixelConstantBlender();

}  // namespace interpolation
