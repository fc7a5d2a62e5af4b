/*
 * Keeps a private copy of a stretch of guest memory, so that text can be edited in place and
 * stored in one go. Get and Set pass through Reach, which grows three parallel arrays: the bytes,
 * which of them are known and which are dirty. An index out of range invalidates the text for
 * good; from then on reads give 0, writes do nothing and Commit refuses.
 */
#include "c_runtime/number_guest_text.h"

#include <algorithm>

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"

namespace c_runtime {

namespace {
constexpr uint64_t kPhysicalStart = 0xA0000000ull;
constexpr uint64_t kAddressSpace = 0x100000000ull;
}  // namespace

bool GuestText::Reach(uint64_t index) {
    if (!valid_) return false;
    if (index > kMaxIndex || start_ + index >= kAddressSpace) {
        valid_ = false;
        return false;
    }
    if (index >= shadow_.size()) {
        // At least one small block, so that a %f text grows at most a few times.
        const size_t size = std::max<size_t>({2 * shadow_.size(), index + 1, 64});
        shadow_.resize(size);
        known_.resize(size);
        dirty_.resize(size);
    }
    return true;
}

uint8_t GuestText::Get(uint64_t index) {
    if (!Reach(index)) return 0;
    if (!known_[index]) {
        shadow_[index] = guest::load_be<uint8_t>(base_, start_ + index);
        known_[index] = 1;
    }
    return shadow_[index];
}

void GuestText::Set(uint64_t index, uint8_t byte) {
    if (!Reach(index)) return;
    shadow_[index] = byte;
    known_[index] = 1;
    dirty_[index] = 1;
    length_ = std::max(length_, index + 1);
}

uint64_t GuestText::Length(uint64_t index) {
    uint64_t n = 0;
    while (Get(index + n) != 0) ++n;
    // On an invalid text Get's 0 ended the loop, so the count means nothing.
    return valid_ ? n : 0;
}

void GuestText::Move(uint64_t destination, uint64_t source, uint64_t count) {
    if (count == 0) return;
    // Copying from the end keeps source bytes from being overwritten before they are read.
    if (source < destination) {
        for (uint64_t i = count; i-- > 0;) Set(destination + i, Get(source + i));
    } else {
        for (uint64_t i = 0; i < count; ++i) Set(destination + i, Get(source + i));
    }
}

bool GuestText::Commit() {
    if (!valid_) return false;
    if (length_ != 0) {
        if (start_ + length_ > kPhysicalStart) return false;
        if (!InOneView(start_, static_cast<uint32_t>(length_))) return false;
    }
    for (uint64_t i = 0; i < length_; ++i) {
        // Bytes that were only read are not stored back.
        if (dirty_[i]) guest::store_be<uint8_t>(base_, start_ + i, shadow_[i]);
    }
    return true;
}

}  // namespace c_runtime
