#include "post_effects/target_filter.h"

#include <algorithm>
#include <cstring>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_overrides.h"
#include "graphics/resource_creation/creation.h"
#include "guest/byte_order.h"
#include "post_effects/once_lines.h"
#include "records/post_effects.h"

namespace post_effects {

namespace {
using guest::load_be;
using guest::store_be;
namespace fx = effect;
namespace tf = target_filter;

// The base part's words the constructors clear, in the translated order.
constexpr uint32_t kClearedWords[] = {fx::kNoHistory, fx::kUpdated, fx::kOff, fx::kVerticesUsed, fx::kBank,
                                      tf::kSurface};

// True when the frame, or any byte of [address, address + length), may lie
// in memory the other shares; the range may pass from one view into the
// next below 2^32, so each of its pieces is tested on its own.
bool FrameMeets(uint32_t frame, uint32_t address, uint32_t length) {
    if (!c_runtime::InOneView(frame, frames::kTargetFilter)) return true;
    const uint64_t end = uint64_t{address} + length;
    for (uint64_t at = address; at < end;) {
        const auto piece = static_cast<uint32_t>(at);
        const uint64_t piece_end = std::min(end, c_runtime::ViewEnd(c_runtime::ViewOf(piece)));
        if (c_runtime::MayShare(frame, frames::kTargetFilter, piece, static_cast<uint32_t>(piece_end - at)))
            return true;
        at = piece_end;
    }
    return false;
}

// True when the constructor may run here: the tests are all made before
// anything is written.
bool MayConstruct(uint32_t frame, uint32_t record, uint32_t descriptor) {
    const uint32_t copy = record + fx::kDescriptor;
    // Computed in 64 bits: a record whose + 4 wraps past 2^32 is refused too.
    if (uint64_t{record} + fx::kDescriptor > c_runtime::kLastNativeDestination) return false;
    if (c_runtime::MayShare(copy, descriptor::kSize, descriptor, descriptor::kSize)) return false;
    // The title's memcpy reports such a copy, with its return address.
    if (c_runtime::CopyReachesRecorder(copy)) return false;
    // The translated constructor keeps its return address and r31 at the
    // frame's top before it copies; a record or descriptor over the frame
    // would see those words.
    // (The record ends below 2^32 here.)
    if (FrameMeets(frame, record, tf::kSize)) return false;
    if (FrameMeets(frame, descriptor, descriptor::kSize)) return false;
    return true;
}

}  // namespace

std::optional<uint32_t> TargetFilterConstruct(uint8_t* base, uint32_t frame, uint32_t record, uint32_t descriptor) {
    guest::LogRunning(once::kTargetFilterConstruct);
    // qel-fix: the title's native wrote the base table word before its
    // second test; a declining native writes nothing, so both tests come
    // first (the translated constructor then writes the same words).
    if (!MayConstruct(frame, record, descriptor)) return std::nullopt;

    // The words in the translated order, so that a descriptor just below the
    // record copies the table word as the title's memcpy would.
    store_be<uint32_t>(base, record + fx::kTable, fx::kBaseClassTable);
    std::memcpy(base + record + fx::kDescriptor, base + descriptor, descriptor::kSize);
    store_be<uint32_t>(base, record + fx::kFirstRecord, fx::kFirstRecordValue);
    store_be<uint32_t>(base, record + fx::kTable, tf::kTable);
    for (const uint32_t offset : kClearedWords) store_be<uint32_t>(base, record + offset, 0u);
    const uint32_t params = frame + frames::kSurfaceParams;
    for (uint32_t i = 0; i < frames::kSurfaceParamsSize; i += 4) store_be<uint32_t>(base, params + i, 0u);

    const uint32_t width = load_be<uint32_t>(base, record + fx::kWidth);
    const uint32_t height = load_be<uint32_t>(base, record + fx::kHeight);
    const uint32_t surface = graphics::CreateSurface(base, width, height, tf::kSurfaceFormat, 0, params);
    store_be<uint32_t>(base, record + tf::kSurface, surface);
    return record;
}

}  // namespace post_effects
