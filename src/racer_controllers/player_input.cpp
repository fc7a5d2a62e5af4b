#include "racer_controllers/player_input.h"

#include "action_mappers/mapper_reads.h"
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "guest/byte_order.h"
#include "kivo/ppc_context.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "records/race_flow.h"

namespace racer_controllers {
namespace {

namespace rf = race_flow;
namespace rk = race_flow::read_kind;

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

// The slot each kind below 5 asks, and the call site of the translated read
// it returns to.
struct KindSlot {
    uint32_t offset;  // in the mapper's virtual table
    uint32_t return_address;
};
constexpr KindSlot kKindSlots[rk::kCount] = {
    {rf::mapper_slot::kHeld, rf::return_address::kReadFlag},
    {rf::mapper_slot::kPressed, rf::return_address::kReadFlag},
    {rf::mapper_slot::kFired, rf::return_address::kReadFlag},
    {rf::mapper_slot::kAnalogRaw, rf::return_address::kReadRaw},
    {rf::mapper_slot::kAnalogFloat, rf::return_address::kReadFloat},
};

// The mapper reads that have a native twin: the guest function a slot may
// hold, the twin, and the read log's slot number of that function (its slot
// offset / 4 in the mappers' table).
struct MapperTwin {
    uint32_t guest;
    uint32_t (*read)(uint8_t* base, uint32_t mapper, uint32_t action);
    uint32_t log_slot;
};
constexpr MapperTwin kTwins[] = {
    {action_mappers::kHeldAddress, &action_mappers::Held, debug::kReadSlotHeld},
    {action_mappers::kPressedAddress, &action_mappers::Pressed, debug::kReadSlotPressed},
    {action_mappers::kFiredAddress, &action_mappers::Fired, debug::kReadSlotFired},
    {action_mappers::kAnalogRawAddress, &action_mappers::AnalogRaw, debug::kReadSlotAnalogRaw},
};

const MapperTwin* TwinOf(uint32_t target) {
    for (const MapperTwin& twin : kTwins)
        if (twin.guest == target) return &twin;
    return nullptr;
}

// What a control reads: one action (second == 0) or a pair, and the source
// kind it returns. Control 1's pair runs in the guest's own pair-read
// function, one frame further down.
struct ControlCase {
    uint32_t first = 0;  // 0: nothing is read
    uint32_t second = 0;
    uint32_t source = 0;
    bool own_frame = false;
};

ControlCase CaseOf(uint32_t control) {
    switch (control) {
        case 1: return {155, 156, 1, true};
        case 2: return {154, 153, 1};
        case 3: return {155, 0, 1};
        case 4: return {156, 0, 1};
        case 5: return {153, 0, 1};
        case 6: return {154, 0, 1};
        case 7: return {159, 0, 1};
        case 8: return {158, 0, 1};
        case 9: return {160, 0, 1};
        case 10: return {157, 0, 1};
        case 11: return {152, 0, 1};
        case 12: return {151, 0, 1};
        case 13: return {163, 0, 0};
        case 14: return {164, 0, 0};
        case 15: return {161, 0, 1};
        case 16: return {162, 0, 1};
        case 17: return {165, 0, 1};
        case 18: return {169, 170, 0};
        case 19: return {168, 167, 0};
        case 20: return {169, 0, 0};
        case 21: return {170, 0, 0};
        case 22: return {167, 0, 0};
        case 23: return {168, 0, 0};
        case 24: return {166, 0, 1};
        case 25: return {173, 174, 0};
        case 26: return {172, 171, 0};
        case 27: return {173, 0, 0};
        case 28: return {174, 0, 0};
        case 29: return {171, 0, 0};
        case 30: return {172, 0, 0};
        default: return {};  // 0 and above 30
    }
}

// After the pair's first read: whether the output stands as the axis (a
// non-zero flag; a non-zero raw word, negated; a float other than K34, a NaN
// included, its sign flipped) or the second action is to be read. Kinds 5
// and above read no second action.
bool FirstReadStands(uint8_t* base, uint32_t kind, uint32_t out) {
    const uint32_t value = Word(base, out);
    if (kind <= rk::kFired) return value != 0;
    if (kind == rk::kAnalogRaw) {
        if (value == 0) return false;
        Put(base, out, 0u - value);
        return true;
    }
    if (kind == rk::kAnalogFloat) {
        const double read = ppc_ops::SingleBitsToDouble(value);
        PPCCRField cr{};
        ppc_ops::Fcmpu(cr, read, ppc_ops::SingleBitsToDouble(Word(base, rf::kK34)));
        if (cr.eq) return false;
        Put(base, out, ppc_ops::DoubleToSingleBits(ppc_ops::Fneg(read)));
        return true;
    }
    return true;
}

}  // namespace

// sub_82102350 void PlayerInput::Read(uint32_t player, uint32_t action,
// uint32_t kind, uint32_t* out).
void Read(uint8_t* base, uint32_t player, uint32_t action, uint32_t kind, uint32_t out, uint32_t r1,
          const Calls& calls, Regs* regs) {
    guest::LogRunning(kReadLabel);
    // The translated read's frame, which it opens on every path: its back
    // chain is where a slot's callee finds its caller's frame.
    const uint32_t frame = r1 - rf::frame::kRead;
    Put(base, frame, r1);
    const uint32_t pad = Word(base, rf::pads::kPadMap + 4 * player);
    const uint32_t entry = rf::pads::kMapperTable + rf::pads::kEntrySize * pad;
    const uint32_t mapper = Word(base, entry);
    regs->r3 = mapper;
    if (kind >= rk::kCount) return;
    if (Word(base, entry + rf::pads::kEntryInactive) == 1) {
        if (kind == rk::kAnalogFloat) {
            Put(base, out, Word(base, rf::kK34));
            return;
        }
        Put(base, out, 0);
        if (kind == rk::kAnalogRaw) regs->r3 = 0;
        return;
    }
    const KindSlot& slot = kKindSlots[kind];
    const uint32_t target = Word(base, Word(base, mapper) + slot.offset);
    if (kind == rk::kAnalogFloat) {
        double f1 = 0.0;
        regs->r3 = calls.guest(calls.context, target, mapper, action, true, frame, slot.return_address, &f1);
        Put(base, out, ppc_ops::DoubleToSingleBits(ppc_ops::Frsp(f1)));
        regs->f1 = f1;
        regs->f1_written = 1;
        return;
    }
    const MapperTwin* twin = calls.action_mappers ? TwinOf(target) : nullptr;
    uint64_t result = 0;
    if (twin != nullptr) {
        const uint32_t value = twin->read(base, mapper, action);
        result = value;
        if (FLAGS_log_pause_menu_storage_().get())
            debug::NoteRead(base, twin->log_slot, mapper, action, slot.return_address, value != 0,
                            static_cast<double>(value));
    } else {
        result = calls.guest(calls.context, target, mapper, action, true, frame, slot.return_address, nullptr);
    }
    const auto word = static_cast<uint32_t>(result);
    Put(base, out, kind == rk::kAnalogRaw ? word : (word & 0xFFu));
    regs->r3 = result;
}

// sub_82102488 uint32_t PlayerInput::Control(uint32_t player, uint32_t
// control, uint32_t kind, uint32_t* out), with sub_821024D0 (the pair read
// of control 1) merged in.
uint32_t Control(uint8_t* base, uint32_t player, uint32_t control, uint32_t kind, uint32_t out, uint32_t r1,
                 const Calls& calls, Regs* regs) {
    guest::LogRunning(kControlLabel);
    const ControlCase c = CaseOf(control);
    if (c.first != 0) {
        uint32_t reads_r1 = r1 - rf::frame::kControl;
        if (c.own_frame) reads_r1 -= rf::frame::kPairRead;
        Read(base, player, c.first, kind, out, reads_r1, calls, regs);
        if (c.second != 0 && !FirstReadStands(base, kind, out))
            Read(base, player, c.second, kind, out, reads_r1, calls, regs);
    }
    regs->r3 = c.source;
    return c.source;
}

}  // namespace racer_controllers
