// Every handler's override against its translated form, in the state whose
// update it is: no racers, one, and seven with players and AI cars mixed,
// each on a copy of one image (the native heap made fresh for each form),
// comparing every word written, r3, f1, the flush bits, the kept registers
// and the guest stack below r1; and, entered with the flush bits set and
// native_collision_world on and off, the bits each form leaves. Masked: the
// translated frames' back chains, LR words and register saves that the
// natives do not write, and the handlers' stage copies, which the natives
// read in place.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "flow_frame_masks.h"
#include "handlers_fixture.h"
#include "memory/crt_allocators.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/physics_fixture.h"
#include "support/race_image.h"
#include "track_collision/flags.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace rd = race_data;
namespace rf = ::race_flow;
using test_support::ScratchMask;

constexpr uint32_t kFirst = rf::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = rf::vehicle::kSecondPlayer;
constexpr uint32_t kRacing = rf::racer_entry::kRacing;
constexpr uint32_t kHeld = rf::racer_entry::kHeld;

enum class Field { kNone, kOne, kSeven };

std::vector<tf::Racer> Racers(Field field) {
    switch (field) {
        case Field::kNone:
            return {};
        case Field::kOne:
            return {{.vehicle = 3, .car_entry = 0, .entry_flags = kRacing}};
        case Field::kSeven:
            return {{.vehicle = 0, .car_entry = 0},
                    {.vehicle = 1, .car_entry = 1, .entry_flags = kRacing, .vehicle_flags = kFirst},
                    {.vehicle = 2, .car_entry = 2, .entry_flags = kHeld},
                    {.vehicle = 3, .car_entry = 3, .vehicle_flags = kSecond},
                    {.vehicle = 4, .car_entry = 4, .entry_flags = kRacing},
                    {.vehicle = 5, .car_entry = 5, .entry_flags = kRacing | kHeld},
                    {.vehicle = 6, .car_entry = 6, .entry_flags = kRacing}};
    }
    return {};
}

const char* FieldName(Field field) {
    return field == Field::kNone ? "NoRacers" : field == Field::kOne ? "OneAiCar" : "SevenRacersWithTwoPlayers";
}

struct FormsCase {
    const char* name;
    uint32_t state;
    Handler handler;
    uint32_t origin = 1;
    uint32_t stage_type = 0;
    uint32_t race_flags = 0;
};

struct Param {
    FormsCase c;
    Field field;
    tf::ConstantSet constants;
};

const char* SetName(tf::ConstantSet constants) {
    return constants == tf::ConstantSet::kPlausible ? "PlausibleConstants" : "ScrambledConstants";
}

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.c.name << " with " << FieldName(p.field) << ", " << SetName(p.constants);
}

std::vector<Param> Params() {
    const std::vector<FormsCase> cases = {
        {"SetUpOfAHeldStart", 1, Handler::kOnSetUp},
        {"SetUpOfAnOnlineStart", 1, Handler::kOnSetUp, 6, 0},
        {"HoldInState5", 5, Handler::kOnHold},
        {"HoldInState30", 30, Handler::kOnHold},
        {"State7", 7, Handler::kOnState7},
        {"State16AtAHeldStart", 16, Handler::kOnState16},
        {"State16OnAStageOfType2", 16, Handler::kOnState16, 1, 2},
        {"State22AtAHeldStart", 22, Handler::kOnState22},
        {"State22OnlineOnAStageOfType0", 22, Handler::kOnState22, 6, 0},
        {"State23WithAReplayRequest", 23, Handler::kOnState23, 1, 0, 0x20040},
        {"State23OnlineOnAStageOfType0", 23, Handler::kOnState23, 6, 0, 0x20000},
        {"State34", 34, Handler::kOnState34},
        {"EndInState37", 37, Handler::kOnEnd},
    };
    std::vector<Param> params;
    for (const FormsCase& c : cases)
        for (const Field field : {Field::kNone, Field::kOne, Field::kSeven})
            for (const auto constants : {tf::ConstantSet::kPlausible, tf::ConstantSet::kScrambled})
                params.push_back({c, field, constants});
    return params;
}

// Every translated frame the handler's call opens, its callees' included.
ScratchMask FramesOf(const FormsCase& c, const std::vector<tf::Racer>& racers) {
    ScratchMask mask;
    frame_masks::AddStateHandler(mask, Info(c.handler).address, kEntryR1,
                                 {.racers = racers, .origin = c.origin, .stage_type = c.stage_type});
    return mask;
}

struct FormsRun {
    test_support::DifferentialOutcome outcome;
    uint32_t host_translated = 0;  // the host's control word after each form
    uint32_t host_native = 0;
    bool pads_read = false;
};

// The handler's override with the switch off and on, each on a copy of one
// image, entered with the given floating-point control image.
FormsRun RunForms(const FormsCase& c, Field field, tf::ConstantSet constants,
                  uint32_t fp_control = test_support::kDefaultFpControl) {
    const HandlerInfo info = Info(c.handler);
    const GuestImage image = tf::MakeRaceFlowImage({.constants = constants,
                                                    .racers = Racers(field),
                                                    .origin = c.origin,
                                                    .race_flags = c.race_flags,
                                                    .stage_type = c.stage_type});
    image.Write<uint32_t>(tf::kModule + rf::module::kState, c.state);
    // Each racer's car entry names its player as the vehicle does.
    for (const tf::Racer& racer : Racers(field))
        image.Write<uint32_t>(race::CarEntry(racer.car_entry) + rd::car_entry::kFlags, racer.vehicle_flags);
    // The stack the frames open on holds a pattern, so that a word one form
    // writes and the other does not shows.
    for (uint32_t address = kEntryR1 - 0x1000; address < kEntryR1; address += 4)
        image.Write<uint32_t>(address, 0x5EED0000u | (address & 0xFFFFu));
    test_support::FreshHeap heap(image);
    test_support::FakeCallees fakes(image);
    tf::FakeAi ai(fakes);
    tf::FakePads pads(fakes, image, [](uint32_t pad, uint32_t action, uint32_t slot) {
        return (pad * 7 + action * 3 + slot) % 5 == 0 ? 1u : 0u;
    });
    PPCContext ctx = HandlerContext();
    ctx.fp_control = fp_control;
    for (unsigned r = 14; r < 32; ++r) ctx.gpr(r) = 0xC0DE000000000000ull | (uint64_t{r} << 8);
    const auto table = [&](uint8_t* base) {
        for (uint32_t k = 0; k < rd::car_input::kTableSlots; ++k)
            guest::store_be<uint32_t>(base, rd::kCarInputTable + 4 * k,
                                      memory::crt::OperatorNew(base, rd::car_input::kSize).value());
    };
    FormsRun out;
    const auto run = [&](bool native, uint32_t* host) {
        return [&, native, host](PPCContext& c2, uint8_t* base) {
            heap.Over(base);
            table(base);
            test_support::ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), native);
            info.call(c2, base);
            *host = _mm_getcsr();
        };
    };
    out.outcome = test_support::RunTwoForms(image, ctx, run(false, &out.host_translated),
                                            run(true, &out.host_native), FramesOf(c, Racers(field)));
    out.pads_read = !pads.Reads().empty();
    return out;
}

class Forms : public testing::TestWithParam<Param> {};

TEST_P(Forms, TheOverrideLeavesWhatTheTranslatedHandlerLeaves) {
    const FormsCase& c = GetParam().c;
    const FormsRun run = RunForms(c, GetParam().field, GetParam().constants);
    for (const auto& difference : run.outcome.differences) ADD_FAILURE() << difference;
    // The players' cars reached their pads where a handler hands them to
    // the player update or the pad overlay.
    const bool reads_pads = c.handler == Handler::kOnState7 || c.handler == Handler::kOnState22 ||
                            c.handler == Handler::kOnState23;
    if (GetParam().field == Field::kSeven && reads_pads) {
        EXPECT_TRUE(run.pads_read);
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, Forms, testing::ValuesIn(Params()), [](const auto& info) {
    return std::string(info.param.c.name) + "With" + FieldName(info.param.field) + "And" +
           SetName(info.param.constants);
});

// Entered with both flush bits set, native_collision_world on and off: the
// override leaves the bits (and the host's control word) as the translated
// handler does. The translated OnHold, OnState16 and OnState34 read the
// racer count through its override on every path, which clears the bits
// while native_collision_world is on, with no racer to drive as well; the
// translated ClearAllRecords (OnState16 on a stage of type 2) clears its
// record through CarInput::Clear, which clears them whatever the switches.
struct FlushParam {
    FormsCase c;
    Field field;
    bool collision_world;
};

void PrintTo(const FlushParam& p, std::ostream* os) {
    *os << p.c.name << " with " << FieldName(p.field) << ", native_collision_world "
        << (p.collision_world ? "on" : "off");
}

bool ReadsTheCountOnEveryPath(Handler handler) {
    return handler != Handler::kOnSetUp && handler != Handler::kOnEnd;
}

std::vector<FlushParam> FlushParams() {
    const std::vector<FormsCase> cases = {
        {"HoldInState5", 5, Handler::kOnHold},
        {"State16AtAHeldStart", 16, Handler::kOnState16},
        {"State16OnAStageOfType2", 16, Handler::kOnState16, 1, 2},
        {"State34", 34, Handler::kOnState34},
        {"SetUpOfAHeldStart", 1, Handler::kOnSetUp},
        {"EndInState37", 37, Handler::kOnEnd},
        {"State7", 7, Handler::kOnState7},
        {"State22AtAHeldStart", 22, Handler::kOnState22},
        {"State23WithAReplayRequest", 23, Handler::kOnState23, 1, 0, 0x20040},
    };
    // The adapters that clear the bits before their natives do so whatever
    // runs beneath (handlers_adapters_test.cpp), so they are compared where
    // the translated handler clears them too: with native_collision_world on.
    std::vector<FlushParam> params;
    for (const FormsCase& c : cases)
        for (const Field field : {Field::kNone, Field::kOne})
            for (const bool collision : {true, false})
                if (collision || !Info(c.handler).clears_flush_bits) params.push_back({c, field, collision});
    return params;
}

class FlushBitsOnEntry : public testing::TestWithParam<FlushParam> {};

TEST_P(FlushBitsOnEntry, TheOverrideLeavesThemAsTheTranslatedHandlerDoes) {
    const FlushParam& p = GetParam();
    test_support::ScopedSwitch collision(FLAGS_native_collision_world_storage_(), p.collision_world);
    const FormsRun run = RunForms(p.c, p.field, tf::ConstantSet::kPlausible,
                                  test_support::kDefaultFpControl | guest::kFlushBits);
    for (const auto& difference : run.outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(run.host_native & guest::kFlushBits, run.host_translated & guest::kFlushBits);
    EXPECT_EQ(run.host_native & guest::kFlushBits, run.outcome.native.fp_control & guest::kFlushBits);
    if (p.collision_world && ReadsTheCountOnEveryPath(p.c.handler)) {
        EXPECT_EQ(run.outcome.translated.fp_control & guest::kFlushBits, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, FlushBitsOnEntry, testing::ValuesIn(FlushParams()), [](const auto& info) {
    return std::string(info.param.c.name) + "With" + FieldName(info.param.field) + "AndTheCollisionWorld" +
           (info.param.collision_world ? "On" : "Off");
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
