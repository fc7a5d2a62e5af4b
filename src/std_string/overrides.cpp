// The overrides of the title's string functions. Every one reads
// native_std_string on every call; those that may allocate or free a buffer
// act only while the native heap serves the calling thread as well. When a
// switch is off or the native function refuses, the translated function runs
// on the untouched context and object. r3 stays the object unless noted.
#include <array>

#include "guest/byte_order.h"
#include "guest/override.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "std_string/flags.h"
#include "std_string/string_natives.h"
#include "std_string/string_object.h"

namespace std_string {
namespace {

constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The stack frame String::ReplaceAll allocates below the caller's r1.
constexpr uint32_t kReplaceAllFrame = 144;

// r4 = built (its low byte), r5 = new size. When a heap buffer is released,
// r3 is the buffer's address, as the title's _Tidy leaves it.
void AdaptTidy(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        const uint32_t str = Low(ctx.r3);
        const bool built = (ctx.r4 & 0xFF) != 0;
        const bool releases = built && OnHeap(CapacityOf(base, str));
        const uint32_t buffer = HeapBufferOf(base, str);
        if (Tidy(base, str, built, Low(ctx.r5))) {
            if (releases) ctx.r3 = buffer;
            return;
        }
    }
    __imp__sub_82091328(ctx, base);
}

// r4 = the other string, r5 = offset, r6 = count.
void AdaptAssignFrom(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && AssignFrom(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6))) return;
    __imp__sub_82091720(ctx, base);
}

// r4 = text, r5 = count.
void AdaptAssignText(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && AssignText(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5))) return;
    __imp__sub_82091808(ctx, base);
}

// r4 = text, r5 = count.
void AdaptAppend(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && Append(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5))) return;
    __imp__sub_820A6F60(ctx, base);
}

// Allocates nothing: native_std_string alone.
void AdaptConstruct(PPCContext& ctx, uint8_t* base) { Construct(base, Low(ctx.r3)); }

// r4 = text.
void AdaptConstructFromText(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && ConstructFromText(base, Low(ctx.r3), Low(ctx.r4))) return;
    __imp__sub_825931D0(ctx, base);
}

// r4 = text; r5, the allocator, is not read.
void AdaptConstructFromTextWithAllocator(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && ConstructFromTextWithAllocator(base, Low(ctx.r3), Low(ctx.r4))) return;
    __imp__sub_82593248(ctx, base);
}

// r4 = the other string, r5 = offset, r6 = count.
void AdaptConstructFrom(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive() && ConstructFrom(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6))) {
        return;
    }
    __imp__sub_82593040(ctx, base);
}

// r4 = pattern; r3 = the data address when nothing matches. Allocates
// nothing: native_std_string alone.
void AdaptReplaceAll(PPCContext& ctx, uint8_t* base) {
    const uint32_t frame = Low(ctx.r1) - kReplaceAllFrame;
    if (const std::optional<uint32_t> data = ReplaceAll(base, Low(ctx.r3), Low(ctx.r4), frame)) {
        ctx.r3 = *data;
        return;
    }
    __imp__sub_82593088(ctx, base);
}

#define QEL_STRING_ROW(address, label, adapter) \
    {0x##address##u, "sub_" #address " " label, &__imp__sub_##address, adapter, &FLAGS_native_std_string_storage_}

// clang-format off
constexpr std::array<guest::OverrideRow, 9> kOverrides{{
    QEL_STRING_ROW(82091328, "std::string::_Tidy",                                        &AdaptTidy),
    QEL_STRING_ROW(82091720, "std::string::assign(const string&, size_t, size_t)",        &AdaptAssignFrom),
    QEL_STRING_ROW(82091808, "std::string::assign(const char*, size_t)",                  &AdaptAssignText),
    QEL_STRING_ROW(820A6F60, "std::string::append(const char*, size_t)",                  &AdaptAppend),
    QEL_STRING_ROW(825929E8, "std::string::string",                                       &AdaptConstruct),
    QEL_STRING_ROW(825931D0, "std::string::string(const char*)",                          &AdaptConstructFromText),
    QEL_STRING_ROW(82593248, "std::string::string(const char*, const allocator&)",        &AdaptConstructFromTextWithAllocator),
    QEL_STRING_ROW(82593040, "std::string::string(const string&, size_t, size_t)",        &AdaptConstructFrom),
    QEL_STRING_ROW(82593088, "String::ReplaceAll",                                        &AdaptReplaceAll),
}};
// clang-format on
#undef QEL_STRING_ROW
static_assert(guest::AddressesUnique(kOverrides));

}  // namespace
}  // namespace std_string

QEL_OVERRIDE(sub_82091328, native_std_string, (&std_string::AdaptTidy))
QEL_OVERRIDE(sub_82091720, native_std_string, (&std_string::AdaptAssignFrom))
QEL_OVERRIDE(sub_82091808, native_std_string, (&std_string::AdaptAssignText))
QEL_OVERRIDE(sub_820A6F60, native_std_string, (&std_string::AdaptAppend))
QEL_OVERRIDE(sub_825929E8, native_std_string, (&std_string::AdaptConstruct))
QEL_OVERRIDE(sub_825931D0, native_std_string, (&std_string::AdaptConstructFromText))
QEL_OVERRIDE(sub_82593248, native_std_string, (&std_string::AdaptConstructFromTextWithAllocator))
QEL_OVERRIDE(sub_82593040, native_std_string, (&std_string::AdaptConstructFrom))
QEL_OVERRIDE(sub_82593088, native_std_string, (&std_string::AdaptReplaceAll))
