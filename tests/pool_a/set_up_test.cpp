// The set-ups of kinds 0, 3 and 4: the parameter block copied, the calls
// each makes (callee, registers, return address) by mode word, family flag
// and model number, the ids a model number gives in the front end (226 per
// model) and in the race (197 per model), the code table's group entry for
// kind 0, the course references of kind 3, and the refusals: a model number
// outside 0..44 requests nothing it chooses and writes one error line, with
// no byte written outside the object; no course record takes no reference. A
// parameter block ending at 2^32 is read with wrapping words. Both title-word
// sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/course_resources.h"
#include "records/pool_a.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/first_difference.h"
#include "support/log_file_capture.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using test_support::ScriptedCall;
namespace pa = ::pool_a;
namespace su = ::pool_a::set_up;

// Each test puts an object and a parameter block in the guest image, sets the mode word, runs one
// set-up and compares the logged calls with a script, then reads back the object's words and the
// log text. The set-ups' callees are mostly fakes, so what is checked is the request made and not
// its effect; kind 4 goes through the built loader to the archive. The call log and the captured
// text grow through a test, so a loop over cases clears the first and measures the second before
// each run.
constexpr uint32_t kCreate = su::kCreateTexture;
constexpr uint32_t kObjectBytes0 = pa::kinds::kObjectSize[0];
// The table lies 0x100 past the course record, so one watched range of 0x400 bytes from kCourse
// takes in both.
constexpr uint32_t kCourse = 0x4A700000u, kCourseTable = 0x4A700100u, kModels = 0x4A710000u;
constexpr uint32_t kAcquireFake = 0x820D79A8u;  // between kind 3's deleting destructor and its set-up
constexpr uint32_t kKind0 = 0x4A7A0000u;        // the kind-0 object kinds 3 and 4 read n from

// Searches again from one character past each hit, so overlapping hits count: "aa" is found twice
// in "aaa". An empty `what` would give the text's length plus one.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SetUp : public ::testing::TestWithParam<ConstantSet> {
protected:
    // The constructor of the fixture, which shares its name with gtest's hook. It builds the chain
    // the set-ups follow to acquire a course model: the global word gives the record, the record's
    // first word gives the table, and the table's word at kCourseAcquireSlot, four bytes a slot,
    // gives the function called. A test breaks the chain by writing 0 to the global or puts
    // another function in the table.
    SetUp() {
        w.s.Fake(su::kRequestBodies);
        w.s.Fake(su::kRequestBodiesRace);
        w.s.Fake(su::kRequestLayers);
        w.s.Fake(kCreate);
        w.s.Fake(su::kRequestModels);
        w.Put(course_resources::kGlobal, kCourse);
        w.Put(kCourse, kCourseTable);
        w.Put(kCourseTable + 4 * su::kCourseAcquireSlot, kAcquireFake);
        // Reads `acquired` at the time of the call, so a test fills the list after construction
        // and just before its run.
        w.s.FakeUnlisted(kAcquireFake, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = acquired.empty() ? 0 : acquired.front();
            // One answer is used up per call, so the list's order is the order of the
            // acquisitions.
            if (!acquired.empty()) acquired.erase(acquired.begin());
        });
    }
    // A kind-0 object as its constructor leaves it: the pool record at +7256.
    uint32_t Kind0Object() const {
        const uint32_t o = w.Object(0);
        w.Put(o + su::kA0PoolA, kPoolA);
        return o;
    }
    // A ModelParams of a pattern of its own with n, the code at +164 and the
    // first kind-8 group entry's index and kind.
    void WriteModelParams(uint32_t at, uint32_t n, uint32_t code) const {
        // Each word holds its own offset, so a word copied to the wrong place shows. The four
        // writes below replace pattern words and have to come after this loop.
        for (uint32_t o = 0; o < model_params::kSize; o += 4) w.Put(at + o, 0x5A000000u + o);
        w.Put(at + model_params::kModelNumber, n);
        w.Put(at + model_params::kCodeB, code);
        // The index 0x1234 and kind 8 are what a case expects back when the set-up leaves this
        // entry as copied.
        w.Put(at + model_params::kGroups + param_entry::kIndex, 0x1234);
        w.Put(at + model_params::kGroups + param_entry::kKind, 8);
    }
    const std::vector<test_support::LoggedCall>& Calls() const { return w.s.log.Calls(); }
    // Gives an empty string when the log agrees with the script. It compares the log since the
    // last Clear, so calls of an earlier case would count as differences.
    std::string Differs(const std::vector<ScriptedCall>& script) const {
        std::vector<test_support::ExpectedCall> want;
        for (const ScriptedCall& c : script) want.push_back(c.Expected());
        return test_support::FirstDifferingCall(Calls(), want);
    }

    // Declared before the image, so it is capturing before the image is built and is torn down
    // after it.
    test_support::LogFileCapture capture;
    PoolAImage w{{.constants = GetParam()}};
    // Answers still to be given by the acquire fake; once the list is empty the fake answers 0.
    std::vector<uint32_t> acquired;
};

// ---------------------------------------------------------------------------
// Kind 0.

struct Kind0Case {
    const char* name;
    // n is unsigned here, so -1 is written 0xFFFFFFFF.
    uint32_t mode, n, code;
    uint32_t body;             // the body request made, 0 for none
    uint32_t index, kind;      // +592 and +600 afterwards
    // The model number draws one error line. The group entry can still change: see n 45, which
    // expects 184 and 9.
    bool refused;
};

TEST_P(SetUp, Kind0ByModeModelNumberAndCode) {
    // The group entry is replaced when n is at least 18 and the code has a value: n 18 with code
    // 24 gives index 168 and kind 9, while n 17 with code 18 keeps 0x1234 and 8. The comparison
    // takes n as signed, so 0xFFFFFFFF keeps the copied entry and 0x7FFFFFFF has it replaced. Mode
    // 2 requests no body although its n is in range.
    const Kind0Case cases[] = {
        {"front end", 0, 5, 18, su::kRequestBodies, 0x1234, 8, false},
        {"race, code 18", 1, 44, 18, su::kRequestBodiesRace, 179, 9, false},
        {"mode 2, code 24", 2, 18, 24, 0, 168, 9, false},
        {"code 19 has no value", 0, 30, 19, su::kRequestBodies, 0x1234, 8, false},
        {"n below 18", 1, 17, 18, su::kRequestBodiesRace, 0x1234, 8, false},
        {"n -1", 0, 0xFFFFFFFFu, 18, 0, 0x1234, 8, true},
        {"n 45", 1, 45, 36, 0, 184, 9, true},
        {"n 0x7FFFFFFF", 0, 0x7FFFFFFFu, 44, 0, 183, 9, true},
    };
    for (const Kind0Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.s.log.Clear();
        w.SetMode(c.mode);
        const uint32_t o = Kind0Object();
        WriteModelParams(kParams, c.n, c.code);
        // The captured text holds the lines of earlier cases too; its length now marks where this
        // run's lines begin.
        const std::string before = capture.Text();
        w.s.Run(su::kA0, o, kParams);

        // The texture creation comes first in every case, a refused model number included. Its
        // last two arguments are addresses inside the object.
        std::vector<ScriptedCall> want{{kCreate,
                                        {pa::title::kComposedFormat, kTextureWidth, kTextureHeight, o + su::kA0Header,
                                         o + su::kA0Data},
                                        {},
                                        su::kA0AfterCreate}};
        // The two body requests are made from different places, so the return address expected
        // goes with the callee. Case "front end" thus has three calls and "n 45" has two.
        if (c.body != 0)
            want.push_back({c.body, {o}, {}, c.body == su::kRequestBodies ? su::kA0AfterBodies : su::kA0AfterBodiesRace});
        want.push_back({su::kRequestLayers, {o}, {}, su::kA0AfterLayers});
        EXPECT_EQ(Differs(want), "");
        EXPECT_EQ(w.Word(o + su::kA0GroupIndex), c.index);
        EXPECT_EQ(w.Word(o + su::kA0GroupKind), c.kind);
        // The rest of the block as copied.
        for (uint32_t off = 0; off < model_params::kSize; off += 4) {
            // These two words were checked above against the case, and they differ from the source
            // block when the code table has replaced them.
            if (su::kA0Params + off == su::kA0GroupIndex || su::kA0Params + off == su::kA0GroupKind) continue;
            ASSERT_EQ(w.Word(o + su::kA0Params + off), w.Word(kParams + off)) << off;
        }
        const std::string lines = capture.Text().substr(before.size());
        EXPECT_EQ(Count(lines, "is outside 0..44"), c.refused ? 1u : 0u) << lines;
    }
}

// A refused model number writes nothing outside the object's parameter
// block (the set-up's callees are fakes here that write nothing).
TEST_P(SetUp, Kind0HostileModelNumbersWriteOnlyTheParameters) {
    // The number just below the range, the one just above it and the largest positive one.
    for (uint32_t n : {0xFFFFFFFFu, 45u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        for (uint32_t mode : {0u, 1u}) {
            w.SetMode(mode);
            const uint32_t o = w.Object(0);
            // Watches 0x400 bytes before the object, the object itself and 0x400 bytes after it,
            // together with the start of the staging buffer.
            const std::vector<Range> watched{{o - 0x400, kObjectBytes0 + 0x800}, {kStaging, 0x400}};
            w.FillCanaries(watched);
            // The canaries cover the whole object, so the pool word goes in after them and is
            // listed below as a permitted change.
            w.Put(o + su::kA0PoolA, kPoolA);
            WriteModelParams(kParams, n, 40);
            w.s.log.Clear();
            w.s.Run(su::kA0, o, kParams);
            EXPECT_EQ(w.CanaryBroken(watched, {{o + su::kA0Params, model_params::kSize}, {o + su::kA0PoolA, 4}}), "");
            // Texture and layer calls may be in the log, since a refused number drops the body
            // request alone.
            for (const auto& call : Calls()) EXPECT_NE(call.callee, mode == 0 ? su::kRequestBodies : su::kRequestBodiesRace);
        }
    }
}

// A ModelParams ending at 2^32: copied with wrapping reads, its n read from
// the window's top.
TEST_P(SetUp, Kind0ParametersEndingAtTheTopOfTheWindow) {
    // Unsigned subtraction wraps, so the block's last word is at 0xFFFFFFFC and the address after
    // it is 0.
    constexpr uint32_t kTop = 0u - model_params::kSize;
    w.SetMode(1);
    const uint32_t o = Kind0Object();
    WriteModelParams(kTop, 20, 18);
    w.s.Run(su::kA0, o, kTop);
    EXPECT_EQ(Differs(std::vector<ScriptedCall>{
                                                            {kCreate, {}, {}, su::kA0AfterCreate},
                                                            {su::kRequestBodiesRace, {o}, {}, su::kA0AfterBodiesRace},
                                                            {su::kRequestLayers, {o}, {}, su::kA0AfterLayers}}),
              "");
    EXPECT_EQ(w.Word(o + su::kA0Params + model_params::kSize - 4), w.Word(0xFFFFFFFCu));
    // Index 179 is what code 18 gives for an n of 18 or more, so both the 20 and the 18 were read
    // from the block at the top.
    EXPECT_EQ(w.Word(o + su::kA0GroupIndex), 179u);
}

// ---------------------------------------------------------------------------
// Kind 3.

struct Kind3Case {
    const char* name;
    // Any non-zero flag selects the 55-id arguments: the cases use 1 and 7.
    uint32_t mode, flag;
    std::vector<uint32_t> models_args;  // RequestModels' r4..r6, empty for none
    bool all_slots;                     // mode 0: three acquisitions; else one of +140
};

TEST_P(SetUp, Kind3ByModeAndFamilyFlag) {
    // The arguments are a base, a multiplier and an addend, and n is not among them. For the n of
    // 9 used here the first id would be 891 + 226 * 9 + 219 = 3144 in the front end and 11061 +
    // 197 * 9 + 190 = 13024 in the race. With the flag set both modes pass the same three numbers.
    const Kind3Case cases[] = {
        {"front end", 0, 0, {891, 226, 219}, true},
        {"front end, 55-id", 0, 1, {19926, 55, 49}, true},
        {"race", 1, 0, {11061, 197, 190}, false},
        {"race, 55-id", 1, 7, {19926, 55, 49}, false},
        {"mode 2", 2, 0, {}, false},
    };
    for (const Kind3Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.s.log.Clear();
        w.SetMode(c.mode);
        const uint32_t o = w.Object(3);
        w.Put(o + su::kA3PoolA, kPoolA);
        // Kind 3 has no model number of its own: it follows this word to the kind-0 object and
        // reads n there.
        w.Put(o + pa::head::kKindZero, kKind0);
        w.Put(kKind0 + pa::head::kParamsLong, 9);
        w.Put(o + su::kA3FiftyFive, c.flag);
        for (uint32_t off = 0; off < block120::kSize; off += 4) w.Put(kParams + off, 0x3C000000u + off);
        // The constants are offsets in the object, so taking away the block's own offset gives the
        // place in the source block. The race must use this slot 1 and variant 0xABCD; the front
        // end ignores them and asks for slots 0, 1 and 2 with variant 0.
        w.Put(kParams + su::kA3CourseSlot - su::kA3Params, 1);
        w.Put(kParams + su::kA3CourseVariant - su::kA3Params, 0xABCD);
        // Three models 0x1000 apart, each with a non-zero word, so that a cleared word can be told
        // from one left alone.
        for (uint32_t k = 0; k < 3; ++k) w.Put(kModels + 0x1000 * k + su::kA3SharedWord, 0xDEADu);
        // Slots 0 and 2 answer a model, slot 1 none.
        acquired = {kModels, 0, kModels + 0x2000};
        w.s.Run(su::kA3, o, kParams);

        std::vector<ScriptedCall> want;
        // An empty list stands for mode 2, which asks for no models and takes no course reference
        // either.
        if (!c.models_args.empty())
            want.push_back({su::kRequestModels,
                            {o, c.models_args[0], c.models_args[1], c.models_args[2]},
                            {},
                            c.mode == 0 ? su::kA3AfterModels : su::kA3AfterModelsRace});
        // The acquisitions follow the model request. Each of the front end's three has its own
        // return address, so swapped slots would show twice.
        if (c.mode == 0)
            for (uint32_t s = 0; s < 3; ++s) want.push_back({kAcquireFake, {kCourse, s, 0}, {}, su::kA3AfterAcquire[s]});
        else if (c.mode == 1)
            want.push_back({kAcquireFake, {kCourse, 1, 0xABCD}, {}, su::kA3AfterAcquireRace});
        EXPECT_EQ(Differs(want), "");
        // In the race the fake also answers kModels, yet the word must stay 0xDEAD: the clearing
        // belongs to mode 0.
        EXPECT_EQ(w.Word(kModels + su::kA3SharedWord), c.mode == 0 ? 0u : 0xDEADu);
        EXPECT_EQ(w.Word(kModels + 0x1000 + su::kA3SharedWord), 0xDEADu);
        EXPECT_EQ(w.Word(kModels + 0x2000 + su::kA3SharedWord), c.mode == 0 ? 0u : 0xDEADu);
        for (uint32_t off = 0; off < block120::kSize; off += 4)
            ASSERT_EQ(w.Word(o + su::kA3Params + off), w.Word(kParams + off)) << off;
    }
}

// Mode 0's third answer (slot 2) clears its model's word too; an answer of 0
// writes nothing.
TEST_P(SetUp, Kind3ClearsTheWordOfEveryModelAcquired) {
    w.SetMode(0);
    const uint32_t o = w.Object(3);
    w.Put(o + su::kA3PoolA, kPoolA);
    w.Put(o + pa::head::kKindZero, kKind0);
    for (uint32_t k = 0; k < 3; ++k) w.Put(kModels + 0x1000 * k + su::kA3SharedWord, 0xDEADu);
    // Here the first slot gets no model, where the test above left out the second, so a 0 is met
    // both at the start and in the middle.
    acquired = {0, kModels + 0x1000, kModels + 0x2000};
    w.s.Run(su::kA3, o, kParams);
    EXPECT_EQ(w.Word(kModels + su::kA3SharedWord), 0xDEADu);
    EXPECT_EQ(w.Word(kModels + 0x1000 + su::kA3SharedWord), 0u);
    EXPECT_EQ(w.Word(kModels + 0x2000 + su::kA3SharedWord), 0u);
}

TEST_P(SetUp, Kind3WithoutACourseRecordTakesNoReference) {
    w.Put(course_resources::kGlobal, 0);
    for (uint32_t mode : {0u, 1u}) {
        w.s.log.Clear();
        w.SetMode(mode);
        const uint32_t o = w.Object(3);
        w.Put(o + su::kA3PoolA, kPoolA);
        w.Put(o + pa::head::kKindZero, kKind0);
        const std::string before = capture.Text();
        w.s.Run(su::kA3, o, kParams);
        const auto calls = Calls();
        // The model request is still made; without a record only the references are left out.
        // ASSERT, because calls[0] is read next.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].callee, su::kRequestModels);
        EXPECT_EQ(Count(capture.Text().substr(before.size()), "no course record"), 1u);
    }
}

TEST_P(SetUp, Kind3HostileModelNumbersRequestNoModelButKeepTheCourseReferences) {
    for (uint32_t n : {0xFFFFFFFFu, 45u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        w.s.log.Clear();
        w.SetMode(1);
        const uint32_t o = w.Object(3);
        w.Put(o + su::kA3PoolA, kPoolA);
        w.Put(o + pa::head::kKindZero, kKind0);
        w.Put(kKind0 + pa::head::kParamsLong, n);
        w.Put(kParams + su::kA3CourseSlot - su::kA3Params, 2);
        const std::string before = capture.Text();
        w.s.Run(su::kA3, o, kParams);
        // The course reference does not depend on n, so slot 2 is still acquired while
        // RequestModels is absent from the log.
        EXPECT_EQ(Differs({{kAcquireFake, {kCourse, 2}, {}, su::kA3AfterAcquireRace}}), "");
        EXPECT_EQ(Count(capture.Text().substr(before.size()), "is outside 0..44"), 1u);
    }
}

// The hostile course slots reach the built course resources, which refuse
// them: nothing is written outside the object and the course record.
TEST_P(SetUp, Kind3HostileCourseSlotsWriteNothingOutside) {
    // The table word written in the loop leads to the built function in place of the fake, so a
    // slot value is judged by the real code.
    w.image().PlaceInLookupTable(course_resources_fn::kAcquire,
                                 test_support::car_scene::FunctionTableEntry(course_resources_fn::kAcquire));
    w.SetMode(1);
    // 3 is the first value past the slots 0 to 2 that mode 0 walks.
    for (uint32_t slot : {3u, 4u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(slot);
        const uint32_t o = w.Object(3);
        const std::vector<Range> watched{{o - 0x100, pa::kinds::kObjectSize[3] + 0x200}, {kCourse, 0x400}};
        w.FillCanaries(watched);
        // The canaries have overwritten the record and its table, so the chain, the empty slots
        // and the object's words are written again for each slot value.
        w.Put(kCourse, kCourseTable);
        for (uint32_t s = 0; s < course_resources::kSlotCount; ++s) w.Put(kCourse + course_resources::Slot(s), 0);
        w.Put(kCourseTable + 4 * su::kCourseAcquireSlot, course_resources_fn::kAcquire);
        w.Put(o + su::kA3PoolA, kPoolA);
        w.Put(o + pa::head::kKindZero, kKind0);
        w.Put(o + su::kA3FiftyFive, 0);
        w.Put(kParams + su::kA3CourseSlot - su::kA3Params, slot);
        w.s.Run(su::kA3, o, kParams);
        // The permitted ranges are the parameter block the set-up copies and the words the test
        // itself put over the canaries.
        EXPECT_EQ(w.CanaryBroken(watched, {{o + su::kA3Params, block120::kSize},
                                           {o + su::kA3FiftyFive, 8},
                                           {o + pa::head::kKindZero, 4},
                                           {kCourse, 16},
                                           {kCourseTable, 8}}),
                  "");
    }
}

// ---------------------------------------------------------------------------
// Kind 4: its one model into the staging buffer, by the built shared loader.

TEST_P(SetUp, Kind4IdsByModeWord) {
    struct Case {
        uint32_t mode, n, id;
    };
    // Mode 0 gives 226 * n + 1116 and any other mode word gives 197 * n + 11257, so 2 and
    // 0xFFFFFFFF count as the race. For n 3 that is 1794 and 11848. At n 44 the front end reaches
    // 11060, still below the race's lowest id here, 11257.
    const Case cases[] = {{0, 3, 226 * 3 + 1116}, {1, 3, 197 * 3 + 11257}, {2, 3, 197 * 3 + 11257},
                          {0xFFFFFFFFu, 0, 11257},  {0, 44, 226 * 44 + 1116}, {1, 44, 197 * 44 + 11257}};
    // The archive's list is not cleared between cases, so each run must add exactly one entry to
    // it.
    uint32_t request = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        w.SetMode(c.mode);
        const uint32_t o = w.Object(4);
        w.Put(o + su::kA4PoolA, kPoolA);
        w.Put(o + pa::head::kKindZero, kKind0);
        w.Put(kKind0 + pa::head::kParamsLong, c.n);
        for (uint32_t off = 0; off < block52::kSize; off += 4) w.Put(kParams + off, 0x52000000u + off);
        w.archive.Serve(c.id, 0x100);
        w.s.Run(su::kA4, o, kParams);
        const auto requests = w.archive.Requests();
        ASSERT_EQ(requests.size(), request + 1);
        EXPECT_EQ(requests.back().id, c.id);
        EXPECT_EQ(requests.back().destination, kStaging);
        EXPECT_EQ(requests.back().callback, su::kA4OnLoaded);
        // The object travels as the request's context, which is how the completion can tell whose
        // load has finished.
        EXPECT_EQ(requests.back().context, o);
        EXPECT_EQ(w.Word(o + su::kA4Block + scene_core::resource_block::kId), c.id);
        // The test never completes the read, so the block is still in its reading state.
        EXPECT_EQ(w.Word(o + su::kA4Block + scene_core::resource_block::kState), scene_core::resource_block::kReading);
        for (uint32_t off = 0; off < block52::kSize; off += 4)
            ASSERT_EQ(w.Word(o + su::kA4Params + off), w.Word(kParams + off)) << off;
        ++request;
    }
}

TEST_P(SetUp, Kind4HostileModelNumbersRequestNothing) {
    for (uint32_t n : {0xFFFFFFFFu, 45u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        for (uint32_t mode : {0u, 1u}) {
            w.SetMode(mode);
            const uint32_t o = w.Object(4);
            const std::vector<Range> watched{{o - 0x100, pa::kinds::kObjectSize[4] + 0x200}, {kStaging, 0x400}};
            w.FillCanaries(watched);
            w.Put(o + su::kA4PoolA, kPoolA);
            w.Put(o + pa::head::kKindZero, kKind0);
            w.Put(kKind0 + pa::head::kParamsLong, n);
            // Every id the number could give exists.
            w.archive.Serve(pa::ids::Id(pa::ids::kFrontEnd, n, pa::ids::kFrontEndKind4), 0x10);
            // Both families' ids are present in both modes, so a missing file cannot be the reason
            // for no request. For n 45 the front end's formula gives 226 * 45 + 1116 = 11286,
            // which falls among the race's ids, between n 0 (11257) and n 1 (11454).
            w.archive.Serve(pa::ids::Id(pa::ids::kRace, n, pa::ids::kRaceKind4), 0x10);
            const std::string before = capture.Text();
            w.s.Run(su::kA4, o, kParams);
            EXPECT_TRUE(w.archive.Requests().empty());
            EXPECT_EQ(Count(capture.Text().substr(before.size()), "is outside 0..44"), 1u);
            EXPECT_EQ(w.CanaryBroken(watched, {{o + su::kA4Params, block52::kSize}, {o + pa::head::kKindZero, 4},
                                               {o + su::kA4PoolA, 4}}),
                      "");
        }
    }
}

// The parameter block ending at 2^32, and the kind-0 object's n read from
// the window's top word.
TEST_P(SetUp, Kind4ParametersAndModelNumberAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - block52::kSize;
    const uint32_t o = w.Object(4);
    w.Put(o + su::kA4PoolA, kPoolA);
    // With the field at +32 this pointer is 0xFFFFFFDC, and adding 32 gives 0xFFFFFFFC.
    w.Put(o + pa::head::kKindZero, 0u - pa::head::kParamsLong - 4);  // its +32 is the window's last word
    for (uint32_t off = 0; off < block52::kSize; off += 4) w.Put(kTop + off, 0x77000000u + off);
    // Has to follow the loop, which leaves a pattern word in the same place.
    w.Put(0xFFFFFFFCu, 6);  // the last word of the block is n as well
    // 226 * 6 + 1116 = 2472 is a front-end id, and no mode is set in this test, so it relies on
    // the image starting with mode word 0.
    w.archive.Serve(226 * 6 + 1116, 0x40);
    w.s.Run(su::kA4, o, kTop);
    ASSERT_EQ(w.archive.Requests().size(), 1u);
    EXPECT_EQ(w.archive.Requests()[0].id, 226u * 6 + 1116);
    for (uint32_t off = 0; off < block52::kSize; off += 4)
        EXPECT_EQ(w.Word(o + su::kA4Params + off), w.Word(kTop + off)) << off;
}

INSTANTIATE_TEST_SUITE_P(BothSets, SetUp, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
