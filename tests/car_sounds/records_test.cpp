// The record array's life: CarSounds::Create builds seven records word for
// word (constructed, zeroed, constructed again, then index, engine factor
// and emitter), creates the reverb submix voice and gives it the first
// preset; the array that cannot be allocated and the submix creation that
// fails; CarSound::Stop, CarSounds::StopAll, CarSounds::Release and
// CarSound::VectorDelete; the array at the top of the 4 GiB window; and the
// silent stand-ins of the submix creation and the 3D calculation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "car_sounds_fixture.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"

// Runs the create, stop, release and delete functions on emulated big-endian memory, with fakes
// that log calls, allocations and frees, and then compares memory and logs with expected values.
// Fields are overwritten beforehand with poison, zero or a marker, so a store that was skipped or
// went astray shows up. A test that needs records runs sub_8210FE00 first, notes the matrix
// pointers while the array word still leads to them, and clears the call log so that only the next
// function's calls are counted. The real constructor declared here is called from inside a fake
// body, which lets a test look at a record just before it is built.
extern "C" void __real_sub_8210CC18(PPCContext& __restrict ctx, uint8_t* base);

namespace car_sounds_test {
namespace {

namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

// The twelve pools in the order Stop and Release stop them.
constexpr uint32_t kStopOrder[12] = {452, 536, 584, 676, 736, 840, 792, 888, 952, 1016, 1072, 1136};

class Records : public CarSoundsTest {
protected:
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) const {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < count; ++k) out.push_back(Byte(address + k));
        return out;
    }
    // Needs NoteMatrices first: matrices_.at(i) throws while the list is empty. The matrix address
    // goes into the expected bytes because it comes from the allocator and cannot be computed from
    // the index alone. A failed ASSERT leaves only this helper, so the calling test carries on.
    void ExpectCreated(uint32_t array) {
        for (uint32_t i = 0; i < cs::kRecordCount; ++i) {
            const uint32_t r = array + cs::kRecordSize * i;
            const std::vector<uint8_t> expected = CreatedRecord(Set(), r, i, matrices_.at(i));
            const std::vector<uint8_t> got = Bytes(r, cs::kRecordSize);
            for (uint32_t at = 0; at < cs::kRecordSize; ++at)
                ASSERT_EQ(got[at], expected[at]) << "record " << i << " byte +" << at;
        }
    }
    // Reads the pointer at +176 of each record through the array word. It has to run before
    // sub_8210F750, which sets that word to 0; the saved list is then what the frees are compared
    // with.
    void NoteMatrices() {
        matrices_.clear();
        for (uint32_t i = 0; i < cs::kRecordCount; ++i) matrices_.push_back(Word(Array() + cs::kRecordSize * i + 176));
    }
    std::vector<uint32_t> matrices_;
};

TEST_P(Records, CreateBuildsTheSevenRecordsWordForWord) {
    SetWord(cs::kArrayWord, kPoison);
    SetWord(cs::kClearedWord, kPoison);
    // A nonzero marker, so that the 0 seen at the creation call proves a store made before it.
    SetWord(cs::kSubmixWord, 0x1234u);
    // Each construction seen at its entry: the first seven on the allocator's
    // bytes, the second seven on a record the zeroing left all 0 with its
    // index byte not yet set.
    std::vector<uint32_t> constructed;
    std::vector<bool> zero_at_entry;
    fakes_.BindBody(fn::kConstruct, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t r = static_cast<uint32_t>(ctx.r3);
        constructed.push_back(r);
        bool zero = true;
        // The whole record has to be read before the real constructor runs, since that writes into
        // the same bytes.
        for (uint32_t k = 0; k < cs::kRecordSize; ++k) zero = zero && Byte(r + k) == 0;
        zero_at_entry.push_back(zero);
        __real_sub_8210CC18(ctx, base);
    });
    Run(&sub_8210FE00);

    // 8864 is a 16-byte header plus 7 records of 1264 bytes (8848).
    ASSERT_EQ(array_news_, std::vector<uint32_t>{8864});
    const uint32_t block = kBlocks;
    ASSERT_EQ(Array(), block + 16);
    EXPECT_EQ(Word(block), 7u);
    // Only the count word of the header is written; the other 12 bytes keep the allocator's fill.
    for (uint32_t k = 4; k < 16; ++k) EXPECT_EQ(Byte(block + k), 0xA5) << "header byte " << k;
    ASSERT_EQ(constructed.size(), 14u);
    for (uint32_t i = 0; i < 14; ++i) {
        // The modulo shows two full passes: calls 0 to 6 build records 0 to 6, and call 7 starts
        // again at record 0.
        EXPECT_EQ(constructed[i], Array() + cs::kRecordSize * (i % 7)) << i;
        EXPECT_EQ(zero_at_entry[i], i >= 7) << i;
    }
    // One 24-byte allocation per record, seven and not fourteen, although each record is
    // constructed twice.
    EXPECT_EQ(news_, std::vector<uint32_t>(7, 24u));
    NoteMatrices();
    // The array takes 0x22A0 bytes from kBlocks, so the next block on a 0x1000 boundary starts at
    // +0x3000, and each matrix gets its own step of 0x1000.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(matrices_[i], kBlocks + 0x3000u + 0x1000u * i) << i;
    ExpectCreated(Array());
    EXPECT_EQ(Word(cs::kClearedWord), 0u);

    // The submix voice: its word cleared before the creation, the creation
    // records as the table gives them, then the first preset.
    const std::vector<Call> creations = CallsTo(fn::kCreateSubmix);
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0].r4, cs::kSubmixWord);
    EXPECT_EQ(voice_word_at_creation_, 0u);
    const uint32_t sp = creations[0].r3;
    // The captured bytes start at the address passed in r3. Subtracting it turns the guest
    // pointers stored in the records into indexes, and at() throws if a pointer leaves the
    // captured range.
    const auto at = [&](uint32_t address) { return creation_.at(address - sp); };
    const auto word = [&](uint32_t address) {
        // Guest words are big-endian: the bytes 00 00 BB 80 give 48000.
        return uint32_t{at(address)} << 24 | uint32_t{at(address + 1)} << 16 | uint32_t{at(address + 2)} << 8 |
               at(address + 3);
    };
    EXPECT_EQ(at(sp + 0), 0);
    EXPECT_EQ(at(sp + 1), 1);
    EXPECT_EQ(at(sp + 2), 0);
    EXPECT_EQ(at(sp + 3), 0);
    EXPECT_EQ(word(sp + 4), 48000u);
    EXPECT_EQ(at(sp + 8), 0);
    EXPECT_EQ(at(sp + 9), 6);
    EXPECT_EQ(word(sp + 12), 0x82008010u);
    EXPECT_EQ(word(sp + 20), 0u);
    EXPECT_EQ(word(sp + 24), 0u);
    // From here the records are followed by pointer: +16 leads to the output record, its +4 to an
    // entry, that entry's +4 to the map record, and that record's +4 to the map.
    const uint32_t output = word(sp + 16);
    EXPECT_EQ(at(output), 1);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(at(output + 16 + 8 * k), 0) << k;
        EXPECT_EQ(at(output + 17 + 8 * k), k) << k;
        EXPECT_EQ(word(output + 20 + 8 * k), K(w::kOne)) << k;
    }
    const uint32_t entry = word(output + 4);
    EXPECT_EQ(word(entry), 0u);
    const uint32_t map_record = word(entry + 4);
    EXPECT_EQ(at(map_record), 6);
    const uint32_t map = word(map_record + 4);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(at(map + 8 * k), k);
        EXPECT_EQ(at(map + 8 * k + 1), k);
        // Index 2 is the only one of the six that gets the zero word.
        EXPECT_EQ(word(map + 8 * k + 4), k == 2 ? K(w::kZero) : K(0x82002208u)) << k;
    }
    EXPECT_EQ(Word(cs::kSubmixWord), kVoice);
    EXPECT_EQ(CallsTo(fn::kOutputMix), (std::vector<Call>{{fn::kOutputMix, kVoice, 0, 1, 3}}));
    EXPECT_EQ(preset_pairs_, (std::vector<uint32_t>{0x82616638u, 48}));
    // Address 0 still holding poison shows that nothing was written there through a null pointer.
    EXPECT_EQ(Word(0), kPoison);
}

TEST_P(Records, CreateWithNoMemoryStoresZeroBuildsNothingAndSaysSo) {
    SetWord(cs::kArrayWord, kPoison);
    fail_array_ = true;
    test_support::LogFileCapture log("qel_car_sounds", "error");
    Run(&sub_8210FE00);
    EXPECT_EQ(Array(), 0u);
    EXPECT_TRUE(news_.empty());
    // Building from a null array would write the 0x22A0 bytes from address 0 up; the 0x4000 bytes
    // checked here cover that span.
    for (uint32_t at = 0; at < 0x4000; at += 4) ASSERT_EQ(Word(at), kPoison) << at;
    const std::string text = log.Text();
    const std::string line = "CarSounds::Create: no memory for the seven car sound records (8864 bytes); the cars run silent";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // First and last match being equal means the line was logged once. Two failed searches would
    // be equal as well, so this relies on the check above.
    EXPECT_EQ(text.find(line), text.rfind(line));
    // The submix voice is made all the same.
    EXPECT_EQ(CallsTo(fn::kCreateSubmix).size(), 1u);
    EXPECT_EQ(CallsTo(fn::kOutputMix).size(), 1u);

    // What reaches the array finds none.
    ClearCalls();
    Run(&sub_8210F7C8);
    EXPECT_TRUE(Calls().empty());
    Run(&sub_8210F750);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].address, fn::kVoiceRelease);
    EXPECT_EQ(Calls()[0].r3, kVoice);
    EXPECT_TRUE(array_deletes_.empty());
    EXPECT_EQ(Word(0), kPoison);
}

TEST_P(Records, AFailedSubmixCreationLeavesNoVoiceAndNoMix) {
    SetWord(cs::kSubmixWord, 0x1234u);
    create_voice_ = false;
    Run(&sub_8210FE00);
    // The marker is gone although the creation failed, because the word is cleared before the
    // call.
    EXPECT_EQ(Word(cs::kSubmixWord), 0u);
    EXPECT_TRUE(CallsTo(fn::kOutputMix).empty());
    ClearCalls();
    Run(&sub_8210F750);
    EXPECT_TRUE(CallsTo(fn::kVoiceRelease).empty());
    // 7 records times 12 pools: the records are stopped with or without a voice.
    EXPECT_EQ(CallsTo(fn::kPoolStopAll).size(), 84u);
}

TEST_P(Records, StopStopsTwelvePoolsInOrderAndMakesTheRecordIdle) {
    SetWord(kRecordAt + rec::kActive, 1);
    Run(&sub_8210E218, kRecordAt);
    std::vector<Call> expected;
    for (const uint32_t pool : kStopOrder) expected.push_back({fn::kPoolStopAll, kRecordAt + pool, 0, 0, 0});
    const std::vector<Call> got = Calls();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].r3, expected[k].r3) << k;
    EXPECT_EQ(Word(kRecordAt + rec::kActive), 0u);
}

TEST_P(Records, StopAllStopsEveryRecord) {
    Run(&sub_8210FE00);
    const uint32_t array = Array();
    for (uint32_t i = 0; i < 7; ++i) SetWord(array + 1264 * i + rec::kActive, 1);
    ClearCalls();
    Run(&sub_8210F7C8);
    const std::vector<Call> got = CallsTo(fn::kPoolStopAll);
    ASSERT_EQ(got.size(), 84u);
    for (uint32_t i = 0; i < 7; ++i) {
        // Call 12 * i + k belongs to pool k of record i. For i = 2 and k = 3 that is call 27, on
        // array + 2528 + 676.
        for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(got[12 * i + k].r3, array + 1264 * i + kStopOrder[k]) << i << " " << k;
        EXPECT_EQ(Word(array + 1264 * i + rec::kActive), 0u) << i;
    }
    EXPECT_EQ(got.size(), Calls().size());
}

TEST_P(Records, ReleaseStopsFreesDestroysAndClearsTheArrayWord) {
    Run(&sub_8210FE00);
    const uint32_t array = Array();
    NoteMatrices();
    // The destructors' work shows on class words a test scribbled over.
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t r = array + 1264 * i;
        // Construction has already set these class words, so they are zeroed here; finding them
        // set again after the release can then only come from the destructors.
        for (const uint32_t pool : kStopOrder) SetWord(r + pool, 0);
        SetWord(r + 408, 0);
        SetWord(r + 492, 0);
        SetWord(r + rec::kActive, 1);
    }
    ClearCalls();
    Run(&sub_8210F750);
    const std::vector<Call> got = Calls();
    ASSERT_EQ(got.size(), 85u);
    for (uint32_t i = 0; i < 7; ++i)
        for (uint32_t k = 0; k < 12; ++k) {
            EXPECT_EQ(got[12 * i + k].address, fn::kPoolStopAll);
            EXPECT_EQ(got[12 * i + k].r3, array + 1264 * i + kStopOrder[k]) << i << " " << k;
        }
    // The voice goes last, after the 84 pool stops.
    EXPECT_EQ(got[84].address, fn::kVoiceRelease);
    EXPECT_EQ(got[84].r3, kVoice);
    std::vector<uint32_t> freed = matrices_;
    // The matrices are freed in record order and the block after them. The block starts 16 bytes
    // before the first record, and that is the address the allocator gave out.
    freed.push_back(array - 16);
    EXPECT_EQ(array_deletes_, freed);
    EXPECT_TRUE(deletes_.empty());
    for (uint32_t i = 0; i < 7; ++i) {
        const uint32_t r = array + 1264 * i;
        for (const uint32_t pool : kStopOrder) EXPECT_EQ(Word(r + pool), cs::pool::kClass) << i << " +" << pool;
        EXPECT_EQ(Word(r + 408), cs::layer::kClass);
        EXPECT_EQ(Word(r + 492), cs::layer::kClass);
        EXPECT_EQ(Word(r + rec::kActive), 0u);
    }
    EXPECT_EQ(Array(), 0u);
    // A late StopAll finds no records.
    ClearCalls();
    Run(&sub_8210F7C8);
    EXPECT_TRUE(Calls().empty());
}

// CarSound::VectorDelete by its flags, over an array whose header counts two.
class VectorDeletes : public Records {};

TEST_P(VectorDeletes, ByItsFlags) {
    // Bit 2 selects the array form, which takes the count from the header and returns the block's
    // address even when nothing is freed. Bit 1 asks for the free. Without bit 2 one record is
    // destroyed and its own address returned.
    struct Row {
        uint32_t flags;
        uint32_t destroyed;  // records whose class words come back
        bool array_freed, one_freed;
        uint32_t result_offset;  // from the records' address
    };
    const Row c = std::vector<Row>{
        {3, 2, true, false, uint32_t(-16)},
        {2, 2, false, false, uint32_t(-16)},
        {1, 1, false, true, 0},
        {0, 1, false, false, 0},
    }[Case()];
    const uint32_t records = kRecordAt + 16;
    SetWord(kRecordAt, 2);
    // Three zeroed records against a count of two: the third shows that destruction stops at the
    // count.
    Fill(records, 3 * cs::kRecordSize, 0);
    const uint32_t r3 = Run(&sub_8210DCA8, records, c.flags);
    EXPECT_EQ(r3, records + c.result_offset);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t r = records + cs::kRecordSize * i;
        const bool back = i < c.destroyed;
        for (const uint32_t pool : kStopOrder) EXPECT_EQ(Word(r + pool), back ? cs::pool::kClass : 0u) << i << " +" << pool;
        EXPECT_EQ(Word(r + 408), back ? cs::layer::kClass : 0u);
        EXPECT_EQ(Word(r + 492), back ? cs::layer::kClass : 0u);
        // Nothing else of a record is written.
        uint32_t others = 0;
        for (uint32_t at = 0; at < cs::kRecordSize; at += 4)
            if (Word(r + at) != 0) ++others;
        // 12 pool and 2 layer class words make 14. The record was all zero before, so a higher
        // count would mean another field was written.
        EXPECT_EQ(others, back ? 14u : 0u);
    }
    // The zeroed records have no matrix pointer at +176, so the block is the only array free that
    // can appear.
    EXPECT_EQ(array_deletes_, c.array_freed ? std::vector<uint32_t>{kRecordAt} : std::vector<uint32_t>{});
    EXPECT_EQ(deletes_, c.one_freed ? std::vector<uint32_t>{records} : std::vector<uint32_t>{});
}

TEST_P(Records, TheArrayEndingAtTheTopOfTheWindow) {
    // The subtraction is done in 64 bits because 0x100000000 does not fit in 32; the block lands
    // at 0xFFFFDD60.
    const uint32_t block = static_cast<uint32_t>(0x100000000ull - cs::kArrayBytes);
    array_block_at_ = block;
    Run(&sub_8210FE00);
    ASSERT_EQ(Array(), block + 16);
    EXPECT_EQ(Word(block), 7u);
    NoteMatrices();
    ExpectCreated(block + 16);
    const uint32_t last = block + 16 + 6 * cs::kRecordSize;
    // The last record starts at 0xFFFFFB10 and ends exactly at 4 GiB. In 32 bits that end is 0, so
    // a loop comparing addresses against it with "less than" would never run.
    EXPECT_EQ(static_cast<uint64_t>(last) + cs::kRecordSize, 0x100000000ull);
    ClearCalls();
    Run(&sub_8210F750);
    const std::vector<Call> stops = CallsTo(fn::kPoolStopAll);
    ASSERT_EQ(stops.size(), 84u);
    EXPECT_EQ(stops.back().r3, last + 1136);
    EXPECT_EQ(array_deletes_.back(), block);
    EXPECT_EQ(Word(last + 1248), 0u);
    EXPECT_EQ(Word(last + 1136), cs::pool::kClass);
    // A write just past the array would wrap round to address 0.
    EXPECT_EQ(Word(0), kPoison);
}

// The silent stand-ins: the creation leaves the out word and answers a
// failure; the 3D calculation writes zero gains, a zero reverb level and the
// one word as the Doppler factor, by its flags.
TEST_P(Records, TheStandInsAnswerSilence) {
    SetWord(kRecordAt, 0x1234u);
    const uint32_t r3 = Run(&sub_8245A7C8, kRecordAt + 64, kRecordAt);
    // 0x80004005 is E_FAIL, the general failure HRESULT.
    EXPECT_EQ(r3, 0x80004005u);
    EXPECT_EQ(Word(kRecordAt), 0x1234u);

    struct Case {
        uint32_t flags, source, destination;
        uint32_t zeroed;  // matrix words written
        bool reverb, doppler;
    };
    // Flag 1 zeroes source times destination words, 2 * 6 = 12, up to a limit of 64. In the last
    // case the product is 2^32, which is 0 in 32 bits, yet 64 words are still expected. 61 is 0x3D
    // and so contains both 1 and 0x30.
    for (const Case c : {Case{61, 1, 6, 6, true, true}, Case{0, 1, 6, 0, false, false}, Case{1, 2, 6, 12, false, false},
                         Case{0x30, 1, 6, 0, true, true}, Case{1, 0x10000, 0x10000, 64, false, false}}) {
        const uint32_t results = kRecordAt + 0x100, matrix = kRecordAt + 0x200;
        Fill(results, 48);
        // 0x200 bytes are 128 words, twice the limit, so a write beyond word 64 would be seen.
        Fill(matrix, 0x200);
        SetWord(results + 0, matrix);
        SetWord(results + 8, c.source);
        SetWord(results + 12, c.destination);
        Run(&sub_82481880, [&](PPCContext& ctx) {
            ctx.r3 = cs::k3DHandle;
            ctx.r4 = kRecordAt + 4;
            ctx.r5 = kRecordAt + 52;
            ctx.r6 = c.flags;
            ctx.r7 = results;
        });
        for (uint32_t k = 0; k < 128; ++k) EXPECT_EQ(Word(matrix + 4 * k), k < c.zeroed ? 0u : kPoison) << c.flags << " " << k;
        EXPECT_EQ(Word(results + 24), c.reverb ? 0u : kPoison);
        EXPECT_EQ(Word(results + 28), c.doppler ? K(w::kOne) : kPoison);
        for (const uint32_t other : {4u, 16u, 20u, 32u, 36u, 40u, 44u}) EXPECT_EQ(Word(results + other), kPoison) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Records, BothSets(), ParamName);
// The 4 must match the number of rows in the test's table, which Case() indexes unchecked.
INSTANTIATE_TEST_SUITE_P(Flags, VectorDeletes, BothSetsFor(4), ParamName);

}  // namespace
}  // namespace car_sounds_test
