// The render thread's replay state and its frame start. Before each list is
// replayed, BlendState_OnReplayFrameStart takes over the replay frame the
// main thread published for the pass that recorded the list (giving back the
// one it replayed before), advances the per-frame stamps, clears the current
// object, and drives the replay side's periodic lines. The blend amount
// travels inside the frame.
//
// ReplayCameras belongs to the render thread; constant replay fills its
// current-object state and counters while a list is replayed, and the frame
// start prints and zeroes the counters once a second under log_blend_state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interpolation/interpolation_math.h"

namespace interpolation {

struct ReplayFrame;
struct ReplayedProduct;

// What constant replay counted about the matched vertex products since the
// last replay line.
struct BlendStats {
    uint32_t blended, unpaired, world, cameraNotBlended, spinning, livePoses, livePosesUnpaired,
        livePosesCameraRejected, livePosesNoCamera;
};

// One blended camera of the frame, per CameraPair of its plans; valid while
// stamp equals the replay state's cameraCacheStamp.
struct BlendedCamera {
    uint64_t stamp;
    Matrix viewProjection;
    Vec3 position;
    Matrix viewProjectionAtOrigin;
    std::array<double, 3> positionD;
};

struct ReplayCameras {
    // Frames of the current overlay-log burst still to mark.
    int32_t overlayFramesLeft = 0;
    // Upload addresses whose product belongs to the race overlays, and the
    // limiter of the overlay lines (when the budget was last granted, and
    // the lines left of it).
    std::unordered_set<uint32_t> overlayUploads;
    int64_t overlayLinesGranted = 0;
    int32_t overlayLinesLeft = 0;

    // The current object: the last vertex upload matched to a product.
    Matrix recordedWorld{};
    Matrix blendedWorld{};
    std::optional<Vec3> tickCameraPosition;
    std::optional<Vec3> blendedCameraPosition;
    std::array<double, 3> objectPositionD{};
    std::array<double, 3> cameraPositionD{};
    // Points into currentFrame's table; null whenever currentObject is 0.
    const ReplayedProduct* currentProduct = nullptr;

    // The frame being replayed; empty before the first publication.
    std::shared_ptr<const ReplayFrame> currentFrame;
    // Advanced every frame; marks which blendedCameras are valid.
    uint64_t cameraCacheStamp = 1;
    std::vector<BlendedCamera> blendedCameras;
    // Object id of the last matched vertex upload; 0 = none.
    uint64_t currentObject = 0;

    // The replay counters: frames (counted by the frame start), uploads,
    // unchanged since the last frame, changed.
    uint32_t frames = 0, uploads = 0, unchanged = 0, changed = 0;
    BlendStats stats{};
    // The last value seen per upload address (the unchanged/changed counts).
    std::unordered_map<uint32_t, Matrix> previousUploads;
    // When the last once-a-second replay line was due (ns).
    int64_t lastReplayLine = 0;

    // Lists replayed with a frame published by another pass than the one
    // that recorded the list (log_blend_state), since the last replay line,
    // and in all.
    uint32_t passMismatches = 0;
    uint64_t passMismatchesTotal = 0;

    // Forgets the current object, and with it the product it pointed at.
    void ClearCurrentObject() {
        currentObject = 0;
        currentProduct = nullptr;
    }

    // A text for a matrix upload at address (the constant replay
    // diagnostics).
    std::string Status(uint32_t address, const Matrix& matrix) const;
    // The cockpit judder log's record of a matched product (the constant
    // replay diagnostics).
    void LogCockpitJudder(const ReplayedProduct& product, const BlendStats& atMatch);
};

// The render thread's replay state, made on first use.
ReplayCameras& GetReplayCameras();

// Render thread, once per replayed list, before the renderer's replay start.
// The list's pass is the one before the main thread's current pass.
void BlendState_OnReplayFrameStart();
// The same for a list recorded by pass listPass; with kAnyPass (no pass has
// handed a list over yet) the latest frame is taken.
inline constexpr uint64_t kAnyPass = ~0ull;
void BlendState_OnReplayFrameStartForPass(uint64_t listPass);

// Main thread, once per tick: restarts the replayed-constants log's count of
// frames in the tick.
void BlendState_OnReplayTick();

// Now on the replay side's steady clock (ns), or the test's.
using ReplayClock = int64_t (*)();
int64_t ReplayNow();
void SetReplayClockForTesting(ReplayClock clock);
// Puts ReplayCameras back as new (its frame released) and the steady clock.
void ResetReplayCamerasForTesting();

}  // namespace interpolation
