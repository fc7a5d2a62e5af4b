// The mesh-entry setters against a host model of their stores, on both
// title-word sets: a model of three parts whose mesh blocks sit in one
// region of seeded words, each setter run over it, and every word of the
// region compared with the model's (so a store to a wrong entry, list or
// word shows). The walk itself is checked through the calls of the engine's
// two mesh accessors (recorded, then run for real), and a model address of 0
// makes none. One model's only entry ends at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/model.h"
#include "records/model_part.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

extern "C" void __real_sub_82594AD8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_82594B20(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
namespace me = mesh_entry;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t w) { return std::bit_cast<float>(w); }

constexpr uint32_t kMeshWord = 0x82594AD8u;
constexpr uint32_t kMeshEntry = 0x82594B20u;

// The model record, its part table and one mesh block per part, inside one
// region; each block has room for 16 entries, so an entry past a list's end
// still lands in the region.
constexpr uint32_t kModel = test_support::kScratch;
constexpr uint32_t kPartTable = kModel + 0x400;
constexpr uint32_t kBlocks = kModel + 0x1000;
constexpr uint32_t kBlockStride = 0x2400;
constexpr uint32_t kRegionWords = (0x1000 + 3 * kBlockStride) / 4;

struct PartShape {
    uint32_t list0, list1;
};
// Part 0 has more list-0 entries than list-1 ones, part 1 fewer, part 2 none
// in list 0.
constexpr PartShape kShapes[] = {{2, 1}, {2, 3}, {0, 2}};
constexpr uint32_t kParts = 3;

uint32_t Block(uint32_t part) { return kBlocks + part * kBlockStride; }
uint32_t EntryAt(uint32_t part, uint32_t list, uint32_t index) {
    return Block(part) + model::kMeshEntries + me::kSize * (index + (list != 0 ? kShapes[part].list0 : 0));
}

// The region's words as the host model keeps them.
struct Region {
    std::vector<uint32_t> words = std::vector<uint32_t>(kRegionWords);
    uint32_t& at(uint32_t address) { return words.at((address - kModel) / 4); }
};

class SetterWorld {
public:
    explicit SetterWorld(ConstantSet set) : set_(set), fakes_(image_) {
        test_support::physics::WriteTitleConstants(image_, set);
        std::mt19937 rng(0x5E77E25u);
        for (uint32_t k = 0; k < kRegionWords; ++k) region_.words[k] = rng();
        region_.at(kModel + model::kParts) = kPartTable;
        region_.at(kModel + model::kPartCount) = kParts;
        const float threshold = K(colour::kThreshold);
        const uint32_t kinds[] = {static_cast<uint32_t>(me::kKind1002), 0u, 1004u, 1001u};
        const uint32_t culls[] = {2u, 6u, 0u, 4u, 2u};
        const float reds[] = {threshold * 0.5f, threshold, std::nextafter(threshold, -1e30f),
                              Float(0x7FA00001u), threshold * 2.0f, -threshold};  // a signalling NaN: a product would quiet it
        uint32_t n = 0;
        for (uint32_t p = 0; p < kParts; ++p) {
            region_.at(kPartTable + model::kPartSize * p + model::kPartMeshes) = Block(p);
            region_.at(Block(p) + model::kMeshTotal) = kShapes[p].list0 + kShapes[p].list1;
            region_.at(Block(p) + model::kMeshList0) = kShapes[p].list0;
            region_.at(Block(p) + model::kMeshList1) = kShapes[p].list1;
            // Every entry slot of the block, used or not, gets the words the
            // setters test, so that a walk past a list shows.
            for (uint32_t e = 0; e < 16; ++e, ++n) {
                const uint32_t entry = Block(p) + model::kMeshEntries + me::kSize * e;
                region_.at(entry + me::kKind) = p == 2 ? kinds[1 + n % 3] : kinds[n % 4];  // part 2: no kind 1002
                region_.at(entry + me::kCull) = culls[n % 5];
                region_.at(entry + me::kRed) = Bits(reds[n % 6]);
                region_.at(entry + me::kGreen) = Bits(0.375f + 0.125f * static_cast<float>(n % 7));
                region_.at(entry + me::kBlue) = Bits(-1.5f + 0.0625f * static_cast<float>(n));
            }
        }
        Flush();
        fakes_.BindBody(kMeshWord, [](PPCContext& c, uint8_t* b) { __real_sub_82594AD8(c, b); });
        fakes_.BindBody(kMeshEntry, [](PPCContext& c, uint8_t* b) { __real_sub_82594B20(c, b); });
    }

    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }
    uint32_t KWord(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

    // Runs the setter with r3 .. r5 and f1 on a context whose upper halves
    // of the argument registers hold garbage.
    void Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, double f1) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xDEAD000000000000ull | r3;
        ctx.r4 = 0xBEEF000000000000ull | r4;
        ctx.r5 = 0xF00D000000000000ull | r5;
        ctx.f1 = f1;
        ctx.lr = 0x82000010u;
        function(ctx, image_.base());
    }

    // The region in guest memory against the host model's, word by word.
    void ExpectRegion(const Region& expected, const std::string& what) const {
        int shown = 0;
        for (uint32_t k = 0; k < kRegionWords; ++k) {
            const uint32_t address = kModel + 4 * k;
            const uint32_t got = image_.Read<uint32_t>(address);
            if (got != expected.words[k] && shown++ < 8)
                ADD_FAILURE() << what << " (" << SetName(set_) << "): word at 0x" << std::hex << address << " is 0x"
                              << got << ", want 0x" << expected.words[k];
        }
    }

    // The accessor calls as (address, part, list, index) words.
    std::vector<std::vector<uint32_t>> Walk() const {
        std::vector<std::vector<uint32_t>> calls;
        for (const auto& call : fakes_.Calls()) {
            std::vector<uint32_t> row{call.address, static_cast<uint32_t>(call.at_entry.r3),
                                      static_cast<uint32_t>(call.at_entry.r4), static_cast<uint32_t>(call.at_entry.r5)};
            if (call.address == kMeshEntry) row.push_back(static_cast<uint32_t>(call.at_entry.r6));
            calls.push_back(row);
        }
        return calls;
    }

    Region region() const { return region_; }
    ConstantSet set() const { return set_; }

private:
    void Flush() const {
        for (uint32_t k = 0; k < kRegionWords; ++k) image_.Write<uint32_t>(kModel + 4 * k, region_.words[k]);
    }

    ConstantSet set_;
    GuestImage image_;
    FakeCallees fakes_;
    Region region_;
};

// ---------------------------------------------------------------------------
// The host model: the entries each setter reaches, and what it stores.

using EntryStore = std::function<void(Region&, uint32_t entry)>;

// Both lists of the part, each to its own count.
void BothLists(Region& r, uint32_t part, const EntryStore& store) {
    for (uint32_t list = 0; list < 2; ++list) {
        const uint32_t n = list == 0 ? kShapes[part].list0 : kShapes[part].list1;
        for (uint32_t i = 0; i < n; ++i) store(r, EntryAt(part, list, i));
    }
}

EntryStore Opacity(float value) {
    return [value](Region& r, uint32_t e) { r.at(e + me::kOpacity) = Bits(value); };
}
EntryStore OpacityOfKind1002(float value) {
    return [value](Region& r, uint32_t e) {
        if (static_cast<int32_t>(r.at(e + me::kKind)) == me::kKind1002) r.at(e + me::kOpacity) = Bits(value);
    };
}
EntryStore Texture(uint32_t number) {
    return [number](Region& r, uint32_t e) {
        r.at(e + me::kStage0Word) = 0;
        r.at(e + me::kStage0Number) = number;
    };
}
void FlipCull(Region& r, uint32_t e) {
    uint32_t& cull = r.at(e + me::kCull);
    if (cull == 2) cull = 6;
    else if (cull == 6) cull = 2;
}

// SetEntryValueAndWord: list 0's count bounds the walk of list 1.
void ScaleLit(Region& r, uint32_t part, float factor, float threshold, uint32_t one_word) {
    for (uint32_t i = 0; i < kShapes[part].list0; ++i) {
        const uint32_t e = EntryAt(part, 1, i);
        if (Float(r.at(e + me::kRed)) < threshold) {
            for (uint32_t c = 0; c < 12; c += 4)
                r.at(e + c) = Bits(static_cast<float>(static_cast<double>(Float(r.at(e + c))) * factor));
        }
        r.at(e + me::kOpacity) = one_word;
        r.at(e + me::kBlendIndex) = me::kSetWordBlend;
    }
}

// ---------------------------------------------------------------------------

// Each setter on each part (and -1 for the texture setter) against the
// model, every word of the region compared.
TEST(EntrySetters, StoreIntoExactlyTheEntriesAndWordsTheyName) {
    struct Case {
        std::string name;
        PPCFunc* function;
        int32_t part;  // -1: the texture setter's every part; the flags setter ignores it
        std::function<void(Region&, const SetterWorld&, int32_t)> model;
        std::function<void(SetterWorld&, int32_t)> run;
    };
    const double kValue = 0.1;  // not a single: the store rounds it
    const float kFactor = 0.7f;
    const uint32_t kNumber = 0x0000ABCDu;
    std::vector<Case> cases;
    for (int32_t part = 0; part < 3; ++part) {
        cases.push_back({"SetEntryValue", &sub_820D1C00, part,
                         [&](Region& r, const SetterWorld&, int32_t p) {
                             BothLists(r, p, Opacity(static_cast<float>(kValue)));
                         },
                         [&](SetterWorld& w, int32_t p) { w.Run(&sub_820D1C00, kModel, p, 0, kValue); }});
        cases.push_back({"SetKind1002Value", &sub_820D1B38, part,
                         [&](Region& r, const SetterWorld&, int32_t p) {
                             BothLists(r, p, OpacityOfKind1002(static_cast<float>(kValue)));
                         },
                         [&](SetterWorld& w, int32_t p) { w.Run(&sub_820D1B38, kModel, p, 0, kValue); }});
        cases.push_back({"SetEntryValueAndWord", &sub_820D1A68, part,
                         [&](Region& r, const SetterWorld& w, int32_t p) {
                             ScaleLit(r, p, kFactor, w.K(colour::kThreshold), w.KWord(model_part::k::kOne));
                         },
                         [&](SetterWorld& w, int32_t p) { w.Run(&sub_820D1A68, kModel, p, 0, kFactor); }});
        cases.push_back({"SetEntryWords144", &sub_820D17D8, part,
                         [&](Region& r, const SetterWorld&, int32_t p) { BothLists(r, p, Texture(kNumber)); },
                         [&](SetterWorld& w, int32_t p) { w.Run(&sub_820D17D8, kModel, kNumber, p, 0.0); }});
    }
    cases.push_back({"SetEntryWords144 on every part", &sub_820D17D8, -1,
                     [&](Region& r, const SetterWorld&, int32_t) {
                         for (uint32_t p = 0; p < kParts; ++p) BothLists(r, p, Texture(kNumber));
                     },
                     [&](SetterWorld& w, int32_t) { w.Run(&sub_820D17D8, kModel, kNumber, 0xFFFFFFFFu, 0.0); }});
    cases.push_back({"SetEntryFlags", &sub_820D1950, -1,
                     [&](Region& r, const SetterWorld&, int32_t) {
                         for (uint32_t p = 0; p < kParts; ++p) BothLists(r, p, FlipCull);
                     },
                     [&](SetterWorld& w, int32_t) { w.Run(&sub_820D1950, kModel, 7, 0, 0.0); }});

    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SetterWorld world(set);
            Region expected = world.region();
            c.model(expected, world, c.part);
            c.run(world, c.part);
            world.ExpectRegion(expected, c.name + " part " + std::to_string(c.part));
        }
    }
}

// The fixture's entries hold what the edge cases need: on part 1's list 1
// the reds below, at and just below the threshold, and a NaN; part 2 has no
// kind-1002 entry in its lists. Checked here so the cases above keep their
// meaning if the fixture changes.
TEST(EntrySetters, TheFixtureHoldsTheEdgeEntries) {
    for (const ConstantSet set : kSets) {
        SetterWorld world(set);
        Region r = world.region();
        const float threshold = world.K(colour::kThreshold);
        int below = 0, not_below = 0, nan = 0;
        for (uint32_t p = 0; p < kParts; ++p)
            for (uint32_t i = 0; i < kShapes[p].list0; ++i) {
                const float red = Float(r.at(EntryAt(p, 1, i) + me::kRed));
                (std::isnan(red) ? nan : red < threshold ? below : not_below)++;
            }
        EXPECT_GT(below, 0) << SetName(set);
        EXPECT_GT(not_below, 0) << SetName(set);
        EXPECT_GT(nan, 0) << SetName(set);
        int kind1002 = 0;
        BothLists(r, 2, [&](Region& rr, uint32_t e) {
            kind1002 += static_cast<int32_t>(rr.at(e + me::kKind)) == me::kKind1002;
        });
        EXPECT_EQ(kind1002, 0) << "part 2 has a kind-1002 entry";
        int flips = 0, stays = 0;
        for (uint32_t p = 0; p < kParts; ++p)
            BothLists(r, p, [&](Region& rr, uint32_t e) {
                const uint32_t cull = rr.at(e + me::kCull);
                (cull == 2 || cull == 6 ? flips : stays)++;
            });
        EXPECT_GT(flips, 0);
        EXPECT_GT(stays, 0);
    }
}

// The calls of the two accessors: for each part in ascending order the
// list-0 count, list 0's entries, the list-1 count, list 1's entries; the
// counts taken once per list. SetEntryValueAndWord asks list 0's count and
// walks list 1 to it.
TEST(EntrySetters, WalkThePartsAndListsInOrderTakingEachCountOnce) {
    using Calls = std::vector<std::vector<uint32_t>>;
    const auto both = [](Calls& calls, uint32_t part) {
        for (uint32_t list = 0; list < 2; ++list) {
            calls.push_back({kMeshWord, kModel, part, list});
            const uint32_t n = list == 0 ? kShapes[part].list0 : kShapes[part].list1;
            for (uint32_t i = 0; i < n; ++i) calls.push_back({kMeshEntry, kModel, part, list, i});
        }
    };
    Calls every_part;
    for (uint32_t p = 0; p < kParts; ++p) both(every_part, p);
    Calls one_part;
    both(one_part, 1);
    Calls lit;
    lit.push_back({kMeshWord, kModel, 1, 0});
    for (uint32_t i = 0; i < kShapes[1].list0; ++i) lit.push_back({kMeshEntry, kModel, 1, 1, i});

    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t r4, r5;
        Calls want;
    } cases[] = {
        {"SetEntryValue", &sub_820D1C00, 1, 0, one_part},
        {"SetKind1002Value", &sub_820D1B38, 1, 0, one_part},
        {"SetEntryValueAndWord", &sub_820D1A68, 1, 0, lit},
        {"SetEntryWords144 part 1", &sub_820D17D8, 9, 1, one_part},
        {"SetEntryWords144 part -1", &sub_820D17D8, 9, 0xFFFFFFFFu, every_part},
        {"SetEntryFlags", &sub_820D1950, 0, 0, every_part},
    };
    for (const Case& c : cases) {
        SetterWorld world(ConstantSet::kPlausible);
        world.Run(c.function, kModel, c.r4, c.r5, 0.5);
        EXPECT_EQ(world.Walk(), c.want) << c.name;
    }
}

// A model address of 0: no accessor is called and nothing changes.
TEST(EntrySetters, ModelZeroCallsNothingAndStoresNothing) {
    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t r4, r5;
    } cases[] = {
        {"SetEntryValue", &sub_820D1C00, 0, 0},          {"SetKind1002Value", &sub_820D1B38, 0, 0},
        {"SetEntryValueAndWord", &sub_820D1A68, 0, 0},   {"SetEntryWords144", &sub_820D17D8, 5, 0xFFFFFFFFu},
        {"SetEntryFlags", &sub_820D1950, 0, 0},
    };
    for (const Case& c : cases) {
        SetterWorld world(ConstantSet::kScrambled);
        world.Run(c.function, 0, c.r4, c.r5, 0.5);
        EXPECT_TRUE(world.Walk().empty()) << c.name;
        world.ExpectRegion(world.region(), c.name);
    }
}

// The face order flipped twice is every entry as it was.
TEST(EntrySetters, FlagsTwiceRestoreEveryEntry) {
    SetterWorld world(ConstantSet::kPlausible);
    world.Run(&sub_820D1950, kModel, 0, 0, 0.0);
    world.Run(&sub_820D1950, kModel, 0, 0, 0.0);
    world.ExpectRegion(world.region(), "flags twice");
}

// A model of one part whose only entry ends at 2^32: the mesh block's head
// just below it, the model and part records elsewhere.
TEST(EntrySetters, AnEntryEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kEntry = 0xFFFFFE00u;
    constexpr uint32_t kTopBlock = kEntry - model::kMeshEntries;
    for (const ConstantSet set : kSets) {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, set);
        image.Write<uint32_t>(kModel + model::kParts, kPartTable);
        image.Write<uint32_t>(kModel + model::kPartCount, 1);
        image.Write<uint32_t>(kPartTable + model::kPartMeshes, kTopBlock);
        image.Write<uint32_t>(kTopBlock + model::kMeshTotal, 1);
        image.Write<uint32_t>(kTopBlock + model::kMeshList0, 1);
        image.Write<uint32_t>(kTopBlock + model::kMeshList1, 0);  // a list-1 entry would lie past 2^32
        image.Write<uint32_t>(kEntry + me::kKind, me::kKind1002);
        image.Write<uint32_t>(kEntry + me::kCull, 6);
        image.Write<uint32_t>(kEntry + me::kSize - 4, 0x600DF00Du);  // the window's last word
        const auto run = [&](PPCFunc* f, uint32_t r4, uint32_t r5, double f1) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kModel;
            ctx.r4 = r4;
            ctx.r5 = r5;
            ctx.f1 = f1;
            f(ctx, image.base());
        };
        run(&sub_820D1B38, 0, 0, 0.25);
        EXPECT_EQ(image.Read<uint32_t>(kEntry + me::kOpacity), Bits(0.25f)) << SetName(set);
        run(&sub_820D17D8, 0x1234u, 0xFFFFFFFFu, 0.0);
        EXPECT_EQ(image.Read<uint32_t>(kEntry + me::kStage0Word), 0u);
        EXPECT_EQ(image.Read<uint32_t>(kEntry + me::kStage0Number), 0x1234u);
        run(&sub_820D1950, 0, 0, 0.0);
        EXPECT_EQ(image.Read<uint32_t>(kEntry + me::kCull), 2u);
        EXPECT_EQ(image.Read<uint32_t>(kEntry + me::kSize - 4), 0x600DF00Du);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
