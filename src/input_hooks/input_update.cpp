/*
 * Carries one pass of input through guest memory: physical pads are read, logical pads sum their
 * sources, then processors and listeners are fed from the logical pads. The order matters, since
 * each stage reads what an earlier one has just stored. Physical pads are worked on in host-order
 * mirrors and written back big-endian. Where an object's table names a function known here, the
 * step can run natively; otherwise the guest function is called with its arguments in registers.
 */
#include "input_hooks/input_update.h"

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pad_arithmetic.h"
#include "input/pads.h"
#include "ppc_float_ops.h"

namespace input_hooks {
namespace {

// Guest return addresses of the calls the update stands in for.
constexpr uint32_t kSourceValuesReturn = 0x82591970;
constexpr uint32_t kProcessorUpdateReturn = 0x8209916C;
constexpr uint32_t kListenerUpdateReturn = 0x820991C8;
constexpr uint32_t kFrameSize = 144;

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void SetWord(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// Loads only what the read carries over, the flags and rumble channels. The values are rebuilt by
// each read, and the capabilities are stored only when the read has filled them.
void LoadMirror(const uint8_t* base, uint32_t pad, input::PhysicalPad& mirror) {
    mirror.flags = Word(base, pad + input::kPhysicalPadFlags);
    for (int c = 0; c < 2; ++c) {
        const uint32_t channel = pad + input::kPhysicalPadRumble + 12 * c;
        mirror.rumble[c].level = guest::load_be<float>(base, channel);
        mirror.rumble[c].hold = Word(base, channel + 4);
        mirror.rumble[c].frames_left = static_cast<int32_t>(Word(base, channel + 8));
    }
}

// Writes the 20-byte record field by field, because each field has its own byte order to convert.
// The casts keep the thumb bits, so -1 is stored as 0xFFFF.
void StoreCapabilities(uint8_t* base, uint32_t at, const input::XInputCapabilities& caps) {
    guest::store_be<uint8_t>(base, at, caps.type);
    guest::store_be<uint8_t>(base, at + 1, caps.subtype);
    guest::store_be<uint16_t>(base, at + 2, caps.flags);
    guest::store_be<uint16_t>(base, at + 4, caps.gamepad.buttons);
    guest::store_be<uint8_t>(base, at + 6, caps.gamepad.left_trigger);
    guest::store_be<uint8_t>(base, at + 7, caps.gamepad.right_trigger);
    guest::store_be<uint16_t>(base, at + 8, static_cast<uint16_t>(caps.gamepad.thumb_lx));
    guest::store_be<uint16_t>(base, at + 10, static_cast<uint16_t>(caps.gamepad.thumb_ly));
    guest::store_be<uint16_t>(base, at + 12, static_cast<uint16_t>(caps.gamepad.thumb_rx));
    guest::store_be<uint16_t>(base, at + 14, static_cast<uint16_t>(caps.gamepad.thumb_ry));
    guest::store_be<uint16_t>(base, at + 16, caps.vibration.left_motor);
    guest::store_be<uint16_t>(base, at + 18, caps.vibration.right_motor);
}

void StoreMirror(uint8_t* base, uint32_t pad, const input::PhysicalPad& mirror, bool with_capabilities) {
    SetWord(base, pad + input::kPhysicalPadFlags, mirror.flags);
    for (int i = 0; i < input::kPadValues; ++i)
        guest::store_be<float>(base, pad + input::kPhysicalPadValues + 4 * i, mirror.values[i]);
    for (int c = 0; c < 2; ++c) {
        const uint32_t channel = pad + input::kPhysicalPadRumble + 12 * c;
        guest::store_be<float>(base, channel, mirror.rumble[c].level);
        SetWord(base, channel + 4, mirror.rumble[c].hold);
        SetWord(base, channel + 8, static_cast<uint32_t>(mirror.rumble[c].frames_left));
    }
    // Without a new connection the mirror holds only default zeros here, and storing them would
    // wipe the capabilities from the read that connected the pad.
    if (with_capabilities) StoreCapabilities(base, pad + input::kPhysicalPadCapabilities, mirror.capabilities);
}

// One physical pad read from its user through the mirror.
bool ReadPhysicalPad(uint8_t* base, uint32_t pad, uint32_t user, const input::PadSource& source) {
    input::PhysicalPad mirror;
    LoadMirror(base, pad, mirror);
    const bool connected_now = input::PhysicalPad_Read(mirror, user, source);
    StoreMirror(base, pad, mirror, connected_now);
    return connected_now;
}

void ReadPhysicalPads(uint8_t* base, uint32_t manager) {
    for (uint32_t k = 0; k < input::kPhysicalPadCount; ++k)
        ReadPhysicalPad(base, input::ManagerPhysicalPad(manager, k), k, input::XInputPadSource());
}

// The values block of a logical pad's source, through its virtual slot 1.
uint32_t SourceValues(PPCContext& ctx, uint8_t* base, uint32_t source) {
    // Word 0 of the source is its table, and the entry at offset 4 is the values function. The two
    // known functions only add a fixed offset, so no guest call is needed for them.
    const uint32_t values_function = Word(base, Word(base, source) + 4);
    if (values_function == input::kLogicalPadValuesFunction) return source + input::kLogicalPadValues;
    if (values_function == input::kPhysicalPadValuesFunction) return source + input::kPhysicalPadValues;
    ctx.r3 = source;
    ctx.lr = kSourceValuesReturn;
    guest::CallIndirect(ctx, base, values_function);
    // The guest function may have changed the floating-point mode, and the sums that follow are to
    // run with the flush bits clear.
    guest::ClearFlushMode(ctx);
    return static_cast<uint32_t>(ctx.r3);
}

// One logical pad: the sum of its enabled sources, clamped. r3 is left as the
// title's function leaves it: the last source's values block, else the pad.
void UpdateLogicalPad(PPCContext& ctx, uint8_t* base, uint32_t pad) {
    float sum[input::kPadValues] = {};
    ctx.r3 = pad;
    for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t source = Word(base, pad + 8 + 8 * j);
        // Slots are laid out as LogicalPadBind writes them: slot 1 has its enabled byte at offset
        // 12 and its source at 16. If every slot is skipped, the pad's block is stored as zeros.
        if (guest::load_be<uint8_t>(base, pad + 4 + 8 * j) == 0 || source == 0) continue;
        const uint32_t block = SourceValues(ctx, base, source);
        ctx.r3 = block;
        float values[input::kPadValues];
        for (int i = 0; i < input::kPadValues; ++i) values[i] = guest::load_be<float>(base, block + 4 * i);
        input::LogicalPad_Add(sum, values);
    }
    // Clamped once, after all sources are in: axis values 0.8, 0.7 and -0.5 add up to 1.0, where
    // clamping after each addition would give 0.5.
    input::LogicalPad_Clamp(sum);
    for (int i = 0; i < input::kPadValues; ++i)
        guest::store_be<float>(base, pad + input::kLogicalPadValues + 4 * i, sum[i]);
}

// Goes in ascending order, which matters when a source is itself a logical pad: a lower-numbered
// one already holds this pass's sum, a higher-numbered one still holds the previous one.
void UpdateLogicalPads(PPCContext& ctx, uint8_t* base, uint32_t manager) {
    for (uint32_t k = 0; k < input::kLogicalPadCount; ++k) UpdateLogicalPad(ctx, base, input::ManagerLogicalPad(manager, k));
}

// A processor or a listener fed from a logical pad.
void UpdateFrom(PPCContext& ctx, uint8_t* base, uint32_t processor, uint32_t pad, uint32_t return_address) {
    const uint32_t update = Word(base, Word(base, processor) + 4);
    uint32_t values = 0;
    // The native update may decline by returning false; the guest function then runs as it does
    // for an unknown address, with the return address of the call site being stood in for.
    if (update == input::kInputProcessorUpdate && input::UpdateProcessor(ctx, base, processor, pad, &values)) return;
    ctx.r3 = processor;
    ctx.r4 = pad;
    ctx.lr = return_address;
    guest::CallIndirect(ctx, base, update);
}

// Feeds at most one listener per slot, the one in the list's last node. A list has its head node's
// address at offset 4 and its count at 8; the head's word at offset 4 leads to the last node,
// whose word at 8 is the listener.
void UpdateListeners(PPCContext& ctx, uint8_t* base, uint32_t manager) {
    for (uint32_t j = 0; j < input::kProcessorCount; ++j) {
        const uint32_t list = manager + input::kManagerListeners + input::kListenerListSize * j;
        if (Word(base, list + 8) == 0) continue;
        const uint32_t head = Word(base, list + 4);
        const uint32_t last = Word(base, head + 4);
        // A head that links to itself is an empty ring, and going on would take the head's own
        // word at offset 8 for a listener.
        if (last == head) {
            base::Log(base::LogLevel::kError, "Input::Update: listener slot {} has a count but no node", j);
            continue;
        }
        UpdateFrom(ctx, base, Word(base, last + 8), input::ManagerLogicalPad(manager, j), kListenerUpdateReturn);
    }
}

}  // namespace

void PhysicalPadRead_Run(PPCContext& ctx, uint8_t* base, const input::PadSource& source) {
    guest::ClearFlushMode(ctx);
    const uint32_t pad = static_cast<uint32_t>(ctx.r3);
    const uint32_t user = Word(base, static_cast<uint32_t>(ctx.r4));
    // The result replaces the pad address in r3, so the address was copied out first; the flag
    // test below still needs it.
    ctx.r3 = ReadPhysicalPad(base, pad, user, source) ? 1 : 0;
    // A connected read leaves f1 as the title's does: the last level it
    // asked for, rumble channel 1's.
    if ((Word(base, pad + input::kPhysicalPadFlags) & 1) != 0)
        ctx.f1 = ppc_ops::SingleBitsToDouble(Word(base, pad + input::kPhysicalPadRumble + 12));
}

void LogicalPadUpdate_Run(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    UpdateLogicalPad(ctx, base, static_cast<uint32_t>(ctx.r3));
}

void InputUpdate_Run(PPCContext& ctx, uint8_t* base) {
    const uint32_t manager = static_cast<uint32_t>(ctx.r3);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - kFrameSize;
    // Stores the caller's stack pointer at the bottom of a new 144-byte frame, the PowerPC back
    // chain, and then moves r1, so that guest functions called during the update build their
    // frames below this one.
    SetWord(base, frame, static_cast<uint32_t>(ctx.r1));
    ctx.r1 = frame;

    ReadPhysicalPads(base, manager);
    UpdateLogicalPads(ctx, base, manager);
    for (uint32_t k = 0; k < input::kProcessorCount; ++k)
        UpdateFrom(ctx, base, input::ManagerProcessor(manager, k), input::ManagerLogicalPad(manager, k),
                   kProcessorUpdateReturn);
    UpdateListeners(ctx, base, manager);

    // The indirect calls overwrite lr, so both registers are put back for the caller; r3 and r4
    // are left as the last steps set them.
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

}  // namespace input_hooks
