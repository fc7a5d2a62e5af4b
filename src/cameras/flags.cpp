// Flags of the camera passes and viewports. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Defines one switch, on by default, that chooses between the native camera and viewport code and
// the translated functions. The overrides shown read it on every call, so a change takes effect at
// the next call, and a value of true still falls back to the translated end of a pass when its
// adapter declines. Functions the help text marks as having no adapter have no switch point of
// their own: they run natively only because a native caller reaches them. Giving one a new
// translated caller would therefore need an override as well as a change to this text.
QEL_BOOL_FLAG(native_cameras, true,
    "Run the camera passes and viewports (docs/functions/cameras.md: the library camera's "
    "Camera::Camera sub_82593908, Camera::Update sub_82593568, Camera::SetFieldOfView "
    "sub_82593278, Camera::BuildProjection sub_825932E8 (no adapter: only Camera::Camera, "
    "Camera::Update and Camera::SetViewportSize call it), Camera::SetViewportSize "
    "sub_82593500; the camera passes' CameraPasses::Mode sub_8209F718, SetMode sub_8209F738 "
    "(no adapter: only CameraPasses::InitPasses calls it), RenderTarget sub_8209F7A8, "
    "EnableForView sub_820AA1A8, SetNear sub_820AA368, CameraPass::Enable sub_820A0968, "
    "Disable sub_820A0958, ReleaseSurfaces sub_820A0C40, SetZoom sub_820AA378 (no adapter: "
    "only CameraPass::FromViewport calls it); the viewports' Viewports::Release sub_820AA430 "
    "(with --native_heap), Viewport::SetZoom sub_820AAE90, SetRoll sub_820AA2D0, "
    "UpdateEntries sub_820AA550 (no adapter: only Viewport::Update, Set and LookAt call it), "
    "Update sub_820AAE40, Set sub_820AAE48, LookAt sub_820AAF68; CameraPass::Update "
    "sub_820A3978 (its frame interpolation's notes kept), CameraPass::RecordViewport "
    "sub_820A0978 (without the command list's diagnostics), CameraPass::FromViewport "
    "sub_820AA4A8, RecordClear sub_8209FA38 (without the command list's diagnostics), "
    "CameraPasses::RecordBegins sub_8209F8A0 and RecordEnds sub_8209F900 (in their "
    "diagnostics' wrappers), CameraPass::RecordBegin sub_820A0CC0 and RecordEnd sub_820A1C30 "
    "(without the command list's diagnostics), CameraPasses::MakeRenderTarget sub_8209FBF0 "
    "with its case 0 (0x8209FC7C) and CameraPass::SetUpSurfaces sub_820A2F40 with its types "
    "0-2 chunk (0x820A2F94) (with --native_video_output, --native_graphics_resources and "
    "--native_heap), CameraPass::Init sub_820A3DB0 with its type 0 chunk (0x820A3E04), "
    "CameraPasses::Init sub_8209F9B8, InitPasses sub_8209F960 (no adapter: only "
    "CameraPasses::Init calls it)) natively instead of through the translated code (the same "
    "words, bit for bit; checked by --run_harnesses=cameras)")
