// A guest world whose allocators are recording fakes (the native heap off):
// operator new and new[] hand out blocks one after another from an arena
// filled with a pattern, so that a word left unwritten shows; operator
// delete, delete[] and free only note what they were given. Every call goes
// into one log in order, with its argument.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "memory/flags.h"
#include "qel_pch.h"
#include "records/render_buckets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace render_buckets_test {

inline constexpr uint32_t kArena = test_support::kScratch + 0x00100000u;
inline constexpr uint32_t kArenaSize = 0x00100000u;
inline constexpr uint8_t kArenaPattern = 0xEE;
inline constexpr uint32_t kFree = 0x825A9B58u;  // the title's free

struct AllocatorCall {
    uint32_t address;  // which allocator
    uint32_t argument;
    bool operator==(const AllocatorCall&) const = default;
};

class AllocatorWorld {
public:
    AllocatorWorld() {
        for (uint32_t a = kArena; a < kArena + kArenaSize; a += 4) image_.Write<uint32_t>(a, 0xEEEEEEEEu);
        for (uint32_t allocator : {render_buckets::kOperatorNew, render_buckets::kOperatorNewArray}) {
            fakes_.BindBody(allocator, [this, allocator](PPCContext& ctx, uint8_t*) {
                const uint32_t size = static_cast<uint32_t>(ctx.r3);
                calls_.push_back({allocator, size});
                const uint32_t n = news_++;
                // Sizes past the arena are refused, as the heap refuses them.
                if (refused_.count(n) != 0 || size > kArenaSize - (next_ - kArena)) {
                    ctx.r3 = 0;
                    return;
                }
                ctx.r3 = next_;
                next_ += (size + 15) & ~15u;
            });
        }
        for (uint32_t release : {render_buckets::kOperatorDelete, render_buckets::kOperatorDeleteArray, kFree}) {
            fakes_.BindBody(release, [this, release](PPCContext& ctx, uint8_t*) {
                calls_.push_back({release, static_cast<uint32_t>(ctx.r3)});
            });
        }
    }

    // The n-th allocation from now on (counting from 0) answers 0.
    void Refuse(uint32_t n) { refused_.insert(news_ + n); }

    PPCContext RunGuest(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        function(ctx, image_.base());
        return ctx;
    }

    uint32_t U32(uint32_t address) const { return image_.Read<uint32_t>(address); }

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    std::vector<AllocatorCall> calls_;
    uint32_t next_ = kArena;

private:
    uint32_t news_ = 0;
    std::set<uint32_t> refused_;
};

}  // namespace render_buckets_test
