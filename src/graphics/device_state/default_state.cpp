/*
 * Resets the device record in guest memory from two tables in the title's data, and marks its
 * dirty words. SetDefaultState runs the setter each table entry names, as a native where one is
 * found by address and otherwise as guest code through DeviceCalls. It then makes the built-in
 * vertex declaration current and restores a few fixed words. The GPR split comes last, because it
 * flushes whatever register blocks the earlier steps left dirty.
 */
#include "graphics/device_state/default_state.h"

#include "c_runtime/setup_functions.h"
#include "graphics/device_state/bindings.h"
#include "graphics/device_state/gpr.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/targets.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

using guest::load_be;
using guest::store_be;

struct DefaultEntry {
    uint32_t word0;
    uint32_t setter;
    uint32_t value;
};
// Entries are 12 bytes apart, so entry 2 is read from table + 24, + 28 and + 32.
DefaultEntry ReadEntry(const uint8_t* base, uint32_t table, uint32_t i) {
    const uint32_t at = table + kDefaultEntrySize * i;
    return {load_be<uint32_t>(base, at), load_be<uint32_t>(base, at + 4), load_be<uint32_t>(base, at + 8)};
}

// Device::SetFVF for the position-only code: the built-in declaration's
// fields, made current.
void SetPositionOnlyFvf(uint8_t* base, uint32_t device) {
    // Both names are logged because this one body does the work of both guest functions.
    QEL_LOG_ONCE("sub_822AA0E8 Device::SetFVF");
    QEL_LOG_ONCE("sub_822A6A88 VertexDeclaration::FromFvf");
    store_be<uint32_t>(base, device + kFvf, kPositionOnlyFvf);
    const uint32_t d = device + kBuiltInDeclaration;
    store_be<uint32_t>(base, d + 0x00, 5);
    store_be<uint32_t>(base, d + 0x04, 1);
    store_be<uint32_t>(base, d + 0x18, 1);
    store_be<uint32_t>(base, d + 0x1C, 0);
    store_be<uint32_t>(base, d + 0x30, 0);
    // Element 0: stream 0, offset 0, three floats of position.
    store_be<uint16_t>(base, d + 0x34, 0);
    store_be<uint16_t>(base, d + 0x36, 0);
    store_be<uint32_t>(base, d + 0x38, 0x002A23B9u);
    for (uint32_t k = 0; k < 3; ++k) store_be<uint8_t>(base, d + 0x3C + k, 0);
    // The end element.
    store_be<uint32_t>(base, d + 0x40, 0x00FF0000u);
    store_be<uint32_t>(base, d + 0x44, 0xFFFFFFFFu);
    store_be<uint32_t>(base, d + 0x48, 0);
    // The current declaration becomes the address of the fields just written, which lie inside the
    // device record itself.
    store_be<uint32_t>(base, device + kVertexDeclaration, d);
    MarkDirty(base, device, kRegistersDirty0, uint64_t{1} << kUpdateVertexFormatBit);
}

}  // namespace

void SetDefaultState(uint8_t* base, uint32_t device, const DeviceCalls& calls) {
    QEL_LOG_ONCE("sub_822ACB90 Device::SetDefaultState");
    // Taken before any setter runs, so that SetPresentInterval below puts back the value found on
    // entry.
    const uint32_t present_interval = load_be<uint32_t>(base, device + kPresentIntervalValue);
    for (uint32_t i = 0; i < kRenderStateCount; ++i) {
        const DefaultEntry entry = ReadEntry(base, kDefaultRenderStates, i);
        store_be<uint32_t>(base, device + kRenderStateSetters + 4 * i, entry.setter);
        store_be<uint32_t>(base, device + kRenderStateSecondWords + 4 * i, entry.word0);
        if (const StateSetter native = FindRenderStateNative(entry.setter)) {
            native(base, device, entry.value);
        } else if (entry.setter != c_runtime::kEmptyDestructor) {
            // kEmptyDestructor is stored as the state's setter like any other address, but it is
            // not called.
            calls.call_guest_setter(entry.setter, entry.value, 0);
        }
    }
    for (uint32_t s = 0; s < kSamplerCount; ++s) {
        for (uint32_t j = 0; j < kSamplerStateCount; ++j) {
            const DefaultEntry entry = ReadEntry(base, kDefaultSamplerStates, j);
            store_be<uint32_t>(base, device + kSamplerStateSetters + 4 * j, entry.setter);
            store_be<uint32_t>(base, device + kSamplerStateSecondWords + 4 * j, entry.word0);
            if (const SamplerSetter native = FindSamplerStateNative(entry.setter)) {
                native(base, device, s, entry.value);
            } else if (entry.setter != c_runtime::kEmptyDestructor) {
                calls.call_guest_setter(entry.setter, s, entry.value);
            }
        }
        // Sampler 0 gets bit 43 and each later sampler the bit below: sampler 3 has 0x10000000000,
        // bit 40.
        const uint64_t mask = 0x80000000000ull >> s;
        if (!SetTexture(base, device, s, 0, mask)) calls.guest_set_texture(s, 0, mask);
    }
    store_be<uint32_t>(base, device + kBuiltInDeclaration, 5);
    store_be<uint32_t>(base, device + kBuiltInDeclaration + 4, 1);
    SetRegisterF01Bits(base, device, 2);
    SetPositionOnlyFvf(base, device);
    SetPresentInterval(base, device, present_interval);
    store_be<uint32_t>(base, device + kDefaultWord2, 0);
    UpdatePredicatedTiling(base, device);
    store_be<uint32_t>(base, device + kDefaultWord1, 0);
    store_be<uint32_t>(base, device + kClearedWord0, 0);
    store_be<uint32_t>(base, device + kClearedWord1, 0);
    store_be<uint32_t>(base, device + kDefaultWord0, 0xFFFFFFFFu);
    // Counts of 0 and 0 select kDefaultGprAllocation, 0x00040400, which is 64 registers for each
    // side.
    if (!(load_be<uint8_t>(base, device + kTilingFlag) & kKeepGprSplit)) SetShaderGprAllocation(base, device, 0, 0, calls);
}

void DirtyAllState(uint8_t* base, uint32_t device, uint32_t keep_f01) {
    QEL_LOG_ONCE("sub_822A3B90 Device::DirtyAllState");
    // A keep_f01 of 0 passes bits 12 and 13 of the stored word to SetRegisterF01Bits: 0x2000 gives
    // 2.
    if (keep_f01 == 0)
        SetRegisterF01Bits(base, device, (load_be<uint32_t>(base, device + kRegisterF01) >> 12) & 3u);
    // The bound is inclusive and the step is one 64-bit word, so the five dirty words have to stay
    // adjacent, with kVertexConstantsDirty first and kRegistersDirty2 last.
    for (uint32_t word = kVertexConstantsDirty; word <= kRegistersDirty2; word += 8)
        store_be<uint64_t>(base, device + word, ~uint64_t{0});
}

}  // namespace graphics::device_state
