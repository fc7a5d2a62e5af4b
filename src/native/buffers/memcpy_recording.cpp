// What the title's memcpy tells the buffers module of each copy, after the
// bytes are in place: a copy into a known buffer object's header (while the
// buffers log is on), and every copy into the physical views as a pending
// write. Installed on the override's recorder hook before main; copies below
// the physical views reach it only while the buffers log has buffer objects
// to check them against.
#include "native/buffers/memcpy_recording.h"

#include <atomic>

#include "base/log.h"
#include "c_runtime/mem_overrides.h"
#include "graphics/renderer/start_failed_hook.h"
#include "native/buffers/buffer_objects.h"
#include "native/buffers/buffers.h"
#include "native/flags.h"

namespace native::buffers {
namespace {

Allowance& HeaderMessages() {
    static Allowance* const allowance = new Allowance(100);
    return *allowance;
}

[[gnu::noinline]] void CheckHeaders(uint32_t destination, uint32_t source, uint32_t count, uint32_t writer) {
    const std::optional<uint32_t> header = Headers().CountCopy(destination, count);
    if (header && HeaderMessages().Take()) {
        base::Log(base::LogLevel::kInfo,
                  "native renderer: buffers: memcpy {:08X} <- {:08X}, {} bytes, from {:08X}: into the header of buffer "
                  "{:08X}",
                  destination, source, count, writer, *header);
    }
}

void RecordCopy(uint32_t destination, uint32_t source, uint32_t count, uint32_t writer) {
    if (count == 0) return;
    if (FLAGS_native_renderer_log_buffers_storage_().get()) [[unlikely]]
        CheckHeaders(destination, source, count, writer);
    if (destination < kPhysicalViewsStart) return;
    const uint32_t start = PhysicalAddressOf(destination);
    // qel-fix: a count that runs past the top of the address space ends the
    // range at the top instead of wrapping it below its start.
    Recording().Append({start, RangeEnd(start, count), writer});
}

std::atomic<bool> g_hear_below{false};

const bool kInstalled = [] {
    InstallRecorder();
    return true;
}();

}  // namespace

c_runtime::GuestCopyRecorder InstalledRecorder() { return kInstalled ? &RecordCopy : nullptr; }

void InstallRecorder() {
    native::on_renderer_start_failed = &native::Buffers_OnRendererFailed;
    c_runtime::SetGuestCopyRecorder(&RecordCopy,
                                    g_hear_below.load(std::memory_order_relaxed) ? 0 : kPhysicalViewsStart);
}

void HearCopiesBelowThePhysicalViews(bool hear) {
    if (g_hear_below.exchange(hear, std::memory_order_relaxed) == hear) return;
    c_runtime::SetGuestCopyRecorderFloor(hear ? 0 : kPhysicalViewsStart);
}

}  // namespace native::buffers
