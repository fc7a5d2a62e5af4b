#include "support/guest_image.h"

#include <cstring>
#include <xmmintrin.h>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "guest/image_layout.h"

namespace test_support {

namespace {

// Windows of images that are gone, kept for the next image: mapping a window
// and taking it down again cost a differential more than running both forms
// (under the sanitizers, whose mapping hooks walk the whole 4 GiB, far more).
// A window taken from here is cleared first, so an image never sees another's
// bytes.
class SpareWindows {
public:
    std::unique_ptr<kivo::memory::GuestWindow> Take() {
        std::unique_ptr<kivo::memory::GuestWindow> window;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (!spare_.empty()) {
                window = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        return window;
    }
    void Give(std::unique_ptr<kivo::memory::GuestWindow> window) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (spare_.size() < kKept) spare_.push_back(std::move(window));
    }

private:
    static constexpr size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<kivo::memory::GuestWindow>> spare_;
};

SpareWindows& Spares() {
    static SpareWindows* spares = new SpareWindows;  // never destroyed: images may outlive static destruction
    return *spares;
}

// A zero window: a spare one cleared, else a new one.
std::unique_ptr<kivo::memory::GuestWindow> ZeroWindow() {
    if (auto window = Spares().Take(); window && window->Clear()) return window;
    return kivo::memory::GuestWindow::Create();
}

}  // namespace

GuestImage::GuestImage() : window_(ZeroWindow()) {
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

GuestImage::~GuestImage() {
    if (window_) Spares().Give(std::move(window_));
}

GuestImage& GuestImage::operator=(GuestImage&& other) noexcept {
    if (this != &other) {
        if (window_) Spares().Give(std::move(window_));
        window_ = std::move(other.window_);
    }
    return *this;
}

GuestImage GuestImage::Clone() const {
    if (auto window = Spares().Take(); window && window->CopyFrom(*window_)) return GuestImage(std::move(window));
    return GuestImage(window_->Clone());
}

void GuestImage::WriteBytes(uint32_t address, std::span<const uint8_t> bytes) const {
    if (!bytes.empty()) std::memcpy(base() + address, bytes.data(), bytes.size());  // an empty span may have no data
}

void GuestImage::WriteText(uint32_t address, std::string_view text) const {
    if (!text.empty()) std::memcpy(base() + address, text.data(), text.size());
    base()[address + text.size()] = 0;
}

std::string TextAt(const GuestImage& image, uint32_t address, uint32_t most) {
    std::string text;
    for (uint32_t k = 0; k < most; ++k) {
        const char c = static_cast<char>(image.Read<uint8_t>(address + k));
        if (c == 0) return text;
        text.push_back(c);
    }
    return text + "<unterminated>";
}

void GuestImage::PlaceInLookupTable(uint32_t guest, PPCFunc* host) const {
    std::memcpy(base() + guest::LookupSlotAddress(guest), &host, sizeof(host));
}

PPCContext MakeContext(uint32_t stack_pointer) {
    PPCContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    ctx.r1 = stack_pointer;
    ctx.fp_control = kDefaultFpControl;
    // The host's MXCSR is the image fp_control describes, as on a fresh
    // guest thread: an earlier call that ended in vector code leaves the
    // flush bits set, and scalar code only clears them when its own image
    // says they are set.
    _mm_setcsr(kDefaultFpControl);
    return ctx;
}

}  // namespace test_support
