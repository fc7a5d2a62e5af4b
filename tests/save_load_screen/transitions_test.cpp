// The dialog's transitions called as the draw pass calls them, with the
// phase word, until they answer 1: the texts each message code sets in each
// flow's column (checked against a second transcription of the texts
// tables), the layouts they open, the close, the move and the notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_world.h"
#include "guest/indirect_call.h"

namespace save_load_dialog_test {
namespace {

// A second transcription of the texts tables, one string per column: codes
// separated by '|'; "-" no text; ",n" the first item; "#" the number 240;
// "@" the player's name.
struct Column {
    const char* name;
    uint32_t transition, code0_entry;
    const char* texts;
};

const Column kColumns[] = {
    {"Save", 0x821A5668u, 0x821A56E8u, "62|61,1|-|-|71,0|72,1|65,1|66#|63|64|67|65,1"},
    {"Load", 0x821A5980u, 0x821A5A00u,
     "70|59,0|59,0|102,0|87|60|88|103|61,1|62|63|64|65,1|65,1|65,1|66#,0|67,0"},
    {"Replay", 0x821A5D00u, 0x821A5D7Cu, "62|89,1|70|90,1|91|92,1|92,1|93|94|95|98|103|92"},
    {"Players", 0x821A6030u, 0x821A60B4u, "101|99@|86,1|62|83,1|84,0|84,1|85|86,1|86,1|100@|88|60|103"},
};

void PrintTo(const Column& column, std::ostream* os) { *os << column.name; }

struct Expected {
    int id = -1, start = -1;
    bool number = false, name = false;
};

std::vector<Expected> Parse(const char* texts) {
    std::vector<Expected> out;
    std::stringstream in(texts);
    std::string cell;
    while (std::getline(in, cell, '|')) {
        Expected e;
        if (cell != "-") {
            e.id = std::stoi(cell);
            e.number = cell.find('#') != std::string::npos;
            e.name = cell.find('@') != std::string::npos;
            if (auto comma = cell.find(','); comma != std::string::npos) e.start = std::stoi(cell.substr(comma + 1));
        }
        out.push_back(e);
    }
    return out;
}

class TransitionWorld : public DialogWorld {
protected:
    // One call of a transition with the step record's phase word; r3 its
    // answer.
    uint32_t Call(uint32_t function) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = StepAt() + st::kPhase;
        ctx.lr = 0x82F00010u;
        guest::CallIndirect(ctx, image_.base(), function);
        EXPECT_EQ(U(ctx.r1), test_support::kStackTop - 0x100) << "the frame closed";
        return U(ctx.r3);
    }
    // Calls until it answers 1 (at most `limit` calls); the answers.
    std::vector<uint32_t> Run(uint32_t function, int limit = 6) {
        std::vector<uint32_t> answers;
        do {
            answers.push_back(Call(function));
        } while (answers.back() != 1 && static_cast<int>(answers.size()) < limit);
        return answers;
    }
    void Fresh(uint32_t code, uint32_t layout) {
        TakeLog();
        running_.clear();
        for (auto& [path, node] : nodes_) image_.Write<uint32_t>(node + dl::node::kVisible, 0xA5u);
        arguments_.clear();
        SetStep(st::kPhase, 0);
        SetParams(pr::kMessageCode, code);
        SetParams(pr::kLayoutShown, layout);
        SetParams(pr::kLayoutNext, 0x77);
        SetParams(pr::kFirstItem, 1);
        SetParams(pr::kTicks, 0x33);
        SetParams(pr::kConfirmShown, 0xEE);
        SetParams(pr::kPlayer, 1);
        for (uint32_t w = 0; w < 72; w += 4) image_.Write<uint32_t>(ListAt() + w, 0xC3C3C3C3u);
        image_.Write<uint32_t>(ListAt() + 68, 0);
        for (uint32_t k = 0; k < 4; ++k) image_.Write<uint32_t>(dl::kPlayerWords + 4 * k, 1);
    }
};

class TextCases : public TransitionWorld, public testing::WithParamInterface<Column> {};

TEST_P(TextCases, EachCodeSetsItsColumnsTextsAndEachLayoutOpens) {
    const Column& column = GetParam();
    const std::vector<Expected> texts = Parse(column.texts);
    BuildIdle();
    driver_.SetAnimationLength(2);
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= texts.size(); ++code) codes.push_back(code);
    codes.push_back(kMinusOne);
    for (uint32_t code : codes) {
        for (uint32_t layout : {kMinusOne, 0u, 1u, 2u, 3u}) {
            SCOPED_TRACE("code " + std::to_string(static_cast<int32_t>(code)) + " layout " +
                         std::to_string(static_cast<int32_t>(layout)));
            Fresh(code, layout);
            const Expected e = code < texts.size() ? texts[code] : Expected{};
            const std::vector<uint32_t> answers = Run(column.transition);
            const bool plays = layout <= 2;
            EXPECT_EQ(answers, (plays ? std::vector<uint32_t>{0, 1} : std::vector<uint32_t>{1}));
            EXPECT_EQ(Step(st::kPhase), 1u);

            std::vector<std::string> log;
            if (e.id >= 0) {
                const std::string id = std::to_string(e.id);
                if (e.name) log.push_back("name 1");
                for (const char* line : {"text (0,1)/0 ", "label (0,1)/1/3 2", "label (0,1)/1/4 3", "text (0,2)/1 "})
                    log.push_back(std::string(line) + (std::string(line).back() == ' ' ? id : ""));
            }
            const uint32_t item = e.start >= 0 ? static_cast<uint32_t>(e.start) : 1;
            if (layout == 0) log.push_back("play 12");
            if (layout == 1) log.insert(log.end(), {"play 13", "hide (0,0)"});
            if (layout == 2) log.insert(log.end(), {"play 13", "show (0,0)"});
            log.insert(log.end(), {"sound 5", "update"});
            if (plays) log.push_back("update");
            if (layout == 0) {
                log.push_back("play " + std::to_string(2 + item));
                log.push_back("loop " + std::to_string(2 + item));
            }
            if (layout == 2) log.insert(log.end(), {"play 0", "loop 0"});
            EXPECT_EQ(TakeLog(), log);

            // The arguments, the first item, the mark.
            if (e.number || e.name) {
                const std::string argument = e.number ? "240" : "'Player1'";
                EXPECT_EQ(arguments_["(0,1)/0"], argument);
                EXPECT_EQ(arguments_["(0,2)/1"], argument);
            }
            EXPECT_EQ(Params(pr::kFirstItem), item);
            EXPECT_EQ(Visible("(0,1)/1/8"), e.id >= 0 ? 1u : 0xA5u);
            // The layout's words.
            EXPECT_EQ(Params(pr::kConfirmShown), layout == 0 || layout == 1 ? 1u : layout == 2 ? 0u : 0xEEu);
            EXPECT_EQ(Params(pr::kTicks), layout == 2 ? 0u : 0x33u);
            EXPECT_EQ(Visible("(0,2)/0"), layout == 1 ? 1u : layout == 2 ? 0u : 0xA5u);
            EXPECT_EQ(Params(pr::kLayoutShown), layout);
            EXPECT_EQ(Params(pr::kLayoutNext), 0x77u);
            const uint32_t list = ListAt();
            if (layout == 0) {
                EXPECT_EQ(Word(list + 0), 2u);
                EXPECT_EQ(Word(list + 12), 2u);
                EXPECT_EQ(Word(list + 64), 1u);
                const uint32_t actions[] = {154, 153, 155, 156, 159, 158};
                for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(Word(list + 36 + 4 * k), actions[k]) << "action " << k;
                EXPECT_EQ(Word(list + 16), item);
                EXPECT_EQ(Word(list + 60), 0xC3C3C3C3u) << "the list's player is kept";
            } else {
                EXPECT_EQ(Word(list + 0), 0xC3C3C3C3u) << "no list set up";
            }
            // Only the load's code 0 clears the first two players' words.
            const uint32_t cleared = std::string(column.name) == "Load" && code == 0 ? 0u : 1u;
            EXPECT_EQ(Word(dl::kPlayerWords), cleared);
            EXPECT_EQ(Word(dl::kPlayerWords + 4), cleared);
            EXPECT_EQ(Word(dl::kPlayerWords + 8), 1u);
            EXPECT_EQ(Word(dl::kPlayerWords + 12), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, TextCases, testing::ValuesIn(kColumns),
                         [](const testing::TestParamInfo<Column>& info) { return std::string(info.param.name); });

// The close by the shown layout: the question's highlight stopped (the
// selected item's), the closing animation, sound 5; the next layout becomes
// the shown one only when the movie is idle.
class CloseCases : public TransitionWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(CloseCases, TheCloseStopsTheLayoutAndMakesTheNextLayoutShown) {
    const uint32_t layout = GetParam();
    BuildIdle();
    driver_.SetAnimationLength(3);
    for (uint32_t item : {0u, 1u}) {
        SCOPED_TRACE(item);
        Fresh(4, layout);
        image_.Write<uint32_t>(ListAt() + 16, item);
        SetParams(pr::kLayoutNext, 1);
        std::vector<std::string> log;
        if (layout == 0) log.insert(log.end(), {"stop " + std::to_string(2 + item), "play 14"});
        if (layout == 1) log.push_back("play 15");
        if (layout == 2) log.insert(log.end(), {"stop 0", "play 15"});
        log.insert(log.end(), {"sound 5", "update"});
        const bool plays = layout <= 2;
        EXPECT_EQ(Call(dl::fn::kCloseStep), plays ? 0u : 1u);
        EXPECT_EQ(TakeLog(), log);
        if (plays) {
            EXPECT_EQ(Params(pr::kLayoutShown), layout) << "shown until the close ends";
            EXPECT_EQ(Call(dl::fn::kCloseStep), 0u);
            EXPECT_EQ(Call(dl::fn::kCloseStep), 1u);
            EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update", "update"}));
        }
        EXPECT_EQ(Params(pr::kLayoutShown), 1u);
        EXPECT_EQ(Params(pr::kMessageCode), 4u) << "the close sets no texts";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CloseCases, testing::Values(kMinusOne, 0u, 1u, 2u, 3u));

// The move: the old item's highlight stopped, the new one played and looped;
// it ends after one call even while other animations run.
TEST_F(TransitionWorld, TheMoveEndsAfterOneCall) {
    BuildIdle();
    driver_.SetAnimationLength(5);
    for (auto [old_item, item] : {std::pair{0u, 1u}, std::pair{1u, 0u}}) {
        Fresh(1, 0);
        running_.insert(12);
        driver_.Play("12");  // the question still opening
        image_.Write<uint32_t>(ListAt() + 16, item);
        image_.Write<uint32_t>(ListAt() + 20, old_item);
        EXPECT_EQ(Call(dl::fn::kMoveStep), 1u);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"stop " + std::to_string(2 + old_item),
                                                        "play " + std::to_string(2 + item),
                                                        "loop " + std::to_string(2 + item), "update"}));
        EXPECT_EQ(Step(st::kPhase), 1u);
        // A second call (the word already 1) only updates.
        EXPECT_EQ(Call(dl::fn::kMoveStep), 1u);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update"}));
    }
}

// The notice: text 107 with label string 4, the second label cleared and
// the mark hidden for code 0 only; the question layout opens with 12 and no
// list, then loops the single item's highlight; the other layouts play
// nothing.
class NoticeCases : public TransitionWorld, public testing::WithParamInterface<uint32_t> {};

TEST_P(NoticeCases, TheNoticeOpensTheSingleItem) {
    const uint32_t layout = GetParam();
    BuildIdle();
    driver_.SetAnimationLength(2);
    for (uint32_t code : {0u, 1u, 7u}) {
        SCOPED_TRACE(code);
        Fresh(code, layout);
        std::vector<std::string> log;
        if (code == 0) log.insert(log.end(), {"text (0,1)/0 107", "label (0,1)/1/3 4", "clear (0,1)/1/4"});
        if (layout == 0) log.push_back("play 12");
        log.insert(log.end(), {"sound 5", "update"});
        const std::vector<uint32_t> answers = Run(dl::fn::kOpenStepNotice);
        if (layout == 0) {
            log.insert(log.end(), {"update", "play 2", "loop 2"});
            EXPECT_EQ(answers, (std::vector<uint32_t>{0, 1}));
        } else {
            EXPECT_EQ(answers, (std::vector<uint32_t>{1}));
        }
        EXPECT_EQ(TakeLog(), log);
        EXPECT_EQ(Visible("(0,1)/1/8"), code == 0 ? 0u : 0xA5u);
        EXPECT_EQ(Params(pr::kConfirmShown), layout == 0 ? 1u : 0xEEu);
        EXPECT_EQ(Word(ListAt()), 0xC3C3C3C3u) << "no list set up";
        EXPECT_EQ(Visible("(0,2)/0"), 0xA5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, NoticeCases, testing::Values(kMinusOne, 0u, 1u, 2u, 3u));

// The setters hand their arguments on as a list: the message text with a
// number and with two words.
TEST_F(TransitionWorld, TheSettersHandTheirArgumentsOnAsAList) {
    BuildIdle();
    for (uint32_t function : {dl::fn::kSetMessageText, dl::fn::kSetQuestionText}) {
        TakeLog();
        arguments_.clear();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 66;
        ctx.r4 = 240;
        ctx.r5 = 0x12345678u;
        ctx.lr = 0x82F00010u;
        guest::CallIndirect(ctx, image_.base(), function);
        const std::string node = function == dl::fn::kSetMessageText ? "(0,2)/1" : "(0,1)/0";
        EXPECT_EQ(arguments_[node], "240");
        const std::vector<std::string> log = TakeLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "text " + node + " 66");
        EXPECT_EQ(U(ctx.r1), test_support::kStackTop - 0x100);
    }
}


// The parameter and step records ending at 2^32: the load's code 15 in the
// question and the wait layouts writes only their own words.
TEST_F(TransitionWorld, TheTransitionsWordsAtTheTopOfGuestMemory) {
    placed_[pr::kSize] = 0u - pr::kSize;
    placed_[st::kSize] = 0u - pr::kSize - 0x100;
    image_.Write<uint32_t>(0u - pr::kSize - 4, 0x5A5A5A5Au);
    BuildIdle();
    ASSERT_EQ(ParamsAt(), 0u - pr::kSize);
    driver_.SetAnimationLength(2);
    for (uint32_t layout : {0u, 2u}) {
        SCOPED_TRACE(layout);
        Fresh(15, layout);
        SetParams(pr::kReserved64, 0x64646464u);
        EXPECT_EQ(Run(dl::fn::kOpenStepLoad), (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(arguments_["(0,2)/1"], "240");
        EXPECT_EQ(Params(pr::kFirstItem), 0u);
        EXPECT_EQ(Params(pr::kConfirmShown), layout == 0 ? 1u : 0u);
        EXPECT_EQ(Params(pr::kTicks), layout == 0 ? 0x33u : 0u);
        EXPECT_EQ(Params(pr::kReserved64), 0x64646464u);
        EXPECT_EQ(Word(0u - pr::kSize - 4), 0x5A5A5A5Au);
        // The phase word left at 1: no closing animation, the close ends at
        // once.
        TakeLog();
        EXPECT_EQ(Call(dl::fn::kCloseStep), 1u);
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"update"}));
        EXPECT_EQ(Params(pr::kLayoutShown), 0x77u);
        SetParams(pr::kLayoutShown, layout);
        SetStep(st::kPhase, 0);
        EXPECT_EQ(Call(dl::fn::kCloseStep), 0u);
        EXPECT_EQ(Params(pr::kLayoutShown), layout);
        EXPECT_EQ(Call(dl::fn::kCloseStep), 1u);
        EXPECT_EQ(Params(pr::kLayoutShown), 0x77u);
        EXPECT_EQ(Word(0u - pr::kSize - 4), 0x5A5A5A5Au);
    }
}

}  // namespace
}  // namespace save_load_dialog_test
