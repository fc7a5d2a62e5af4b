// Constant replay: one shader constant upload rewritten with blended values
// around the title's executor, and put back as recorded afterwards.
#include "interpolation/constant_replay.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "command_list/slot_tables.h"
#include "guest/store_words.h"
#include "guest/window_access.h"
#include "interpolation/constant_replay_logs.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"
#include "interpolation/motion_blur.h"
#include "interpolation/pixel_constants.h"
#include "interpolation/replay_frame_start.h"
#include "interpolation/tick_plans.h"

namespace interpolation {

Matrix LoadMatrix(const uint8_t* base, uint32_t address) { return ReadGuestMatrix(base, address); }

void StoreMatrix(uint8_t* base, uint32_t address, const Matrix& matrix) { WriteGuestMatrix(base, address, matrix); }

namespace {

// Registers 4 to 8 of a per-object upload: its world matrix and camera
// position, 20 words from byte 64 on.
constexpr uint32_t kExtrasOffset = 64;
constexpr uint32_t kExtrasWords = 20;
// An upload must reach c8 to have the extras: 9 registers are 144 bytes, the 64 of the matrix plus
// these 80.
constexpr uint32_t kExtrasRegisters = 9;
constexpr float kSpinningResidual = 0.5f;

// What one call rewrote, so that it can put the recorded words back.
struct Restore {
    bool matrix = false;
    Matrix recordedMatrix{};
    bool extras = false;
    std::array<uint32_t, kExtrasWords> recordedExtras{};
    bool pixel = false;
    // Words zeroed for debug_zero_owners; render thread only, so one buffer
    // serves every call and stops allocating once it has met the largest
    // upload.
    uint32_t zeroed = 0;
};

// Meaningful up to Restore::zeroed words; anything beyond is left from an earlier, larger upload.
std::vector<uint32_t>& ZeroedWords() {
    static std::vector<uint32_t> words;
    return words;
}

// The values of an upload as the executor will read them, for the
// diagnostics that want them (read only when one of them is on).
std::vector<float>& AppliedValues() {
    static std::vector<float> values;
    return values;
}

// Works in double because float positions are coarse far from the origin: near 10000 neighbouring
// floats are about 0.001 apart, and a blended position rounded to that would move in steps.
std::array<double, 3> BlendD(const Vec3& from, const Vec3& to, float t) {
    std::array<double, 3> out;
    for (int i = 0; i < 3; ++i) {
        const double a = from[i], b = to[i];
        out[i] = a + static_cast<double>(t) * (b - a);
    }
    return out;
}

// The moving-products classification of a matched product: which BlendStats
// counter its replay moved.
enum MovingKind : uint32_t { kMovedBlended = 0, kMovedSpinning = 1, kMovedWorldNotBlended = 2, kMovedUnpaired = 3 };

// The blended camera of pair `index` for this frame, computed on its first
// use in the frame.
const BlendedCamera& CameraFor(ReplayCameras& cameras, const TickPlans& plans, uint32_t index, float t) {
    if (cameras.blendedCameras.size() < plans.cameras.size()) cameras.blendedCameras.resize(plans.cameras.size());
    BlendedCamera& cached = cameras.blendedCameras[index];
    if (cached.stamp != cameras.cameraCacheStamp) {
        const CameraPair& pair = plans.cameras[index];
        PerspectiveCamera blended = Blend(pair.from, pair.to, t);
        cached.viewProjection = ViewProjectionFromCamera(blended);
        cached.position = blended.view.position;
        cached.positionD = BlendD(pair.from.view.position, pair.to.view.position, t);
        // The position has been saved above, so the camera can now be moved to the origin. This
        // second matrix is for worlds already expressed relative to the camera.
        blended.view.position = {0.0f, 0.0f, 0.0f};
        cached.viewProjectionAtOrigin = ViewProjectionFromCamera(blended);
        cached.stamp = cameras.cameraCacheStamp;
    }
    return cached;
}

// Rewrites the first four registers with the product's blended value when
// the upload is a published product. Answers whether it was substituted.
bool SubstituteMatrix(uint8_t* base, ReplayCameras& cameras, uint32_t data, const Matrix& uploaded, Restore& restore) {
    const ReplayFrame* frame = cameras.currentFrame.get();
    if (frame == nullptr) return false;
    const ReplayedProduct* entry = frame->table.Find(data);
    // The address alone is not enough, as memory can be reused for another upload; the floats
    // there must also equal those recorded for the product.
    if (entry == nullptr || !SameFloats(entry->recorded, uploaded)) {
        // qel-fix: currentProduct is cleared with currentObject. Left behind
        // when currentObject became 0, it pointed into a frame that the next
        // frame start hands back to the main thread, and a diagnostic that
        // followed it read a returned frame.
        if (FLAGS_strict_pixel_pairing_storage_().get()) cameras.ClearCurrentObject();
        return false;
    }
    const TickProduct& product = frame->ProductOf(*entry);
    const bool logBlendState = FLAGS_log_blend_state_storage_().get();
    const bool livePose = product.inputs.livePose;

    // Stays set after this call: pixel uploads that follow are blended for this object until
    // another product matches or the object is cleared.
    cameras.currentObject = product.objectId;
    if (product.handler == kOverlaysDrawHandler) cameras.overlayUploads.insert(data);
    // Copied before any counter moves, so that the log further down can tell what this product
    // added.
    const BlendStats atMatch = cameras.stats;
    // An object id of 0 reads as no object, so it keeps no product either.
    if (product.objectId == 0) {
        cameras.ClearCurrentObject();
    } else {
        cameras.currentProduct = entry;
    }
    // Cleared for every match, so that SubstituteExtras cannot take a camera left by an earlier
    // product. They stay empty when the camera is not blended, and c8 then keeps its recorded
    // value.
    cameras.tickCameraPosition.reset();
    cameras.blendedCameraPosition.reset();
    cameras.objectPositionD = {};
    cameras.cameraPositionD = {};
    cameras.recordedWorld = product.inputs.A;
    // The default for a product whose world is not blended: the extras then receive the same world
    // they had.
    cameras.blendedWorld = product.inputs.A;
    if (logBlendState && livePose) ++cameras.stats.livePoses;

    Matrix result = entry->recorded;
    MovingKind kind = kMovedUnpaired;
    // A product without a pair has nothing to blend from, so its recorded matrix is written back
    // unchanged and still counts as substituted.
    if (product.pairIndex < 0) {
        ++cameras.stats.unpaired;
        if (logBlendState && livePose) ++cameras.stats.livePosesUnpaired;
    } else {
        ++cameras.stats.blended;
        kind = kMovedBlended;
        const TickPlans& plans = *frame->plans;
        const PairPlan& plan = plans.pairs[static_cast<uint32_t>(product.pairIndex)];
        const float t = frame->amount;
        Matrix world = product.inputs.A;
        std::array<double, 3> objectPosition = {world[12], world[13], world[14]};
        const Matrix& camera = product.inputs.B;

        // A live pose keeps its recorded world and has just its camera blended.
        if (!livePose) {
            bool blended = false;
            if (plan.objectBlend == kBlendObject) {
                world = WorldMatrixFromScaledTransform(Blend(plan.from, plan.to, t));
                blended = true;
            } else if (plan.objectBlend == kBlendSpinning) {
                // BlendSpinning may give no result; the world then stays that of the tick, and is
                // counted as not blended if it changed between the ticks.
                if (const auto spun = BlendSpinning(plan.from, plan.to, t, kSpinningResidual)) {
                    world = WorldMatrixFromScaledTransform(*spun);
                    blended = true;
                    ++cameras.stats.spinning;
                    kind = kMovedSpinning;
                }
            }
            if (!blended && plan.worldChanged) {
                ++cameras.stats.world;
                kind = kMovedWorldNotBlended;
            }
            // Taken from the plan in double rather than from the finished matrix, whose
            // translation is already rounded to float.
            if (blended) objectPosition = BlendD(plan.from.position, plan.to.position, t);
        }

        // Across a cut, or without a camera pair, the product keeps the tick's own camera. The
        // object may still be blended, so the matrix is multiplied anew.
        if (plan.cameraCut || plan.cameraIndex < 0) {
            if (plan.cameraCut) {
                ++cameras.stats.cameraNotBlended;
                if (logBlendState && livePose) ++cameras.stats.livePosesCameraRejected;
            } else if (logBlendState && livePose) {
                ++cameras.stats.livePosesNoCamera;
            }
            cameras.blendedWorld = world;
            result = Multiply(world, camera);
        } else {
            const auto index = static_cast<uint32_t>(plan.cameraIndex);
            const BlendedCamera& blended = CameraFor(cameras, plans, index, t);
            cameras.tickCameraPosition = plans.cameras[index].to.view.position;
            cameras.blendedCameraPosition = blended.position;
            cameras.blendedWorld = world;
            cameras.objectPositionD = objectPosition;
            cameras.cameraPositionD = blended.positionD;
            // Subtracting the camera before rounding keeps the small difference exact enough: an
            // object at 10000.30 and a camera at 10000.05 leave 0.25, which a float holds far more
            // finely than either position. It relies on the translation being in elements 12 to
            // 14, hence the layout test; other worlds take the plain product.
            if (FLAGS_double_precision_blending_storage_().get() && IsAffineRowLayout(world)) {
                Matrix relative = world;
                for (int i = 0; i < 3; ++i)
                    relative[12 + i] = static_cast<float>(objectPosition[i] - blended.positionD[i]);
                result = Multiply(relative, blended.viewProjectionAtOrigin);
            } else {
                result = Multiply(world, blended.viewProjection);
            }
        }
    }

    if (FLAGS_log_moving_products_storage_().get()) RecordMovingProduct(cameras, *frame, *entry, data, kind);
    if (FLAGS_log_cockpit_judder_storage_().get()) cameras.LogCockpitJudder(*entry, atMatch);
    if (FLAGS_log_overlay_products_storage_().get() && product.handler == kOverlaysDrawHandler)
        LogOverlayProduct(cameras, *entry, data, result);
    if (logBlendState) DrawState::Get().stats.replayedCameraProducts.fetch_add(1, std::memory_order_relaxed);

    restore.matrix = true;
    // The entry's copy equals what is in guest memory, as checked at the lookup, so it can serve
    // to put the upload back.
    restore.recordedMatrix = entry->recorded;
    StoreMatrix(base, data, result);
    return true;
}

float DistanceToPoint(const std::array<float, 3>& a, const Vec3& b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// c4-c7 and c8 of a substituted per-object upload: the world matrix and the
// camera position, when they are the product's recorded world and the tick's
// camera.
void SubstituteExtras(uint8_t* base, const ReplayCameras& cameras, uint32_t data, Restore& restore) {
    const uint32_t extras = data + kExtrasOffset;
    // All 20 words are kept before the first store, as raw words so that they return bit for bit.
    for (uint32_t i = 0; i < kExtrasWords; ++i)
        restore.recordedExtras[i] = guest::LoadWrapped<uint32_t>(base, guest::ElementAddress(extras, i, 4));
    restore.extras = true;
    const bool replacedWorld = SameFloats(LoadMatrix(base, extras), cameras.recordedWorld);
    if (replacedWorld) StoreMatrix(base, extras, cameras.blendedWorld);
    bool replacedCamera = false;
    std::optional<float> cameraLeftAt;
    if (cameras.tickCameraPosition && cameras.blendedCameraPosition) {
        const uint32_t c8 = extras + 64;
        const std::array<float, 3> position = {guest::LoadWrapped<float>(base, c8),
                                               guest::LoadWrapped<float>(base, c8 + 4),
                                               guest::LoadWrapped<float>(base, c8 + 8)};
        const float distance = DistanceToPoint(position, *cameras.tickCameraPosition);
        // At 0.03 m from the tick's camera c8 is replaced, at 0.2 m it is left and the distance
        // noted for the log. A NaN distance also fails the test. The fourth word of c8 is not
        // touched.
        if (distance < kCameraPositionMatch) {
            for (uint32_t i = 0; i < 3; ++i) guest::StoreWrapped<float>(base, c8 + 4 * i, (*cameras.blendedCameraPosition)[i]);
            replacedCamera = true;
        } else {
            cameraLeftAt = distance;
        }
    }
    if (FLAGS_log_object_extras_storage_().get()) CountExtrasSubstitution(replacedWorld, replacedCamera, cameraLeftAt);
}

// The owner is looked up 16 bytes ahead of the upload's floats; callers treat 0 as no known owner.
uint32_t HeaderCaller(uint32_t data) { return command_list::LookUpSlotOwner(data - 16); }

// debug_zero_owners: the upload's words become zeros when the code that
// recorded its command is listed.
void ZeroListedOwner(uint8_t* base, uint32_t data, uint32_t count, Restore& restore) {
    const uint32_t caller = HeaderCaller(data);
    if (caller == 0) return;
    if (!GetZeroOwnersFilter().Matches(caller, FLAGS_debug_zero_owners_storage_().get())) return;
    const uint32_t words = count * 4;
    std::vector<uint32_t>& kept = ZeroedWords();
    if (kept.size() < words) kept.resize(words);
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t address = guest::ElementAddress(data, i, 4);
        // What is kept here may already be blended, as this runs after the substitutions. Putting
        // it back therefore restores the blended words, and the recorded ones must be written
        // after it.
        kept[i] = guest::LoadWrapped<uint32_t>(base, address);
        guest::StoreWrapped<uint32_t>(base, address, 0u);
    }
    restore.zeroed = words;
}

// The upload's values as the executor will read them.
const float* ReadApplied(const uint8_t* base, uint32_t data, uint32_t count) {
    // One buffer serves all callers, so the returned pointer holds until the next call.
    std::vector<float>& applied = AppliedValues();
    applied.resize(static_cast<std::size_t>(count) * 4);
    for (uint32_t k = 0; k < count * 4; ++k) applied[k] = guest::LoadWrapped<float>(base, guest::ElementAddress(data, k, 4));
    return applied.data();
}

// The per-upload diagnostics, each only with its flag set.
void RecordUpload(uint8_t* base, ReplayCameras& cameras, uint32_t data, uint32_t flags, const Matrix& uploaded,
                  bool hasMatrix, const Restore& restore) {
    const bool stepping = FLAGS_log_stepping_constants_storage_().get();
    const bool motionBlur = FLAGS_log_motion_blur_velocity_storage_().get();
    const bool blendState = FLAGS_log_blend_state_storage_().get();
    const bool overlayMiss = FLAGS_log_overlay_products_storage_().get();
    const bool replayed = FLAGS_log_replayed_constants_storage_().get();
    const bool owners = FLAGS_log_upload_owners_storage_().get();
    const bool extras = FLAGS_log_object_extras_storage_().get();
    // Leaves before any guest memory is read, so an upload costs nothing more than the flag tests
    // when no diagnostic is on.
    if (!(stepping || motionBlur || extras || blendState || overlayMiss || replayed || owners)) return;

    const uint32_t count = UploadCount(flags);
    const bool vertex = IsVertexUpload(flags);
    const bool matrixUpload = vertex && count >= 4;
    // After a substitution guest memory holds the blended matrix, so the recorded one comes from
    // restore. Without a substitution the matrix read earlier is still the recorded one.
    const Matrix recorded = !hasMatrix ? LoadMatrix(base, data) : restore.matrix ? restore.recordedMatrix : uploaded;

    const float* applied = ReadApplied(base, data, count);
    const UploadRecord record{data,           UploadShader(flags), UploadFirstRegister(flags), count, applied,
                              restore.matrix, restore.matrix || restore.pixel};
    const ReplayFrame* frame = cameras.currentFrame.get();
    const uint32_t headerCaller = (stepping || replayed || owners) ? HeaderCaller(data) : 0;

    if (stepping) RecordSteppingUpload(record, headerCaller);
    // The mask ignores the kind byte. 0x6404 is then a vertex upload of 4 registers from register
    // 0x64, that is c100.
    if (motionBlur && vertex && count == 4 && (flags & 0xFF00FFFFu) == 0x6404u) {
        GetMotionBlurLog().OnUpload(applied, restore.matrix ? restore.recordedMatrix.data() : nullptr,
                                    frame ? frame->tick : 0, frame ? frame->amount : 1.0f);
    }
    // Float 16 is where c4 begins, after four registers of four floats.
    if (extras && vertex && count == kExtrasRegisters && restore.matrix) RecordObjectExtras(data, applied + 16);
    if (blendState && matrixUpload) CountBlendStateUpload(cameras, data, recorded, restore.matrix);
    if (overlayMiss && matrixUpload && !restore.matrix && cameras.overlayUploads.contains(data))
        LogOverlayMiss(cameras, data, recorded);
    if (replayed && matrixUpload)
        RecordReplayedUpload(cameras, record, recorded, command_list::LookUpSlotOwner(data), headerCaller);
    if (owners && vertex) RecordUploadOwner(headerCaller, frame ? frame->tick : 0);
}

}  // namespace

// Rewrites in a fixed order: matrix, then extras, then pixel constants, then the optional zeroing.
// The executor reads the result from guest memory, and afterwards the zeroing is undone first and
// the recorded words follow. With interpolation off the blending is skipped, but the diagnostics
// and the zeroing still work.
void BlendState_ReplayConstants(uint8_t* base, uint32_t data, uint32_t flags, const std::function<void()>& apply) {
    ReplayCameras& cameras = GetReplayCameras();
    const uint32_t count = UploadCount(flags);
    const bool interpolate = FLAGS_interpolate_draw_state_storage_().get();
    Restore restore;

    Matrix uploaded{};
    bool hasMatrix = false;
    // Fewer than four registers cannot hold a matrix.
    if (IsVertexUpload(flags) && interpolate && count >= 4) {
        uploaded = LoadMatrix(base, data);
        hasMatrix = true;
        if (SubstituteMatrix(base, cameras, data, uploaded, restore) && count >= kExtrasRegisters &&
            FLAGS_blend_object_extras_storage_().get()) {
            SubstituteExtras(base, cameras, data, restore);
        }
    }
    if (interpolate && FLAGS_blend_pixel_constants_storage_().get() && IsPixelFloatUpload(flags)) {
        const ReplayFrame* frame = cameras.currentFrame.get();
        // Uses the object of the latest matched vertex upload, so the order of uploads in the list
        // matters. Without a current frame the amount is 1.
        restore.pixel = GetPixelConstantBlender().Blend(base, cameras.currentObject, data, flags, count,
                                                        frame ? frame->amount : 1.0f);
        if (FLAGS_log_pixel_outcomes_storage_().get()) RecordPixelOutcome(cameras, UploadFirstRegister(flags));
    }
    // Comes before the zeroing, so these diagnostics see the blended values even for a listed
    // owner.
    RecordUpload(base, cameras, data, flags, uploaded, hasMatrix, restore);
    if (!FLAGS_debug_zero_owners_storage_().empty()) ZeroListedOwner(base, data, count, restore);
    // After the zeroing, so that zeroed values are logged as zeros.
    if (FLAGS_log_overlay_uploads_storage_().get()) {
        const UploadRecord record{data,           UploadShader(flags), UploadFirstRegister(flags), count,
                                  ReadApplied(base, data, count), restore.matrix, restore.matrix || restore.pixel};
        // Element 12 starts the translation row of the recorded matrix.
        RecordOverlayUpload(cameras, record, restore.matrix ? &restore.recordedMatrix[12] : nullptr);
    }

    // The rewritten words must stay in place until this returns, since the executor reads them
    // from guest memory.
    apply();

    // First, because these words were saved last: done after the matrix, it would put blended
    // values over the recorded ones. The count is 0 when nothing was zeroed.
    guest::StoreU32s(base, data, ZeroedWords().data(), restore.zeroed);
    if (restore.matrix) StoreMatrix(base, data, restore.recordedMatrix);
    // The matrix covers bytes 0 to 63 and the extras 64 to 143, so these two do not overlap.
    if (restore.extras) guest::StoreU32s(base, data + kExtrasOffset, restore.recordedExtras.data(), kExtrasWords);
    if (restore.pixel) GetPixelConstantBlender().RestoreRecorded(base, data);
}

}  // namespace interpolation
