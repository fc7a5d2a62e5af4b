// The four load callbacks in both forms: the counts, the swaps' reach, the
// first-wheel table, the skipped store of a wheel model outside the record,
// the callbacks in several orders and mixes of the forms, and the streaming
// thread's callbacks while the main thread asks whether the record exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "load_tables.h"
#include "support/differential.h"
#include "car_specs/flags.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace load_test {
namespace {
namespace QEL_TEST_UNIT {

namespace p = car_specs::params;
using test_support::ChangedAddresses;
using test_support::MakeContext;

constexpr Form kForms[] = {Form::kTranslated, Form::kNative};
const char* Name(Form form) { return form == Form::kTranslated ? "translated" : "native"; }

// Small tables: sizes chosen per test, the rest a few bytes of each kind.
Sizes SmallTables(uint32_t specs, uint32_t wheels, uint32_t table83) {
    return {specs, wheels, 280, 280, 0, 280, 168, 168, 84, 108, 72, table83};
}

struct Image {
    explicit Image(const Sizes& sizes, const std::vector<uint32_t>& models = {}) {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kScrambled);
        WriteIndex(image, sizes);
        WriteParams(image, sizes);
        FillTables(image, sizes, models);
    }
    uint32_t Word(uint32_t offset) const { return image.Read<uint32_t>(kParams + offset); }
    GuestImage image;
};

// The wheels' load over the file models, in `form`.
struct WheelCase {
    const char* name;
    std::vector<uint32_t> models;                        // file values
    std::vector<std::pair<uint32_t, uint32_t>> entries;  // first-wheel entries m -> index
    uint32_t model_end;
};

class WheelsLoad : public testing::TestWithParam<std::tuple<WheelCase, Form>> {};

TEST_P(WheelsLoad, GivesOneBasedModelsAndTheFirstWheelOfEach) {
    const auto& [c, form] = GetParam();
    Image guest(SmallTables(0, 48 * static_cast<uint32_t>(c.models.size()), 0), c.models);
    PPCContext ctx = MakeContext();
    RunCallback(form, 73, ctx, guest.image.base());

    EXPECT_EQ(guest.Word(p::kWheelCount), c.models.size());
    const uint32_t wheels = guest.Word(p::kWheels);
    for (size_t i = 0; i < c.models.size(); ++i)
        EXPECT_EQ(guest.image.Read<uint32_t>(wheels + 48 * static_cast<uint32_t>(i) + 40), c.models[i] + 1) << i;
    for (uint32_t m = 1; m < 100; ++m) {
        uint32_t expected = 0xFFFFFFFFu;
        for (const auto& [model, index] : c.entries)
            if (model == m) expected = index;
        EXPECT_EQ(guest.Word(p::kFirstWheel + 4 * m), expected) << "entry " << m;
    }
    EXPECT_EQ(guest.Word(p::kModelEnd), c.model_end);
    EXPECT_EQ(guest.Word(p::kPending), 11u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 11u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelsLoad,
    testing::Combine(testing::Values(WheelCase{"RunsOfModels", {0, 0, 1, 1, 1, 4}, {{1, 0}, {2, 2}, {5, 5}}, 6},
                                     WheelCase{"FirstModelTwo", {2, 2, 3}, {{1, 0}, {3, 0}, {4, 2}}, 5},
                                     WheelCase{"NoWheels", {}, {{1, 0}}, 2},
                                     WheelCase{"OnlyModelOne", {0, 0}, {{1, 0}}, 2},
                                     WheelCase{"ModelNinetyNine", {98}, {{1, 0}, {99, 0}}, 100}),
                     testing::ValuesIn(kForms)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param));
    });

// A file model of 99 (model 100) writes +464, which the load then writes
// again; 0xFFFFFFFF (model 0) writes entry 0; both stay inside the record.
TEST(WheelsLoadEdges, ModelHundredAndModelZeroStayInTheRecordInBothForms) {
    for (const Form form : kForms) {
        Image guest(SmallTables(0, 48 * 3, 0), {99, 0xFFFFFFFFu, 5});
        const GuestImage before = guest.image.Clone();
        test_support::LogFileCapture log;
        PPCContext ctx = MakeContext();
        RunCallback(form, 73, ctx, guest.image.base());
        EXPECT_EQ(guest.Word(p::kFirstWheel), 1u) << Name(form);  // entry 0
        EXPECT_EQ(guest.Word(p::kFirstWheel + 4 * 6), 2u) << Name(form);
        EXPECT_EQ(guest.Word(p::kModelEnd), 7u) << Name(form);
        const auto changed = ChangedAddresses(before, guest.image, 4096, [&](uint32_t a) {
            return OffStack(a) && !(a >= kParams && a < kParams + p::kSize) &&
                   !(a >= kBuffer && a < kBuffer + 48 * 3);
        });
        EXPECT_TRUE(changed.empty()) << Name(form) << " wrote 0x" << std::hex << changed.front();
        EXPECT_EQ(log.Text().find("outside 0 to 100"), std::string::npos) << Name(form) << ": " << log.Text();
    }
}

// A file model of 0x40000000 would put the title's store at +68 + 2^32,
// which wraps to +68, and a file model of 100 (model 101) at +468, the word
// just past the record; either store is skipped with one line naming the
// wheel.
TEST(WheelsLoadEdges, AModelOutsideTheTableLeavesTheGuardWordsAndLogsOneLine) {
    for (const uint32_t file_model : {0x40000000u, 100u})
        for (const Form form : kForms) {
            SCOPED_TRACE(testing::Message() << "file model " << file_model);
            Image guest(SmallTables(0, 48 * 3, 0), {0, file_model, file_model});
            guest.image.Write<uint32_t>(kParams - 4, 0x600DF00Du);
            guest.image.Write<uint32_t>(kParams + p::kSize, 0x600DF00Du);
            const GuestImage before = guest.image.Clone();
            test_support::LogFileCapture log;
            PPCContext ctx = MakeContext();
            RunCallback(form, 73, ctx, guest.image.base());

            EXPECT_EQ(guest.image.Read<uint32_t>(kParams - 4), 0x600DF00Du) << Name(form);
            EXPECT_EQ(guest.image.Read<uint32_t>(kParams + p::kSize), 0x600DF00Du) << Name(form);
            EXPECT_EQ(guest.Word(p::kFirstWheel + 4), 0u) << Name(form);        // entry 1, the preset
            EXPECT_EQ(guest.Word(p::kModelEnd), file_model + 2) << Name(form);  // last + 1, as the title has it
            const auto changed = ChangedAddresses(before, guest.image, 4096, [&](uint32_t a) {
                return OffStack(a) && !(a >= kBuffer && a < kBuffer + 48 * 3);
            });
            for (const uint32_t a : changed)
                EXPECT_TRUE((a >= kParams && a < kParams + 4) ||
                            (a >= kParams + p::kWheelCount && a < kParams + p::kWheelCount + 4) ||
                            (a >= kParams + p::kFirstWheel + 4 && a < kParams + p::kFirstWheel + 8) ||
                            (a >= kParams + p::kModelEnd && a < kParams + p::kModelEnd + 4))
                    << Name(form) << " wrote 0x" << std::hex << a;
            const std::string text = log.Text();
            const std::string line = "wheel 1 has model " + std::to_string(file_model + 1) + " (file value " +
                                     std::to_string(file_model) + "), outside 0 to 100";
            EXPECT_NE(text.find(line), std::string::npos) << Name(form) << ": " << text;
            EXPECT_EQ(text.find(line), text.rfind(line)) << Name(form) << ": one line for the run";
        }
}

struct SizeCase {
    const char* name;
    uint32_t specs, table83;
    uint32_t spec_count;  // Params +56
};

class CountsAndSwaps : public testing::TestWithParam<std::tuple<SizeCase, Form>> {};

// The car specifications' count, and that the swaps reach exactly the whole records.
TEST_P(CountsAndSwaps, CountWholeRecordsAndSwapOnlyThose) {
    const auto& [c, form] = GetParam();
    const Sizes sizes = SmallTables(c.specs, 0, c.table83);
    Image guest(sizes);
    const GuestImage before = guest.image.Clone();
    PPCContext ctx = MakeContext();
    RunCallback(form, 72, ctx, guest.image.base());
    RunCallback(form, 83, ctx, guest.image.base());
    EXPECT_EQ(guest.Word(p::kSpecCount), c.spec_count);
    EXPECT_EQ(guest.Word(p::kPending), 10u);

    const auto at = Layout(kBuffer, sizes);
    const uint32_t whole83 = c.table83 / 40 * 40;
    const auto changed = ChangedAddresses(before, guest.image, 100000, OffStack);
    for (const uint32_t a : changed) {
        const bool spec = a >= at[0] && a < at[0] + c.spec_count * 8432;
        const bool rec83 = a >= at[11] && a < at[11] + whole83;
        const bool word = (a >= kParams && a < kParams + 4) || (a >= kParams + 56 && a < kParams + 60);
        EXPECT_TRUE(spec || rec83 || word) << "wrote 0x" << std::hex << a;
    }
    // Some byte of each whole record moved.
    for (uint32_t r = 0; r < whole83 / 40; ++r)
        EXPECT_TRUE(std::any_of(changed.begin(), changed.end(),
                                [&](uint32_t a) { return a >= at[11] + 40 * r && a < at[11] + 40 * r + 40; }))
            << "record 83 #" << r;
    for (uint32_t r = 0; r < c.spec_count; ++r)
        EXPECT_TRUE(std::any_of(changed.begin(), changed.end(),
                                [&](uint32_t a) { return a >= at[0] + 8432 * r && a < at[0] + 8432 * r + 8432; }))
            << "spec #" << r;
}

INSTANTIATE_TEST_SUITE_P(Cases, CountsAndSwaps,
                         testing::Combine(testing::Values(SizeCase{"NoWholeRecords", 8431, 39, 0},
                                                          SizeCase{"TwoOfEach", 16864, 80, 2},
                                                          SizeCase{"EmptyTables", 0, 0, 0}),
                                          testing::ValuesIn(kForms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param));
                         });

// The twelve callbacks in an order and a form for each: the image the
// translated forms leave in id order is the reference.
Sizes FullTables() { return {2 * 8432, 48 * 6, 280, 560, 0, 280, 168, 336, 84, 108, 144, 120}; }
const std::vector<uint32_t> kFullModels = {0, 0, 1, 1, 1, 4};

GuestImage Loaded(const std::vector<uint32_t>& order, const std::vector<Form>& forms) {
    Image guest(FullTables(), kFullModels);
    PPCContext ctx = MakeContext();
    for (size_t i = 0; i < order.size(); ++i) RunCallback(forms[i % forms.size()], order[i], ctx, guest.image.base());
    return guest.image.Clone();
}

std::vector<uint32_t> InOrder() { return {72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83}; }

TEST(FullLoad, EveryOrderAndMixOfFormsLeavesTheSameWords) {
    const GuestImage reference = Loaded(InOrder(), {Form::kTranslated});
    ASSERT_EQ(reference.Read<uint32_t>(kParams + p::kPending), 0u);
    std::vector<uint32_t> reversed = InOrder();
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<uint32_t> interleaved = {77, 83, 74, 73, 82, 72, 80, 75, 81, 76, 79, 78};
    const std::vector<std::vector<Form>> mixes = {
        {Form::kNative}, {Form::kTranslated}, {Form::kNative, Form::kTranslated}, {Form::kTranslated, Form::kNative}};
    for (const auto& order : {InOrder(), reversed, interleaved}) {
        for (size_t m = 0; m < mixes.size(); ++m) {
            const GuestImage loaded = Loaded(order, mixes[m]);
            const auto changed = ChangedAddresses(reference, loaded, 8, OffStack);
            EXPECT_TRUE(changed.empty()) << "order starting " << order[0] << ", mix " << m << ": first at 0x"
                                         << std::hex << changed.front();
        }
    }
}

// The streaming thread runs the twelve callbacks while the main thread keeps
// asking Params::Exists in both forms and watching the pending-load count.
TEST(FullLoad, CallbacksOnAStreamingThreadWhileTheMainThreadAsks) {
    const GuestImage reference = Loaded(InOrder(), {Form::kTranslated});
    for (const Form form : kForms) {
        Image guest(FullTables(), kFullModels);
        uint8_t* base = guest.image.base();
        std::thread streaming([&] {
            PPCContext ctx = MakeContext(test_support::kStackTop - 0x8000);
            for (const uint32_t id : InOrder()) RunCallback(form, id, ctx, base);
        });
        uint32_t seen = 12;
        while (seen != 0) {
            PPCContext ctx = MakeContext();
            __imp__sub_820C9DD8(ctx, base);
            EXPECT_EQ(ctx.r3, 1u);
            EXPECT_EQ(car_specs::Exists(base), 1u);
            const uint32_t pending = car_specs::LoadPending(base, kParams);
            EXPECT_LE(pending, seen);
            seen = pending;
        }
        streaming.join();
        const auto changed = ChangedAddresses(reference, guest.image, 8, OffStack);
        EXPECT_TRUE(changed.empty()) << Name(form) << ": first at 0x" << std::hex << changed.front();
    }
}

// The callbacks through their guest entry points, the switch flipped
// between any two of them (and the flush bits set on entry).
TEST(FullLoad, FlippingTheSwitchBetweenCallbacksLeavesTheSameWords) {
    const GuestImage reference = Loaded(InOrder(), {Form::kTranslated});
    const std::vector<uint32_t> interleaved = {77, 83, 74, 73, 82, 72, 80, 75, 81, 76, 79, 78};
    for (const auto& order : {InOrder(), interleaved}) {
        for (const bool first : {false, true}) {
            Image guest(FullTables(), kFullModels);
            PPCContext ctx = MakeContext();
            bool on = first;
            for (const uint32_t id : order) {
                test_support::ScopedSwitch flag(FLAGS_native_car_specs_storage_(), on);
                on = !on;
                ctx.r6 = kParams;
                ctx.fp_control = test_support::kDefaultFpControl | 0x8040;
                ctx.lr = 0x8209D6E4;
                PPCFunc* entry = id == 72 ? &sub_820CC248 : id == 73 ? &sub_820CC0A8 : id == 83 ? &sub_820CBD90
                                                                                                : &sub_820C9DF0;
                entry(ctx, guest.image.base());
            }
            const auto changed = ChangedAddresses(reference, guest.image, 8, OffStack);
            EXPECT_TRUE(changed.empty()) << "order starting " << order[0] << ", first " << (first ? "on" : "off")
                                         << ": first at 0x" << std::hex << changed.front();
        }
    }
}

using Frame = test_support::physics::GuestFrame;

struct EntryCase {
    const char* name;
    PPCFunc* function;
    // The translated form's frames, its callees' included, each at its depth
    // below the entry r1: their back chains, LR words and register saves.
    std::vector<Frame> frames;
};

class OneCallback : public testing::TestWithParam<EntryCase> {};

// One callback through its entry point, switch off against on: every word,
// r3, f1, the flush bits and the stack below r1, less only the frames'
// back chains, LR words and saved registers.
TEST_P(OneCallback, BothFormsAgreeOnEveryWord) {
    const EntryCase& c = GetParam();
    Image guest(FullTables(), kFullModels);
    PPCContext ctx = MakeContext();
    ctx.r6 = kParams;
    ctx.r3 = 0xFEEDFACE12345678ull;
    ctx.fp_control = test_support::kDefaultFpControl | 0x8040;
    ctx.lr = 0x8209D6E4;
    const uint32_t entry_r1 = static_cast<uint32_t>(ctx.r1);
    test_support::ScratchMask mask;
    for (const Frame& frame : c.frames) test_support::physics::AddFrameWords(mask, entry_r1, frame);
    EXPECT_SAME_FORMS(guest.image, ctx, c.function, FLAGS_native_car_specs_storage_(), mask);
}

// OnCarSpecsLoaded (96, r31) -> SwapCarSpecs (96, r31) -> the record's swap
// (112, r29-r31) -> its block swaps and Wheel::Swap (96, r31) -> the blocks'
// inner swaps (96, r31); OnWheelsLoaded (112, r28-r31) -> SwapWheels (96,
// r30-r31) -> Wheel::Swap (96, r31); OnTable83Loaded (112, r29-r31); the
// rest are leaves.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneCallback,
    testing::Values(EntryCase{"CarSpecs",
                              &sub_820CC248,
                              {Frame{0, 96, 8}, Frame{96, 96, 8}, Frame{192, 112, 24}, Frame{304, 96, 8},
                               Frame{400, 96, 8}}},
                    EntryCase{"Wheels", &sub_820CC0A8, {Frame{0, 112, 32}, Frame{112, 96, 16}, Frame{208, 96, 8}}},
                    EntryCase{"Table83", &sub_820CBD90, {Frame{0, 112, 24}}},
                    EntryCase{"PartTable", &sub_820C9DF0, {}}, EntryCase{"Exists", &sub_820C9DD8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Exists, AnswersWhetherThePointerIsSetInBothForms) {
    for (const uint32_t pointer : {0u, 1u, kParams, 0x80000000u}) {
        GuestImage image;
        image.Write<uint32_t>(car_specs::kParamsPointer, pointer);
        PPCContext ctx = MakeContext();
        ctx.r3 = 0xDEADBEEFCAFEF00Dull;
        __imp__sub_820C9DD8(ctx, image.base());
        EXPECT_EQ(ctx.r3, pointer != 0 ? 1u : 0u) << pointer;
        EXPECT_EQ(car_specs::Exists(image.base()), pointer != 0 ? 1u : 0u) << pointer;
    }
}

// Params::OnLoaded counts a part table in and leaves r3 as it came.
TEST(OnLoaded, CountsInAndLeavesR3InBothForms) {
    for (const Form form : kForms) {
        Image guest(SmallTables(0, 0, 0));
        PPCContext ctx = MakeContext();
        ctx.r3 = 0x1234567890ABCDEFull;
        RunCallback(form, 78, ctx, guest.image.base());
        EXPECT_EQ(guest.Word(p::kPending), 11u) << Name(form);
        EXPECT_EQ(ctx.r3, 0x1234567890ABCDEFull) << Name(form);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace load_test
