// The walk tests' guest image: the title words of one set, recording fakes
// of the quad builders that keep the context each call was handed, a bump
// allocator behind array new, and a run of a translated function that checks
// the frame and the saved registers are given back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace ui_movie_walk_test {

namespace wk = ui_movies::walk;
namespace dc = ui_movies::draw_context;
namespace ti = ui_movies::text_item;
using test_support::physics::ConstantSet;

// The tests' guest layout: a context, a text list, a node, the list's
// items, the stack the runs start on and the host model's scratch.
inline constexpr uint32_t kContext = test_support::kScratch + 0x100;
inline constexpr uint32_t kList = test_support::kScratch + 0x200;
inline constexpr uint32_t kNode = test_support::kScratch + 0x400;
inline constexpr uint32_t kItems = test_support::kScratch + 0x1010;
inline constexpr uint32_t kStack = test_support::kStackTop - 0x100;
inline constexpr uint32_t kModelScratch = 0x48000100u;

inline constexpr uint32_t kContextWords = dc::kBytes / 4;
using ContextWords = std::array<uint32_t, kContextWords>;

// A call the walk handed to a quad builder: which (0 picture, 1 primitive),
// r3 to r6 and the 112 bytes of the context at r3 as they were.
struct HandedCall {
    uint32_t kind;
    uint32_t context, container, node;
    uint64_t sum;
    ContextWords words;
    uint32_t return_address;
};

class WalkTest : public testing::TestWithParam<ConstantSet> {
public:
    WalkTest();

    // Runs a function with r3, r4, ... from `args` and r1 at `stack`; r3
    // afterwards.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint64_t> args,
                 uint32_t stack = test_support::kStackTop - 0x100);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    float Float(uint32_t address) const;
    void SetFloat(uint32_t address, float value) const;
    ContextWords ContextAt(uint32_t address) const;
    void SetContext(uint32_t address, const ContextWords& words) const;
    float K(uint32_t word) const { return test_support::physics::TitleK(word, GetParam()); }

    // The quad builders recorded: every call lands in handed_.
    void RecordQuadBuilders();
    // Array new from a bump allocator at `next` (each block 16-aligned),
    // array delete recorded in freed_.
    void AllocateFrom(uint32_t next);

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<HandedCall> handed_;
    std::vector<uint32_t> requested_, freed_;
    uint32_t next_block_ = 0;
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_walk_test
