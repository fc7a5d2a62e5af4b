// The start of every draw message and the substitutions made while the title
// draws. A logic draw takes stock of the 21 camera passes (views and
// look-ats against the previous tick's, giving the pairs a render-only draw
// may blend); every draw takes the tick's progress as its blend amount; and
// under blend_while_drawing a render-only draw writes blended cameras into
// the camera passes and a blended world matrix before each object is
// recorded, so that the title itself draws (and culls) the in-between frame.
// Every substitution is noted with the words it covered and put back after
// the object or the draw, where guest memory still holds it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <thread>

#include "base/log.h"
#include "command_list/slot_tables.h"
#include "frame_pacing/frame_pacer.h"
#include "frame_pacing/pass_facts.h"
#include "guest/window_access.h"
#include "interpolation/blend_state.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/guest_matrices.h"

namespace interpolation {
namespace {

// A view-projection is the product of the pass's view and projection when
// every element is within this fraction of the product's (or of 1).
constexpr float kProductTolerance = 0.001f;

static_assert(kPassProjection == camera_pass::kProjection);
static_assert(kCameraPassRecordCount == kCameraPasses);
static_assert(kPassLookAtUp + 12 <= kCameraPassRecordSize);

constexpr uint64_t kOverlayDumpIntervalNs = 3'000'000'000;
constexpr uint32_t kOverlayWordsShown = 24;

Vec3 ReadVec3(const uint8_t* base, uint32_t address) {
    return {guest::LoadWrapped<float>(base, address), guest::LoadWrapped<float>(base, address + 4),
            guest::LoadWrapped<float>(base, address + 8)};
}

template <std::size_t N>
bool AllFinite(const std::array<float, N>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool IsCut(const Vec3& lastPosition, const Quaternion& lastRotation, const Vec3& position, const Quaternion& rotation) {
    return Distance(lastPosition, position) > kCutDistance || AngleBetween(lastRotation, rotation) > kCutAngle;
}

// The pass's view this tick: none unless its three matrices are finite, the
// view-projection is the view times the projection, and the view is a
// right-handed rotation and an eye.
std::optional<Transform> PassView(const Matrix& view, const Matrix& projection, const Matrix& viewProjection) {
    if (!AllFinite(view) || !AllFinite(projection) || !AllFinite(viewProjection)) return std::nullopt;
    const Matrix product = Multiply(view, projection);
    for (std::size_t k = 0; k < 16; ++k) {
        if (std::fabs(viewProjection[k] - product[k]) > std::max(std::fabs(product[k]), 1.0f) * kProductTolerance) {
            return std::nullopt;
        }
    }
    return TransformFromViewMatrix(view);
}

bool SameLookAt(const LookAt& a, const LookAt& b) { return a.eye == b.eye && a.target == b.target && a.up == b.up; }

// The takings of a logic draw: each pass's view and look-at against the
// previous logic draw's.
void TakeStockOfPasses(DrawState& s, const uint8_t* base) {
    s.passCameraPairs.clear();
    s.lookAtPairs.clear();
    for (std::size_t i = 0; i < kCameraPasses; ++i) {
        const uint32_t pass = CameraPassRecord(i);
        const Matrix projection = ReadGuestMatrix(base, pass + kPassProjection);
        const std::optional<Transform> view =
            PassView(ReadGuestMatrix(base, pass + kPassView), projection, ReadGuestMatrix(base, pass + kPassViewProjection));
        if (view && s.passViews[i]) {
            const Transform& last = *s.passViews[i];
            if (IsCut(last.position, last.rotation, view->position, view->rotation)) {
                s.stats.cameraCuts += 1;
            } else {
                s.passCameraPairs.push_back({static_cast<uint32_t>(i), last, *view, projection});
            }
        }
        s.passViews[i] = view;

        const LookAt lookAt{ReadVec3(base, pass + kPassLookAtEye), ReadVec3(base, pass + kPassLookAtTarget),
                            ReadVec3(base, pass + kPassLookAtUp)};
        if (!AllFinite(lookAt.eye) || !AllFinite(lookAt.target) || !AllFinite(lookAt.up)) {
            s.passLookAts[i].reset();
            continue;
        }
        if (s.passLookAts[i] && !SameLookAt(*s.passLookAts[i], lookAt)) {
            const LookAt& last = *s.passLookAts[i];
            if (Distance(last.eye, lookAt.eye) <= kCutDistance && Distance(last.target, lookAt.target) <= kCutDistance) {
                s.lookAtPairs.push_back({static_cast<uint32_t>(i), last, lookAt});
            }
        }
        s.passLookAts[i] = lookAt;
    }
    s.previousObjectTransforms = std::move(s.objectTransforms);
    s.objectTransforms.clear();
}

Vec3 Lerp(const Vec3& last, const Vec3& current, float amount) {
    Vec3 v;
    for (std::size_t c = 0; c < 3; ++c) v[c] = last[c] + amount * (current[c] - last[c]);
    return v;
}

// Writes the blended look-ats, views and view-projections of this tick's
// pairs into the camera passes.
void SubstitutePassCameras(DrawState& s, uint8_t* base) {
    for (const LookAtPair& pair : s.lookAtPairs) {
        const uint32_t pass = CameraPassRecord(pair.pass);
        DrawState::ReplaceTriple(base, s.savedLookAts, pass + kPassLookAtEye,
                                 Lerp(pair.previous.eye, pair.current.eye, s.blendAmount));
        DrawState::ReplaceTriple(base, s.savedLookAts, pass + kPassLookAtTarget,
                                 Lerp(pair.previous.target, pair.current.target, s.blendAmount));
        DrawState::ReplaceTriple(base, s.savedLookAts, pass + kPassLookAtUp,
                                 Lerp(pair.previous.up, pair.current.up, s.blendAmount));
        s.stats.lookAts += 1;
    }
    for (const PassCameraPair& pair : s.passCameraPairs) {
        const uint32_t pass = CameraPassRecord(pair.pass);
        const Matrix view = ViewMatrixFromTransform(Blend(pair.previous, pair.current, s.blendAmount));
        DrawState::Replace(base, s.savedPassMatrices, pass + kPassView, view);
        DrawState::Replace(base, s.savedPassMatrices, pass + kPassViewProjection, Multiply(view, pair.projection));
        s.stats.cameras += 1;
    }
}

// A word of an overlay allocation as the dump shows it: a plausible float as
// one, anything else as hex.
std::string OverlayWord(uint32_t word) {
    const float x = std::bit_cast<float>(word);
    const float magnitude = std::fabs(x);
    if (std::isfinite(x) && magnitude > 1e-4f && magnitude < 1e6f) return fmt::format("{:.5g}", x);
    return fmt::format("{:08X}", word);
}

std::string OverlayWords(const uint8_t* base, const OverlayAllocation& allocation) {
    const uint32_t count = allocation.count & 0x3FFFFFFFu;
    if (count == 0) return {};
    const uint32_t shown = std::min(count * 4, kOverlayWordsShown);
    std::string text = " " + OverlayWord(guest::LoadWrapped<uint32_t>(base, allocation.first));
    for (uint32_t j = 1; j < shown; ++j) {
        text += j % 4 == 0 ? " | " : " ";
        text += OverlayWord(guest::LoadWrapped<uint32_t>(base, allocation.first + 4 * j));
    }
    return text;
}

struct OverlayDump {
    bool started = false;
    uint64_t last = 0;  // ns on the draw state's clock
};
OverlayDump& TheOverlayDump() {
    static OverlayDump dump;
    return dump;
}

}  // namespace

void DrawState::ReplaceTriple(uint8_t* base, std::vector<SavedTriple>& saved, uint32_t address, const Vec3& value) {
    SavedTriple& record = saved.emplace_back();
    record.address = address;
    for (uint32_t c = 0; c < 3; ++c) {
        record.saved[c] = guest::LoadWrapped<uint32_t>(base, address + 4 * c);
        record.substituted[c] = std::bit_cast<uint32_t>(value[c]);
        guest::StoreWrapped<uint32_t>(base, address + 4 * c, record.substituted[c]);
    }
}

void DrawState::RestoreTriples(uint8_t* base, std::vector<SavedTriple>& saved) {
    for (auto record = saved.rbegin(); record != saved.rend(); ++record) {
        std::array<uint32_t, 3> now;
        for (uint32_t c = 0; c < 3; ++c) now[c] = guest::LoadWrapped<uint32_t>(base, record->address + 4 * c);
        // qel-fix: compared as floats, a NaN substitute never matched (the
        // blended look-at stayed in game state) and a -0 the title wrote
        // over a +0 substitute passed for it; the words are compared as bit
        // patterns and the raw words read are written back.
        if (now != record->substituted) continue;
        for (uint32_t c = 0; c < 3; ++c) guest::StoreWrapped<uint32_t>(base, record->address + 4 * c, record->saved[c]);
    }
    saved.clear();
}

// Draw message start (before the message is delivered).
void BlendState_BeforeDraw(uint8_t* base, bool render_only) {
    DrawState& s = DrawState::Get();
    s.insideDraw = true;
    s.billboardCacheValid = false;
    s.HoldThread(std::this_thread::get_id());
    s.logicDraw = !render_only;
    if (!render_only) TakeStockOfPasses(s, base);
    s.blendAmount = frame_pacing::GetFramePacer().TickProgress();
    s.objectOccurrences.clear();
    s.blendWhileDrawing =
        FLAGS_interpolate_draw_state_storage_().get() && render_only && FLAGS_blend_while_drawing_storage_().get();
    if (!s.blendWhileDrawing) return;
    SubstitutePassCameras(s, base);
}

// Before sub_825953D0 Model::RecordTransforms(r3, r4 camera, r5 world).
void BlendState_BeforeRecordObject(uint8_t* base, uint32_t camera, uint32_t world) {
    DrawState& s = DrawState::Get();
    s.savedObjectMatrices.clear();
    if (!IsCameraPassViewProjection(camera)) return;
    const int32_t occurrence = s.objectOccurrences[world]++;
    const Matrix matrix = ReadGuestMatrix(base, world);
    const std::optional<ScaledTransform> current =
        AllFinite(matrix) ? ScaledTransformFromWorldMatrix(matrix) : std::nullopt;
    if (!current) {
        s.stats.notTransforms += 1;
        return;
    }
    const ObjectSlot slot{world, occurrence};
    if (s.logicDraw) {
        s.objectTransforms[slot] = *current;
        return;
    }
    if (!s.blendWhileDrawing) return;
    const auto last = s.previousObjectTransforms.find(slot);
    if (last == s.previousObjectTransforms.end()) return;
    if (IsCut(last->second.position, last->second.rotation, current->position, current->rotation)) {
        s.stats.objectCuts += 1;
        return;
    }
    DrawState::Replace(base, s.savedObjectMatrices, world,
                       WorldMatrixFromScaledTransform(Blend(last->second, *current, s.blendAmount)));
    s.stats.objects += 1;
}

void BlendState_LogOverlayAllocations(uint8_t* base) {
    DrawState& s = DrawState::Get();
    if (!FLAGS_log_overlay_uploads_storage_().get() || frame_pacing::GameMessages_IsRenderOnlyPass()) return;
    OverlayDump& dump = TheOverlayDump();
    const uint64_t now = s.Now();
    if (!dump.started) {
        dump.started = true;
        dump.last = now;
    }
    const std::vector<OverlayAllocation> allocations = command_list::TakeOverlayAllocations();
    if (now - dump.last < kOverlayDumpIntervalNs) return;
    dump.last = now;
    for (const OverlayAllocation& allocation : allocations) {
        if (!base::LevelEnabled(base::LogLevel::kInfo)) continue;
        base::WriteLogLine(base::LogLevel::kInfo, "qel",
                           fmt::format("overlay alloc: {:08X} x{} by {:08X}:{}", allocation.first, allocation.count,
                                       allocation.caller, OverlayWords(base, allocation)));
    }
}

}  // namespace interpolation
