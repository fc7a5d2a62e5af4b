// A host page of a guest image made unreadable while the object lives: a
// read of it faults, so a test that reads it dies (the guest address must
// start a host page).
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace test_support {

class UnreadablePage {
public:
    UnreadablePage(uint8_t* base, uint32_t guest_address) : address_(base + guest_address) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(address_) % Size(), 0u) << "a page's start";
        EXPECT_EQ(mprotect(address_, Size(), PROT_NONE), 0);
    }
    ~UnreadablePage() { mprotect(address_, Size(), PROT_READ | PROT_WRITE); }
    UnreadablePage(const UnreadablePage&) = delete;
    UnreadablePage& operator=(const UnreadablePage&) = delete;
    static std::size_t Size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

private:
    uint8_t* address_;
};

}  // namespace test_support
