// The interpolation's draw state: the one record in which it remembers what
// the title drew. While a logic pass draws, the matrix hooks note every
// camera product with the guest address the title wrote it to; the end of
// each draw pairs the tick's products with the previous tick's and hands the
// render thread what it needs to blend render-only frames. The record also
// keeps the per-pass camera and look-at history, the camera numbers, the
// blend-state counters and the saved words of every substitution, so that
// guest memory is put back after each draw.
//
// One DrawState exists, made on first use by whichever caller comes first.
// Everything here belongs to the title's main guest thread, which begins the
// draws; the matrix hooks return at once on any other thread. The one field
// the render thread touches is the count of replayed camera products.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "interpolation/camera_numbers.h"
#include "interpolation/flat_map.h"
#include "interpolation/interpolation_math.h"
#include "records/camera_pass.h"

namespace interpolation {

// What the pairing of ticks publishes for the render thread.
struct TickPlans;
struct TickProduct;
struct ReplayFrame;

// The operands of one noted product.
struct ProductInputs {
    Matrix A;  // the left operand as read from guest memory; the identity for a copy
    Matrix B;  // the right operand; for a copy the copied matrix
    std::array<uint32_t, 9> callerRegs;  // LR, r24..r31 of the object recorder's call; zeros elsewhere
    bool livePose;                       // set only on the copies made for live-pose substitutions
    uint32_t caller;                     // guest return address of the multiply or copy call
};

struct SavedTriple {
    uint32_t address;
    std::array<uint32_t, 3> saved;        // the raw words guest memory held
    std::array<uint32_t, 3> substituted;  // the words written instead
};

// A camera pass's look-at, read from the pass record.
struct LookAt {
    Vec3 eye, target, up;
};
inline constexpr uint32_t kPassLookAtEye = camera_pass::kEye;
inline constexpr uint32_t kPassLookAtTarget = camera_pass::kTarget;
inline constexpr uint32_t kPassLookAtUp = camera_pass::kUp;
inline constexpr uint32_t kPassProjection = camera_pass::kProjection;
inline constexpr std::size_t kCameraPasses = camera_pass::kCount;

struct LookAtPair {
    uint32_t pass;  // 0..20
    LookAt previous, current;
};

struct PassCameraPair {
    uint32_t pass;
    Transform previous;  // the pass's view at the previous logic draw
    Transform current;
    Matrix projection;  // the pass's projection as read on this logic draw
};

// An object's world matrix address and how often it was recorded earlier in
// the same draw.
struct ObjectSlot {
    uint32_t address;
    int32_t occurrence;
    bool operator==(const ObjectSlot&) const = default;
};
struct ObjectSlotHash {
    std::size_t operator()(const ObjectSlot& s) const {
        return static_cast<std::size_t>((uint64_t{s.address} << 20) ^
                                        static_cast<uint64_t>(static_cast<int64_t>(s.occurrence)));
    }
};

struct StickySlot {
    uint64_t id;  // 0 = empty
    Signature signature;
    uint64_t lastUse;
};
// The sticky slots of one camera buffer under one handler, and the logic
// pass (by the draw state's count) that last used them.
struct StickyCamera {
    std::array<StickySlot, 16> slots;
    uint64_t lastTick;
};
// Logic passes after which the slots of a camera buffer no pass used are
// dropped.
inline constexpr uint64_t kStickyCameraTicks = 90;

// The blend-state counters.
struct BlendCounters {
    uint32_t draws, lookAts, cameras, objects, unmatched, notTransforms, cameraCuts, objectCuts,
        productsPublished, mismatched, renderOnlyLivePoseProducts, livePosesLeft, copies;
    std::atomic<uint32_t> replayedCameraProducts;  // added to by the render thread, taken by exchange
};

// A multiply or copy as the hooks were told of it, before the draw state
// decides whether to note it: what a test observer sees.
struct MatrixHookCall {
    bool copy;                // Matrix::Copy (dst = out, src = b); else Matrix::Multiply
    uint32_t out, a, b;       // a is 0 for a copy
    uint32_t caller;          // guest return address of the call
    Matrix aWords, bWords;    // the operands as they were at the call (the copy's source in bWords)
};
using MatrixHookObserver = void (*)(const MatrixHookCall&);

class DrawState {
public:
    // The key of a camera product.
    struct ProductKey {
        uint32_t camera;  // the right operand of the multiply, or the source of a copy
        uint32_t world;   // the left operand; 0 for a copy
        uint64_t id;      // the right operand's camera number, 0 when none
        uint32_t handler;
        uint64_t part;       // (LR << 32) | r31 of the object recorder's call when pairing by object
        int32_t occurrence;  // equal keys noted earlier in the same pass
        bool operator==(const ProductKey&) const = default;
    };
    struct ProductKeyHash {
        uint64_t operator()(const ProductKey& k) const {
            return (uint64_t{k.camera} | uint64_t{k.world} << 32) ^ k.id * 31 ^
                   uint64_t{k.handler} * 0x9E3779B97F4A7C15ull ^ k.part * 0xC2B2AE3D27D4EB4Full ^
                   static_cast<uint64_t>(static_cast<int64_t>(k.occurrence)) << 7;
        }
    };

    // One output of a pass, under its guest output address.
    struct Output {
        ProductKey key;
        Matrix product;         // the title's own result, read back after the call
        int32_t planIndex = -1;  // into the tick plans' products; -1 when none
        int32_t poseIndex = -1;  // into the pass's live-pose list; -1 when none
    };

    // A substituted matrix: what guest memory held and what was written, as
    // raw words, so that a NaN pattern or a signed zero comes back exactly.
    struct Saved {
        uint32_t address;
        std::array<uint32_t, 16> saved;
        std::array<uint32_t, 16> substituted;
    };

    struct U32Hash {
        uint64_t operator()(uint32_t k) const { return k; }
    };
    struct StickyHash {
        uint64_t operator()(uint64_t k) const { return (k * 0x9E3779B97F4A7C15ull) >> 16; }
    };

    static DrawState& Get();

    // Reads the 16 words at address into a new record of saved, then writes
    // value there.
    static void Replace(uint8_t* base, std::vector<Saved>& saved, uint32_t address, const Matrix& value);
    // Puts the saved words back, newest record first, wherever the words are
    // still the ones substituted; then empties saved.
    static void Restore(uint8_t* base, std::vector<Saved>& saved);
    // The same for three floats (a look-at's eye, target or up; draw_start.cpp).
    static void ReplaceTriple(uint8_t* base, std::vector<SavedTriple>& saved, uint32_t address, const Vec3& value);
    static void RestoreTriples(uint8_t* base, std::vector<SavedTriple>& saved);

    // Empties the logic pass's outputs and live poses.
    void OnLogicPassStart();

    // After a logic draw's pairing: a line for each copy of a camera left
    // unpaired (at most 40 between summaries) with what the previous tick
    // held under its camera address, and a summary every 2 s.
    void LogCameraCopies();

    // The end of every draw (tick_pairing.cpp): after a logic draw the tick's
    // products are paired with the previous tick's and planned; after every
    // draw a replay frame is published for the render thread and the draw's
    // substitutions are put back.
    void AfterDraw(uint8_t* base);
    void MatchTick();
    void PlanTick(TickPlans& plans);
    // The key's index in the tick's plan-index table, -1 when not planned.
    int32_t PlanIndexOf(const ProductKey& key) const;
    TickProduct TickProductOf(const ProductKey& key, const ProductInputs& inputs) const;
    void Recycle(std::shared_ptr<const ReplayFrame> frame);
    using SteadyClock = uint64_t (*)();  // nanoseconds
    void SetClockForTesting(SteadyClock clock);
    // Puts every field back as a new draw state has it (the camera numbers
    // and their cache excepted), with no held thread, no handler and the
    // steady clock.
    void ResetForTesting();
    // Now on the draw state's steady clock (or the test's).
    uint64_t Now() const { return clock_(); }

    // The hooks run after the title's Matrix::Multiply stored out = a x b, or
    // its Matrix::Copy copied src to dst, with the call's guest return
    // address. On the recording thread they note camera products (and the
    // object recorder's products) under their keys; they write no guest
    // memory.
    void OnMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller);
    void OnCopy(uint8_t* base, uint32_t dst, uint32_t src, uint32_t caller);
    // The common recorder: keys the product, records it on a logic pass or
    // checks it against the tick on a render-only pass, and notes the output.
    void Note(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, const ProductInputs& inputs, bool renderOnly);
    void LogOverlayKey(uint32_t out, uint32_t world, const ProductKey& key, bool renderOnly);
    void LogMismatch(const ProductKey& key, const ProductInputs* tickInputs, const ProductInputs& inputs);
    // Sees every hook call on any thread before anything else (tests of the
    // callers that make the products); null for none.
    static void SetHookObserverForTesting(MatrixHookObserver observer);

    // The thread whose products are noted: the one that began the draw.
    void HoldThread(std::thread::id thread) { recordingThread.store(thread, std::memory_order_release); }
    std::thread::id HeldThread() const { return recordingThread.load(std::memory_order_acquire); }
    // The guest address of the handler being delivered (0 between handlers).
    void SetHandler(uint32_t handler) { currentHandler.store(handler, std::memory_order_relaxed); }
    uint32_t Handler() const { return currentHandler.load(std::memory_order_relaxed); }

    // The record, in the order its users rely on.
    FlatMap<uint64_t, StickyCamera, StickyHash> stickyIds;  // (camera << 32 | handler)
    uint64_t stickyClock = 0;
    uint64_t stickyTick = 0;  // logic passes begun
    struct BillboardLookAt {
        uint32_t pass;
        std::array<float, 9> lookAt;
    };
    struct BillboardCamera {
        uint32_t pass;
        Matrix view, viewProjection;
    };
    std::vector<BillboardLookAt> billboardLookAts;
    std::vector<BillboardCamera> billboardCameras;
    bool billboardCacheValid = false;
    std::atomic<std::thread::id> recordingThread{};
    std::atomic<uint32_t> currentHandler{0};
    bool insideDraw = false;
    int32_t overlayLogBudget = 0;
    uint8_t* base = nullptr;
    uint64_t tickCounter = 0;
    bool logicDraw = false;
    bool livePoseProduct = false;
    bool blendWhileDrawing = false;
    float blendAmount = 0.0f;
    std::array<std::optional<Transform>, kCameraPasses> passViews{};
    std::vector<PassCameraPair> passCameraPairs;
    std::array<std::optional<LookAt>, kCameraPasses> passLookAts{};
    std::vector<LookAtPair> lookAtPairs;
    std::unordered_map<ObjectSlot, ScaledTransform, ObjectSlotHash> previousObjectTransforms;
    std::unordered_map<ObjectSlot, ScaledTransform, ObjectSlotHash> objectTransforms;
    std::unordered_map<uint32_t, int32_t> objectOccurrences;
    std::vector<std::shared_ptr<const ReplayFrame>> returnedFrames;
    std::unordered_map<ProductKey, ProductInputs, ProductKeyHash> recording;
    std::vector<ProductKey> notedOrder, previousNotedOrder;
    std::unordered_map<ProductKey, ProductInputs, ProductKeyHash> currentTick, previousTick;
    FlatMap<ProductKey, uint32_t, ProductKeyHash> occurrences;  // keyed with occurrence 0
    std::unordered_map<ProductKey, ProductKey, ProductKeyHash> pairing;
    std::unordered_map<ProductKey, uint64_t, ProductKeyHash> objectIds;
    uint64_t nextObjectId = 1;
    std::shared_ptr<const TickPlans> plans;
    // Two camera matrices, the previous tick's then this tick's, by their
    // bytes: the camera check of a pair of ticks runs once per distinct pair.
    struct CameraPairKey {
        std::array<uint32_t, 32> words;
        bool operator==(const CameraPairKey&) const = default;
    };
    struct CameraPairKeyHash {
        std::size_t operator()(const CameraPairKey& k) const {
            uint64_t h = 0;
            for (const uint32_t w : k.words) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    std::unordered_map<CameraPairKey, int32_t, CameraPairKeyHash> cameraPairCache;  // -1 none, -2 cut
    std::unordered_map<ProductKey, uint32_t, ProductKeyHash> pairIndex;
    bool publishByTick = false;
    struct PlanSlot {
        ProductKey key;
        int32_t index;
    };
    std::vector<PlanSlot> planIndexTable;
    uint8_t planShift = 60;
    std::vector<ProductKey> planKeys;
    uint64_t planCursor = 0;
    bool logicOutputsChanged = true;
    // A logic output whose key is planned: where the title wrote it, what it
    // wrote, and the plan index, rebuilt when the logic outputs change.
    struct TickOutput {
        uint32_t address;
        Matrix product;
        int32_t planIndex;
    };
    std::vector<TickOutput> tickOutputs;
    std::vector<std::shared_ptr<const ReplayFrame>> spareFrames;
    uint32_t logicDrawsSinceMovingLine = 0, productsKeyedByObject = 0, productsSharingOne = 0;
    uint64_t lastMovingLine = 0;
    CameraIds cameraIds;  // the numbering and its cache, with the new-number lines' limit
    struct CameraCopyStats {
        uint32_t ticks, copies, unpaired, lines, keptNumber, pushedOut;
        uint64_t lastLine;
    } cameraCopyStats{};
    FlatMap<uint32_t, Output, U32Hash> logicOutputs;  // by guest output address
    FlatMap<uint32_t, Output, U32Hash> renderOnlyOutputs;
    std::vector<Matrix> renderOnlyLivePoses, logicLivePoses;
    std::unordered_map<uint64_t, ProductKey> overlayKeys, previousOverlayKeys;
    std::vector<Saved> savedPassMatrices;
    std::vector<SavedTriple> savedLookAts;
    std::vector<Saved> savedObjectMatrices;
    std::vector<Saved> billboardSaved;
    std::vector<SavedTriple> billboardSavedTriples;
    BlendCounters stats{};
    uint64_t lastStatsLine = 0;

private:
    DrawState();
    bool OnRecordingThread() const { return HeldThread() == std::this_thread::get_id(); }

    // The sticky slots of camera address b under the current handler: the
    // number to use for camera number id with signature s.
    uint64_t StickyId(uint32_t b, uint64_t id, const Signature& s);

    SteadyClock clock_;

public:
    // The render-only mismatch lines' window (begun by the first mismatch).
    struct MismatchWindow {
        bool begun;
        uint64_t start;
        uint32_t count, lines;
    } mismatchWindow{};
};

// Beside the draw state: the live pose the title announced (valid while
// livePoseSet).
struct LivePoseState {
    bool livePoseSet = false;
    Matrix livePose{};
};
LivePoseState& TheLivePose();

// LR, r24..r31 (low words) of the Model::RecordTransforms call in progress;
// all zero outside one. The multiplies made from inside it read them.
using CallerRegs = std::array<uint32_t, 9>;
CallerRegs& TheCallerRegs();

}  // namespace interpolation
