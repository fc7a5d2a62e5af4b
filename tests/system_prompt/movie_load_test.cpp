// The loaded movies' load by movie id when operator new refuses the record:
// nothing is built, linked, stored or requested at guest 0, the id is not
// entered, one line names it and the answer is 0; and the same load with a
// record given, against the calls the title makes. The record of the given
// case ends at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

namespace mv = ui_movies::movie;

constexpr uint32_t kFind = 0x8211B3F0u, kNew = 0x825A6880u, kConstruct = 0x8211E1C0u, kLists = 0x8211A9E8u,
                   kLoadFile = 0x8211E798u, kSet = 0x8211C168u;
constexpr uint32_t kEmptyCell = test_support::kScratch + 0x2000u;  // Find's answer: a cell holding 0
constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - mv::kBytes);
constexpr uint32_t kMovieId = 0x00000C17u, kResource = 0x0001B2E5u;

class RefusedMovieLoad : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        fakes_.BindBody(kFind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kEmptyCell; });
        const uint32_t record = GetParam();
        fakes_.BindBody(kNew, [record](PPCContext& ctx, uint8_t*) { ctx.r3 = record; });
        for (uint32_t a : {kConstruct, kLists, kLoadFile, kSet}) fakes_.BindBody(a);
    }
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> out;
        for (const auto& c : fakes_.Calls()) out.push_back(c.address);
        return out;
    }
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

TEST_P(RefusedMovieLoad, AsksForTheFileOnlyWithARecord) {
    const uint32_t record = GetParam();
    constexpr uint32_t kSentinel = 0xC0FFEE11u;
    image_.Write<uint32_t>(mv::kId, kSentinel);  // guest 0 + the id's offset
    test_support::LogFileCapture log;
    PPCContext ctx = test_support::CallerContext(kMovieId);
    ctx.r4 = kResource;
    const uint64_t r1 = ctx.r1;
    sub_8211E808(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx.r29, 0x2929292929292929ull);
    const auto news = fakes_.CallsTo(kNew);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(news[0].at_entry.r3), mv::kBytes);
    EXPECT_EQ(image_.Read<uint32_t>(mv::kId), kSentinel);
    if (record == 0) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
        EXPECT_EQ(Order(), (std::vector<uint32_t>{kFind, kNew}));
        EXPECT_NE(log.Text().find("UiMovies: no memory for movie 3095 (resource 111333); it is not loaded"),
                  std::string::npos)
            << log.Text();
        return;
    }
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kFind, kNew, kConstruct, kLists, kLoadFile, kSet}));
    EXPECT_EQ(image_.Read<uint32_t>(record + mv::kId), kMovieId);
    const auto files = fakes_.CallsTo(kLoadFile);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(files[0].at_entry.r3), record);
    EXPECT_EQ(static_cast<uint32_t>(files[0].at_entry.r4), kResource);
    const auto sets = fakes_.CallsTo(kSet);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(sets[0].at_entry.r5)), record);
    EXPECT_EQ(image_.Read<uint32_t>(static_cast<uint32_t>(sets[0].at_entry.r4)), kMovieId);
    EXPECT_EQ(log.Text().find("no memory"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Records, RefusedMovieLoad, testing::Values(0u, kTopRecord),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 0 ? "Refused" : "GivenAtTheTopOfTheWindow";
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
