// XACT's cue in both forms: construction registering the cue with its bank
// and the engine's cue list (a cue ending at 2^32 among them), the
// constructor's guards (another class's AddListener, a cue over the bank's
// listener host) running the translated constructor, the state flags, the
// sound detached, the variables found, made once per cue and refused for
// indices the settings do not hold per cue, and the listener list.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "guest/byte_order.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_cue.h"
#include "records/xact_sound_bank.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"
#include "support/xact_settings_file.h"
#include "support/xact_sound_bank_file.h"
#include "xact/cues.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xc = ::xact::cue;
namespace xv = ::xact::variable;
namespace xb = ::xact::bank;
namespace xp = ::xact::pool;
using test_support::physics::ConstantSet;

constexpr uint32_t kEngine = test_support::kScratch + 0x100u;
constexpr uint32_t kBank = test_support::kScratch + 0x1000u;
constexpr uint32_t kCue = test_support::kScratch + 0x2000u;
constexpr uint32_t kOtherCue = test_support::kScratch + 0x2400u;
constexpr uint32_t kTopCue = 0u - xc::kSize;
constexpr uint32_t kRecord = test_support::kScratch + 0x3003u;
constexpr uint32_t kSettings = test_support::kScratch + 0x4000u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x5000u;
constexpr uint32_t kDestination = test_support::kScratch + 0x6000u;
constexpr uint32_t kSound = test_support::kScratch + 0x7000u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x8000u;
constexpr uint32_t kOtherFunction = 0x825D9F40u;  // another class's function

// The settings' variables: 0 and 2 per cue, 1 global.
const test_support::xact_file::Description kFile = {
    {{"Global"}}, {{"Distance", 0.25f, 4}, {"Orientation", 0.5f, 0}, {"Speed", 1.5f, 4}}, {}, 0, 7, 1};

class Cues : public XactTest, public testing::WithParamInterface<ConstantSet> {
protected:
    Cues() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        for (const uint32_t at : {kCue, kOtherCue, kTopCue}) {
            for (uint32_t k = 0; k < xc::kSize; k += 4) Put(at + k, 0x7C000000u + k);
        }
        // The engine: an empty cue list, the settings over the file.
        Put(kEngine + ::xact::engine::kCues + 4, kEngine + ::xact::engine::kCues);
        Put(kEngine + ::xact::engine::kCuesPrevious, kEngine + ::xact::engine::kCues);
        test_support::xact_file::WriteSettingsClassTable(image_);
        test_support::xact_file::Write(image_, kBuffer, kFile);
        ConstructSettings(image_, kSettings, kEngine, kBuffer);
        Put(kEngine + ::xact::kEngineSettings, kSettings);
        // The bank: its listener host's AddListener at slot +0, an empty pool.
        test_support::xact_bank::PlaceBank(image_, kBank, 0, 0);
        Put(kBank + xb::kListenerHost, xb::kListenerHostTable);
        Put(xb::kListenerHostTable, ::xact::fn::kBankAddListener);
        image_.PlaceInLookupTable(::xact::fn::kBankAddListener, &sub_825C7858);
        PPCContext ctx = Context(kBank + xb::kPool);
        sub_825C2060(ctx, image_.base());
    }
    static void Construct(PPCContext& c, uint8_t* base, uint32_t cue, uint32_t index) {
        c.r3 = cue;
        c.r4 = kGarbage | kEngine;
        c.r5 = kGarbage | kBank;
        c.r6 = kGarbage | kRecord;
        c.r7 = kGarbage | index;
        sub_825C67E8(c, base);
    }
    // GetVariable in the form the switch picks: the translated function, or
    // the native behind MakeInstanceVariable and the state's callers.
    static uint32_t GetVariable(PPCContext& c, uint8_t* base, uint32_t cue, uint32_t index, uint32_t destination) {
        if (FLAGS_native_xact_storage_().get()) {
            const auto status = xact::CueGetVariable(base, cue, index, destination);
            if (status) {
                c.r3 = *status;
                return *status;
            }
        }
        c.r3 = cue;
        c.r4 = kGarbage | index;
        c.r5 = kGarbage | destination;
        c.r6 = 1;
        sub_825C5960(c, base);
        return static_cast<uint32_t>(c.r3);
    }
    // `body` in each form on a fresh native heap over its copy of the image,
    // the frames below the cue's context masked.
    test_support::DifferentialOutcome InBothForms(const std::function<void(PPCContext&, uint8_t*)>& body) const {
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(kCue);
        return test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, body, FLAGS_native_xact_storage_(),
                                                      Frames(ctx));
    }
};

TEST_P(Cues, ConstructedAndAddedToTheEngineInBothForms) {
    // Two cues, the second ending at 2^32: both in the bank's listener list
    // (cue + 8) and the engine's cue list in that order; the bytes the
    // constructor leaves alone keep their words.
    std::vector<uint64_t> results;
    const auto outcome = InBothForms([&](PPCContext& c, uint8_t* base) {
        results.clear();
        for (const uint32_t cue : {kCue, kTopCue}) {
            Construct(c, base, cue, 0x10005u);
            results.push_back(c.r3);
            c.r3 = kEngine;
            c.r4 = kGarbage | cue;
            sub_825C1518(c, base);
            results.push_back(c.r3);
        }
        const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
        const auto h = [base](uint32_t a) { return guest::load_be<uint16_t>(base, a); };
        for (const uint32_t cue : {kCue, kTopCue}) {
            EXPECT_EQ(w(cue), xc::kClassTable);
            EXPECT_EQ(w(cue + xc::kListenerHost), xc::kListenerHostTable);
            EXPECT_EQ(w(cue + xc::kBankListener), xc::kBankListenerTable);
            EXPECT_EQ(w(cue + xc::kLink), xc::kLinkTable);
            EXPECT_EQ(w(cue + xc::kFader), xc::kFaderTable);
            EXPECT_EQ(w(cue + xc::kRecord), kRecord);
            EXPECT_EQ(w(cue + xc::kEngine), kEngine);
            EXPECT_EQ(w(cue + xc::kBank), kBank);
            EXPECT_EQ(w(cue + xc::kSound), 0u);
            EXPECT_EQ(h(cue + xc::kIndex), 5u) << "the index's low 16 bits";
            EXPECT_EQ(h(cue + 70), 68u) << "bytes +70 and +71 are not written";
            EXPECT_EQ(h(cue + 306), 304u) << "bytes +306 and +307 are not written";
            EXPECT_EQ(w(cue + xc::kVariables), xc::kVariablesTable);
            EXPECT_EQ(w(cue + xc::kVariablesNext), cue + xc::kVariables);
            EXPECT_EQ(w(cue + xc::kPool + xp::kCount), 0u);
            EXPECT_EQ(w(cue + xc::kWord348), 0u);
        }
        EXPECT_EQ(w(kCue + xc::kLinkNext), kTopCue + xc::kLink);
        EXPECT_EQ(w(kTopCue + xc::kLinkNext), kEngine + ::xact::engine::kCues);
        EXPECT_EQ(w(kTopCue + xc::kLinkPrevious), kCue + xc::kLink);
        EXPECT_EQ(w(kEngine + ::xact::engine::kCues + 4), kCue + xc::kLink);
        EXPECT_EQ(w(kEngine + ::xact::engine::kCuesPrevious), kTopCue + xc::kLink);
        const uint32_t head = w(kBank + xb::kListenerHead);
        EXPECT_EQ(w(head + ::xact::node::kValue), kCue + xc::kBankListener);
        EXPECT_EQ(w(w(head + ::xact::node::kNext) + ::xact::node::kValue), kTopCue + xc::kBankListener);
    });
    ExpectSame(outcome, "two cues");
    EXPECT_EQ(results, (std::vector<uint64_t>{kCue, kEngine, kTopCue, kEngine}));
}

TEST_P(Cues, AnEmptyEngineListTakesTheCueAsFirstAndLast) {
    const PPCContext ctx = Context(kEngine, kCue);
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825C1518, FLAGS_native_xact_storage_());
    ExpectSame(outcome, "AddCue");
    EXPECT_EQ(outcome.native.r3, kEngine);
    EXPECT_EQ(outcome.translated.r3, kEngine);
}

TEST_P(Cues, TheConstructorsGuardsLeaveItToTheTranslatedConstructor) {
    // Each guard's failure: the translated constructor does the whole job
    // and makes its virtual call, which the fake answers in both forms.
    struct Case {
        const char* what;
        uint32_t cue;
        uint32_t host_table;  // the table at bank + 4 as the constructor reads it
    };
    const Case cases[] = {
        {"another class's AddListener at the bank's +4 slot", kCue, kOtherTable},
        {"a cue covering bank + 4 to + 7", kBank, xc::kListenerHostTable},
    };
    for (const Case& k : cases) {
        test_support::FakeCallees fakes(image_);
        fakes.Bind(kOtherFunction);
        Put(kOtherTable, kOtherFunction);
        Put(xc::kListenerHostTable, kOtherFunction);
        Put(kBank + xb::kListenerHost, k.cue == kBank ? xb::kListenerHostTable : k.host_table);
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(k.cue);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx, [&](PPCContext& c, uint8_t* base) { Construct(c, base, k.cue, 3); },
            FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, k.what);
        const auto calls = fakes.CallsTo(kOtherFunction);
        ASSERT_EQ(calls.size(), 2u) << k.what << ": the translated constructor's call in each form";
        for (const auto& call : calls) {
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kBank + xb::kListenerHost) << k.what;
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), k.cue + xc::kBankListener) << k.what;
        }
        EXPECT_EQ(image_.Read<uint32_t>(k.cue + xc::kListenerHost), k.cue == kBank ? xb::kListenerHostTable : 0x7C000004u)
            << "the shared image is untouched";
        // Reset the words this case changed for the next.
        Put(kBank + xb::kListenerHost, xb::kListenerHostTable);
        Put(xc::kListenerHostTable, 0);
    }
}

TEST_P(Cues, StatesInBothForms) {
    struct Case {
        const char* what;
        uint32_t sound;   // 0: no sound
        uint32_t state;
        uint8_t flags;
        uint32_t expected;
    };
    const Case cases[] = {
        {"no sound", 0, 0, 0, 32},
        {"created", kSound, 1, 0, 1},
        {"playing and paused", kSound, 4, 0x20, 72},
        {"stopped", kSound, 6, 0xDF, 32},
        {"state 0", kSound, 0, 0, 0},
        {"state 0, paused", kSound, 0, 0xFF, 64},
        {"state 7", kSound, 7, 0, 0},
        {"state 0xFFFFFFFF", kSound, 0xFFFFFFFFu, 0, 0},
    };
    for (const Case& k : cases) {
        Put(kCue + xc::kSound, k.sound);
        Put(kSound + ::xact::cue_sound::kState, k.state);
        image_.Write<uint8_t>(kSound + ::xact::cue_sound::kFlags, k.flags);
        const ReaderCase reader[] = {{k.what, &sub_825C4D90, 0, k.expected}};
        ExpectReaders(kCue, reader);
    }
}

TEST_P(Cues, DetachingTheSound) {
    Put(kCue + xc::kSound, kSound);
    Put(kCue + xc::kFaderState, 2);
    const PPCContext ctx = Context(kCue);
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825C4FC0, FLAGS_native_xact_storage_());
    ExpectSame(outcome, "DetachSound");
    EXPECT_EQ(outcome.native.r3, kCue);
    EXPECT_EQ(outcome.translated.r3, kCue);
}

TEST_P(Cues, VariablesAreMadeOncePerCueInBothForms) {
    // Variable 0 made, then found; variable 2 made after it; variable 1 is
    // global and 3 past the file's count (both refused, 0 stored); on a
    // second cue MakeInstanceVariable makes its variable 0.
    std::vector<uint32_t> statuses, stored;
    const auto outcome = InBothForms([&](PPCContext& c, uint8_t* base) {
        statuses.clear();
        stored.clear();
        const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
        for (const uint32_t cue : {kCue, kOtherCue}) Construct(c, base, cue, 0);
        for (const uint32_t index : {0x10000u, 0u, 2u, 1u, 3u}) {
            guest::store_be<uint32_t>(base, kDestination, 0xDDDDDDDDu);
            statuses.push_back(GetVariable(c, base, kCue, index, kDestination));
            stored.push_back(w(kDestination));
        }
        c.r3 = kOtherCue;
        sub_825C5E28(c, base);
        statuses.push_back(static_cast<uint32_t>(c.r3));
        // The list: variable 0, then 2; FindVariable reaches each.
        const uint32_t first = w(kCue + xc::kVariablesNext);
        EXPECT_EQ(first, stored[0]);
        EXPECT_EQ(w(first + xv::kNext), stored[2]);
        EXPECT_EQ(w(stored[2] + xv::kNext), kCue + xc::kVariables);
        EXPECT_EQ(w(kCue + xc::kVariablesPrevious), stored[2]);
        EXPECT_EQ(w(stored[2] + xv::kCue), kCue);
        for (const auto& [index, expected] : {std::pair{2u, stored[2]}, {0x20000u, stored[0]}, {1u, 0u}}) {
            c.r3 = kCue;
            c.r4 = kGarbage | index;
            sub_825C5758(c, base);
            EXPECT_EQ(static_cast<uint32_t>(c.r3), expected) << "FindVariable " << index;
        }
        const uint32_t made = w(kOtherCue + xc::kVariablesNext);
        EXPECT_NE(made, kOtherCue + xc::kVariables);
        EXPECT_EQ(guest::load_be<uint16_t>(base, made + xv::kIndex), 0u);
    });
    ExpectSame(outcome, "variables");
    const uint32_t invalid = ::xact::cue_variable::kInvalidIndex;
    EXPECT_EQ(statuses, (std::vector<uint32_t>{0, 0, 0, invalid, invalid, 0}));
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_NE(stored[0], 0u);
    EXPECT_EQ(stored[1], stored[0]) << "found, not made again";
    EXPECT_NE(stored[2], 0u);
    EXPECT_EQ(stored[3], 0u);
    EXPECT_EQ(stored[4], 0u);
}

TEST_P(Cues, TwoVariablesOfOneIndexAndAnEngineWithoutSettings) {
    // Two variables of index 9 in the list: the one nearer the first
    // element is found. Without settings any new index is refused, not
    // declined.
    const uint32_t a = kBuffer + 0x800u, b = kBuffer + 0xA00u;
    std::vector<uint32_t> results;
    const auto outcome = InBothForms([&](PPCContext& c, uint8_t* base) {
        results.clear();
        Construct(c, base, kCue, 0);
        const auto put = [base](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(base, at, v); };
        put(kCue + xc::kVariablesNext, a);
        put(a + xv::kNext, b);
        put(b + xv::kNext, kCue + xc::kVariables);
        guest::store_be<uint16_t>(base, a + xv::kIndex, 9);
        guest::store_be<uint16_t>(base, b + xv::kIndex, 9);
        c.r3 = kCue;
        c.r4 = kGarbage | 9u;
        sub_825C5758(c, base);
        results.push_back(static_cast<uint32_t>(c.r3));
        put(kEngine + ::xact::kEngineSettings, 0);
        results.push_back(GetVariable(c, base, kCue, 0, kDestination));
        results.push_back(guest::load_be<uint32_t>(base, kDestination));
        results.push_back(GetVariable(c, base, kCue, 9, 0));
    });
    ExpectSame(outcome, "same index, no settings");
    EXPECT_EQ(results, (std::vector<uint32_t>{a, ::xact::cue_variable::kInvalidIndex, 0, 0}));
}

TEST_P(Cues, AnotherSettingsClassLeavesTheVariableToTheTranslatedCode) {
    // The settings' class table holds another function at +8: the native
    // declines; the translated GetVariableRecord calls it (it answers 0) and
    // the index is refused in both forms.
    test_support::FakeCallees fakes(image_);
    fakes.Bind(kOtherFunction, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
    Put(kOtherTable + ::xact::settings::kSlotBuffer, ::xact::fn::kSettingsGetBuffer);
    Put(kOtherTable + ::xact::settings::kSlotVariableRecord, kOtherFunction);
    Put(kSettings, kOtherTable);
    std::vector<uint32_t> results;
    const auto outcome = InBothForms([&](PPCContext& c, uint8_t* base) {
        results.clear();
        Construct(c, base, kCue, 0);
        if (FLAGS_native_xact_storage_().get()) {
            EXPECT_FALSE(xact::CueGetVariable(base, kCue, 0, kDestination).has_value());
        }
        results.push_back(GetVariable(c, base, kCue, 0, kDestination));
        c.r3 = kCue;
        sub_825C5E28(c, base);
        results.push_back(static_cast<uint32_t>(c.r3));
    });
    ExpectSame(outcome, "another settings class");
    EXPECT_EQ(results, (std::vector<uint32_t>{::xact::cue_variable::kInvalidIndex, 0}));
    EXPECT_EQ(fakes.CallsTo(kOtherFunction).size(), 4u) << "two calls in each form";
}

TEST_P(Cues, AVariableTheHeapRefusesIsNeitherStoredNorLinked) {
    // The cue made on the native heap; then, on the title's heap, its
    // XMemAlloc (a fake) refuses the variable's block: GetVariable answers
    // out of memory with 0 at the destination, MakeInstanceVariable 0, and
    // nothing is linked. The native needs the native heap, so with the switch
    // on it declines and the translated function meets the refusal too.
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(::xact::fn::kXMemAlloc, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
    std::vector<uint32_t> results;
    const auto outcome = InBothForms([&](PPCContext& c, uint8_t* base) {
        results.clear();
        const auto w = [base](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
        Construct(c, base, kCue, 0);
        test_support::ScopedSwitch title_heap(FLAGS_native_heap_storage_(), false);
        guest::store_be<uint32_t>(base, kDestination, 0xDDDDDDDDu);
        c.r3 = kCue;
        c.r4 = kGarbage | 2u;
        c.r5 = kGarbage | kDestination;
        c.r6 = 1;
        sub_825C5960(c, base);
        results.push_back(static_cast<uint32_t>(c.r3));
        results.push_back(w(kDestination));
        c.r3 = kCue;
        sub_825C5E28(c, base);
        results.push_back(static_cast<uint32_t>(c.r3));
        results.push_back(w(kCue + xc::kVariablesNext));
        results.push_back(w(kCue + xc::kVariablesPrevious));
    });
    ExpectSame(outcome, "a refused variable");
    const uint32_t sentinel = kCue + xc::kVariables;
    EXPECT_EQ(results, (std::vector<uint32_t>{::xact::cue_variable::kOutOfMemory, 0, 0, sentinel, sentinel}));
    const auto calls = fakes.CallsTo(::xact::fn::kXMemAlloc);
    // A native MakeInstanceVariable would have taken a block of the native
    // heap and linked it, never calling the title's XMemAlloc.
    ASSERT_EQ(calls.size(), 4u) << "GetVariable and MakeInstanceVariable in each form";
    for (const auto& call : calls) {
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), xv::kSize);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), xv::kSingleAttributes);
    }
}

// On the native heap a block that finds no room ends the process, so there
// a variable never answers out of memory: with a full heap both forms end
// with the heap's line, the native (its label logged first) as the
// translated function does through the title's XMemAlloc.
TEST_P(Cues, AFullNativeHeapEndsTheProcessInBothForms) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool native : {false, true}) {
        // The child runs the test again: the file's name comes through the
        // environment, chosen once by the parent.
        const char* variable = native ? "QEL_XACT_FULL_HEAP_NATIVE" : "QEL_XACT_FULL_HEAP_TRANSLATED";
        if (std::getenv(variable) == nullptr) {
            const auto chosen = std::filesystem::temp_directory_path() /
                                ("qel-xact-full-heap-" + std::to_string(getpid()) + "-" + variable + ".log");
            setenv(variable, chosen.c_str(), 1);
        }
        const std::filesystem::path path = std::getenv(variable);
        EXPECT_EXIT(
            {
                base::StartLogFile(path.string(), "info");
                test_support::FreshHeap heap(image_);
                PPCContext c = Context(kCue);
                Construct(c, image_.base(), kCue, 0);
                memory::Alloc(16, 0);  // the range taken
                for (auto free = memory::testing::FreeRanges(); !free.empty(); free = memory::testing::FreeRanges()) {
                    memory::Alloc(free.front().second, 0);
                }
                test_support::ScopedSwitch flag(FLAGS_native_xact_storage_(), native);
                c.r3 = kCue;
                sub_825C5E28(c, image_.base());
                std::exit(0);
            },
            testing::KilledBySignal(SIGABRT), "");
        const std::string text = test_support::ReadAll(path);
        std::filesystem::remove(path);
        EXPECT_NE(text.find("native heap: out of memory: HeapAlloc of 252 bytes"), std::string::npos) << text;
        EXPECT_EQ(text.find("sub_825C5960 XACTCue::GetVariable") != std::string::npos, native) << text;
    }
}

TEST_P(Cues, ListenersInBothForms) {
    ExpectListenerList(kCue + xc::kListenerHost, kCue + xc::kPool, &sub_825C6140, &sub_825C6040, "cue listeners");
}

INSTANTIATE_TEST_SUITE_P(Sets, Cues, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
