// The vehicle accessor layer's members: the row type of the member table, the
// override driver every member's override runs, and the first-call log line
// of the native functions.
//
// A member is listed once, in one of the row lists (vehicle_members.h,
// collision_members.h, race_members.h), with one of two macros:
//   X(address, "Title::Name", Native, result, scalar, r3_after, wrap)
//       a member with an override sub_<address> over __imp__sub_<address>;
//   N(address, "Title::Name", Native)
//       a member that native code calls only (no override).
// result: Nothing, Unsigned, SignExtended, Float or CheckedCopy; scalar: S or
// Keep (the flush bits as they came); r3_after: NoR3 or R3Plus(offset) (r3
// left = the r3 the call came with plus offset, zero-extended); wrap: Plain
// or DrawStep. member_table.cpp turns each X row into its override and each
// row of either kind into a row of Members().
//
// A native function takes the guest memory base first when it touches guest
// memory (address getters leave it out), then its guest arguments: every
// uint32_t parameter the next of r3, r4, r5 (low 32 bits), a double f1. Its
// result type must match the row: uint32_t (Unsigned), int32_t
// (SignExtended), float (Float), void (Nothing), bool (CheckedCopy: false
// runs the title's function; a last parameter uint32_t* receives the value
// left in r3 when it copied).
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include <xmmintrin.h>

#include "base/function_signature.h"
#include "base/log.h"
#include "debug/draw_steps.h"
#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "vehicle_accessors/flags.h"

namespace vehicle_accessors {

enum class Result : uint8_t { kNothing, kUnsigned, kSignExtended, kFloat, kCheckedCopy };

// What an override does beyond calling its native function.
struct Contract {
    Result result = Result::kNothing;
    bool scalar = false;        // S: the flush bits cleared before the call
    bool r3_after = false;      // r3 left = incoming r3 + r3_offset
    uint32_t r3_offset = 0;
    bool draw_step = false;     // wrapped like the title's draw steps
};

// The registers an override reads, as a mask.
inline constexpr uint8_t kReadsR3 = 1, kReadsR4 = 2, kReadsR5 = 4, kReadsF1 = 8;

struct MemberRow {
    uint32_t address;
    const char* label;        // "sub_820C0468 Vehicle::Get"
    const char* native_name;  // "VehicleGet"
    PPCFunc* override_fn;     // nullptr: called by native code only
    PPCFunc* translated;      // __imp__sub_<address>, nullptr without an override
    Contract contract;
    uint8_t reads;            // kReads* of the override
};

// Every member of the layer, in the order of the row lists.
std::span<const MemberRow> Members();
// The member at a guest address, or nullptr.
const MemberRow* FindMember(uint32_t address);

// ---- The first-call log line ----

// The calling thread's harness marker: 0 on every thread of this system.
inline thread_local uint8_t t_harness_marker = 0;

// One byte per marker value, each set once.
struct FirstCall {
    std::atomic<uint8_t> byte[2] = {0, 0};
};

void WriteFirstCallLine(uint8_t marker, const char* label);

// The byte is consumed before the level is tested: a member first called
// while information lines are off never logs.
inline void NoteFirstCall(FirstCall& first, const char* label) {
    const uint8_t marker = t_harness_marker != 0 ? 1 : 0;
    std::atomic<uint8_t>& byte = first.byte[marker];
    if (byte.load(std::memory_order_relaxed) != 0) return;
    if (byte.exchange(1, std::memory_order_acq_rel) != 0) return;  // another thread was first
    if (!base::LevelEnabled(base::LogLevel::kInfo)) return;
    WriteFirstCallLine(marker, label);
}

// Inside a native function: VA_FIRST_CALL("sub_820C0468 Vehicle::Get");
#define VA_FIRST_CALL(label)                                                  \
    do {                                                                      \
        static constinit ::vehicle_accessors::FirstCall va_first_call_{};     \
        ::vehicle_accessors::NoteFirstCall(va_first_call_, label);            \
    } while (0)

// ---- The override driver ----

namespace detail {

template <class F>
using Signature = base::FunctionSignature<F>;

template <class T>
inline constexpr bool kIsBase = std::is_same_v<T, uint8_t*>;
template <class T>
inline constexpr bool kIsOut = std::is_same_v<T, uint32_t*>;

// Register of each parameter: 3, 4, 5 for the uint32_t parameters in order,
// 0 for the base, the double (f1) and an out-pointer.
template <class Params>
constexpr auto Registers() {
    std::array<unsigned, std::tuple_size_v<Params> + 1> out{};
    unsigned gpr = 3;
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((out[J] = std::is_same_v<std::tuple_element_t<J, Params>, uint32_t> ? gpr++ : 0u), ...);
    }(std::make_index_sequence<std::tuple_size_v<Params>>{});
    return out;
}

template <class Params>
constexpr uint8_t ReadsOf() {
    uint8_t mask = 0;
    for (unsigned reg : Registers<Params>())
        if (reg != 0) mask |= static_cast<uint8_t>(1u << (reg - 3));
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((mask |= std::is_same_v<std::tuple_element_t<J, Params>, double> ? kReadsF1 : 0), ...);
    }(std::make_index_sequence<std::tuple_size_v<Params>>{});
    return mask;
}

template <class R>
constexpr bool ResultFits(Result result) {
    switch (result) {
        case Result::kNothing: return std::is_void_v<R>;
        case Result::kUnsigned: return std::is_same_v<R, uint32_t>;
        case Result::kSignExtended: return std::is_same_v<R, int32_t>;
        case Result::kFloat: return std::is_same_v<R, float>;
        case Result::kCheckedCopy: return std::is_same_v<R, bool>;
    }
    return false;
}

}  // namespace detail

// A float widened exactly to double, bit by bit: a signalling NaN stays
// signalling and a denormal keeps its value whatever the control register
// says (a conversion instruction would quiet the one and could zero the
// other).
inline double WidenExactly(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint64_t sign = static_cast<uint64_t>(bits & 0x80000000u) << 32;
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint64_t fraction = bits & 0x007FFFFFu;
    if (exponent == 0xFFu) return std::bit_cast<double>(sign | 0x7FF0000000000000ull | fraction << 29);
    if (exponent != 0) return std::bit_cast<double>(sign | static_cast<uint64_t>(exponent + 896u) << 52 | fraction << 29);
    if (fraction == 0) return std::bit_cast<double>(sign);
    const int top = std::bit_width(fraction) - 1;
    const uint64_t mantissa = (fraction << (52 - top)) & 0x000FFFFFFFFFFFFFull;
    return std::bit_cast<double>(sign | static_cast<uint64_t>(874 + top) << 52 | mantissa);
}

template <auto Native>
constexpr uint8_t ReadsOf() {
    return detail::ReadsOf<typename detail::Signature<decltype(Native)>::Params>();
}

// The switch, the scalar mode, the arguments, the result and the r3-after
// residue of one override. Returns false when a checked copy declined.
template <auto Native, Contract C>
inline bool RunNative(PPCContext& ctx, uint8_t* base) {
    using Sig = detail::Signature<decltype(Native)>;
    using Params = typename Sig::Params;
    static_assert(detail::ResultFits<typename Sig::ResultType>(C.result), "the row's result does not fit the native");
    if constexpr (C.scalar) guest::ClearFlushMode(ctx);  // both flush bits, image and register
    const uint64_t r3_in = ctx.r3;
    uint32_t out = 0;
    auto arg = [&]<size_t I>(std::integral_constant<size_t, I>) -> std::tuple_element_t<I, Params> {
        using T = std::tuple_element_t<I, Params>;
        constexpr unsigned reg = detail::Registers<Params>()[I];
        if constexpr (detail::kIsBase<T>) {
            return base;
        } else if constexpr (detail::kIsOut<T>) {
            return &out;
        } else if constexpr (std::is_same_v<T, double>) {
            return ctx.f1;
        } else {
            static_assert(std::is_same_v<T, uint32_t>, "native parameters are the base, uint32_t, double, uint32_t*");
            return static_cast<uint32_t>(ctx.gpr(reg));
        }
    };
    auto call = [&]<size_t... I>(std::index_sequence<I...>) {
        return Native(arg(std::integral_constant<size_t, I>{})...);
    };
    constexpr auto indices = std::make_index_sequence<Sig::kCount>{};
    if constexpr (C.result == Result::kNothing) {
        call(indices);
    } else if constexpr (C.result == Result::kUnsigned) {
        ctx.r3 = static_cast<uint64_t>(static_cast<uint32_t>(call(indices)));
    } else if constexpr (C.result == Result::kSignExtended) {
        ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(call(indices))));
    } else if constexpr (C.result == Result::kFloat) {
        ctx.f1 = WidenExactly(call(indices));
    } else {
        if (!call(indices)) return false;
        constexpr bool kHasOut = []<size_t... I>(std::index_sequence<I...>) {
            return (detail::kIsOut<std::tuple_element_t<I, Params>> || ...);
        }(indices);
        if constexpr (kHasOut) ctx.r3 = out;
    }
    if constexpr (C.r3_after) ctx.r3 = static_cast<uint32_t>(static_cast<uint32_t>(r3_in) + C.r3_offset);
    return true;
}

// One override: the title's function while the switch is off or a checked
// copy declines, else the native function under the contract; wrapped like a
// draw step when the row says so.
template <auto Native, Contract C, uint32_t Address, PPCFunc* Translated>
inline void Drive(PPCContext& ctx, uint8_t* base) {
    const auto run = [&ctx, base] {
        if (!FLAGS_native_vehicle_accessors_storage_().get() || !RunNative<Native, C>(ctx, base)) {
            Translated(ctx, base);
        }
    };
    if constexpr (C.draw_step) {
        debug::RunDrawStep(base, Address, run);
    } else {
        run();
    }
}

// Row-list spellings.
inline constexpr Contract MakeContract(Result result, bool scalar, bool r3_after, uint32_t r3_offset, bool draw_step) {
    return Contract{result, scalar, r3_after, r3_offset, draw_step};
}

}  // namespace vehicle_accessors

// The row-list words, spelled out as Contract fields.
#define VA_RESULT_Nothing ::vehicle_accessors::Result::kNothing
#define VA_RESULT_Unsigned ::vehicle_accessors::Result::kUnsigned
#define VA_RESULT_SignExtended ::vehicle_accessors::Result::kSignExtended
#define VA_RESULT_Float ::vehicle_accessors::Result::kFloat
#define VA_RESULT_CheckedCopy ::vehicle_accessors::Result::kCheckedCopy
#define VA_SCALAR_S true
#define VA_SCALAR_Keep false
#define VA_R3_NoR3 false, 0u
#define VA_R3_R3Plus(offset) true, offset##u
#define VA_WRAP_Plain false
#define VA_WRAP_DrawStep true
#define VA_CONTRACT(result, scalar, r3_after, wrap)                                                         \
    ::vehicle_accessors::MakeContract(VA_RESULT_##result, VA_SCALAR_##scalar, VA_R3_##r3_after, VA_WRAP_##wrap)
