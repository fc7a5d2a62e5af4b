// A guest world whose allocators are recording arena fakes (the native heap
// off): operator new and new[] hand out blocks from an arena filled with a
// pattern, so that a word left unwritten shows; operator delete, delete[]
// and free only note what they were given, all in one log in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "memory/flags.h"
#include "qel_pch.h"
#include "records/render_buckets.h"
#include "support/arena_allocators.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace render_buckets_test {

inline constexpr uint32_t kArena = test_support::kScratch + 0x00100000u;
inline constexpr uint32_t kArenaSize = 0x00100000u;
inline constexpr uint32_t kFree = 0x825A9B58u;  // the title's free

using test_support::AllocatorCall;

class AllocatorWorld {
public:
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
    test_support::ArenaAllocators arena_{
        image_,
        fakes_,
        {kArena, kArenaSize, 0xEEEEEEEEu},
        {render_buckets::kOperatorNew, render_buckets::kOperatorNewArray},
        {render_buckets::kOperatorDelete, render_buckets::kOperatorDeleteArray, kFree}};
};

}  // namespace render_buckets_test
