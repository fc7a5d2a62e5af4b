/*
 * Builds in guest memory everything a model recording reads, and computes what such a recording
 * should leave in the command buffer. The World constructor lays down the queue, class tables with
 * their fake operations, track sets and matrices, then calls WriteParts, which a test may call
 * again with its own plans. Run executes a guest function against that memory; groups given to the
 * collector are noted through a bound callback. HostSlots gathers expected words in a map by
 * address, and ExpectSlots compares them with the buffer, where an address missing from the map
 * must still hold its Pattern. Many filler words carry their own offset or index, so a wrong read
 * can be recognised by its value.
 */
#include "support/model_recording_image.h"

#include <ostream>

#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "records/frame_memory.h"
#include "records/model_draw.h"
#include "records/track_sets.h"
#include "support/render_recording.h"

namespace test_support::model_recording {
namespace {

namespace cl = command_list;
namespace mdr = model_draw;
namespace ts = track_sets;

// Must stay equal to the literal 544 in World::Part, which places the records that WriteParts
// fills.
constexpr uint32_t kPartSize = 544;
constexpr uint32_t kEntrySize = 512;
constexpr uint32_t kMeshEntries = 16;
// Byte offsets in the 16-byte head of a mesh block; the entries of both lists follow that head in
// one run.
constexpr uint32_t kMeshTotal = 0, kMeshList0 = 8, kMeshList1 = 12;
// The ModelPart record's words the part draw reads.
constexpr uint32_t kPartModel = 4, kPartRecord = 8, kPartIndex = 228, kModelPartSize = 240;

}  // namespace

void PrintTo(const HandedGroup& g, std::ostream* os) {
    *os << std::hex << "{group 0x" << g.group << ", key 0x" << g.key << ", depth 0x" << g.depth << ", lr 0x" << g.lr
        << ", [";
    for (const auto& [kind, at] : g.slots) *os << " {" << kind << ", 0x" << at << "}";
    *os << " ]}";
}

// Order matters here: blocks are first filled with marker words and their real fields are written
// afterwards, so moving a fill below its fields would wipe them.
World::World(ConstantSet set, const Layout& layout) : set_(set), layout_(layout) {
    physics::WriteTitleConstants(image_, set);
    list_ = WriteRenderQueue(image_);
    for (uint32_t at = kListStorage; at < kListStorage + 16 * kListCapacity; at += 4)
        image_.Write<uint32_t>(at, Pattern(at));
    // Gives the first page recognisable words, so a load through a zero pointer shows up: the word
    // at 0x10 reads 0xA5000004.
    for (uint32_t at = 0; at < 0x1000; at += 4) image_.Write<uint32_t>(at, Pattern(at));
    // The group collector and the key words.
    image_.Write<uint32_t>(mdr::global::kCollector, kCollectorObject);
    // A virtual call goes from the object's first word to the class table, and from there to the
    // code address at 4 times the slot number.
    image_.Write<uint32_t>(kCollectorObject, kCollectorClass);
    image_.Write<uint32_t>(kCollectorClass + 4 * mdr::group::kCollectorAdd, kCollectorAdd);
    image_.Write<uint32_t>(mdr::global::kKeyList0, kKeyList0);
    image_.Write<uint32_t>(mdr::global::kKeyList1, kKeyList1);
    image_.Write<uint32_t>(mdr::global::kKeyPlain, kKeyPlain);
    image_.Write<uint32_t>(mdr::global::kSceneTexture, 0);
    image_.Write<uint32_t>(mdr::global::kMirrored, 0);
    image_.Write<uint32_t>(mdr::global::kDrawMode, 0);
    // The callback keeps this World's address, so a copy of the World would still have its groups
    // noted in the original.
    fakes_.Bind(kCollectorAdd, [this](PPCContext& ctx, uint8_t* base) {
        HandedGroup g{static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                      F(static_cast<float>(ctx.f1)), {}, static_cast<uint32_t>(ctx.lr)};
        // Reads up to and including the first slot whose kind is not kMore, and no more than four
        // slots, so a chain without an end cannot run on. The slots are copied now because the
        // guest may change them after the call.
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t slot = g.group + 16 * k;
            const uint16_t kind = guest::load_be<uint16_t>(base, slot + mdr::group::kKind);
            g.slots.emplace_back(kind, guest::load_be<uint32_t>(base, slot + mdr::group::kChunk));
            if (kind != mdr::group::kMore) break;
        }
        handed_.push_back(g);
    });
    // The model: class table (slot 1 the per-entry hook, doing nothing
    // unless rebound), shader pairs, texture source, track sets and the
    // game model's words as its constructor leaves them.
    const uint32_t m = layout_.model;
    // Each word names its own offset, +48 holding 0x3D000030 until a field below replaces it.
    for (uint32_t w = 0; w < 464; w += 4) image_.Write<uint32_t>(m + w, 0x3D000000u + w);
    image_.Write<uint32_t>(m + mdr::model::kVtable, kModelClass);
    image_.Write<uint32_t>(kModelClass + 4 * mdr::model::kHookSlot, kHook);
    fakes_.Bind(kHook);
    image_.Write<uint32_t>(m + mdr::model::kLoaded, kScratch + 0x00120000u);
    image_.Write<uint32_t>(m + mdr::model::kParts, layout_.parts);
    image_.Write<uint32_t>(m + mdr::model::kShaderPairs, kShaderPairs);
    image_.Write<uint32_t>(m + mdr::model::kPairCount, kPairs);
    // Pairs lie 16 bytes apart and two words of each are written: pair 2 has 0x0B500002 at +32 and
    // 0x0B900002 at +36.
    for (uint32_t p = 0; p < kPairs; ++p) {
        image_.Write<uint32_t>(kShaderPairs + 16 * p, 0x0B500000u + p);
        image_.Write<uint32_t>(kShaderPairs + 16 * p + 4, 0x0B900000u + p);
    }
    // Past the table: the words a read past the pair count would take.
    for (uint32_t w = 0; w < 16; ++w) image_.Write<uint32_t>(kShaderPairs + 16 * kPairs + 4 * w, 0xBAD5A000u + w);
    image_.Write<uint32_t>(m + mdr::model::kTextureSource, kSource);
    image_.Write<uint32_t>(kSource, kSourceClass);
    image_.Write<uint32_t>(kSourceClass + 4 * mdr::texture_source::kByNumber, kProvider);
    image_.Write<uint32_t>(kSourceClass + 4 * mdr::texture_source::kStage6, kStage6Op);
    // The answer depends on nothing but the two arguments, so a test can compute it: r4 = 0x40 and
    // r5 = 2 give 0x7E040002. Only the low 12 bits of each argument survive.
    fakes_.Bind(kProvider, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = TextureWord(5, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    fakes_.Bind(kStage6Op, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = TextureWord(6, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    image_.Write<uint32_t>(kTrackBlock + ts::kDataCount, kTrackCount);
    image_.Write<uint32_t>(m + mdr::model::kTrackSet + ts::kBlock, kTrackBlock);
    // This word holds the address of the count, not the count itself.
    image_.Write<uint32_t>(m + mdr::model::kTrackSet + ts::kCountWord, kTrackBlock + ts::kDataCount);
    image_.Write<uint32_t>(m + mdr::model::kTrackValues, kTrackValues);
    // The word stored just above must also serve as the track set's slot pointer; if the two
    // offsets parted, the set would keep a filler word there.
    static_assert(mdr::model::kTrackSet + ts::kSlots == mdr::model::kTrackValues);
    // Four tracks beyond the count are filled too, so an index past the end reads a known value.
    // Track 2, component 3 is 30.75.
    for (uint32_t t = 0; t < kTrackCount + 4; ++t)
        for (uint32_t c = 0; c < 4; ++c)
            image_.Write<uint32_t>(kTrackValues + 16 * t + 4 * c, F(10.0f * static_cast<float>(t + 1) + 0.25f * c));
    image_.Write<uint32_t>(kColourBlock + ts::kDataCount, kColourTrackCount);
    image_.Write<uint32_t>(m + mdr::model::kColourTracks + ts::kBlock, kColourBlock);
    image_.Write<uint32_t>(m + mdr::model::kColourTracks + ts::kCountWord, kColourBlock + ts::kDataCount);
    image_.Write<uint32_t>(m + mdr::model::kColourTracks + ts::kSlots, kColourSlots);
    // Slot 1, component 2 is -7. The mask goes in after the eight floats, which cover all 32 bytes
    // of the slot, and slot 1 has a mask unlike the others so that using the wrong slot's mask
    // shows.
    for (uint32_t s = 0; s < kColourTrackCount + 2; ++s) {
        for (uint32_t c = 0; c < 8; ++c)
            image_.Write<uint32_t>(kColourSlots + 32 * s + 4 * c, F(-3.0f * static_cast<float>(s + 1) - 0.5f * c));
        image_.Write<uint32_t>(kColourSlots + 32 * s + ts::kSlot32Mask, s == 1 ? 0xBu : 0x6u);
    }
    // The overrides start switched off; without these stores the nonzero filler words would stand
    // in them.
    image_.Write<uint32_t>(m + mdr::model::kOverrideSwitch, 0);
    image_.Write<uint32_t>(m + mdr::model::kReplacedNumber, 0xFFFFFFFFu);
    for (uint32_t w : {mdr::model::kShaderOverride, mdr::model::kSpecialTexture, 448u, mdr::model::kSource3Texture,
                       mdr::model::kOverrideTexture, mdr::model::kReplacement})
        image_.Write<uint32_t>(m + w, 0);
    // The caller's matrices: exact products.
    const float camera[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Multiplied row by column, object times camera has the last row 0.5, -0.5, 6, 1, with no
    // rounding.
    const float object[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.25f, 6.0f, 1};
    for (uint32_t i = 0; i < 16; ++i) {
        image_.Write<uint32_t>(kCameraMatrix + 4 * i, F(camera[i]));
        image_.Write<uint32_t>(kObjectMatrix + 4 * i, F(object[i]));
    }
    // The engine's shader tables and the device-word tables with their
    // selectors, as the engine's set-up leaves them.
    image_.Write<uint32_t>(frame_memory::kFirstShaderTable, kLibraryTables);
    image_.Write<uint32_t>(frame_memory::kSecondShaderTable, kLibraryTables + 0x1000);
    // 0x400 entries of 4 bytes fill exactly the 0x1000 bytes between the tables, so a larger
    // kLibraryEntries would make them overlap. Entry 5 is 0x11B00005 in the first table and
    // 0x22B00005 in the second.
    for (uint32_t i = 0; i < kLibraryEntries; ++i) {
        image_.Write<uint32_t>(kLibraryTables + 4 * i, 0x11B00000u + i);
        image_.Write<uint32_t>(kLibraryTables + 0x1000 + 4 * i, 0x22B00000u + i);
    }
    for (const auto& table : frame_memory::kTables)
        for (uint32_t w = 0; w < frame_memory::kEntriesPerTable; ++w) image_.Write<uint32_t>(table.table + 4 * w, 0xDEC00000u + (table.table & 0xFFFu) + w);
    // The remainders by 7 and by 3 repeat together only after 21 steps, so no two of the 18
    // indexes share the same pair of selectors; index 8 has 1 and 2.
    for (uint32_t i = 0; i < 18; ++i) {
        image_.Write<uint32_t>(frame_memory::kEntrySelector + 4 * i, i % 7);
        image_.Write<uint32_t>(frame_memory::kVariantSelector + 4 * i, i % 3);
    }
    image_.Write<uint32_t>(kSkinRecord + mdr::part::kSkinWord, 0);
    WriteParts({PartPlan{}});
}

// Rewrites the count and the records of the parts given; records left from a longer earlier list
// stay in memory beyond the count. Sizes are not checked: with the default stride of 0x4000 there
// is room for 31 entries before the next block, and a third block would begin at kModelClass, so
// larger plans need a Layout of their own.
void World::WriteParts(const std::vector<PartPlan>& parts) {
    image_.Write<uint32_t>(layout_.model + mdr::model::kPartCount, static_cast<uint32_t>(parts.size()));
    for (uint32_t p = 0; p < parts.size(); ++p) {
        const PartPlan& plan = parts[p];
        const uint32_t part = Part(p);
        for (uint32_t w = 0; w < kPartSize; w += 4) image_.Write<uint32_t>(part + w, 0x9A000000u + w);
        // Differs from the part's own index, so taking one for the other is visible.
        image_.Write<uint32_t>(part + mdr::part::kLookupIndex, 3 + p);
        image_.Write<uint32_t>(part + mdr::part::kStride0, 12);
        image_.Write<uint32_t>(part + mdr::part::kBlockA + mdr::part::kBlockKind, plan.kind_a);
        image_.Write<uint32_t>(part + mdr::part::kBlockA + mdr::part::kBlockStride, 20 + p);
        image_.Write<uint32_t>(part + mdr::part::kBlockB + mdr::part::kBlockKind, plan.variant_b);
        image_.Write<uint32_t>(part + mdr::part::kBlockB + mdr::part::kBlockStride, 28);
        image_.Write<uint32_t>(part + mdr::part::kSkin, kSkinRecord);
        // The parts share one skin record, so the last plan's skin word holds for all of them.
        image_.Write<uint32_t>(kSkinRecord + mdr::part::kSkinWord, plan.skin_word);
        image_.Write<uint32_t>(part + mdr::part::kExternal1, kExternalHeaders);
        image_.Write<uint32_t>(part + mdr::part::kExternal2, kExternalHeaders + 32);
        image_.Write<uint32_t>(part + mdr::part::kUsesExternal, plan.external);
        image_.Write<uint32_t>(part + mdr::part::kSampler28, 0x5A0 + p);
        const uint32_t meshes = layout_.meshes + layout_.mesh_stride * p;
        image_.Write<uint32_t>(part + mdr::part::kMeshes, meshes);
        const uint32_t n0 = static_cast<uint32_t>(plan.list0.size()), n1 = static_cast<uint32_t>(plan.list1.size());
        image_.Write<uint32_t>(meshes + kMeshTotal, n0 + n1);
        image_.Write<uint32_t>(meshes + 4, 0x3E5A0004u);
        image_.Write<uint32_t>(meshes + kMeshList0, n0);
        image_.Write<uint32_t>(meshes + kMeshList1, n1);
        // e runs on across both lists: with two entries in list 0, e = 2 takes list1[0], and the
        // values derived from e continue as well.
        for (uint32_t e = 0; e < n0 + n1; ++e) {
            const EntryPlan& s = e < n0 ? plan.list0[e] : plan.list1[e - n0];
            const uint32_t entry = meshes + kMeshEntries + kEntrySize * e;
            // The factor is 1/512, so the whole part of the float tells the entry and the fraction
            // the byte offset: entry 0 holds 1.25 at +128, exactly.
            for (uint32_t w = 0; w < kEntrySize; w += 4)
                image_.Write<uint32_t>(entry + w, F(static_cast<float>(e + 1) + 0.001953125f * w));
            namespace en = mdr::entry;
            image_.Write<uint32_t>(entry + en::kMaterial, s.material);
            image_.Write<uint32_t>(entry + en::kFlags, s.flags);
            image_.Write<uint32_t>(entry + en::kBlend, s.blend);
            image_.Write<uint32_t>(entry + en::kState100, 0x100 + e);
            image_.Write<uint32_t>(entry + en::kStage6Second, 0x120 + e);
            image_.Write<uint32_t>(entry + en::kStage6First, 0x124 + e);
            image_.Write<uint32_t>(entry + en::kStages, static_cast<uint32_t>(s.stages));
            for (uint32_t k = 0; k < 4; ++k) {
                image_.Write<uint32_t>(entry + en::kTextureWords + 4 * k, 0x10 * (e + 1) + k);
                // Entry 1, number 2 defaults to 0x46. A plan cannot ask for the number 0, since
                // that selects the default.
                image_.Write<uint32_t>(entry + en::kTextureNumbers + 4 * k,
                                       s.numbers[k] != 0 ? s.numbers[k] : 0x40 + 4 * e + k);
                image_.Write<uint32_t>(entry + en::kTracks + 4 * k, static_cast<uint32_t>(s.tracks[k]));
                image_.Write<uint32_t>(entry + en::kSampler0 + 4 * k, 0x300 + 0x10 * e + k);
                image_.Write<uint32_t>(entry + en::kSampler4 + 4 * k, 0x400 + 0x10 * e + k);
            }
            image_.Write<uint32_t>(entry + en::kPrimitiveCount, 0x70 + e);
            image_.Write<uint32_t>(entry + en::kCull, s.cull);
            image_.Write<uint32_t>(entry + en::kPrimitiveType, 4 + e);
            image_.Write<uint32_t>(entry + en::kMarked, s.marked);
            image_.Write<uint32_t>(entry + en::kKind, s.kind);
            image_.Write<uint32_t>(entry + en::kColourTrack, static_cast<uint32_t>(s.colour_track));
            image_.Write<uint32_t>(entry + en::kSource, s.source);
        }
    }
}

// Takes the block address and the list 0 count from guest memory, so it follows the latest
// WriteParts. Any nonzero list means list 1; with two entries in list 0, its first entry lies at
// the block's start + 16 + 1024. The index is not checked against the counts.
uint32_t World::Entry(uint32_t part, uint32_t list, uint32_t index) const {
    const uint32_t meshes = image_.Read<uint32_t>(Part(part) + mdr::part::kMeshes);
    if (list != 0) index += image_.Read<uint32_t>(meshes + kMeshList0);
    return meshes + kMeshEntries + kEntrySize * index;
}

void World::WriteModelPart(int32_t part_index) const {
    const uint32_t at = layout_.model_part;
    for (uint32_t w = 0; w < kModelPartSize; w += 4) image_.Write<uint32_t>(at + w, 0x2B000000u + w);
    image_.Write<uint32_t>(at, 0);
    image_.Write<uint32_t>(at + kPartModel, layout_.model);
    // A negative index leaves a null record pointer, while the index word keeps the value itself,
    // 0xFFFFFFFF for -1.
    image_.Write<uint32_t>(at + kPartRecord, part_index >= 0 ? Part(static_cast<uint32_t>(part_index)) : 0);
    image_.Write<uint32_t>(at + kPartIndex, static_cast<uint32_t>(part_index));
}

void World::SetCapacity(uint32_t slots) const { image_.Write<uint32_t>(list_ + cl::kCapacity, slots); }
uint32_t World::WritePointer() const { return image_.Read<uint32_t>(list_ + cl::kWritePointer); }
bool World::ChunkOpen() const { return image_.Read<uint8_t>(list_ + cl::kOpenFlag) != 0; }
void World::DropTextureSource() const { image_.Write<uint32_t>(layout_.model + mdr::model::kTextureSource, 0); }

// Arguments fill r3 to r10 in order, so at most eight may be given. The registers are new for each
// run but guest memory carries over; the returned context holds the results, such as r3.
PPCContext World::Run(PPCFunc* function, std::initializer_list<uint64_t> args, uint32_t lr) {
    PPCContext ctx = MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    uint32_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    ctx.lr = lr;
    function(ctx, image_.base());
    return ctx;
}

uint32_t HostSlots::Command(uint32_t id, uint32_t count, uint32_t third, uint32_t items) {
    const uint32_t at = next_;
    writes[at + mdr::kWord0] = id;
    writes[at + mdr::kWord1] = count;
    writes[at + mdr::kWord2] = third;
    // Header and items are reserved together: a command at 0x1000 with two items moves next_ to
    // 0x1030 and starts the items at 0x1010.
    next_ += 16 * (1 + items);
    item_ = at + 16;
    return at;
}

// Call Command first, since it sets where the items go. Words left out are not expected to change,
// and the step is one slot however many are given; more than four would run into the next slot.
void HostSlots::Item(std::initializer_list<uint32_t> words) {
    uint32_t at = item_;
    for (uint32_t w : words) {
        writes[at] = w;
        at += 4;
    }
    item_ += 16;
}

void HostSlots::Reference(uint32_t slot, uint16_t kind, uint32_t chunk) {
    const auto found = writes.find(slot);
    // The halfword at +2 is the low half of the big-endian word, so the high half must come from
    // an earlier expected write or from the pattern. At 0x40 the pattern 0xA5000010 with kind 3
    // becomes 0xA5000003. A later write to the same word replaces this result.
    const uint32_t word0 = found != writes.end() ? found->second : Pattern(slot);
    writes[slot] = (word0 & 0xFFFF0000u) | kind;
    writes[slot + mdr::group::kChunk] = chunk;
}

// from should be a multiple of 16, or the word number in the messages is wrong.
void ExpectSlots(const World& world, const std::map<uint32_t, uint32_t>& writes, uint32_t from, uint32_t slots) {
    uint32_t reported = 0;
    for (uint32_t at = from; at < from + 16 * slots; at += 4) {
        const auto found = writes.find(at);
        const uint32_t expected = found != writes.end() ? found->second : Pattern(at);
        const uint32_t actual = world.Word(at);
        // The count rises for each differing word but the first 12 alone are printed; with 20
        // differences the closing message speaks of 8 more.
        if (actual != expected && reported++ < 12)
            ADD_FAILURE() << std::hex << "slot word 0x" << at << " (slot +0x" << (at - from) / 16 << " word "
                          << (at % 16) / 4 << "): 0x" << actual << ", expected 0x" << expected;
    }
    // The loop above never looks at these addresses, so without this check a misplaced expectation
    // would pass unnoticed.
    for (const auto& [at, value] : writes)
        if (at < from || at >= from + 16 * slots)
            ADD_FAILURE() << std::hex << "an expected write at 0x" << at << " lies outside the checked slots";
    if (reported > 12) ADD_FAILURE() << std::dec << reported - 12 << " more words differ";
}

}  // namespace test_support::model_recording
