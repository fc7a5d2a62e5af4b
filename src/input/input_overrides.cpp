// The overrides of the input manager, the pads' values operations, the
// processor's button tests (switched by native_input) and the processor's
// update (always native, unless the processor is unaligned).
#include <array>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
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
QEL_OVERRIDE(sub_82591B30, native_input, (&guest::Adapt<&input::LogicalPadValues>))
QEL_OVERRIDE(sub_820988B8, native_input, (&guest::Adapt<&input::PhysicalPadValues>))
QEL_OVERRIDE(sub_8258CEB0, native_input, (&guest::Adapt<&input::InputProcessorTestPressed>))
QEL_OVERRIDE(sub_8258CEE0, native_input, (&guest::Adapt<&input::InputProcessorTestRepeat>))

// The processor's update has no switch: it runs natively for every aligned processor.
extern "C" void sub_82592188(PPCContext& ctx, uint8_t* base) { input::AdaptUpdate(ctx, base); }
