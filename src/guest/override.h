// The override pattern. A guest function with a native form gets an override
// `sub_<X>` that every translated caller and the function table reach; it reads
// its area's switch on every call and runs either the translated function or
// a one-line adapter over the typed native function.
#pragma once

#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "guest/fp_mode.h"
#include "kivo/cvar.h"
#include "kivo/ppc_context.h"

namespace guest {

template <class T>
inline constexpr bool kIsFloatArg = std::is_floating_point_v<T>;

template <class Signature>
struct NativeSignature;

template <class R, class... Args>
struct NativeSignature<R (*)(uint8_t*, Args...)> {
    using Result = R;
    using Arguments = std::tuple<Args...>;
    static constexpr size_t kCount = sizeof...(Args);
    static constexpr bool kUsesFloat = (kIsFloatArg<Args> || ... || kIsFloatArg<R>);

    // Register number of each argument: integers take r3, r4 ... in order,
    // floating-point values f1, f2 ... in order.
    static constexpr std::array<unsigned, sizeof...(Args) + 1> Registers() {
        std::array<unsigned, sizeof...(Args) + 1> out{};
        unsigned gpr = 3, fpr = 1, i = 0;
        ((out[i++] = kIsFloatArg<Args> ? fpr++ : gpr++), ...);
        return out;
    }
};

template <class T>
inline T ReadArg(PPCContext& ctx, unsigned reg) {
    if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(ctx.fpr(reg));
    } else if constexpr (std::is_same_v<T, double>) {
        return ctx.fpr(reg);
    } else if constexpr (sizeof(T) == 8) {
        return static_cast<T>(ctx.gpr(reg));
    } else {
        // 32-bit guest addresses and integers live in the low half.
        return static_cast<T>(static_cast<uint32_t>(ctx.gpr(reg)));
    }
}

template <class R>
inline void WriteResult(PPCContext& ctx, R value) {
    if constexpr (std::is_same_v<R, bool>) {
        ctx.r3 = value ? 1 : 0;
    } else if constexpr (std::is_same_v<R, float>) {
        ctx.f1 = static_cast<double>(value);  // already rounded to single precision
    } else if constexpr (std::is_same_v<R, double>) {
        ctx.f1 = value;
    } else if constexpr (sizeof(R) == 8) {
        ctx.r3 = static_cast<uint64_t>(value);
    } else {
        ctx.r3 = static_cast<uint32_t>(value);  // zero-extended from 32 bits
    }
}

// The register adapter: unpacks r3... and f1... into the native function's
// arguments and writes its result back into r3 or f1.
template <auto Native>
void Adapt(PPCContext& ctx, uint8_t* base) {
    using Sig = NativeSignature<decltype(Native)>;
    if constexpr (Sig::kUsesFloat) ClearFlushMode(ctx);
    constexpr auto regs = Sig::Registers();
    auto call = [&]<size_t... I>(std::index_sequence<I...>) {
        return Native(base, ReadArg<std::tuple_element_t<I, typename Sig::Arguments>>(ctx, regs[I])...);
    };
    if constexpr (std::is_void_v<typename Sig::Result>) {
        call(std::make_index_sequence<Sig::kCount>{});
    } else {
        WriteResult(ctx, call(std::make_index_sequence<Sig::kCount>{}));
    }
}

using SwitchAccessor = kivo::cvar::BoolValue& (*)();

// A function's address the compiler is not shown: a call through it is one
// jump, never the function inlined.
inline PPCFunc* Unseen(PPCFunc* function) {
    asm("" : "+r"(function));
    return function;
}

// Reads the switch on every call, so it may change between any two calls.
// Either path is one jump to its target, whose address the compiler is not
// shown. An adapter inlined into the override (any Adapt<>, or one of the
// same unit) would give the override a stack frame and saved registers on
// both paths, the translated one included. The translated body, which a
// suite may replace with a stand-in of its own, is reached through its
// address in the global offset table, the entry a call through the
// procedure linkage table reads, without that table's jump before it.
template <SwitchAccessor Switch, PPCFunc* Translated, PPCFunc* Native>
inline void Dispatch(PPCContext& ctx, uint8_t* base) {
    if (Switch().get()) {
        Unseen(Native)(ctx, base);
    } else {
        Unseen(Translated)(ctx, base);
    }
}

// One row of an area's override table.
struct OverrideRow {
    uint32_t address;
    const char* name;  // "sub_<X> Class::Method"
    PPCFunc* translated;
    PPCFunc* native;
    SwitchAccessor flag;
};

// True when no guest address appears twice in a table.
template <size_t N>
constexpr bool AddressesUnique(const std::array<OverrideRow, N>& rows) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].address == rows[j].address) return false;
    return true;
}

}  // namespace guest

// Defines the override sub_<X> over its translated form __imp__sub_<X>:
//   QEL_OVERRIDE(sub_82299D60, native_heap, (guest::Adapt<&memory::Alloc>))
#define QEL_OVERRIDE(name, switch_flag, native)                                                  \
    extern "C" void name(PPCContext& ctx, uint8_t* base) {                                       \
        ::guest::Dispatch<&FLAGS_##switch_flag##_storage_, &__imp__##name, native>(ctx, base); \
    }
