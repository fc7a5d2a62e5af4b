// The overrides of the start-up steps and the array iterators, behind
// native_c_runtime. With the switch off each runs the title's routine; the
// pointer setters' translations leave the scratch registers as the title does.
#include <array>

#include "c_runtime/flags.h"
#include "c_runtime/setup_functions.h"
#include "guest/override.h"
#include "guest/trampoline.h"
#include "qel_pch.h"

namespace c_runtime {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The return addresses the title's iterators present to an element routine:
// just after their own indirect calls.
constexpr uint32_t kConstructReturn = 0x820911D4;
constexpr uint32_t kDestructReturn = 0x820900F4;
// Each element call runs on a frame of its own.
constexpr uint32_t kElementFrame = 128;

struct ElementClosure {
    PPCContext* ctx;
    uint8_t* base;
    uint32_t return_address;
};

// One element routine as the title's iterator calls it: r3 = the element, on
// a 128-byte frame with its back chain, lr = the iterator's return address,
// found as an indirect call. Only r1 is put back.
void CallElement(void* closure, uint32_t routine, uint32_t element) {
    const auto& call = *static_cast<const ElementClosure*>(closure);
    guest::CallGuestInFrame({call.ctx, call.base}, routine, kElementFrame, call.return_address, {element});
}

// r3 = array, r4 = element size, r5 = count, r6 = constructor.
void AdaptVectorConstruct(PPCContext& ctx, uint8_t* base) {
    ElementClosure closure{&ctx, base, kConstructReturn};
    VectorConstruct(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), &CallElement, &closure);
}

// r3 = array, r4 = element size, r5 = count, r6 = destructor.
void AdaptVectorDestruct(PPCContext& ctx, uint8_t* base) {
    ElementClosure closure{&ctx, base, kDestructReturn};
    VectorDestruct(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), &CallElement, &closure);
}

void AdaptInitFloatConversions(PPCContext&, uint8_t* base) { InitFloatConversions(base); }

void AdaptSetHandler82971170(PPCContext& ctx, uint8_t* base) { SetHandler82971170(base, Low(ctx.r3)); }
void AdaptSetHandler82971178(PPCContext& ctx, uint8_t* base) { SetHandler82971178(base, Low(ctx.r3)); }
void AdaptSetInvalidParameterHandler(PPCContext& ctx, uint8_t* base) {
    SetInvalidParameterHandler(base, Low(ctx.r3));
}
void AdaptSetCriticalSectionInitializer(PPCContext& ctx, uint8_t* base) {
    SetCriticalSectionInitializer(base, Low(ctx.r3));
}
void AdaptSetDefaultCriticalSectionInitializer(PPCContext&, uint8_t* base) {
    SetDefaultCriticalSectionInitializer(base);
}

void AdaptInitMbcTable(PPCContext& ctx, uint8_t* base) { ctx.r3 = InitMbcTable(base); }

// clang-format off
constexpr std::array<guest::OverrideRow, 9> kSetupOverrides{{
    {0x825A6E48, "sub_825A6E48 _cfltcvt_init",              &__imp__sub_825A6DB0, &AdaptInitFloatConversions,                 &FLAGS_native_c_runtime_storage_},
    {0x825AD140, "sub_825AD140 _init_pointers setter",      &__imp__sub_825AD140, &AdaptSetHandler82971170,                   &FLAGS_native_c_runtime_storage_},
    {0x825AEE18, "sub_825AEE18 _init_pointers setter",      &__imp__sub_825AEE18, &AdaptSetHandler82971178,                   &FLAGS_native_c_runtime_storage_},
    {0x825AFCB8, "sub_825AFCB8 _init_pointers setter",      &__imp__sub_825AFCB8, &AdaptSetInvalidParameterHandler,           &FLAGS_native_c_runtime_storage_},
    {0x825B3560, "sub_825B3560 _init_pointers setter",      &__imp__sub_825B3560, &AdaptSetCriticalSectionInitializer,        &FLAGS_native_c_runtime_storage_},
    {0x825B3548, "sub_825B3548 _init_pointers setter",      &__imp__sub_825B3548, &AdaptSetDefaultCriticalSectionInitializer, &FLAGS_native_c_runtime_storage_},
    {0x825B6958, "sub_825B6958 __initmbctable",             &__imp__sub_825B6958, &AdaptInitMbcTable,                         &FLAGS_native_c_runtime_storage_},
    {0x820911A8, "sub_820911A8 vector constructor iterator", &__imp__sub_820911A8, &AdaptVectorConstruct,                     &FLAGS_native_c_runtime_storage_},
    {0x820900C0, "sub_820900C0 vector destructor iterator",  &__imp__sub_820900C0, &AdaptVectorDestruct,                      &FLAGS_native_c_runtime_storage_},
}};
// clang-format on
static_assert(guest::AddressesUnique(kSetupOverrides));

}  // namespace
}  // namespace c_runtime

// An entry of the start-up's initialiser table; with the switch off it runs
// the translated _cfltcvt_init itself.
extern "C" void sub_825A6E48(PPCContext& ctx, uint8_t* base) {
    ::guest::Dispatch<&FLAGS_native_c_runtime_storage_, &__imp__sub_825A6DB0, &c_runtime::AdaptInitFloatConversions>(
        ctx, base);
}

QEL_OVERRIDE(sub_825AD140, native_c_runtime, (&c_runtime::AdaptSetHandler82971170))
QEL_OVERRIDE(sub_825AEE18, native_c_runtime, (&c_runtime::AdaptSetHandler82971178))
QEL_OVERRIDE(sub_825AFCB8, native_c_runtime, (&c_runtime::AdaptSetInvalidParameterHandler))
QEL_OVERRIDE(sub_825B3560, native_c_runtime, (&c_runtime::AdaptSetCriticalSectionInitializer))
QEL_OVERRIDE(sub_825B3548, native_c_runtime, (&c_runtime::AdaptSetDefaultCriticalSectionInitializer))
QEL_OVERRIDE(sub_825B6958, native_c_runtime, (&c_runtime::AdaptInitMbcTable))
QEL_OVERRIDE(sub_820911A8, native_c_runtime, (&c_runtime::AdaptVectorConstruct))
QEL_OVERRIDE(sub_820900C0, native_c_runtime, (&c_runtime::AdaptVectorDestruct))
