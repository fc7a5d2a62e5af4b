// The fixed render-state chunks and the handler component's two recorders:
// the chunks read back from the list, the one-slot reservations they cost,
// where the owner's recorders write, the chunk-table adds in call order, and
// what a full list leaves.
#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chunk_decoder.h"
#include "command_list/chunk_table_recorder.h"
#include "command_list/flags.h"
#include "command_list/list_fixture.h"
#include "handler_fixture.h"
#include "interpolation/flags.h"
#include "support/differential.h"

namespace handler_test {
namespace {
namespace QEL_TEST_UNIT {

using command_list_test::ChunkTableRecorder;
using command_list_test::kBuffer;
using command_list_test::kListRecord;
using command_list_test::MakeList;
using command_list_test::ReadList;

// Title constants, with values no copy of the real ones would hold.
constexpr uint32_t kOneBits = 0x3F7FFFFEu, kZeroBits = 0x3DCCCCCDu;
// The two bias words differ in the sign bit alone, so swapping them shows up as f(F18) and f(F1C)
// trading places in chunk 8.
constexpr uint32_t kBiasABits = 0x3A83126Fu, kBiasBBits = 0xBA83126Fu, kMipBiasBits = 0xBF400000u;
constexpr uint32_t kVertexShaderObject = 0x4A000100u, kPixelShaderObject = 0x4B000200u;
constexpr uint32_t kTargetSet = 0x4C000000u;

// Labels the decoder prints in place of raw words. The keys must stay distinct, because a map
// keeps one entry per key and two constants with the same bits would read back under one name.
const std::map<uint32_t, std::string> kNames = {
    {kOneBits, "f(A30)"},  {kZeroBits, "f(A34)"},  {kBiasABits, "f(F18)"}, {kBiasBBits, "f(F1C)"},
    {kMipBiasBits, "f(mip)"}, {kVertexShaderObject, "vs"}, {kPixelShaderObject, "ps"}};

// The number in brackets is the command's entry count and must follow the entries listed: four
// samplers with four states each, plus five states on sampler 6, give 4 * 4 + 5 = 21.
std::string SamplerSetA() {
    std::string text = "2[21]";
    for (int s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        text += " " + n + ".28=f(mip) " + n + ".20=1 " + n + ".16=1 " + n + ".24=1";
    }
    return text + " 6.20=1 6.16=1 6.24=2 6.0=2 6.4=2";
}
// Three states on each of four samplers and two on sampler 6: 4 * 3 + 2 = 14 entries.
std::string SamplerSetB() {
    std::string text = "2[14]";
    for (int s = 0; s < 4; ++s) {
        const std::string n = std::to_string(s);
        text += " " + n + ".20=0 " + n + ".16=0 " + n + ".24=2";
    }
    return text + " 6.0=2 6.4=2";
}
// What the recorder in owner slot 5 writes. A command costs one slot for its header and one per
// entry, so these take (1 + 8) + (1 + 12) + (1 + 1) = 24 slots.
const std::vector<std::string> kSequenceA = {
    "2[8] 0.0=2 0.4=2 1.0=2 1.4=2 2.0=2 2.4=2 3.0=2 3.4=2",
    "2[12] 0.20=0 0.16=0 0.24=2 1.20=0 1.16=0 1.24=2 2.20=0 2.16=0 2.24=2 3.20=0 3.16=0 3.24=2", "1[1] 324=0"};
// What the recorder in owner slot 6 writes: two commands of a header and one 16-byte entry each,
// so 4 slots. The payloads are the two byte runs the fixture stores at 0x8265ED20 and 0x8265ED30.
const std::vector<std::string> kSequenceB = {"7[1] 15601 101112131415161718191A1B1C1D1E1F",
                                             "7[1] 1014C01 202122232425262728292A2B2C2D2E2F"};

// Takes the first list by value, so the shared constants stay as they are when commands are
// appended to a copy.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A header and four entries, so 5 of the slots counted for chunks 4 and 8.
const std::string kBind = "23[4] 0=0 1=0 2=0 3=0";
const std::string kShaderPassStates = "1[10] 60=1 96=0 40=0 48=0 52=0 44=6 308=1 312=1 316=1 320=1";
const std::string kPlainStates = "1[12] 60=0 96=0 100=0 104=6 40=0 48=0 52=0 44=6 308=0 312=0 316=0 320=0";

// One expected chunk. The table built from these must stay in recording order without gaps,
// because the slot test pairs row c with decoded chunk c and does not look at the chunk number.
struct ChunkCase {
    int chunk;
    // Two slots frame the chunk, and each command adds a header and its entries. Chunk 15 holds
    // one command with two entries: 2 + 1 + 2 = 5. Slots taken by the owner's recorders are left
    // out, as is the block behind the clear in chunk 1.
    uint32_t own_slots;  // one-slot reservations of its own
    std::vector<std::string> commands;  // with the owner's recorders' commands
};

const std::vector<ChunkCase> kChunks = {
    {1, 5, {"29[1] 8F", "26[1] rects 0 flags 49 colour FF000000 depth f(A34) stencil 0"}},
    {2, 37, Join({"1[12] 60=0 96=0 100=0 104=4 40=1 48=1 52=0 44=6 308=0 312=0 316=0 320=0", SamplerSetA()},
                 kSequenceA)},
    {3, 15, Join({"1[12] 60=1 96=1 100=0 104=4 40=1 48=1 52=0 44=6 308=1 312=1 316=1 320=1"}, kSequenceA)},
    {4, 13, {"34[1]", kBind, "8[1] vs", "9[1] 0"}},
    {5, 4, {"35[1]"}},
    {6, 30, Join(Join({kShaderPassStates, SamplerSetB()}, kSequenceB), {"30[1] 0,0 1280x720 z f(A34)..f(A30)"})},
    {7, 28, Join({kShaderPassStates, SamplerSetB()}, kSequenceB)},
    {8, 25, {"34[1]", kBind, "8[1] vs", "9[2] ps 0",
             "1[10] 60=1 96=1 100=0 104=6 40=1 48=1 52=0 44=6 208=f(F1C) 204=f(F18)"}},
    {9, 5, {"1[2] 208=f(A34) 204=f(A34)"}},
    {10, 4, {"35[1]"}},
    {11, 16, {"8[1] vs", "9[1] ps", "1[9] 60=0 96=1 100=0 104=6 40=0 48=1 52=0 44=6 212=1"}},
    {12, 4, {"1[1] 212=2"}},
    {13, 4, {"1[1] 212=4"}},
    {14, 4, {"1[1] 212=8"}},
    {15, 5, {"1[2] 212=15 40=1"}},
    {16, 4, {"1[1] 40=0"}},
    {17, 37, Join({kPlainStates, SamplerSetA()}, kSequenceA)},
    {18, 37, Join({kPlainStates, SamplerSetA()}, kSequenceA)},
};

// Chunk and key of every add, in call order.
const std::vector<std::pair<int, uint32_t>> kAdds = {
    {17, 157}, {4, 162},  {5, 162},  {2, 50},   {2, 56},   {2, 62},   {2, 68},   {2, 74},   {2, 80},   {2, 86},
    {2, 92},   {2, 98},   {18, 103}, {2, 161},  {2, 167},  {2, 151},  {3, 153},  {7, 155},  {3, 52},   {3, 58},
    {3, 64},   {3, 70},   {3, 76},   {3, 82},   {3, 88},   {3, 94},   {3, 100},  {3, 269},  {6, 597},  {6, 123},
    {6, 603},  {8, 16},   {9, 20},   {10, 21},  {11, 4},   {12, 6},   {13, 8},   {14, 10},  {15, 12},  {16, 13},
    {8, 41},   {9, 45},   {10, 46},  {11, 29},  {12, 31},  {13, 33},  {14, 35},  {15, 37},  {16, 38},  {17, 378},
    {4, 383},  {5, 385},  {2, 382},  {2, 388},  {2, 372},  {3, 374},  {7, 376},  {3, 490},
};

// Sum of the own_slots column; the slot test adds the column up again and compares.
constexpr uint32_t kOwnSlots = 277;
// Reserved as one block while chunk 1 is recorded, so it moves the list's used count without being
// a one-slot reservation.
constexpr uint32_t kClearBlockSlots = 18;

// Builds the guest world the function walks: owner, then interface, then graphics object, then
// list and chunk table. The constructor leaves the real recorders in owner slots 5 and 6; a test
// that wants bare slot counts swaps them out before the call.
class StateChunks : public HandlerTest {
protected:
    StateChunks() {
        Write<uint32_t>(0x82000A30u, kOneBits);
        Write<uint32_t>(0x82000A34u, kZeroBits);
        Write<uint32_t>(0x82000F18u, kBiasABits);
        Write<uint32_t>(0x82000F1Cu, kBiasBBits);
        Write<uint32_t>(0x8296B8F4u, kMipBiasBits);
        Write<uint32_t>(0x8266D08Cu, kTargetSet);
        for (uint32_t i = 0; i < 16; ++i) {
            // Each byte differs from its neighbours and the two runs do not overlap, so a shifted,
            // reordered or swapped copy changes the decoded text of the second recorder's
            // commands.
            Write<uint8_t>(0x8265ED20u + i, static_cast<uint8_t>(0x10 + i));
            Write<uint8_t>(0x8265ED30u + i, static_cast<uint8_t>(0x20 + i));
        }
        // Room for 1000 slots is ample: a full recording takes 399.
        MakeList(image_, kListRecord, 1000);
        table_ = std::make_unique<ChunkTableRecorder>(image_, fakes_, Scratch(16), Scratch(32), Fake(""));
        // Slot 1 of this object answers with the list and slot 2 with the chunk table. Slot 0
        // holds no function. The fakes have empty names, so these lookups leave no trace in log_
        // and tests can compare the log exactly.
        const uint32_t graphics = Object({0, Fake("", [](PPCContext& ctx, uint8_t*) { ctx.r3 = kListRecord; }),
                                          Fake("", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = table_->object(); })});
        // The owner reaches the graphics object through slot 3, at byte 12 of this class table.
        // The test without a list replaces that same word.
        const uint32_t interface = Object({0, 0, 0, Fake("", [graphics](PPCContext& ctx, uint8_t*) {
                                                       ctx.r3 = graphics;
                                                   })});
        BindAt(0x825896D8u, "", [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, 0u);
            ctx.r3 = kVertexShaderObject;
        });
        BindAt(0x82589700u, "", [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, 0u);
            ctx.r3 = kPixelShaderObject;
        });
        // Logs the five arguments instead of drawing, so the log shows both what was passed and
        // when the pass ran relative to the base chunk.
        BindAt(0x8209B3D0u, "", [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("full-screen pass " + Hex(ctx.r3) + " " + Hex(ctx.r4) + " " + std::to_string(ctx.r5) + " " +
                           std::to_string(ctx.r6) + " " + std::to_string(ctx.r7));
        });
        BindAt(0x82589990u, "base chunk");
        // The owner: the handler component's table with its two recorders.
        owner_ = Scratch(48);
        // The first word is the class table and the second the interface. Slots 5 and 6 of that
        // table are then filled with guest addresses, which the lookup table has to map to the
        // translated functions before a virtual call can reach them.
        Write<uint32_t>(owner_, 0x82000F20u);
        Write<uint32_t>(owner_ + 4, interface);
        Write<uint32_t>(0x82000F20u + 4 * 5, 0x82096030u);
        Write<uint32_t>(0x82000F20u + 4 * 6, 0x82096360u);
        image_.PlaceInLookupTable(0x82096030u, &sub_82096030);
        image_.PlaceInLookupTable(0x82096360u, &sub_82096360);
    }

    // Owner slots 5 and 6 as fakes that record nothing but where they were called.
    void UseFakeRecorders() {
        // Overwrites the slots the constructor filled, so this must run before the function under
        // test. The fakes reserve nothing, which leaves the used count to the caller's own
        // reservations.
        for (uint32_t slot : {5u, 6u}) {
            Write<uint32_t>(0x82000F20u + 4 * slot, Fake("", [this, slot](PPCContext& ctx, uint8_t*) {
                                EXPECT_EQ(ctx.r3, owner_);
                                EXPECT_EQ(ctx.r4, kListRecord);
                                owner_calls_.push_back({slot, ReadList(image_, kListRecord).used});
                            }));
        }
    }

    // Replaces each add's chunk header address with the 1-based position of that chunk in the
    // decoded list. An add whose header matches no decoded chunk keeps 0, so it cannot pass for a
    // real one in a comparison.
    std::vector<std::pair<int, uint32_t>> AddsByChunk(const std::vector<DecodedChunk>& chunks) const {
        std::vector<std::pair<int, uint32_t>> adds;
        for (const auto& add : table_->adds()) {
            int chunk = 0;
            for (size_t c = 0; c < chunks.size(); ++c)
                if (chunks[c].header == add.header) chunk = static_cast<int>(c + 1);
            adds.push_back({chunk, add.key});
        }
        return adds;
    }

    std::unique_ptr<ChunkTableRecorder> table_;
    uint32_t owner_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> owner_calls_;  // slot, used count at the call
};

class Chunk : public StateChunks, public testing::WithParamInterface<ChunkCase> {};

// Each case repeats the whole recording on a new fixture and compares one chunk, so a failure
// names the chunk. Decoder errors are checked first, since a misread command could shift those
// after it.
TEST_P(Chunk, ReadsBackAsRecorded) {
    Call(&sub_82096418, owner_);
    ChunkDecoder decoder(image_, kNames);
    const auto chunks = decoder.Decode(kBuffer, 18);
    EXPECT_EQ(decoder.errors, std::vector<std::string>{});
    ASSERT_EQ(chunks.size(), 18u);
    EXPECT_EQ(chunks[GetParam().chunk - 1].commands, GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(All, Chunk, testing::ValuesIn(kChunks),
                         [](const testing::TestParamInfo<ChunkCase>& info) {
                             return "Chunk" + std::to_string(info.param.chunk);
                         });

// With the recorders faked, the used count at each owner call gives its exact position. Chunk 1
// takes 5 slots and the block 18, so chunk 2 begins at 23 and its end slot is 23 + 37 - 1 = 59,
// where the first call is expected. In chunk 6 the viewport's two slots and the end slot follow
// the call: 122 - 3 = 119.
TEST_F(StateChunks, EachOwnSlotIsOneReservationAndTheOwnerRecordsWhereItsChunksSay) {
    UseFakeRecorders();
    Call(&sub_82096418, owner_);
    EXPECT_EQ(ReadList(image_, kListRecord).used, kOwnSlots + kClearBlockSlots);
    ChunkDecoder decoder(image_, kNames);
    const auto chunks = decoder.Decode(kBuffer, 18);
    ASSERT_EQ(chunks.size(), 18u);
    uint32_t total = 0;
    for (size_t c = 0; c < 18; ++c) {
        EXPECT_EQ(chunks[c].slots, kChunks[c].own_slots) << "chunk " << c + 1;
        total += chunks[c].slots;
    }
    EXPECT_EQ(total, kOwnSlots);
    // Recorder A inside chunks 2, 3, 17 and 18 before their end slot; recorder
    // B inside chunks 6 and 7, in chunk 6 before its viewport.
    EXPECT_EQ(owner_calls_, (std::vector<std::pair<uint32_t, uint32_t>>{
                                {5, 59}, {5, 74}, {6, 119}, {6, 149}, {5, 257}, {5, 294}}));
}

TEST_F(StateChunks, AddsFiftyEightEntriesInOrderThenThePassAndTheBaseChunk) {
    Call(&sub_82096418, owner_);
    ChunkDecoder decoder(image_, kNames);
    const auto chunks = decoder.Decode(kBuffer, 18);
    ASSERT_EQ(chunks.size(), 18u);
    EXPECT_EQ(AddsByChunk(chunks), kAdds);
    EXPECT_EQ(table_->wrong_tables(), 0);
    // Comparing bits instead of floats rules out a value that is merely close.
    for (const auto& add : table_->adds()) EXPECT_EQ(std::bit_cast<uint32_t>(add.value), kZeroBits);
    EXPECT_EQ(log_, (std::vector<std::string>{"full-screen pass 4C000000 " + Hex(kListRecord) + " 150 602 121",
                                              "base chunk"}));
}

// Entered with both flush bits set, as vector code leaves them: every add
// still passes the zero word's single exactly in f1, a denormal included.
TEST_F(StateChunks, TheAddsPassTheZeroWordExactlyWhenEnteredWithTheFlushBitsSet) {
    // A denormal single, 5 * 2^-149 or 1.25 * 2^-147. Widened to double it is an ordinary number
    // with exponent field 1023 - 147 = 0x36C and fraction 0.25, hence the 0x36C4000000000000
    // expected below. Flushing it at any point would give zero.
    Write<uint32_t>(0x82000A34u, 0x00000005u);
    std::vector<uint64_t> passed;
    const uint32_t table = Read<uint32_t>(table_->object());
    // Replaces the table's add slot, so the adds reach this lambda and no longer the recorder. It
    // keeps f1 as raw double bits, before any conversion could alter them.
    Write<uint32_t>(table + 4 * ChunkTableRecorder::kSlotAdd, Fake("", [&passed](PPCContext& ctx, uint8_t*) {
                        passed.push_back(std::bit_cast<uint64_t>(ctx.f1));
                    }));
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = owner_;
    ctx.lr = kCallerReturn;
    // The mode has to be set on the very context the function receives, which is why this test
    // does not go through Call.
    guest::SetFlushMode(ctx);
    sub_82096418(ctx, base());
    // Puts the host's floating-point control back before anything else runs on this thread; the
    // register would otherwise keep the flush mode.
    _mm_setcsr(test_support::kDefaultFpControl);
    ASSERT_EQ(passed.size(), kAdds.size());
    for (size_t i = 0; i < passed.size(); ++i) EXPECT_EQ(passed[i], 0x36C4000000000000ull) << "add " << i;
}

TEST_F(StateChunks, SetsTheDrawingWordsAndClosesTheChunk) {
    Call(&sub_82096418, owner_);
    EXPECT_EQ(Read<uint32_t>(0x8296B90Cu), 168u);
    EXPECT_EQ(Read<uint32_t>(0x8296B900u), 270u);
    EXPECT_EQ(Read<uint32_t>(0x8296B908u), 163u);
    EXPECT_EQ(Read<uint8_t>(kListRecord + command_list::kOpenFlag), 0);
    EXPECT_EQ(Read<uint32_t>(command_list::kOpenChunkCount), 0u);
    // The slots are 16 bytes each: 277 own, 18 in the block, four runs of the first recorder at 24
    // and two of the second at 4, together 399. With the last chunk closed, the write base and the
    // chunk end meet there.
    const uint32_t end = kBuffer + 16 * (kOwnSlots + kClearBlockSlots + 4 * 24 + 2 * 4);
    EXPECT_EQ(Read<uint32_t>(kListRecord + command_list::kWriteBase), end);
    EXPECT_EQ(Read<uint32_t>(kListRecord + command_list::kChunkEnd), end);
}

TEST_F(StateChunks, ARefusedOpenLeavesTheRecordingInTheOpenChunk) {
    Write<uint32_t>(command_list::kOpenChunkCount, 1);  // some other list's chunk is open
    Write<uint8_t>(kListRecord + command_list::kOpenFlag, 1);
    Call(&sub_82096418, owner_);
    // The refusal does not cut the recording short: all 58 adds are still made.
    EXPECT_EQ(table_->adds().size(), kAdds.size());
    EXPECT_EQ(Read<uint32_t>(command_list::kOpenChunkCount), 0u) << "the close counts the open chunk down";
}

// With the recorders faked the first three chunks need 5 + 18 + 37 + 15 = 75 slots, so a capacity
// of 80 runs out inside chunk 4. The function must carry on to the end without storing through the
// null slot address.
TEST_F(StateChunks, AFullListWritesNothingThroughARefusedSlotAndAddsOnlyWholeChunks) {
    UseFakeRecorders();
    // Chunks 1 to 3 take 75 slots; chunk 4 runs into the capacity.
    MakeList(image_, kListRecord, 80);
    Call(&sub_82096418, owner_);
    // A store through a refused slot would land at a small offset from guest address 0, so this
    // range has to remain zero.
    for (uint32_t a = 0; a < 0x400; a += 4) ASSERT_EQ(Read<uint32_t>(a), 0u) << "written through address 0 at " << a;
    ChunkDecoder decoder(image_, kNames);
    const auto chunks = decoder.Decode(kBuffer, 3);
    ASSERT_EQ(chunks.size(), 3u);
    std::vector<std::pair<int, uint32_t>> whole;
    // Keeps the expected adds of chunks 1 to 3 in call order. An add for the cut-off chunk 4 or a
    // later one would appear as chunk 0 and break the match.
    std::copy_if(kAdds.begin(), kAdds.end(), std::back_inserter(whole), [](const auto& add) { return add.first <= 3; });
    EXPECT_EQ(AddsByChunk(chunks), whole);
    EXPECT_EQ(ReadList(image_, kListRecord).used, 79u);
    EXPECT_EQ(log_.back(), "base chunk") << "the pass and the base chunk are still recorded";
}

TEST_F(StateChunks, TheNativeCommandListLeavesTheSameMemory) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = owner_;
    ctx.lr = kCallerReturn;
    // Leaves the 0x800 bytes below the entry stack pointer out of the comparison, as leftovers of
    // finished calls there are not part of the result.
    const test_support::ScratchMask stack{{{static_cast<uint32_t>(ctx.r1) - 0x800, 0x800}}};
    EXPECT_SAME_FORMS(image_, ctx, &sub_82096418, FLAGS_native_command_list_storage_(), stack);
    EXPECT_SAME_FORMS(image_, ctx, &sub_82096418, FLAGS_native_allocate_slots_storage_(), stack);
}

TEST_F(StateChunks, WithoutAListNothingIsRecorded) {
    MakeList(image_, kListRecord, 1000);
    const uint32_t interface = Read<uint32_t>(owner_ + 4);
    // The same graphics object as in the fixture, except that slot 1 now answers with no list. The
    // chunk table is still available, so an add made regardless would be noticed.
    const uint32_t graphics = Object({0, Fake("", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }),
                                      Fake("", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = table_->object(); })});
    Write<uint32_t>(Read<uint32_t>(interface) + 12, Fake("", [graphics](PPCContext& ctx, uint8_t*) {
                        ctx.r3 = graphics;
                    }));
    Call(&sub_82096418, owner_);
    EXPECT_TRUE(table_->adds().empty());
    // Unlike with a full list, the full-screen pass and the base chunk are skipped too.
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Read<uint32_t>(0x8296B90Cu), 0u);
}

// Calls both recorders directly, with the list in r4. The used count runs on from the first to the
// second, 24 and then 24 + 4 = 28, and the word after slot 28 must still hold the buffer's fill
// pattern.
TEST_F(StateChunks, RecordersReserveOneSlotAtATimeWithoutChunkFrame) {
    Call(&sub_82096030, owner_, kListRecord);
    EXPECT_EQ(ReadList(image_, kListRecord).used, 24u);
    Call(&sub_82096360, owner_, kListRecord);
    EXPECT_EQ(ReadList(image_, kListRecord).used, 28u);
    ChunkDecoder decoder(image_, kNames);
    EXPECT_EQ(decoder.DecodeCommands(kBuffer, kBuffer + 28 * 16), Join(kSequenceA, kSequenceB));
    EXPECT_EQ(decoder.errors, std::vector<std::string>{});
    EXPECT_EQ(Read<uint32_t>(kBuffer + 28 * 16), 0xCDCDCDCDu) << "no end slot";
    EXPECT_EQ(Read<uint32_t>(command_list::kOpenChunkCount), 0u) << "no chunk opened";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handler_test
