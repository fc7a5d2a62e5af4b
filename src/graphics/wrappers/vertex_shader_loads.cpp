// The override of the graphics library's vertex shader load (sub_822AE340:
// r3 the shader object, r4 where the library writes the loaded microcode, r5
// the vertex declaration or 0).
#include "graphics/wrappers/vertex_shader_loads.h"

#include <atomic>
#include <mutex>

#include "base/log.h"
#include "command_list/reports.h"
#include "graphics/physical_memory.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace native {
namespace {

constexpr uint32_t kMicrocodeAddress = 0x30;  // the object's current microcode
constexpr uint32_t kMicrocodeSize = 0x258;    // the object's microcode size in bytes
constexpr uint32_t kDeclarationId = 0x30;
constexpr uint64_t kGuestSpace = 0x100000000;

std::mutex g_loads_mutex;
uint32_t g_load_count = 0;
VertexShaderLoadNote g_last_load;
LoadedVertexShaderRecord g_loaded;
uint32_t g_refused = 0;
std::atomic<uint32_t> g_refusal_reports{0};

uint32_t DeclarationId(uint8_t* base, uint32_t declaration) {
    return declaration ? guest::load_be<uint32_t>(base, declaration + kDeclarationId) : 0;
}

}  // namespace

uint32_t VertexShaderLoadCount() {
    std::lock_guard lock(g_loads_mutex);
    return g_load_count;
}

VertexShaderLoadNote LastVertexShaderLoad() {
    std::lock_guard lock(g_loads_mutex);
    return g_last_load;
}

LoadedVertexShaderRecord LoadedVertexShader() {
    std::lock_guard lock(g_loads_mutex);
    return g_loaded;
}

uint32_t RefusedVertexShaderCopies() {
    std::lock_guard lock(g_loads_mutex);
    return g_refused;
}

void ResetVertexShaderLoads() {
    std::lock_guard lock(g_loads_mutex);
    g_load_count = 0;
    g_last_load = {};
    g_loaded = {};
    g_refused = 0;
    g_refusal_reports = 0;
}

}  // namespace native

extern "C" void sub_822AE340(PPCContext& ctx, uint8_t* base) {
    const auto object = static_cast<uint32_t>(ctx.r3);
    const auto destination = static_cast<uint32_t>(ctx.r4);
    const auto declaration = static_cast<uint32_t>(ctx.r5);
    const uint32_t microcode_before = guest::load_be<uint32_t>(base, object + native::kMicrocodeAddress);
    {
        std::lock_guard lock(native::g_loads_mutex);
        ++native::g_load_count;
        native::g_last_load = {object, declaration, native::DeclarationId(base, declaration)};
    }

    __imp__sub_822AE340(ctx, base);

    std::lock_guard lock(native::g_loads_mutex);
    if (destination == microcode_before) {
        native::g_loaded.object = 0;
        return;
    }
    native::g_loaded.object = object;
    native::g_loaded.declaration_id = native::DeclarationId(base, declaration);
    const uint32_t size = guest::load_be<uint32_t>(base, object + native::kMicrocodeSize);
    // qel-fix: the size is a word of the object in guest memory; a copy that
    // would run past the guest's 4 GiB or past the physical window's size is
    // not made (the load keeps no microcode and is counted), so no host read
    // leaves the guest window.
    if (size > native::kPhysicalSize || uint64_t{destination} + size > native::kGuestSpace) {
        ++native::g_refused;
        native::g_loaded.microcode.clear();
        if (command_list::AdmitReport(native::g_refusal_reports, "vertex shader loads past guest memory")) {
            base::Log(base::LogLevel::kWarning,
                      "native renderer: a vertex shader load of {} bytes at {:08X} runs past guest memory; its "
                      "microcode is not kept",
                      size, destination);
        }
        return;
    }
    native::g_loaded.microcode.assign(base + destination, base + destination + size);
}
