// Translated functions: the action mapper's construction, its reset steps and
// destructors, its client record and the input client list's construction.
#include "qel_pch.h"

#include "records/action_mapper.h"

namespace am = action_mappers;

namespace {

// Guest registers are held as 64-bit values while guest addresses and words are 32-bit, so the
// upper half is dropped: 0xFFFFFFFF80001000 gives 0x80001000.
inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// stwu r1,-size(r1)
inline void PushFrame(PPCContext& ctx, uint8_t* base, uint32_t size) {
    // The old stack pointer is read before r1 moves, because it becomes the word at the new r1,
    // the link to the caller's frame. With size 96 and r1 = 0x1000, r1 becomes 0xFA0 and the word
    // there holds 0x1000. There is no matching pop: each caller keeps the full r1 itself and puts
    // it back.
    const uint32_t old_r1 = Low(ctx.r1);
    ctx.r1 = old_r1 - size;
    PPC_STORE_U32(ctx.r1, old_r1);
}

// Slot 0 of the object's table, called with r3 = the object.
inline void CallSlot0(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t return_address) {
    ctx.r3 = object;
    ctx.lr = return_address;
    // Two loads lead to the target: the object's first word is its table, and the table's first
    // word is the function. The table word must therefore be stored before this runs on an object.
    PPC_CALL_INDIRECT_FUNC(PPC_LOAD_U32(PPC_LOAD_U32(object)));
}

}  // namespace

// ActionRepeat::Reset (0x8243DC88): r3 = repeat object; the counter := 0.
PPC_FUNC_IMPL(__imp__sub_8243DC88) { PPC_STORE_U32(Low(ctx.r3) + am::kRepeatCounter, 0); }

// InputClient::InputClient (0x8210AE60): r3 = record, r4 = kind.
PPC_FUNC_IMPL(__imp__sub_8210AE60) {
    // Each call below overwrites ctx.lr with its guest return address, so the caller's value is
    // kept here and put back at the end, as is r1.
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 96);
    const uint32_t record = Low(ctx.r3);
    ctx.lr = 0x8210AE7C;
    sub_8259C6D0(ctx, base);
    // Stored after the call, so the record ends up with this table whatever the call wrote in its
    // first word. r4 reaches that call as it came in.
    PPC_STORE_U32(record, am::kInputClientTable);
    ctx.r3 = record;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// InputClient::~InputClient (0x8210AEA0): r3 = record.
PPC_FUNC_IMPL(__imp__sub_8210AEA0) {
    // The record goes back to this class's table before the rest of the teardown, since a derived
    // object such as the mapper arrives with a different one.
    PPC_STORE_U32(Low(ctx.r3), am::kInputClientTable);
    sub_8259C6F0(ctx, base);  // tail call
}

// InputClient::DeletingDestructor (0x8210B090): r3 = record, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_8210B090) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t record = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    ctx.lr = 0x8210B0B0;
    sub_8210AEA0(ctx, base);
    // Bit 0 alone decides: flags 1 or 3 make the second call, 0 or 2 only destroy. The record
    // comes from the local copy because the destructor call may change r3.
    if (flags & 1) {
        ctx.r3 = record;
        ctx.lr = 0x8210B0C0;
        sub_825A70E8(ctx, base);
    }
    // The address is returned in both cases, also after the bit-0 call has been given the record.
    ctx.r3 = record;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// InputClientList::InputClientList (0x8210AEB0): r3 = 52 bytes, r4 = owner.
PPC_FUNC_IMPL(__imp__sub_8210AEB0) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t list = Low(ctx.r3);
    const uint32_t owner = Low(ctx.r4);
    ctx.lr = 0x8210AED0;
    sub_8259C7B8(ctx, base);
    // The owner was copied out of r4 before the call and is stored after it, so nothing the call
    // does to r4 or to this field can lose it.
    PPC_STORE_U32(list + am::kListOwner, owner);
    PPC_STORE_U32(list, am::kInputClientListTable);
    ctx.r3 = list;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// InputClientList::DeletingDestructor (0x8210B0E8): r3 = list, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_8210B0E8) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t list = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    // Unlike the other two deleting destructors, this one has the destructor's table store inline
    // and then goes straight to the next teardown step.
    PPC_STORE_U32(list, am::kInputClientListTable);
    ctx.lr = 0x8210B10C;
    sub_8259C7F8(ctx, base);
    if (flags & 1) {
        ctx.r3 = list;
        ctx.lr = 0x8210B11C;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = list;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::ResetWords (0x8210B8A8): r3 = the words block (mapper + 448).
PPC_FUNC_IMPL(__imp__sub_8210B8A8) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t words = Low(ctx.r3);
    // The objects are reached through the stored pointers, not by computing their addresses, so
    // the pointer array must be filled first; sub_8210BB38 does that before it calls here.
    for (uint32_t i = 0; i < am::kActionCount; ++i)
        CallSlot0(ctx, base, PPC_LOAD_U32(words + am::kWordsRepeatPointers + 4 * i), 0x8210B8D8);
    // Clears six words, at offsets 0, 4, 8, 12, 16 and 20 of the block.
    for (uint32_t offset = 0; offset < 24; offset += 4) PPC_STORE_U32(words + offset, 0);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::ResetAnalog (0x8210B438): r3 = the analog block (mapper + 1072).
PPC_FUNC_IMPL(__imp__sub_8210B438) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t analog = Low(ctx.r3);
    for (uint32_t i = 0; i < am::kActionCount; ++i)
        CallSlot0(ctx, base, PPC_LOAD_U32(analog + am::kAnalogBlockCurvePointers + 4 * i), 0x8210B468);
    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        // Two parallel arrays are cleared: a halfword per action from the start of the block and a
        // word per action at kAnalogBlockValues. For action 3 these are offsets 6 and
        // kAnalogBlockValues + 12.
        PPC_STORE_U16(analog + 2 * i, 0);
        PPC_STORE_U32(analog + am::kAnalogBlockValues + 4 * i, PPC_LOAD_U32(am::kZeroConstant));
    }
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::InitRepeats (0x8210BB38): r3 = the words block.
PPC_FUNC_IMPL(__imp__sub_8210BB38) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t words = Low(ctx.r3);
    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        const uint32_t repeat = words + am::kWordsRepeats + am::kRepeatSize * i;
        // Each pointer is the guest address of an object inside this same block, so a plain byte
        // copy of the block would still point into the old one. Action 2 has its pointer at
        // kWordsRepeatPointers + 8 and its object 2 * kRepeatSize past kWordsRepeats.
        PPC_STORE_U32(words + am::kWordsRepeatPointers + 4 * i, repeat);
        CallSlot0(ctx, base, repeat, 0x8210BB6C);
        // Written after the slot 0 call, so these values replace anything it put there. The
        // mapper's constructor later changes the period from 10 to 3, but a further run of this
        // step would bring back 10.
        PPC_STORE_U32(repeat + am::kRepeatDelay, 20);
        PPC_STORE_U32(repeat + am::kRepeatPeriod, 10);
    }
    ctx.r3 = words;
    ctx.lr = 0x8210BB90;
    // Needs the whole pointer array, hence after the loop. It runs slot 0 of every repeat object a
    // second time, now with delay and period set.
    sub_8210B8A8(ctx, base);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::InitCurves (0x8210BAB0): r3 = the analog block.
PPC_FUNC_IMPL(__imp__sub_8210BAB0) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t analog = Low(ctx.r3);
    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        const uint32_t curve = analog + am::kAnalogBlockCurves + am::kCurveSize * i;
        PPC_STORE_U32(analog + am::kAnalogBlockCurvePointers + 4 * i, curve);
        CallSlot0(ctx, base, curve, 0x8210BAE4);
        // The constants are copied as raw 32-bit words from guest memory, with no floating-point
        // conversion on the way.
        PPC_STORE_U32(curve + am::kCurveCentre, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(curve + am::kCurveDeadZone, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(curve + am::kCurveSaturation, PPC_LOAD_U32(am::kOneConstant));
    }
    ctx.r3 = analog;
    ctx.lr = 0x8210BB20;
    // Calls slot 0 of each curve again through the pointers just stored, then clears the
    // per-action values.
    sub_8210B438(ctx, base);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::ResetStages (0x8210C078): r3 = the words block.
PPC_FUNC_IMPL(__imp__sub_8210C078) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t words = Low(ctx.r3);
    ctx.lr = 0x8210C094;
    sub_8210BB38(ctx, base);
    // The analog block is found by its fixed distance from the words block, so r3 must be the
    // words block inside a whole mapper, not a separate one.
    ctx.r3 = words + am::kWordsToAnalog;
    ctx.lr = 0x8210C09C;
    sub_8210BAB0(ctx, base);
    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        const uint32_t stage = words + am::kWordsStages + am::kStageSize * i;
        // Both levels are only zeroed here; the mapper's constructor loads their defaults
        // afterwards. Running this step alone on a finished mapper would leave them at zero.
        PPC_STORE_U32(stage + am::kStageOn, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(stage + am::kStageOff, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(stage + am::kStageLockout, 0);
        PPC_STORE_U32(stage + am::kStageCountdown, 0);
        PPC_STORE_U8(stage + am::kStageState, 0);
    }
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::ActionMapper (0x8210C180): r3 = 2,896 bytes, r4 = pad number.
PPC_FUNC_IMPL(__imp__sub_8210C180) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 128);
    const uint32_t m = Low(ctx.r3);
    // The pad number must leave r4 now, because r4 is reused for the client kind just below.
    const uint32_t pad = Low(ctx.r4);

    ctx.r4 = am::kMapperClientKind;
    ctx.lr = 0x8210C1A8;
    sub_8210AE60(ctx, base);
    // Replaces the client table that sub_8210AE60 has just stored, so this has to follow that
    // call.
    PPC_STORE_U32(m, am::kMapperTable);
    // The repeat and curve tables must be in place before sub_8210C078 below, which calls slot 0
    // of every one of these objects.
    for (uint32_t i = 0; i < am::kActionCount; ++i) PPC_STORE_U32(am::RepeatOf(m, i), am::kRepeatTable);
    for (uint32_t i = 0; i < am::kActionCount; ++i) PPC_STORE_U32(am::CurveOf(m, i), am::kCurveTable);
    ctx.r3 = m + am::kProcessor;
    ctx.lr = 0x8210C1F0;
    sub_8258CE60(ctx, base);
    PPC_STORE_U32(m + am::kPad, pad);
    PPC_STORE_U8(m + am::kBound, 0);
    ctx.r3 = m + am::kWords;
    ctx.lr = 0x8210C204;
    sub_8210C078(ctx, base);

    for (uint32_t i = 0; i < am::kActionCount; ++i) {
        PPC_STORE_U32(m + am::kEnable + 4 * i, 1);
        // Actions 0 to 23 get kind 1 and those from 24 on get kind 2: action 23 gives 1, action 24
        // gives 2.
        PPC_STORE_U32(m + am::kAnalogKind + 4 * i, i < 24 ? 1 : 2);
        PPC_STORE_U32(m + am::kPartner + 4 * i, am::PartnerOf(i));
        const uint32_t repeat = am::RepeatOf(m, i);
        PPC_STORE_U32(repeat + am::kRepeatDelay, 20);
        // Overrides the period of 10 left by sub_8210BB38. This loop has to stay after the
        // sub_8210C078 call, which would otherwise overwrite the period and the stage levels set
        // here.
        PPC_STORE_U32(repeat + am::kRepeatPeriod, 3);
        const uint32_t curve = am::CurveOf(m, i);
        PPC_STORE_U32(curve + am::kCurveCentre, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(curve + am::kCurveDeadZone, PPC_LOAD_U32(am::kZeroConstant));
        PPC_STORE_U32(curve + am::kCurveSaturation, PPC_LOAD_U32(am::kOneConstant));
        const uint32_t stage = am::StageOf(m, i);
        PPC_STORE_U32(stage + am::kStageOn, PPC_LOAD_U32(am::kDefaultOnConstant));
        PPC_STORE_U32(stage + am::kStageOff, PPC_LOAD_U32(am::kDefaultOffConstant));
        PPC_STORE_U32(stage + am::kStageLockout, 0);
        PPC_STORE_U32(stage + am::kStageCountdown, 0);
        PPC_STORE_U8(stage + am::kStageState, 0);
    }
    PPC_STORE_U32(m + am::kEnablePointer, m + am::kEnable);
    // This pointer and kAnalogPartnerPointer both lead to the one kPartner array, so an edit there
    // is seen through both. All four pointers lead into the mapper itself and hold only while it
    // stays at this address.
    PPC_STORE_U32(m + am::kLockoutPartnerPointer, m + am::kPartner);
    PPC_STORE_U32(m + am::kAnalogKindPointer, m + am::kAnalogKind);
    PPC_STORE_U32(m + am::kAnalogPartnerPointer, m + am::kPartner);

    ctx.r3 = m + am::kWords;
    ctx.lr = 0x8210C344;
    // Both blocks are reset once more, so slot 0 of each repeat and curve object also runs after
    // the final settings are in place.
    sub_8210B8A8(ctx, base);
    ctx.r3 = m + am::kAnalog;
    ctx.lr = 0x8210C34C;
    sub_8210B438(ctx, base);
    ctx.r3 = m;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}

// ActionMapper::Reset (0x8210BDB8): r3 = mapper.
PPC_FUNC_IMPL(__imp__sub_8210BDB8) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 96);
    const uint32_t m = Low(ctx.r3);
    ctx.r3 = m + am::kWords;
    ctx.lr = 0x8210BDD4;
    sub_8210B8A8(ctx, base);
    ctx.r3 = m + am::kAnalog;
    // r1 and lr are restored before the last call, which therefore returns straight to this
    // function's caller. Enable flags, partners and stage fields are not written here directly.
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    sub_8210B438(ctx, base);  // tail call
}

// ActionMapper::~ActionMapper (0x8210B650): r3 = mapper.
PPC_FUNC_IMPL(__imp__sub_8210B650) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 96);
    const uint32_t m = Low(ctx.r3);
    // Teardown runs against the order of construction: the processor, built after the client part,
    // is destroyed before it.
    PPC_STORE_U32(m, am::kMapperTable);
    ctx.lr = 0x8210B670;
    sub_8210B388(ctx, base);
    ctx.r3 = m + am::kProcessor;
    PPC_CALL_UNBUILT(0x8210B678, 0x8258CEA0);  // InputProcessor::~InputProcessor
    ctx.r3 = m;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    // r3 must be the mapper again here, as the client destructor stores its own table at that
    // address.
    sub_8210AEA0(ctx, base);  // tail call
}

// ActionMapper::DeletingDestructor (0x8210B908): r3 = mapper, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_8210B908) {
    const uint64_t saved_lr = ctx.lr;
    const uint64_t saved_r1 = ctx.r1;
    PushFrame(ctx, base, 112);
    const uint32_t m = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    ctx.lr = 0x8210B928;
    sub_8210B650(ctx, base);
    // The mapper is fully destroyed by now, and only its address, kept in the local, is used from
    // here on.
    if (flags & 1) {
        ctx.r3 = m;
        ctx.lr = 0x8210B938;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = m;
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
}
