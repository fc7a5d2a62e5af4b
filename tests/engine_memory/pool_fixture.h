// A guest world for the engine memory pool and the frame memory: the pool
// lock, the block lock and the pending list as the title's static
// initialisation leaves them, and the platform's allocators and releases
// faked (the native heap off) with a log of what they were asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_sync/primitives.h"
#include "engine_sync/records.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/engine_memory.h"
#include "records/frame_memory.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace engine_memory_test {

namespace em = engine_memory;
namespace fm = frame_memory;
using test_support::kScratch;

inline constexpr uint32_t kPendingHeadNode = kScratch + 0x10;
inline constexpr uint32_t kNodeArena = kScratch + 0x1000;        // list nodes from operator new
inline constexpr uint32_t kBlockArena = kScratch + 0x01000000u;  // blocks from the platform
inline constexpr uint32_t kBlockSpacing = 0x00400000u;           // room for a 2 MB area each

struct PlatformCall {
    uint32_t address;
    std::vector<uint32_t> args;  // r3 onwards, as many as the call takes
};

inline uint32_t Word(const PPCContext& ctx, int n) {
    const uint64_t regs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7};
    return static_cast<uint32_t>(regs[n]);
}

class PoolWorld : public testing::Test {
protected:
    PoolWorld() {
        engine_sync::CriticalSectionInit(base(), em::kPoolLock);
        engine_sync::CriticalSectionInit(base(), fm::kBlockLock);
        image_.Write<uint32_t>(kPendingHeadNode + 0, kPendingHeadNode);
        image_.Write<uint32_t>(kPendingHeadNode + 4, kPendingHeadNode);
        image_.Write<uint32_t>(em::kPendingHead, kPendingHeadNode);
        image_.Write<uint32_t>(em::kPendingCount, 0);
        BindAllocator(em::kVirtualAlloc, 4);
        BindAllocator(em::kXPhysicalAllocEx, 5);
        BindAllocator(em::kXMemAlloc, 2);
        BindRelease(em::kVirtualFree, 3);
        BindRelease(em::kXPhysicalFree, 1);
        BindRelease(em::kXMemFree, 2);
        fakes_.BindBody(em::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            if (refuse_nodes_) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next_node_;
            next_node_ += 16;
        });
        fakes_.BindBody(em::kFree, [this](PPCContext& ctx, uint8_t*) { freed_nodes_.push_back(Word(ctx, 0)); });
    }

    uint8_t* base() const { return image_.base(); }

    // Runs a guest function with the arguments in r3 onwards; answers r3.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        int i = 0;
        for (uint32_t a : args) *regs[i++] = a;
        function(ctx, base());
        last_ = ctx;
        return static_cast<uint32_t>(ctx.r3);
    }

    uint32_t PendingCount() const { return image_.Read<uint32_t>(em::kPendingCount); }
    // The blocks on the pending list, first to last.
    std::vector<uint32_t> Pending() const {
        std::vector<uint32_t> blocks;
        for (uint32_t n = image_.Read<uint32_t>(kPendingHeadNode); n != kPendingHeadNode && blocks.size() < 64;
             n = image_.Read<uint32_t>(n)) {
            blocks.push_back(image_.Read<uint32_t>(n + 8));
        }
        return blocks;
    }
    uint32_t Header(uint32_t data, uint32_t field) const { return image_.Read<uint32_t>(data - em::kPrefix + field); }

    std::vector<PlatformCall> CallsTo(uint32_t address) const {
        std::vector<PlatformCall> calls;
        for (const PlatformCall& call : platform_) {
            if (call.address == address) calls.push_back(call);
        }
        return calls;
    }

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    std::vector<PlatformCall> platform_;
    std::vector<uint32_t> freed_nodes_;
    uint32_t next_block_ = kBlockArena;
    uint32_t next_node_ = kNodeArena;
    bool refuse_blocks_ = false;
    bool refuse_nodes_ = false;
    PPCContext last_{};

private:
    // A platform allocator taking `count` arguments; it hands out blocks of
    // the arena one after another.
    void BindAllocator(uint32_t address, int count) {
        fakes_.BindBody(address, [this, address, count](PPCContext& ctx, uint8_t*) {
            PlatformCall call{address, {}};
            for (int i = 0; i < count; ++i) call.args.push_back(Word(ctx, i));
            platform_.push_back(call);
            if (refuse_blocks_) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next_block_;
            next_block_ += kBlockSpacing;
        });
    }
    void BindRelease(uint32_t address, int count) {
        fakes_.BindBody(address, [this, address, count](PPCContext& ctx, uint8_t*) {
            PlatformCall call{address, {}};
            for (int i = 0; i < count; ++i) call.args.push_back(Word(ctx, i));
            platform_.push_back(call);
            ctx.r3 = 1;
        });
    }
};

}  // namespace engine_memory_test
