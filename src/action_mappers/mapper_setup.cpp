/*
 * Creates the client list and the four mappers, then fills in their thresholds, repeat timing and
 * curves. Init drives it: once its checks and InitCreate succeed it runs the bind step as a guest
 * call, then Configure if the mappers hold the known setters, else the translated configuration.
 * Every block is allocated before the list or a global word is written, so a refused allocation
 * can still hand the whole call to the translated Init. Configure and the three setters write
 * through the same WriteStage, WriteRepeat and WriteCurve.
 */
#include "action_mappers/mapper_setup.h"

#include <array>
#include <atomic>

#include "action_mappers/mapper_bind.h"
#include "action_mappers/mapper_construct.h"
#include "action_mappers/mapper_reads.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/action_mapper.h"

namespace action_mappers {
namespace {

uint32_t Read(uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Word(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
float Float(uint8_t* base, uint32_t address) { return guest::load_be<float>(base, address); }

// Once-flags the setters share with the native configuration.
constinit std::atomic<uint8_t> g_threshold_once{0};
constinit std::atomic<uint8_t> g_repeat_once{0};
constinit std::atomic<uint8_t> g_curve_once{0};

// Clears the countdown and the state too, so new thresholds end a running lockout and forget
// whether the action was on.
void WriteStage(uint8_t* base, uint32_t m, uint32_t i, float on, float off, uint32_t lockout) {
    const uint32_t stage = StageOf(m, i);
    guest::store_be<float>(base, stage + kStageOn, on);
    Word(base, stage + kStageLockout, lockout);
    guest::store_be<float>(base, stage + kStageOff, off);
    Word(base, stage + kStageCountdown, 0);
    guest::store_be<uint8_t>(base, stage + kStageState, 0);
}

// Leaves the counter alone: an action held at this moment goes on counting against the new values.
void WriteRepeat(uint8_t* base, uint32_t m, uint32_t i, uint32_t delay, uint32_t period) {
    Word(base, RepeatOf(m, i) + kRepeatDelay, delay);
    Word(base, RepeatOf(m, i) + kRepeatPeriod, period);
}

void WriteCurve(uint8_t* base, uint32_t m, uint32_t i, float centre, float dead_zone, float saturation) {
    const uint32_t curve = CurveOf(m, i);
    guest::store_be<float>(base, curve + kCurveCentre, centre);
    guest::store_be<float>(base, curve + kCurveDeadZone, dead_zone);
    guest::store_be<float>(base, curve + kCurveSaturation, saturation);
}

// The list's construction as InputClientList::InputClientList leaves it.
void ConstructList(uint8_t* base, uint32_t list, uint32_t owner) {
    QEL_LOG_ONCE("sub_8210AEB0 InputClientList::InputClientList");
    QEL_LOG_ONCE("sub_8259C7B8 ClientList::ClientList");
    Word(base, list + kListFirstClient, 0);
    Word(base, list, kClientListTable);
    for (uint32_t offset : {8u, 12u, 24u, 16u, 28u, 20u, 32u}) Word(base, list + offset, 0);
    Word(base, kEngineClientList, list);
    Word(base, list + kListOwner, owner);
    Word(base, list, kInputClientListTable);
}

}  // namespace

bool InitCreate(uint8_t* base, uint32_t owner, uint32_t* out) {
    QEL_LOG_ONCE("sub_8209F430 ActionMappers::Init");
    std::array<uint32_t, 1 + kMapperCount> blocks{};
    for (size_t k = 0; k < blocks.size(); ++k) {
        const auto block = memory::crt::OperatorNew(base, k == 0 ? kClientListSize : kMapperSize);
        // A failure at k = 3 gives back blocks 0 to 2, the list and two mappers. No guest word
        // points at them yet.
        if (!block || *block == 0) {
            for (size_t j = 0; j < k; ++j) memory::crt::OperatorDelete(blocks[j]);
            return false;
        }
        blocks[k] = *block;
    }
    Word(base, kOwnerWord, owner);
    ConstructList(base, blocks[0], owner);
    Word(base, kClientListWord, blocks[0]);
    for (uint32_t p = 0; p < kMapperCount; ++p) {
        MapperConstruct(base, blocks[1 + p], p);
        Word(base, MapperEntry(p), blocks[1 + p]);
    }
    // A pass of its own, so every mapper is constructed and entered in the table before the first
    // is added.
    for (uint32_t p = 0; p < kMapperCount; ++p) InputClientListAdd(base, Read(base, MapperEntry(p)));
    *out = blocks[0];
    return true;
}

bool ConfigureKnown(uint8_t* base) {
    for (uint32_t p = 0; p < kMapperCount; ++p) {
        const uint32_t mapper = Read(base, MapperEntry(p));
        if (mapper == 0) return false;
        const uint32_t table = Read(base, mapper);
        // Configure stores straight into the stages, repeats and curves without a virtual call. A
        // mapper with another setter in one of these slots would miss that setter's effect, hence
        // the test of all three.
        if (Read(base, table + 4 * kSlotSetThreshold) != kSetThresholdFunction ||
            Read(base, table + 4 * kSlotSetRepeat) != kSetRepeatFunction ||
            Read(base, table + 4 * kSlotSetCurve) != kSetCurveFunction)
            return false;
    }
    return true;
}

uint32_t Configure(uint8_t* base, uint32_t n, double* f) {
    QEL_LOG_ONCE("sub_8209F228 ActionMappers::Configure");
    IndexOf(kFirstActionId);  // its once-log line; the loop's index is i itself
    // The loop below bypasses the setters, so their log lines are issued here through the same
    // flags.
    guest::LogOnce(g_threshold_once, "sub_8210B698 ActionMapper::SetThreshold");
    guest::LogOnce(g_repeat_once, "sub_8210BDF0 ActionMapper::SetRepeat");
    guest::LogOnce(g_curve_once, "sub_8210BE30 ActionMapper::SetCurve");
    Word(base, kConfigNumberWord, n);
    uint32_t record = kConfigTable;
    for (uint32_t p = 0; p < kMapperCount; ++p) {
        for (uint32_t i = 0; i < kActionCount; ++i) {
            // The number is read back from guest memory and scaled into an address, so n must name
            // an existing record. Every action of every mapper gets the same record.
            record = kConfigTable + kConfigSize * Read(base, kConfigNumberWord);
            const uint32_t m = Read(base, MapperEntry(p));
            WriteStage(base, m, i, Float(base, record + kConfigOn), Float(base, record + kConfigOff),
                       Read(base, record + kConfigLockout));
            WriteRepeat(base, Read(base, MapperEntry(p)), i, Read(base, record + kConfigDelay),
                        Read(base, record + kConfigPeriod));
            WriteCurve(base, Read(base, MapperEntry(p)), i, Float(base, record + kConfigCentre),
                       Float(base, record + kConfigDeadZone), Float(base, record + kConfigSaturation));
        }
    }
    // The curve arguments as the last SetCurve call would leave them in the registers, single
    // values widened to double.
    f[0] = static_cast<double>(Float(base, record + kConfigCentre));
    f[1] = static_cast<double>(Float(base, record + kConfigDeadZone));
    f[2] = static_cast<double>(Float(base, record + kConfigSaturation));
    return kLastActionIndex;
}

// An unmapped id writes nothing and answers 30, so the caller can tell; the two other setters
// follow the same rule.
uint32_t SetThreshold(uint8_t* base, uint32_t m, uint32_t id, double on, double off, uint32_t lockout) {
    guest::LogOnce(g_threshold_once, "sub_8210B698 ActionMapper::SetThreshold");
    const uint32_t i = IndexOf(id);
    if (i != kNotMapped) WriteStage(base, m, i, static_cast<float>(on), static_cast<float>(off), lockout);
    return i;
}

uint32_t SetRepeat(uint8_t* base, uint32_t m, uint32_t id, uint32_t delay, uint32_t period) {
    guest::LogOnce(g_repeat_once, "sub_8210BDF0 ActionMapper::SetRepeat");
    const uint32_t i = IndexOf(id);
    if (i != kNotMapped) WriteRepeat(base, m, i, delay, period);
    return i;
}

uint32_t SetCurve(uint8_t* base, uint32_t m, uint32_t id, double centre, double dead_zone, double saturation) {
    guest::LogOnce(g_curve_once, "sub_8210BE30 ActionMapper::SetCurve");
    const uint32_t i = IndexOf(id);
    if (i != kNotMapped)
        WriteCurve(base, m, i, static_cast<float>(centre), static_cast<float>(dead_zone),
                   static_cast<float>(saturation));
    return i;
}

void Init(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t owner = static_cast<uint32_t>(ctx.r3);
    const uint32_t n = static_cast<uint32_t>(ctx.r4);
    uint32_t list = 0;
    // The order matters: InitCreate has lasting effects, so it runs only after both tests pass,
    // and r3 and r4 are still untouched when the translated function takes over.
    if (!memory::NativeHeapActive() || !MapperConstructKnown(base) || !InitCreate(base, owner, &list))
        return __imp__sub_8209F430(ctx, base);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - kInitFrame;
    // Back chain of a PowerPC frame: the old r1 goes into the new frame's lowest word, so the
    // callee can build its own frame below.
    Word(base, frame, static_cast<uint32_t>(ctx.r1));
    ctx.r1 = frame;
    // Gives the callee a guest return address in place of Init's own caller, which is put back at
    // the end.
    ctx.lr = kInitBindAllReturn;
    ctx.r3 = list;
    sub_8210AF08(ctx, base);
    if (ConfigureKnown(base)) {
        // fpr(1) is f1; Configure fills it and the next two registers.
        ctx.r3 = Configure(base, n, &ctx.fpr(1));
    } else {
        ctx.r3 = n;
        ctx.lr = kInitConfigureReturn;
        __imp__sub_8209F228(ctx, base);
    }
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

}  // namespace action_mappers
