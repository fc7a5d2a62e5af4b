// The race tally's world: a guest image with the title words of one set and
// the lookup table (the menu framework's switch record runs as built), the
// tally's record at a chosen place and the tally's fakes (tally_model.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "race_tally/tally_model.h"
#include "records/race_tally.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_8221A1F0);  // DayReport::Open (RaceTally::Open)
PPC_FUNC(sub_8221A090);  // DayReport::Update (RaceTally::RunScreen)
PPC_FUNC(sub_8221A2F8);  // DayReport::Draw (RaceTally::Update)

namespace race_tally_test {

class TallyWorld : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        tw::WriteTitleConstants(image_, GetParam());
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        tally_.Bind();
    }

    static uint32_t R(const PPCContext& c, int r) { return TallyFakes::R(c, r); }
    uint32_t Node(const std::string& name) { return tally_.Node(name); }
    void PlaceGroups(const Groups& g) { tally_.PlaceGroups(g); }
    void WriteSource(const Source& s) const { tally_.WriteSource(s); }

    // The record seeded, its pointer kept.
    void PlaceRecord(uint32_t record) const {
        for (uint32_t k = 0; k < rt::kRecordBytes; k += 4) SetWord(record + k, 0xC3000000u + k);
        SetWord(rt::kPointer, record);
    }

    uint32_t Run(PPCFunc* function, std::initializer_list<uint64_t> args) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4};
        size_t i = 0;
        for (uint64_t a : args) *regs[i++] = a;
        ctx.lr = 0x82F00010u;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1) << "the frame is closed";
        return static_cast<uint32_t>(ctx.r3);
    }

    // One tick as the race states run it: the screen, then the update.
    uint32_t Tick(uint32_t record, const Press& p) {
        tally_.press = p;
        const uint32_t answer = Run(&sub_8221A090, {record});
        Run(&sub_8221A2F8, {record});
        tally_.NoteScrolls();
        return answer;
    }

    std::vector<std::string> Take() { return tally_.Take(); }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    TallyFakes tally_{image_, fakes_};
    std::vector<std::string>& events_ = tally_.events;
    uint32_t& busy_ = tally_.busy;
};

}  // namespace race_tally_test
