// A small world for the race results' translated functions: a guest image
// with the title words of one set, a results flow record at a chosen
// address, and recording fakes for the menu list's switch (which follows
// its rule, so that walks over ticks see the lists move), the movies' stop,
// the release and every screen handler, each answering a chosen result.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/race_results.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_results_test {

using test_support::physics::ConstantSet;
namespace rr = race_results;
namespace fl = rr::flow;
namespace ls = rr::list;

inline constexpr uint32_t kFlow = test_support::kScratch + 0x1000;
inline constexpr uint32_t kRequest = test_support::kScratch + 0x3000;
// The highest place a flow record can stand: its last word ends at 2^32.
inline constexpr uint32_t kTopFlow = static_cast<uint32_t>(0x100000000ull - fl::kBytes);
inline constexpr uint32_t kNone = ls::kNone;

// A flow list's words.
struct FlowList {
    uint32_t screen, target, transition, next, word, lock;
    bool operator==(const FlowList&) const = default;
};

class ResultsWorld : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        // The driver reaches the screens through the lookup table, as the
        // program does; the do-nothing slot runs as it is.
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        SetWord(rr::statics::kLeaderboardRequest, kRequest);
        fakes_.BindBody(rr::callee::kSwitchScreen, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t list = static_cast<uint32_t>(ctx.r3), screen = static_cast<uint32_t>(ctx.r4);
            const uint32_t transition = static_cast<uint32_t>(ctx.r5), next = static_cast<uint32_t>(ctx.r6);
            if (transition == kNone) {
                SetWord(list + ls::kScreen, screen);
                SetWord(list + ls::kTransition, kNone);
                SetWord(list + ls::kNext, kNone);
            } else {
                SetWord(list + ls::kTransition, transition);
                SetWord(list + ls::kNext, next);
                SetWord(list + ls::kTarget, screen);
                SetWord(list + ls::kScreen, kNone);
            }
        });
        fakes_.BindBody(rr::callee::kStopAll);
        fakes_.BindBody(rr::callee::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    }

    // Every screen handler of both tables (but the do-nothing slot, which
    // runs as it is) records its call and answers results_[address] (0 when
    // none is set).
    void FakeScreens() {
        for (uint32_t address : rr::kScreensA) BindScreen(address);
        for (uint32_t address : rr::kScreensB) BindScreen(address);
    }
    void BindScreen(uint32_t address) {
        if (address == rr::kDoNothing) return;
        fakes_.Bind(address, [this, address](PPCContext& ctx, uint8_t*) {
            ran_.push_back(address);
            auto it = results_.find(address);
            ctx.r3 = it == results_.end() ? 0 : it->second;
        });
    }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    void SetList(uint32_t flow, uint32_t at, const FlowList& l) const {
        const uint32_t words[6] = {l.screen, l.target, l.transition, l.next, l.word, l.lock};
        const uint32_t offsets[6] = {ls::kScreen, ls::kTarget, ls::kTransition, ls::kNext, ls::kWord, ls::kLock};
        for (int i = 0; i < 6; ++i) SetWord(flow + at + offsets[i], words[i]);
    }
    FlowList List(uint32_t flow, uint32_t at) const {
        return {Word(flow + at + ls::kScreen), Word(flow + at + ls::kTarget), Word(flow + at + ls::kTransition),
                Word(flow + at + ls::kNext),   Word(flow + at + ls::kWord),   Word(flow + at + ls::kLock)};
    }

    // A flow record at `flow` with every word seeded (distinct), both lists
    // parked on screens a and b; its pointer in the static.
    void PlaceFlow(uint32_t flow, uint32_t a, uint32_t b) const {
        for (uint32_t k = 0; k < fl::kBytes; k += 4) SetWord(flow + k, 0xA5000000u + k);
        SetList(flow, fl::kListA, {a, 0x11, kNone, kNone, 0x12, 0x13});
        SetList(flow, fl::kListB, {b, 0x21, kNone, kNone, 0x22, 0x23});
        SetWord(flow + fl::kRestart, 0);
        SetWord(rr::statics::kFlow, flow);
    }

    // Runs a function with r3 to r6 from `args`; the result context kept.
    void Run(PPCFunc* function, std::initializer_list<uint64_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
        size_t i = 0;
        for (uint64_t a : args) *regs[i++] = a;
        ctx.lr = 0x82F00010u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the frame is closed";
        result_ = ctx;
    }
    uint32_t R3() const { return static_cast<uint32_t>(result_.r3); }

    std::vector<test_support::RecordedCall> CallsTo(uint32_t address) const { return fakes_.CallsTo(address); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> ran_;                // the screen handlers run, in order
    std::map<uint32_t, uint32_t> results_;     // what each handler answers
    PPCContext result_{};
};

}  // namespace race_results_test
