// RacerDriving::Tick: the order of its steps from one call log, and the
// online race's choice between exchanging racer states and clearing the
// chosen racers' rules words, by the record bit, the seat byte and the
// peer-socket switch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/racer_driving.h"
#include "support/race_image.h"
#include "support/racers_image.h"

namespace module_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = ::race_data;
namespace on = ::online_racers;
namespace mod = ::racer_driving::module;
namespace rules = ::race_flow::race_rules;
namespace race = test_support::race;
namespace ti = test_support::racers;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kModule = 0x4A700000u;
constexpr uint32_t kRules = 0x4A600000u;
constexpr uint32_t kActiveUpdate = 0x82174338u;
constexpr uint32_t kUpdateVehicles = 0x821714D8u;
constexpr uint32_t kSyncVehicles = 0x82171560u;
constexpr uint32_t kExchange = 0x821743A8u;
constexpr uint32_t kCars = 4;
// Car entry flags: 0 the first player's, 1 the second's, 2 both, 3 neither.
constexpr uint32_t kCarFlags[kCars] = {0x1, 0x80, 0x81, 0x0};

uint32_t RulesWordAddress(uint32_t key) { return kRules + rules::kRulesWord + rules::kBlockSize * key; }
// XOR with an address in the rules record gives 0x707E0000 plus the word's offset: at 0x4A600004
// it is 0x707E0004. No two words share a value and none is 0, so a 0 read back later can only have
// been written by the tick.
uint32_t RulesPattern(uint32_t at) { return 0x3A1E0000u ^ at; }

// One image with the fakes that watch it. The members are built in declaration order, image,
// fakes, racer_fakes, and each takes the one before it, so that order must stay. The bound bodies
// hold this, so a Tick must stay where it was built.
class Tick {
public:
    // Racer entries for car entries 0 .. `entries` - 1.
    explicit Tick(uint32_t exchange, uint32_t entries = kCars)
        : image([&] {
              std::vector<ti::Racer> racers;
              for (uint32_t i = 0; i < entries; ++i)
                  racers.push_back({.flags = 0x40, .vehicle = static_cast<int32_t>(i), .car_entry = static_cast<int32_t>(i)});
              return ti::MakeRacersImage({.cars = kCars, .racers = racers, .active = {0, 1}});
          }()),
          fakes(image),
          racer_fakes(fakes) {
        // Flags go into all four car entries, even those left without a racer entry when entries
        // is below kCars. A test can thus have a car entry whose flags match but whose racer is
        // missing.
        for (uint32_t i = 0; i < kCars; ++i)
            image.Write<uint32_t>(race::CarEntry(i) + rd::car_entry::kFlags, kCarFlags[i]);
        image.Write<uint32_t>(rules::kPointer, kRules);
        for (uint32_t at = kRules; at < kRules + 8192; at += 4) image.Write<uint32_t>(at, RulesPattern(at));
        image.Write<uint32_t>(kModule + mod::kOnlineExchange, exchange);
        for (const uint32_t address : {kActiveUpdate, kUpdateVehicles, kSyncVehicles, kExchange})
            fakes.BindBody(address, [this, address](PPCContext& ctx, uint8_t*) { racer_fakes.log.Add(address, ctx); });
    }
    void Set(uint32_t race_flags, uint8_t seat, uint32_t peer_switch) const {
        image.Write<uint32_t>(race::RaceField(rd::kRaceFlags), race_flags);
        image.Write<uint8_t>(on::kSeatByte, seat);
        image.Write<uint32_t>(on::kPeerSocketSwitch, peer_switch);
    }
    void Run() const { race::Call(image, &sub_82174BC0, {kModule}); }
    // A key counts as cleared only when its whole word is 0. A word changed to some other value is
    // not reported here, which is why RulesWords also compares the remaining words with their
    // pattern.
    std::set<uint32_t> Cleared() const {
        std::set<uint32_t> keys;
        for (uint32_t key = 0; key < kCars; ++key)
            if (image.Read<uint32_t>(RulesWordAddress(key)) == 0) keys.insert(key);
        return keys;
    }

    GuestImage image;
    FakeCallees fakes;
    ti::RacerFakes racer_fakes;
};

// The five steps that follow on every path. Tests compare the whole list, so a step that is
// missing, repeated or out of place fails them.
const std::vector<uint32_t> kSteps = {kActiveUpdate, ti::callee::kAiUpdateAll, kUpdateVehicles,
                                      ti::callee::kUpdateCarContacts, kSyncVehicles};

// Record bit 0x20 and seat 0 would clear keys 1 and 2 if the exchange word were nonzero, as the
// first ClearCase shows. The empty Cleared set therefore proves that the zero exchange word alone
// turns the walk off.
TEST(ModuleTick, AnOfflineRaceRunsTheStepsInOrderWithTheirArguments) {
    Tick t(/*exchange=*/0);
    t.Set(0x20, 0, 0);
    t.Run();
    // ASSERT rather than EXPECT, since the lines below index into the calls and a shorter log
    // would be read past its end.
    ASSERT_EQ(t.racer_fakes.log.Addresses(), kSteps);
    const auto& calls = t.racer_fakes.log.Calls();
    EXPECT_EQ(calls[0].r3, ti::kRaceObject);
    EXPECT_EQ(calls[2].r3, kModule);
    EXPECT_EQ(calls[3].r3, ti::kCourse);
    EXPECT_EQ(calls[4].r3, kModule);
    EXPECT_TRUE(t.Cleared().empty());
}

TEST(ModuleTick, TheExchangeComesFirstWithTheModule) {
    Tick t(1);
    t.Set(0x20, on::kNoSeat, 0);
    t.Run();
    std::vector<uint32_t> expected = {kExchange};
    expected.insert(expected.end(), kSteps.begin(), kSteps.end());
    ASSERT_EQ(t.racer_fakes.log.Addresses(), expected);
    EXPECT_EQ(t.racer_fakes.log.Calls()[0].r3, kModule);
    EXPECT_TRUE(t.Cleared().empty());
}

// One row of the online choice, run with the exchange word at 1. In the rows given, exchanges is
// true exactly when cleared is empty.
struct ClearCase {
    const char* name;
    uint32_t race_flags;
    uint8_t seat;
    uint32_t peer_switch;
    bool exchanges;
    std::set<uint32_t> cleared;  // keys whose rules word becomes 0
};

class RulesWords : public testing::TestWithParam<ClearCase> {};

TEST_P(RulesWords, AreClearedByTheSeatInPlaceOfTheExchange) {
    const ClearCase& c = GetParam();
    Tick t(1);
    t.Set(c.race_flags, c.seat, c.peer_switch);
    t.Run();
    std::vector<uint32_t> expected;
    if (c.exchanges) expected.push_back(kExchange);
    expected.insert(expected.end(), kSteps.begin(), kSteps.end());
    EXPECT_EQ(t.racer_fakes.log.Addresses(), expected);
    EXPECT_EQ(t.Cleared(), c.cleared);
    // Words outside the expected set must still hold their exact pattern, so a wrong nonzero write
    // is caught too.
    for (uint32_t key = 0; key < kCars; ++key)
        if (!c.cleared.count(key)) {
            EXPECT_EQ(t.image.Read<uint32_t>(RulesWordAddress(key)), RulesPattern(RulesWordAddress(key)));
        }
}

// The expected keys follow from kCarFlags {0x1, 0x80, 0x81, 0x0}. Bit 0x80 picks entries 1 and 2,
// bit 0x1 picks 0 and 2, and either bit picks 0, 1 and 2; entry 3 has neither and is never
// cleared. The switch value 7 shows that any nonzero word counts as on, not just 1, and 0xFFFFFFDF
// sets every bit except 0x20, so no other bit can stand in for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulesWords,
    testing::Values(ClearCase{"Seat0SwitchOffClearsTheSecondPlayers", 0x20, 0, 0, false, {1, 2}},
                    ClearCase{"Seat0SwitchOnClearsTheFirstPlayers", 0x20, 0, 1, false, {0, 2}},
                    ClearCase{"Seat1SwitchOffClearsTheFirstPlayers", 0x20, 1, 0, false, {0, 2}},
                    ClearCase{"Seat1SwitchOnClearsTheSecondPlayers", 0x20, 1, 7, false, {1, 2}},
                    ClearCase{"Seat2ClearsEitherPlayers", 0x20, 2, 0, false, {0, 1, 2}},
                    ClearCase{"NoSeatExchanges", 0x20, on::kNoSeat, 0, true, {}},
                    ClearCase{"RecordBitClearExchanges", 0xFFFFFFDFu, 0, 0, true, {}},
                    ClearCase{"RecordBitClearAtSeat1Exchanges", 0x40, 1, 1, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleTick, ACarEntryWithNoRacerEntryIsSkippedAndNothingElseIsWritten) {
    Tick t(1, /*entries=*/2);  // car entry 2 (both players' bits) has no racer entry
    t.Set(0x20, 2, 0);
    t.image.Write<uint32_t>(24, 5);  // what a key read through a null entry would find
    // The copy is taken after the last setup write, so the comparison below sees only what the
    // tick itself wrote.
    const GuestImage before = t.image.Clone();
    t.Run();
    EXPECT_EQ(t.Cleared(), (std::set<uint32_t>{0, 1}));
    // Eight addresses, key 0's four bytes and then key 1's. The comparison is of vectors, so order
    // counts, and one stray byte written elsewhere makes it fail.
    std::vector<uint32_t> expected;  // the bytes of the two rules words
    for (const uint32_t key : {0u, 1u})
        for (uint32_t b = 0; b < 4; ++b) expected.push_back(RulesWordAddress(key) + b);
    EXPECT_EQ(race::ChangedOffStack(before, t.image), expected);
}

// All four racer entries exist here, and with the same seat and flags the Seat2 case clears keys
// 0, 1 and 2. Only the lowered count can keep key 2 out.
TEST(ModuleTick, OnlyTheCarEntriesBelowTheCountAreWalked) {
    Tick t(1);
    t.Set(0x20, 2, 0);
    t.image.Write<uint32_t>(race::RaceField(rd::kRacerCount), 2);  // car entry 2 lies past the count
    t.Run();
    EXPECT_EQ(t.Cleared(), (std::set<uint32_t>{0, 1}));
}

// The tick gives its caller back r1, LR and r14 to r31 through each of its
// paths: offline, the exchange, and the rules words' walk (which keeps the
// car entry index and the flag mask in r30 and r29 across its calls).
struct KeptCase {
    const char* name;
    uint32_t exchange;
    uint8_t seat;
};

class TickRegisters : public testing::TestWithParam<KeptCase> {};

// Calls the function directly instead of through Run, because the registers must be set before the
// call and read from the same context after it.
TEST_P(TickRegisters, ComeBackAsTheCallerLeftThem) {
    const KeptCase& c = GetParam();
    Tick t(c.exchange);
    t.Set(0x20, c.seat, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kModule;
    ctx.lr = race::kReturnAddress;
    // Each register gets its own 64-bit value: r14 holds 0x7E7E000E00000E0E and r31 holds
    // 0x7E7E001F00001F1F. A swap of two registers shows, and so does a save that keeps only the
    // low 32 bits.
    for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0x7E7E000000000000ull + (static_cast<uint64_t>(r) << 32) + 0x0101u * r;
    PPCContext in = ctx;
    sub_82174BC0(ctx, t.image.base());

    // Confirms that the intended path ran before its registers are judged: six calls with the
    // exchange, five offline or with the walk.
    EXPECT_EQ(t.racer_fakes.log.Addresses().size(), kSteps.size() + (c.seat == on::kNoSeat ? 1 : 0));
    EXPECT_EQ(ctx.r1, in.r1);
    EXPECT_EQ(ctx.lr, in.lr);
    for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), in.gpr(r)) << "r" << r;
}

INSTANTIATE_TEST_SUITE_P(Paths, TickRegisters,
                         testing::Values(KeptCase{"Offline", 0, 0}, KeptCase{"Exchange", 1, on::kNoSeat},
                                         KeptCase{"RulesWordsWalk", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace module_test
