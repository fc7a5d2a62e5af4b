/*
 * Builds a guest image holding the scene, its pool and the title's name and class tables, so that
 * title code can run against known data. The constructor writes the static tables; the Fake
 * functions then replace callees, and SetUpScene runs the title's set-up on a parameter block, so
 * any fakes that run needs must be in place first. Separately, FillCanaries marks memory before a
 * run and CanaryBroken looks for stray writes after it.
 */
#include "support/pool_a_image.h"

#include <fmt/format.h>

#include "qel_pch.h"
#include "records/scene.h"
#include "support/car_scene.h"

namespace test_support::pool_a {

namespace sc = scene_core;
namespace pa = ::pool_a;

const std::array<const char*, 7> kNodeNames{"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "pivot_b", "mount"};

std::string ModelName(uint32_t n) { return fmt::format("car{:02}", n); }
std::string PackedModelName(uint32_t n) { return fmt::format("pk{:02}", n); }

PoolAImage::PoolAImage(const PoolAImageOptions& options)
    : s(scene::SceneImageOptions{.constants = options.constants}),
      archive(s, options.fake_pages),
      constants_(options.constants) {
    const GuestImage& im = s.image;
    im.Write<uint32_t>(sc::global::kScene, kScene);
    im.Write<uint32_t>(kScene + sc::record::kStaging, kStaging);
    im.Write<uint32_t>(kScene + sc::record::kStagingSize, options.staging_capacity);
    im.Write<uint32_t>(sc::global::kPoolA, kPoolA);
    im.Write<uint32_t>(kPoolA + sc::pool_a::kMode, options.mode);

    im.Write<uint32_t>(pa::head::kBaseClassTable, kBaseDestructor);
    for (uint32_t kind = 0; kind < pa::kinds::kCount; ++kind)
        im.Write<uint32_t>(pa::kinds::kClassTable[kind], kDeleteSlot[kind]);

    namespace t = pa::title;
    im.WriteText(t::kTextureFormat, kTextureFormat);
    im.WriteText(t::kVariantFormat, kVariantFormat);
    im.WriteText(t::kTextureSuffix, kTextureSuffix);
    im.WriteText(t::kVariantSuffix, kVariantSuffix);
    im.WriteText(t::kRaceTextureSuffix, kRaceTextureSuffix);
    im.WriteText(t::kRaceVariantSuffix, kRaceVariantSuffix);
    for (uint32_t i = 0; i < kNodeNames.size(); ++i) im.WriteText(t::kNodeNames[i], kNodeNames[i]);
    // Each name has 16 bytes, terminator included, and the table holds its address: name 3 is
    // "car03" at kNameStrings + 48, pointed to by the word at kModelNames + 12.
    for (uint32_t n = 0; n < pa::model_number::kSlots; ++n) {
        im.WriteText(kNameStrings + 16 * n, ModelName(n));
        im.Write<uint32_t>(t::kModelNames + 4 * n, kNameStrings + 16 * n);
    }
    im.WriteText(t::kPackedEntrySuffix, kPackedEntrySuffix);
    im.WriteText(t::kPackedSuffix, kPackedSuffix);
    for (uint32_t n = 0; n < t::kPackedNameSlots; ++n) {
        im.WriteText(kPackedNameStrings + 16 * n, PackedModelName(n));
        im.Write<uint32_t>(t::kPackedModelNames + 4 * n, kPackedNameStrings + 16 * n);
    }
    im.Write<uint32_t>(t::kTextureWidth, kTextureWidth);
    im.Write<uint32_t>(t::kTextureHeight, kTextureHeight);
    im.Write<uint32_t>(t::kClearWidth, kClearWidth);
    im.Write<uint32_t>(t::kClearRows, kClearRows);
}

void PoolAImage::SetMode(uint32_t mode) const { Put(kPoolA + sc::pool_a::kMode, mode); }

namespace {
constexpr uint32_t kListNode = 0x82594050u;     // ListNode::ListNode (r3 node, r4 list)
constexpr uint32_t kColourTable = 0x820D2330u;  // Scene::BuildColourTable
}  // namespace

void PoolAImage::FakeConstructors() {
    for (uint32_t kind = 0; kind < pa::kinds::kCount; ++kind) {
        s.Fake(pa::kinds::kConstructor[kind], [kind](PPCContext& ctx, uint8_t* base) {
            // The list node's constructor runs on a copy of the registers, so whatever it changes
            // there, ctx.r3 still holds the object's address for the stores below and for the
            // caller.
            PPCContext inner = ctx;
            inner.lr = 0x82100004u;
            car_scene::FunctionTableEntry(kListNode)(inner, base);
            const uint32_t o = static_cast<uint32_t>(ctx.r3);
            PPC_STORE_U32(o + pa::head::kClassTable, pa::kinds::kClassTable[kind]);
            PPC_STORE_U32(o + pa::head::kState, pa::head::kFree);
            PPC_STORE_U32(o + pa::head::kIndex, static_cast<uint32_t>(pa::head::kNoIndex));
            // A 0 in kPoolRecordWord marks a kind without such a word. The pool's address is read
            // when the constructor runs, not when the fake is installed.
            if (kPoolRecordWord[kind] != 0) PPC_STORE_U32(o + kPoolRecordWord[kind], PPC_LOAD_U32(sc::global::kPoolA));
        });
    }
}

void PoolAImage::FakeSceneCallees() {
    s.FakePoolBConstructors();
    s.Fake(kColourTable);
}

// Counts fill the parameters from 1 on, so there may be at most kWords - 1 of them; mode 2 with
// counts {3, 4} gives 2, 3, 4 and then zeros. All the words are written, so nothing stays from an
// earlier call.
void PoolAImage::SetUpScene(uint32_t mode, std::initializer_list<uint32_t> counts) {
    Put(kScene + sc::record::kPoolA, kPoolA);
    std::array<uint32_t, sc::params::kWords> p{};
    p[0] = mode;
    uint32_t n = 1;
    for (uint32_t count : counts) p[n++] = count;
    for (n = 0; n < p.size(); ++n) Put(kSetUpBlock + sc::params::P(n), p[n]);
    s.Run(sc::fn::kSetUp, kScene, kSetUpBlock, 0);
}

void PoolAImage::PlaceSetUp(uint32_t kind) const {
    s.image.PlaceInLookupTable(pa::kinds::kSetUp[kind], car_scene::FunctionTableEntry(pa::kinds::kSetUp[kind]));
}

// The expected byte follows from the address alone, so overlapping regions agree and no copy of
// the memory is needed for the later check.
void PoolAImage::FillCanaries(const std::vector<Range>& regions) const {
    for (const Range& r : regions)
        for (uint32_t i = 0; i < r.bytes; ++i) s.image.Write<uint8_t>(r.at + i, CanaryByte(r.at + i));
}

std::string PoolAImage::CanaryBroken(const std::vector<Range>& regions, const std::vector<Range>& allowed) const {
    // One unsigned comparison tests both ends: an address below the range wraps to a large number,
    // as 0xFFF - 0x1000 gives 0xFFFFFFFF. An empty range allows nothing.
    auto is_allowed = [&](uint32_t a) {
        for (const Range& r : allowed)
            if (a - r.at < r.bytes) return true;
        return false;
    };
    for (const Range& r : regions) {
        for (uint32_t i = 0; i < r.bytes; ++i) {
            const uint32_t a = r.at + i;
            const uint8_t b = s.image.Read<uint8_t>(a);
            // Stops at the first broken byte outside the allowed ranges. A write that happens to
            // store the expected byte goes unnoticed.
            if (b != CanaryByte(a) && !is_allowed(a)) return fmt::format("0x{:08X} holds 0x{:02X}", a, b);
        }
    }
    return "";
}

}  // namespace test_support::pool_a
