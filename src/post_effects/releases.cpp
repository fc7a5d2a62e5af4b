/*
 * Gives up a render texture reference and a surface, each reached through a guest word that holds
 * its address. The texture release makes its declining tests before its first store, so an absent
 * answer leaves the record and the word as they were. The surface release keeps a strict order:
 * lock the device, release, clear the word, unlock.
 */
#include "post_effects/releases.h"

#include "graphics/video_output.h"
#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "post_effects/once_lines.h"
#include "records/post_effects.h"

namespace post_effects {

namespace {
using guest::load_be;
using guest::store_be;
namespace rt = render_texture;
}  // namespace

std::optional<uint32_t> RenderTexturesRelease(uint8_t* base, uint32_t word) {
    guest::LogRunning(once::kRenderTexturesRelease);
    const uint32_t record = load_be<uint32_t>(base, word);
    // qel-fix: an empty word holds no record; the title's release would read
    // a count at guest 20 and free what guest 24 and 28 hold.
    if (record == 0) return std::nullopt;
    const uint32_t count = load_be<uint32_t>(base, record + rt::kCount);
    const uint32_t header = load_be<uint32_t>(base, record + rt::kHeader);
    const bool is_private = load_be<uint32_t>(base, record + rt::kIndex) == rt::kPrivate;
    // The header is freed only with the last reference, so only a count of 1 needs this test: at 2
    // the count just drops to 1.
    if (count == 1 && !memory::IsHeapBlock(header)) return std::nullopt;
    // A private record is deleted below whatever its count, so this test does not depend on the
    // count.
    if (is_private && !memory::IsHeapBlock(record)) return std::nullopt;

    guest::LogRunning(once::kRenderTextureRelease);
    // A count of 0 stays 0 instead of wrapping to 0xFFFFFFFF.
    if (count != 0) {
        store_be<uint32_t>(base, record + rt::kCount, count - 1);
        if (count == 1) {
            memory::FreePhysical(load_be<uint32_t>(base, record + rt::kMemory));
            memory::crt::OperatorDelete(header);
            // A record that is not private outlives its memory, so both addresses are cleared;
            // these stores must come before the record itself is deleted.
            store_be<uint32_t>(base, record + rt::kMemory, 0u);
            store_be<uint32_t>(base, record + rt::kHeader, 0u);
        }
    }
    if (is_private) {
        memory::crt::OperatorDelete(record);
        store_be<uint32_t>(base, word, 0u);
    }
    return record;
}

uint32_t ReleaseSurface(uint8_t* base, uint32_t frame, uint32_t word, const SurfaceCalls& calls) {
    guest::LogRunning(once::kReleaseSurface);
    // qel-fix: an empty word holds no surface; Resource::Release(0) would
    // drop a count at guest 0.
    if (load_be<uint32_t>(base, word) == 0) return 0;
    const uint32_t device = frame + frames::kReleaseSurfaceDevice;
    // The device goes into the guest frame because UnlockDevice is handed the address of this
    // word, not the device.
    store_be<uint32_t>(base, device, graphics::video_output::LockDevice(base, calls.video_output(0)));
    calls.release(load_be<uint32_t>(base, word));
    store_be<uint32_t>(base, word, 0u);
    const uint32_t video_output = calls.video_output(1);
    graphics::video_output::UnlockDevice(base, video_output, device);
    return video_output;
}

}  // namespace post_effects
