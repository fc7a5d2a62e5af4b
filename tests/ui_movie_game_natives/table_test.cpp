// The movie table natively against its translation: the look-up and the
// loaded test through the table's states (empty, ids 2, 13 and 14, 13
// unloaded, reset, 2 loaded again, a 65th pair that doubled the array), a
// movie record ending at 2^32, and the reset with a graphics object that
// records where its four calls return.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game_fixture.h"
#include "support/fresh_heap.h"
#include "ui_movies/game_table.h"

namespace ui_movie_game_test {
namespace {

namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;
namespace mv = ui_movies::movie;

constexpr uint32_t kTable = tb::kAddress;
constexpr uint32_t kIds = test_support::kScratch + 0x300;  // the id and value words the calls point at
constexpr uint32_t kMovies = test_support::kScratch + 0x100000;  // movie records, 0x10000 apart
constexpr uint32_t kTopMovie = static_cast<uint32_t>((uint64_t{1} << 32) - mv::kBytes);
constexpr uint32_t kFakeCode = 0x82FF3000u;

uint32_t MovieFor(uint32_t id) { return kMovies + 0x10000 * id; }

class Table : public GameTest {
protected:
    Table() {
        for (uint32_t w = 0; w < 5; ++w) SetWord(kTable + 4 * w, 0);
        PPCContext ctx = Args({kTable});
        sub_8211B0E8(ctx, image_.base());  // 64 pairs, capacity 64
        SetWord(kTable + pt::kCount, 0);
    }
    uint32_t Array() const { return Word(kTable + pt::kArray); }
    uint32_t Count() const { return Word(kTable + pt::kCount); }
    void Set(uint32_t id, uint32_t value) {
        SetWord(kIds + 8, id);
        SetWord(kIds + 12, value);
        PPCContext ctx = Args({kTable, kIds + 8, kIds + 12});
        sub_8211C168(ctx, image_.base());
    }
    // A movie record for an id whose loaded word is `loaded`.
    void Load(uint32_t id, uint32_t loaded, uint32_t movie = 0) {
        if (movie == 0) movie = MovieFor(id);
        SetWord(movie + mv::kLoaded, loaded);
        Set(id, movie);
    }
    // Find and IsLoaded of each id in both forms; the native's answers.
    std::vector<uint32_t> LookUps(std::initializer_list<uint32_t> ids) {
        std::vector<uint32_t> out;
        for (const uint32_t id : ids) {
            SCOPED_TRACE(id);
            SetWord(kIds, id);
            out.push_back(static_cast<uint32_t>(ExpectSame(Args({kTable, kIds}), &sub_8211B3F0).native.r3));
            const PPCContext ctx = Args({id});
            // The translation's frame holds its return address and the id.
            const test_support::ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - 96, 96}}};
            out.push_back(static_cast<uint32_t>(ExpectSame(ctx, &sub_8211BE98, frame).native.r3));
        }
        return out;
    }

    test_support::FreshHeap heap_{image_};
};

TEST_P(Table, TheLookUpsFollowTheTableThroughItsStates) {
    // Find answers the default slot; IsLoaded 0 without reading a movie.
    EXPECT_EQ(LookUps({2}), (std::vector<uint32_t>{tb::kMissing, 0}));
    Load(2, 1);
    Load(13, 1);
    Load(14, 0);
    EXPECT_EQ(LookUps({13, 14, 7}), (std::vector<uint32_t>{Array() + 8 + 4, 1, Array() + 16 + 4, 0, tb::kMissing, 0}));
    Set(13, 0);  // unloaded: the pair stays with 0
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(LookUps({13, 2}), (std::vector<uint32_t>{Array() + 12, 0, Array() + 4, 1}));
    for (uint32_t i = 0; i < Count(); ++i) {  // the reset's pairs
        SetWord(Array() + 8 * i, tb::kNoId);
        SetWord(Array() + 8 * i + 4, 0);
    }
    // The key 0xFFFFFFFF is an ordinary key; its slots hold no movie.
    EXPECT_EQ(LookUps({2, tb::kNoId}), (std::vector<uint32_t>{tb::kMissing, 0, Array() + 4, 0}));
    Load(2, 1);  // appended as a fourth pair
    EXPECT_EQ(Count(), 4u);
    EXPECT_EQ(LookUps({2}), (std::vector<uint32_t>{Array() + 24 + 4, 1}));
    for (uint32_t id = 100; Count() < 65; ++id) Load(id, id & 1);
    EXPECT_EQ(Word(kTable + pt::kCapacity), 128u);
    const std::vector<uint32_t> last = LookUps({160});
    EXPECT_EQ(last, (std::vector<uint32_t>{Array() + 64 * 8 + 4, 0}));
}

TEST_P(Table, AMovieRecordEndingAtTheTopOfTheWindowIsRead) {
    Load(5, 1, kTopMovie);
    EXPECT_EQ(LookUps({5}), (std::vector<uint32_t>{Array() + 4, 1}));
    SetWord(kTopMovie + mv::kLoaded, 0);
    EXPECT_EQ(LookUps({5}), (std::vector<uint32_t>{Array() + 4, 0}));
}

TEST_P(Table, TheResetCallsTheGraphicsObjectAndClearsEveryPair) {
    constexpr uint32_t kGraphics = test_support::kScratch + 0x5000, kGraphicsTable = kGraphics + 0x100;
    constexpr uint32_t kDevice = kGraphics + 0x200, kDeviceTable = kGraphics + 0x300;
    constexpr uint32_t kSlot8 = kFakeCode, kSlot1 = kFakeCode + 0x10, kSlot2 = kFakeCode + 0x20;
    constexpr uint32_t kList = 0x4C157000u, kRenderer = 0x4E4E0000u;
    SetWord(tb::kGraphics, kGraphics);
    SetWord(kGraphics, kGraphicsTable);
    SetWord(kGraphicsTable + 4 * 8, kSlot8);
    SetWord(kDevice, kDeviceTable);
    SetWord(kDeviceTable + 4, kSlot1);
    SetWord(kDeviceTable + 8, kSlot2);
    fakes_.Bind(kSlot8, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
    fakes_.Bind(kSlot1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kList; });
    fakes_.Bind(kSlot2, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRenderer; });
    for (const uint32_t word : tb::kClearedWords) SetWord(word, kPattern);
    SetWord(tb::kScreenWord, kPattern);
    Load(2, 1);
    Load(13, 1);
    Load(14, 1);
    const PPCContext ctx = Args({});
    // The translation's frame is 112 bytes and keeps r30 and r31; the
    // native's is the title's 96.
    const test_support::ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - 112, 112}}};
    const auto outcome = ExpectSame(ctx, &sub_8211AD00, frame);
    EXPECT_EQ(outcome.native.r3, kRenderer);
    const std::vector<uint32_t> returns = {0x8211AD34u, 0x8211AD44u, 0x8211AD60u, 0x8211AD70u};
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 8u) << "four calls in each form";
    for (size_t form = 0; form < 2; ++form) {
        for (size_t k = 0; k < 4; ++k) {
            const auto& call = calls[4 * form + k];
            EXPECT_EQ(call.address, k == 1 ? kSlot1 : k == 3 ? kSlot2 : kSlot8) << form << k;
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.lr), returns[k]) << form << k;
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), k % 2 == 0 ? kGraphics : kDevice) << form << k;
        }
        // The native form's calls run in its 96-byte frame.
        if (form == 1) {
            EXPECT_EQ(calls[4].at_entry.r1, ctx.r1 - 96);
        }
    }
}

// The native's stores on the switch's own: the reset of a table read
// through the table's words.
TEST_P(Table, ResetMovieTableKeepsTheCountAndTheArray) {
    Load(2, 1);
    Load(13, 1);
    const uint32_t array = Array();
    ui_movies::ResetMovieTable(image_.base(), 0xD0D0D0D0u, 0xB0B0B0B0u);
    EXPECT_EQ(Word(tb::kRendererWord), 0xD0D0D0D0u);
    EXPECT_EQ(Word(tb::kListWord), 0xB0B0B0B0u);
    EXPECT_EQ(Array(), array);
    EXPECT_EQ(Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Word(array + 8 * i), tb::kNoId);
        EXPECT_EQ(Word(array + 8 * i + 4), 0u);
    }
    EXPECT_EQ(Word(array + 16), 0u) << "an uncounted pair stays";
}

INSTANTIATE_TEST_SUITE_P(BothSets, Table, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movie_game_test
