/*
 * Builds the guest memory that the native layer's tests run on and reads addresses back out of it.
 * BindClasses fills the class tables and installs the test's own methods, so it has to run before
 * any title code calls through an object's table. Pools then come either from LayOutPools, which
 * writes a finished block by hand, or from WritePlans followed by the title's Init; ObjectAt finds
 * objects in both, since it goes by the stored descriptors. StackExcept serves the comparison of
 * the two forms afterwards.
 */
#include "native_fixture.h"

#include <algorithm>

#include "qel_pch.h"

namespace test_support::course_scenery::native {

namespace po = cs::pool_object;

// One list for the whole process: the custom Key appends to it on every call, and BindClasses
// empties it so that a new image does not start with another test's entries.
std::vector<KeyEntry>& CustomKeyEntries() {
    static std::vector<KeyEntry> entries;
    return entries;
}

void BindClasses(CourseSceneryImage& s) {
    CustomKeyEntries().clear();
    // In the order of the Class enumerators, because the loop below uses the class number as the
    // index.
    const uint32_t keys[] = {cs::fn::kAreaModelKey, cs::fn::kAreaLightsKey, cs::fn::kKey, kCustomKey};
    for (uint32_t c = 0; c <= kCustomClass; ++c) {
        s.Put(ClassTable(c) + 4 * po::kKeySlot, keys[c]);
        s.Put(ClassTable(c) + 4 * po::kLoadSlot, kTestLoad);
        s.Put(ClassTable(c) + 4 * po::kResetSlot, c == kCustomClass ? kCustomReset : cs::fn::kReset);
    }
    // The title's memcpy, which the native layer calls through the lookup
    // table as an indirect call would.
    s.PlaceBuilt(cs::fn::kMemcpy);
    // The title's own table of the base class, which plain headers get.
    s.Put(po::kBaseVtableWord + 4 * po::kKeySlot, cs::fn::kKey);
    // Here Load is the title's own, whereas the four test classes get kTestLoad.
    s.Put(po::kBaseVtableWord + 4 * po::kLoadSlot, cs::fn::kLoad);
    s.Put(po::kBaseVtableWord + 4 * po::kResetSlot, cs::fn::kReset);
    s.FakeUnlisted(kCustomKey, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1), length = static_cast<uint32_t>(ctx.r4);
        // The length word is read into the entry before the store below replaces it with 4; the
        // other way round, length_at_entry would show the answer and not what the caller passed.
        CustomKeyEntries().push_back({r1, static_cast<uint32_t>(ctx.lr), guest::load_be<uint32_t>(base, r1), length,
                                      guest::load_be<uint32_t>(base, length)});
        guest::store_be<uint32_t>(base, length, 4);
        ctx.r3 = static_cast<uint32_t>(ctx.r3) + kCustomKeyOffset;
    });
    s.FakeUnlisted(kCustomReset, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t object = static_cast<uint32_t>(ctx.r3);
        guest::store_be<uint32_t>(base, object + po::kFlags, 0);
        guest::store_be<uint32_t>(base, object + po::kReserved, 0x5E7);
    });
    // The context is handed on untouched, so the title's function sees the registers that Load was
    // called with.
    s.FakeUnlisted(kTestLoad, [](PPCContext& ctx, uint8_t* base) { sub_820FB9A8(ctx, base); });
}

void LayOutPools(const GuestImage& image, uint32_t pools, uint32_t block, const std::vector<PoolShape>& shapes) {
    namespace d = cs::descriptor;
    const uint32_t n = static_cast<uint32_t>(shapes.size());
    image.Write<uint32_t>(pools + cs::pools::kCount, n);
    image.Write<uint32_t>(pools + cs::pools::kBlock, block);
    // The descriptors come first, and their total size is rounded up to 64 so that the first
    // object is aligned: 65 bytes would take 128. Headers and data are multiples of 64, which
    // keeps every later object aligned too.
    uint32_t cursor = block + ((d::kSize * n + 63) & ~63u);
    for (uint32_t i = 0; i < n; ++i) {
        const PoolShape& p = shapes[i];
        const uint32_t desc = block + d::kSize * i;
        image.Write<uint32_t>(desc + d::kObjects, p.objects);
        image.Write<uint32_t>(desc + d::kHeaderSize, p.header);
        image.Write<uint32_t>(desc + d::kDataSize, p.data);
        image.Write<uint32_t>(desc + d::kFirst, cursor);
        image.Write<uint32_t>(desc + d::kFreeHead, cursor);
        image.Write<uint32_t>(desc + d::kInUseHead, 0);
        const uint32_t stride = p.header + p.data;
        for (uint32_t j = 0; j < p.objects; ++j) {
            const uint32_t o = cursor + stride * j;
            // Begins at kSize so that the pattern covers only what follows the object's own
            // fields, up to the end of its data.
            for (uint32_t w = po::kSize; w < stride; w += 4) image.Write<uint32_t>(o + w, 0xC0DE0000u + w);
            image.Write<uint32_t>(o + po::kVtable, ClassTable(p.klass));
            image.Write<uint32_t>(o + po::kData, o + p.header);
            image.Write<uint32_t>(o + po::kCapacity, p.data);
            image.Write<uint32_t>(o + po::kUsed, 0);
            image.Write<uint32_t>(o + po::kIndex, j);
            // Zero ends the chain at both sides. With three objects and a stride of 128, object 1
            // links back to the pool's first address and on to that address + 256.
            image.Write<uint32_t>(o + po::kPrevious, j == 0 ? 0 : o - stride);
            image.Write<uint32_t>(o + po::kNext, j + 1 == p.objects ? 0 : o + stride);
            image.Write<uint32_t>(o + po::kReserved, 0);
            image.Write<uint32_t>(o + po::kFlags, 0);
            image.Write<uint32_t>(o + po::kExpiry, po::kNotExpiring);
        }
        cursor += stride * p.objects;
    }
}

void WritePlans(const CourseSceneryImage& s, const std::vector<Plan>& plans) {
    for (uint32_t i = 0; i < plans.size(); ++i) {
        const uint32_t at = kPlans + cs::plan::kSize * i;
        s.Put(at + cs::plan::kNumber, 0x700 + i);
        s.Put(at + cs::plan::kHeaderSize, plans[i].header);
        s.Put(at + cs::plan::kDataSize, plans[i].data);
        s.Put(at + cs::plan::kObjects, plans[i].objects);
        s.Put(at + cs::plan::kDataAreas, plans[i].areas);
        s.Put(at + cs::plan::kConstructor, plans[i].constructor);
    }
}

uint32_t ObjectAt(const GuestImage& image, uint32_t pools, uint32_t i, uint32_t j) {
    namespace d = cs::descriptor;
    // Needs the block word to be set, so take addresses before Shutdown zeroes it. The sizes come
    // from the descriptor and not from the plan, because Init rounds them up; j is not checked
    // against the pool's object count.
    const uint32_t desc = image.Read<uint32_t>(pools + cs::pools::kBlock) + d::kSize * i;
    return image.Read<uint32_t>(desc + d::kFirst) +
           j * (image.Read<uint32_t>(desc + d::kHeaderSize) + image.Read<uint32_t>(desc + d::kDataSize));
}

ScratchMask StackExcept(uint32_t r1, std::vector<uint32_t> offsets) {
    const uint32_t bottom = kStackTop - kStackSize;
    std::vector<uint32_t> kept;
    for (uint32_t offset : offsets) kept.push_back(r1 - offset);
    std::sort(kept.begin(), kept.end());
    ScratchMask mask;
    uint32_t from = bottom;
    // Walks the kept words upwards and masks the gaps between them. For r1 = 0x1000 and offset
    // 0x90 the gaps are bottom to 0xF70 and 0xF74 to 0x1000. A repeated or adjacent word yields no
    // empty range, and max stops the cursor from moving back.
    for (uint32_t word : kept) {
        if (word > from) mask.ranges.push_back({from, word - from});
        from = std::max(from, word + 4);
    }
    if (r1 > from) mask.ranges.push_back({from, r1 - from});
    return mask;
}

}  // namespace test_support::course_scenery::native
