/*
 * Turns a pad's 40 values, eight axes and then 32 buttons, into dead-zoned sticks, button edges
 * and repeat counters, and answers button tests from the result. UpdateProcessor loads the guest
 * record's inputs into a host-order copy, InputProcessor_Update computes on that copy, and the
 * results are stored back big-endian. The held bits and counters carry over from one update to the
 * next, so the tests depend on how often the update runs. The constructors set the starting dead
 * zones and repeat timing, and the tests only read the record.
 */
#include "input/input_processor.h"

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"
#include "guest/once_log.h"
#include "input/pad_arithmetic.h"
#include "input/pads.h"
#include "guest/fused_steps.h"
#include "vector_library/float_rules.h"

namespace input {
namespace {

using vector_library::AddF;
using vector_library::DivF;
using guest::Fmadds;
using vector_library::MulF;
using vector_library::SqrtF;
using vector_library::SubF;

// The comparison is strict: a button at exactly 0.5 counts as up, and so does a NaN.
constexpr float kHeldThreshold = 0.5f;
constexpr uint32_t kValuesCallReturn = 0x825921B4;
// Guest constants the base constructor copies.
constexpr uint32_t kHalfConstant = 0x82001BE4;
constexpr uint32_t kOneConstant = 0x82000A30;

// Every operation is one host instruction with its operands in the guest's
// order, so that of two NaN operands the first one's payload survives, as in
// the translated update.
float DeadZone(float value, float zone) {
    if (value > 0.0f) {
        // Rescales what lies beyond the zone to start from 0. With a zone of 0.5, 0.75 gives 0.25
        // / 0.5 = 0.5, while 0.25 gives -0.5 and is clamped to 0.
        const float r = DivF(SubF(value, zone), SubF(1.0f, zone));
        return r < 0.0f ? 0.0f : r;
    }
    // Mirror of the branch above: -0.75 with a zone of 0.5 gives -0.5. A NaN fails both
    // comparisons and is passed on.
    const float r = DivF(AddF(value, zone), SubF(1.0f, zone));  // v <= 0 and NaN
    return r > 0.0f ? 0.0f : r;
}

// Writes the stick's unit vector and its length. For x = 3 and y = 4 the length is 5, q is 25 and
// the direction is about (0.6, 0.8, 0, 0).
void Stick(float x, float y, float* direction, float& length) {
    const float xx = MulF(x, x);
    length = SqrtF(Fmadds(y, y, xx));  // one double fma, then rounded
    const float q = AddF(MulF(y, y), xx);
    // A centred stick has no direction, and 1 / sqrt(0) below would be infinite.
    if (q == 0.0f) {
        for (int i = 0; i < 4; ++i) direction[i] = 0.0f;
        return;
    }
    const float r = DivF(1.0f, SqrtF(q));
    // One Newton step on the reciprocal square root; the correction is zero when r * r * q is
    // exactly 1.
    const float step = MulF(SubF(MulF(MulF(r, r), MulF(0.5f, q)), 0.5f), r);
    const float refined = SubF(r, step);
    direction[0] = MulF(x, refined);
    direction[1] = MulF(y, refined);
    // Multiplied rather than set to 0, so that a NaN in refined reaches these two elements as
    // well.
    direction[2] = MulF(0.0f, refined);
    direction[3] = MulF(0.0f, refined);
}

uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }

// The values block of a pad: the two known values operations answer at once,
// any other runs as a guest function.
uint32_t PadValuesBlock(PPCContext& ctx, uint8_t* base, uint32_t pad) {
    // The pad's first word is its function table, and the values operation is the second entry.
    const uint32_t values_function = Word(base, Word(base, pad) + 4);
    if (values_function == kLogicalPadValuesFunction) return pad + kLogicalPadValues;
    if (values_function == kPhysicalPadValuesFunction) return pad + kPhysicalPadValues;
    const uint64_t saved_lr = ctx.lr;
    ctx.r3 = pad;
    // The guest function sees the return address of the translated update's own call; lr is
    // restored after it, but r3 keeps the result.
    ctx.lr = kValuesCallReturn;
    guest::CallIndirect(ctx, base, values_function);
    ctx.lr = saved_lr;
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace

// On entry the dead zones, delay, rate, held bits and counters must hold the processor's current
// state; the remaining fields are overwritten.
void InputProcessor_Update(InputProcessor& p, const float* values) {
    for (int i = 0; i < 8; ++i) p.raw_axes[i] = values[i];
    for (int k = 0; k < 4; ++k) {
        p.axes[k] = DeadZone(values[k], p.dead_zones[k]);
        // Both groups of four axes share the four zones: value 5 uses zone 1.
        p.axes[4 + k] = DeadZone(values[4 + k], p.dead_zones[k]);
    }
    Stick(p.axes[0], p.axes[1], p.left_direction, p.left_length);
    Stick(p.axes[4], p.axes[5], p.right_direction, p.right_length);

    // Kept before held is rebuilt, because the pressed and released edges compare the two.
    const uint32_t old_held = p.held;
    p.held = 0;
    // Added as unsigned so that an overflow wraps instead of being undefined.
    const int32_t limit = static_cast<int32_t>(static_cast<uint32_t>(p.delay) + static_cast<uint32_t>(p.rate));
    for (int i = 0; i < 32; ++i) {
        const float value = values[8 + i];
        p.buttons[i] = value;
        if (value > kHeldThreshold) {
            p.held |= 1u << i;
            int32_t count = static_cast<int32_t>(static_cast<uint32_t>(p.counters[i]) + 1);
            // With delay 20 and rate 4 the limit is 24: a held button counts 1 to 24, then 25
            // falls back to 20, so 20 returns every five updates.
            if (count > limit) count = p.delay;
            p.counters[i] = count;
        } else {
            p.counters[i] = 0;
        }
    }
    // With old bits 0011 and new bits 0110, pressed is 0100 and released is 0001.
    p.pressed = p.held & ~old_held;
    p.released = old_held & ~p.held;
}

bool UpdateProcessor(PPCContext& ctx, uint8_t* base, uint32_t processor, uint32_t pad, uint32_t* values_out) {
    // Refused before the first access, so AdaptUpdate can run the translated update instead.
    if (processor % 16 != 0) return false;
    QEL_LOG_ONCE("sub_82592188 InputProcessor::Update");
    const uint32_t block = PadValuesBlock(ctx, base, pad);
    // Scalar arithmetic runs with the flush bits clear; the caller or a pad's
    // values call may have left the vector mode set.
    guest::ClearFlushMode(ctx);
    float values[kPadValues];
    for (int i = 0; i < kPadValues; ++i) values[i] = guest::load_be<float>(base, block + 4 * i);

    // Only the fields the update reads are loaded; it computes the others afresh.
    InputProcessor p;
    for (int k = 0; k < 4; ++k) p.dead_zones[k] = guest::load_be<float>(base, processor + kProcessorDeadZones + 4 * k);
    p.held = Word(base, processor + kProcessorHeld);
    p.delay = static_cast<int32_t>(Word(base, processor + kProcessorDelay));
    p.rate = static_cast<int32_t>(Word(base, processor + kProcessorRate));
    for (int i = 0; i < 32; ++i) p.counters[i] = static_cast<int32_t>(Word(base, processor + kProcessorCounters + 4 * i));

    InputProcessor_Update(p, values);

    // Every field from +32 on but the delay and the rate.
    uint32_t words[sizeof(InputProcessor) / 4];
    static_assert(sizeof(words) == sizeof(p));
    __builtin_memcpy(words, &p, sizeof(p));
    for (uint32_t offset = 32; offset < kProcessorEnd; offset += 4) {
        if (offset == kProcessorDelay || offset == kProcessorRate) continue;
        // The host copy starts at the record's +16, so offset 32 is word 4, the first raw axis.
        // The dead zones below it are left as they are.
        guest::store_be<uint32_t>(base, processor + offset, words[(offset - kProcessorDeadZones) / 4]);
    }
    *values_out = block;
    return true;
}

void InputProcessorBaseConstruct(uint8_t* base, uint32_t processor) {
    QEL_LOG_ONCE("sub_825920D0 InputProcessorBase::InputProcessorBase");
    guest::store_be<uint32_t>(base, processor, kInputProcessorBaseTable);
    const uint32_t half = Word(base, kHalfConstant);
    const uint32_t zero = Word(base, kZeroConstant);
    guest::store_be<uint32_t>(base, processor + 16, half);
    guest::store_be<uint32_t>(base, processor + 20, half);
    guest::store_be<uint32_t>(base, processor + 24, zero);
    guest::store_be<uint32_t>(base, processor + 28, zero);
    const uint32_t one = Word(base, kOneConstant);
    // Sets the fourth word of each 16-byte group from the raw axes to the right direction; the
    // other words there, the lengths and the button values are not written.
    for (uint32_t offset = 44; offset <= 124; offset += 16) guest::store_be<uint32_t>(base, processor + offset, one);
    guest::store_be<uint32_t>(base, processor + kProcessorPressed, 0);
    guest::store_be<uint32_t>(base, processor + kProcessorReleased, 0);
    guest::store_be<uint32_t>(base, processor + kProcessorHeld, 0);
    guest::store_be<uint32_t>(base, processor + kProcessorDelay, 20);
    guest::store_be<uint32_t>(base, processor + kProcessorRate, 4);
    for (uint32_t offset = kProcessorCounters; offset < kProcessorEnd; offset += 4)
        guest::store_be<uint32_t>(base, processor + offset, 0);
}

void InputProcessorConstruct(uint8_t* base, uint32_t processor) {
    QEL_LOG_ONCE("sub_8258CE60 InputProcessor::InputProcessor");
    InputProcessorBaseConstruct(base, processor);
    // Must follow the base constructor, which stores its own table in the same word.
    guest::store_be<uint32_t>(base, processor, kInputProcessorTable);
}

// Starts past the first 16 bytes, so the destination keeps its table word.
void InputProcessorAssign(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_82098D60 InputProcessor::Assign");
    for (uint32_t offset = kProcessorDeadZones; offset < kProcessorEnd; offset += 4)
        guest::store_be<uint32_t>(base, destination + offset, Word(base, source + offset));
}

bool InputProcessorAnyPressed(uint8_t* base, uint32_t processor, uint32_t mask) {
    QEL_LOG_ONCE("sub_82592500 InputProcessor::AnyPressed");
    return (Word(base, processor + kProcessorPressed) & mask) != 0;
}

bool InputProcessorPressedOrRepeat(uint8_t* base, uint32_t processor, uint32_t mask) {
    QEL_LOG_ONCE("sub_82592520 InputProcessor::PressedOrRepeat");
    // __builtin_ctz is undefined for 0, so an empty mask has to leave first.
    if (mask == 0) return false;
    const int bit = __builtin_ctz(mask);  // only the lowest button of the mask is tested
    if (((Word(base, processor + kProcessorHeld) >> bit) & 1) == 0) return false;
    const int32_t count = static_cast<int32_t>(Word(base, processor + kProcessorCounters + 4 * bit));
    const int32_t delay = static_cast<int32_t>(Word(base, processor + kProcessorDelay));
    // With a delay of 20 this is true at count 1, on the first update of a press, then at 20 and
    // each time the counter falls back to 20. Counts 2 to 19 and 21 to 24 answer false.
    return count < delay ? count == 1 : count == delay;
}

bool InputProcessorTestPressed(uint8_t* base, uint32_t processor, uint32_t mask_address) {
    QEL_LOG_ONCE("sub_8258CEB0 InputProcessor::TestPressed");
    return InputProcessorAnyPressed(base, processor, Word(base, mask_address));
}

bool InputProcessorTestRepeat(uint8_t* base, uint32_t processor, uint32_t mask_address) {
    QEL_LOG_ONCE("sub_8258CEE0 InputProcessor::TestRepeat");
    return InputProcessorPressedOrRepeat(base, processor, Word(base, mask_address));
}

}  // namespace input
