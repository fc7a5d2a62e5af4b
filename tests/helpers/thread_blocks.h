// A guest thread's processor-control block and thread block, as r13 leads to
// them, for the patches that keep a last error.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "last_error/last_error.h"
#include "support/guest_image.h"

namespace test_support {

struct ThreadBlocks {
    static constexpr uint32_t kControlBlock = kScratch + 0x00F00000;
    static constexpr uint32_t kThreadBlock = kScratch + 0x00F01000;
    static constexpr uint32_t kStale = 0xDEADBEEF;

    explicit ThreadBlocks(const GuestImage& image, PPCContext& ctx) : image_(image) {
        image.Write<uint32_t>(kControlBlock + last_error::control_block::kThreadBlock, kThreadBlock);
        image.Write<uint32_t>(kThreadBlock + last_error::thread_block::kLastError, kStale);
        ctx.r13 = kControlBlock;
    }
    uint32_t LastError() const { return image_.Read<uint32_t>(kThreadBlock + last_error::thread_block::kLastError); }
    void Lock() const { image_.Write<uint32_t>(kControlBlock + last_error::control_block::kLastErrorLocked, 1); }

private:
    const GuestImage& image_;
};

}  // namespace test_support
