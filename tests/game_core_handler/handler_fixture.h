// A guest world for the handler component's translations: recording fakes for
// the objects the component reaches, and a call helper that runs a translated
// function on a fresh context.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace handler_test {

// Fake functions live here, far from the title's code the tests run.
inline constexpr uint32_t kFakeCode = 0x825E0000u;
inline constexpr uint32_t kCallerReturn = 0x82123458u;

class HandlerTest : public testing::Test {
protected:
    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    // A fake at a fresh address that logs its name and runs its behaviour.
    uint32_t Fake(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {}) {
        const uint32_t address = next_fake_ += 16;
        BindAt(address, std::move(name), std::move(behaviour));
        return address;
    }
    void BindAt(uint32_t address, std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour = {}) {
        fakes_.Bind(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
            if (!name.empty()) log_.push_back(name);
            if (behaviour) behaviour(ctx, base);
        });
    }
    // An object in scratch memory whose class table holds the given slots.
    uint32_t Object(const std::vector<uint32_t>& slots) {
        const uint32_t object = Scratch(16), table = Scratch(4 * static_cast<uint32_t>(slots.size()));
        Write<uint32_t>(object, table);
        for (size_t i = 0; i < slots.size(); ++i) Write<uint32_t>(table + 4 * static_cast<uint32_t>(i), slots[i]);
        return object;
    }
    uint32_t Scratch(uint32_t size) {
        const uint32_t at = next_scratch_;
        next_scratch_ += (size + 15) & ~15u;
        return at;
    }
    // Runs a translated function; the context it left.
    PPCContext Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.lr = kCallerReturn;
        function(ctx, base());
        EXPECT_EQ(ctx.r1, test_support::MakeContext().r1) << "the stack is balanced";
        return ctx;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> log_;

private:
    uint32_t next_fake_ = kFakeCode;
    uint32_t next_scratch_ = test_support::kScratch + 0x00800000u;
};

inline std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace handler_test
