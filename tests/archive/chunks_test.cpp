// Chunk runs of compressed resources and the packed tables' entry accessor.
#include <ostream>

#include "archive_fixture.h"
#include "support/log_file_capture.h"
#include "support/unreadable_page.h"

namespace archive_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kSource = kScratch + 0x100000;
constexpr uint32_t kTarget = kScratch + 0x800000;
constexpr uint8_t kUntouched = 0xC7;

// One chunk as it will stand in a run. The two header numbers are kept apart from the data, and
// nothing here makes them agree, so a case can declare a size its bytes do not have.
struct Chunk {
    // Bytes after unpacking, then bytes held in the run. The pair also picks the treatment: stored
    // below size means compressed data, stored equal to or above size means a plain copy of the
    // stored bytes.
    uint32_t size, stored;
    std::vector<uint8_t> data;
};

// Lays the chunks end to end with no padding, so a chunk of odd length leaves the next header
// unaligned. With terminated false the closing zero word is left out and the run ends on its last
// chunk's final byte.
std::vector<uint8_t> ChunkRunOf(const std::vector<Chunk>& chunks, bool terminated = true) {
    std::vector<uint8_t> out(ar::kChunkRunStart, 0x11);
    for (const Chunk& c : chunks) {
        PutBig(out, c.size);
        PutBig(out, c.stored);
        out.insert(out.end(), c.data.begin(), c.data.end());
    }
    if (terminated) PutBig(out, 0);
    return out;
}

Chunk Packed(const std::vector<uint8_t>& data) {
    // Room for data that grows under compression; the buffer is cut to the real length afterwards.
    std::vector<uint8_t> packed(data.size() + data.size() / 8 + 256);
    ucl_uint n = static_cast<ucl_uint>(packed.size());
    EXPECT_EQ(Compress(data.data(), data.size(), packed.data(), &n), UCL_E_OK);
    packed.resize(n);
    // A chunk whose stored size reached its size would be taken as a plain copy, and a case built
    // on it would no longer exercise the decompressor. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    EXPECT_LT(n, data.size());
    return {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(n), packed};
}

// Equal sizes mark the chunk as uncompressed.
Chunk Stored(const std::vector<uint8_t>& data) {
    return {static_cast<uint32_t>(data.size()), static_cast<uint32_t>(data.size()), data};
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A run, the room offered for it and what must come of it. The result is 1 when the bytes written
// come to exactly the capacity and the closing word is reached, otherwise 0; chunks finished
// before a refusal stay in the destination.
struct UnpackCase {
    const char* name;
    std::vector<uint8_t> run;
    uint32_t capacity;
    uint32_t result;
    std::vector<uint8_t> written;  // the destination's first bytes afterwards
};

class ChunkRuns : public ArchiveTest, public testing::WithParamInterface<UnpackCase> {};

// Each form on the same run: the translated Chunks::Unpack through its
// registers, and the streaming thread's unpacking bounded by the run's bytes.
TEST_P(ChunkRuns, BothFormsGiveTheResultAndTheBytes) {
    const UnpackCase& c = GetParam();
    image_.WriteBytes(kSource, c.run);
    for (const bool translated : {true, false}) {
        SCOPED_TRACE(translated ? "translated" : "native");
        // Refilled for each form, so that the second cannot pass on bytes the first one left. The
        // 64 bytes past the capacity show any write beyond it.
        for (uint32_t i = 0; i < c.capacity + 64; ++i) image_.Write<uint8_t>(kTarget + i, kUntouched);
        uint32_t result;
        if (translated) {
            ctx_.r3 = kTarget;
            ctx_.r4 = kSource;
            ctx_.r5 = c.capacity;
            sub_82294610(ctx_, image_.base());
            result = static_cast<uint32_t>(ctx_.r3);
        } else {
            // The native form takes the length of the run as a further argument; the translated
            // one above has just the three registers.
            result = ar::UnpackChunks(ctx_, image_.base(), kTarget, kSource, c.capacity, c.run.size()) ? 1 : 0;
        }
        EXPECT_EQ(result, c.result);
        for (uint32_t i = 0; i < c.written.size(); ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), c.written[i]) << i;
        // Starts at the end of the expected bytes, not at the capacity, so a refused chunk must
        // leave no partial output either.
        for (uint32_t i = static_cast<uint32_t>(c.written.size()); i < c.capacity + 64; ++i)
            ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kUntouched) << i;
    }
}

// The lengths matter: 33 is odd and unaligns whatever follows it, and 5000 bytes with Pattern's
// repeats are enough for Packed to shrink.
const std::vector<uint8_t> kA = Pattern(100, 1), kB = Pattern(5000, 2), kC = Pattern(33, 3);
const std::vector<uint8_t> kTwelve = Pattern(12, 4);

// Capacities follow from the chunk lengths: the mixed run needs 33 + 5000 + 100 = 5133. In the
// overflow case 33 bytes fit in 1000, but 33 + 5000 = 5033 do not, so kC stays and the second
// chunk is not begun. The short run ends at 33 of 40 and gives 0. The chunk declared as 10 with 12
// stored fills a capacity of 12, so a plain copy counts its stored bytes.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkRuns,
    testing::Values(
        UnpackCase{"OneStoredChunkOfTheCapacity", ChunkRunOf({Stored(kA)}), 100, 1, kA},
        UnpackCase{"CompressedChunk", ChunkRunOf({Packed(kB)}), 5000, 1, kB},
        UnpackCase{"MixedChunksWithUnalignedFields", ChunkRunOf({Stored(kC), Packed(kB), Stored(kA)}), 5133, 1,
                   Join({kC, kB, kA})},
        UnpackCase{"StoredLargerThanSizeCopiesTheStoredBytes", ChunkRunOf({Chunk{10, 12, kTwelve}}), 12, 1, kTwelve},
        UnpackCase{"EmptyRunFitsOnlyCapacityZero", ChunkRunOf({}), 0, 1, {}},
        UnpackCase{"EmptyRunWithACapacity", ChunkRunOf({}), 5, 0, {}},
        UnpackCase{"OverflowStopsBeforeTheChunk", ChunkRunOf({Stored(kC), Packed(kB)}), 1000, 0, kC},
        UnpackCase{"ShortRunLeavesTheRest", ChunkRunOf({Stored(kC)}), 40, 0, kC},
        // A compressed chunk holds at least its first 4-byte control word.
        UnpackCase{"CompressedChunkOfStoredSizeZeroIsRefused", ChunkRunOf({Chunk{9, 0, {}}}), 9, 0, {}},
        UnpackCase{"CompressedChunkOfThreeBytesIsRefused", ChunkRunOf({Chunk{9, 3, {0xFF, 0xFF, 0xFF}}}), 9, 0, {}},
        UnpackCase{"ChunksBeforeAShortCompressedChunkStayWritten", ChunkRunOf({Stored(kC), Chunk{9, 1, {0x80}}}), 42,
                   0, kC}),
    [](const testing::TestParamInfo<UnpackCase>& info) { return info.param.name; });

TEST_F(ArchiveTest, TranslatedUnpackKeepsTheCallersSavedRegistersStackAndLink) {
    image_.WriteBytes(kSource, ChunkRunOf({Stored(kC), Packed(kB)}));
    uint64_t* saved[] = {&ctx_.r25, &ctx_.r26, &ctx_.r27, &ctx_.r28, &ctx_.r29, &ctx_.r30, &ctx_.r31};
    // A different value in each register shows a mix-up between two of them, and the set upper
    // half shows a save or restore of just 32 bits.
    for (size_t n = 0; n < std::size(saved); ++n) *saved[n] = 0xA5A5000000000000ull + n;
    const uint64_t r1 = ctx_.r1;
    ctx_.lr = 0x82123456;
    ctx_.r3 = kTarget;
    ctx_.r4 = kSource;
    // 33 stored bytes and 5000 unpacked ones, so the call goes through both the copy and the
    // decompressor and succeeds.
    ctx_.r5 = 5033;
    sub_82294610(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 1u);
    for (size_t n = 0; n < std::size(saved); ++n) EXPECT_EQ(*saved[n], 0xA5A5000000000000ull + n) << "r" << 25 + n;
    EXPECT_EQ(ctx_.r1, r1);
    EXPECT_EQ(ctx_.lr, 0x82123456u);
}

class ChunkBounds : public ArchiveTest {
protected:
    // Takes the count of readable source bytes separately, so a test can claim fewer than the run
    // holds.
    bool Unpack(uint32_t destination, uint32_t capacity, uint64_t source_bytes) {
        return ar::UnpackChunks(ctx_, image_.base(), destination, kSource, capacity, source_bytes);
    }
};

TEST_F(ChunkBounds, SourceIsReadNoFurtherThanTheBytesRead) {
    const auto run = ChunkRunOf({Stored(kC), Stored(kA)});
    image_.WriteBytes(kSource, run);
    for (uint32_t i = 0; i < 200; ++i) image_.Write<uint8_t>(kTarget + i, kUntouched);
    // The read ended inside the second chunk's data.
    EXPECT_FALSE(Unpack(kTarget, 133, run.size() - 10));
    for (uint32_t i = 0; i < 33; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kC[i]);
    for (uint32_t i = 33; i < 200; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kUntouched) << i;
    EXPECT_FALSE(Unpack(kTarget, 133, 20));  // not even the first header
    EXPECT_TRUE(Unpack(kTarget, 133, run.size()));
}

TEST_F(ChunkBounds, CorruptCompressedDataStaysInsideItsChunk) {
    Chunk bad = Packed(kB);
    // The first four bytes, the first control word, are left intact so that decompression gets
    // under way before it meets damage.
    for (size_t i = 4; i < bad.data.size(); i += 3) bad.data[i] ^= 0x5A;
    const auto run = ChunkRunOf({bad, Stored(kC)});
    image_.WriteBytes(kSource, run);
    for (uint32_t i = 0; i < 6000; ++i) image_.Write<uint8_t>(kTarget + i, kUntouched);
    // The result is not checked, since damaged data may or may not decode to the full size. What
    // must hold is the layout: the next chunk lands at 5000, the declared size of the damaged one,
    // and nothing is written from 5033 on.
    Unpack(kTarget, 5033, run.size());
    for (uint32_t i = 0; i < 33; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + 5000 + i), kC[i]);
    for (uint32_t i = 5033; i < 6000; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kUntouched) << i;
}

TEST_F(ChunkBounds, RangePastTheTopOfGuestMemoryIsRefused) {
    // The chunk and the capacity are both 0x100, so the capacity gives no reason to refuse. The
    // destination does: 0xFFFFFF80 + 0x100 is 0x80 past the top of the 32-bit address space.
    const auto run = ChunkRunOf({Stored(Pattern(0x100, 5))});
    image_.WriteBytes(kSource, run);
    for (uint32_t i = 0; i < 0x80; ++i) image_.Write<uint8_t>(0xFFFFFF80u + i, kUntouched);
    EXPECT_FALSE(Unpack(0xFFFFFF80u, 0x100, run.size()));
    for (uint32_t i = 0; i < 0x80; ++i) ASSERT_EQ(image_.Read<uint8_t>(0xFFFFFF80u + i), kUntouched);
}

TEST_F(ChunkBounds, HugeDeclaredSizesDoNotWrap) {
    // 0xFFFFFFF0 + 0x20 wraps in 32 bits; in 64 it exceeds the capacity.
    const auto run = ChunkRunOf({Chunk{0x10, 0x10, Pattern(16, 9)}, Chunk{0xFFFFFFF8u, 4, {1, 2, 3, 4}}});
    // After the first chunk 0x10 bytes are written. Adding 0xFFFFFFF8 gives 0x100000008, which cut
    // to 32 bits would be 8 and seem to fit in the capacity of 0x18.
    image_.WriteBytes(kSource, run);
    for (uint32_t i = 0; i < 64; ++i) image_.Write<uint8_t>(kTarget + i, kUntouched);
    EXPECT_FALSE(Unpack(kTarget, 0x18, run.size()));
    // Starts at 16 because the first chunk is valid and is written before the second is refused.
    for (uint32_t i = 16; i < 64; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kUntouched) << i;
}

// A compressed chunk that ends where reading must stop. Its bytes are damaged
// so that the decompressor goes looking for a control word after them.
const Chunk kDamagedAtTheEnd{64, 5, {0x04, 0x00, 0x05, 0x50, 0x91}};

struct EndCase {
    const char* name;
    // True for the call through the registers, false for ar::UnpackChunks.
    bool translated;
    std::vector<Chunk> chunks;
    std::vector<uint8_t> written;  // what lands before the unpacking stops
    // The sum of the chunks' declared sizes, so that the end of the source stops the run and not a
    // lack of room.
    uint32_t capacity;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in EndCase's namespace.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RunAtItsBound : public ArchiveTest, public testing::WithParamInterface<EndCase> {
protected:
    // Writes the run, without its closing word, to end at `end`; unpacks it
    // in the case's form with `end` as the bound (the end of the bytes read
    // for the native form, of the staging buffers for the translated one).
    uint32_t UnpackEndingAt(uint64_t end) {
        const EndCase& c = GetParam();
        const auto run = ChunkRunOf(c.chunks, false);
        const uint32_t source = static_cast<uint32_t>(end - run.size());
        image_.WriteBytes(source, run);
        for (uint32_t i = 0; i < c.capacity + 64; ++i) image_.Write<uint8_t>(kTarget + i, kUntouched);
        if (!c.translated) return ar::UnpackChunks(ctx_, image_.base(), kTarget, source, c.capacity, run.size());
        // The translated form is given no source length, so its bound comes from the staging
        // buffers. This moves their start so that the two of them, kStagingBytes each, finish
        // exactly at the end of the run.
        Put(ar::kStaging0, static_cast<uint32_t>(end - 2ull * ar::kStagingBytes));
        ctx_.r3 = kTarget;
        ctx_.r4 = source;
        ctx_.r5 = c.capacity;
        sub_82294610(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    void ExpectWritten() {
        const EndCase& c = GetParam();
        for (uint32_t i = 0; i < c.written.size(); ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), c.written[i]) << i;
        // Begins at the capacity and not after the expected bytes: a damaged chunk may leave some
        // output in its own range, as between 33 and 97, and that part is left unchecked.
        for (uint32_t i = c.capacity; i < c.capacity + 64; ++i) ASSERT_EQ(image_.Read<uint8_t>(kTarget + i), kUntouched) << i;
    }
};

TEST_P(RunAtItsBound, NothingPastTheBoundIsReadBeforeAnUnreadablePage) {
    constexpr uint32_t kEnd = kScratch + 0x400000;  // page-aligned
    // Set up before the run is written, which works because the run's last byte is the one just
    // below kEnd. A read past the bound would then hit the page and not pass unnoticed.
    test_support::UnreadablePage guard(image_.base(), kEnd);
    test_support::LogFileCapture log;
    EXPECT_EQ(UnpackEndingAt(kEnd), 0u);  // the run has no room for its closing word
    ExpectWritten();
    EXPECT_NE(log.Text().find("unpacking stops"), std::string::npos) << log.Text();
}

TEST_P(RunAtItsBound, NothingPastTheTopOfGuestMemoryIsRead) {
    // The same layout with the run's last byte at 0xFFFFFFFF, where an address one further no
    // longer fits in 32 bits.
    EXPECT_EQ(UnpackEndingAt(0x100000000ull), 0u);
    ExpectWritten();
}

const std::vector<uint8_t> kD = Pattern(700, 6);

// Capacities are 33 + 700 = 733 and 33 + 64 = 97. The intact chunk is unpacked in full although it
// touches the bound, and the result is still 0 for want of the closing word; the damaged one
// leaves just kC to be relied on.
INSTANTIATE_TEST_SUITE_P(
    Chunks, RunAtItsBound,
    testing::Values(EndCase{"CompressedChunkEndsTheBytesRead", false, {Stored(kC), Packed(kD)}, Join({kC, kD}), 733},
                    EndCase{"CompressedChunkEndsTheStagingBuffers", true, {Stored(kC), Packed(kD)}, Join({kC, kD}), 733},
                    EndCase{"DamagedChunkEndsTheBytesRead", false, {Stored(kC), kDamagedAtTheEnd}, kC, 97},
                    EndCase{"DamagedChunkEndsTheStagingBuffers", true, {Stored(kC), kDamagedAtTheEnd}, kC, 97}),
    [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// PackedTable::Entry over a table {count, offsets} in little-endian words.
struct EntryCase {
    const char* name;
    uint32_t index;
    // When nonzero, an entry whose first word is zero counts as absent.
    uint8_t flag;
    uint32_t offset;  // the expected entry's offset from the table, or 0 for none
};

class PackedTableEntries : public ArchiveTest, public testing::WithParamInterface<EntryCase> {};

TEST_P(PackedTableEntries, GivesTheEntryOrZero) {
    constexpr uint32_t kTable = kScratch + 0x10000;
    // Count 3, then offsets 0x20, 0x30 and 0x100. The last is stored as 00 01 00 00, which read as
    // big-endian would be 0x10000.
    const std::vector<uint8_t> header = {3, 0, 0, 0, 0x20, 0, 0, 0, 0x30, 0, 0, 0, 0x00, 0x01, 0, 0};
    image_.WriteBytes(kTable, header);
    Put(kTable + 0x20, 0x00000001);  // big-endian 1: not zero
    Put(kTable + 0x30, 0);
    Put(kTable + 0x100, 0x01000000);
    ctx_.r3 = kTable;
    ctx_.r4 = GetParam().index;
    // With flag 0 the register still holds 0xFF00, so testing the whole register would wrongly
    // drop the zero entry that ZeroEntryWithoutFlag expects.
    ctx_.r5 = 0xFF00u | GetParam().flag;  // only the low byte counts
    sub_82294730(ctx_, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), GetParam().offset == 0 ? 0u : kTable + GetParam().offset);
}

// The index is compared as unsigned. Taken as -1, 0xFFFFFFFF would pass a signed check against 3
// and fetch the count word as if it were an offset. Index 3 is the first one out of range.
INSTANTIATE_TEST_SUITE_P(Chunks, PackedTableEntries,
                         testing::Values(EntryCase{"First", 0, 0, 0x20}, EntryCase{"ZeroEntryWithoutFlag", 1, 0, 0x30},
                                         EntryCase{"ZeroEntryWithFlag", 1, 1, 0}, EntryCase{"LittleEndianOffset", 2, 1, 0x100},
                                         EntryCase{"IndexEqualToCount", 3, 0, 0},
                                         EntryCase{"NegativeIndexIsLarge", 0xFFFFFFFFu, 0, 0}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace archive_test
