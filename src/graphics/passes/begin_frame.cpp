// The passes' frame start: the per-frame state reset, the guest memory
// mirrors brought up to date once per tick, and this frame's descriptor
// pools reset.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/vulkan_table.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"

namespace native {
namespace {

// Whether a debugging aid needs every write kept or checked per draw.
bool MirrorChecksOn(const Passes::State::Switches& s) {
    return s.check_mirror_frames || s.check_late_writes || s.check_clobbers || s.verify_mirror || s.log_index_ranges;
}

// Copies a mirror's pending ranges from guest physical memory, each clamped
// to the physical 512 MiB, and empties the list.
void CopyPending(Passes::State& s, Passes::State::GuestMirror& mirror) {
    for (const PhysicalRange& range : mirror.pending) {
        const uint32_t end = std::min<uint64_t>(range.end, kMirrorPhysicalSize);
        if (end <= range.begin) continue;
        std::memcpy(mirror.mapped + range.begin, PhysicalByte(s.guest_base, range.begin), end - range.begin);
        ++s.mirror_copies;
        s.mirror_bytes += end - range.begin;
    }
    mirror.pending.clear();
}

// Waits until the frame in flight on the other slot, which reads the read
// mirror, is done: by its fence, or, without one, by the whole queue.
void WaitForFrameInFlight(const Passes::State& s) {
    if (s.in_flight_fence != VK_NULL_HANDLE) {
        vk::vkWaitForFences(s.context.device, 1, &s.in_flight_fence, VK_TRUE, UINT64_MAX);
    } else {
        vk::vkQueueWaitIdle(s.context.queue);
    }
}

}  // namespace

bool Passes::State::MirrorPerDraw() const {
    if (!mirror_by_tick) return true;
    if (MirrorChecksOn(switches) || Buffers_Logging()) return true;
    return Buffers_LogPhysicalWrites();
}

void Passes::State::UpdateMirrorsByTick(bool logic_list) {
    // The buffers module keeps its segments for the texture-write log too.
    Buffers_KeepSegments(MirrorChecksOn(switches) || Buffers_Logging() || Buffers_LogPhysicalWrites());

    ++tick_frames;
    new_ranges.clear();
    std::vector<WrittenRange> taken;
    Buffers_TakeMirrorWrites(taken);
    for (const WrittenRange& range : taken) new_ranges.push_back({range.start, range.end});
    for (GuestMirror& mirror : mirrors)
        mirror.pending.insert(mirror.pending.end(), new_ranges.begin(), new_ranges.end());

    const uint32_t other = read_mirror ^ 1;
    read_mirror_copy_due = false;
    if (other < mirrors.size() && read_mirror < mirrors.size()) {
        CopyPending(*this, mirrors[other]);
        // qel-fix: the frame still in flight on the other slot draws from
        // the read mirror; writing into it now would change what that frame
        // reads under it, and waiting for it here kept the two frames from
        // ever overlapping. A logic pass's list stops reading this mirror:
        // its ranges stay pending until the next frame start, when it is the
        // other mirror and the frame that read it is done. A render-only
        // list reads it: its ranges are copied at the frame's end, before
        // the submission, once the frame in flight is done (by its fence),
        // so this frame is recorded while that one runs. The mirror checks
        // compare this mirror with guest memory as the frame is recorded, so
        // with them on the copy is made here, after the same wait.
        if (mirror_to_both && !logic_list && !mirrors[read_mirror].pending.empty()) {
            if (MirrorChecksOn(switches)) {
                WaitForFrameInFlight(*this);
                CopyPending(*this, mirrors[read_mirror]);
            } else {
                read_mirror_copy_due = true;
            }
        }
        if (logic_list) {
            read_mirror = other;
            ++mirror_swaps;
        }
    }

    ranges_to_verify.clear();
    longest_range_to_verify = 0;
    if (switches.verify_mirror && read_mirror < mirrors.size()) {
        for (const PhysicalRange& range : mirrors[read_mirror].pending) {
            const uint32_t end = std::min<uint64_t>(range.end, kMirrorPhysicalSize);
            if (end <= range.begin) continue;
            ranges_to_verify.push_back({range.begin, end});
            longest_range_to_verify = std::max(longest_range_to_verify, end - range.begin);
        }
        std::sort(ranges_to_verify.begin(), ranges_to_verify.end(), [](const PhysicalRange& a, const PhysicalRange& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
    }
}

void Passes::BeginFrame(uint32_t frame) {
    State& s = *state_;
    s.SavePipelineCacheWhenDue(s.PipelineCount(), std::chrono::steady_clock::now());
    s.frame = frame;
    s.ResetConstantPlacement();
    // The bound-target marks and the last draw's target come here, with the
    // pipelines and draws. A new command buffer holds none of the last
    // draw's state.
    s.rendering_active = false;
    s.last_draw.valid = false;
    s.frame_main_view_pixel_shaders.clear();
    s.id_draws.clear();  // a frame not captured leaves none for the next
    s.front_buffer_target = nullptr;
    s.frame_resolves.clear();
    s.mirror_handled.clear();
    ++s.frames_begun;

    if (s.mirror_by_tick) s.UpdateMirrorsByTick(Renderer_ReplayingLogicList());
    if (Buffers_LogPhysicalWrites()) {
        Buffers_OnFrameStart([&s](uint32_t begin, uint32_t end) { return s.texture_cache.Holds(begin, end); });
    }

    // The texture-binding and shader-lookup logs count their frames here.
    // The index-range cache starts its frame (and, with its log on, takes the
    // pending writes and counts them).
    if (s.switches.log_texture_bindings) ++s.texture_binding_stats.frames;
    if (s.switches.log_shader_lookups) s.lookup_statistics.CountFrame();
    s.index_ranges.BeginFrame(s.switches.log_index_ranges);
    s.inline_bump = 0;
    s.BeginDiagnosticsFrame();
    // The dumps' recorded draws are emptied here, with their part. No
    // texture set of this ring's last frame holds once its pools are reset.
    s.ResetTextureSets();

    if (frame < s.rings.size()) {
        State::Ring& ring = s.rings[frame];
        for (size_t i = 0; i <= ring.last_texture_pool && i < ring.texture_pools.size(); ++i) {
            vk::vkResetDescriptorPool(s.context.device, ring.texture_pools[i], 0);
        }
        ring.last_texture_pool = 0;
    }
    if (frame < s.composition_pools.size()) vk::vkResetDescriptorPool(s.context.device, s.composition_pools[frame], 0);
    s.texture_cache.BeginFrame(frame);
}

// Just before the frame's submission: the read mirror's copies left by the
// frame start, once the frame in flight is done, then the texture cache's
// upload commands of this frame, ended, or null when it uploaded nothing.
VkCommandBuffer Passes::EndUploads() {
    State& s = *state_;
    if (s.read_mirror_copy_due) {
        s.read_mirror_copy_due = false;
        if (s.read_mirror < s.mirrors.size()) {
            WaitForFrameInFlight(s);
            CopyPending(s, s.mirrors[s.read_mirror]);
        }
    }
    return s.texture_cache.EndUploads();
}

}  // namespace native
