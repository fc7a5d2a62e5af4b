// The race's draw (Race::Draw, 0x8215B4F8): notes for the frame wait that a
// race runs, and with log_input logs the pause signs when they change. Always
// in force.
#include <array>

#include "base/log.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/input_logs.h"
#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/race_data.h"

namespace frame_pacing {
namespace {

// The enabled words of camera passes 0, 1 and 2.
constexpr uint32_t kCameraPassSigns[3] = {camera_pass::Pass(0) + camera_pass::kEnabled,
                                          camera_pass::Pass(1) + camera_pass::kEnabled,
                                          camera_pass::Pass(2) + camera_pass::kEnabled};
static_assert(kCameraPassSigns[0] == 0x826BAE4Cu && kCameraPassSigns[2] == 0x826BB2ECu);
constexpr uint32_t kCallerSign = camera_pass::kEnabled;  // of the caller's r31

void LogPauseSigns(const PPCContext& ctx, uint8_t* base) {
    const uint32_t r31 = static_cast<uint32_t>(ctx.r31);
    const uint32_t race = guest::load_be<uint32_t>(base, race_data::kPointer);
    const std::array<uint32_t, 6> signs = {
        guest::load_be<uint32_t>(base, kCameraPassSigns[0]),
        guest::load_be<uint32_t>(base, kCameraPassSigns[1]),
        guest::load_be<uint32_t>(base, kCameraPassSigns[2]),
        race == 0 ? 0xFFFFFFFFu : guest::load_be<uint32_t>(base, race + race_data::kSetupOrigin),
        r31,
        guest::load_be<uint32_t>(base, r31 + kCallerSign),
    };
    if (signs == InputLogs_PauseSigns()) return;
    InputLogs_SetPauseSigns(signs);
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    base::Log(base::LogLevel::kInfo,
              "input pause signs: pass {} {}: record0+588 {:08X} record1 {:08X} record2 {:08X} mode {:X} r31 {:08X} "
              "r31+588 {:08X}",
              GameMessages_PassNumber(), GameMessages_IsRenderOnlyPass() ? "render-only" : "logic", signs[0], signs[1],
              signs[2], signs[3], signs[4], signs[5]);
}

}  // namespace
}  // namespace frame_pacing

extern "C" void sub_8215B4F8(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_log_input_storage_().get()) frame_pacing::LogPauseSigns(ctx, base);
    frame_pacing::GameMessages_NoteRaceDraw();
    __imp__sub_8215B4F8(ctx, base);
}
