// The colour sets against a host model written from their description, on
// both title-word sets: a model of two parts (both mesh lists filled, laid
// out as the engine lays them and walked by the built model accessors) whose
// entries hold a canary in every word; after each operation every word of
// every entry, of the mesh heads and of the model is compared with the
// model's. ModelDraw::UnpackBytes is a recording fake whose colour is a
// fixed change of the triple's words (its own tests are the conversion's),
// so that each row shows which triple it came from. The by-value records go
// in as the guest ABI places them: doubleword slots in r3 to r10, then at
// the caller's r1 + 16 + 8k.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;
using test_support::physics::ConstantSet;
using test_support::physics::TitleWordValue;
using test_support::physics::WriteTitleConstants;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// Expected values for this word come from TitleWordValue for the set in use, so no test may assume
// a literal 1.0 here.
constexpr uint32_t kOneWord = 0x82000A30u;
constexpr uint32_t kUnpackBytes = 0x820D0D60u;
constexpr uint32_t kColourTable = 0x826C5110u;

// The model: +40 the part table, +412 the part count; a part's +396 its mesh
// block: +0 the total, +8 list 0's count, +12 list 1's, entries of 512 bytes
// from +16.
constexpr uint32_t kModel = 0x40010000u;
constexpr uint32_t kModelSize = 448;
constexpr uint32_t kPartTable = 0x40020000u;
constexpr uint32_t kPartSize = 544;
constexpr uint32_t kBlocks = 0x40100000u;
// Leaves room for 127 entries per part after the 16-byte head; a longer list would run into the
// next part's block.
constexpr uint32_t kBlockStride = 0x10000u;
constexpr uint32_t kEntrySize = 512;
constexpr uint32_t kEntryWords = kEntrySize / 4;

// Entry words.
constexpr uint32_t kRow0 = 0, kRow1 = 16, kRow2 = 32, kRow4 = 64;
constexpr uint32_t kFloats = 80;
// Byte offsets, like the rows: divide by 4 to index a Words, so the kind is word 98 and the id
// word 102.
constexpr uint32_t kKind = 392, kId = 408;

// Brace lists give the id first, so {3, 1002} is id 3 with kind 1002. Both are signed because -1
// is a value the tests use.
struct EntryPlan {
    int32_t id, kind;
};
using Words = std::vector<uint32_t>;  // one entry's 128 words

// The fake conversion: each of the triple's words changed by a fixed mask,
// the fourth word a marker.
constexpr uint32_t kFourthMarker = 0x7E57C0DEu;
// Each position has its own mask, so swapped components show up as well as a wrong triple. The
// first paint triple, 3E800000 3F000000 3F400000, becomes 3E900000 3F200000 3F000000 and then the
// marker.
std::array<uint32_t, 4> Convert(uint32_t h, uint32_t s, uint32_t v) {
    return {h ^ 0x00100000u, s ^ 0x00200000u, v ^ 0x00400000u, kFourthMarker};
}

// Builds the guest model and keeps a host copy of each entry as written. A test copies `entries`,
// edits the copy into what it wants, runs the guest function and passes the copy to Expect. The
// bound fake captures `this`, so a world must stay where it was constructed.
struct ColourWorld {
    // parts[p] = {list 0's entries, list 1's entries}.
    ColourWorld(ConstantSet set, std::vector<std::pair<std::vector<EntryPlan>, std::vector<EntryPlan>>> parts,
                bool fake_conversion = true)
        : set(set), parts(std::move(parts)), fakes(image) {
        WriteTitleConstants(image, set);
        one = TitleWordValue(kOneWord, set);
        // The whole record gets canaries first; the two fields the walk needs are then written
        // over them.
        for (uint32_t k = 0; k < kModelSize; k += 4) image.Write<uint32_t>(kModel + k, 0xAB000000u | k);
        image.Write<uint32_t>(kModel + 40, kPartTable);
        // The parameter `parts` hides the member and has already been moved from, so the body must
        // go through this->parts.
        image.Write<uint32_t>(kModel + 412, static_cast<uint32_t>(this->parts.size()));
        for (uint32_t p = 0; p < this->parts.size(); ++p) {
            const uint32_t block = kBlocks + p * kBlockStride;
            image.Write<uint32_t>(kPartTable + p * kPartSize + 396, block);
            const auto& [list0, list1] = this->parts[p];
            image.Write<uint32_t>(block + 0, static_cast<uint32_t>(list0.size() + list1.size()));
            // This word has no role in the layout above, so it holds a canary that Expect reads
            // back.
            image.Write<uint32_t>(block + 4, 0xB10C0004u);
            image.Write<uint32_t>(block + 8, static_cast<uint32_t>(list0.size()));
            image.Write<uint32_t>(block + 12, static_cast<uint32_t>(list1.size()));
            // List 1's entries follow list 0's without a gap, so one index covers both: with four
            // entries in list 0, the first of list 1 is entry 4, at block + 16 + 2048.
            std::vector<EntryPlan> all = list0;
            all.insert(all.end(), list1.begin(), list1.end());
            for (uint32_t e = 0; e < all.size(); ++e) {
                Words w(kEntryWords);
                // The canary names its own place: part 1, entry 2, word 5 holds 0xC0100205, so a
                // word copied from elsewhere can be traced from the failure message.
                for (uint32_t k = 0; k < kEntryWords; ++k) w[k] = 0xC0000000u | (p << 20) | (e << 8) | k;
                w[kKind / 4] = static_cast<uint32_t>(all[e].kind);
                w[kId / 4] = static_cast<uint32_t>(all[e].id);
                entries.push_back(w);
                addresses.push_back(EntryAt(p, e));
                WriteEntry(addresses.back(), w);
            }
        }
        if (fake_conversion) BindConversion();
        // Taken after the part table and count are in place, so Expect can compare the complete
        // record.
        before_model = ReadWords(kModel, kModelSize / 4);
    }

    void BindConversion() {
        // The guest function receives its output address in r3 and the triple's address in r4. All
        // three inputs are read before the first output word is written, so the two may overlap.
        fakes.BindBody(kUnpackBytes, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t in = static_cast<uint32_t>(ctx.r4), out = static_cast<uint32_t>(ctx.r3);
            const auto c = Convert(image.Read<uint32_t>(in), image.Read<uint32_t>(in + 4), image.Read<uint32_t>(in + 8));
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(out + 4 * k, c[k]);
        });
    }

    // Part 1, index 2 is 0x40100000 + 0x10000 + 16 + 1024 = 0x40110410.
    static uint32_t EntryAt(uint32_t part, uint32_t index) {
        return kBlocks + part * kBlockStride + 16 + kEntrySize * index;
    }
    void WriteEntry(uint32_t at, const Words& w) const {
        for (uint32_t k = 0; k < kEntryWords; ++k) image.Write<uint32_t>(at + 4 * k, w[k]);
    }
    Words ReadWords(uint32_t at, uint32_t count) const {
        Words w(count);
        for (uint32_t k = 0; k < count; ++k) w[k] = image.Read<uint32_t>(at + 4 * k);
        return w;
    }
    // Every entry against `want`, the model record and the heads unchanged.
    void Expect(const std::vector<Words>& want, const std::string& what) const {
        // `want` is indexed in step with `addresses`, so it must have one element per entry in the
        // same walk order; a copy of `entries` does.
        for (size_t e = 0; e < addresses.size(); ++e) {
            const Words got = ReadWords(addresses[e], kEntryWords);
            for (uint32_t k = 0; k < kEntryWords; ++k)
                if (got[k] != want[e][k]) {
                    ADD_FAILURE() << what << " (" << SetName(set) << "): entry " << e << " +" << 4 * k << " is 0x"
                                  << std::hex << got[k] << ", want 0x" << want[e][k];
                    // Leaves only the word loop: each entry reports its first wrong word and the
                    // remaining entries are still checked.
                    break;
                }
        }
        EXPECT_EQ(ReadWords(kModel, kModelSize / 4), before_model) << what;
        for (uint32_t p = 0; p < parts.size(); ++p)
            EXPECT_EQ(image.Read<uint32_t>(kBlocks + p * kBlockStride + 4), 0xB10C0004u) << what;
    }

    ConstantSet set;
    std::vector<std::pair<std::vector<EntryPlan>, std::vector<EntryPlan>>> parts;
    // Must stay declared before `fakes`, which is constructed from it.
    GuestImage image;
    FakeCallees fakes;
    uint32_t one = 0;
    std::vector<Words> entries;  // as written, in walk order
    // addresses[i] is the guest address of entries[i].
    std::vector<uint32_t> addresses;
    Words before_model;
};

// A call with the arguments' doubleword slots: 0 to 7 in r3 to r10, the
// rest at r1 + 16 + 8k.
PPCContext CallWithSlots(const GuestImage& image, PPCFunc* f, const std::vector<uint64_t>& slots) {
    // MakeContext supplies the r1 that the stack slots are measured from. Slot 8 is the first in
    // memory, at r1 + 80; the places of slots 0 to 7 below it are not written.
    PPCContext ctx = MakeContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    for (uint32_t k = 0; k < slots.size(); ++k) {
        if (k < 8)
            ctx.gpr(3 + k) = slots[k];
        else
            image.Write<uint64_t>(r1 + 16 + 8 * k, slots[k]);
    }
    f(ctx, image.base());
    return ctx;
}
// The record's earlier word goes in the high half, which is where a big-endian guest finds it when
// the doubleword is stored to memory.
uint64_t Doubleword(uint32_t high, uint32_t low) { return static_cast<uint64_t>(high) << 32 | low; }
// Sign-extends as a guest register holds a negative int: -1 becomes 64 one bits.
uint64_t Int(int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }

// `row` is a byte offset, one of the kRow constants.
void SetRow(Words& w, uint32_t row, const std::array<uint32_t, 4>& c) {
    for (uint32_t k = 0; k < 4; ++k) w[row / 4 + k] = c[k];
}

// ---------------------------------------------------------------------------
// The paints.

using Triple = std::array<uint32_t, 4>;  // h, s, v and the slot's fourth word
// The fourth words differ from each other and from the marker, so one that leaks into a painted
// row is recognisable.
const Triple kTriples[3] = {{0x3E800000u, 0x3F000000u, 0x3F400000u, 0x11110001u},
                            {0x40000000u, 0x3DCCCCCDu, 0x3F800000u, 0x22220002u},
                            {0x40A00000u, 0x3E4CCCCDu, 0x3E99999Au, 0x33330003u}};

// One slot for the model and two per triple make seven, so a paint's arguments all travel in r3 to
// r9.
std::vector<uint64_t> PaintSlots(uint32_t model) {
    std::vector<uint64_t> slots = {model};
    for (const Triple& t : kTriples) {
        slots.push_back(Doubleword(t[0], t[1]));
        slots.push_back(Doubleword(t[2], t[3]));
    }
    return slots;
}
// Zero-based: K(0) is the colour of the first triple.
std::array<uint32_t, 4> K(int t) { return Convert(kTriples[t][0], kTriples[t][1], kTriples[t][2]); }

// Covers entries matched by id alone, by kind alone, by both sets ({1, 1004} and {2, 1000}) and by
// neither, spread over both lists of both parts.
const std::vector<std::pair<std::vector<EntryPlan>, std::vector<EntryPlan>>> kPaintModel = {
    {{{0, 0}, {1, 0}, {0, 1000}, {0, 1001}}, {{2, 0}, {0, 1004}, {1, 1004}}},
    {{{3, 5}, {2, 1000}}, {{1, 1001}, {0, 1002}, {2, 1004}, {-1, -1}}},
};

TEST(Paints, PaintEntriesWritesRowsZeroTwoAndFour) {
    for (const ConstantSet set : kSets) {
        ColourWorld world(set, kPaintModel);
        std::vector<Words> want = world.entries;
        const std::array<uint32_t, 4> white = {world.one, world.one, world.one, world.one};
        for (Words& w : want) {
            const int32_t id = static_cast<int32_t>(w[kId / 4]), kind = static_cast<int32_t>(w[kKind / 4]);
            // Row 4 turns white on every entry, matched or not; the matches below then overwrite
            // it.
            SetRow(w, kRow4, white);
            if (id == 1 || kind == 1000 || kind == 1001) {
                SetRow(w, kRow0, white);
                SetRow(w, kRow4, K(0));
                SetRow(w, kRow2, K(2));
            }
            // A separate test rather than an else: {2, 1000} passes both, and its row 4 goes from
            // white to K(0) to K(1).
            if (id == 2 || kind == 1004) {
                SetRow(w, kRow0, white);
                SetRow(w, kRow4, K(1));
                SetRow(w, kRow2, K(2));
            }
        }
        CallWithSlots(world.image, &sub_820D0EA8, PaintSlots(kModel));
        world.Expect(want, "PaintEntries");
        // Triple 1, 2 and 3 converted once each, in that order.
        const auto calls = world.fakes.CallsTo(kUnpackBytes);
        // Fatal on a wrong count, because the loop below indexes calls[0] to calls[2].
        ASSERT_EQ(calls.size(), 3u);
        for (uint32_t t = 0; t < 3; ++t)
            EXPECT_EQ(world.image.Read<uint32_t>(static_cast<uint32_t>(calls[t].at_entry.r4)), kTriples[t][0]) << t;
    }
}

TEST(Paints, PaintEntriesSecondSetWinsForIdOneOfKind1004) {
    ColourWorld world(ConstantSet::kScrambled, {{{{1, 1004}}, {}}});
    CallWithSlots(world.image, &sub_820D0EA8, PaintSlots(kModel));
    const Words got = world.ReadWords(world.addresses[0], kEntryWords);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(got[kRow4 / 4 + k], K(1)[k]);
        EXPECT_EQ(got[kRow0 / 4 + k], world.one);
        EXPECT_EQ(got[kRow2 / 4 + k], K(2)[k]);
    }
}

TEST(Paints, PaintEntriesBaseWritesOnlyWhatItsKeysName) {
    for (const ConstantSet set : kSets) {
        ColourWorld world(set, kPaintModel);
        std::vector<Words> want = world.entries;
        const std::array<uint32_t, 4> white = {world.one, world.one, world.one, world.one};
        for (Words& w : want) {
            const int32_t id = static_cast<int32_t>(w[kId / 4]), kind = static_cast<int32_t>(w[kKind / 4]);
            // Compared with PaintEntries, rows 0 and 4 change places, and kinds 1001 and 1004
            // select nothing: {0, 1001} keeps all its canaries, while {1, 1004} is painted for its
            // id alone.
            if (id == 1 || kind == 1000) {
                SetRow(w, kRow0, K(0));
                SetRow(w, kRow4, white);
                SetRow(w, kRow2, K(2));
            }
            if (id == 2) {
                SetRow(w, kRow0, K(1));
                SetRow(w, kRow4, white);
                SetRow(w, kRow2, K(2));
            }
        }
        CallWithSlots(world.image, &sub_820D1378, PaintSlots(kModel));
        world.Expect(want, "PaintEntriesBase");
        // Three conversions for thirteen entries: the triples are converted once per call, not
        // once per entry.
        EXPECT_EQ(world.fakes.CallCount(kUnpackBytes), 3u);
    }
}

// With the built conversion (no fake bound): the painted rows are the
// conversion's own colours of the three triples.
TEST(Paints, WithTheBuiltConversion) {
    for (const ConstantSet set : kSets) {
        // A second image, apart from the world's, in which the triples are converted one by one.
        // It needs the same constant set, or the colours would not be comparable.
        GuestImage image;
        WriteTitleConstants(image, set);
        ColourWorld world(set, {{{{1, 0}}, {{2, 0}}}}, false);
        CallWithSlots(world.image, &sub_820D0EA8, PaintSlots(kModel));
        // Each triple converted alone by the built function.
        std::array<uint32_t, 4> colours[3];
        for (uint32_t t = 0; t < 3; ++t) {
            constexpr uint32_t kIn = 0x40008000u, kOut = 0x40008100u;
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kIn + 4 * k, kTriples[t][k]);
            // Cleared for each triple so that a word left by the previous conversion cannot pass
            // as this one's.
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kOut + 4 * k, 0);
            PPCContext ctx = MakeContext();
            ctx.r3 = kOut;
            ctx.r4 = kIn;
            sub_820D0D60(ctx, image.base());
            for (uint32_t k = 0; k < 4; ++k) colours[t][k] = image.Read<uint32_t>(kOut + 4 * k);
        }
        const Words id1 = world.ReadWords(world.addresses[0], kEntryWords);
        const Words id2 = world.ReadWords(world.addresses[1], kEntryWords);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(id1[kRow4 / 4 + k], colours[0][k]) << SetName(set) << " K1 word " << k;
            EXPECT_EQ(id2[kRow4 / 4 + k], colours[1][k]) << SetName(set) << " K2 word " << k;
            EXPECT_EQ(id1[kRow2 / 4 + k], colours[2][k]) << SetName(set) << " K3 word " << k;
            EXPECT_EQ(id2[kRow2 / 4 + k], colours[2][k]) << SetName(set) << " K3 word " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// The colour table.

uint32_t TableWord(uint32_t record, uint32_t offset) { return 0x3C000000u | (record << 12) | offset; }
// The constructor does not write the table, so a test that applies it must call this before the
// guest function.
void WriteTable(const GuestImage& image) {
    for (uint32_t n = 0; n < 16; ++n)
        for (uint32_t k = 0; k < 64; k += 4) image.Write<uint32_t>(kColourTable + 64 * n + k, TableWord(n, k));
}
// Row := the conversion of record `record`'s triple at `at`, fourth K30.
void TableRow(Words& w, uint32_t row, uint32_t record, uint32_t at, uint32_t one) {
    auto c = Convert(TableWord(record, at), TableWord(record, at + 4), TableWord(record, at + 8));
    // Replaces the fake's marker, so a marker surviving in one of these rows fails the comparison.
    c[3] = one;
    SetRow(w, row, c);
}
// Row 1 alone comes from `z_record`; the other rows and the floats come from `record`. The three
// floats are copied as they stand, without conversion.
void TableSet(Words& w, uint32_t record, uint32_t z_record, uint32_t one) {
    TableRow(w, kRow0, record, 0, one);
    TableRow(w, kRow2, record, 16, one);
    TableRow(w, kRow1, z_record, 32, one);
    for (uint32_t f = 0; f < 3; ++f) w[kFloats / 4 + f] = TableWord(record, 48 + 4 * f);
}

TEST(ColourTable, IdsAndKindsTakeTheirRecords) {
    std::vector<EntryPlan> list0, list1;
    // Ids 0 and 11 sit just outside the range 1 to 10 that selects a record, as kinds 999 and 1005
    // do for 1000 to 1004.
    for (int32_t id = -1; id <= 11; ++id) list0.push_back({id, 0});
    for (int32_t kind = 999; kind <= 1005; ++kind) list1.push_back({0, kind});
    list1.push_back({3, 1002});  // both: the kind's set is written last
    list1.push_back({12, 1000});
    for (const ConstantSet set : kSets) {
        // Each part leaves one list empty, so the walk must also get past an empty list 0 and an
        // empty list 1.
        ColourWorld world(set, {{list0, {}}, {{}, list1}});
        WriteTable(world.image);
        std::vector<Words> want = world.entries;
        for (Words& w : want) {
            const int32_t id = static_cast<int32_t>(w[kId / 4]), kind = static_cast<int32_t>(w[kKind / 4]);
            if (id >= 1 && id <= 10) TableSet(w, static_cast<uint32_t>(id), static_cast<uint32_t>(id), world.one);
            if (kind >= 1000 && kind <= 1004) {
                // Kind 1004 gives i = 4: record 15 for most of the set and record 4 for row 1.
                // Applied after the id's set, so {3, 1002} ends with record 13's values and record
                // 2's row 1.
                const uint32_t i = static_cast<uint32_t>(kind - 1000);
                TableSet(w, 11 + i, i, world.one);
            }
        }
        PPCContext ctx = MakeContext();
        ctx.r3 = kModel;
        sub_820D2EA8(ctx, world.image.base());
        world.Expect(want, "ApplyColourTable");
    }
}

TEST(ColourTable, RecordZeroGivesKind1000ItsTripleZ) {
    ColourWorld world(ConstantSet::kPlausible, {{{{0, 1000}}, {}}});
    WriteTable(world.image);
    PPCContext ctx = MakeContext();
    ctx.r3 = kModel;
    sub_820D2EA8(ctx, world.image.base());
    const auto calls = world.fakes.CallsTo(kUnpackBytes);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kColourTable + 64 * 11);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), kColourTable + 64 * 11 + 16);
    EXPECT_EQ(static_cast<uint32_t>(calls[2].at_entry.r4), kColourTable + 32) << "record 0's triple Z";
    // The mask is the one Convert applies to a first word.
    EXPECT_EQ(world.image.Read<uint32_t>(world.addresses[0] + kRow1), TableWord(0, 32) ^ 0x00100000u);
}

// ---------------------------------------------------------------------------
// The override blocks.

using Flags = std::array<uint32_t, 6>;
// Words 0 to 11 are the three rows, 12 to 14 the three floats; word 15 has no destination in the
// entry. Word 12 is 0x0E0000C0.
std::array<uint32_t, 16> OverrideWords() {
    std::array<uint32_t, 16> o{};
    for (uint32_t k = 0; k < 16; ++k) o[k] = 0x0E000000u | (k << 4);
    return o;
}
// Model of ApplyEntryOverride: R1 to +0, R2 to +32, R3 to +16, F1 to F3 to
// +80 to +88.
void ModelOverride(Words& w, const Flags& f, const std::array<uint32_t, 16>& o) {
    // Pairs of source and destination byte offsets. The second and third rows cross over: the
    // record's +16 lands at the entry's +32, and its +32 at +16.
    const uint32_t rows[3][2] = {{0, 0}, {16, 32}, {32, 16}};
    for (uint32_t r = 0; r < 3; ++r)
        if (f[r] != 0)
            for (uint32_t k = 0; k < 4; ++k) w[rows[r][1] / 4 + k] = o[rows[r][0] / 4 + k];
    for (uint32_t v = 0; v < 3; ++v)
        if (f[3 + v] != 0) w[kFloats / 4 + v] = o[12 + v];
}
// Six flags and sixteen words pack into eleven slots. What a caller pushes before them decides
// which ones spill from registers to the stack.
void PushRecords(std::vector<uint64_t>& slots, const Flags& f, const std::array<uint32_t, 16>& o) {
    for (uint32_t k = 0; k < 6; k += 2) slots.push_back(Doubleword(f[k], f[k + 1]));
    for (uint32_t k = 0; k < 16; k += 2) slots.push_back(Doubleword(o[k], o[k + 1]));
}
// Fifteen slots: the model, eleven for the records and three keys. Slots 8 to 14 are on the stack,
// so the override record is split between registers and memory.
std::vector<uint64_t> NodeBlockSlots(uint32_t model, const Flags& f, int32_t selector, int32_t id_key, int32_t kind_key) {
    std::vector<uint64_t> slots = {model};
    PushRecords(slots, f, OverrideWords());
    slots.push_back(Int(selector) | 0xFFFFFFFF00000000ull);  // only the low word is the argument
    slots.push_back(Int(id_key));
    slots.push_back(Int(kind_key));
    return slots;
}
constexpr Flags kAllFlags = {1, 1, 1, 1, 1, 1};

TEST(EntryOverride, EachFlagWritesItsOwnPlace) {
    struct Case {
        const char* name;
        Flags flags;
    };
    // The values 7, 0x80000000 and 2 show that a flag counts as set when it is nonzero, not only
    // when it is 1 or has its low bit set.
    const Case cases[] = {
        {"none", {0, 0, 0, 0, 0, 0}}, {"R1", {1, 0, 0, 0, 0, 0}},          {"R2", {0, 7, 0, 0, 0, 0}},
        {"R3", {0, 0, 0x80000000u, 0, 0, 0}}, {"F1", {0, 0, 0, 1, 0, 0}},   {"F2", {0, 0, 0, 0, 1, 0}},
        {"F3", {0, 0, 0, 0, 0, 2}},   {"all", kAllFlags},
    };
    for (const Case& c : cases) {
        ColourWorld world(ConstantSet::kPlausible, {{{{4, 4}, {5, 5}}, {}}});
        std::vector<Words> want = world.entries;
        // Only entry 1 is passed to the function, so entry 0 must keep its canaries.
        ModelOverride(want[1], c.flags, OverrideWords());
        std::vector<uint64_t> slots;
        PushRecords(slots, c.flags, OverrideWords());
        slots.push_back(0xFFFFFFFF00000000ull | world.addresses[1]);  // only the low word is the entry
        CallWithSlots(world.image, &sub_820D3250, slots);
        world.Expect(want, std::string("ApplyEntryOverride ") + c.name);
    }
}

// An entry whose last word ends at 2^32.
TEST(EntryOverride, AnEntryEndingAtTheTopOfTheWindow) {
    GuestImage image;
    constexpr uint32_t kTop = 0xFFFFFE00u;
    // The unsigned sum wraps to 0, which proves that the entry's last byte is at 0xFFFFFFFF.
    static_assert(kTop + kEntrySize == 0);
    for (uint32_t k = 0; k < kEntrySize; k += 4) image.Write<uint32_t>(kTop + k, 0xC0DE0000u | k);
    Words want(kEntryWords);
    for (uint32_t k = 0; k < kEntryWords; ++k) want[k] = 0xC0DE0000u | (4 * k);
    ModelOverride(want, kAllFlags, OverrideWords());
    std::vector<uint64_t> slots;
    PushRecords(slots, kAllFlags, OverrideWords());
    slots.push_back(kTop);
    CallWithSlots(image, &sub_820D3250, slots);
    for (uint32_t k = 0; k < kEntryWords; ++k) EXPECT_EQ(image.Read<uint32_t>(kTop + 4 * k), want[k]) << 4 * k;
}

// The keys: id key (-2, -1, 0, 5) x kind key (-1, 0, 1000) over entries of
// every (id, kind) the keys can meet.
TEST(NodeBlock, KeysTable) {
    std::vector<EntryPlan> list0, list1;
    for (const int32_t id : {0, 5, 2})
        for (const int32_t kind : {0, 1000, 3}) (id == 5 ? list1 : list0).push_back({id, kind});
    for (const int32_t id_key : {-2, -1, 0, 5}) {
        for (const int32_t kind_key : {-1, 0, 1000}) {
            for (const ConstantSet set : kSets) {
                ColourWorld world(set, {{list0, {}}, {{{-1, -1}}, list1}});
                std::vector<Words> want = world.entries;
                for (Words& w : want) {
                    const int32_t id = static_cast<int32_t>(w[kId / 4]), kind = static_cast<int32_t>(w[kKind / 4]);
                    // A negative key never matches by equality, not even the {-1, -1} entry. Kind
                    // key -1 selects every entry as long as the id key is at least -1, so id key 5
                    // with kind key -1 writes all of them, while -2 with -1 writes none.
                    const bool match = (id_key >= 0 && id_key == id) || (kind_key >= 0 && kind_key == kind) ||
                                       (id_key >= -1 && kind_key == -1);
                    if (match) ModelOverride(w, kAllFlags, OverrideWords());
                }
                CallWithSlots(world.image, &sub_820D3318, NodeBlockSlots(kModel, kAllFlags, -1, id_key, kind_key));
                world.Expect(want, "ApplyNodeBlock id key " + std::to_string(id_key) + " kind key " +
                                       std::to_string(kind_key));
            }
        }
    }
}

TEST(NodeBlock, OnlySelectorMinusOneAndAModelWrite) {
    for (const int32_t selector : {0, 1, -2, 5}) {
        ColourWorld world(ConstantSet::kPlausible, {{{{1, 1}}, {{2, 2}}}});
        // Both keys are -1, which would select every entry, so the selector alone is what holds
        // the writes back.
        CallWithSlots(world.image, &sub_820D3318, NodeBlockSlots(kModel, kAllFlags, selector, -1, -1));
        world.Expect(world.entries, "ApplyNodeBlock selector " + std::to_string(selector));
    }
    ColourWorld world(ConstantSet::kPlausible, {{{{1, 1}}, {{2, 2}}}});
    CallWithSlots(world.image, &sub_820D3318, NodeBlockSlots(0, kAllFlags, -1, -1, -1));
    world.Expect(world.entries, "ApplyNodeBlock without a model");
}

// Only the flags named write, through ApplyNodeBlock's passing of both
// records on.
TEST(NodeBlock, PassesBothRecordsOn) {
    const Flags flags = {0, 1, 0, 0, 0, 1};
    ColourWorld world(ConstantSet::kScrambled, {{{{1, 1}}, {{2, 2}}}});
    std::vector<Words> want = world.entries;
    // With selector and keys all -1 each entry is selected, so any difference comes from how the
    // flags and words were passed.
    for (Words& w : want) ModelOverride(w, flags, OverrideWords());
    CallWithSlots(world.image, &sub_820D3318, NodeBlockSlots(kModel, flags, -1, -1, -1));
    world.Expect(want, "ApplyNodeBlock R2 and F3");
}

// ---------------------------------------------------------------------------
// No model; the walk.

TEST(ColourSets, NoModelChangesNothingAndConvertsNothing) {
    for (PPCFunc* f : {&sub_820D0EA8, &sub_820D1378, &sub_820D2EA8, &sub_820D2270}) {
        ColourWorld world(ConstantSet::kPlausible, kPaintModel);
        // The table is filled so that a function going on without a model would have real records
        // to convert.
        WriteTable(world.image);
        // One argument list serves all four functions; the model is in r3 for each.
        CallWithSlots(world.image, f, PaintSlots(0));
        world.Expect(world.entries, "model 0");
        EXPECT_EQ(world.fakes.CallCount(kUnpackBytes), 0u);
    }
}

TEST(ColourSets, WalkEntriesChangesNothing) {
    ColourWorld world(ConstantSet::kScrambled, kPaintModel);
    PPCContext ctx = MakeContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = kModel;
    sub_820D2270(ctx, world.image.base());
    world.Expect(world.entries, "WalkEntries");
    // r1 must come back unchanged, since the walk has to release any frame it opens.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
