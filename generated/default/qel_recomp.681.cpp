// Translated functions: the camera passes' set-up and mode, and the library
// camera's deleting destructor as the passes hold it.
// sub_8209F9B8 CameraPasses::Init clears the mode word and the render-target
// words (all but target 12's) and branches into sub_8209F960
// CameraPasses::InitPasses, which sets passes 0 to 20 up in order through
// sub_820A3DB0 CameraPass::Init and applies the mode with sub_8209F738
// CameraPasses::SetMode(1, mode); sub_8209F718 CameraPasses::Mode answers the
// mode word for setting 1. CameraPass::Init dispatches on the pass number
// through a jump table; pass 0's case is a function of its own (sub_820A3E04)
// that reads the viewport size from the video output.
//
// Mode, Init and CameraPass::Init have overrides (src/cameras/), so they get
// no forward here. The words copied from the title's constants go through
// general registers (lwz/stw), as the title copies them; the near and far
// planes go through lfs/stfs and the viewport size through extsw, std, lfd,
// fcfid and frsp in the frame's conversion slot.
#include "qel_pch.h"

#include "graphics/video_output/record.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"
#include "video_output_lookup.h"

using namespace ppc_ops;
using video_output_lookup::VideoOutputInto3;

namespace {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cw = camera_passes::words;
namespace lc = library_camera;
namespace su = camera_passes::set_up;
namespace vo = graphics::video_output::record;

// lis r11,-32148: the camera-pass globals and the pass array.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kModeLow = -21568;
constexpr int32_t kTarget3Low = -21560;
constexpr int32_t kInitWordLow = -21532;
constexpr int32_t kPassesLow = -21504;
constexpr int32_t kPass4Low = -19136;
static_assert(0x826C0000u - 21568u == cps::kMode && 0x826C0000u - 21560u == cps::kTarget3);
static_assert(0x826C0000u - 21532u == cps::kInitWord && 0x826C0000u - 21504u == cp::kPasses);
static_assert(0x826C0000u - 19136u == cp::Pass(su::kPass4));

// lis r11,-32256: the title's words the set-up reads (0x8200xxxx).
constexpr uint64_t kWordsHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kOneLow = 2608, kZeroLow = 2612;
constexpr int32_t kVtableLow = 7872;
constexpr int32_t kMode1FovLow = 7816, kCommonFarLow = 7820;
constexpr int32_t kPass19FarLow = 8108, kPass7FarLow = 8112, kOtherFovLow = 8116, kPass4FarLow = 8120;
constexpr int32_t kCubeNearLow = 8124, kPass3FarLow = 8128, kScreenFovLow = 8132, kHalfViewFarLow = 8136;
constexpr int32_t kPass0FarLow = 8140, kPass0Word524Low = 8144, kWord536Low = 8148, kWord532Low = 8152;
constexpr int32_t kZoomLow = 8156;
constexpr uint32_t Word(int32_t low) { return 0x82000000u + static_cast<uint32_t>(low); }
static_assert(Word(kOneLow) == cw::kOne && Word(kZeroLow) == cw::kZero && Word(kVtableLow) == lc::kVtable);
static_assert(Word(kMode1FovLow) == cw::kFieldOfViewInMode1 && Word(kCommonFarLow) == cw::kCommonFar);
static_assert(Word(kPass19FarLow) == cw::kPass19Far && Word(kPass7FarLow) == cw::kPass7Far);
static_assert(Word(kOtherFovLow) == cw::kOtherFieldOfView && Word(kPass4FarLow) == cw::kPass4FarInMode0);
static_assert(Word(kCubeNearLow) == cw::kCubeNear && Word(kPass3FarLow) == cw::kPass3Far);
static_assert(Word(kScreenFovLow) == cw::kScreenFieldOfView && Word(kHalfViewFarLow) == cw::kHalfViewFar);
static_assert(Word(kPass0FarLow) == cw::kPass0Far && Word(kPass0Word524Low) == cw::kPass0Word524);
static_assert(Word(kWord536Low) == cw::kWord536 && Word(kWord532Low) == cw::kWord532 && Word(kZoomLow) == cw::kZoom);

constexpr int32_t kPassSize = static_cast<int32_t>(cp::kRecordSize);
constexpr uint32_t kPassCount = cp::kCount;
constexpr uint32_t kModeSetting = cps::kModeSetting;

// The frames: Camera::~Camera 96 bytes (r31); CameraPasses::InitPasses 128
// (r29 to r31); CameraPass::Init 144 (r26 to r31), its conversion slot at +80.
constexpr uint32_t kDestroyFrame = su::kDestroyFrame;
constexpr unsigned kDestroySaved = su::kDestroySaved;
constexpr uint32_t kInitPassesFrame = su::kInitPassesFrame;
constexpr unsigned kInitPassesSaved = su::kInitPassesSaved;
constexpr uint32_t kInitPassFrame = su::kInitPassFrame;
constexpr unsigned kInitPassSaved = su::kInitPassSaved;
constexpr int32_t kConversionSlot = static_cast<int32_t>(su::kConversionSlot);
static_assert(kDestroyFrame == 96 && kInitPassesFrame == 128 && kInitPassFrame == 144 && kConversionSlot == 80);

// Return addresses (the second slot call of each video-output lookup
// returns 16 bytes after the first).
constexpr uint32_t kAfterDelete = su::kAfterDelete;
constexpr uint32_t kAfterInitPass = su::kAfterInitPass;
constexpr uint32_t kAfterSetMode = su::kAfterSetMode;
constexpr uint32_t kAfterConstruct = su::kAfterConstruct;
constexpr uint32_t kAfterFirstApplicationSlot = su::kAfterFirstLookup;
constexpr uint32_t kAfterSecondApplicationSlot = su::kAfterSecondLookup;
constexpr uint32_t kAfterPass4Mode = su::kAfterPass4Mode;
constexpr uint32_t kAfterUpdate = su::kAfterUpdate;
constexpr uint32_t kAfterSetUpSurfaces = su::kAfterSetUpSurfaces;

// The store block every case reaches: r0 y, r10 width, r9 height, r26 the
// +524 word, r12 the default near word, r8 the default far word, r29 the
// +552 word, r27 the clear colour; the constants' words through r11. The
// set-up keeps r3 to r7 as its caller gave them until its next call.
void StoreSetUpWords(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = 0;                                          // li r11,0
    PPC_STORE_U32(ctx.r31 + cp::kViewportX, ctx.r11);     // stw r11,496(r31)
    PPC_STORE_U32(ctx.r31 + cp::kViewportY, ctx.r0);      // stw r0,500(r31)
    ctx.r0 = 0;                                           // li r0,0
    PPC_STORE_U32(ctx.r31 + cp::kViewportWidth, ctx.r10);
    PPC_STORE_U32(ctx.r31 + cp::kViewportHeight, ctx.r9);
    PPC_STORE_U32(ctx.r31 + cp::kWord512, ctx.r0);
    ctx.r10 = kWordsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + kZoomLow);
    PPC_STORE_U32(ctx.r31 + cp::kZoom, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + kOneLow);
    PPC_STORE_U32(ctx.r31 + cp::kWord520, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kWord524, ctx.r26);
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + kZeroLow);
    PPC_STORE_U32(ctx.r31 + cp::kWord528, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + kWord532Low);
    PPC_STORE_U32(ctx.r31 + cp::kWord532, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + kWord536Low);
    PPC_STORE_U32(ctx.r31 + cp::kWord536, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kWord540, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kDefaultNear, ctx.r12);
    PPC_STORE_U32(ctx.r31 + cp::kDefaultFar, ctx.r8);
    PPC_STORE_U32(ctx.r31 + cp::kWord552, ctx.r29);
    PPC_STORE_U32(ctx.r31 + cp::kWord556, ctx.r0);
    ctx.r11 = 1;
    PPC_STORE_U32(ctx.r31 + cp::kWord560, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kClearColour, ctx.r27);
    PPC_STORE_U32(ctx.r31 + cp::kWord568, ctx.r11);
    PPC_STORE_U32(ctx.r31 + cp::kClearDepth, ctx.r0);
}

// The tail both functions of CameraPass::Init end with: the planes from their
// defaults, the number, the disabled word, the viewport size as floats, the
// first update and the surfaces; then r3 = 0 and the epilogue.
void DeriveUpdateAndSetUp(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = Lfs(base, ctx.r31 + cp::kDefaultNear);
    Stfs(base, ctx.r31 + cp::kNear, ctx.f0);
    ctx.f0 = Lfs(base, ctx.r31 + cp::kDefaultFar);
    Stfs(base, ctx.r31 + cp::kFar, ctx.f0);
    PPC_STORE_U32(ctx.r31 + cp::kNumber, ctx.r30);
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + cp::kEnabled, ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kViewportWidth);
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConversionSlot, ctx.r11);
    Stfs(base, ctx.r31 + cp::kViewportWidthF, ctx.f0);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + cp::kViewportHeight);
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConversionSlot, ctx.r11);
    Stfs(base, ctx.r31 + cp::kViewportHeightF, ctx.f0);
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterUpdate;
    sub_820A3978(ctx, base);  // CameraPass::Update
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterSetUpSurfaces;
    sub_820A2F40(ctx, base);  // CameraPass::SetUpSurfaces
    ctx.r3 = 0;               // li r3,0
    guest_frames::Close(ctx, base, kInitPassFrame, kInitPassSaved);
}

// A case's planes and field of view: r12 the default near word, r8 the
// default far word, r28 the field of view's word, read from the title's
// words at the offsets given; r11 is left the words' high half.
void LoadPlanes(PPCContext& ctx, uint8_t* base, int32_t near_low, int32_t far_low, int32_t fov_low) {
    ctx.r11 = kWordsHigh;
    ctx.r12 = PPC_LOAD_U32(ctx.r11 + near_low);
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + far_low);
    ctx.r28 = PPC_LOAD_U32(ctx.r11 + fov_low);
}

}  // namespace

// sub_8209FB80 Camera::~Camera(r3 camera, r4 flags), deleting: the library
// camera's table into word 0, operator delete when bit 0 of r4 is set;
// r3 = the camera.
PPC_FUNC_IMPL(__imp__sub_8209FB80) {
    guest_frames::Open(ctx, base, kDestroyFrame, kDestroySaved);
    ctx.r11 = kWordsHigh;                       // lis r11,-32256
    ctx.r10 = Rlwinm(ctx.r4, 0, 31, 31);        // clrlwi r10,r4,31
    ctx.r11 = U32(ctx.r11 + kVtableLow);        // addi r11,r11,7872
    ctx.r31 = ctx.r3;                           // mr r31,r3
    PPC_STORE_U32(ctx.r31 + lc::kVtableWord, ctx.r11);  // stw r11,0(r31)
    if (U32(ctx.r10) != 0) {
        ctx.lr = kAfterDelete;
        sub_825A70E8(ctx, base);  // operator delete
    }
    ctx.r3 = ctx.r31;                           // mr r3,r31
    guest_frames::Close(ctx, base, kDestroyFrame, kDestroySaved);
}

// sub_8209F718 CameraPasses::Mode(r3 setting) -> r3: the mode word for
// setting 1, else -1 (every bit of r3).
PPC_FUNC_IMPL(__imp__sub_8209F718) {
    if (S32(ctx.r3) != static_cast<int32_t>(kModeSetting)) {  // cmpwi cr6,r3,1; bne cr6
        ctx.r3 = ~0ull;                                         // li r3,-1
        return;
    }
    ctx.r11 = kGlobalsHigh;                                     // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kModeLow);                  // lwz r3,-21568(r11)
}

// sub_8209F738 CameraPasses::SetMode(r3 setting, r4 value): for setting 1
// the value into the mode word, and for 0 or 1 a branch to pass 4's slot 1
// (Camera::SetFieldOfView) with f1 the mode's field of view.
PPC_FUNC_IMPL(__imp__sub_8209F738) {
    if (S32(ctx.r3) != static_cast<int32_t>(kModeSetting)) return;  // cmpwi cr6,r3,1; bnelr cr6
    ctx.r11 = kGlobalsHigh;                                          // lis r11,-32148
    PPC_STORE_U32(ctx.r11 + kModeLow, ctx.r4);                       // stw r4,-21568(r11)
    if (S32(ctx.r4) == 0) {
        ctx.r11 = kWordsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kCommonFarLow);  // lfs f1,7820(r11)
    } else if (S32(ctx.r4) == 1) {
        ctx.r11 = kWordsHigh;
        ctx.f1 = Lfs(base, ctx.r11 + kMode1FovLow);   // lfs f1,7816(r11)
    } else {
        return;
    }
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = U32(ctx.r11 + kPass4Low);                     // addi r3,r11,-19136
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + lc::kVtableWord);      // lwz r11,0(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + lc::kSetFieldOfViewSlotOffset);  // lwz r11,4(r11)
    ctx.ctr = ctx.r11;                                     // mtctr r11; bctr
    PPC_CALL_INDIRECT_FUNC(ctx.ctr);
}

// sub_8209F960 CameraPasses::InitPasses(): CameraPass::Init(pass n, n, the
// word at 0x826BABE4) for n = 0 to 20, then SetMode(1, the mode word).
PPC_FUNC_IMPL(__imp__sub_8209F960) {
    guest_frames::Open(ctx, base, kInitPassesFrame, kInitPassesSaved);
    ctx.r11 = kGlobalsHigh;                     // lis r11,-32148
    ctx.r30 = 0;                                // li r30,0
    ctx.r29 = U32(ctx.r11 + kInitWordLow);      // addi r29,r11,-21532
    ctx.r31 = U32(ctx.r11 + kPassesLow);        // addi r31,r11,-21504
    do {
        ctx.r5 = PPC_LOAD_U32(ctx.r29 + 0);     // lwz r5,0(r29)
        ctx.r4 = ctx.r30;                       // mr r4,r30
        ctx.r3 = ctx.r31;                       // mr r3,r31
        ctx.lr = kAfterInitPass;
        sub_820A3DB0(ctx, base);                // CameraPass::Init
        ctx.r30 = U32(ctx.r30 + 1);             // addi r30,r30,1
        ctx.r31 = U32(ctx.r31 + kPassSize);     // addi r31,r31,592
    } while (S32(ctx.r30) < static_cast<int32_t>(kPassCount));  // cmpwi cr6,r30,21; blt cr6
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = kModeSetting;                      // li r3,1
    ctx.r4 = PPC_LOAD_U32(ctx.r11 + kModeLow);  // lwz r4,-21568(r11)
    ctx.lr = kAfterSetMode;
    sub_8209F738(ctx, base);                    // CameraPasses::SetMode
    guest_frames::Close(ctx, base, kInitPassesFrame, kInitPassesSaved);
}

// sub_8209F9B8 CameraPasses::Init(): 0 into the mode word and 0x826BABC8 to
// 0x826BABFC, then a branch to InitPasses.
PPC_FUNC_IMPL(__imp__sub_8209F9B8) {
    ctx.r11 = kGlobalsHigh;                     // lis r11,-32148
    ctx.r10 = 0;                                // li r10,0
    PPC_STORE_U32(ctx.r11 + kModeLow, ctx.r10);
    for (int32_t low = kTarget3Low; low < kPassesLow; low += 4) PPC_STORE_U32(ctx.r11 + low, ctx.r10);
    sub_8209F960(ctx, base);                    // b CameraPasses::InitPasses
}

// sub_820A3E04, CameraPass::Init's case for pass 0 (r31 the pass, r30 0):
// the viewport is the video output's back buffer, looked up once for the
// width and once for the height; the field of view stays the constructor's.
PPC_FUNC_IMPL(__imp__sub_820A3E04) {
    EnterScalar(ctx);
    VideoOutputInto3(ctx, base, kAfterFirstApplicationSlot);
    ctx.r28 = PPC_LOAD_U32(ctx.r3 + vo::kWidth);   // lwz r28,296(r3)
    VideoOutputInto3(ctx, base, kAfterSecondApplicationSlot);
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + vo::kHeight);   // lwz r9,300(r3)
    ctx.r10 = ctx.r28;                             // mr r10,r28
    ctx.r0 = 0;                                    // li r0,0
    ctx.r27 = cp::kOpaqueBlack;                    // lis r27,-256
    ctx.r29 = 0;                                   // li r29,0
    ctx.r11 = kWordsHigh;                          // lis r11,-32256
    ctx.r12 = PPC_LOAD_U32(ctx.r11 + kOneLow);     // lwz r12,2608(r11)
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kPass0FarLow);  // lwz r8,8140(r11)
    ctx.r26 = PPC_LOAD_U32(ctx.r11 + kPass0Word524Low);  // lwz r26,8144(r11)
    StoreSetUpWords(ctx, base);
    DeriveUpdateAndSetUp(ctx, base);
}

// sub_820A3DB0 CameraPass::Init(r3 pass, r4 n): surfaces cleared, the
// library camera constructed, the values of pass n (none for 21 or more),
// the derived words, the first update and the surfaces.
PPC_FUNC_IMPL(__imp__sub_820A3DB0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kInitPassFrame, kInitPassSaved);
    ctx.r31 = ctx.r3;                                     // mr r31,r3
    ctx.r11 = 0;                                          // li r11,0
    ctx.r30 = ctx.r4;                                     // mr r30,r4
    PPC_STORE_U32(ctx.r31 + cp::kColourSurface, ctx.r11);  // stw r11,576(r31)
    PPC_STORE_U32(ctx.r31 + cp::kDepthSurface, ctx.r11);   // stw r11,580(r31)
    ctx.lr = kAfterConstruct;
    sub_82593908(ctx, base);                              // Camera::Camera
    EnterScalar(ctx);
    if (U32(ctx.r30) >= kPassCount) {                     // cmplwi cr6,r30,20; bgt cr6
        DeriveUpdateAndSetUp(ctx, base);
        return;
    }
    if (U32(ctx.r30) == 0) {                              // the jump table's case 0
        sub_820A3E04(ctx, base);
        return;
    }

    // The other cases: each sets the registers of the store block; y is 0,
    // the clear colour opaque black and the +552 word 0 unless it says so.
    ctx.r0 = 0;                                           // li r0,0
    ctx.r27 = cp::kOpaqueBlack;                           // lis r27,-256
    ctx.r29 = 0;                                          // li r29,0
    switch (U32(ctx.r30)) {
        case 2:
            ctx.r0 = static_cast<uint32_t>(cp::kLowerHalfY);  // li r0,288
            [[fallthrough]];
        case 1:
            ctx.r10 = 1024;
            ctx.r9 = 288;
            ctx.r29 = 1;
            LoadPlanes(ctx, base, kOneLow, kHalfViewFarLow, kScreenFovLow);
            break;
        case 3:
            ctx.r10 = 512;
            ctx.r9 = 128;
            ctx.r29 = 1;
            LoadPlanes(ctx, base, kOneLow, kPass3FarLow, kScreenFovLow);
            break;
        case 4:
            ctx.r3 = kModeSetting;                        // li r3,1
            ctx.lr = kAfterPass4Mode;
            sub_8209F718(ctx, base);                      // CameraPasses::Mode
            ctx.r10 = 256;
            ctx.r9 = 256;
            LoadPlanes(ctx, base, kCubeNearLow, U32(ctx.r3) == 0 ? kPass4FarLow : kCommonFarLow, kOtherFovLow);
            break;
        case 7:
            ctx.r10 = 256;
            ctx.r9 = 256;
            LoadPlanes(ctx, base, kCubeNearLow, kPass7FarLow, kOtherFovLow);
            break;
        case 5:
        case 6:
        case 8:
        case 9:
            ctx.r10 = 256;
            ctx.r9 = 256;
            LoadPlanes(ctx, base, kCubeNearLow, kCommonFarLow, kOtherFovLow);
            break;
        case 10:
        case 12:
        case 20:
            ctx.r10 = 1024;
            ctx.r9 = 1024;
            LoadPlanes(ctx, base, kOneLow, kCommonFarLow, kOtherFovLow);
            break;
        case 11:
        case 13:
        case 16:
            ctx.r10 = 512;
            ctx.r9 = 512;
            LoadPlanes(ctx, base, kOneLow, kCommonFarLow, kOtherFovLow);
            break;
        case 19:
            ctx.r27 = 0;                                  // li r27,0: pass 19 clears to 0
            ctx.r10 = 256;
            ctx.r9 = 256;
            LoadPlanes(ctx, base, kOneLow, kPass19FarLow, kOtherFovLow);
            break;
        default:  // 14, 15, 17, 18
            ctx.r10 = 256;
            ctx.r9 = 256;
            LoadPlanes(ctx, base, kOneLow, kCommonFarLow, kOtherFovLow);
            break;
    }
    ctx.r26 = PPC_LOAD_U32(ctx.r11 + kOneLow);            // lwz r26,2608(r11)
    StoreSetUpWords(ctx, base);
    PPC_STORE_U32(ctx.r31 + cp::kFieldOfView, ctx.r28);   // stw r28,368(r31)
    DeriveUpdateAndSetUp(ctx, base);
}
