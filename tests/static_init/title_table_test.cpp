// The title's table of initialisers walked as the start-up walks it: every
// initialiser runs once, in table order, registering its exit-time function;
// the runtime library's exit processing, last registered first, then runs the
// title's own exit-time functions in the order below.
#include <algorithm>
#include <set>
#include <vector>

#include "records/static_init.h"
#include "startup_fixture.h"

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

namespace si = static_init;

struct Row {
    uint32_t initialiser;
    // Guest address of the exit-time function, compared with what the exit table recorded.
    uint32_t registers;  // 0: registers nothing
};

// Every initialiser of the title's own code, in table order, with the
// exit-time function it registers (the platform libraries' are faked here).
const std::vector<Row> kRows = {
    {0x825D8F88, 0x825DACA0}, {0x825D9060, 0x825DAC98}, {0x825D9140, 0x825DACA8}, {0x825D9150, 0x825DAD08},
    {0x825D9160, 0x825DACB8}, {0x825D91B0, 0x825DAD38}, {0x825D9200, 0x825DACC8}, {0x825D9238, 0x825DACD8},
    {0x825D9270, 0x825DACE8}, {0x825D92A8, 0x825DACF8}, {0x825D92E0, 0x825DAD90}, {0x825D9310, 0x825DAD98},
    {0x825D9388, 0x825DAE10}, {0x825D9398, 0x825DAE18}, {0x825D93A8, 0x825DAE20}, {0x825D93E8, 0x825DAE28},
    {0x825D93F8, 0x825DAE88}, {0x825D9408, 0x825DAE90}, {0x825D9418, 0x825DAE98}, {0x825D9428, 0x825DAEA0},
    {0x825D9438, 0x825DAEA8}, {0x825D9448, 0x825DAEB0}, {0x825D9458, 0x825DAEB8}, {0x825D9468, 0x825DAEC0},
    {0x825D9478, 0x825DAEC8}, {0x825D9488, 0x825DAED0}, {0x825D9498, 0x825DAED8}, {0x825D94A8, 0x825DAEE0},
    {0x825D94B8, 0x825DAEE8}, {0x825D94C8, 0}, {0x825D94F0, 0}, {0x825D9518, 0x825DAF08},
    {0x825D9590, 0}, {0x825D9668, 0x825DAF10}, {0x825D9678, 0x825DAF18}, {0x825D96C0, 0},
    {0x825D96E8, 0}, {0x825D9710, 0x825DAF28}, {0x825D9720, 0x825DAF30}, {0x825D9730, 0x825DAF38},
    {0x825D9740, 0x825DAF40}, {0x825D9750, 0x825DAF48}, {0x825D9760, 0x825DAF50}, {0x825D9770, 0x825DAF58},
    {0x825D9780, 0x825DAF60}, {0x825D9790, 0x825DAF68}, {0x825D97A0, 0x825DAF70}, {0x825D97B0, 0x825DAF78},
    {0x825D97C0, 0}, {0x825D97E8, 0}, {0x825D9810, 0}, {0x825D9828, 0},
    {0x825D9840, 0x825DAF80}, {0x825D9850, 0x825DAF88}, {0x825D9860, 0}, {0x825D9888, 0},
    {0x825D98B0, 0}, {0x825D98D8, 0}, {0x825D9900, 0}, {0x825D9928, 0},
    {0x825D9950, 0}, {0x825D9978, 0}, {0x825D99A0, 0}, {0x825D99D0, 0},
    {0x825D9A10, 0x825DAF90}, {0x825D9A20, 0x825DAF98}, {0x825D9A30, 0x825DAFA0}, {0x825D9A40, 0x825DAFA8},
    {0x825D9A50, 0x825DAFB0}, {0x825D9A60, 0x825DAFB8}, {0x825D9A70, 0x825DAFC0}, {0x825D9A80, 0x825DAFC8},
    {0x825D9A90, 0x825DAFD0}, {0x825D9AA0, 0x825DAFD8}, {0x825D9AB0, 0x825DAFE0}, {0x825D9AC0, 0x825DAFE8},
    {0x825D9AD0, 0x825DAFF0}, {0x825D9AE0, 0x825DAFF8}, {0x825D9AF0, 0x825DB000}, {0x825D9B00, 0x825DB008},
    {0x825D9B10, 0x825DB010}, {0x825D9B20, 0x825DB018}, {0x825D9B30, 0x825DB020}, {0x825D9B40, 0x825DB028},
    {0x825D9B50, 0x825DB030}, {0x825D9B88, 0x825DB050}, {0x825D9B98, 0x825DB040}, {0x825D9BD0, 0x825DB0A0},
    {0x825D9C40, 0}, {0x825D9C58, 0x825DB0F0}, {0x825D9CA0, 0}, {0x825D9CC8, 0},
    {0x825D9CF0, 0x825DB158}, {0x825D9D00, 0}, {0x825D9D28, 0}, {0x825D9D50, 0},
    {0x825D9D78, 0}, {0x825D9DA0, 0}, {0x825D9DC8, 0}, {0x825D9DF0, 0},
    {0x825D9E18, 0}, {0x825D9E40, 0x825DB160}, {0x825D9E50, 0x825DB168}, {0x825D9E60, 0x825DB170},
    {0x825D9EC0, 0x825DB188}, {0x825D9ED0, 0x825DB190}, {0x825D9EE0, 0x825DB198}, {0x825D9EF0, 0},
    {0x825D9F48, 0x825DB1A0}, {0x825D9F58, 0x825DB1A8}, {0x825D9F68, 0x825DB1B0}, {0x825D9FC8, 0},
    {0x825DA050, 0}, {0x825DA128, 0}, {0x825DA178, 0x825DB210}, {0x825DA1B0, 0x825DB220},
    {0x825DA1C0, 0x825DB228}, {0x825DA1D0, 0x825DB230}, {0x825DA1E0, 0x825DB238}, {0x825DA1F0, 0x825DB240},
    {0x825DA200, 0x825DB248}, {0x825DA210, 0x825DB250}, {0x825DA238, 0x825DB258}, {0x825DA260, 0x825DB260},
    {0x825DA288, 0x825DB268}, {0x825DA2C8, 0x825DB270}, {0x825DA308, 0x825DB278}, {0x825DA348, 0x825DB280},
    {0x825DA388, 0x825DB288}, {0x825DA3C8, 0x825DB290}, {0x825DA408, 0x825DB298}, {0x825DA418, 0x825DB2A0},
    {0x825DA428, 0x825DB2A8}, {0x825DA438, 0x825DB2B0}, {0x825DA470, 0x825DB2C0}, {0x825DA4A8, 0x825DB2D0},
    {0x825DA4E0, 0x825DB2E0}, {0x825DA540, 0x825DB328}, {0x825DA580, 0x825DB380}, {0x825DA5C0, 0x825DB3D8},
    {0x825DA5D0, 0}, {0x825DA648, 0}, {0x825DA750, 0}, {0x825DA8F8, 0},
    {0x825DAA30, 0},
};

// The exit-time functions that change a global, in the order the exit
// processing must run them; every other one registered changes nothing.
const std::vector<uint32_t> kExitOrder = {
    0x825DB380, 0x825DB328,                          // the archive's two strings
    0x825DB2E0,                                      // the deferred-free list
    0x825DB2C0,                                      // the engine's event
    0x825DB0A0,                                      // the four ordered maps
    0x825DB040, 0x825DB050, 0x825DB030,              // online state, vector, session
    0x825DAF18,                                      // the UiMovies table's block
    0x825DAD98,                                      // the camera passes
    0x825DACF8, 0x825DACE8, 0x825DACD8, 0x825DACC8,  // the four archive semaphores
    0x825DAD38, 0x825DACB8, 0x825DAD08, 0x825DACA8,  // request slots, queue head, two threads
};

// Checks the table's data alone; no initialiser runs here. The later tests lean on it, because
// kRows is written in the same ascending order and stands for the order of the walk.
TEST_F(StartupTest, TheTitleTableHoldsEachInitialiserOnceInAscendingOrder) {
    std::vector<uint32_t> entries;
    for (uint32_t word : si::kTitleInitialisers) {
        // Zero and the skipped word are fillers that the walk passes over, so they are left out
        // before counting and sorting.
        if (word != 0 && word != si::kSkippedWord) entries.push_back(word);
    }
    // The 145 rows of kRows and the 10 library initialisers together make 155.
    EXPECT_EQ(entries.size(), 155u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));
    // is_sorted accepts equal neighbours, so duplicates need this check of their own: a set drops
    // them and would come out smaller.
    EXPECT_EQ(std::set<uint32_t>(entries.begin(), entries.end()).size(), entries.size());
    EXPECT_EQ(entries.front(), 0x825D8F88u);
    // The last entry is a library initialiser, not one from kRows, whose last row is 0x825DAA30.
    EXPECT_EQ(entries.back(), 0x825DAC58u);
}

// Compares the whole exit table at once, so a missing, extra, repeated or misplaced registration
// fails. The library initialisers are faked and register nothing, which is why the expected list
// comes from kRows alone.
TEST_F(StartupTest, WalkingTheTitleTableRegistersTheExitFunctionsInTableOrder) {
    EXPECT_EQ(WalkTitleTable(), 0u);

    std::vector<uint32_t> expected;
    for (const Row& row : kRows) {
        if (row.registers != 0) expected.push_back(row.registers);
    }
    EXPECT_EQ(Registered(), expected);
    // The fakes add nothing to the exit table, so only their recorded calls can show that the walk
    // reached each of them exactly once.
    for (uint32_t initialiser : kLibraryInitialisers) {
        EXPECT_EQ(fakes_.CallsTo(initialiser).size(), 1u) << std::hex << initialiser << " keeps its place";
    }
}

// Calls the initialisers one by one instead of through the walk, so a wrong registration is pinned
// to the initialiser that made it. The walk test sees only the combined list.
TEST_F(StartupTest, EachInitialiserRegistersOnlyItsOwnExitFunction) {
    // Without the walk nothing else lays out the shader texts. The constants one and zero are
    // already in place from the constructor.
    WriteShaderTexts();
    for (const Row& row : kRows) {
        // The exit table keeps growing through the loop, so its size before the call marks where
        // this row's additions begin.
        const size_t before = Registered().size();
        // Each row starts with fresh registers, but guest memory keeps what the earlier
        // initialisers built.
        PPCContext ctx = ctx_;
        guest::CallIndirect(ctx, base(), row.initialiser);
        const std::vector<uint32_t> registered = Registered();
        const std::vector<uint32_t> added(registered.begin() + static_cast<long>(before), registered.end());
        // A row with 0 must add nothing, so it is compared with an empty vector and not with a
        // vector holding 0.
        EXPECT_EQ(added, row.registers ? std::vector<uint32_t>{row.registers} : std::vector<uint32_t>{})
            << std::hex << row.initialiser;
        EXPECT_EQ(ctx.r1, ctx_.r1) << std::hex << row.initialiser;
    }
}

// The order follows registration, not address: 0x825DB030, 0x825DB050 and 0x825DB040 are
// registered in that sequence, so they must run as 0x825DB040, 0x825DB050, 0x825DB030. No exit
// function is called here; only the order is checked.
TEST_F(StartupTest, TheExitProcessingRunsTheChangingExitFunctionsInTheirOrder) {
    WalkTitleTable();
    std::vector<uint32_t> registered = Registered();
    std::reverse(registered.begin(), registered.end());
    std::vector<uint32_t> changing;
    for (uint32_t function : registered) {
        // Keeps just the functions listed in kExitOrder. One that was never registered leaves the
        // result short, and one registered twice leaves it long, so both fail the comparison
        // below.
        if (std::count(kExitOrder.begin(), kExitOrder.end(), function)) changing.push_back(function);
    }
    EXPECT_EQ(changing, kExitOrder);
}

// Runs the exit functions against the globals the walk has just built, in the order of atexit. The
// walk has to come first, since it both fills the exit table and gives these functions their
// objects.
TEST_F(StartupTest, EveryRegisteredExitFunctionRunsCleanlyLastRegisteredFirst) {
    WalkTitleTable();
    // Registered returns a vector by value, so the iterators stay valid whatever the exit
    // functions do to the exit table.
    std::vector<uint32_t> registered = Registered();
    for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
        PPCContext ctx = ctx_;
        guest::CallIndirect(ctx, base(), *it);
        // A changed stack pointer would mean that the function did not unwind its frame; the
        // message gives its address in hexadecimal.
        EXPECT_EQ(ctx.r1, ctx_.r1) << std::hex << *it;
    }
    // What the title's own exit-time functions leave.
    EXPECT_EQ(Read<uint32_t>(si::kDirtyDiscThread), 0x82000ED4u) << "the thread base's table";
    // Three separate words of the streaming thread object are checked, at offsets 0, 4 and 24.
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread), 0x82000EB8u);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread + 4), 0x82000AB4u);
    EXPECT_EQ(Read<uint32_t>(si::kStreamingThread + 24), 0x82000ABCu);
    EXPECT_EQ(Read<uint32_t>(si::kDeferredFreeList + 4), 0u);
    EXPECT_EQ(Read<uint32_t>(si::kArchiveName + si::kStringCapacity), 15u);
    // The prefix text has 13 characters, so a length of 0 shows the string was emptied and not
    // merely left as start-up built it.
    EXPECT_EQ(Read<uint32_t>(si::kArchivePrefix + si::kStringLength), 0u);
    // One call is expected for each request slot. The fake counts over the whole test, so a call
    // made during the walk would upset the number as well.
    EXPECT_EQ(ObjectsOf(kResetBaseTable).size(), si::kRequestSlotCount);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test
