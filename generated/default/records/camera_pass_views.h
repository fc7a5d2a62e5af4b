// The camera passes the drawing code enables for a view, and the return
// addresses of the calls the view steps make. The return addresses of
// EnableForView's mode query and of FromViewport's pass update are the
// guest's; the mode query's is reconstructed from the function's layout.
#pragma once

#include <array>
#include <cstdint>

#include "records/camera_pass.h"
#include "records/viewport.h"

namespace camera_pass_views {

namespace fn {
inline constexpr uint32_t kFromViewport = 0x820AA4A8u;
inline constexpr uint32_t kSetZoom = 0x820AA378u;
inline constexpr uint32_t kEnable = 0x820A0968u;
inline constexpr uint32_t kDisable = 0x820A0958u;
inline constexpr uint32_t kEnableForView = 0x820AA1A8u;
inline constexpr uint32_t kSetNear = 0x820AA368u;
inline constexpr uint32_t kPassUpdate = 0x820A3978u;
}  // namespace fn

// EnableForView: with table entry 2 set, the split view's passes; else the
// main view's, then pass 3 for view kinds 1 and 2 of viewport 0; then the
// mode-1 passes, or pass 4 alone.
inline constexpr std::array<uint32_t, 9> kSplitViewPasses = {1, 2, 13, 14, 15, 16, 17, 18, 20};
inline constexpr std::array<uint32_t, 6> kMainViewPasses = {0, 10, 11, 12, 19, 20};
inline constexpr uint32_t kKindPass = 3;
inline constexpr std::array<uint32_t, 6> kModeOnePasses = {4, 5, 6, 7, 8, 9};
inline constexpr uint32_t kModeOneOnlyPass = 4;
inline constexpr uint32_t kSplitTableEntry = 2;
inline constexpr uint32_t kModeSetting = 1;
inline constexpr uint32_t kModeOne = 1;

inline constexpr uint32_t kEnableForViewFrame = 96;
inline constexpr uint32_t kAfterMode = 0x820AA25Cu;  // bl CameraPasses::Mode (reconstructed)

// FromViewport's frame and the update's return address.
inline constexpr uint32_t kFromViewportFrame = 112;
inline constexpr uint32_t kAfterPassUpdate = 0x820AA534u;

static_assert(camera_pass::Pass(9) == 0x826BC0D0u && camera_pass::Pass(4) == 0x826BB540u);

}  // namespace camera_pass_views
