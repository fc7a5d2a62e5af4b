// The overrides of the input manager, the pads' values operations, the
// processor's button tests (switched by native_input) and the processor's
// update (always native, unless the processor is unaligned).
#include <array>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/input_reads.h"
#include "input/flags.h"
#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace input {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 = the creator's record -> r3 = the manager or 0.
void AdaptCreate(PPCContext& ctx, uint8_t* base) {
    if (!memory::NativeHeapActive()) return __imp__sub_820993E8(ctx, base);
    const uint64_t allocation = ManagerAllocate(base);
    if ((allocation >> 32) == 0) return __imp__sub_820993E8(ctx, base);
    QEL_LOG_ONCE("sub_820993E8 Input::Create");
    const uint32_t manager = Low(allocation);
    if (manager == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r4 = ctx.r3;
    ctx.r3 = manager;
    if (!ConstructManager(ctx, base)) __imp__sub_820991E0(ctx, base);
}

// r3 = the manager, r4 = the creator's record -> r3 = the manager.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && ConstructManager(ctx, base)) return;
    __imp__sub_820991E0(ctx, base);
}

// r3 = the manager, r4 = &slot, r5 = the listener.
void AdaptAddListener(PPCContext& ctx, uint8_t* base) {
    const uint32_t listener = Low(ctx.r5);
    if (memory::NativeHeapActive() &&
        ManagerAddListener(ctx, base, Low(ctx.r3), guest::load_be<uint32_t>(base, Low(ctx.r4)), listener)) {
        ctx.r3 = listener;  // the translated function ends on the copy, whose destination is in r3
        return;
    }
    __imp__sub_82099430(ctx, base);
}

// r3 = the manager, r4 = &index.
template <uint32_t (*Accessor)(uint32_t, uint32_t)>
void AdaptAccessor(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Accessor(Low(ctx.r3), guest::load_be<uint32_t>(base, Low(ctx.r4)));
}

bool InputReadsLogged() { return FLAGS_log_input_reads_storage_().get(); }

// r3 = the pad -> r3 = its values block.
template <uint32_t Address, PPCFunc* Translated, PPCFunc* Native>
void ReportedPadRead(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), pad = Low(ctx.r3);
    guest::Dispatch<&FLAGS_native_input_storage_, Translated, Native>(ctx, base);
    if (InputReadsLogged()) frame_pacing::GameMessages_NoteInputRead(Address, caller, pad, 0, 0);
}

// r3 = the processor, r4 = the address of the mask -> r3 = the answer.
template <uint32_t Address, uint32_t Inner, uint32_t InnerCaller, PPCFunc* Translated, PPCFunc* Native>
void ReportedTest(PPCContext& ctx, uint8_t* base) {
    const uint32_t caller = Low(ctx.lr), processor = Low(ctx.r3);
    const uint32_t mask = guest::load_be<uint32_t>(base, Low(ctx.r4));
    guest::Dispatch<&FLAGS_native_input_storage_, Translated, Native>(ctx, base);
    if (InputReadsLogged()) {
        const uint32_t result = Low(ctx.r3);
        frame_pacing::GameMessages_NoteInputRead(Inner, InnerCaller, processor, mask, result);
        frame_pacing::GameMessages_NoteInputRead(Address, caller, processor, mask, result);
    }
}

// r3 = the processor, r4 = the pad -> r3 = the values block read.
void AdaptUpdate(PPCContext& ctx, uint8_t* base) {
    uint32_t values = 0;
    if (UpdateProcessor(ctx, base, Low(ctx.r3), Low(ctx.r4), &values)) {
        ctx.r3 = values;
        return;
    }
    __imp__sub_82592188(ctx, base);
}

// clang-format off
constexpr std::array<guest::OverrideRow, 10> kOverrides{{
    {0x820993E8, "sub_820993E8 Input::Create",                  &__imp__sub_820993E8, &AdaptCreate,                               &FLAGS_native_input_storage_},
    {0x820991E0, "sub_820991E0 InputManager::InputManager",     &__imp__sub_820991E0, &AdaptConstruct,                            &FLAGS_native_input_storage_},
    {0x82099430, "sub_82099430 InputManager::AddListener",      &__imp__sub_82099430, &AdaptAddListener,                          &FLAGS_native_input_storage_},
    {0x82098CB8, "sub_82098CB8 InputManager::GetProcessor",     &__imp__sub_82098CB8, &AdaptAccessor<&ManagerProcessor>,          &FLAGS_native_input_storage_},
    {0x82098CD0, "sub_82098CD0 InputManager::GetLogicalPad",    &__imp__sub_82098CD0, &AdaptAccessor<&ManagerLogicalPad>,         &FLAGS_native_input_storage_},
    {0x82098FE0, "sub_82098FE0 InputManager::GetPhysicalPad",   &__imp__sub_82098FE0, &AdaptAccessor<&ManagerPhysicalPad>,        &FLAGS_native_input_storage_},
    {0x82591B30, "sub_82591B30 LogicalPad::Values",             &__imp__sub_82591B30, &guest::Adapt<&LogicalPadValues>,           &FLAGS_native_input_storage_},
    {0x820988B8, "sub_820988B8 PhysicalPad::Values",            &__imp__sub_820988B8, &guest::Adapt<&PhysicalPadValues>,          &FLAGS_native_input_storage_},
    {0x8258CEB0, "sub_8258CEB0 InputProcessor::TestPressed",    &__imp__sub_8258CEB0, &guest::Adapt<&InputProcessorTestPressed>,  &FLAGS_native_input_storage_},
    {0x8258CEE0, "sub_8258CEE0 InputProcessor::TestRepeat",     &__imp__sub_8258CEE0, &guest::Adapt<&InputProcessorTestRepeat>,   &FLAGS_native_input_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kOverrides));

}  // namespace
}  // namespace input

QEL_OVERRIDE(sub_820993E8, native_input, (&input::AdaptCreate))
QEL_OVERRIDE(sub_820991E0, native_input, (&input::AdaptConstruct))
QEL_OVERRIDE(sub_82099430, native_input, (&input::AdaptAddListener))
QEL_OVERRIDE(sub_82098CB8, native_input, (&input::AdaptAccessor<&input::ManagerProcessor>))
QEL_OVERRIDE(sub_82098CD0, native_input, (&input::AdaptAccessor<&input::ManagerLogicalPad>))
QEL_OVERRIDE(sub_82098FE0, native_input, (&input::AdaptAccessor<&input::ManagerPhysicalPad>))

// The pads' Values reads and the processor's two button tests, in either form,
// report each call to the input-read log while log_input_reads is set: a pad
// read its own address, the caller, the pad, 0 and 0; a test first the inner
// test it makes, then itself, with the processor, the mask and the result.
extern "C" void sub_82591B30(PPCContext& ctx, uint8_t* base) {
    input::ReportedPadRead<0x82591B30u, &__imp__sub_82591B30, &guest::Adapt<&input::LogicalPadValues>>(ctx, base);
}
extern "C" void sub_820988B8(PPCContext& ctx, uint8_t* base) {
    input::ReportedPadRead<0x820988B8u, &__imp__sub_820988B8, &guest::Adapt<&input::PhysicalPadValues>>(ctx, base);
}
extern "C" void sub_8258CEB0(PPCContext& ctx, uint8_t* base) {
    input::ReportedTest<0x8258CEB0u, 0x82592500u, 0x8258CED0u, &__imp__sub_8258CEB0,
                        &guest::Adapt<&input::InputProcessorTestPressed>>(ctx, base);
}
extern "C" void sub_8258CEE0(PPCContext& ctx, uint8_t* base) {
    input::ReportedTest<0x8258CEE0u, 0x82592520u, 0x8258CF00u, &__imp__sub_8258CEE0,
                        &guest::Adapt<&input::InputProcessorTestRepeat>>(ctx, base);
}

// The processor's update has no switch: it runs natively for every aligned processor.
extern "C" void sub_82592188(PPCContext& ctx, uint8_t* base) { input::AdaptUpdate(ctx, base); }
