// The replay side's diagnostic logs, written from the render thread: the
// vertex constant matrices of one replayed frame (once a second), the upload
// groups that change at the tick rate rather than every frame (every 2 s),
// moving objects drawn out of step, and the camera's judder against the parts
// within 3 m of it. Constant replay fills their records while a list is
// replayed (constant_replay_logs.h); the frame start summarises them before
// the next list. None of them changes what is drawn.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "interpolation/interpolation_math.h"

namespace interpolation {

struct ReplayFrame;

struct ReplayedConstantsLog {
    std::vector<Matrix> uploads;          // this frame's vertex uploads of >= 4 registers, as applied
    std::vector<Matrix> previousUploads;  // the previous frame's
    std::vector<std::string> lines;       // captured while the frame is marked
    int32_t changed = 0;
    int32_t c9Lines = 0;
    int32_t captureLines = 0;  // the capture's lines of every upload (at most 120 a frame)
    // Frame starts since the tick's reset; the main thread resets it.
    std::atomic<int32_t> framesInTick{0};
    bool capture = false;
    int64_t lastCapture = 0;
    // The 1-second window of the c0 lines.
    int64_t c0WindowStart = 0;
    int32_t c0Lines = 0;
    bool c0WindowOpen = false;
};

struct SteppingConstantsLog {
    struct Key {
        uint32_t shader, firstRegister, count, caller;
        int32_t occurrence;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        int32_t compared = 0, changes = 0, seen = 0, rewritten = 0;
        std::vector<float> last;
        bool hasLast = false;
        std::string example;
    };
    std::map<Key, Entry> groups;
    std::map<Key, int32_t> frameOccurrences;
    int32_t frames = 0;
    int64_t lastSummary = 0;
};

struct MovingProductsLog {
    struct Record {
        uint64_t objectId;
        uint32_t address;
        uint32_t handler;
        Vec3 now;
        Vec3 shown;
        Vec3 before;
        bool hasBefore;
        float turned;
        uint32_t kind;  // 0 blended, 1 spinning, 2 world not blended, 3 unpaired
        std::array<uint32_t, 9> callersNow;
        std::array<uint32_t, 9> callersBefore;
    };
    struct Shown {
        Vec3 position;
        uint64_t tick;
        float amount;
    };
    std::vector<Record> records;
    std::unordered_map<uint64_t, Shown> lastShown;
    uint64_t tick = 0;
    float amount = 0.0f;
    int32_t frames = 0, moving = 0, notBlended = 0, unpairedNearMoving = 0, unlikeNeighbours = 0, jumps = 0,
            exampleLines = 0;
    int64_t lastSummary = 0;

    std::string Describe(const Record& record) const;
    // The frame start's check, after the hand-over, for the frame about to
    // be replayed.
    void OnFrameStart(uint64_t frameTick, float frameAmount);
};

struct CockpitJudderLog {
    struct Eye {
        Vec3 eye;
        bool cameraBlended, cameraRejected, objectBlended;
    };
    struct TickEye {
        uint64_t tick = 0;
        int32_t ticks = 0;
        Vec3 own{}, last{}, before{};
    };
    std::unordered_map<uint64_t, Eye> thisFrame, lastFrame, frameBefore;
    std::unordered_map<uint64_t, TickEye> tickEyes;
    int32_t ownJerks = 0, ownLines = 0;
    double ownJerkSum = 0;
    float ownJerkMax = 0;
    uint64_t tick = 0;
    float amount = 0;
    int32_t frames = 0, parts = 0, cameraNotBlended = 0, rejected = 0, worldNotBlended = 0, jerks = 0,
            jerkLines = 0;
    double jerkSum = 0;
    float jerkMax = 0;
    int64_t lastSummary;

    CockpitJudderLog();
    void OnFrameStart(uint64_t tick, float amount);
};

ReplayedConstantsLog& GetReplayedConstantsLog();
SteppingConstantsLog& GetSteppingConstantsLog();
MovingProductsLog& GetMovingProductsLog();
CockpitJudderLog& GetCockpitJudderLog();

// Frame start, before the hand-over: the replayed constants step, then the
// stepping constants step (each under its own flag; both logs exist after).
void ReplayLogs_OnFrameStart();
// Frame start, under the hand-over mutex after the hand-over: with a frame,
// the moving-products check (log_moving_products) and the cockpit judder
// frame start (log_cockpit_judder). No frame: nothing.
void ReplayLogs_OnFrameHandedOver(const ReplayFrame* frame);
// Main thread, once a tick (BlendState_OnReplayTick): frames in the tick
// back to 0.
void ReplayLogs_OnReplayTick();

// Puts all four logs back as new.
void ResetReplayLogsForTesting();

}  // namespace interpolation
