// The cue engine's creation from the settings stream: with and without a
// stream, the stream's size at 0, at the bound and above it, a settings
// block that cannot be had, and a creation and an initialisation that answer
// a failure. After every failure the engine words are 0, the settings block
// is given back, the later engine operations do nothing, guest page 0 is
// untouched and the title goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"

namespace audio_engine_test {
namespace {

namespace en = ae::engine;
namespace rp = ae::report;

// The outcome picks both the fake that fails in RunCase and the expectations in the test body.
// kCreated also covers creation without a stream and with an empty one.
enum class Outcome { kCreated, kCreateFails, kInitFails, kTooLarge, kNoBlock };

struct CreateCase {
    const char* name;
    bool stream;
    uint32_t size;
    Outcome outcome;
    const char* line;  // the error line, for the failures
};

// A row's position is its Case() number. The line is looked for as a substring of the log, so a
// fragment is enough, and it may be null only for kCreated, where the test returns before using
// it. The texts spell out 1048577 and 1048576, so they hold only while kMostSettingsBytes is
// 1048576.
const CreateCase kCases[] = {
    {"NoStream", false, 0, Outcome::kCreated, nullptr},
    {"Stream", true, 40, Outcome::kCreated, nullptr},
    {"EmptyStream", true, 0, Outcome::kCreated, nullptr},
    {"AtTheBound", true, ae::kMostSettingsBytes, Outcome::kCreated, nullptr},
    {"AboveTheBound", true, ae::kMostSettingsBytes + 1, Outcome::kTooLarge,
     "the settings stream reports 1048577 bytes, above 1048576; the sound is off"},
    {"AllWords", true, 0xFFFFFFFFu, Outcome::kTooLarge, "reports 4294967295 bytes"},
    {"NoBlock", true, 40, Outcome::kNoBlock, "no block of 40 bytes for the sound settings; the sound is off"},
    {"CreationFails", true, 40, Outcome::kCreateFails,
     "the sound engine could not be created (0x80004005); the sound is off"},
    {"InitialisationFails", true, 40, Outcome::kInitFails,
     "the sound engine could not be initialised (0x8AC70008); the sound is off"},
};

class Creation : public EngineTest {
protected:
    // The stream needs at least six slots, because Sequence looks at its slot 5. The records lie
    // 0x400 bytes apart and each gets its own class table from MakeObject.
    Creation()
        : cue_engine_(MakeObject(test_support::kScratch + 0x6000, 14)),
          stream_(MakeObject(test_support::kScratch + 0x6400, 6)) {}

    const CreateCase& TheCase() const { return kCases[Case()]; }

    void RunCase() {
        const CreateCase& c = TheCase();
        // The record starts as poison, so a word expected to be 0 afterwards must really have been
        // stored by the creation.
        Poison(kEngine, en::kBytes);
        fail_block_ = c.outcome == Outcome::kNoBlock ? 1 : 0;
        // r4 is the guest address where the new engine's pointer goes. The failing branch leaves
        // 0x0BAD0BAD there along with its error status, so the later check for 0 proves that the
        // word is cleared and not taken for an engine.
        fakes_.BindBody(ae::fn::kEngineCreate, [this, &c](PPCContext& ctx, uint8_t*) {
            if (c.outcome == Outcome::kCreateFails) {
                SetWord(static_cast<uint32_t>(ctx.r4), 0x0BAD0BADu);  // what a failed creation may leave
                ctx.r3 = 0x80004005u;
                return;
            }
            SetWord(static_cast<uint32_t>(ctx.r4), cue_engine_.address);
            ctx.r3 = 0;
        });
        Answer(stream_, ae::stream_slot::kSize, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.size; });
        // r5 holds the address of a word with the byte count, not the count itself. The word is
        // read while the call runs, since the caller may reuse that memory afterwards.
        Answer(stream_, ae::stream_slot::kRead, [this](PPCContext& ctx, uint8_t*) {
            read_size_ = Word(static_cast<uint32_t>(ctx.r5));
            ctx.r3 = 0;
        });
        // r4 points to the parameter block. Its eight words are copied during the call, for the
        // same reason as the read size, and compared as a whole in the test.
        Answer(cue_engine_, ae::engine_slot::kInitialise, [this, &c](PPCContext& ctx, uint8_t*) {
            const uint32_t p = static_cast<uint32_t>(ctx.r4);
            for (uint32_t k = 0; k < 8; ++k) parameters_.push_back(Word(p + 4 * k));
            ctx.r3 = c.outcome == Outcome::kInitFails ? 0x8AC70008u : 0;
        });
        Run(&sub_8259D1F0, kEngine, c.stream ? stream_.address : 0);
    }

    // The calls in the order they came, as names.
    std::vector<std::string> Sequence() const {
        // Calls are named by target address. An address that matches nothing becomes "other",
        // which no expected list contains, so an unforeseen platform call fails the comparison.
        // The slot numbers here must agree with the named slots that RunCase gives answers to.
        std::vector<std::string> out;
        for (const auto& call : fakes_.Calls()) {
            const uint32_t a = call.address;
            if (a == ae::fn::kEngineCreate) out.push_back("create");
            else if (a == ae::fn::kArrayNew) out.push_back("new[]");
            else if (a == ae::fn::kArrayDelete) out.push_back("delete[]");
            else if (a == ae::fn::kEngineDebugPrint) out.push_back("print");
            else if (a == stream_.Slot(5)) out.push_back("size");
            else if (a == stream_.Slot(2)) out.push_back("read");
            else if (a == cue_engine_.Slot(2)) out.push_back("initialise");
            else if (a == cue_engine_.Slot(1)) out.push_back("release");
            else out.push_back("other");
        }
        return out;
    }

    FakeObject cue_engine_, stream_;
    uint32_t read_size_ = 0;
    std::vector<uint32_t> parameters_;
};

TEST_P(Creation, CallsWordsAndReports) {
    const CreateCase& c = TheCase();
    SCOPED_TRACE(c.name);
    // The capture has to exist before RunCase, which is where the error line is logged.
    test_support::LogFileCapture log;
    RunCase();

    // What the case calls, in order (the model of the creation's steps).
    using S = std::vector<std::string>;
    // An empty stream still goes through all three steps: size answers 0, new[] is asked for 0
    // bytes and read follows. Only a missing stream skips them.
    const S read = c.stream ? S{"size", "new[]", "read"} : S{};
    S expected;
    switch (c.outcome) {
        case Outcome::kCreated:
            expected = {"create"};
            expected.insert(expected.end(), read.begin(), read.end());
            expected.push_back("initialise");
            break;
        // No engine exists after a failed creation, so there is nothing to release and the stream
        // is not even asked for its size.
        case Outcome::kCreateFails: expected = {"create", "print", "print"}; break;
        // The size is refused before new[] is called, so no delete[] follows, but the engine
        // already created must be released.
        case Outcome::kTooLarge: expected = {"create", "size", "release"}; break;
        case Outcome::kNoBlock: expected = {"create", "size", "new[]", "release"}; break;
        // This is the one failure that holds both a block and an engine: the block is freed first,
        // then the engine is released.
        case Outcome::kInitFails:
            expected = {"create", "size", "new[]", "read", "initialise", "print", "print", "delete[]", "release"};
            break;
    }
    EXPECT_EQ(Sequence(), expected);
    EXPECT_EQ(Word(0), kPoison);  // no store at guest address 0

    if (c.outcome == Outcome::kCreated) {
        // The fixture's first block is at kBlocks whatever its size, so an empty stream leaves a
        // settings address that is not 0 beside a size of 0.
        const uint32_t block = c.stream ? kBlocks : 0;
        EXPECT_EQ(Word(kEngine + en::kEngine), cue_engine_.address);
        EXPECT_EQ(Word(kEngine + en::kSettings), block);
        EXPECT_EQ(Word(kEngine + en::kSettingsSize), c.size);
        if (c.stream) {
            EXPECT_EQ(array_sizes_, (std::vector<uint32_t>{c.size}));
            EXPECT_EQ(read_size_, c.size);
            EXPECT_EQ(SlotCalls(stream_, 2)[0].at_entry.r4, block);
        }
        EXPECT_EQ(parameters_, (std::vector<uint32_t>{0, block, c.size, 0, 0, 0, 0, ae::fn::kOnNotification}));
        ExpectOutputRecord(image_, kEngine);
        EXPECT_TRUE(Prints().empty());
        return;
    }

    // Every failure: no engine, no settings, the block given back, later
    // operations doing nothing.
    EXPECT_EQ(Word(kEngine + en::kEngine), 0u);
    EXPECT_EQ(Word(kEngine + en::kSettings), 0u);
    EXPECT_EQ(Word(kEngine + en::kSettingsSize), 0u);
    // Only a failed initialisation has a block to give back. In the kNoBlock case new[] answered
    // 0, and that null must not reach delete[].
    EXPECT_EQ(array_frees_, c.outcome == Outcome::kInitFails ? std::vector<uint32_t>{kBlocks} : std::vector<uint32_t>{});
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    if (c.outcome == Outcome::kCreateFails || c.outcome == Outcome::kInitFails) {
        const uint32_t line = c.outcome == Outcome::kCreateFails ? 206 : 228;
        const uint32_t status = c.outcome == Outcome::kCreateFails ? 0x80004005u : 0x8AC70008u;
        const std::vector<Print> prints = Prints();
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0], (Print{rp::kWhereFormat, rp::kSourceName, line}));
        EXPECT_EQ(prints[1].r3, rp::kEngineMessage);
        EXPECT_EQ(prints[1].r4, status);
    }
    // The count is taken after the failure has been dealt with. The six operations below must
    // leave it unchanged, so none of them reaches a fake, and the last does not release or free a
    // second time.
    const size_t calls = fakes_.Calls().size();
    SetWord(kArgs, 2);
    Run(&sub_8259D1A8, kEngine);
    EXPECT_EQ(Run(&sub_8259D0C8, kEngine, kText), 0xFFFFu);
    Run(&sub_8259D100, kEngine, kArgs, kArgs);
    Run(&sub_8259D120, kEngine, kArgs);
    Run(&sub_8259CF10, kEngine, kRecord, 0x60000000u, 64);
    EXPECT_EQ(Word(kRecord + 8), 0u);
    Run(&sub_8259D370, kEngine);
    EXPECT_EQ(fakes_.Calls().size(), calls);
}

// An engine record ending at 2^32: the creation with a stream and the
// release stay inside the window.
class TopOfTheWindow : public EngineTest {};

TEST_P(TopOfTheWindow, CreateAndDestroyAnEngineEndingAtTheTop) {
    const FakeObject cue_engine = MakeObject(test_support::kScratch + 0x6000, 14);
    const FakeObject stream = MakeObject(test_support::kScratch + 0x6400, 6);
    // This equals 2^32 minus kBytes without needing 2^32 in 32 bits, so the record's last byte is
    // at 0xFFFFFFFF.
    const uint32_t engine = 0xFFFFFFFFu - en::kBytes + 1;
    Poison(engine, en::kBytes);
    fakes_.BindBody(ae::fn::kEngineCreate, [&](PPCContext& ctx, uint8_t*) {
        SetWord(static_cast<uint32_t>(ctx.r4), cue_engine.address);
        ctx.r3 = 0;
    });
    // Only creation and size need answers of their own. The stream's read and the engine's
    // initialise fall back to r3 = 0, which counts as success.
    Answer(stream, ae::stream_slot::kSize, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 12; });
    Run(&sub_8259D1F0, engine, stream.address);
    EXPECT_EQ(Word(engine + en::kEngine), cue_engine.address);
    EXPECT_EQ(Word(engine + en::kSettings), kBlocks);
    EXPECT_EQ(Word(engine + en::kSettingsSize), 12u);
    ExpectOutputRecord(image_, engine);
    Run(&sub_8259D370, engine);
    EXPECT_EQ(array_frees_, (std::vector<uint32_t>{kBlocks}));
    EXPECT_EQ(SlotCalls(cue_engine, 1).size(), 1u);
    EXPECT_EQ(Word(engine + en::kEngine), 0u);
}

// These tests use no case table, so the case number is 0 in both instances.
INSTANTIATE_TEST_SUITE_P(BothSets, TopOfTheWindow, BothSets(), ParamName);

// The count comes from the array, so a new row runs without further changes. Nine rows over two
// sets make 18 instances, named by number, which is why the test traces the row's name.
INSTANTIATE_TEST_SUITE_P(Cases, Creation, BothSetsFor(sizeof kCases / sizeof kCases[0]), ParamName);

}  // namespace
}  // namespace audio_engine_test
