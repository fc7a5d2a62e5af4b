// The request object's life, translated: Create allocates the pages once and
// sets the start values, a refused allocation leaves no object; the release
// frees the path buffer and the statistics results that are set, then the
// pages, and forgets the object; without an object it does nothing, also
// through the race UI's online release.
#include "leaderboards_fixture.h"

// Drives the object's creation, release and choice on guest memory, with the allocator and the
// free functions faked. The word at st::kRequest ties them together: Create fills it and does
// nothing more once it is set, while the release works only when it is set and clears it last.
// AllocationAnswers picks what the next Create gets, an address or 0. The release cases build
// their own image and fakes, so their call counts start at zero; the other tests use the
// fixture's.
PPC_FUNC(sub_822926B8);  // Leaderboards::Create
PPC_FUNC(sub_82292710);  // Leaderboards::ReleaseBuffer
PPC_FUNC(sub_82291478);  // Leaderboards::GetChoice
PPC_FUNC(sub_822927A8);  // Leaderboards::Empty
PPC_FUNC(sub_82211CF8);  // RaceUi::ReleaseOnline

namespace leaderboards_test {
namespace {

constexpr uint32_t kPattern = 0xA5A5A5A5u;

class RequestLife : public Leaderboards {
protected:
    // Replaces the fixture's plain recording fake; the calls are still recorded, so CallsTo works
    // as before. Calling it again changes the answer for later allocations.
    void AllocationAnswers(uint32_t address) {
        fakes_.Bind(fn::kVirtualAlloc, [address](PPCContext& ctx, uint8_t*) { ctx.r3 = address; });
    }
};

TEST_F(RequestLife, CreateAllocatesTheObjectOnceAndSetsItsStartValues) {
    AllocationAnswers(kObject);
    // A word that Create does not write still reads as the pattern afterwards. Only the first 2048
    // bytes and the tail from kAroundMe on are filled, so an offset added to the checks below must
    // lie in one of these ranges.
    for (uint32_t offset = 0; offset < 2048; offset += 4) SetWord(offset, kPattern);
    for (uint32_t offset = rq::kAroundMe; offset < rq::kBytes; offset += 4) SetWord(offset, kPattern);
    // Both words start non-zero so that the zeros read after Create prove that it cleared them.
    image_.Write<uint32_t>(st::kRequestState, 0x1010);
    image_.Write<uint32_t>(st::kStatsRows, 0x40000000u);
    Run(&sub_822926B8);
    Run(&sub_822926B8);

    ASSERT_EQ(CallsTo(fn::kVirtualAlloc).size(), 1u) << "a second Create keeps the first object";
    const PPCContext alloc = CallsTo(fn::kVirtualAlloc)[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(alloc.r3), 0u);
    // This is rq::kBytes: kObject is 0xFFEC32B0, and 0x100000000 - 0xFFEC32B0 = 0x13CD50 =
    // 1297744.
    EXPECT_EQ(static_cast<uint32_t>(alloc.r4), 1297744u);
    EXPECT_EQ(static_cast<uint32_t>(alloc.r5), 0x1000u);
    EXPECT_EQ(static_cast<uint32_t>(alloc.r6), 4u);
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequest), kObject);
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequestState), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), 0u);
    EXPECT_TRUE(CallsTo(fn::kFree).empty()) << "the old results are forgotten, not freed";

    struct Start {
        uint32_t offset, value;
    };
    const Start kStarts[] = {{144, 0},   {160, 0},       {168, 0},       {172, 0},          {180, 0},
                             {188, 1},   {192, 1},       {200, 0},       {204, 3600000},    {208, 0},
                             {212, 3600000}, {216, 0},   {220, 0xFFFFFFFFu}, {224, 0},      {228, 0},
                             {232, 0},   {236, 0},       {240, 0},       {244, 0},          {1297712, 1},
                             {1297716, 0}};
    for (const Start& s : kStarts) EXPECT_EQ(Word(s.offset), s.value) << "+" << s.offset;
    for (uint32_t offset : {148u, 152u, 184u, 196u, 504u, 1297720u, 1297724u, 1297728u})
        EXPECT_EQ(Word(offset), kPattern) << "+" << offset << " is not a start value";
    // The fill only reaches a recording fake, so it is checked by its arguments and not by memory.
    // It covers +248 to +503; the word at +504, checked above, is the first one past it.
    const auto fills = CallsTo(fn::kXMemSet);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fills[0].at_entry.r3), kObject + 248);
    EXPECT_EQ(static_cast<uint32_t>(fills[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(fills[0].at_entry.r5), 256u);
}

TEST_F(RequestLife, ARefusedAllocationLeavesNoObjectAndInitialisesNothing) {
    AllocationAnswers(0);
    image_.Write<uint32_t>(st::kRequestState, 0x1010);
    Run(&sub_822926B8);
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequest), 0u);
    // The state left at 0x1010 shows that the start values are written only after the allocation
    // has succeeded.
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequestState), 0x1010u);
    EXPECT_TRUE(CallsTo(fn::kXMemSet).empty());
    AllocationAnswers(kObject);
    Run(&sub_822926B8);
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequest), kObject) << "a later Create tries again";
}

TEST_F(RequestLife, TheReleaseFreesTheBuffersThatAreSetThenThePages) {
    struct Case {
        const char* name;
        uint32_t path, rows;
    };
    const Case kCases[] = {
        {"no buffers", 0, 0},
        {"a path buffer", 0x40001000u, 0},
        {"statistics results", 0, 0x40002000u},
        {"both", 0x40001000u, 0x40002000u},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test_support::GuestImage image;
        test_support::FakeCallees fakes(image);
        std::vector<uint32_t> freed;
        uint32_t pages = 0, release = 0, path_at_free = 0, request_at_free = 0;
        fakes.Bind(fn::kFree, [&](PPCContext& ctx, uint8_t*) { freed.push_back(static_cast<uint32_t>(ctx.r3)); });
        // The two words are read inside the fake because the order shows only at this moment: the
        // path word must already be 0, while st::kRequest must still hold the object. After the
        // release both read 0 whatever the order was.
        fakes.Bind(fn::kVirtualFree, [&](PPCContext& ctx, uint8_t*) {
            pages = static_cast<uint32_t>(ctx.r3);
            release = static_cast<uint32_t>(ctx.r5);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4), 0u);
            path_at_free = image.Read<uint32_t>(kObject + rq::kPath);
            request_at_free = image.Read<uint32_t>(st::kRequest);
        });
        image.Write<uint32_t>(st::kRequest, kObject);
        image.Write<uint32_t>(kObject + rq::kPath, c.path);
        image.Write<uint32_t>(st::kStatsRows, c.rows);
        PPCContext ctx = test_support::CallerContext(0);
        sub_82292710(ctx, image.base());
        // The second release runs on the same memory, where st::kRequest is now 0. It must add
        // nothing to freed and leave the count of page releases at 1.
        PPCContext again = test_support::CallerContext(0);
        sub_82292710(again, image.base());

        std::vector<uint32_t> expected;
        if (c.path) expected.push_back(c.path);
        if (c.rows) expected.push_back(c.rows);
        EXPECT_EQ(freed, expected) << "each set buffer once, the path first";
        EXPECT_EQ(fakes.CallCount(fn::kVirtualFree), 1u) << "a second release frees nothing";
        EXPECT_EQ(pages, kObject);
        EXPECT_EQ(release, 0x8000u);
        EXPECT_EQ(path_at_free, 0u) << "the path word cleared before the pages go";
        EXPECT_EQ(request_at_free, kObject);
        EXPECT_EQ(image.Read<uint32_t>(st::kStatsRows), 0u);
        EXPECT_EQ(image.Read<uint32_t>(st::kRequest), 0u);
    }
}

TEST_F(RequestLife, TheRacesOnlineReleaseEndsTheObjectAndWithoutOneDoesNothing) {
    // The results are set although there is no object, so their survival shows that the release
    // gives up before it looks at them.
    image_.Write<uint32_t>(st::kStatsRows, 0x40002000u);
    Run(&sub_82211CF8);
    EXPECT_TRUE(Called().empty()) << "no object: no free, no pages released";
    EXPECT_EQ(image_.Read<uint32_t>(st::kStatsRows), 0x40002000u);

    image_.Write<uint32_t>(st::kRequest, kObject);
    Run(&sub_82211CF8);
    // The single kFree is for the statistics results, still set from the first half; the path word
    // was not set here, so it brings no free of its own.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{fn::kFree, fn::kVirtualFree}));
    EXPECT_EQ(image_.Read<uint32_t>(st::kRequest), 0u);
}

TEST_F(RequestLife, TheChoiceIsTakenFromTheProfileValueOnlyWhileUnset) {
    struct Case {
        uint32_t choice, profile, answer;
    };
    // 0xFFFFFFFF marks an unset choice, while 0 is a real choice and is kept. In the last case the
    // profile value is unset too, so the object's choice stays unset.
    const Case kCases[] = {{0xFFFFFFFFu, 7, 7}, {3, 7, 3}, {0, 7, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    image_.Write<uint32_t>(st::kRequest, kObject);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.choice);
        SetWord(rq::kChoice, c.choice);
        image_.Write<uint32_t>(st::kProfileChoice, c.profile);
        PPCContext ctx = test_support::CallerContext(0);
        sub_82291478(ctx, image_.base());
        // All 64 bits of r3 are compared with a 32-bit answer, so 0xFFFFFFFF must come back
        // zero-extended, not sign-extended.
        EXPECT_EQ(ctx.r3, c.answer);
        EXPECT_EQ(Word(rq::kChoice), c.answer);
        // A changed profile value tells a kept choice from one read anew: the case that took 7
        // still answers 7, while the last case, still unset, now takes 9.
        image_.Write<uint32_t>(st::kProfileChoice, 9);
        sub_82291478(ctx, image_.base());
        EXPECT_EQ(ctx.r3, c.answer == 0xFFFFFFFFu ? 9u : c.answer) << "kept once taken";
    }
    // The empty function gets a marker in r3 and must hand back both it and the stack pointer
    // unchanged.
    PPCContext ctx = test_support::CallerContext(0x1234);
    const PPCContext before = ctx;
    sub_822927A8(ctx, image_.base());
    EXPECT_EQ(ctx.r3, before.r3);
    EXPECT_EQ(ctx.r1, before.r1);
}

}  // namespace
}  // namespace leaderboards_test
