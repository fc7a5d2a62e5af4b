// A guest world for the video output component, the graphics loader and the
// skinning services: a thread-safe fake heap, fake delegate classes that call
// their member function, a log of what the fakes ran (shared by threads) and
// a kernel whose guest threads run the render thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine_sync/kernel_link.h"
#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "kivo/memory.h"
#include "kivo/system/kernel_state.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_core_video_test {

using test_support::kScratch;

inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kWideDelegateTable = 0x8200833Cu;
inline constexpr uint32_t kNarrowDelegateTable = 0x82002850u;
inline constexpr uint32_t kArena = kScratch + 0x00100000u;
inline constexpr uint32_t kFakeCode = 0x825E0000u;  // fake functions live here
inline constexpr uint32_t kFreshBlockFill = 0xCD;    // every new block starts with this byte

inline uint32_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }

class VideoWorld : public testing::Test {
protected:
    VideoWorld() {
        fakes_.Bind(kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t size = R3(ctx);
            if (failing_size_ != 0 && size == failing_size_) {
                ctx.r3 = 0;
                return;
            }
            const uint32_t block = next_block_.fetch_add((size + 31) & ~15u);
            for (uint32_t i = 0; i < size; ++i) guest::store_be<uint8_t>(base, block + i, kFreshBlockFill);
            ctx.r3 = block;
            std::lock_guard lock(mutex_);
            allocations_.push_back(block);
        });
        fakes_.Bind(kFree, [this](PPCContext& ctx, uint8_t*) {
            std::lock_guard lock(mutex_);
            freed_.push_back(R3(ctx));
        });
        BindDelegateClass(kWideDelegateTable, 16);
        BindDelegateClass(kNarrowDelegateTable, 12);
    }
    ~VideoWorld() override {
        StopKernel();
    }

    // A kernel for the engine's threads.
    void StartKernel() {
        memory_ = kivo::memory::Memory::CreateOver(image_.base());
        kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
        engine_sync::UseKernelForHostThreads(kernel_.get());
    }
    void StopKernel() {
        if (!kernel_) return;
        engine_sync::UseKernelForHostThreads(nullptr);
        kernel_.reset();
        memory_.reset();
    }

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }

    uint64_t Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        function(ctx, image_.base());
        return ctx.r3;
    }

    // A fake at a fresh address that logs its name and runs its behaviour.
    uint32_t Fake(std::string name, test_support::FakeCallees::Behaviour behaviour = {}) {
        const uint32_t address = next_fake_ += 16;
        fakes_.Bind(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
            if (!name.empty()) Log(name);
            if (behaviour) behaviour(ctx, base);
        });
        return address;
    }
    // A fake as the body of an unbuilt function, logging its name.
    void Body(uint32_t address, std::string name, test_support::FakeCallees::Behaviour behaviour = {}) {
        fakes_.BindBody(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
            Log(name);
            if (behaviour) behaviour(ctx, base);
        });
    }
    // Consecutive words in scratch memory.
    uint32_t Words(const std::vector<uint32_t>& words) {
        const uint32_t at = next_scratch_;
        for (size_t i = 0; i < words.size(); ++i) Write<uint32_t>(at + 4 * static_cast<uint32_t>(i), words[i]);
        next_scratch_ += (4 * static_cast<uint32_t>(words.size()) + 15) & ~15u;
        return at;
    }
    // An object whose class table holds the given slot targets.
    uint32_t Object(const std::vector<uint32_t>& slots) { return Words({Words(slots)}); }

    void Log(const std::string& line) {
        std::lock_guard lock(mutex_);
        log_.push_back(line);
    }
    std::vector<std::string> TakeLog() {
        std::lock_guard lock(mutex_);
        return std::exchange(log_, {});
    }
    std::vector<uint32_t> Freed() {
        std::lock_guard lock(mutex_);
        return freed_;
    }
    std::vector<uint32_t> Allocations() {
        std::lock_guard lock(mutex_);
        return allocations_;
    }
    std::vector<uint32_t> ReleasedFunctions() {
        std::lock_guard lock(mutex_);
        return released_functions_;
    }
    void FailAllocationsOf(uint32_t size) { failing_size_ = size; }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};

private:
    // Slot 0 deletes (recording the member function), slot 1 calls the member
    // function with r3 = the object and r4, r5 as given, slot 2 clones.
    void BindDelegateClass(uint32_t table, uint32_t size) {
        const uint32_t remove = next_fake_ += 16, invoke = next_fake_ += 16, clone = next_fake_ += 16;
        for (uint32_t i = 0; i < 3; ++i) Write<uint32_t>(table + 4 * i, std::vector{remove, invoke, clone}[i]);
        fakes_.Bind(remove, [this](PPCContext& ctx, uint8_t* base) {
            std::lock_guard lock(mutex_);
            released_functions_.push_back(guest::load_be<uint32_t>(base, R3(ctx) + 8));
        });
        fakes_.Bind(invoke, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t delegate_object = R3(ctx);
            const uint32_t function = guest::load_be<uint32_t>(base, delegate_object + 8);
            ctx.r3 = guest::load_be<uint32_t>(base, delegate_object + 4);
            ctx.ctr = function;
            guest::CallIndirect(ctx, base, function);
        });
        fakes_.Bind(clone, [this, size](PPCContext& ctx, uint8_t* base) {
            const uint32_t source = R3(ctx);
            const uint32_t copy = next_block_.fetch_add(32);
            for (uint32_t i = 0; i < size; i += 4) {
                guest::store_be<uint32_t>(base, copy + i, guest::load_be<uint32_t>(base, source + i));
            }
            ctx.r3 = copy;
        });
    }

    std::unique_ptr<kivo::memory::Memory> memory_;
    std::unique_ptr<kivo::system::KernelState> kernel_;
    std::mutex mutex_;
    std::vector<std::string> log_;
    std::vector<uint32_t> allocations_, freed_, released_functions_;
    std::atomic<uint32_t> next_block_{kArena};
    std::atomic<uint32_t> failing_size_{0};
    uint32_t next_fake_ = kFakeCode;
    uint32_t next_scratch_ = kScratch;
};

}  // namespace game_core_video_test
