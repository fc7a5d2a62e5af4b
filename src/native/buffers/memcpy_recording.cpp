// What the title's memcpy tells the buffers module of each copy, after the
// bytes are in place: a copy into a known buffer object's header (while the
// buffers log is on), every copy into the physical views as a pending write,
// and, while the physical-write log is on, each such copy as a logged write
// with whether its destination already held those bytes (looked at before
// the copy). Installed on the override's recorder hook before main; copies below
// the physical views reach it only while the buffers log has buffer objects
// to check them against.
#include "native/buffers/memcpy_recording.h"

#include <atomic>
#include <cstring>

#include "base/log.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_overrides.h"
#include "frame_pacing/pass_facts.h"
#include "graphics/renderer/start_failed_hook.h"
#include "native/buffers/buffer_objects.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"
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

// ---- The physical-write log's side (native_renderer_log_physical_writes).

// Whether the destination already holds the source's bytes.
bool SameBytes(const uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    // qel-fix: a range that runs past the top of the address space is not
    // compared (it counts as changed), so that no host read leaves the 4 GiB
    // guest window.
    if (uint64_t{destination} + count > c_runtime::kAddressSpaceEnd ||
        uint64_t{source} + count > c_runtime::kAddressSpaceEnd)
        return false;
    return std::memcmp(base + destination, base + source, count) == 0;
}

// 1: the destination held the source's bytes, 0: it did not, -1: not logged.
int LookBeforeCopy(const uint8_t* base, uint32_t destination, uint32_t source, uint32_t count) {
    if (count == 0 || destination < kPhysicalViewsStart || !Buffers_LogPhysicalWrites()) return -1;
    return SameBytes(base, destination, source, count) ? 1 : 0;
}

// The thread's number for the log: 0 for the thread that runs the passes,
// else one of its own, taken on its first logged write.
uint16_t LogThreadNumber(bool runs_the_passes) {
    if (runs_the_passes) return 0;
    static std::atomic<uint16_t> next{1};
    thread_local const uint16_t mine = next.fetch_add(1, std::memory_order_relaxed);
    return mine;
}

void LogAfterCopy(int same, uint32_t destination, uint32_t count, uint32_t writer) {
    LoggedWrite write;
    write.start = PhysicalAddressOf(destination);
    write.end = RangeEnd(write.start, count);
    write.writer = writer;
    const uint64_t phase = Buffers_PhaseWord();
    write.frame = static_cast<uint32_t>(phase >> 1);
    write.while_recording = static_cast<uint8_t>(phase & 1);
    bool render_only = false, runs_the_passes = false;
    frame_pacing::GameMessages_PassFromAnyThread(write.pass, render_only, runs_the_passes);
    write.render_only = render_only;
    write.thread = LogThreadNumber(runs_the_passes);
    write.same_contents = static_cast<uint8_t>(same);
    Buffers_LogWrite(write);
}

constexpr c_runtime::GuestCopyLook kPhysicalWriteLook{&LookBeforeCopy, &LogAfterCopy};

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

void WatchPhysicalWrites() {
    if (c_runtime::InstalledGuestCopyLook() != &kPhysicalWriteLook) c_runtime::SetGuestCopyLook(&kPhysicalWriteLook);
}

void HearCopiesBelowThePhysicalViews(bool hear) {
    if (g_hear_below.exchange(hear, std::memory_order_relaxed) == hear) return;
    c_runtime::SetGuestCopyRecorderFloor(hear ? 0 : kPhysicalViewsStart);
}

}  // namespace native::buffers
