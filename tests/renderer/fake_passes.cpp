/*
 * Gives the passes' operations and the buffers' functions bodies that do no rendering. An
 * operation formats its name and arguments into a line of one shared record, and one that has a
 * result reads it from the same record. Takes move their answer out and leave it empty or zero, so
 * a second take finds nothing. A test resets the record, sets the answers, runs the renderer and
 * then compares the lines, which stand in call order.
 */
#include "fake_passes.h"

#include <utility>

#include <fmt/format.h>

#include "graphics/passes/passes.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"

namespace renderer_test {

FakePasses& Fake() {
    static FakePasses fake;
    return fake;
}

// Assigning a fresh record drops the lines and also restores the default answers, such as a
// successful Init and a 1280x720 picture.
void ResetFake() { Fake() = FakePasses{}; }

namespace {

// Taking fmt::format_string instead of plain text lets fmt check the placeholders against the
// argument types at compile time.
template <class... Args>
void Record(fmt::format_string<Args...> format, Args&&... args) {
    Fake().calls.push_back(fmt::format(format, std::forward<Args>(args)...));
}

// A command buffer handle is a pointer to an opaque struct, so it is turned into a number for the
// hexadecimal placeholders: handle 0x41 is logged as "0x41".
uint64_t Handle(VkCommandBuffer cmd) { return reinterpret_cast<uintptr_t>(cmd); }

}  // namespace
}  // namespace renderer_test

namespace native {

using renderer_test::Fake;
using renderer_test::Handle;
using renderer_test::Record;

bool Passes::Init(const DeviceContext& context, uint8_t* guest_base, uint32_t frames, float scale) {
    // The memory pointer is logged only as present or not, since a real address would change from
    // run to run.
    Record("Init {:#x} {} {} {}", reinterpret_cast<uintptr_t>(context.device), guest_base != nullptr, frames, scale);
    return Fake().init_result;
}

void Passes::BeginFrame(uint32_t frame) { Record("BeginFrame {}", frame); }

VkExtent2D Passes::EndFrame(VkCommandBuffer cmd, int show_resolve, bool capture, const std::string& name,
                            bool capture_resolves) {
    // Flags print as words, so a line reads "EndFrame 0x41 -1 false shown true".
    Record("EndFrame {:#x} {} {} {} {}", Handle(cmd), show_resolve, capture, name, capture_resolves);
    // The size the renderer then blits from, so a test changes the picture by setting this answer.
    return Fake().picture;
}

PassStats Passes::TakeStats() {
    Record("TakeStats");
    return std::exchange(Fake().stats, PassStats{});
}

VkCommandBuffer Passes::EndUploads() {
    Record("EndUploads");
    return Fake().uploads;
}

// The unnamed byte pointer is left out of the line here and in the operations below, so a test
// cannot check it.
void Passes::AfterDraw(VkCommandBuffer cmd, uint8_t*, uint32_t command, uint32_t records, uint32_t count) {
    Record("AfterDraw {:#x} {} {:#x} {}", Handle(cmd), command, records, count);
}

void Passes::AfterClear(VkCommandBuffer cmd, uint8_t*, uint32_t records, uint32_t count) {
    Record("AfterClear {:#x} {:#x} {}", Handle(cmd), records, count);
}

void Passes::BeginTiling(VkCommandBuffer cmd, uint8_t*, uint32_t record) {
    Record("BeginTiling {:#x} {:#x}", Handle(cmd), record);
}

void Passes::EndTiling() { Record("EndTiling"); }

void Passes::AfterResolve(VkCommandBuffer cmd, uint8_t*, uint32_t records, uint32_t count) {
    Record("AfterResolve {:#x} {:#x} {}", Handle(cmd), records, count);
}

void Passes::TiledResolve(VkCommandBuffer cmd, uint8_t*, uint32_t device, uint32_t flags, uint32_t source,
                          uint32_t texture, uint32_t point, uint32_t colour, float depth, uint32_t index,
                          uint32_t tiles) {
    // The handle and the six values after it are in hexadecimal; depth, index and tiles are
    // decimal.
    Record("TiledResolve {:#x} {:#x} {:#x} {:#x} {:#x} {:#x} {:#x} {} {} {}", Handle(cmd), device, flags, source,
           texture, point, colour, depth, index, tiles);
}

void Passes::InlineDraw(VkCommandBuffer cmd, uint8_t*, uint32_t primitive, uint32_t vertices, uint32_t stride,
                        uint32_t data) {
    Record("InlineDraw {:#x} {} {} {} {:#x}", Handle(cmd), primitive, vertices, stride, data);
}

void Passes::FrontBufferResolve(VkCommandBuffer cmd, uint8_t*, uint32_t device, uint32_t texture) {
    Record("FrontBufferResolve {:#x} {:#x} {:#x}", Handle(cmd), device, texture);
}

void Passes::DrawMovie(VkCommandBuffer cmd, uint8_t*, uint32_t device, const MoviePlanes& planes) {
    Record("DrawMovie {:#x} {:#x} {}x{} {:#x} {:#x} {:#x}", Handle(cmd), device, planes.width, planes.height,
           reinterpret_cast<uintptr_t>(planes.y), reinterpret_cast<uintptr_t>(planes.cb),
           reinterpret_cast<uintptr_t>(planes.cr));
}

void Passes::WriteDump(const std::string& folder, bool release) {
    // Releasing gives just the folder; otherwise the line ends in " kept".
    Record("WriteDump {}{}", folder, release ? "" : " kept");
}

// Hands out a reference into the record, so a later ResetFake changes what the holder sees.
const std::vector<uint64_t>& Passes::main_view_pixel_shaders() const { return Fake().pixel_shaders; }

// The shader reports' takes are not written down as calls: the report's
// tests look at what reached the log.
std::string Passes::TakeShaderLookups() { return std::exchange(Fake().shader_lookups, {}); }
std::string Passes::TakeInterfaces() { return std::exchange(Fake().interfaces, {}); }
std::vector<std::string> Passes::TakeDeclarationLines() { return std::exchange(Fake().declaration_lines, {}); }
std::string Passes::TakeMirrorByTick() { return std::exchange(Fake().mirror_by_tick, {}); }
std::string Passes::TakeClobbers() { return std::exchange(Fake().clobbers, {}); }
std::string Passes::TakeLateWrites() { return std::exchange(Fake().late_writes, {}); }
std::string Passes::TakeMirrorChanges() { return std::exchange(Fake().mirror_changes, {}); }
std::string Passes::TakeIndexRanges() { return std::exchange(Fake().index_ranges, {}); }
std::string Passes::TakeTextureBindings() { return std::exchange(Fake().texture_bindings, {}); }
std::vector<std::string> Passes::TakeWatchLines(uint64_t& changed, uint64_t& watched) {
    // Both counts are overwritten even when nothing was set, so the caller never keeps an older
    // number.
    changed = std::exchange(Fake().watch_changed, 0);
    watched = std::exchange(Fake().watch_watched, 0);
    return std::exchange(Fake().watch_lines, {});
}

void Passes::set_skip_pixel_shader(uint64_t value) { Record("set_skip_pixel_shader {:#x}", value); }

void Passes::set_debug_hide(uint32_t hide, uint32_t argument) { Record("set_debug_hide {} {}", hide, argument); }

// The buffers' answers are constant: no range was ever written and the sequence stands still.
uint64_t Buffers_NewestWrite(uint32_t, uint32_t) { return 0; }
uint64_t Buffers_Sequence() { return 0; }
void Buffers_CollectMirrorWrites() {}
// Clears the list, because a caller that reuses its vector would otherwise take old ranges for new
// ones.
void Buffers_TakeNewWrites(std::vector<WrittenRange>& out) { out.clear(); }
Coverage Buffers_CoverageOf(uint32_t, uint32_t) { return {}; }
std::string buffers::Callers(const std::map<uint32_t, uint64_t>&) { return " none"; }

void Buffers_OnCommand(uint8_t*, uint32_t command_id, uint32_t slots, uint32_t slot_count) {
    // Kept apart from the calls, so tests that match the whole call list are not disturbed by
    // these notes.
    Fake().buffer_notes.push_back(fmt::format("{} {:#x} {}", command_id, slots, slot_count));
}

}  // namespace native
