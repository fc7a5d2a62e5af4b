// The camera passes' set-up and mode natively. The per-pass values are one
// row of kPassValues for each pass number; the words taken from the title's
// constants are copied as words, never converted.
#include "cameras/passes.h"

#include <array>
#include <bit>

#include "cameras/library_camera.h"
#include "guest/byte_order.h"
#include "graphics/video_output/record.h"
#include "guest/once_log.h"
#include "ppc_float_ops.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"

namespace cameras {
namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cw = camera_passes::words;
namespace vo = graphics::video_output::record;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

inline constexpr uint32_t kPass4 = cps::set_up::kPass4;
inline constexpr uint32_t kPass4Record = cp::Pass(kPass4);
static_assert(kPass4Record == 0x826BB540u);

// One pass number's values: its viewport size (0: the video output's),
// the guest words its near and far plane and field of view come from (0:
// the field of view is the constructor's; pass 4's far plane follows the
// mode), and its +552 word.
struct PassValues {
    int32_t width, height;
    uint32_t near, far, field_of_view;
    uint32_t word552;
};

inline constexpr uint32_t kOne = cw::kOne;
inline constexpr uint32_t kCubeNear = cw::kCubeNear;
inline constexpr uint32_t kCommonFar = cw::kCommonFar;
inline constexpr uint32_t kScreenFov = cw::kScreenFieldOfView;
inline constexpr uint32_t kOtherFov = cw::kOtherFieldOfView;
inline constexpr std::array<PassValues, cp::kCount> kPassValues = {{
    {0, 0, kOne, cw::kPass0Far, 0, 0},
    {1024, 288, kOne, cw::kHalfViewFar, kScreenFov, 1},
    {1024, 288, kOne, cw::kHalfViewFar, kScreenFov, 1},
    {512, 128, kOne, cw::kPass3Far, kScreenFov, 1},
    {256, 256, kCubeNear, 0, kOtherFov, 0},
    {256, 256, kCubeNear, kCommonFar, kOtherFov, 0},
    {256, 256, kCubeNear, kCommonFar, kOtherFov, 0},
    {256, 256, kCubeNear, cw::kPass7Far, kOtherFov, 0},
    {256, 256, kCubeNear, kCommonFar, kOtherFov, 0},
    {256, 256, kCubeNear, kCommonFar, kOtherFov, 0},
    {1024, 1024, kOne, kCommonFar, kOtherFov, 0},
    {512, 512, kOne, kCommonFar, kOtherFov, 0},
    {1024, 1024, kOne, kCommonFar, kOtherFov, 0},
    {512, 512, kOne, kCommonFar, kOtherFov, 0},
    {256, 256, kOne, kCommonFar, kOtherFov, 0},
    {256, 256, kOne, kCommonFar, kOtherFov, 0},
    {512, 512, kOne, kCommonFar, kOtherFov, 0},
    {256, 256, kOne, kCommonFar, kOtherFov, 0},
    {256, 256, kOne, kCommonFar, kOtherFov, 0},
    {256, 256, kOne, cw::kPass19Far, kOtherFov, 0},
    {1024, 1024, kOne, kCommonFar, kOtherFov, 0},
}};

// The mode word as CameraPasses::Mode(1) gives it (pass 4's case asks).
uint32_t ModeWord(const uint8_t* base) { return static_cast<uint32_t>(Mode(base, cps::kModeSetting)); }

inline constexpr uint32_t kScreenPass = 0;
inline constexpr uint32_t kClearless = cp::kClearlessPass;

// Steps 4 and 5 of the set-up: the values of pass n (below 21), stored in
// the title's order.
void StorePassValues(uint8_t* base, uint32_t pass, uint32_t n, const PassInitCalls& calls) {
    const PassValues& values = kPassValues[n];
    uint32_t width = static_cast<uint32_t>(values.width), height = static_cast<uint32_t>(values.height);
    if (n == kScreenPass) {
        width = Word(base, calls.videoOutput(0) + vo::kWidth);
        height = Word(base, calls.videoOutput(1) + vo::kHeight);
    }
    uint32_t far = values.far;
    if (n == kPass4) far = ModeWord(base) == 0 ? cw::kPass4FarInMode0 : kCommonFar;

    Put(base, pass + cp::kViewportX, 0);
    Put(base, pass + cp::kViewportY, n == cp::kLowerHalfPass ? static_cast<uint32_t>(cp::kLowerHalfY) : 0);
    Put(base, pass + cp::kViewportWidth, width);
    Put(base, pass + cp::kViewportHeight, height);
    Put(base, pass + cp::kWord512, 0);
    Put(base, pass + cp::kZoom, Word(base, cw::kZoom));
    Put(base, pass + cp::kWord520, Word(base, kOne));
    Put(base, pass + cp::kWord524, Word(base, n == kScreenPass ? cw::kPass0Word524 : kOne));
    Put(base, pass + cp::kWord528, Word(base, cw::kZero));
    Put(base, pass + cp::kWord532, Word(base, cw::kWord532));
    Put(base, pass + cp::kWord536, Word(base, cw::kWord536));
    Put(base, pass + cp::kWord540, Word(base, cw::kWord536));
    Put(base, pass + cp::kDefaultNear, Word(base, values.near));
    Put(base, pass + cp::kDefaultFar, Word(base, far));
    Put(base, pass + cp::kWord552, values.word552);
    Put(base, pass + cp::kWord556, 0);
    Put(base, pass + cp::kWord560, 1);
    Put(base, pass + cp::kClearColour, n == kClearless ? 0 : cp::kOpaqueBlack);
    Put(base, pass + cp::kWord568, 1);
    Put(base, pass + cp::kClearDepth, 0);
    if (n != kScreenPass) Put(base, pass + cp::kFieldOfView, Word(base, values.field_of_view));
}

// The mode step of CameraPasses::SetMode(1, mode) when pass 4's slot 1 is
// the library camera's own: pass 4 gets the mode's field of view, computed
// in scalar mode as the title's slot call is (the last pass's surfaces may
// have left the vector unit's flush mode on).
void SetModeNatively(uint8_t* base, uint32_t mode, const PassesInitCalls& calls) {
    QEL_LOG_ONCE("sub_8209F738 CameraPasses::SetMode");
    Put(base, cps::kMode, mode);
    if (mode > 1) return;
    calls.clearFlushMode();
    // The angle as lfs loads it into f1: every single, denormals and
    // signalling NaNs included, exactly.
    SetFieldOfView(base, kPass4Record, ppc_ops::Lfs(base, mode == 0 ? kCommonFar : cw::kFieldOfViewInMode1));
}

bool Pass4KeepsTheLibrarySlot(const uint8_t* base) {
    const uint32_t table = Word(base, kPass4Record + cp::kVtableWord);
    return Word(base, table + library_camera::kSetFieldOfViewSlotOffset) == library_camera::fn::kSetFieldOfView;
}

}  // namespace

uint64_t Mode(const uint8_t* base, uint32_t setting) {
    const uint64_t result = setting == cps::kModeSetting ? uint64_t{Word(base, cps::kMode)} : ~uint64_t{0};
    QEL_LOG_ONCE("sub_8209F718 CameraPasses::Mode");
    return result;
}

void InitPass(uint8_t* base, uint32_t pass, uint32_t n, const PassInitCalls& calls) {
    QEL_LOG_ONCE("sub_820A3DB0 CameraPass::Init");
    Put(base, pass + cp::kColourSurface, 0);
    Put(base, pass + cp::kDepthSurface, 0);
    calls.construct();
    if (n < cp::kCount) StorePassValues(base, pass, n, calls);

    Put(base, pass + cp::kNear, Word(base, pass + cp::kDefaultNear));
    Put(base, pass + cp::kFar, Word(base, pass + cp::kDefaultFar));
    Put(base, pass + cp::kNumber, n);
    Put(base, pass + cp::kEnabled, 0);
    const auto as_single = [&](uint32_t field) {
        return std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(Word(base, pass + field))));
    };
    Put(base, pass + cp::kViewportWidthF, as_single(cp::kViewportWidth));
    Put(base, pass + cp::kViewportHeightF, as_single(cp::kViewportHeight));

    calls.update();
    calls.setUpSurfaces();
}

void InitPasses(uint8_t* base, const PassesInitCalls& calls) {
    QEL_LOG_ONCE("sub_8209F960 CameraPasses::InitPasses");
    for (uint32_t n = 0; n < cp::kCount; ++n) calls.initPass(cp::Pass(n), n, Word(base, cps::kInitWord));
    const uint32_t mode = Word(base, cps::kMode);
    if (Pass4KeepsTheLibrarySlot(base)) {
        SetModeNatively(base, mode, calls);
    } else {
        calls.setMode(mode);
    }
}

void InitAll(uint8_t* base, const PassesInitCalls& calls) {
    QEL_LOG_ONCE("sub_8209F9B8 CameraPasses::Init");
    Put(base, cps::kMode, 0);
    for (uint32_t word = cps::kTarget3; word < cps::kGlobalsEnd; word += 4) Put(base, word, 0);
    InitPasses(base, calls);
}

}  // namespace cameras
