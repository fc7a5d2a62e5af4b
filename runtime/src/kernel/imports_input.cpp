// The title's three pad calls, answered over the pads the application gives
// the runtime (kivo/xam_input.h):
//   XamInputGetState(user, flags, state*)            r3, r4, r5
//   XamInputGetCapabilities(user, flags, caps*)      r3, r4, r5
//   XamInputSetState(user, flags, vibration*)        r3, r4, r5
// Each answers a result code in r3. The guest records are big-endian: the
// state {u32 packet, u16 buttons, u8 two triggers, s16 four thumbs}, the
// capabilities {u8 type, u8 subtype, u16 flags, u16 buttons, u8 two
// triggers, s16 four thumbs, u16 two motors}, the vibration {u16 left, u16
// right}. Without pads every user is not connected and nothing is written.
#include <atomic>
#include <cstdint>

#include "kernel/guest_bytes.h"
#include "kernel/safe_point.h"
#include "kivo/logging.h"
#include "kivo/ppc_context.h"
#include "kivo/xam_input.h"

namespace kivo::xam_input {
namespace {

std::atomic<const Pads*>& ThePads() {
    static std::atomic<const Pads*> pads{nullptr};
    return pads;
}

// The pads for a call that must have a record: a null record is refused
// with a line (0xA0), and without pads the user is not connected (0x48F);
// either way r3 holds the answer and no pads are given.
const Pads* PadsForRecord(PPCContext& ctx, const char* call, uint32_t user, uint32_t record) {
    if (record == 0) {
        if (auto* logger = GetLoggerRaw(log::core())) logger->error("{}: no record for user {}", call, user);
        ctx.r3 = kBadArguments;
        return nullptr;
    }
    const Pads* pads = ThePads().load();
    if (pads == nullptr) ctx.r3 = kNotConnected;
    return pads;
}

// Guest addresses wrap at 2^32: every field's address is taken in 32 bits.
void StoreGamepad(uint8_t* base, uint32_t at, const PadGamepad& g) {
    kernel::store_be<uint16_t>(base, at, g.buttons);
    kernel::store_be<uint8_t>(base, at + 2, g.left_trigger);
    kernel::store_be<uint8_t>(base, at + 3, g.right_trigger);
    kernel::store_be<uint16_t>(base, at + 4, static_cast<uint16_t>(g.thumb_lx));
    kernel::store_be<uint16_t>(base, at + 6, static_cast<uint16_t>(g.thumb_ly));
    kernel::store_be<uint16_t>(base, at + 8, static_cast<uint16_t>(g.thumb_rx));
    kernel::store_be<uint16_t>(base, at + 10, static_cast<uint16_t>(g.thumb_ry));
}

void StoreState(uint8_t* base, uint32_t at, const PadState& s) {
    kernel::store_be<uint32_t>(base, at, s.packet);
    StoreGamepad(base, at + 4, s.gamepad);
}

void StoreCapabilities(uint8_t* base, uint32_t at, const PadCapabilities& c) {
    kernel::store_be<uint8_t>(base, at, c.type);
    kernel::store_be<uint8_t>(base, at + 1, c.subtype);
    kernel::store_be<uint16_t>(base, at + 2, c.flags);
    StoreGamepad(base, at + 4, c.gamepad);
    kernel::store_be<uint16_t>(base, at + 16, c.left_motor);
    kernel::store_be<uint16_t>(base, at + 18, c.right_motor);
}

}  // namespace

void SetPads(const Pads* pads) { ThePads().store(pads); }
const Pads* CurrentPads() { return ThePads().load(); }

}  // namespace kivo::xam_input

extern "C" void __imp__XamInputGetState(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::xam_input;
    kivo::kernel::ReachSafePoint();
    const uint32_t user = static_cast<uint32_t>(ctx.r3);
    const uint32_t record = static_cast<uint32_t>(ctx.r5);
    const Pads* pads = CurrentPads();
    if (pads == nullptr) {
        ctx.r3 = kNotConnected;
        return;
    }
    PadState state;
    const uint32_t result = pads->get_state(user, record != 0 ? &state : nullptr);
    if (result == kSuccess && record != 0) StoreState(base, record, state);
    ctx.r3 = result;
}

extern "C" void __imp__XamInputGetCapabilities(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::xam_input;
    kivo::kernel::ReachSafePoint();
    const uint32_t user = static_cast<uint32_t>(ctx.r3);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const uint32_t record = static_cast<uint32_t>(ctx.r5);
    const Pads* pads = PadsForRecord(ctx, "XamInputGetCapabilities", user, record);
    if (pads == nullptr) return;
    PadCapabilities caps;
    const uint32_t result = pads->get_capabilities(user, flags, &caps);
    if (result == kSuccess) StoreCapabilities(base, record, caps);
    ctx.r3 = result;
}

extern "C" void __imp__XamInputSetState(PPCContext& ctx, uint8_t* base) {
    using namespace kivo::xam_input;
    kivo::kernel::ReachSafePoint();
    const uint32_t user = static_cast<uint32_t>(ctx.r3);
    const uint32_t record = static_cast<uint32_t>(ctx.r5);
    const Pads* pads = PadsForRecord(ctx, "XamInputSetState", user, record);
    if (pads == nullptr) return;
    ctx.r3 = pads->set_state(user, kivo::kernel::load_be<uint16_t>(base, record),
                             kivo::kernel::load_be<uint16_t>(base, record + 2));
}
