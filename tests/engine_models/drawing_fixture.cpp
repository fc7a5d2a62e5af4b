/*
 * Builds a synthetic guest image for the part-drawing functions and works out on the host which
 * command list they should produce. The constructor lays out queue, model, tracks, tables and
 * matrices, and WriteParts fills in parts and mesh entries from plans. Run enters guest code with
 * register arguments, and a fake queue function collects what that code queues. HostRecord and
 * HostRecordSimple read the same image and gather expected words by address, starting at the
 * list's present write pointer, so they belong before any call that moves it. ExpectImage then
 * compares the gathered words with the list's storage.
 */
#include "drawing_fixture.h"

#include "support/guest_image.h"

namespace drawing_test {
namespace {

namespace cl = command_list;

uint32_t K(const DrawingWorld& world, uint32_t address) { return world.image().Read<uint32_t>(address); }

}  // namespace

// The order of the writes counts where areas overlap: general fills come first and particular
// values replace them, as with the lighting vectors near the end.
DrawingWorld::DrawingWorld(ConstantSet set) : set_(set) {
    test_support::physics::WriteTitleConstants(image_, set);
    list_ = test_support::WriteRenderQueue(image_);
    // Each word of the storage gets a value derived from its own address, so a word no command
    // wrote can be told from one written with any fixed value.
    for (uint32_t k = 0; k < test_support::kListCapacity; k += 1)
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t at = test_support::kListStorage + 16 * k + 4 * w;
            image_.Write<uint32_t>(at, Pattern(at));
        }
    // Paints the lowest guest addresses, which no draw should touch; ExpectImage checks them
    // afterwards.
    for (uint32_t at = 0; at < 0x2000; at += 4) image_.Write<uint32_t>(at, Pattern(at));
    // The draw queue.
    image_.Write<uint32_t>(md::kCurrentList, list_);
    image_.Write<uint32_t>(model::kDrawQueue, kQueueObject);
    // A guest virtual call needs the whole chain: the object's first word is its class table, and
    // the table's slot holds the address to which the fake is bound.
    image_.Write<uint32_t>(kQueueObject, kQueueClass);
    image_.Write<uint32_t>(kQueueClass + 4 * md::kQueueAddSlot, kQueueAdd);
    for (uint32_t b = 0; b < 5; ++b) image_.Write<uint32_t>(kBucketWords + 4 * b, 0xB0C40000u + 0x11u * (b + 1));
    // The fake captures this, so the world has to stay at the same address for as long as the
    // binding is used.
    fakes_.Bind(kQueueAdd, [this](PPCContext& ctx, uint8_t* base) {
        QueueCall call{static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                       F(static_cast<float>(ctx.f1)), {}};
        // Reads the item list until the first item that is not a state sequence, which is recorded
        // too. The stop at k == 3 limits a list without such an end to four items.
        for (uint32_t k = 0;; ++k) {
            const uint32_t item = call.items + md::kSlotSize * k;
            const uint16_t kind = guest::load_be<uint16_t>(base, item + md::kItemKind);
            call.item_words.emplace_back(kind, guest::load_be<uint32_t>(base, item + md::kItemSequence));
            if (kind != md::kStateSequence || k == 3) break;
        }
        queued_.push_back(call);
    });
    // The model and its class table; the hook does nothing unless rebound.
    image_.Write<uint32_t>(kModel + model::kVtable, kModelClass);
    image_.Write<uint32_t>(kModelClass + 4 * model::kSlotEntryHook, kHook);
    fakes_.Bind(kHook);
    // A nonzero word here marks the model as loaded. With 0 the host recorders expect neither
    // writes nor queue calls.
    image_.Write<uint32_t>(kModel + model::kLoaded, kScratch + 0x00120000u);
    image_.Write<uint32_t>(kModel + model::kParts, kParts);
    image_.Write<uint32_t>(kModel + model::kShaderTable, kShaderTable);
    image_.Write<uint32_t>(kModel + model::kPairCount, kPairs);
    for (uint32_t p = 0; p < kPairs; ++p) {
        image_.Write<uint32_t>(kShaderTable + model::kPairSize * p + model::kPairVertexObject, 0x0B500000u + p);
        image_.Write<uint32_t>(kShaderTable + model::kPairSize * p + model::kPairPixelObject, 0x0B900000u + p);
    }
    // Past the table: words a read past the pair count would take.
    for (uint32_t w = 0; w < 8; ++w) image_.Write<uint32_t>(kShaderTable + model::kPairSize * kPairs + 4 * w, 0xBAD5A000u + w);
    image_.Write<uint32_t>(kModel + model::kPackageList, kPackageList);
    image_.Write<uint32_t>(kPackageList, kPackageClass);
    image_.Write<uint32_t>(kPackageClass + 4 * model::kPackageVectorResourceSlot, kResourceAt);
    image_.Write<uint32_t>(kPackageClass + 4 * model::kPackageVectorSpecialSlot, kSpecialLookup);
    // The answer encodes both arguments and which of the two lookups was called, so a texture word
    // in the list shows a swapped argument or a call through the wrong slot.
    fakes_.Bind(kResourceAt, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = TextureWord(0, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    fakes_.Bind(kSpecialLookup, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = TextureWord(md::kSpecialSampler, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
    });
    // The track sets: float4 slots (x, y, scalar, w) and 32-byte slots with
    // masks.
    image_.Write<uint32_t>(kFloat4Block + ts::kDataCount, kFloat4Count);
    image_.Write<uint32_t>(kModel + model::kFloat4Tracks + ts::kBlock, kFloat4Block);
    // The count word holds the address of the count inside the block, not the count itself.
    image_.Write<uint32_t>(kModel + model::kFloat4Tracks + ts::kCountWord, kFloat4Block + ts::kDataCount);
    image_.Write<uint32_t>(kModel + model::kFloat4Tracks + ts::kSlots, kFloat4Slots);
    // Two slots past the count are filled as well, so that an index taken without a range check
    // yields recognisable numbers. Slot 2 holds 30, 30.25, 30.5 and 30.75.
    for (uint32_t s = 0; s < kFloat4Count + 2; ++s)
        for (uint32_t c = 0; c < 4; ++c)
            image_.Write<uint32_t>(kFloat4Slots + 16 * s + 4 * c, F(10.0f * static_cast<float>(s + 1) + c * 0.25f));
    image_.Write<uint32_t>(kBlock32 + ts::kDataCount, kCount32);
    image_.Write<uint32_t>(kModel + model::kTracks32 + ts::kBlock, kBlock32);
    image_.Write<uint32_t>(kModel + model::kTracks32 + ts::kCountWord, kBlock32 + ts::kDataCount);
    image_.Write<uint32_t>(kModel + model::kTracks32 + ts::kSlots, kSlots32);
    for (uint32_t s = 0; s < kCount32 + 2; ++s) {
        for (uint32_t c = 0; c < 8; ++c)
            image_.Write<uint32_t>(kSlots32 + 32 * s + 4 * c, F(-3.0f * static_cast<float>(s + 1) - c * 0.5f));
        // Replaces the sixth float written just above, so it has to come after the inner loop.
        // Slot 1 gets 0xB, which selects components 0, 1 and 3; the other slots get 0x6, which
        // selects 1 and 2.
        image_.Write<uint32_t>(kSlots32 + 32 * s + 20, s == 1 ? 0xBu : 0x6u);  // the mask
    }
    // The caller's matrices (exact products), vector and range.
    WriteMatrix(*this, kMatrixA, {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Halves, quarters and small integers have exact binary forms, so the product with the first
    // matrix is free of rounding and can be compared bit for bit.
    WriteMatrix(*this, kMatrixB, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -0.25f, 6.0f, 1});
    for (uint32_t c = 0; c < 4; ++c) image_.Write<uint32_t>(kPixelVector + 4 * c, F(0.125f * (c + 1)));
    // The ends differ by 8, a power of two, so the reciprocal that HostPart works out from them is
    // exact.
    image_.Write<uint32_t>(kRange, F(2.0f));
    image_.Write<uint32_t>(kRange + 4, F(10.0f));
    // The engine's vectors and tables.
    for (uint32_t w = 0; w < 16; ++w) image_.Write<uint32_t>(model::kExtrasMatrix + 4 * w, F(w == 0 ? 1.0f : 0.01f * w));
    // Each vector counts up from the low byte of its own address, so the one at 0x8265ED00 is 0,
    // 1, 2, 3. Vectors whose low bytes differ can be told apart in the list.
    for (uint32_t v : {model::kObjectVector, model::kSimpleVector, model::kRangeReset, model::kPixelReset, 0x8265ED00u})
        for (uint32_t c = 0; c < 4; ++c) image_.Write<uint32_t>(v + 4 * c, F(static_cast<float>(v & 0xFFu) + c));
    for (uint32_t w = 0; w < 77; ++w) image_.Write<uint32_t>(kDeclarationTables + 4 * w, 0xDEC00000u + w);
    for (uint32_t i = 0; i < 18; ++i) {
        image_.Write<uint32_t>(kEntrySelector + 4 * i, i % 7);
        // The remainder by 3 keeps the variant selector within 0 to 2; a selector of 3 would send
        // some kinds to the fallback declaration.
        image_.Write<uint32_t>(kVariantSelector + 4 * i, i % 3);
    }
    // The second library table starts 0x100 bytes after the first, past its 16 words, and the
    // differing high bits show which table a shader word came from.
    image_.Write<uint32_t>(kFirstShaderTable, kLibraryTables);
    image_.Write<uint32_t>(kSecondShaderTable, kLibraryTables + 0x100);
    for (uint32_t i = 0; i < 16; ++i) {
        image_.Write<uint32_t>(kLibraryTables + 4 * i, 0x11B00000u + i);
        image_.Write<uint32_t>(kLibraryTables + 0x100 + 4 * i, 0x22B00000u + i);
    }
    // The lighting state and the second block's sources.
    for (uint32_t at = model::kLightVectors; at < 0x8296BCE0u; at += 4)
        image_.Write<uint32_t>(at, F(0.0625f * static_cast<float>(((at >> 2) % 23) + 1)));
    // Lengths 5, 0 and 3, with different fourth words: an ordinary vector, the zero vector, and
    // one whose scaled fourth word is negative. They replace the first three vectors of the fill
    // above.
    const float directions[][4] = {{3, 0, 4, 2}, {0, 0, 0, 5}, {1, 2, 2, -1}};
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t c = 0; c < 4; ++c) image_.Write<uint32_t>(model::kLightVectors + 16 * k + 4 * c, F(directions[k][c]));
    WriteParts({PartPlan{}});
}

// Lays out the parts with their mesh blocks and may be called again to replace them. A second call
// rewrites only the parts it is given; parts from a longer earlier plan stay in memory.
void DrawingWorld::WriteParts(const std::vector<PartPlan>& parts) {
    for (uint32_t p = 0; p < parts.size(); ++p) {
        const PartPlan& plan = parts[p];
        const uint32_t part = Part(p);
        // The part is painted first and its fields are set afterwards. A field that nobody set
        // reads as 0x9A000000 plus its offset, which shows where a stray read went.
        for (uint32_t w = 0; w < model::kPartSize; w += 4) image_.Write<uint32_t>(part + w, 0x9A000000u + w);
        // A box around the origin, well inside the view.
        for (uint32_t c = 0; c < model::kCornerCount; ++c) {
            const float corner[4] = {c & 1 ? 0.25f : -0.25f, c & 2 ? 0.25f : -0.25f, c & 4 ? 0.5f : -0.5f, 1.0f};
            for (uint32_t i = 0; i < 4; ++i)
                image_.Write<uint32_t>(part + model::kPartCorners + model::kCornerSize * c + 4 * i, F(corner[i]));
        }
        image_.Write<uint32_t>(part + model::kPartCode0, plan.codes[0]);
        image_.Write<uint32_t>(part + model::kPartCode1, plan.codes[1]);
        image_.Write<uint32_t>(part + model::kPartCode2, plan.codes[2]);
        image_.Write<uint32_t>(part + model::kPartStride0, 12);
        image_.Write<uint32_t>(part + model::kPartStride1, 20 + p);
        image_.Write<uint32_t>(part + model::kPartStride2, 28);
        image_.Write<uint32_t>(part + model::kPartKind, plan.kind);
        image_.Write<uint32_t>(part + model::kPartSampler, 0x5A0 + p);
        image_.Write<uint32_t>(part + model::kPartSkinned1, kSkinnedHeaders);
        image_.Write<uint32_t>(part + model::kPartSkinned2, kSkinnedHeaders + 32);
        image_.Write<uint32_t>(part + model::kPartWeights, kWeightTable);
        // All parts point to one weight table, so the wait handle of the last plan written holds
        // for every part.
        image_.Write<uint32_t>(kWeightTable + model::kWeightWait, plan.wait_handle);
        // Each part has 0x4000 bytes for its mesh header and entries, and a plan must stay within
        // that or it runs into the next part's block.
        const uint32_t meshes = kMeshBlocks + 0x4000u * p;
        image_.Write<uint32_t>(part + model::kPartMeshes, meshes);
        const uint32_t n0 = static_cast<uint32_t>(plan.list0.size()), n1 = static_cast<uint32_t>(plan.list1.size());
        image_.Write<uint32_t>(meshes + model::kMeshTotal, n0 + n1);
        image_.Write<uint32_t>(meshes + model::kMeshList0, n0);
        image_.Write<uint32_t>(meshes + model::kMeshList1, n1);
        for (uint32_t e = 0; e < n0 + n1; ++e) {
            // The entries of both lists form one array, list 0 first. With two entries in list 0,
            // e = 2 is the first entry of list 1.
            const EntryPlan& s = e < n0 ? plan.list0[e] : plan.list1[e - n0];
            const uint32_t entry = meshes + model::kMeshEntries + model::kEntrySize * e;
            // The step is 1/512 per byte of offset, exact in a float: offset 16 of the first entry
            // holds 1.03125. Words not set below keep these values, so the vectors copied from an
            // entry show their source offset.
            for (uint32_t w = 0; w < model::kEntrySize; w += 4)
                image_.Write<uint32_t>(entry + w, F(static_cast<float>(e + 1) + 0.001953125f * w));
            image_.Write<uint32_t>(entry + model::kEntryPair, s.pair);
            image_.Write<uint32_t>(entry + model::kEntryFlags, s.flags);
            image_.Write<uint32_t>(entry + model::kEntryBlend, s.blend);
            image_.Write<uint32_t>(entry + model::kEntryState100, 0x100 + e);
            // A plan's -1 is stored as 0xFFFFFFFF, the value HostPart takes to mean that there is
            // no special texture.
            image_.Write<uint32_t>(entry + model::kEntrySpecialResource, static_cast<uint32_t>(s.special_resource));
            image_.Write<uint32_t>(entry + model::kEntrySpecialPackage, static_cast<uint32_t>(s.special_package));
            image_.Write<uint32_t>(entry + model::kEntryTextureCount, s.textures);
            for (uint32_t k = 0; k < 4; ++k) {
                // The numbers differ by entry and by texture: texture 2 of entry 1 has package
                // 0x22 and resource 0x46.
                image_.Write<uint32_t>(entry + model::kEntryTexturePackages + 4 * k, 0x10 * (e + 1) + k);
                image_.Write<uint32_t>(entry + model::kEntryTextureResources + 4 * k, 0x40 + 4 * e + k);
                image_.Write<uint32_t>(entry + model::kEntryTextureTracks + 4 * k, static_cast<uint32_t>(s.tracks[k]));
                image_.Write<uint32_t>(entry + model::kEntrySampler0 + 4 * k, 0x300 + 0x10 * e + k);
                image_.Write<uint32_t>(entry + model::kEntrySampler4 + 4 * k, 0x400 + 0x10 * e + k);
            }
            image_.Write<uint32_t>(entry + model::kEntryPrimitiveCount, 0x70 + e);
            image_.Write<uint32_t>(entry + model::kEntryState56, 0x560 + e);
            image_.Write<uint32_t>(entry + model::kEntryPrimitiveType, 4 + e);
            image_.Write<uint32_t>(entry + model::kEntryMarked, s.marked);
            image_.Write<uint32_t>(entry + model::kEntryLibraryShader, s.library);
            image_.Write<uint32_t>(entry + model::kEntryTrack32, static_cast<uint32_t>(s.track32));
            image_.Write<uint32_t>(entry + model::kEntryMask, s.mask_bits);
        }
    }
}

// Works from the counts in the image, so WriteParts must have run for this part. The index is not
// checked against the list's length.
uint32_t DrawingWorld::Entry(uint32_t part, uint32_t list, uint32_t index) const {
    const uint32_t meshes = image_.Read<uint32_t>(Part(part) + model::kPartMeshes);
    if (list != 0) index += image_.Read<uint32_t>(meshes + model::kMeshList0);
    return meshes + model::kMeshEntries + model::kEntrySize * index;
}

// The arguments go into r3 upwards, and there are eight registers, so a call may pass at most
// eight. The returned context carries the result in r3; effects on memory stay in the image.
PPCContext DrawingWorld::Run(PPCFunc* function, std::initializer_list<uint64_t> args) {
    PPCContext ctx = test_support::MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    uint32_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    ctx.lr = 0x82400000u;
    function(ctx, image_.base());
    return ctx;
}

std::vector<uint32_t> DrawingWorld::BufferWords(uint32_t slots) const {
    std::vector<uint32_t> words;
    for (uint32_t w = 0; w < 4 * slots; ++w) words.push_back(image_.Read<uint32_t>(test_support::kListStorage + 4 * w));
    return words;
}

// Writes three words of the header slot and leaves the fourth out of the map, so the comparison
// expects its old pattern there. The position advances by the header plus its items: a command
// with 4 items takes 5 slots. Callers fill the items through the returned address.
uint32_t HostList::Command(uint32_t id, uint32_t count, uint32_t third, uint32_t items) {
    const uint32_t at = next_;
    Words(at, {id, count, third});
    next_ += md::kSlotSize * (1 + items);
    return at;
}

// A later value for the same address replaces the earlier one; HostPart relies on this when it
// puts track values over a vector it has already copied.
void HostList::Words(uint32_t address, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) {
        writes[address] = v;
        address += 4;
    }
}

void HostList::CopyWords(uint32_t to, uint32_t from, uint32_t count) {
    for (uint32_t w = 0; w < count; ++w) writes[to + 4 * w] = Guest(from + 4 * w);
}

std::array<float, 16> ReadMatrix(const DrawingWorld& world, uint32_t at) {
    std::array<float, 16> m{};
    for (uint32_t i = 0; i < 16; ++i) m[i] = AsFloat(world.image().Read<uint32_t>(at + 4 * i));
    return m;
}

// The world is const here, but its guest memory is not: image() gives writable access even through
// a const world.
void WriteMatrix(const DrawingWorld& world, uint32_t at, const std::array<float, 16>& m) {
    for (uint32_t i = 0; i < 16; ++i) world.image().Write<uint32_t>(at + 4 * i, F(m[i]));
}

// Row-major product in which, for row vectors, a applies first and b second. Product(B, A)
// therefore takes a point through B and then through A.
std::array<float, 16> Product(const std::array<float, 16>& a, const std::array<float, 16>& b) {
    std::array<float, 16> out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
    return out;
}

// Keeps one signed count per axis and hides the part only if all eight corners fall on the same
// side. Four past the right and four past the left cancel to 0, which leaves it visible.
bool HostVisible(const DrawingWorld& world, const std::array<float, 16>& m, uint32_t part) {
    // The limits and scales are read from the image and not written as literals, so the prediction
    // also follows a scrambled set of constants.
    const float c0 = AsFloat(K(world, model::kZeroWord)), c1 = AsFloat(K(world, model::kOneWord));
    const float k1 = AsFloat(K(world, model::kProjectScale)), high = AsFloat(K(world, model::kClipHigh)),
                low = AsFloat(K(world, model::kClipLow));
    int cx = 0, cy = 0, cz = 0;
    for (uint32_t c = 0; c < 8; ++c) {
        float p[4], o[4];
        for (uint32_t i = 0; i < 4; ++i)
            p[i] = AsFloat(K(world, world.Part(part) + model::kPartCorners + 16 * c + 4 * i));
        for (int j = 0; j < 4; ++j) o[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + p[3] * m[12 + j];
        const float r = c1 / o[3];
        float x, y;
        // A corner behind the eye adds to the depth count and one before the near plane subtracts,
        // so the two kinds cancel each other. The extra scale applies to x and y only behind the
        // eye.
        if (o[3] < c0) {
            ++cz;
            x = o[0] * r * k1;
            y = o[1] * r * k1;
        } else {
            if (o[2] * r < c0) --cz;
            x = o[0] * r;
            y = o[1] * r;
        }
        cx += x > high ? 1 : x < low ? -1 : 0;
        cy += y > high ? 1 : y < low ? -1 : 0;
    }
    const auto out = [](int n) { return n == 8 || n == -8; };
    return !(out(cx) || out(cy) || out(cz));
}

// Gives the expected words of the lighting fill. The arithmetic has to run with the x86 control
// register changed, and the saved value must be put back before returning, or later float code on
// this thread would flush denormals too.
std::vector<uint32_t> HostFill(const DrawingWorld& world) {
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved | 0x8040u);  // flush-to-zero, denormals-are-zero
    std::vector<uint32_t> words;
    const auto normalised = [&](uint32_t at) {
        float v[4];
        for (uint32_t i = 0; i < 4; ++i) v[i] = AsFloat(K(world, at + 4 * i));
        // Being volatile, the sum must really be stored and read back while the changed mode is in
        // force, so a value below the normal range is flushed before the comparison with zero.
        volatile float d = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        // A zero length writes four zeros, the fourth word included, and avoids dividing by the
        // square root of 0.
        if (d == 0.0f) {
            for (int i = 0; i < 4; ++i) words.push_back(0);
            return;
        }
        const float e = 1.0f / std::sqrt(static_cast<float>(d));
        // One Newton step refines the reciprocal root. For (3, 0, 4, 2), d is 25 and e about 0.2,
        // so r is 0.2 * (1.5 - 12.5 * 0.04), again about 0.2, and the fourth word becomes 0.4.
        const float r = e * (1.5f - (0.5f * d) * (e * e));
        for (int i = 0; i < 4; ++i) {
            volatile float out = v[i] * r;
            words.push_back(F(out));
        }
    };
    // The order of the four loops is the register order: 3 normalised, 16 copied, 8 normalised and
    // 8 copied, which makes 35 registers or 140 words.
    for (uint32_t k = 0; k < 3; ++k) normalised(model::kLightVectors + 16 * k);
    for (uint32_t w = 0; w < 64; ++w) words.push_back(K(world, model::kLightCopied + 4 * w));
    for (uint32_t k = 0; k < 8; ++k) normalised(model::kLightMore + 16 * k);
    for (uint32_t w = 0; w < 32; ++w) words.push_back(K(world, model::kLightCopied2 + 4 * w));
    _mm_setcsr(saved);
    return words;
}

namespace {

// The object block: {7, 9, 0x00010009}, B x A, B, the vector; {36}.
uint32_t HostTransforms(const DrawingWorld& world, HostList& out) {
    const uint32_t t = out.Command(md::kShaderConstants, md::kObjectRegisters, md::kObjectBlock);
    // B is the left factor, so a point passes through B first. The returned address serves both as
    // the sequence named in the queue items and as the base for the sort value.
    const auto product = Product(ReadMatrix(world, kMatrixB), ReadMatrix(world, kMatrixA));
    for (uint32_t i = 0; i < 16; ++i) out.Word(t + md::kProductAt + 4 * i, F(product[i]));
    out.CopyWords(t + md::kCopyAt, kMatrixB, 16);
    out.CopyWords(t + md::kObjectVectorAt, model::kObjectVector, 4);
    out.Command(md::kEnd, 0, 0);
    return t;
}

// The lighting block: the matrix, the vector, the fill, the second block.
uint32_t HostExtras(DrawingWorld& world, HostList& out) {
    const uint32_t x = out.Command(md::kShaderConstants, md::kLightingRegisters, md::kLightingBlock);
    out.CopyWords(x + md::kLightingMatrixAt, model::kExtrasMatrix, 16);
    out.CopyWords(x + md::kLightingVectorAt, model::kObjectVector, 4);
    const std::vector<uint32_t> fill = HostFill(world);
    for (uint32_t w = 0; w < fill.size(); ++w) out.Word(x + md::kFillAt + 4 * w, fill[w]);
    // The second block is the engine's: what it writes on a probe.
    world.Run(&sub_82589B58, {kSecondBlockProbe});
    // Copies 23 registers, 92 words, and has to follow the run that fills the probe area. That run
    // is also why the world is not const here.
    out.CopyWords(x + md::kSecondBlockAt, kSecondBlockProbe, 4 * 23);
    out.Command(md::kEnd, 0, 0);
    return x;
}

uint32_t ListCount(const DrawingWorld& world, uint32_t part, uint32_t list) {
    const uint32_t meshes = K(world, world.Part(part) + model::kPartMeshes);
    return K(world, meshes + (list == 0 ? model::kMeshList0 : model::kMeshList1));
}

// The index command carries the address of the header inside the entry, while the primitive type
// and count are copied as values. The last word of the draw item is not written and must keep its
// pattern.
void IndexedDraw(HostList& out, uint32_t entry) {
    const uint32_t i = out.Command(md::kIndices, 1, 0);
    out.Word(i + 16, entry + model::kEntryIndices);
    const uint32_t d = out.Command(md::kIndexedDraw, 1, 0);
    out.Word(d + 16, out.Guest(entry + model::kEntryPrimitiveType));
    out.Word(d + 20, 0);  // two u16 zeros
    out.Word(d + 24, out.Guest(entry + model::kEntryPrimitiveCount));
}

// Adds nothing unless the part is of kind 1 and has both a table and a nonzero handle, so the
// slots after it move with the part's kind. The first word of the item stays unwritten.
void BlendWait(const DrawingWorld& world, HostList& out, uint32_t part) {
    if (K(world, part + model::kPartKind) != 1) return;
    const uint32_t table = K(world, part + model::kPartWeights);
    if (table == 0) return;  // a computed part without a weight table has no wait handle
    const uint32_t handle = K(world, table + model::kWeightWait);
    if (handle == 0) return;
    const uint32_t w = out.Command(md::kBlendWait, 1, 0);
    out.Words(w + 20, {handle, 1});
}

// The full sequence of one list; its first slot.
uint32_t HostPart(DrawingWorld& world, HostList& out, uint32_t part_index, uint32_t list, uint32_t pixel,
                  uint32_t range) {
    const uint32_t part = world.Part(part_index);
    const bool computed = K(world, part + model::kPartKind) == 1;
    // For a computed part the stream's header is found through a pointer stored in the part;
    // otherwise the header lies in the part, and its own address is used.
    const uint32_t s1 = computed ? K(world, part + model::kPartSkinned1) : part + model::kPartBuffer1;
    const uint32_t s2 = computed ? K(world, part + model::kPartSkinned2) : part + model::kPartBuffer2;
    const uint32_t code1 = K(world, part + model::kPartCode1), code2 = K(world, part + model::kPartCode2);
    const uint32_t first = out.Command(md::kVertexDeclaration, 1, 0);
    // The declaration comes from the guest lookup itself, so a mistake in that function does not
    // show up here; its own cases cover it.
    PPCContext lookup = world.Run(&sub_82589728, {K(world, part + model::kPartCode0), code1, code2});
    out.Word(first + 16, static_cast<uint32_t>(lookup.r3));
    // Code 9 or 10 in the second code, or 6 in the third, leaves out the third stream, which makes
    // the command one slot shorter and shifts all that follows.
    const uint32_t streams = code1 == 9 || code1 == 10 || code2 == 6 ? 2 : 3;
    const uint32_t st = out.Command(md::kStreamSources, streams, 0);
    out.Words(st + 16, {0, part + model::kPartBuffer0, 0, K(world, part + model::kPartStride0)});
    out.Words(st + 32, {1, s1, 0, K(world, part + model::kPartStride1)});
    if (streams == 3) out.Words(st + 48, {2, s2, 0, K(world, part + model::kPartStride2)});
    BlendWait(world, out, part);
    const uint32_t sm = out.Command(md::kSamplerStates, 4, 0);
    for (uint32_t s = 0; s < 4; ++s) out.Words(sm + 16 * (s + 1), {s, 28, K(world, part + model::kPartSampler)});
    const uint32_t c0 = K(world, model::kZeroWord), c1 = K(world, model::kOneWord);
    const uint32_t package_list = K(world, kModel + model::kPackageList);
    for (uint32_t e = 0; e < ListCount(world, part_index, list); ++e) {
        const uint32_t entry = world.Entry(part_index, list, e);
        // At most four textures count, because the entry and the command have room for four: a
        // stored count of 7 acts as 4.
        const uint32_t t = std::min(K(world, entry + model::kEntryTextureCount), 4u);
        if (K(world, entry + model::kEntryLibraryShader) == 0) {
            const uint32_t pair = K(world, entry + model::kEntryPair);
            // A pair number past the count gives shader words of 0. The table is read only when
            // the number is in range, so the marker words behind it must never appear.
            const bool known = pair < K(world, kModel + model::kPairCount);
            const uint32_t at = K(world, kModel + model::kShaderTable) + 16 * pair;
            out.Word(out.Command(md::kVertexShader, 1, 0) + 16, known ? K(world, at) : 0);
            out.Word(out.Command(md::kPixelShader, 1, 0) + 16, known ? K(world, at + 4) : 0);
        } else {
            const uint32_t index = K(world, entry + model::kEntryLibraryShader);
            out.Word(out.Command(md::kVertexShader, 1, 0) + 16, K(world, K(world, kFirstShaderTable) + 4 * index));
            out.Word(out.Command(md::kPixelShader, 1, 0) + 16, K(world, K(world, kSecondShaderTable) + 4 * index));
        }
        // Textures beyond the count keep a scalar of one. Those below it get theirs in the loop,
        // and the pixel block further down uses all four.
        uint32_t scalars[4] = {c1, c1, c1, c1};
        const uint32_t vb = out.Command(md::kShaderConstants, 5, md::kEntryVertex);
        for (uint32_t k = 0; k < t; ++k) {
            const uint32_t reg = vb + 16 * (k + 1);
            const int32_t track = static_cast<int32_t>(K(world, entry + model::kEntryTextureTracks + 4 * k));
            // The unsigned comparison turns away other negative numbers along with those past the
            // count. A valid track writes just the first two words of its register and leaves the
            // other two as they were; its third value goes to the scalars.
            if (track != -1 && static_cast<uint32_t>(track) < kFloat4Count) {
                const uint32_t slot = kFloat4Slots + 16 * static_cast<uint32_t>(track);
                out.Words(reg, {K(world, slot), K(world, slot + 4)});
                scalars[k] = K(world, slot + 8);
            } else {
                out.Words(reg, {c0, c0, c0, c1});
                scalars[k] = K(world, entry + model::kEntryTextureScalars + 4 * k);
            }
        }
        // The entry's vector is copied first and the track then replaces single components. With
        // mask 0xB, x and y come from the slot, z stays the entry's, and w becomes one minus the
        // slot's fourth value: for slot 1, 1 + 7.5 = 8.5 with a one of 1.
        const uint32_t c13 = vb + 16 * 5;
        out.CopyWords(c13, entry + model::kEntryVector, 4);
        const int32_t track32 = static_cast<int32_t>(K(world, entry + model::kEntryTrack32));
        if (track32 != -1 && static_cast<uint32_t>(track32) < kCount32) {
            const uint32_t slot = kSlots32 + 32 * static_cast<uint32_t>(track32);
            const uint32_t mask = K(world, slot + 20);
            for (uint32_t c = 0; c < 3; ++c)
                if (mask & (1u << c)) out.Word(c13 + 4 * c, K(world, slot + 4 * c));
            if (mask & 8u) out.Word(c13 + 12, F(AsFloat(c1) - AsFloat(K(world, slot + 12))));
        }
        const uint32_t pb = out.Command(md::kShaderConstants, 5, md::kEntryPixel);
        out.CopyWords(pb + 16, entry + model::kEntryPixel64, 4);
        out.CopyWords(pb + 32, entry + model::kEntryPixel80, 4);
        // This register has two sources: three words from the entry's vector and the fourth from a
        // separate float.
        out.CopyWords(pb + 48, entry + model::kEntryPixel16, 3);
        out.Word(pb + 60, K(world, entry + model::kEntryPixelFloat));
        out.CopyWords(pb + 64, entry + model::kEntryPixel32, 4);
        out.Words(pb + 80, {scalars[0], scalars[1], scalars[2], scalars[3]});
        const uint32_t bc = out.Command(md::kBlendControl, 1, 0);
        out.Words(bc + 16, {0, K(world, model::kBlendControls + 4 * K(world, entry + model::kEntryBlend))});
        // Only list 0 sets states 96 and 100. A marked entry forces 1 and 64; an unmarked one gets
        // 0 and the entry's own value. List 1 goes straight on to state 56.
        if (list == 0) {
            const uint32_t rs = out.Command(md::kRenderStates, 2, 0);
            const bool marked = K(world, entry + model::kEntryMarked) != 0;
            out.Words(rs + 16, {96, marked ? 1u : 0u});
            out.Words(rs + 32, {100, marked ? 64u : K(world, entry + model::kEntryState100)});
        }
        out.Words(out.Command(md::kRenderStates, 1, 0) + 16, {56, K(world, entry + model::kEntryState56)});
        // Both a package list and at least one texture are needed. Otherwise all four samplers are
        // given texture 0 and no sampler states are written.
        if (package_list != 0 && t > 0) {
            const uint32_t tx = out.Command(md::kTextures, t, 0);
            for (uint32_t k = 0; k < t; ++k)
                out.Words(tx + 16 * (k + 1),
                          {k, TextureWord(0, K(world, entry + model::kEntryTexturePackages + 4 * k),
                                          K(world, entry + model::kEntryTextureResources + 4 * k))});
            const uint32_t ss = out.Command(md::kSamplerStates, 2 * t, 0);
            // Each texture has two neighbouring items, one for state 0 and one for state 4.
            // Texture 1 fills items 3 and 4, counted after the header.
            for (uint32_t k = 0; k < t; ++k) {
                out.Words(ss + 16 * (2 * k + 1), {k, 0, K(world, entry + model::kEntrySampler0 + 4 * k)});
                out.Words(ss + 16 * (2 * k + 2), {k, 4, K(world, entry + model::kEntrySampler4 + 4 * k)});
            }
        } else {
            const uint32_t tx = out.Command(md::kTextures, 4, 0);
            for (uint32_t k = 0; k < 4; ++k) out.Words(tx + 16 * (k + 1), {k, 0});
        }
        const uint32_t sp = K(world, entry + model::kEntrySpecialPackage),
                       sr = K(world, entry + model::kEntrySpecialResource),
                       flags = K(world, entry + model::kEntryFlags);
        // Both numbers have to be present. The two flags are independent, so with both set two
        // commands are written for sampler 6, and the one for flag 4 comes last.
        if (sp != 0xFFFFFFFFu && sr != 0xFFFFFFFFu && package_list != 0) {
            if (flags & 2) out.Words(out.Command(md::kTextures, 1, 0) + 16, {6, TextureWord(6, sp, sr)});
            if (flags & 4) out.Words(out.Command(md::kTextures, 1, 0) + 16, {6, TextureWord(0, sp, sr)});
        }
        // The range is a guest address, with 0 meaning none. For the fixture's 2 and 10 the third
        // word is 1 / 8 = 0.125.
        if (range != 0) {
            const float a = AsFloat(K(world, range)), b = AsFloat(K(world, range + 4));
            out.Words(out.Command(md::kShaderConstants, 1, md::kRangeRegister) + 16,
                      {F(a), F(b), F(AsFloat(c1) / (b - a)), c0});
        }
        if (pixel != 0) out.CopyWords(out.Command(md::kShaderConstants, 1, md::kPixelVector) + 16, pixel, 4);
        IndexedDraw(out, entry);
        // Both vectors are put back straight after the draw, and the next entry sets them again.
        // The order is range, then pixel vector, in both places.
        if (range != 0)
            out.CopyWords(out.Command(md::kShaderConstants, 1, md::kRangeRegister) + 16, model::kRangeReset, 4);
        if (pixel != 0)
            out.CopyWords(out.Command(md::kShaderConstants, 1, md::kPixelVector) + 16, model::kPixelReset, 4);
    }
    out.Command(md::kEnd, 0, 0);
    return first;
}

// The reduced sequence has a single stream, numbered 1, and no shaders, textures or blend states.
// It is closed even when every entry is filtered out, since callers test the list's count and not
// the number of draws.
uint32_t HostPartSimple(const DrawingWorld& world, HostList& out, uint32_t part_index, uint32_t list,
                        uint32_t mask, uint32_t marked) {
    const uint32_t part = world.Part(part_index);
    const bool computed = K(world, part + model::kPartKind) == 1;
    const uint32_t first = out.Command(md::kVertexDeclaration, 1, 0);
    out.Word(first + 16, K(world, K(world, part + model::kPartCode1) == 11 ? model::kSimpleDeclaration11
                                                                          : model::kSimpleDeclaration));
    out.Words(out.Command(md::kStreamSources, 1, 0) + 16,
              {1, computed ? K(world, part + model::kPartSkinned1) : part + model::kPartBuffer1, 0,
               K(world, part + model::kPartStride1)});
    out.CopyWords(out.Command(md::kShaderConstants, 1, md::kSimpleVector) + 16, model::kSimpleVector, 4);
    BlendWait(world, out, part);
    for (uint32_t e = 0; e < ListCount(world, part_index, list); ++e) {
        const uint32_t entry = world.Entry(part_index, list, e);
        // A mask of 0 lets every entry through; otherwise one common bit is enough. An entry with
        // 0x6 passes mask 2 and is skipped for mask 1.
        if (mask != 0 && (K(world, entry + model::kEntryMask) & mask) == 0) continue;
        // Only the low byte of the argument counts, so 0x100 skips marked entries just as 0 does.
        if (K(world, entry + model::kEntryMarked) != 0 && (marked & 0xFFu) == 0) continue;
        const uint32_t rs = out.Command(md::kRenderStates, 2, 0);
        out.Words(rs + 16, {100, K(world, entry + model::kEntryState100)});
        out.Words(rs + 32, {56, K(world, entry + model::kEntryState56)});
        IndexedDraw(out, entry);
    }
    out.Command(md::kEnd, 0, 0);
    return first;
}

// Fills item slots reserved earlier, once the addresses of the sequences are known, and returns
// the call the fake queue should record. The bucket is passed as an address, but the expected call
// holds the word stored there.
QueueCall Queued(HostList& out, uint32_t items, uint32_t bucket, float sort,
                 std::vector<std::pair<uint16_t, uint32_t>> item_words, const DrawingWorld& world) {
    for (uint32_t k = 0; k < item_words.size(); ++k) {
        const uint32_t at = items + 16 * k;
        // The u16 kind at +2 shares its word with two pattern bytes.
        out.Word(at, (Pattern(at) & 0xFFFF0000u) | item_words[k].first);
        out.Word(at + 4, item_words[k].second);
    }
    return {items, K(world, bucket), F(sort), item_words};
}

bool Visible(const DrawingWorld& world, uint32_t part) {
    return HostVisible(world, Product(ReadMatrix(world, kMatrixB), ReadMatrix(world, kMatrixA)), part);
}

}  // namespace

// The const is cast away because building the lighting block and looking up the declaration run
// guest code on this world. An unloaded or hidden part returns with no writes and the end equal to
// the start.
Expected HostRecord(const DrawingWorld& const_world, const RecordArgs& args) {
    DrawingWorld& world = const_cast<DrawingWorld&>(const_world);
    Expected expected;
    const uint32_t start = world.image().Read<uint32_t>(world.list() + cl::kWritePointer);
    HostList out(world, start);
    if (K(world, kModel + model::kLoaded) == 0 || !Visible(world, args.part)) {
        expected.end = start;
        return expected;
    }
    const uint32_t items = out.next();
    // Six slots are set aside before any sequence: three items for list 0 and three for list 1,
    // which start 48 bytes on. They are reserved even if a list is empty, and then keep their
    // pattern.
    out.Skip(6);
    const uint32_t t = HostTransforms(world, out);
    const uint32_t x = HostExtras(world, out);
    // The sort value is read back from the transform block just built, so that block must come
    // first; at() throws if the word was never written.
    const float z = AsFloat(out.writes.at(t + md::kSortValueAt));
    if (ListCount(world, args.part, 0) != 0) {
        const uint32_t p = HostPart(world, out, args.part, 0, args.pixel, args.range);
        // List 0 sorts by -z and list 1 by z, so the two are ordered in opposite directions.
        expected.queued.push_back(Queued(out, items, model::kBucketList0, -z, {{3, t}, {3, x}, {4, p}}, world));
    }
    if (ListCount(world, args.part, 1) != 0) {
        const uint32_t p = HostPart(world, out, args.part, 1, args.pixel, args.range);
        expected.queued.push_back(Queued(out, items + 48, model::kBucketList1, z, {{3, t}, {3, x}, {4, p}}, world));
    }
    // The simple pass follows both lists and reuses the transform sequence without the lighting
    // one, so two item slots suffice. They are reserved whenever the pass is requested, even with
    // an empty list 0.
    if (args.simple != 0) {
        const uint32_t simple_items = out.next();
        out.Skip(2);
        if (ListCount(world, args.part, 0) != 0) {
            const uint32_t p = HostPartSimple(world, out, args.part, 0, 0, 0);
            expected.queued.push_back(
                Queued(out, simple_items, model::kBucketSimplePass, -z, {{3, t}, {4, p}}, world));
        }
    }
    expected.writes = out.writes;
    expected.end = out.next();
    return expected;
}

Expected HostRecordSimple(const DrawingWorld& const_world, const SimpleArgs& args) {
    DrawingWorld& world = const_cast<DrawingWorld&>(const_world);
    Expected expected;
    const uint32_t start = world.image().Read<uint32_t>(world.list() + cl::kWritePointer);
    HostList out(world, start);
    if (K(world, kModel + model::kLoaded) == 0 || !Visible(world, args.part)) {
        expected.end = start;
        return expected;
    }
    // Here the transforms come before the item slots, the reverse of HostRecord. Swapping the two
    // would move every later address.
    const uint32_t t = HostTransforms(world, out);
    const float z = AsFloat(out.writes.at(t + md::kSortValueAt));
    const uint32_t items = out.next();
    out.Skip(2);
    // Only the low byte selects the list: 0x100 still means list 0. Either list sorts by -z and
    // goes to the same bucket.
    const uint32_t list = (args.list_selector & 0xFFu) != 0 ? 1 : 0;
    if (ListCount(world, args.part, list) != 0) {
        const uint32_t p = HostPartSimple(world, out, args.part, list, args.mask, args.marked);
        expected.queued.push_back(Queued(out, items, model::kEngineState1, -z, {{3, t}, {4, p}}, world));
    }
    expected.writes = out.writes;
    expected.end = out.next();
    return expected;
}

// A word absent from the map must still hold its pattern, so stray writes fail as surely as wrong
// values. The caller chooses how many slots to compare, which can take in storage past the
// expected end.
void ExpectImage(const DrawingWorld& world, const std::map<uint32_t, uint32_t>& writes, uint32_t slots) {
    uint32_t differences = 0;
    for (uint32_t w = 0; w < 4 * slots; ++w) {
        const uint32_t at = test_support::kListStorage + 4 * w;
        const auto it = writes.find(at);
        const uint32_t want = it == writes.end() ? Pattern(at) : it->second;
        const uint32_t got = world.image().Read<uint32_t>(at);
        // The counter rises only on a mismatch. Reports stop after twelve, but the count goes on,
        // and the check below fails for any number above zero.
        if (got != want && ++differences <= 12)
            ADD_FAILURE() << std::hex << "slot 0x" << at - (at & 15u) << " word " << std::dec << (at & 15u) / 4
                          << std::hex << ": 0x" << got << ", want 0x" << want;
    }
    EXPECT_EQ(differences, 0u);
    for (uint32_t at = 0; at < 0x2000; at += 4)
        if (world.image().Read<uint32_t>(at) != Pattern(at)) {
            ADD_FAILURE() << "guest address 0x" << std::hex << at << " was written";
            break;
        }
}

}  // namespace drawing_test
