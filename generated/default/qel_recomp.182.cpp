// Translated functions: the action mappers' set-up, their configuration from
// the title's table and the three setters it applies it through.
#include "qel_pch.h"

#include "ppc_float_ops.h"

#include "base/log.h"
#include "records/action_mapper.h"

namespace am = action_mappers;

namespace {

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

inline void PushFrame(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - size;
    PPC_STORE_U32(ctx.r1, old_r1);
}

// ActionMapper::IndexOf (r4 = id) -> the index, 30 when not mapped.
inline uint32_t IndexOf(PPCContext& ctx, uint8_t* base, uint32_t id, uint32_t return_address) {
    ctx.r4 = id;
    ctx.lr = return_address;
    sub_8210B140(ctx, base);
    return Low(ctx.r3);
}

// The virtual slot `slot` of the mapper of pad p, read again from the table.
inline void CallMapperSlot(PPCContext& ctx, uint8_t* base, uint32_t pad, uint32_t slot, uint32_t return_address) {
    const uint32_t mapper = PPC_LOAD_U32(am::MapperEntry(pad));
    ctx.r3 = mapper;
    ctx.lr = return_address;
    PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(mapper) + 4 * slot));
}

}  // namespace

// ActionMapper::SetThreshold (0x8210B698): r3 = mapper, r4 = id, f1 = on,
// f2 = off, r7 = lockout -> r3 = the index.
PPC_FUNC_IMPL(__imp__sub_8210B698) {
    ::guest::ClearFlushMode(ctx);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t m = Low(ctx.r3);
    const double on = ctx.f1;
    const double off = ctx.f2;
    const uint32_t lockout = Low(ctx.r7);
    const uint32_t i = IndexOf(ctx, base, Low(ctx.r4), 0x8210B6BC);
    if (i != am::kNotMapped) {
        const uint32_t stage = am::StageOf(m, i);
        PPC_STORE_F32(stage + am::kStageOn, static_cast<float>(on));
        PPC_STORE_U32(stage + am::kStageLockout, lockout);
        PPC_STORE_F32(stage + am::kStageOff, static_cast<float>(off));
        PPC_STORE_U32(stage + am::kStageCountdown, 0);
        PPC_STORE_U8(stage + am::kStageState, 0);
    }
    ctx.r3 = i;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::SetRepeat (0x8210BDF0): r3 = mapper, r4 = id, r5 = delay,
// r6 = period -> r3 = the index.
PPC_FUNC_IMPL(__imp__sub_8210BDF0) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t m = Low(ctx.r3);
    const uint32_t delay = Low(ctx.r5);
    const uint32_t period = Low(ctx.r6);
    const uint32_t i = IndexOf(ctx, base, Low(ctx.r4), 0x8210BE14);
    if (i != am::kNotMapped) {
        const uint32_t repeat = am::RepeatOf(m, i);
        PPC_STORE_U32(repeat + am::kRepeatDelay, delay);
        PPC_STORE_U32(repeat + am::kRepeatPeriod, period);
    }
    ctx.r3 = i;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::SetCurve (0x8210BE30): r3 = mapper, r4 = id, f1 = centre,
// f2 = dead zone, f3 = saturation -> r3 = the index.
PPC_FUNC_IMPL(__imp__sub_8210BE30) {
    ::guest::ClearFlushMode(ctx);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t m = Low(ctx.r3);
    const double centre = ctx.f1;
    const double dead_zone = ctx.f2;
    const double saturation = ctx.f3;
    const uint32_t i = IndexOf(ctx, base, Low(ctx.r4), 0x8210BE54);
    if (i != am::kNotMapped) {
        const uint32_t curve = am::CurveOf(m, i);
        PPC_STORE_F32(curve + am::kCurveCentre, static_cast<float>(centre));
        PPC_STORE_F32(curve + am::kCurveDeadZone, static_cast<float>(dead_zone));
        PPC_STORE_F32(curve + am::kCurveSaturation, static_cast<float>(saturation));
    }
    ctx.r3 = i;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMappers::Configure (0x8209F228): r3 = configuration number -> r3 = 29,
// f1 to f3 = the record's curve values.
PPC_FUNC_IMPL(__imp__sub_8209F228) {
    ::guest::ClearFlushMode(ctx);
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 128);
    PPC_STORE_U32(am::kConfigNumberWord, Low(ctx.r3));
    for (uint32_t pad = 0; pad < am::kMapperCount; ++pad) {
        for (uint32_t id = am::kFirstActionId; id <= am::kLastActionId; ++id) {
            const uint32_t record = am::kConfigTable + am::kConfigSize * PPC_LOAD_U32(am::kConfigNumberWord);
            ctx.r4 = id;
            ctx.f1 = ppc_ops::Lfs(base, record + am::kConfigOn);
            ctx.f2 = ppc_ops::Lfs(base, record + am::kConfigOff);
            ctx.r7 = PPC_LOAD_U32(record + am::kConfigLockout);
            CallMapperSlot(ctx, base, pad, am::kSlotSetThreshold, 0x8209F2A0);
            ctx.r4 = id;
            ctx.r5 = PPC_LOAD_U32(record + am::kConfigDelay);
            ctx.r6 = PPC_LOAD_U32(record + am::kConfigPeriod);
            CallMapperSlot(ctx, base, pad, am::kSlotSetRepeat, 0x8209F2C8);
            ctx.r4 = id;
            ctx.f1 = ppc_ops::Lfs(base, record + am::kConfigCentre);
            ctx.f2 = ppc_ops::Lfs(base, record + am::kConfigDeadZone);
            ctx.f3 = ppc_ops::Lfs(base, record + am::kConfigSaturation);
            CallMapperSlot(ctx, base, pad, am::kSlotSetCurve, 0x8209F2FC);
        }
    }
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMappers::Init (0x8209F430): r3 = owner, r4 = configuration number ->
// r3 = what ActionMappers::Configure leaves.
PPC_FUNC_IMPL(__imp__sub_8209F430) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t configuration = Low(ctx.r4);
    PPC_STORE_U32(am::kOwnerWord, Low(ctx.r3));

    ctx.r3 = am::kClientListSize;
    ctx.lr = 0x8209F45C;
    sub_825A6880(ctx, base);
    uint32_t list = Low(ctx.r3);
    if (list != 0) {
        ctx.r4 = PPC_LOAD_U32(am::kOwnerWord);
        ctx.lr = 0x8209F474;
        sub_8210AEB0(ctx, base);
        list = Low(ctx.r3);
    }
    PPC_STORE_U32(am::kClientListWord, list);
    // qel-fix: the title goes on with the 0 a failed allocation stored and
    // would add, bind and configure through guest address 0. A missing object
    // is reported and every step that needs it is left out.
    if (list == 0) base::Log(base::LogLevel::kError, "ActionMappers::Init: no memory for the input client list");

    bool all_mappers = true;
    for (uint32_t pad = 0; pad < am::kMapperCount; ++pad) {
        ctx.r3 = am::kMapperSize;
        ctx.lr = 0x8209F4A0;
        sub_825A6880(ctx, base);
        uint32_t mapper = Low(ctx.r3);
        if (mapper != 0) {
            ctx.r4 = pad;
            ctx.lr = 0x8209F4B4;
            sub_8210C180(ctx, base);
            mapper = Low(ctx.r3);
        } else {
            base::Log(base::LogLevel::kError, "ActionMappers::Init: no memory for the action mapper of pad {}", pad);
            all_mappers = false;
        }
        PPC_STORE_U32(am::MapperEntry(pad), mapper);
    }
    if (list == 0) {
        ctx.r3 = 0;
        ctx.r1 = saved_r1;
        ctx.lr = saved_lr;
        return;
    }
    for (uint32_t pad = 0; pad < am::kMapperCount; ++pad) {
        ctx.r3 = PPC_LOAD_U32(am::kClientListWord);
        ctx.r4 = PPC_LOAD_U32(am::MapperEntry(pad));
        if (Low(ctx.r4) == 0) continue;
        ctx.lr = 0x8209F4F0;
        sub_8210AF00(ctx, base);
    }
    ctx.r3 = PPC_LOAD_U32(am::kClientListWord);
    ctx.lr = 0x8209F56C;
    sub_8210AF08(ctx, base);
    if (!all_mappers) {
        ctx.r3 = 0;
        ctx.r1 = saved_r1;
        ctx.lr = saved_lr;
        return;
    }
    ctx.r3 = configuration;
    ctx.lr = 0x8209F574;
    sub_8209F228(ctx, base);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}
