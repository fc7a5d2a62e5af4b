// Device::CreateRingBuffers on the host: the command rings and their
// bookkeeping blocks from the title's allocator, without handing them to the
// kernel (no GPU reads them: the native renderer walks the kicked packets).
#include "graphics/resource_creation/creation.h"
#include "graphics/video_output/device_setup.h"
#include "graphics/video_output/guest_calls.h"
#include "graphics/device_state/register_shadow.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace graphics::video_output {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t kOutOfMemory = 0x8007000Eu;
constexpr uint32_t kPrimaryAttributes = 0xB5800000u;
constexpr uint32_t kSmallSecondaryAttributes = 0xB7800000u;
constexpr uint32_t kLargeSecondaryAttributes = 0x87800000u;
constexpr uint32_t kLargeSecondaryBytes = 0x80000u;
constexpr uint32_t kProgressAttributes = 0xA5800000u;
constexpr uint32_t kInterruptAttributes = 0x95800000u;
constexpr uint32_t kUncachedView = 0xC0000000u;

// The ring parameters, from their start (+72 of the presentation parameters);
// a size or count of 0 takes the default.
constexpr uint32_t kPrimarySize = 4, kPrimaryBuffer = 8, kSecondarySize = 12, kSecondaryBuffer = 16;
constexpr uint32_t kSegments = 20;
constexpr uint32_t kDefaultPrimaryBytes = 0x8000u;
constexpr uint32_t kDefaultSecondaryBytes = 0x200000u;
constexpr uint32_t kDefaultSegments = 32;

uint32_t OrDefault(uint32_t value, uint32_t fallback) { return value != 0 ? value : fallback; }

uint32_t Allocate(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t attributes, uint32_t site) {
    return CallGuest(ctx, base, &sub_822976F8, site, {size, attributes});
}

void Free(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t word, uint32_t site) {
    CallGuest(ctx, base, &sub_82297790, site, {load_be<uint32_t>(base, device + word), graphics::kDataFreeAttributes});
}

void Clear(uint8_t* base, uint32_t address, uint32_t size) {
    for (uint32_t offset = 0; offset < size; offset += 4) store_be<uint32_t>(base, address + offset, 0);
}

}  // namespace

uint32_t CreateRingBuffers(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t params) {
    GuestFrame frame(ctx, base, 128);
    if (load_be<uint32_t>(base, device + device_state::kCurrentFence) != 0) {
        CallGuest(ctx, base, &sub_8229F1B0, 0x8229F2B4, {device});
    }
    if (load_be<uint32_t>(base, device + setup::kRingStart) != 0) {
        CallGuest(ctx, base, &sub_822AC470, 0x8229F2E0,
                  {Physical(load_be<uint32_t>(base, device + setup::kRingStart)) + kUncachedView,
                   Physical(load_be<uint32_t>(base, device + setup::kRingEnd)) + kUncachedView});
    }

    Free(ctx, base, device, setup::kOwnedPrimaryRing, 0x8229F2F4);
    Free(ctx, base, device, setup::kOwnedSecondaryRing, 0x8229F304);
    Free(ctx, base, device, setup::kInterruptRecord, 0x8229F314);
    Free(ctx, base, device, setup::kProgressBlock, 0x8229F324);
    store_be<uint32_t>(base, device + setup::kOwnedPrimaryRing, 0);
    store_be<uint32_t>(base, device + setup::kOwnedSecondaryRing, 0);
    store_be<uint32_t>(base, device + setup::kWritePosition, 0);
    store_be<uint32_t>(base, device + setup::kSegmentEnd, 0);
    // qel-fix: the two bookkeeping blocks just given back are forgotten too;
    // the title left their words in place, so a device without new rings
    // kept naming freed memory (the packet walk reads the interrupt record).
    store_be<uint32_t>(base, device + setup::kProgressBlock, 0);
    store_be<uint32_t>(base, device + setup::kInterruptRecord, 0);
    if (params == 0) return 0;

    const uint32_t primary_size = OrDefault(load_be<uint32_t>(base, params + kPrimarySize), kDefaultPrimaryBytes);
    const uint32_t secondary_size = OrDefault(load_be<uint32_t>(base, params + kSecondarySize), kDefaultSecondaryBytes);
    const uint32_t segments = OrDefault(load_be<uint32_t>(base, params + kSegments), kDefaultSegments);
    const uint32_t segment_size = secondary_size / segments;

    uint32_t primary = load_be<uint32_t>(base, params + kPrimaryBuffer);
    if (primary == 0) {
        primary = Allocate(ctx, base, primary_size, kPrimaryAttributes, 0x8229F3A0);
        store_be<uint32_t>(base, device + setup::kOwnedPrimaryRing, primary);
    }
    uint32_t secondary = load_be<uint32_t>(base, params + kSecondaryBuffer);
    if (secondary == 0) {
        const uint32_t attributes =
            secondary_size < kLargeSecondaryBytes ? kSmallSecondaryAttributes : kLargeSecondaryAttributes;
        secondary = Allocate(ctx, base, secondary_size, attributes, 0x8229F3D0);
        store_be<uint32_t>(base, device + setup::kOwnedSecondaryRing, secondary);
    }
    if (primary == 0 || secondary == 0) return kOutOfMemory;

    const uint32_t progress = Allocate(ctx, base, setup::kProgressBlockSize, kProgressAttributes, 0x8229F3F8);
    store_be<uint32_t>(base, device + setup::kProgressBlock, progress);
    const uint32_t interrupt = Allocate(ctx, base, setup::kInterruptRecordSize, kInterruptAttributes, 0x8229F410);
    store_be<uint32_t>(base, device + setup::kInterruptRecord, interrupt);
    if (progress == 0 || interrupt == 0) return kOutOfMemory;
    Clear(base, progress, setup::kProgressBlockSize);
    Clear(base, interrupt, setup::kInterruptRecordSize);

    // qel-fix: a secondary ring smaller than one word has no last word; the
    // title's store landed in the four bytes before the ring.
    if (secondary_size >= 4) {
        store_be<uint32_t>(base, secondary + (secondary_size & ~3u) - 4, setup::kRingEndMarker);
    }

    // The first segment starts at the secondary ring's start; a packet may
    // start up to the segment's reserve for its closing packets.
    store_be<uint32_t>(base, device + setup::kRingPrimary, primary);
    store_be<uint32_t>(base, device + setup::kRingPrimarySize, primary_size);
    store_be<uint32_t>(base, device + setup::kRingStart, secondary);
    store_be<uint32_t>(base, device + setup::kRingEnd, secondary + secondary_size);
    store_be<uint32_t>(base, device + setup::kRingWord, segment_size);
    store_be<uint32_t>(base, device + setup::kSegmentCount, segments);
    store_be<uint32_t>(base, device + setup::kSegmentStart, secondary);
    store_be<uint32_t>(base, device + setup::kSegmentIndex, 0);
    for (uint32_t word = setup::kSegmentIndex + 4; word < setup::kRingWordsEnd; word += 4) {
        store_be<uint32_t>(base, device + word, 0);
    }
    store_be<uint32_t>(base, device + setup::kPrimaryWritePosition, primary);
    store_be<uint32_t>(base, device + setup::kWritePosition, secondary);
    store_be<uint32_t>(base, device + setup::kSegmentEnd, secondary + segment_size);
    store_be<uint32_t>(base, device + setup::kSegmentLimit, secondary + segment_size - setup::kSegmentReserve);
    const uint32_t write = load_be<uint32_t>(base, device + setup::kWritePosition);
    if (load_be<uint32_t>(base, device + setup::kSegmentLimit) < write) {
        const uint32_t next = CallGuest(ctx, base, &sub_8229EF48, 0x8229F4E8, {device});
        store_be<uint32_t>(base, device + setup::kWritePosition, next);
    }

    CallGuest(ctx, base, &sub_8229F0E0, 0x8229F500, {device});
    return 0;
}

}  // namespace graphics::video_output
