// The native mapper update: the translated update's steps (clear, sticks and
// triggers, buttons, pairs, analog values, hysteresis, bit words, repeats) in
// one function, reading the title's constants from guest memory each time.
#include "action_mappers/mapper_update.h"

#include <array>
#include <cmath>

#include "action_mappers/client_list.h"
#include "action_mappers/mapper_reads.h"
#include "debug/flags.h"
#include "debug/pause_menu_log.h"
#include "debug/pause_menu_log_pass.h"
#include "frame_pacing/flags.h"
#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "guest/truncate_to_integer.h"

namespace action_mappers {
namespace {

namespace L = update_layout;
namespace C = update_constants;

// The held-button tests in test order: processor mask and action id.
constexpr std::array<uint32_t, 14> kButtonMasks = {0x1,    0x2,     0x4,    0x8,     0x10,     0x20,     0x40,
                                                   0x80,   0x1000,  0x10000, 0x4000, 0x40000, 0x100000, 0x200000};
// Paired with the masks by position: mask 0x1 is id 153, so index 2, and mask 0x200000 is id 151,
// index 0.
constexpr std::array<uint32_t, 14> kButtonIds = {153, 154, 155, 156, 159, 158, 160, 157, 161, 162, 165, 166, 152, 151};

// Signed stick words of the values block: offset, index above zero, index below.
struct StickSource {
    uint32_t offset, above, below;
};
// The rows at offsets 0 and 16 put the higher index on the positive side: offset 0 above zero
// fills 19, below zero 18.
constexpr std::array<StickSource, 4> kSticks = {{{4, 16, 17}, {0, 19, 18}, {20, 20, 21}, {16, 23, 22}}};

// Axis pairs: plus index, minus index, target index, in update order.
struct AxisPair {
    uint32_t plus, minus, target;
};
constexpr std::array<AxisPair, 6> kPairs = {
    {{3, 2, 25}, {5, 4, 24}, {17, 16, 27}, {19, 18, 26}, {21, 20, 29}, {23, 22, 28}}};

uint32_t Word(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
float F32(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }

// A single value into a 16-bit field: the low 16 bits of the truncating
// conversion by the host's rule (NaN and 2^63 itself 0, above 2^63 all ones).
uint16_t Trunc16(float value) { return static_cast<uint16_t>(guest::HostTruncateToInt64(value)); }


// The constants of one update, read once at its start.
struct Constants {
    float zero, neg, raw_scale, pair_scale, pair_bias, unsigned_scale, centre, centred_scale;
    explicit Constants(uint8_t* base)
        : zero(F32(base, C::kZero)),
          neg(F32(base, C::kNeg)),
          raw_scale(F32(base, C::kRawScale)),
          pair_scale(F32(base, C::kPairScale)),
          pair_bias(F32(base, C::kPairBias)),
          unsigned_scale(F32(base, C::kUnsignedScale)),
          centre(F32(base, C::kCentre)),
          centred_scale(F32(base, C::kCentredScale)) {}
};

void ReadInputs(uint8_t* base, uint32_t m, const Constants& k, std::array<uint16_t, 30>& raw) {
    raw.fill(0);
    const uint32_t values = Word(base, m + L::kValues);
    for (const StickSource& stick : kSticks) {
        const float v = F32(base, values + stick.offset);
        // Zero and NaN pass neither test and leave both directions at 0.
        if (v > k.zero) {
            raw[stick.above] = Trunc16(std::fabs(v * k.raw_scale));
        } else if (v < k.zero) {
            raw[stick.below] = Trunc16(std::fabs(v * k.raw_scale));
        }
    }
    raw[12] = Trunc16(std::fabs(F32(base, values + 8) * k.raw_scale));
    raw[13] = Trunc16(std::fabs(F32(base, values + 24) * k.raw_scale));

    const uint32_t processor = m + L::kProcessor;
    const bool log_reads = FLAGS_log_input_reads_storage_().get();
    for (size_t row = 0; row < kButtonMasks.size(); ++row) {
        const bool held = ListenerTestValue(base, processor, kButtonMasks[row]);
        if (log_reads) {
            debug::NoteInputRead(kAllHeldAddress, kTestHeldInnerReturn, processor, kButtonMasks[row], held);
            debug::NoteInputRead(kTestHeldAddress, kHeldTestReturn, processor, kButtonMasks[row], held);
        }
        // Each index has one source, so nothing is overwritten: buttons fill 0 to 11, 14 and 15,
        // the two words above 12 and 13, sticks 16 to 23 and the pairs 24 to 29.
        if (held) raw[IndexOf(kButtonIds[row])] = 0x7FFF;
    }

    for (const AxisPair& pair : kPairs) {
        const float a = raw[pair.minus];
        const float b = raw[pair.plus];
        // Together the two fused steps give bias + (plus - minus) * scale; target 25 takes raw[3]
        // as plus and raw[2] as minus. Each step rounds once; separate multiplies and adds could
        // differ in the last bit and shift the truncated result.
        const float t1 = guest::Fnmsubs(a, k.pair_scale, k.pair_bias);
        const float u = guest::Fmadds(b, k.pair_scale, t1);
        raw[pair.target] = Trunc16(u * k.raw_scale);
    }
}

void Analog(uint8_t* base, uint32_t m, const Constants& k, const std::array<uint16_t, 30>& raw) {
    QEL_LOG_ONCE("sub_8210B7D0 ActionMapper::Analog");
    const uint32_t kinds = Word(base, m + L::kKindTable);
    const uint32_t partners = Word(base, m + L::kAnalogPartnerTable);
    for (uint32_t i = 0; i < 30; ++i) {
        uint32_t kind = Word(base, kinds + 4 * i);
        const uint32_t q = Word(base, partners + 4 * i);
        // With 2 and 3 both non-zero, 3 is silenced and 2 keeps its value, since its partner is
        // not lower. Testing q < i first also keeps the no-partner value 30 from indexing past the
        // array.
        if (q < i && raw[q] != 0) kind = 0;  // a non-zero lower partner silences this action
        const uint32_t raw_slot = m + L::kAnalogRaw + 2 * i;
        const uint32_t value_slot = m + L::kAnalog + 4 * i;
        const uint32_t curve = Word(base, m + L::kCurves + 4 * i);
        if (kind == 0) {
            guest::store_be<uint16_t>(base, raw_slot, 0);
            guest::store_be<float>(base, value_slot, k.zero);
        } else if (kind == 1) {
            QEL_LOG_ONCE("sub_8210B4A8 ActionMapper::CurveUnsigned");
            guest::store_be<uint16_t>(base, raw_slot, raw[i]);
            const float input = static_cast<float>(raw[i]) * k.unsigned_scale;
            guest::store_be<float>(base, value_slot, CurveApply(base, curve, input));
        } else if (kind == 2) {
            QEL_LOG_ONCE("sub_8210B500 ActionMapper::CurveCentered");
            guest::store_be<uint16_t>(base, raw_slot, raw[i]);
            const float input = (static_cast<float>(raw[i]) - k.centre) * k.centred_scale;
            guest::store_be<float>(base, value_slot, CurveApply(base, curve, input));
        }
        // Kinds 3 and above keep both values.
    }
}

// Turns one analog value into an on or off state that the stage keeps between updates. It must run
// for each action in index order, because lockouts are loaded and counted down here.
uint32_t Hysteresis(uint8_t* base, uint32_t m, const Constants& k, uint32_t i, float v) {
    QEL_LOG_ONCE("sub_8210B718 ActionMapper::Hysteresis");
    const uint32_t stage = m + L::kStages + L::kStageSize * i;
    if (v < k.zero) v = v * k.neg;
    const float on = F32(base, stage + L::kStageOn);
    const float off = F32(base, stage + L::kStageOff);
    uint8_t state = guest::load_be<uint8_t>(base, stage + L::kStageState);
    if (on != off) {
        // At or above on switches on, at or below off switches off, and between them the old state
        // stays: with on 0.5 and off 0.3, 0.4 changes nothing. The negated test makes NaN count as
        // on.
        if (!(v < on)) {
            state = 1;
        } else if (!(v > off)) {
            state = 0;
        }
    } else {
        state = v > off ? 1 : 0;
    }
    const uint32_t countdown = Word(base, stage + L::kStageCountdown);
    if (countdown != 0) {
        // The lockout also wipes the stored state, so with two different levels the value
        // afterwards has to reach on again, not just stay above off.
        state = 0;
        guest::store_be<uint32_t>(base, stage + L::kStageCountdown, countdown - 1);
    }
    guest::store_be<uint8_t>(base, stage + L::kStageState, state);
    if (state == 1) {
        // The partner's own lockout length is loaded, again on each update while this action is
        // on. With length 5, action 2 on for one update mutes 3 for that update and four more; 3
        // on for one update mutes 2 from the next update, for five. Index 30 has no stage.
        const uint32_t q = Word(base, Word(base, m + L::kPartnerTable) + 4 * i);
        if (q != 30) {
            const uint32_t partner = m + L::kStages + L::kStageSize * q;
            guest::store_be<uint32_t>(base, partner + L::kStageCountdown, Word(base, partner + L::kStageLockout));
        }
    }
    return state;
}

uint32_t Words(uint8_t* base, uint32_t m, uint32_t candidate) {
    QEL_LOG_ONCE("sub_8210BBA0 ActionMapper::Words");
    const uint32_t enables = Word(base, m + L::kEnableTable);
    const uint32_t partners = Word(base, m + L::kPartnerTable);
    uint32_t held = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        if (((candidate >> i) & 1u) == 0) continue;
        if (Word(base, enables + 4 * i) != 1) continue;
        const uint32_t q = Word(base, partners + 4 * i);
        // The held word contains just the lower indexes accepted so far, so 17 gives way to 16
        // only if 16 passed its own tests; a disabled 16 does not block 17.
        if (q < i && ((held >> q) & 1u) != 0) continue;  // the lower partner wins
        held |= 1u << i;
    }
    const uint32_t extra = Word(base, m + L::kExtraPresses);
    // An extra press counts as held before, yet is added back to pressed: with extra = 16 and
    // nothing held, action 4 is pressed and released in this one update. Without extras, held = 6
    // after 3 gives pressed 4 and released 1.
    const uint32_t before = Word(base, m + L::kHeld) | extra;
    const uint32_t pressed = (held & ~before) | extra;
    guest::store_be<uint32_t>(base, m + L::kHeldBefore, before);
    guest::store_be<uint32_t>(base, m + L::kHeld, held);
    guest::store_be<uint32_t>(base, m + L::kPressed, pressed);
    guest::store_be<uint32_t>(base, m + L::kReleased, before & ~held);
    guest::store_be<uint32_t>(base, m + L::kExtraPresses, 0);
    uint32_t fired = pressed;
    uint32_t last = 0;
    for (uint32_t i = 0; i < 30; ++i) {
        // Called for released actions too, because that call is what returns their counter to 0.
        last = RepeatUpdate(base, Word(base, m + L::kRepeats + 4 * i), (held >> i) & 1u);
        if (last != 0) fired |= 1u << i;
    }
    guest::store_be<uint32_t>(base, m + L::kFired, fired);
    return last;
}

}  // namespace

// The update calls RepeatUpdate and CurveApply directly, so slot 1 (byte 4) of each object's table
// has to name those two functions. A zero mapper is refused before it is read.
bool MapperCallsKnown(uint8_t* base, uint32_t mapper) {
    if (mapper == 0) return false;
    for (uint32_t i = 0; i < 30; ++i) {
        const uint32_t repeat = Word(base, mapper + L::kRepeats + 4 * i);
        if (Word(base, Word(base, repeat) + 4) != kRepeatUpdateAddress) return false;
        const uint32_t curve = Word(base, mapper + L::kCurves + 4 * i);
        if (Word(base, Word(base, curve) + 4) != kCurveApplyAddress) return false;
    }
    return true;
}

bool UpdateAllKnown(uint8_t* base, uint32_t list) {
    const uint32_t bound = Word(base, list + kListBound + 4 * kMapperKind);
    for (uint32_t i = 0; i < bound; ++i) {
        if (!MapperCallsKnown(base, ClientListFind(base, kMapperKind, i))) return false;
    }
    return true;
}

MapperUpdateResult MapperUpdate(uint8_t* base, uint32_t m) {
    QEL_LOG_ONCE("sub_8210C370 ActionMapper::Update");
    const Constants k(base);
    std::array<uint16_t, 30> raw;
    ReadInputs(base, m, k, raw);
    // The full raw values, stored apart from the copy in which Analog silences partners.
    for (uint32_t i = 0; i < 30; ++i) guest::store_be<uint16_t>(base, m + L::kRaw + 2 * i, raw[i]);

    QEL_LOG_ONCE("sub_8210C0E0 ActionMapper::Rebuild");
    Analog(base, m, k, raw);
    uint32_t candidate = 0;
    float value = 0.0f;
    for (uint32_t i = 0; i < 30; ++i) {
        // Read back from guest memory because kinds 3 and above keep a value from earlier.
        value = F32(base, m + L::kAnalog + 4 * i);
        if (Hysteresis(base, m, k, i, value) != 0) candidate |= 1u << i;
    }
    return MapperUpdateResult{Words(base, m, candidate), value};
}

uint32_t UpdateAll(uint8_t* base, uint32_t list, double& f1) {
    QEL_LOG_ONCE("sub_8210B018 ActionMappers::Update");
    uint32_t bound = ClientListBoundCount(base, list, kMapperKind, 0);
    if (bound == 0) return 0;
    const bool log_pause_menu = FLAGS_log_pause_menu_storage_().get();
    for (uint32_t i = 0;; ++i) {
        const uint32_t mapper = ClientListFind(base, kMapperKind, i);
        const uint32_t fired_before = log_pause_menu ? Word(base, mapper + L::kFired) : 0;
        f1 = MapperUpdate(base, mapper).last_analog;
        debug::PauseMenuLog_AfterMapperUpdate(base, mapper, kMapperUpdateReturn, fired_before);
        // Counted anew after each mapper, so the loop follows a count that changes meanwhile; the
        // last count is the answer.
        bound = ClientListBoundCount(base, list, kMapperKind, 0);
        if (!(i + 1 < bound)) break;
    }
    return bound;
}

uint32_t RepeatUpdate(uint8_t* base, uint32_t repeat, uint32_t held) {
    QEL_LOG_ONCE("sub_8210B568 ActionRepeat::Update");
    const uint32_t counter_word = repeat + L::kRepeatCounter;
    // Only the low byte counts, and a release resets the counter so the next hold waits the full
    // delay.
    if ((held & 0xFF) == 0) {
        guest::store_be<uint32_t>(base, counter_word, 0);
        return 0;
    }
    uint32_t counter = Word(base, counter_word);
    const uint32_t delay = Word(base, repeat + L::kRepeatDelay);
    const uint32_t period = Word(base, repeat + L::kRepeatPeriod);
    // With delay 20 and period 3 the 24th held update sees counter 23 and fires; the counter is
    // then stored as 21, so it fires on every third update after that. The first test rejects a
    // delay + period sum that wrapped.
    const bool fire = counter >= delay && counter == delay + period;
    if (fire) counter = delay;
    guest::store_be<uint32_t>(base, counter_word, counter + 1);
    return fire ? 1 : 0;
}

float CurveApply(uint8_t* base, uint32_t curve, double x) {
    QEL_LOG_ONCE("sub_8210B5B8 ActionCurve::Apply");
    const float centre = F32(base, curve + L::kCurveCentre);
    const float dead_zone = F32(base, curve + L::kCurveDeadZone);
    const float saturation = F32(base, curve + L::kCurveSaturation);
    const float neg = F32(base, C::kNeg);
    const float low_end = saturation * neg;
    // Beyond the two ends the result is fixed. These tests also keep the divisors below from being
    // zero: an x above hi but not above saturation means saturation - hi is positive, and the low
    // side mirrors this.
    if (static_cast<double>(low_end) > x) return neg;
    if (x > static_cast<double>(saturation)) return F32(base, C::kOne);
    const float lo = centre - dead_zone;
    if (x < static_cast<double>(lo)) {
        const float offset = static_cast<float>(x - static_cast<double>(lo));
        return (offset / (low_end - lo)) * neg;
    }
    const float hi = dead_zone + centre;
    if (x > static_cast<double>(hi)) {
        // Rescales so that the output starts from 0 at the dead zone's edge: centre 0, dead zone
        // 0.2, saturation 1 and x 0.6 give 0.4 / 0.8 = 0.5.
        const float offset = static_cast<float>(x - static_cast<double>(hi));
        return offset / (saturation - hi);
    }
    // Inside the dead zone; a NaN input ends up here too, as it fails every comparison.
    return F32(base, C::kZero);
}

}  // namespace action_mappers
