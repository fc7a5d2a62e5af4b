// What constant replay records about each upload for the replay side's
// diagnostics: the once-a-second upload counters of ReplayCameras, the
// stepping-constants groups, the replayed-constants listing, the moving
// products, the upload owners, the race overlays' missed uploads, and the
// caller filter of the zeroing test switch. Render thread only; every step
// here is called only with its flag set, and with every flag off constant
// replay calls none of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "interpolation/interpolation_math.h"

namespace interpolation {

struct ReplayCameras;
struct ReplayFrame;
struct ReplayedProduct;

// One upload as constant replay hands it to the diagnostics.
struct UploadRecord {
    uint32_t address;        // guest address of the values (the header slot is 16 bytes before)
    uint32_t shader;         // 0 vertex, anything else pixel
    uint32_t firstRegister;  // bits 8-15 of the flags word
    uint32_t count;          // registers
    const float* applied;    // count x 4 floats as they will be applied
    bool substituted;        // the matrix was substituted
    bool rewritten;          // substituted, or the pixel constants blended
};

// log_blend_state, per vertex upload of at least 4 registers: counts it, and
// when not substituted counts it unchanged or changed against the last value
// seen at its address (kept in ReplayCameras::previousUploads).
void CountBlendStateUpload(ReplayCameras& cameras, uint32_t address, const Matrix& values, bool substituted);
// The number of addresses previousUploads may hold; past it the table is
// emptied before the next address is added.
inline constexpr std::size_t kPreviousUploadsCap = 100'000;

// log_stepping_constants, every upload; headerCaller is the slot-callers
// table's entry of address - 16 (0 when none).
void RecordSteppingUpload(const UploadRecord& upload, uint32_t headerCaller);

// log_replayed_constants, vertex uploads of at least 4 registers: the c0
// lines, this frame's list and the captured lines. recorded is the matrix as
// recorded; slotCaller and headerCaller the callers of address and of
// address - 16.
void RecordReplayedUpload(const ReplayCameras& cameras, const UploadRecord& upload, const Matrix& recorded,
                          uint32_t slotCaller, uint32_t headerCaller);

// log_moving_products, per substituted product: appends its record to the
// moving-products log. kind: 0 blended, 1 spinning, 2 world not blended,
// 3 unpaired (the BlendStats counter that moved).
void RecordMovingProduct(const ReplayCameras& cameras, const ReplayFrame& frame, const ReplayedProduct& product,
                         uint32_t address, uint32_t kind);

// log_upload_owners, every vertex upload: counts it under its header's
// caller; writes the owners line at least 5 s after the last.
void RecordUploadOwner(uint32_t headerCaller, uint64_t frameTick);
struct UploadOwnersLog {
    std::map<uint32_t, uint64_t> uploads;  // caller -> uploads
    uint64_t ticks = 0;
    uint64_t lastTick = 0;
    bool hasTick = false;
    int64_t lastLine = 0;
};
UploadOwnersLog& GetUploadOwnersLog();

// log_overlay_products, a vertex upload of at least 4 registers that was not
// substituted and whose address is in overlayUploads: the "overlay miss"
// line, at most 30 a 1-second window.
void LogOverlayMiss(ReplayCameras& cameras, uint32_t address, const Matrix& values);

// log_pixel_outcomes, after every pixel float upload the pixel constant
// blender handled (its outcome, differences and `uploaded` describe it):
// counts by moving or still object, first register and outcome, the
// frame-to-frame jumps and flips of a moving object's 63-register lighting
// (at most 16 example lines a window), the rejected components (at most 12
// lines a window) and the not-as-recorded examples.
struct PixelOutcomesLog {
    struct History {
        std::vector<float> last, before;
        uint64_t lastFrame = 0, beforeFrame = 0;
        bool hasLast = false, hasBefore = false;
        uint64_t lastTick = 0;
        float lastAmount = 0;
    };
    struct HistoryKey {
        uint64_t object;
        uint32_t occurrence, firstRegister;
        auto operator<=>(const HistoryKey&) const = default;
    };
    // (moving, first register, outcome) -> uploads; (moving, first register)
    // -> blended uploads with switched components.
    std::map<std::tuple<bool, uint32_t, uint32_t>, uint32_t> outcomes;
    std::map<std::pair<bool, uint32_t>, uint32_t> switched;
    // Per component index within the upload, moving objects only.
    std::map<uint32_t, uint32_t> rejected, differing, jumps, flips;
    std::string rejectedText;
    std::vector<std::string> examples;  // "{} differ:{}", at most 6
    std::map<HistoryKey, History> histories;
    uint32_t frames = 0;        // in the window
    uint64_t frameCounter = 0;  // runs on across windows
    uint32_t jumpLines = 0, rejectedLines = 0;
    int64_t lastSummary;
    // The follow of an upload whose camera registers jumped (10 frames) and
    // the trace of a moving object's c0 upload (its tick and the 3 after).
    struct Follow {
        bool on = false, begun = false;
        uint64_t object = 0;
        uint32_t occurrence = 0, firstRegister = 0;
        int32_t framesLeft = 0;
        uint64_t lastFrame = 0;
        int64_t start = 0;
    } follow;
    struct Trace {
        bool on = false, begun = false;
        int64_t start = 0;
        uint64_t object = 0;
        uint32_t occurrence = 0;
        uint64_t lastTick = 0;
        int32_t ticksLeft = 0;
    } trace;

    PixelOutcomesLog();
};
PixelOutcomesLog& GetPixelOutcomesLog();
void RecordPixelOutcome(const ReplayCameras& cameras, uint32_t firstRegister);
// The frame start's pixel outcomes step (log_pixel_outcomes).
void PixelOutcomesStep();

// log_object_extras: the extras substitution of constant replay counts what
// it replaced (CountExtrasSubstitution), every substituted 9-register vertex
// upload is compared with the last one at its address (RecordObjectExtras,
// registers 4 to 8 as applied), and the frame start's step writes the counts
// every 2 s (ObjectExtrasStep).
struct ObjectExtrasLog {
    struct Extras {
        std::array<float, 16> c4to7;
        std::array<float, 4> c8;
    };
    std::unordered_map<uint32_t, Extras> last;  // per upload address; emptied past 100,000
    uint32_t frames = 0, uploads = 0, worldChanged = 0, cameraChanged = 0;
    uint32_t replacedWorld = 0, replacedCamera = 0, cameraLeft = 0;
    float cameraLeftDistance = 0;
    std::vector<std::string> examples;  // at most 6
    int64_t lastSummary;

    ObjectExtrasLog();
};
inline constexpr std::size_t kObjectExtrasAddressCap = 100'000;
ObjectExtrasLog& GetObjectExtrasLog();
// cameraLeftAt: the distance of register 8 from the tick's camera when it was
// left because it was at least 0.05 away.
void CountExtrasSubstitution(bool replacedWorld, bool replacedCamera, std::optional<float> cameraLeftAt);
void RecordObjectExtras(uint32_t address, const float* c4to8);
void ObjectExtrasStep();

// log_overlay_products, per substituted product of the race overlays
// (handler 0x8215E150): grants ReplayCameras a burst of 12 frames when none
// is left and 3 s have passed since the last grant, and while it lasts writes
// the product's recorded, world and written row 3.
void LogOverlayProduct(ReplayCameras& cameras, const ReplayedProduct& product, uint32_t address,
                       const Matrix& written);

// log_overlay_uploads: the frame start's step numbers the frames and runs a
// burst of 12 frames every 3 s; while it runs, every upload whose header or
// own slot the race overlays allocated writes its values (recordedRow3: row 3
// as recorded, when the matrix was substituted).
struct OverlayUploadsLog {
    uint64_t frame = 0;
    int32_t framesLeft = 0;
    int64_t lastBurst = 0;
    bool burstBegun = false;
    uint32_t line = 0;
    int64_t lastProductsGrant = 0;  // the overlay products' burst
    bool productsGranted = false;
};
OverlayUploadsLog& GetOverlayUploadsLog();
void OverlayUploadsStep();
void RecordOverlayUpload(const ReplayCameras& cameras, const UploadRecord& upload, const float* recordedRow3);

// The callers listed by a testing list flag (debug_zero_owners). The text is
// matched as a list of callers written "{:08X}" (a caller matches when its
// eight upper-case digits stand in the text); the text is taken apart only
// when it changes, and a token that is not eight upper-case hexadecimal
// digits is warned about once.
class CallerFilter {
public:
    bool Matches(uint32_t caller, std::string_view text);
    // Tokens warned about so far (tests).
    std::size_t WarnedTokens() const { return warned_.size(); }

private:
    void Parse(std::string_view text);

    std::string text_;
    bool parsed_ = false;
    std::vector<std::string> warned_;
};
CallerFilter& GetZeroOwnersFilter();

// Puts the records above back as new.
void ResetConstantReplayLogsForTesting();

}  // namespace interpolation
