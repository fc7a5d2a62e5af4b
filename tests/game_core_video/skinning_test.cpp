// The skinning services: each service's job copies its own parameter block
// and kind and is submitted already; the run picks its routine by the kind
// word alone, reached through the job's deferred call and delegate.
#include "video_fixture.h"

namespace game_core_video_test {
namespace {
namespace QEL_TEST_UNIT {

// Checks both skinning services through the jobs they build in guest memory. The fixture supplies
// a working memcpy, an application that answers a recording queue, and two fake blend routines
// that note the block they are given. The kServices rows run the same construction, submit,
// failure and execute tests on each service, while kRuns calls the run function directly on a bare
// job. The fake queue never attaches or runs what it receives, so a job stays as submit left it
// until a test calls into it.
constexpr uint32_t kMemcpy = 0x825A7410u;
constexpr uint32_t kBlock = kScratch + 0x00090000u;

// block_offset and block_size place the service's own parameters in the job; other_offset and
// other_size mark the range it must leave alone.
struct ServiceCase {
    const char* name;
    PPCFunc* construct;
    uint32_t table;
    PPCFunc* submit;
    uint32_t block_offset, block_size, kind;
    uint32_t other_offset, other_size;
};

// The two blocks lie side by side in one job layout: 8 + 48 = 56, where the second starts, and 56
// + 128 = 184, where the deferred call starts. Each row's other range is therefore the next row's
// own block, and the reverse.
const ServiceCase kServices[] = {
    {"A", &sub_820AC8F8, 0x82002848u, &sub_820AC8A0, 8, 48, 0, 56, 128},
    {"B", &sub_820AC848, 0x82002840u, &sub_820AC7F0, 56, 128, 1, 8, 48},
};

class SkinningTest : public VideoWorld {
protected:
    SkinningTest() {
        // The copy has to be real, because the tests read the copied bytes back out of the job.
        fakes_.Bind(kMemcpy, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t to = R3(ctx), from = static_cast<uint32_t>(ctx.r4), n = static_cast<uint32_t>(ctx.r5);
            for (uint32_t i = 0; i < n; ++i) guest::store_be<uint8_t>(base, to + i, guest::load_be<uint8_t>(base, from + i));
        });
        // Byte i is i * 5 + 1 cut to 8 bits, so byte 0 is 1 and byte 51 wraps to 0. The 160 bytes
        // reach past the larger block of 128, so a copy that runs on carries pattern bytes with
        // it.
        for (uint32_t i = 0; i < 160; ++i) Write<uint8_t>(kBlock + i, static_cast<uint8_t>(i * 5 + 1));
        queue_ = Object({0, Fake("submit", [this](PPCContext& ctx, uint8_t*) {
                             submits_.push_back({R3(ctx), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)});
                         })});
        application_ = Object({0, Fake("", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = queue_; })});
        service_ = Words({0, 0});
        // Both routines record into blended_, so the address alone does not tell which one ran;
        // the log line does.
        Body(0x8258BCD8, "blend vertices", [this](PPCContext& ctx, uint8_t*) { blended_ = R3(ctx); });
        Body(0x8258BD28, "blend job vertices", [this](PPCContext& ctx, uint8_t*) { blended_ = R3(ctx); });
    }

    struct Submit {
        uint32_t queue, job, flag;
        bool operator==(const Submit&) const = default;
    };
    uint32_t queue_ = 0, application_ = 0, service_ = 0, blended_ = 0;
    std::vector<Submit> submits_;
};

class SkinningServiceTest : public SkinningTest, public testing::WithParamInterface<ServiceCase> {};

TEST_P(SkinningServiceTest, ConstructionKeepsTheTableAndTheApplicationsQueue) {
    EXPECT_EQ(Call(GetParam().construct, service_, application_), service_);
    EXPECT_EQ(Read<uint32_t>(service_), GetParam().table);
    EXPECT_EQ(Read<uint32_t>(service_ + 4), queue_);
}

TEST_P(SkinningServiceTest, SubmitCopiesExactlyItsBlockSetsTheKindAndSubmits) {
    const ServiceCase& c = GetParam();
    Call(c.construct, service_, application_);
    const uint32_t job = static_cast<uint32_t>(Call(c.submit, service_, kBlock));
    ASSERT_NE(job, 0u);
    for (uint32_t i = 0; i < 160; ++i) Write<uint8_t>(kBlock + i, 0);  // the caller's block may change now

    for (uint32_t i = 0; i < c.block_size; ++i) {
        ASSERT_EQ(Read<uint8_t>(job + c.block_offset + i), static_cast<uint8_t>(i * 5 + 1)) << "byte " << i;
    }
    // New blocks are filled with 0xCD by the fake allocator. For service A, bytes 56 to 183 must
    // still hold it, which shows that neither a copy nor a clear touched them.
    for (uint32_t i = 0; i < c.other_size; ++i) {
        ASSERT_EQ(Read<uint8_t>(job + c.other_offset + i), kFreshBlockFill) << "the other block is left as allocated";
    }
    EXPECT_EQ(Read<uint32_t>(job + 220), c.kind);
    EXPECT_EQ(Read<uint32_t>(job), 0x8200286Cu);
    EXPECT_EQ(Read<uint8_t>(job + 4), 0);
    // The deferred call sits inside the job at 184 and is laid out like the loader's job: its
    // state is at 184 + 12 = 196 and its pending byte at 184 + 18 = 202. Both are still 0 because
    // the fake queue does not attach it.
    EXPECT_EQ(Read<uint32_t>(job + 184), 0x820066DCu);
    EXPECT_EQ(Read<uint32_t>(job + 188), 0x82002908u);
    EXPECT_EQ(Read<uint32_t>(job + 192), 0u);
    EXPECT_EQ(Read<uint32_t>(job + 196), 0u);
    EXPECT_EQ(Read<uint8_t>(job + 200), 0);
    EXPECT_EQ(Read<uint8_t>(job + 201), 1);
    EXPECT_EQ(Read<uint8_t>(job + 202), 0);
    // The delegate's three words lead back to the job itself, so the job must outlive the deferred
    // call.
    EXPECT_EQ(Read<uint32_t>(job + 208), kNarrowDelegateTable);
    EXPECT_EQ(Read<uint32_t>(job + 212), job);
    EXPECT_EQ(Read<uint32_t>(job + 216), 0x820AC9C0u);
    // The queue is given the address of the deferred call, not the start of the job.
    EXPECT_EQ(submits_, (std::vector<Submit>{{queue_, job + 184, 1}}));
}

TEST_P(SkinningServiceTest, AFailedAllocationReturnsZeroAndSubmitsNothing) {
    Call(GetParam().construct, service_, application_);
    // The job is 224 bytes: the kind word at 220 plus its 4 bytes.
    FailAllocationsOf(224);
    EXPECT_EQ(Call(GetParam().submit, service_, kBlock), 0u);
    EXPECT_TRUE(submits_.empty());
}

// The pool's execute of the job's deferred call reaches the skinning
// routine of the job's kind through the delegate and VirtualCall::Slot4.
TEST_P(SkinningServiceTest, ExecutingTheDeferredCallBlendsTheCopiedBlock) {
    const ServiceCase& c = GetParam();
    // Slot 7 of the deferred call's table is at 7 * 4 = 28, and slot 4 of the job's table at 4 * 4
    // = 16. Execution goes from sub_82090E18 through slot 7 to the delegate, on to sub_820AC9C0,
    // and through slot 4 to sub_820AC998, which picks the routine.
    Write<uint32_t>(0x820066DCu + 28, 0x820ACA30u);
    Write<uint32_t>(0x8200286Cu + 16, 0x820AC998u);
    image_.PlaceInLookupTable(0x820ACA30u, &sub_820ACA30);
    image_.PlaceInLookupTable(0x820AC9C0u, &sub_820AC9C0);
    image_.PlaceInLookupTable(0x820AC998u, &sub_820AC998);
    Call(c.construct, service_, application_);
    const uint32_t job = static_cast<uint32_t>(Call(c.submit, service_, kBlock));
    Call(&sub_82090E18, job + 184);
    EXPECT_EQ(blended_, job + c.block_offset);
}

INSTANTIATE_TEST_SUITE_P(Services, SkinningServiceTest, testing::ValuesIn(kServices),
                         [](const testing::TestParamInfo<ServiceCase>& info) {
                             return std::string("Service") + info.param.name;
                         });

struct RunCase {
    const char* name;
    uint32_t kind;
    const char* routine;
    uint32_t block_offset;
};

class SkinningRunTest : public SkinningTest, public testing::WithParamInterface<RunCase> {};

TEST_P(SkinningRunTest, TheKindWordAloneChoosesTheRoutine) {
    // This job is plain scratch memory with just its kind word written, so the choice cannot rest
    // on a table or on the deferred call.
    const uint32_t job = kScratch + 0x00070000u;
    Write<uint32_t>(job + 220, GetParam().kind);
    TakeLog();
    Call(&sub_820AC998, job);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{GetParam().routine});
    EXPECT_EQ(blended_, job + GetParam().block_offset);
}

// Kind 0 takes one routine and other values the second. 0x80000000 is negative as a signed word,
// so a signed test for greater than 0 would send it the wrong way.
const RunCase kRuns[] = {
    {"Kind0", 0, "blend vertices", 8},
    {"Kind1", 1, "blend job vertices", 56},
    {"AnyOtherKind", 0x80000000u, "blend job vertices", 56},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SkinningRunTest, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(SkinningTest, WaitWaitsThroughThePoolWhilePendingThenReturnsAtOnce) {
    const uint32_t job = kScratch + 0x00070000u;
    const uint32_t completion = Object({0, Fake("wait for")});
    Write<uint32_t>(job + 204, completion);
    // The first wait finds the pending byte set, calls slot 1 of the completion and clears the
    // byte. The fake leaves the byte alone, so the clearing is the wait's own work, and the second
    // call returns without a log line.
    Write<uint8_t>(job + 202, 1);
    TakeLog();
    Call(&sub_820AC9B8, job);
    Call(&sub_820AC9B8, job);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"wait for"});
    EXPECT_EQ(Read<uint8_t>(job + 202), 0);
}

TEST_F(SkinningTest, DestructorsStoreTheBaseTablesAndFreeOnlyWhenAsked) {
    const uint32_t job = kScratch + 0x00070000u;
    // With 0 as second argument the destructor resets the four table words, of the job, its
    // deferred call and its delegate, and frees nothing. The service below is destroyed with 1 and
    // is freed.
    Call(&sub_820ACB90, job, 0);
    EXPECT_EQ(Read<uint32_t>(job), 0x8200285Cu);
    EXPECT_EQ(Read<uint32_t>(job + 184), 0x82000EB8u);
    EXPECT_EQ(Read<uint32_t>(job + 188), 0x82000AB4u);
    EXPECT_EQ(Read<uint32_t>(job + 208), 0x82000ABCu);
    EXPECT_TRUE(Freed().empty());
    Call(&sub_820AC950, service_, 1);
    EXPECT_EQ(Read<uint32_t>(service_), 0x82000AB4u);
    EXPECT_EQ(Freed(), std::vector<uint32_t>{service_});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_video_test
