// When frame dumps and pixel-shader cycles start, which settings each of
// their frames is drawn with, what each saved frame is named, and when they
// end. A dump starts when a file named "now" appears in the dump folder, ten
// seconds' worth of race frames into the first race, or every few seconds of
// a race; a cycle starts when "now" appears in the cycle folder. The folders
// come from flags; every name made inside them is a number or a fixed text.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan_table.h"

namespace native {
namespace {

constexpr uint64_t kRaceResolves = 20;    // a frame with this many resolves is a race frame
constexpr uint32_t kFirstRaceDump = 600;  // race frames before the automatic dump
constexpr auto kCycleStepDue = std::chrono::nanoseconds(2'000'000'000);
constexpr auto kCycleStepLength = std::chrono::nanoseconds(2'999'999'999);  // a step lasts longer than this

// Deletes "now" in the folder; true when a file was there. Deleting it is
// the only way it is read.
bool TakeTrigger(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path trigger = std::filesystem::path(folder) / "now";
    if (std::filesystem::is_directory(trigger, error)) return false;
    return std::filesystem::remove(trigger, error);
}

// The numbered folder of one dump or cycle, made with its parents (a
// failure shows when its files are written).
std::string MakeNumberedFolder(const std::string& root, uint32_t number) {
    std::string folder = fmt::format("{}/{}", root, number);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string SkipName(uint64_t hash) { return fmt::format("skip_ps_{:016X}", hash); }

}  // namespace

void Renderer::RunDumpTriggers(std::chrono::steady_clock::time_point now) {
    const std::string dump_root = FLAGS_native_renderer_dump_storage_().get();
    const int64_t every = FLAGS_native_renderer_dump_every_storage_().get();
    if (!dump_root.empty() && !dumping) {
        const bool asked = TakeTrigger(dump_root);
        const bool race_frame = passes->frame_resolve_count() >= kRaceResolves;
        bool start = asked;
        if (every > 0 && race_frame) start = asked || now - last_dump >= std::chrono::seconds(every);
        if (!start && race_frame && every <= 0 && dump_count == 0) start = ++race_frames >= kFirstRaceDump;
        if (start) {
            last_dump = now;
            dumping = true;
            dump_step = 0;
            dump_steps.clear();
            dump_dir = MakeNumberedFolder(dump_root, dump_count++);
            base::Log(base::LogLevel::kInfo, "native renderer: dumping into {}", dump_dir);
        }
    }

    const std::string cycle_root = FLAGS_native_renderer_cycle_storage_().get();
    if (!cycle_root.empty()) {
        if (cycle_steps.empty() && TakeTrigger(cycle_root)) {
            cycle_steps.push_back({"none", 0});
            for (uint64_t hash : passes->main_view_pixel_shaders()) cycle_steps.push_back({SkipName(hash), hash});
            cycle_steps.push_back({"skip_no_pixel_shader", 1});
            cycle_steps.push_back({"none_again", 0});
            cycle_step = 0;
            cycle_step_start = now;
            cycle_step_saved = false;
            cycle_dir = MakeNumberedFolder(cycle_root, cycle_count++);
            base::Log(base::LogLevel::kInfo, "native renderer: cycling {} steps into {}", cycle_steps.size(),
                      cycle_dir);
        }
        if (!cycle_steps.empty()) passes->set_skip_pixel_shader(cycle_steps[cycle_step].skip_pixel_shader);
    }

    const std::string skip = FLAGS_native_renderer_skip_pixel_shader_storage_().get();
    if (!skip.empty()) passes->set_skip_pixel_shader(std::strtoull(skip.c_str(), nullptr, 16));
}

Renderer::FrameSave Renderer::ChooseFrameSave(std::chrono::steady_clock::time_point now) const {
    FrameSave choice;
    choice.cycle_step = !cycle_steps.empty() && !cycle_step_saved && now - cycle_step_start >= kCycleStepDue;
    if (dumping) {
        choice.dump = true;
        choice.save = true;
        if (dump_step == 0) {
            choice.name = "shown";
            choice.last = FLAGS_native_renderer_dump_every_storage_().get() <= 0;
        } else {
            choice.name = dump_steps[dump_step - 1].name;
            choice.last = false;
        }
    } else if (choice.cycle_step) {
        choice.save = true;
        choice.name = fmt::format("{:02}_{}", cycle_step, cycle_steps[cycle_step].name);
        choice.last = false;
    }
    return choice;
}

void Renderer::AdvanceDumpAndCycle(const FrameSave& choice, std::chrono::steady_clock::time_point now) {
    if (choice.cycle_step) {
        vk::vkQueueWaitIdle(queue);
        // qel-fix: a frame saved for a dump and a cycle step at once goes
        // into both folders; writing lets the frame's images go, so the
        // cycle's write keeps them for the dump's.
        passes->WriteDump(cycle_dir, !choice.dump);
        cycle_step_saved = true;
    }
    if (!cycle_steps.empty() && now - cycle_step_start > kCycleStepLength) {
        ++cycle_step;
        cycle_step_start = now;
        cycle_step_saved = false;
        if (cycle_step >= cycle_steps.size()) {
            cycle_steps.clear();
            passes->set_skip_pixel_shader(0);
            base::Log(base::LogLevel::kInfo, "native renderer: cycle done");
        }
    }

    if (!choice.dump) return;
    vk::vkQueueWaitIdle(queue);
    passes->WriteDump(dump_dir);
    if (dump_step == 0 && FLAGS_native_renderer_dump_every_storage_().get() <= 0) {
        for (uint64_t hash : passes->main_view_pixel_shaders()) dump_steps.push_back({SkipName(hash), 0, 0, hash});
        dump_steps.push_back({"hide_memory", 1, 0, 0});
        dump_steps.push_back({"hide_resolved", 3, 0, 0});
    }
    ++dump_step;
    if (dump_steps.size() >= dump_step) {
        const DumpStep& next = dump_steps[dump_step - 1];
        passes->set_debug_hide(next.hide, next.hide_argument);
        passes->set_skip_pixel_shader(next.skip_pixel_shader);
    } else {
        passes->set_debug_hide(0, 0);
        passes->set_skip_pixel_shader(0);
        dumping = false;
    }
}

}  // namespace native
