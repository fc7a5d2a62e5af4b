#include "support/guest_image.h"

#include <cstring>

#include <gtest/gtest.h>

#include "guest/image_layout.h"

namespace test_support {

GuestImage::GuestImage() : window_(kivo::memory::GuestWindow::Create()) {
    if (!window_) {
        ADD_FAILURE() << "no guest window could be mapped";
        std::abort();
    }
}

GuestImage::GuestImage(std::unique_ptr<kivo::memory::GuestWindow> window) : window_(std::move(window)) {
    if (!window_) {
        ADD_FAILURE() << "no guest window could be mapped";
        std::abort();
    }
}

GuestImage GuestImage::Clone() const { return GuestImage(window_->Clone()); }

void GuestImage::WriteBytes(uint32_t address, std::span<const uint8_t> bytes) const {
    if (!bytes.empty()) std::memcpy(base() + address, bytes.data(), bytes.size());  // an empty span may have no data
}

void GuestImage::WriteText(uint32_t address, std::string_view text) const {
    if (!text.empty()) std::memcpy(base() + address, text.data(), text.size());
    base()[address + text.size()] = 0;
}

void GuestImage::PlaceInLookupTable(uint32_t guest, PPCFunc* host) const {
    std::memcpy(base() + guest::LookupSlotAddress(guest), &host, sizeof(host));
}

PPCContext MakeContext(uint32_t stack_pointer) {
    PPCContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    ctx.r1 = stack_pointer;
    ctx.fp_control = kDefaultFpControl;
    return ctx;
}

}  // namespace test_support
