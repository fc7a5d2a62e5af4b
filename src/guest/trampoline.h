// Native code calling translated code. The trampolines set the stack, return
// address and argument registers, find the callee as an indirect call does,
// run it, and put r1 back. They save and restore nothing else: what the callee
// leaves in the context stays there.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/indirect_call.h"

namespace guest {

// What a native area's callback record keeps to call back into the title.
struct GuestEnv {
    PPCContext* ctx;
    uint8_t* base;
};

enum class AfterCall {
    kKeepFlushMode,   // callers in vector code
    kClearFlushMode,  // callers in scalar code
};

namespace detail {
inline void Enter(PPCContext& ctx, uint8_t* base, uint32_t callee, uint32_t return_address) {
    ctx.lr = return_address;
    ctx.ctr = callee;
    CallIndirect(ctx, base, callee);
}
}  // namespace detail

// r1 = stack; r3 and, when given, r4 as 64-bit values; f1 copied out when asked.
inline uint64_t CallGuest(GuestEnv env, uint32_t callee, uint32_t stack, uint32_t return_address, uint64_t r3,
                          std::optional<uint64_t> r4 = std::nullopt, double* f1_out = nullptr,
                          AfterCall after = AfterCall::kKeepFlushMode) {
    PPCContext& ctx = *env.ctx;
    const uint64_t saved_r1 = ctx.r1;
    ctx.r1 = stack;
    ctx.r3 = r3;
    if (r4) ctx.r4 = *r4;
    detail::Enter(ctx, env.base, callee, return_address);
    ctx.r1 = saved_r1;
    if (after == AfterCall::kClearFlushMode) ClearFlushMode(ctx);
    if (f1_out) *f1_out = ctx.f1;
    return ctx.r3;
}

namespace detail {
// Up to five arguments into r3 to r7, each as its type widens to a register;
// answers r3 whole.
template <class Arg>
inline uint64_t CallWithArgs(GuestEnv env, uint32_t callee, uint32_t stack, uint32_t return_address,
                             std::initializer_list<Arg> args, std::optional<double> f1, double* f1_out,
                             AfterCall after) {
    PPCContext& ctx = *env.ctx;
    const uint64_t saved_r1 = ctx.r1;
    ctx.r1 = stack;
    unsigned reg = 3;
    for (Arg value : args) {
        if (reg > 7) break;
        ctx.gpr(reg++) = value;
    }
    if (f1) ctx.f1 = *f1;
    Enter(ctx, env.base, callee, return_address);
    ctx.r1 = saved_r1;
    if (after == AfterCall::kClearFlushMode) ClearFlushMode(ctx);
    if (f1_out) *f1_out = ctx.f1;
    return ctx.r3;
}
}  // namespace detail

// Up to five 32-bit arguments into r3 to r7 (zero-extended); answers r3's low half.
inline uint32_t CallGuestArgs(GuestEnv env, uint32_t callee, uint32_t stack, uint32_t return_address,
                              std::initializer_list<uint32_t> args, std::optional<double> f1 = std::nullopt,
                              double* f1_out = nullptr, AfterCall after = AfterCall::kKeepFlushMode) {
    return static_cast<uint32_t>(
        detail::CallWithArgs<uint32_t>(env, callee, stack, return_address, args, f1, f1_out, after));
}

// Up to five 64-bit arguments into r3 to r7, carried whole (a caller whose
// callee reads a register's upper half, such as a 64-bit r7); answers r3 whole.
inline uint64_t CallGuestWide(GuestEnv env, uint32_t callee, uint32_t stack, uint32_t return_address,
                              std::initializer_list<uint64_t> args, AfterCall after = AfterCall::kKeepFlushMode) {
    return detail::CallWithArgs<uint64_t>(env, callee, stack, return_address, args, std::nullopt, nullptr, after);
}

// As CallGuestArgs, on a frame of its own: r1 lowered by frame_size with the
// old r1 stored as the back-chain word at the new r1.
inline uint32_t CallGuestInFrame(GuestEnv env, uint32_t callee, uint32_t frame_size, uint32_t return_address,
                                 std::initializer_list<uint32_t> args, std::optional<double> f1 = std::nullopt,
                                 double* f1_out = nullptr, AfterCall after = AfterCall::kKeepFlushMode) {
    const uint32_t old_r1 = static_cast<uint32_t>(env.ctx->r1);
    const uint32_t frame = old_r1 - frame_size;
    store_be<uint32_t>(env.base, frame, old_r1);
    return CallGuestArgs(env, callee, frame, return_address, args, f1, f1_out, after);
}

}  // namespace guest
