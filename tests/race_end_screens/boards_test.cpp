// The results page's boards: the time board, the leaderboard rows around
// the player as a table of leaderboard views (empty, one row, the player
// first and last, a long board, the player absent, a view claiming more
// rows than it read, a 16-byte tag with no end, a row with no columns, no
// rank or no time) against a model of the rows' rules, and the replay rows
// for 0, 6, 9, 10 and 12 replays, also as the list rebuilt after a save.
#include <algorithm>
#include <string>
#include <vector>

#include "page_world.h"

// Runs four of the results page's drawing routines on a page laid out in test memory and compares
// the ordered text log they leave with the lines that a second, plain statement of the rules
// expects. A test clears the records, writes the statistics block or the replay entries, sets the
// fakes' answers, calls the routine and then compares. BoardCase feeds both sides: Boards::Place
// turns it into memory for the routine and BoardModel turns it into expected lines, so a changed
// rule has to be changed in the model too.
PPC_FUNC(sub_8221D3D0);  // RaceResultsScreen::ShowTimeBoard
PPC_FUNC(sub_8221E1A0);  // RaceResultsScreen::ShowBoardRows
PPC_FUNC(sub_8221D4E8);  // RaceResultsScreen::DrawReplayRows
PPC_FUNC(sub_8221E908);  // RaceResultsScreen::SaveAnswerScreen

namespace race_end_screens_test {
namespace {

inline constexpr uint32_t kRead = test_support::kScratch + 0x60000;     // the statistics read
inline constexpr uint32_t kView = kRead + 0x100;
inline constexpr uint32_t kRows = kRead + 0x1000;                       // room for 120 rows
inline constexpr uint32_t kColumns = kRead + 0x4000;                    // 0x40 a row
inline constexpr uint32_t kBuffers = test_support::kScratch + 0x70000;  // SaveBuffers
inline constexpr uint32_t kEntries = kBuffers + 0x100;
// Packed as minutes from bit 16, seconds from bit 10 and milliseconds in the low ten bits, hence
// the expected text [12 34 567].
inline constexpr uint32_t kRaceTime = (12u << 16) | (34u << 10) | 567u;

// A statistics row: its rank, tag, column value and time (ms), or no columns.
struct Row {
    uint32_t rank;
    std::string tag;
    uint32_t value;
    uint64_t time;
    bool columns = true;
};

// block says whether the page's statistics pointer is set. n is the row count the view claims,
// read the count it says it read, and p the zero-based row the rank lookup answers, or -1 for a
// player not on the board. The counts need not agree, so a case can claim rows that were not read.
struct BoardCase {
    const char* name;
    bool block;
    int32_t n, p;
    uint32_t read;
    std::vector<Row> rows;
    uint32_t uploaded;
};

// The rows standard for a board of `count`: rank k + 1, tag "P<k>", value
// 7 + k, time 1:05.000 + k s + k ms.
std::vector<Row> Standard(uint32_t count) {
    std::vector<Row> out;
    // For k = 3 this gives rank 4, tag P3, value 10 and 68003 ms, drawn as 1 8 3. Rank, tag and
    // time differ from row to row, so a row taken from the wrong index shows in the log.
    for (uint32_t k = 0; k < count; ++k) out.push_back({k + 1, fmt::format("P{}", k), 7 + k, 65000u + 1001u * k});
    return out;
}

class Boards : public PageWorld {
protected:
    void SetUp() override {
        PageWorld::SetUp();
        SetWord(kPage + fl::kTime, kRaceTime);
        fakes_.Bind(rr::callee2::kFindPlayerRank, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = rank_; });
        // Adds 1000 so that a frame that went through this lookup can be told from a raw column
        // value: 7 becomes 1007.
        fakes_.Bind(tx::kMessageIndex, [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) + 1000; });
    }
    void Place(const BoardCase& c) {
        // Without a block the view and rows are still written, and the zero pointer alone has to
        // stop the drawing.
        SetWord(rr::statics::kLeaderboard, c.block ? kRead : 0);
        SetWord(kRead + 4, kView);
        SetWord(kView + tx::kViewRows, static_cast<uint32_t>(c.n));
        SetWord(kView + tx::kViewRead, c.read);
        SetWord(kView + tx::kViewRowsAt, kRows);
        for (size_t k = 0; k < c.rows.size(); ++k) {
            const uint32_t row = kRows + tx::kRowBytes * static_cast<uint32_t>(k);
            // The filler must go in before the fields. It leaves non-zero bytes wherever no field
            // is set, so a read that runs past its field does not meet a zero by luck.
            for (uint32_t b = 0; b < tx::kRowBytes; ++b) image_.Write<uint8_t>(row + b, 'z');
            SetWord(row + tx::kRowRank, c.rows[k].rank);
            // A short tag is padded with zeros; a long one is cut at 16 bytes, so
            // ABCDEFGHIJKLMNOPQRS is stored as A to P with no terminator.
            for (size_t b = 0; b < 16; ++b)
                image_.Write<uint8_t>(row + tx::kRowTag + static_cast<uint32_t>(b),
                                      b < c.rows[k].tag.size() ? c.rows[k].tag[b] : 0);
            const uint32_t columns = kColumns + 0x40u * static_cast<uint32_t>(k);
            SetWord(row + tx::kRowColumns, c.rows[k].columns ? columns : 0);
            image_.Write<uint64_t>(columns + 16, c.rows[k].time);
            SetWord(columns + tx::kColumnValue, c.rows[k].value);
        }
        SetWord(kPage + fl::kUploaded, c.uploaded);
        rank_ = static_cast<uint32_t>(c.p);
    }
    uint32_t rank_ = 0;
};

// The rows' rules.
std::vector<std::string> BoardModel(const BoardCase& c) {
    std::vector<std::string> out;
    const int32_t n = c.block ? c.n : -1, p = c.p;
    int32_t s;
    // s is the first node index used. Two rows with p = 1 give s = 1, which puts row 0 on node 24
    // and the player on node 25.
    if (n > 4) s = 0;
    else if (n == 1) s = 2;
    else if (n == 2) s = p == 0 ? 2 : 1;
    else if (n == 3 || n == 4) s = p == 0 ? 2 : p == 1 ? 1 : 0;
    else return out;
    if (c.uploaded != 0) out.push_back("show -1 16");
    out.push_back("show -1 17");
    out.push_back("text -1 17 528 [12 34 567]");
    // An absent player still gets the heading and the race time, but no rows.
    if (p == -1 || n == -1) return out;
    // For n = 500 and p = 99 the walk starts at row 97 and stops after row 99, although the case
    // supplies 120 rows.
    const uint32_t limit = std::min({static_cast<uint32_t>(n), c.read, 100u});
    uint32_t k = p >= 2 ? static_cast<uint32_t>(p - 2) : 0;
    for (int32_t i = s; i <= 4; ++i) {
        // There is no row above the player for these nodes, so they are passed over without
        // advancing k. With p = 0 on a long board, row 0 goes to node 25 and row 2 to node 27.
        if ((p == 0 && i < 2) || (p == 1 && i < 1)) continue;
        if (k >= limit) break;
        const Row& r = c.rows[k];
        // Tested before anything is drawn, so a row without a rank leaves its node untouched and
        // ends the list.
        if (r.rank == 0xFFFFFFFFu) break;
        const std::string node = fmt::format("(-1,{})", 23 + i);
        out.push_back(fmt::format("show -1 {}", 23 + i));
        out.push_back(fmt::format("nodetext {}.0 8 [{}]", node, r.rank));
        out.push_back(fmt::format("tag {}.1 {}", node, r.tag.substr(0, 16)));
        // The node, rank and tag are already drawn here, so a row lacking columns, value or time
        // keeps those, and the walk ends with it.
        if (!r.columns || r.value == 0xFFFFFFFFu) break;
        uint64_t m = r.time / 60000, sec = r.time / 1000 % 60, ms = r.time % 1000;
        // 3600000 ms splits into 60, 0 and 0 and is capped to 59 59 999.
        if (m >= 60) m = 59, sec = 59, ms = 999;
        if (m == 0 && sec == 0 && ms == 0) break;
        out.push_back(fmt::format("nodetext {}.6 528 [{} {} {}]", node, m, sec, ms));
        ++k;
    }
    return out;
}

TEST_P(Boards, TheTimeBoardShowsTheTimeAndEmptyRows) {
    for (uint32_t uploaded : {0u, 1u}) {
        log_.clear();
        nodes_.clear();
        names_.clear();
        SetWord(kPage + fl::kUploaded, uploaded);
        Run(&sub_8221D3D0);
        std::vector<std::string> want;
        // The time board hides the node that the leaderboard rows show, and with the upload word
        // at 0 neither touches it.
        if (uploaded) want.push_back("hide -1 16");
        want.push_back("show -1 17");
        want.push_back("text -1 17 528 [12 34 567]");
        for (int i = 23; i <= 27; ++i) {
            want.push_back(fmt::format("show -1 {}", i));
            want.push_back(fmt::format("nodetext (-1,{}).0 533", i));
            want.push_back(fmt::format("nodetext (-1,{}).1 534", i));
            want.push_back(fmt::format("nodetext (-1,{}).6 531", i));
        }
        EXPECT_EQ(log_, want) << uploaded;
        for (int i = 23; i <= 27; ++i) EXPECT_EQ(Frame(fmt::format("(-1,{}).2.0", i)), 0u);
    }
}

TEST_P(Boards, TheRowsAroundThePlayer) {
    std::vector<Row> tagged = Standard(3);
    tagged[0].tag = "ABCDEFGHIJKLMNOPQRS";  // 16 bytes kept, no end in the row
    std::vector<Row> no_columns = Standard(5);
    no_columns[3].columns = false;
    std::vector<Row> no_rank = Standard(5);
    no_rank[2].rank = 0xFFFFFFFFu;
    std::vector<Row> no_time = Standard(5);
    no_time[1].time = 0;
    std::vector<Row> no_value = Standard(5);
    no_value[2].value = 0xFFFFFFFFu;
    std::vector<Row> slow = Standard(2);
    slow[1].time = 3600000;  // an hour: 59:59.999
    const BoardCase cases[] = {
        {"no statistics", false, 5, 0, 5, Standard(5), 0},
        {"empty board", true, 0, 0, 0, {}, 1},
        {"one row, the player's", true, 1, 0, 1, Standard(1), 0},
        {"two rows, the player first", true, 2, 0, 2, Standard(2), 1},
        {"two rows, the player last", true, 2, 1, 2, slow, 0},
        {"three rows, the player last", true, 3, 2, 3, Standard(3), 0},
        {"four rows, the player second", true, 4, 1, 4, Standard(4), 0},
        {"long board, the player on row 0", true, 50, 0, 50, Standard(50), 0},
        {"long board, the player on row 10", true, 50, 10, 50, Standard(50), 1},
        {"long board, the player last", true, 50, 49, 50, Standard(50), 0},
        {"the player absent", true, 5, -1, 5, Standard(5), 1},
        {"more rows claimed than read", true, 50, 0, 2, Standard(50), 0},
        {"more rows claimed than the buffer", true, 500, 99, 500, Standard(120), 0},
        {"a 16-byte tag with no end", true, 3, 0, 3, tagged, 0},
        {"a row with no columns", true, 5, 2, 5, no_columns, 0},
        {"a row with no rank", true, 5, 0, 5, no_rank, 0},
        {"a row with no time", true, 5, 1, 5, no_time, 0},
        {"a row with no value", true, 5, 0, 5, no_value, 0},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        nodes_.clear();
        names_.clear();
        Place(c);
        Run(&sub_8221E1A0);
        EXPECT_EQ(log_, BoardModel(c));
        // The icon of each drawn row is the message index of its value.
        for (const std::string& l : log_) {
            if (l.rfind("nodetext", 0) != 0 || l.find(".6 528") == std::string::npos) continue;
            const std::string node = l.substr(9, l.find(".6") - 9);
            // The lowest value in the cases is 7 and the fake adds 1000, so a frame below 1007 did
            // not come from the lookup.
            EXPECT_GE(Frame(node + ".2.0"), 1007u) << node;
        }
    }
}

TEST_P(Boards, TheReplayRowsShowUpToNine) {
    struct Case {
        uint32_t n, first;
        bool up, down;
    };
    // up and down are the expected states of nodes 7 and 8. Ten replays from row 1 end exactly at
    // the last one (1 + 9 = 10), so down is hidden; twelve from row 1 still have more below.
    const Case cases[] = {{0, 0, false, false}, {6, 0, false, false}, {9, 0, false, false},
                          {10, 0, false, true}, {10, 1, true, false}, {12, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} replays from {}", c.n, c.first));
        log_.clear();
        nodes_.clear();
        names_.clear();
        SetWord(rr::stored::kBuffers, kBuffers);
        SetWord(kBuffers + rr::stored::kArray, kEntries);
        SetWord(kBuffers + rr::stored::kCount, c.n);
        // Entries are 36 bytes apart. Indices 2, 6 and 10 get a zero id, which must draw text 472
        // without a number in place of 471 with the id. Entries past the count are filled as well,
        // so drawing one of them would show.
        for (uint32_t e = 0; e < 13; ++e) SetWord(kEntries + 36 * e + tx::kReplayId, e % 4 == 2 ? 0 : 100 + e);
        SetWord(kPage + fl::kSlots + 4, c.first);
        Run(&sub_8221D4E8);
        std::vector<std::string> want;
        for (int i = 5; i <= 13; ++i) want.push_back(fmt::format("clear (14,2).{}", i));
        for (uint32_t i = 0; i < std::min(c.n, 9u); ++i) {
            const uint32_t e = c.first + i;
            if (e % 4 == 2) want.push_back(fmt::format("nodetext (14,2).{} 472", 5 + i));
            else want.push_back(fmt::format("nodetext (14,2).{} 471 [{}]", 5 + i, 100 + e));
        }
        want.push_back(fmt::format("{} 14 7", c.up ? "show" : "hide"));
        want.push_back(fmt::format("{} 14 8", c.down ? "show" : "hide"));
        EXPECT_EQ(log_, want);
    }
}

// The save question's yes runs the built list set-up and the replay rows
// through the lookup table: the list is made for every replay but shows at
// most nine rows (the race end menu shows six).
TEST_P(Boards, AfterASaveTheListIsRebuiltWithUpToNineRows) {
    fakes_.Bind(rr::callee2::kSwitchSubScreen, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    fakes_.Bind(rr::callee3::kMenuListInit);
    fakes_.Bind(rr::callee3::kGetSelection, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    for (uint32_t n : {0u, 6u, 9u, 10u}) {
        SCOPED_TRACE(fmt::format("{} replays", n));
        log_.clear();
        SetWord(rr::stored::kBuffers, kBuffers);
        SetWord(kBuffers + rr::stored::kArray, kEntries);
        SetWord(kBuffers + rr::stored::kCount, n);
        for (uint32_t e = 0; e < 10; ++e) SetWord(kEntries + 36 * e + tx::kReplayId, 100 + e);
        SetWord(kPage + fl::kSlots + 4, 0);
        SetWord(kPage + fl::kListA, eu::input::kSaveAnswerPage);
        Run(&sub_8221E908);
        EXPECT_EQ(Word(kPage + fl::kListA), eu::input::kListPage);
        // Calls add up over the loop, so the last one belongs to this count.
        const auto inits = CallsTo(rr::callee3::kMenuListInit);
        ASSERT_FALSE(inits.empty());
        EXPECT_EQ(static_cast<uint32_t>(inits.back().at_entry.r3), kPage + fl::kSlots);
        EXPECT_EQ(static_cast<uint32_t>(inits.back().at_entry.r4), n) << "every replay is in the list";
        EXPECT_EQ(static_cast<uint32_t>(inits.back().at_entry.r5), std::min(n, 9u)) << "nine rows shown";
        std::vector<std::string> rows;
        for (uint32_t i = 0; i < std::min(n, 9u); ++i)
            rows.push_back(fmt::format("nodetext (14,2).{} 471 [{}]", 5 + i, 100 + i));
        EXPECT_EQ(Lines({"nodetext"}), rows);
        EXPECT_EQ(Lines({"show 14 8", "hide 14 8"}),
                  (std::vector<std::string>{n > 9 ? "show 14 8" : "hide 14 8"}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Boards, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test
