// A guest image served by a fresh native heap for the texture code: calls of
// translated functions with garbage in the registers' upper halves, guest
// blocks filled with a canary, and checks that nothing outside a block that
// may change was written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"

namespace dynamic_textures_test {

using test_support::kScratch;

inline constexpr uint8_t kCanary = 0xC5;

class TextureWorld {
public:
    TextureWorld() { heap_.Over(image_); }

    // Calls a guest function with r3.. from `args`; the upper halves hold
    // garbage, so every address the function forms must be the low word.
    PPCContext Call(PPCFunc* function, std::initializer_list<uint32_t> args,
                    uint32_t stack_pointer = test_support::kStackTop - 0x400) {
        PPCContext ctx = test_support::MakeContext(stack_pointer);
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6,
                            &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        size_t n = 0;
        for (uint32_t a : args) *regs[n++] = 0xA5A5000000000000ull | a;
        function(ctx, image_.base());
        return ctx;
    }
    uint32_t Call32(PPCFunc* function, std::initializer_list<uint32_t> args) {
        return static_cast<uint32_t>(Call(function, args).r3);
    }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint16_t H(uint32_t address) const { return image_.Read<uint16_t>(address); }
    uint8_t B(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void PutW(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void PutBytes(uint32_t address, std::span<const uint8_t> bytes) const { image_.WriteBytes(address, bytes); }
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) const {
        std::vector<uint8_t> out(count);
        for (uint32_t i = 0; i < count; ++i) out[i] = B(address + i);
        return out;
    }

    // Fills [address, address + count) with the canary (the count may run to
    // the top of the window).
    void Fill(uint32_t address, uint64_t count, uint8_t value = kCanary) const {
        for (uint64_t i = 0; i < count; ++i) image_.Write<uint8_t>(static_cast<uint32_t>(address + i), value);
    }
    // The first byte of [address, address + count) that is no longer the
    // canary, as text ("" when all hold it).
    std::string FirstChanged(uint32_t address, uint64_t count, uint8_t value = kCanary) const {
        for (uint64_t i = 0; i < count; ++i) {
            const uint32_t a = static_cast<uint32_t>(address + i);
            if (B(a) != value) return "byte at 0x" + Hex(a) + " is 0x" + Hex(B(a));
        }
        return "";
    }
    static std::string Hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "%X", v);
        return text;
    }

    test_support::GuestImage image_;
    test_support::FreshHeap heap_{image_};
    test_support::FakeCallees fakes_{image_};
};

}  // namespace dynamic_textures_test
