// The render textures, translated, against a host model of the shared table
// and the private records written from the title's rules: requests that share
// an entry, requests that get a private record, releases that free the
// texture with its last reference and a private record with its word, on
// both title-word sets; the calls a creation makes, the refused allocations
// (nothing written at guest 0), empty words released, and a private record
// ending at the top of the 4 GiB window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "memory/native_heap.h"
#include "post_effects/texture_world.h"
#include "support/differential.h"

namespace render_textures_test {
namespace {

namespace sites = pe::render_texture_sites;
namespace frames = pe::render_texture_frames;

// The words that hold the requests' records.
constexpr uint32_t kWords = test_support::kScratch;
// This is the guest address of slot n, not the value in it: slots lie four bytes apart, so Word(5)
// is kWords + 20.
constexpr uint32_t Word(uint32_t n) { return kWords + 4 * n; }
// Every Step's word must stay below this, because it indexes held[] without a check; the case with
// the most requests uses slots 0 to 5.
constexpr uint32_t kWordCount = 6;

constexpr uint32_t kFormatA = 0x1A20015Au;  // the screen copy's
constexpr uint32_t kFormatB = 0x18280186u;

// ---------------------------------------------------------------------------
// The model: the table's entries and the private records by who holds them.
class TableModel {
public:
    // Table entries use their own index as id, from 0 up, so -1 can stand for a word that holds no
    // record.
    static constexpr int kEmpty = -1;
    // Ids from here up belong to private records and lower ones to table entries, so the id alone
    // tells TableCheck where to look for the record.
    static constexpr int kFirstPrivate = 100;  // ids of private records

    // Get fills this by position in braces, so the order of the fields matters.
    struct Record {
        uint32_t format, width, height, key_a, key_b, count, index;
        bool texture;     // header and memory held
        // TableCheck needs this to tell a texture made anew in the same entry from the one it
        // already knows. In the freed-entry case the first request gives 1, the release keeps it
        // and the next request makes it 2.
        int generation;   // counts the record's creations
    };

    // The id of the record RenderTextures::Get hands out.
    int Get(uint32_t index, uint32_t format, uint32_t width, uint32_t height, uint32_t key_a, uint32_t key_b) {
        if (index != rt::kPrivate) {
            // The first request for an index inserts a zeroed record, whose count of 0 leads into
            // the creation below. Later requests find the same record, even after its texture was
            // freed.
            Record& entry = records_.try_emplace(static_cast<int>(index), Record{}).first->second;
            if (entry.count == 0) {
                // The braces build a whole new Record before the assignment, so entry.generation
                // is still the old value when 1 is added to it.
                entry = {format, width, height, key_a, key_b, 1, index, true, entry.generation + 1};
                return static_cast<int>(index);
            }
            // All five words must match for the entry to be shared. One difference falls through
            // to a private record and leaves the entry and its count as they were.
            if (entry.format == format && entry.width == width && entry.height == height && entry.key_a == key_a &&
                entry.key_b == key_b) {
                ++entry.count;
                return static_cast<int>(index);
            }
        }
        // Ids go 100, 101, 102 and are not reused after a release. TableCheck files addresses by
        // id, so a reused id would be held to the address of the record freed before it.
        const int id = kFirstPrivate + next_private_++;
        // The index stored is kPrivate whatever index was asked for: a request for entry 1 with
        // another width is kept with kPrivate. Release relies on this to tell the two kinds apart.
        records_[id] = {format, width, height, key_a, key_b, 1, rt::kPrivate, true, 1};
        return id;
    }

    // RenderTextures::Release of a word that holds `held`.
    void Release(int& held) {
        if (held == kEmpty) return;
        Record& record = records_.at(held);
        // The test for 0 comes first so that another release of a free entry does not wrap the
        // unsigned count to 0xFFFFFFFF. Going from 2 to 1 keeps the texture; going from 1 to 0
        // drops it.
        if (record.count != 0 && --record.count == 0) record.texture = false;
        // A private record goes with its word without a look at the count, while a shared entry
        // stays in the map and its holder keeps the id, as the guest word keeps the entry's
        // address.
        if (record.index == rt::kPrivate) {
            // This ends the life of the object `record` refers to, so nothing may read it after
            // this line. The id is still needed for freed_, hence held is emptied last.
            records_.erase(held);
            freed_.push_back(held);
            held = kEmpty;
        }
    }

    const std::map<int, Record>& records() const { return records_; }
    const std::vector<int>& freed() const { return freed_; }

private:
    std::map<int, Record> records_;
    // Ids are only added here, and Compare looks at each of them after every later step. No case
    // makes a request after a private release, so a freed block is not handed out again while it
    // is still expected to be dead.
    std::vector<int> freed_;
    int next_private_ = 0;
};

enum class Op { kGet, kRelease };
// A release uses only op and word; the remaining fields then stay 0 and are not read.
struct Step {
    Op op;
    uint32_t word;
    uint32_t index = 0, format = 0, width = 0, height = 0, key_a = 0, key_b = 0;
};
// Cases that leave the keys out get 0 for both, so their requests can differ only in index,
// format, width or height.
Step Get(uint32_t word, uint32_t index, uint32_t format, uint32_t width, uint32_t height, uint32_t key_a = 0,
         uint32_t key_b = 0) {
    return {Op::kGet, word, index, format, width, height, key_a, key_b};
}
Step Release(uint32_t word) { return {Op::kRelease, word}; }

struct TableCase {
    const char* name;
    std::vector<Step> steps;
};

// Compares the guest's table, records and words with the model after each
// step, learning the addresses the heap handed out as they appear.
class TableCheck {
public:
    // One check has to live through a whole case, since the addresses learned at one step are what
    // the next steps are held to.
    explicit TableCheck(TextureWorld& w) : w_(w) {}

    // The words are compared first because that loop fills private_at_, which CompareRecord needs
    // to find a private record.
    void Compare(const TableModel& model, const int (&held)[kWordCount]) {
        for (uint32_t n = 0; n < kWordCount; ++n) {
            SCOPED_TRACE("word " + std::to_string(n));
            const uint32_t word = w_.W(Word(n));
            if (held[n] == TableModel::kEmpty) {
                EXPECT_EQ(word, 0u);
            } else if (held[n] < TableModel::kFirstPrivate) {
                // This holds for a released entry too: its word goes on pointing into the table
                // after the count has reached 0.
                EXPECT_EQ(word, rt::Shared(static_cast<uint32_t>(held[n])));
            } else {
                // The model cannot know which address the heap will choose, so the first one seen
                // for an id is taken as given, and from then on it must not change.
                const auto [known, fresh] = private_at_.try_emplace(held[n], word);
                if (fresh) {
                    EXPECT_TRUE(memory::IsHeapBlock(word)) << std::hex << word;
                    // Addresses of freed private records are still in this map, so a new record is
                    // compared with those as well.
                    for (const auto& [id, address] : private_at_) {
                        if (id != held[n]) {
                            EXPECT_NE(address, word) << "two private records share a block";
                        }
                    }
                }
                EXPECT_EQ(word, known->second);
            }
        }
        for (const auto& [id, r] : model.records()) CompareRecord(id, r);
        for (int id : model.freed()) {
            if (private_at_.count(id)) {
                EXPECT_FALSE(memory::IsHeapBlock(private_at_[id])) << "private " << id;
            }
        }
        // Entries no request reached hold nothing.
        for (uint32_t index = 0; index < rt::kSharedCount; ++index) {
            // An entry that was used and then freed is skipped here too, because it keeps its
            // format, size and keys; CompareRecord covers it.
            if (model.records().count(static_cast<int>(index))) continue;
            for (uint32_t k = 0; k < rt::kSize; k += 4) EXPECT_EQ(w_.W(rt::Shared(index) + k), 0u) << index;
        }
    }

private:
    // The two addresses as first seen for one generation. They are kept after the texture is
    // freed, so that the check can ask whether those blocks are gone.
    struct Texture {
        int generation;
        uint32_t header, memory;
    };

    void CompareRecord(int id, const TableModel::Record& r) {
        // For a private id that no word has shown yet, the lookup yields 0, and the assertion
        // below stops before fields are read from guest 0.
        const uint32_t at = id < TableModel::kFirstPrivate ? rt::Shared(static_cast<uint32_t>(id)) : private_at_[id];
        SCOPED_TRACE("record " + std::to_string(id));
        ASSERT_NE(at, 0u);
        EXPECT_EQ(w_.W(at + rt::kFormat), r.format);
        EXPECT_EQ(w_.W(at + rt::kWidth), r.width);
        EXPECT_EQ(w_.W(at + rt::kHeight), r.height);
        EXPECT_EQ(w_.W(at + rt::kKeyA), r.key_a);
        EXPECT_EQ(w_.W(at + rt::kKeyB), r.key_b);
        EXPECT_EQ(w_.W(at + rt::kCount), r.count);
        EXPECT_EQ(w_.W(at + rt::kIndex), r.index);
        const uint32_t header = w_.W(at + rt::kHeader), memory = w_.W(at + rt::kMemory);
        auto known = textures_.find(id);
        if (r.texture) {
            // Either the id is new or its texture was made again. A second request that shares the
            // entry raises only the count, not the generation, so it skips this branch and must
            // find the old addresses.
            if (known == textures_.end() || known->second.generation != r.generation) {
                // A creation: live blocks, the header as its routine wrote it.
                textures_[id] = {r.generation, header, memory};
                EXPECT_TRUE(memory::IsHeapBlock(header)) << std::hex << header;
                EXPECT_TRUE(LivePhysical(memory)) << std::hex << memory;
                // The 52-byte header is compared as 13 words against the pattern for this record's
                // size and format.
                for (uint32_t k = 0; k < rt::kHeaderSize / 4; ++k)
                    EXPECT_EQ(w_.W(header + 4 * k), HeaderPattern(r.width, r.height, r.format, k)) << k;
            }
            // This is trivially true in the step that made the texture; in later steps it shows
            // that sharing or a release short of the last one did not allocate again.
            EXPECT_EQ(header, textures_[id].header);
            EXPECT_EQ(memory, textures_[id].memory);
        } else {
            EXPECT_EQ(header, 0u);
            EXPECT_EQ(memory, 0u);
            // The record's own words are 0 by now, so the blocks can only be checked through the
            // addresses remembered from the creation.
            if (known != textures_.end()) {
                EXPECT_FALSE(memory::IsHeapBlock(known->second.header));
                EXPECT_FALSE(LivePhysical(known->second.memory));
            }
        }
    }

    TextureWorld& w_;
    std::map<int, uint32_t> private_at_;
    std::map<int, Texture> textures_;
};

class RenderTextureTableTest : public testing::TestWithParam<std::tuple<TableCase, ConstantSet>> {};

TEST_P(RenderTextureTableTest, RequestsAndReleasesLeaveWhatTheRulesSay) {
    const auto& [c, set] = GetParam();
    TextureWorld w(set);
    TableModel model;
    TableCheck check(w);
    int held[kWordCount];
    // Both sides must start out empty, since Compare reads all six words after every step, also
    // those the case does not use.
    for (uint32_t n = 0; n < kWordCount; ++n) {
        held[n] = TableModel::kEmpty;
        w.PutW(Word(n), 0);
    }
    for (size_t s = 0; s < c.steps.size(); ++s) {
        SCOPED_TRACE("after step " + std::to_string(s));
        const Step& step = c.steps[s];
        // Each step is applied to the model and to the guest alike. Get returns a record, which
        // the test stores in the word itself, while Release is given the word's address and does
        // any clearing on its own.
        if (step.op == Op::kGet) {
            held[step.word] = model.Get(step.index, step.format, step.width, step.height, step.key_a, step.key_b);
            w.PutW(Word(step.word), w.Get(step.index, step.format, step.width, step.height, step.key_a, step.key_b));
        } else {
            model.Release(held[step.word]);
            w.Release(Word(step.word));
        }
        check.Compare(model, held);
        // An ASSERT inside CompareRecord leaves only that function, so the loop has to ask for the
        // failure here; later steps would build on a broken state.
        if (HasFatalFailure()) return;
    }
}

// In the case of the differing words, the first request makes entry 1. The next four each change
// one of format, height, key a and key b and get private ids 100 to 103. The sixth repeats the
// first and brings the entry's count to 2.
const TableCase kTableCases[] = {
    {"TwoRequestsForEntryOneShareItWithCountTwo",
     {Get(0, 1, kFormatA, 1280, 720), Get(1, 1, kFormatA, 1280, 720)}},
    {"AnotherWidthWhileTheEntryIsInUseGivesAPrivateRecord",
     {Get(0, 1, kFormatA, 1280, 720), Get(1, 1, kFormatA, 640, 720)}},
    {"EachOtherWordGivesAPrivateRecordOfItsOwn",
     {Get(0, 1, kFormatA, 1280, 720, 3, 4), Get(1, 1, kFormatB, 1280, 720, 3, 4),
      Get(2, 1, kFormatA, 1280, 360, 3, 4), Get(3, 1, kFormatA, 1280, 720, 9, 4),
      Get(4, 1, kFormatA, 1280, 720, 3, 9), Get(5, 1, kFormatA, 1280, 720, 3, 4)}},
    {"TwoReleasesFreeTheMemoryAndTheHeader",
     {Get(0, 1, kFormatA, 1280, 720), Get(1, 1, kFormatA, 1280, 720), Release(0), Release(1)}},
    {"APrivateReleaseFreesItsRecordAndClearsItsWord",
     {Get(0, 1, kFormatA, 1280, 720), Get(1, 1, kFormatA, 640, 360), Release(1), Release(0)}},
    {"ASharedReleaseKeepsItsWord", {Get(0, 2, kFormatB, 512, 256), Release(0)}},
    {"ReleasingAFreeEntryAgainChangesNothing", {Get(0, 2, kFormatB, 512, 256), Release(0), Release(0)}},
    {"IndexTwentyIsAlwaysAPrivateRecord",
     {Get(0, 20, kFormatA, 64, 64), Get(1, 20, kFormatA, 64, 64), Release(0), Release(1)}},
    {"AFreedEntryIsMadeAnewWithTheNextRequestsWords",
     {Get(0, 3, kFormatA, 64, 64, 1, 2), Release(0), Get(1, 3, kFormatB, 128, 32, 5, 6)}},
    {"EntriesOfOtherIndexesAreApartEvenWithTheSameWords",
     {Get(0, 1, kFormatA, 256, 256), Get(1, 19, kFormatA, 256, 256), Get(2, 0, kFormatA, 256, 256)}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RenderTextureTableTest,
                         testing::Combine(testing::ValuesIn(kTableCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    SetName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------
// The calls a creation makes, in order, with their arguments.

uint32_t Lo(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Keeping the call order lets a test compare the whole list, which catches a wrong order as well
// as a call too many among the faked functions.
std::vector<uint32_t> Callees(const TextureWorld& w) {
    std::vector<uint32_t> out;
    for (const auto& call : w.fakes_.Calls()) out.push_back(call.address);
    return out;
}

TEST(RenderTextureCreate, AsksForTheHeaderSetsItUpForOneLevelAndPointsItAtTheMemory) {
    TextureWorld w;
    const uint32_t entry = rt::Shared(7);
    // The creation is called directly with the record, format, width, height, index and two keys.
    // Because Get is not involved, nobody counts a reference and the count stays 0.
    const PPCContext out = w.Call(&sub_821330D0, {entry, kFormatB, 320, 180, 7, 0x11, 0x22});
    EXPECT_EQ(Lo(out.r3), 1u);

    const auto calls = w.fakes_.Calls();
    // This is an ASSERT because calls[0] to calls[3] are indexed below.
    ASSERT_EQ(Callees(w), (std::vector<uint32_t>{kOperatorNew, calls::kSetTextureHeader, calls::kPhysicalAlloc,
                                                 calls::kLinkData}));
    // The function's stack pointer is the entry value less its frame size. The frame's words are
    // read after the return, so they show what was last left in them.
    const uint32_t frame = kEntryPoint - frames::kCreate;
    const uint32_t header = w.W(entry + rt::kHeader), memory = w.W(entry + rt::kMemory);
    const PPCContext& alloc = calls[0].at_entry;
    EXPECT_EQ(Lo(alloc.r3), rt::kHeaderSize);
    EXPECT_EQ(Lo(alloc.lr), sites::kCreateHeader);

    const PPCContext& set_up = calls[1].at_entry;
    EXPECT_EQ(Lo(set_up.lr), sites::kCreateSetHeader);
    EXPECT_EQ(Lo(set_up.r1), frame);
    const uint32_t registers[] = {Lo(set_up.r3), Lo(set_up.r4), Lo(set_up.r5), Lo(set_up.r6),
                                  Lo(set_up.r7), Lo(set_up.r8), Lo(set_up.r9), Lo(set_up.r10)};
    // These are r3 to r10: width, height, one level, 0, the format and three zeros. The eight
    // registers are then used up, so further arguments are looked for in the frame.
    const uint32_t expected_registers[] = {320, 180, 1, 0, kFormatB, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(registers[k], expected_registers[k]) << "r" << 3 + k;
    EXPECT_EQ(w.W(frame + frames::kCreatePitch), 0u);
    EXPECT_EQ(w.W(frame + frames::kCreateHeaderArg), header);
    EXPECT_EQ(w.W(frame + frames::kCreateBaseSizeOut), 0u);
    EXPECT_EQ(w.W(frame + frames::kCreateMipSizeOut), 0u);

    const PPCContext& physical = calls[2].at_entry;
    EXPECT_EQ(Lo(physical.lr), sites::kCreateMemory);
    EXPECT_EQ(Lo(physical.r3), TextureBytes(320, 180));
    EXPECT_EQ(Lo(physical.r4), 0xFFFFFFFFu);
    EXPECT_EQ(Lo(physical.r5), 0u);
    EXPECT_EQ(Lo(physical.r6), rt::kProtection);

    const PPCContext& link = calls[3].at_entry;
    EXPECT_EQ(Lo(link.lr), sites::kCreateLink);
    // Linking takes both the header and the memory address, so it can only follow the two
    // allocations.
    EXPECT_EQ(Lo(link.r3), header);
    EXPECT_EQ(Lo(link.r4), memory);
    EXPECT_TRUE(LivePhysical(memory));

    // The record's words; its count is the caller's to keep.
    const uint32_t words[] = {kFormatB, 320, 180, 0x11, 0x22, 0};
    // The words run from +0 to +20; the sixth, at +20, is the count.
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(w.W(entry + 4 * k), words[k]) << "+" << 4 * k;
    EXPECT_EQ(w.W(entry + rt::kIndex), 7u);
}

TEST(RenderTexturesGet, CreatesAPrivateRecordFromItsOwnReturnPoints) {
    TextureWorld w;
    const uint32_t record = w.Get(20, kFormatA, 64, 32, 1, 2);
    const auto calls = w.fakes_.Calls();
    // Only the first two calls matter here, but both must exist before they are indexed.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, kOperatorNew);
    EXPECT_EQ(Lo(calls[0].at_entry.r3), rt::kSize);
    EXPECT_EQ(Lo(calls[0].at_entry.lr), sites::kGetNew);
    // The record's own allocation comes first, then the creation's header.
    EXPECT_EQ(calls[1].address, kOperatorNew);
    // Both allocations go through operator new, so the size tells them apart: 36 bytes for the
    // record, 52 for the header.
    EXPECT_EQ(Lo(calls[1].at_entry.r3), rt::kHeaderSize);
    // Get adds this reference; the creation alone leaves the count at 0.
    EXPECT_EQ(w.W(record + rt::kCount), 1u);
}

// ---------------------------------------------------------------------------
// Refused allocations: nothing is written at guest 0.

constexpr uint8_t kCanary = 0xC5;
// Writes through a null record would land at guest 0 to 35 and through a null header at 0 to 51,
// both well inside this range.
constexpr uint32_t kLowPage = 4096;

struct RefusalCase {
    const char* name;
    uint32_t index;
    bool refuse_header;  // operator new refuses the 52-byte header; else the physical memory
};

class CreateRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The record is still returned and counted, without memory; a refused header
// asks for nothing more and leaves +24 and +28 0.
TEST_P(CreateRefusalTest, TheRecordIsReturnedAndCountedWithoutMemory) {
    const RefusalCase c = GetParam();
    TextureWorld w;
    w.Fill(0, kLowPage, kCanary);
    if (c.refuse_header) {
        // The refusal goes by size, so a private record's own 36 bytes are still granted and only
        // its 52-byte header is refused.
        w.AnswerNew(rt::kHeaderSize, 0);
    } else {
        w.RefusePhysical();
    }
    const uint32_t record = w.Get(c.index, kFormatA, 256, 128, 8, 9);

    if (c.index != rt::kPrivate) {
        EXPECT_EQ(record, rt::Shared(c.index));
    }
    // A record of 0 would make the reads below look at the canary bytes, so the test stops here.
    ASSERT_NE(record, 0u);
    EXPECT_EQ(w.W(record + rt::kCount), 1u);
    EXPECT_EQ(w.W(record + rt::kWidth), 256u);
    EXPECT_EQ(w.W(record + rt::kIndex), c.index);
    EXPECT_EQ(w.W(record + rt::kMemory), 0u);
    EXPECT_EQ(w.FirstChanged(0, kLowPage, kCanary), "");
    const std::vector<uint32_t> callees = Callees(w);
    // With either half missing there is nothing to link, so this call must be absent in both kinds
    // of refusal.
    EXPECT_EQ(std::count(callees.begin(), callees.end(), calls::kLinkData), 0);
    if (c.refuse_header) {
        EXPECT_EQ(w.W(record + rt::kHeader), 0u);
        EXPECT_EQ(std::count(callees.begin(), callees.end(), calls::kSetTextureHeader), 0);
        EXPECT_EQ(std::count(callees.begin(), callees.end(), calls::kPhysicalAlloc), 0);
    } else {
        // The header was granted before the memory was refused and stays in the record, which
        // leaves it for the release to free.
        EXPECT_TRUE(memory::IsHeapBlock(w.W(record + rt::kHeader)));
    }

    // Its release frees what it holds and leaves both words 0.
    const uint32_t header = w.W(record + rt::kHeader);
    w.PutW(Word(0), record);
    w.Release(Word(0));
    if (c.index != rt::kPrivate) {
        EXPECT_EQ(w.W(record + rt::kCount), 0u);
        EXPECT_EQ(w.W(record + rt::kHeader), 0u);
        EXPECT_EQ(w.W(Word(0)), record);
    } else {
        EXPECT_EQ(w.W(Word(0)), 0u);
        EXPECT_FALSE(memory::IsHeapBlock(record));
    }
    // This applies only where the memory was refused; with a refused header there was no block to
    // free.
    if (header != 0) {
        EXPECT_FALSE(memory::IsHeapBlock(header));
    }
    // The page is checked again because the release works on a record whose memory word, and
    // perhaps header word, is 0.
    EXPECT_EQ(w.FirstChanged(0, kLowPage, kCanary), "");
}

// Each refusal runs once for a table entry and once for a private record, whose index is 20.
INSTANTIATE_TEST_SUITE_P(Allocations, CreateRefusalTest,
                         testing::Values(RefusalCase{"HeaderOfASharedEntry", 1, true},
                                         RefusalCase{"HeaderOfAPrivateRecord", 20, true},
                                         RefusalCase{"MemoryOfASharedEntry", 4, false},
                                         RefusalCase{"MemoryOfAPrivateRecord", 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderTextureCreate, AnswersZeroForARefusedHeaderOrMemory) {
    for (const bool header : {true, false}) {
        // A fresh world for each round keeps the first round's refusal out of the second.
        TextureWorld w;
        if (header) {
            w.AnswerNew(rt::kHeaderSize, 0);
        } else {
            w.RefusePhysical();
        }
        // The 0 can be seen only by calling the creation directly, since Get returns the record
        // even when its texture could not be made.
        EXPECT_EQ(Lo(w.Call(&sub_821330D0, {rt::Shared(2), kFormatA, 64, 64, 2, 0, 0}).r3), 0u) << header;
    }
}

TEST(RenderTexturesGet, APrivateRecordRefusedIsAnswered0AndNothingIsMade) {
    TextureWorld w;
    w.Fill(0, kLowPage, kCanary);
    w.AnswerNew(rt::kSize, 0);
    EXPECT_EQ(w.Get(20, kFormatA, 64, 64, 0, 0), 0u);
    // A single call in the list shows that no header or memory was requested once the record
    // itself was refused.
    EXPECT_EQ(Callees(w), std::vector<uint32_t>{kOperatorNew});
    EXPECT_EQ(w.FirstChanged(0, kLowPage, kCanary), "");
}

// ---------------------------------------------------------------------------
// Empty words: every release leaves them alone and calls nothing.

struct EmptyCase {
    const char* name;
    PPCFunc* function;
    // Two of the functions take the address of a word and look inside it; the other takes the
    // record itself, so its empty argument is a plain 0.
    bool by_word;  // the argument is the address of a word holding 0; else 0 itself
};

class EmptyReleaseTest : public testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyReleaseTest, ChangesNothingAndCallsNothing) {
    const EmptyCase c = GetParam();
    TextureWorld w;
    w.Fill(0, kLowPage, kCanary);
    w.PutW(Word(0), 0);
    // The copy is taken after the canary and the word are written, so the differences come from
    // the call alone.
    const test_support::GuestImage before = w.image_.Clone();
    w.Call(c.function, {c.by_word ? Word(0) : 0u});
    EXPECT_EQ(Callees(w), std::vector<uint32_t>{});
    // Only the function's own frame below the entry stack pointer changed.
    EXPECT_EQ(test_support::ChangedAddresses(before, w.image_, 8,
                                             [](uint32_t a) { return a >= kEntryPoint || a < kEntryPoint - 256; }),
              std::vector<uint32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Releases, EmptyReleaseTest,
                         testing::Values(EmptyCase{"RenderTexturesReleaseOfAnEmptyWord", &sub_821332F0, true},
                                         EmptyCase{"RenderTextureReleaseOfNoRecord", &sub_82133070, false},
                                         EmptyCase{"ReleaseSurfaceOfAnEmptyWord", &sub_82133C60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The top of the window: a private record whose 36 bytes end at 2^32.

TEST(RenderTexturesTop, APrivateRecordEndingAtTheTopOfTheWindowIsMadeAndFreedInPlace) {
    // 2^32 does not fit in 32 bits, so the start is worked out from the last address. The count at
    // +20 then lies at 0xFFFFFFF0, and the index at +32 takes the last four bytes.
    constexpr uint32_t kTop = 0xFFFFFFFFu - rt::kSize + 1;  // 0xFFFFFFDC
    TextureWorld w;
    w.Fill(kTop, rt::kSize, kCanary);
    // An address that runs past the top wraps round to 0, so this canary also catches a write
    // beyond the record's end.
    w.Fill(0, kLowPage, kCanary);
    // The address comes from the test and not from the heap, so IsHeapBlock is asked about the
    // header only, not about this record.
    w.AnswerNew(rt::kSize, kTop);

    EXPECT_EQ(w.Get(20, kFormatB, 128, 64, 0xA, 0xB), kTop);
    const uint32_t words[] = {kFormatB, 128, 64, 0xA, 0xB, 1};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(w.W(kTop + 4 * k), words[k]) << "+" << 4 * k;
    EXPECT_EQ(w.W(0xFFFFFFFCu), rt::kPrivate);  // +32
    // Both addresses must be read now, because the release sets these words to 0.
    const uint32_t header = w.W(0xFFFFFFF4u), memory = w.W(0xFFFFFFF8u);
    EXPECT_TRUE(memory::IsHeapBlock(header));
    EXPECT_TRUE(LivePhysical(memory));

    w.PutW(Word(0), kTop);
    w.Release(Word(0));
    EXPECT_EQ(w.W(Word(0)), 0u);
    // The record's bytes can still be read after its release, which shows that the count, header
    // and memory words were cleared.
    EXPECT_EQ(w.W(0xFFFFFFF0u), 0u);  // the count
    EXPECT_EQ(w.W(0xFFFFFFF4u), 0u);
    EXPECT_EQ(w.W(0xFFFFFFF8u), 0u);
    EXPECT_FALSE(memory::IsHeapBlock(header));
    EXPECT_FALSE(LivePhysical(memory));
    // Only two blocks go through this free: the header first, then the record that held its
    // address. The return addresses show that the first call comes from the record's release and
    // the second from the word's release; the physical memory does not pass through here.
    const auto frees = w.fakes_.CallsTo(kFree);
    ASSERT_EQ(frees.size(), 2u);
    EXPECT_EQ(Lo(frees[0].at_entry.r3), header);
    EXPECT_EQ(Lo(frees[0].at_entry.lr), sites::kRecordFreeHeader);
    EXPECT_EQ(Lo(frees[1].at_entry.r3), kTop);
    EXPECT_EQ(Lo(frees[1].at_entry.lr), sites::kReleaseFree);
    EXPECT_EQ(w.FirstChanged(0, kLowPage, kCanary), "");
}

}  // namespace
}  // namespace render_textures_test
