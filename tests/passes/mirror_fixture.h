// A set of passes with two guest memory mirrors of host memory (reserved,
// untouched until written) and no device: enough for the draws' mirror
// copies and the mirror diagnostics, which never call Vulkan. Writes go into
// the guest image's physical memory and, when recorded, into the buffers
// module's write recording as memcpy's would.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/physical_memory.h"
#include "graphics/renderer/entry_points.h"
#include "native/buffers/buffers.h"
#include "passes/kept_passes.h"
#include "support/guest_image.h"

namespace passes_test {

class MirrorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int m = 0; m < 2; ++m) {
            void* memory = mmap(nullptr, native::kMirrorSize, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            ASSERT_NE(memory, MAP_FAILED);
            memory_.push_back(static_cast<uint8_t*>(memory));
            state().mirrors.push_back({});
            state().mirrors.back().mapped = memory_.back();
        }
        state().guest_base = guest_.base();
        // No write left over from another test is pending or still to take.
        native::Buffers_KeepSegments(true);
        native::Buffers_NewestWrite(0, 0);
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeMirrorWrites(left);
        native::Renderer_ResetPassKindsForTesting();
    }
    void TearDown() override {
        native::Renderer_ResetPassKindsForTesting();
        state().mirrors.clear();
        for (uint8_t* memory : memory_) munmap(memory, native::kMirrorSize);
    }

    native::Passes::State& state() { return passes_.state(); }
    uint8_t* base() const { return guest_.base(); }
    uint8_t* Mirrored(uint32_t m, uint32_t p) { return state().mirrors[m].mapped + p; }

    // Guest bytes changed by memcpy (recorded, and taken by the render
    // thread as its next question about any range does) or behind its back.
    void Write(uint32_t begin, uint32_t end, uint8_t value) {
        Poke(begin, end, value);
        native::buffers::Recording().Append({begin, end, 0x82001234});
        native::Buffers_NewestWrite(0, 0);
    }
    void Poke(uint32_t begin, uint32_t end, uint8_t value) {
        std::memset(native::PhysicalByte(base(), begin), value, end - begin);
    }
    // Whether mirror m holds `value` over [begin, end).
    bool Holds(uint32_t m, uint32_t begin, uint32_t end, uint8_t value) {
        for (uint32_t p = begin; p < end; ++p) {
            if (*Mirrored(m, p) != value) return false;
        }
        return true;
    }
    // The next list replayed is a logic pass's (true) or render-only.
    void NextList(bool logic) {
        native::Renderer_OnListHandedOver(logic);
        native::Renderer_OnReplayStart();
    }

    test_support::GuestImage guest_;
    native::Passes& passes_ = KeptPasses();
    std::vector<uint8_t*> memory_;
};

}  // namespace passes_test
