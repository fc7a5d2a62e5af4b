// What the hull push-outs (corners and edges) share: their opening, with the
// two current shapes and the push carried in, the normal of the grown push at
// their end, and the end of their pass repeats.
//
// The title repeats a corner or
// edge pass for as long as the pass finds something to push, with no bound;
// a pass that finds something but leaves the push where it was (no face of B
// facing the push direction, a NaN corner, a push too small to change the
// accumulated one) then repeats forever. A repeat here also ends when a pass
// leaves the push unchanged bit for bit, and after kPassCap passes, with one
// error line per repeat for the whole run.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "qel_pch.h"

#include "ppc_float_ops.h"

namespace hull_push {

// r31 := the query in r3; r30 := A's current shape, r29 := B's (WordAt8);
// P at r1 + 80 := the contact's direction times its depth (Vec4::Scaled).
// The calls return to `return_address`, + 12 and + 32.
inline void OpenPush(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r31 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    ctx.lr = return_address;
    sub_822BE2C8(ctx, base);
    ctx.r30 = ctx.r3;
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    ctx.lr = return_address + 12;
    sub_822BE2C8(ctx, base);
    ctx.r29 = ctx.r3;
    ctx.f1 = ppc_ops::Lfs(base, ctx.r31 + 80);
    ctx.r4 = ctx.r31 + 64;
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = return_address + 32;
    sub_82294430(ctx, base);
}

// f31 := L, the length of P at r1 + 80 (Vec3::Length); r1 + `normal` := P
// scaled by U / L (Vec4::Scaled). The calls return to `return_address` and
// + 24.
inline void PushNormal(PPCContext& ctx, uint8_t* base, uint32_t normal, uint32_t return_address) {
    ctx.r3 = ctx.r1 + 80;
    ctx.lr = return_address;
    sub_82294270(ctx, base);
    ctx.f31 = ctx.f1;
    ctx.r11 = ppc_ops::kConstantsHigh;
    ctx.f0 = ppc_ops::Lfs(base, ctx.r11 + ppc_ops::kOne);
    ctx.f1 = ppc_ops::Fdivs(ctx.f0, ctx.f31);
    ctx.r4 = ctx.r1 + 80;
    ctx.r3 = ctx.r1 + normal;
    ctx.lr = return_address + 24;
    sub_82294430(ctx, base);
}

// A pass that moves the push moves it at least the slop (corners) or a
// separation above the least one (edges); a closed hull needs far fewer.
inline constexpr uint32_t kPassCap = 256;

class PassRepeat {
public:
    // `function` and `repeat` name the repeat in the error line; `logged`
    // is the repeat's own once-flag.
    PassRepeat(std::atomic<bool>& logged, const char* function, const char* repeat)
        : logged_(logged), function_(function), repeat_(repeat) {}

    // The push's four words before a pass.
    void BeforePass(uint8_t* base, uint64_t push) {
        for (uint32_t k = 0; k < 4; ++k) before_[k] = PPC_LOAD_U32(push + 4 * k);
    }

    // After a pass that would repeat: true when the repeat ends here.
    bool EndsAfterPass(uint8_t* base, uint64_t push, uint64_t query) {
        ++passes_;
        bool unchanged = true;
        for (uint32_t k = 0; k < 4; ++k) unchanged = unchanged && before_[k] == PPC_LOAD_U32(push + 4 * k);
        if (!unchanged && passes_ < kPassCap) return false;
        if (!logged_.exchange(true)) {
            base::Log(base::LogLevel::kError, "{}: the {} repeat ended after {} passes ({}); query 0x{:08X}", function_,
                      repeat_, passes_, unchanged ? "a pass left the push unchanged" : "pass limit reached",
                      static_cast<uint32_t>(query));
        }
        return true;
    }

private:
    std::atomic<bool>& logged_;
    const char* function_;
    const char* repeat_;
    uint32_t passes_ = 0;
    uint32_t before_[4] = {};
};

}  // namespace hull_push
