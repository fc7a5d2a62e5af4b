// The runtime library's start-up walk: the hook, the status-returning
// initialisers, then the table, each entry through the guest function table.
#include <string>
#include <vector>

#include "records/static_init.h"
#include "startup_fixture.h"

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

namespace si = static_init;

constexpr uint32_t kHook = 0x825E0010u;
constexpr uint32_t kStatusA = 0x825E0020u;
constexpr uint32_t kStatusB = 0x825E0030u;
constexpr uint32_t kFirst = 0x825E0040u;
constexpr uint32_t kSecond = 0x825E0050u;
constexpr uint32_t kLast = 0x825E0060u;

// Replaces the title's entries with named fakes, so a test can choose each word the walk reads and
// see in what order the entries ran.
class StartupWalk : public StartupTest {
protected:
    // The name is captured by value because the fake runs after BindEntry has returned. A status
    // of 0 lets the walk go on.
    void BindEntry(uint32_t address, std::string name, uint32_t status = 0) {
        fakes_.Bind(address, [this, name, status](PPCContext& ctx, uint8_t*) {
            ran_.push_back(name);
            ctx.r3 = status;
        });
    }
    void Table(const std::vector<uint32_t>& words) {
        // Writes every word of the table, with zeros past the end of the given list, so no word is
        // left unset; any surplus words are ignored.
        for (uint32_t i = 0; i < si::kInitialiserWords; ++i) {
            Write<uint32_t>(si::kInitialiserTable + 4 * i, i < words.size() ? words[i] : 0);
        }
    }
    void StatusWords(uint32_t a, uint32_t b, uint32_t c) {
        Write<uint32_t>(si::kStatusInitialisers, a);
        Write<uint32_t>(si::kStatusInitialisers + 4, b);
        Write<uint32_t>(si::kStatusInitialisers + 8, c);
    }
    // Shared by all the fakes, since CallsTo looks at one callee at a time and cannot show the
    // order between them.
    std::vector<std::string> ran_;
};

TEST_F(StartupWalk, RunsTheHookTheStatusEntriesThenTheTableSkippingZeroAndMinusOne) {
    BindEntry(kHook, "hook");
    BindEntry(kStatusA, "status A");
    BindEntry(kStatusB, "status B");
    BindEntry(kFirst, "first");
    BindEntry(kSecond, "second");
    BindEntry(kLast, "last");
    Write<uint32_t>(si::kStartupHookWord, kHook);
    // The zero sits between two entries, so the walk must step over it and not stop there.
    StatusWords(kStatusA, 0, kStatusB);
    std::vector<uint32_t> table(si::kInitialiserWords, 0);
    table[1] = kFirst;
    table[2] = si::kSkippedWord;
    table[7] = kSecond;
    table[si::kInitialiserWords - 1] = kLast;  // the last word is read too
    Table(table);

    EXPECT_EQ(Run(&sub_822979E0, 1), 0u);

    EXPECT_EQ(ran_, (std::vector<std::string>{"hook", "status A", "status B", "first", "second", "last"}));
    // The fake sets r3 to its status, so the argument has to be read from the registers recorded
    // at entry.
    EXPECT_EQ(fakes_.CallsTo(kHook).at(0).at_entry.r3, 1u) << "the hook gets the walk's argument";
}

TEST_F(StartupWalk, WithoutAHookWordTheStatusEntriesComeFirst) {
    BindEntry(kStatusA, "status A");
    BindEntry(kFirst, "first");
    Write<uint32_t>(si::kStartupHookWord, 0);
    StatusWords(0, kStatusA, 0);
    Table({kFirst});

    EXPECT_EQ(Run(&sub_822979E0, 1), 0u);
    EXPECT_EQ(ran_, (std::vector<std::string>{"status A", "first"}));
}

// The failing entry comes first, with a working one and a filled table behind it, so anything run
// after the failure would appear in ran_.
TEST_F(StartupWalk, AFailingStatusEndsTheWalkWithThatStatus) {
    BindEntry(kStatusA, "status A", 0xFFFFFFF6u);
    BindEntry(kStatusB, "status B");
    BindEntry(kFirst, "first");
    Write<uint32_t>(si::kStartupHookWord, 0);
    StatusWords(kStatusA, kStatusB, 0);
    Table({kFirst});

    // Only the low 32 bits carry the status; the cast leaves the upper half of r3 out of the
    // comparison.
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_822979E0, 1)), 0xFFFFFFF6u);
    EXPECT_EQ(ran_, (std::vector<std::string>{"status A"})) << "neither the next status entry nor the table runs";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test
