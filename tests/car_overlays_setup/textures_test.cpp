// The texture package: the request of resource 71 into a buffer of its
// size, the completion on a thread of its own (the table of 42 texture
// addresses from a package of 42 entries or fewer, the buffer freed, the
// loaded word last), a completion without a holder, and the three setters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/resource_package.h"
#include "setup_fixture.h"
#include "support/log_file_capture.h"

namespace car_overlays_setup_test {
namespace {

using Textures = SetupTest;

// An unknown resource (size 0) gets no buffer and no request, so nothing
// is read into guest 0, and one line names the resource; a refused buffer
// makes no request either.
TEST_P(Textures, AResourceOfSizeZeroMakesNoRequest) {
    Construct();
    const uint32_t kUnknown = 72;
    for (uint32_t w = 0; w < 0x100; w += 4) image_.Write<uint32_t>(w, 0xC0C0C0C0u);
    events_.clear();
    test_support::LogFileCapture log;
    Run(&sub_82125888, kObject, kUnknown);
    EXPECT_TRUE(fakes_.CallsTo(su::fn::kResourceById).empty());
    for (uint32_t w = 0; w < 0x100; w += 4) ASSERT_EQ(Word(w), 0xC0C0C0C0u) << "page 0 word " << w;
    EXPECT_NE(log.Text().find("CarOverlays: resource 72 has size 0; the overlay textures are not requested"),
              std::string::npos);
    EXPECT_TRUE(EventsOf(Kind::kAlloc).empty());
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 0u);
}

TEST_P(Textures, ARefusedBufferMakesNoRequest) {
    Construct();
    fakes_.BindBody(su::fn::kVirtualAlloc, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    test_support::LogFileCapture log;
    LoadTextures();
    EXPECT_TRUE(fakes_.CallsTo(su::fn::kResourceById).empty());
    EXPECT_NE(log.Text().find("CarOverlays: no buffer for resource 71; the overlay textures are not requested"),
              std::string::npos);
}

TEST_P(Textures, RequestsResource71IntoABufferOfItsSize) {
    Construct();
    events_.clear();
    LoadTextures();
    const auto sizes = fakes_.CallsTo(su::fn::kResourceSize);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(sizes[0].at_entry.r3), co::textures::kResource);
    EXPECT_EQ(static_cast<uint32_t>(sizes[0].at_entry.lr), su::sites::kLoadSize);
    const std::vector<Event> allocs = EventsOf(Kind::kAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0], (Event{Kind::kAlloc, PackageFileBytes(), 0, 0, co::kBufferAllocType, co::kProtection,
                                su::sites::kLoadAlloc, allocs[0].result}));
    const auto requests = fakes_.CallsTo(su::fn::kResourceById);
    ASSERT_EQ(requests.size(), 1u);
    const PPCContext& r = requests[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(r.r3), co::textures::kResource);
    EXPECT_EQ(static_cast<uint32_t>(r.r4), allocs[0].result);
    EXPECT_EQ(static_cast<uint32_t>(r.r5), co::fn::kOnTexturesLoaded);
    EXPECT_EQ(static_cast<uint32_t>(r.r6), kObject);
    EXPECT_EQ(static_cast<uint32_t>(r.r7), 0u);
    EXPECT_EQ(static_cast<uint32_t>(r.r8), 0u);
    EXPECT_EQ(static_cast<uint32_t>(r.lr), su::sites::kLoadRequest);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 0u) << "nothing is loaded before the completion";
}

// The package holds `entries` textures; entry i of the table is texture i's
// descriptor in the package's header block, an index past the package's
// count entry 0's.
TEST_P(Textures, FillsTheTableFromPackagesOf42EntriesOrFewer) {
    for (const uint32_t entries : {42u, 41u, 5u, 1u}) {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        WritePackage(entries);
        Construct();
        LoadTextures();
        events_.clear();
        CompleteLoad();
        const uint32_t holder = Word(kObject + co::kPackage);
        const uint32_t table = Word(kObject + co::kTextureTable);
        ASSERT_NE(holder, 0u);
        ASSERT_NE(table, 0u);
        EXPECT_EQ(Word(holder + resource_package::kCount), entries);
        for (uint32_t i = 0; i < co::textures::kEntries; ++i) {
            const uint32_t texture = i < entries ? i : 0;
            EXPECT_EQ(Word(table + 4 * i), kHeaderArena + package_.descriptor_offsets[texture]) << "entry " << i;
        }
        EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 1u);
        // The table's block, then the buffer given back.
        ASSERT_EQ(events_.size(), 2u) << Describe(events_);
        EXPECT_EQ(events_[0], (Event{Kind::kAlloc, co::textures::kTableBytes, 0, 0, co::kChildAllocType,
                                     co::kProtection, su::sites::kTexturesAlloc, table}));
        EXPECT_EQ(events_[1], (Event{Kind::kFree, requested_buffer_, 0, 0, 0, co::kFreeType, su::sites::kTexturesFree}));
    }
}

TEST_P(Textures, WithoutAHolderFreesTheBufferAndLeavesTheTexturesNotLoaded) {
    Construct();
    LoadTextures();
    refuse_holder_ = true;
    events_.clear();
    const uint32_t buffer_head = Word(requested_buffer_);
    test_support::LogFileCapture log;
    CompleteLoad();
    EXPECT_EQ(Word(kObject + co::kPackage), 0u);
    EXPECT_EQ(Word(kObject + co::kTextureTable), 0u);
    EXPECT_EQ(Word(kObject + co::kTexturesLoaded), 0u);
    EXPECT_EQ(header_given_ + data_given_, 0u) << "nothing was loaded";
    EXPECT_EQ(buffer_head, 0x58505232u);
    EXPECT_EQ(events_, (std::vector<Event>{
                           {Kind::kFree, requested_buffer_, 0, 0, 0, co::kFreeType, su::sites::kTexturesFree}}))
        << Describe(events_);
    EXPECT_NE(log.Text().find("no package holder for the overlay textures"), std::string::npos) << log.Text();
}

TEST_P(Textures, TheOwnedPointersResetDestroysAndFreesAHeldPackageOnly) {
    constexpr uint32_t kSlot = kDescription + 0x200;
    std::vector<uint32_t> freed;
    fakes_.BindBody(su::fn::kFree, [&freed](PPCContext& ctx, uint8_t*) {
        freed.push_back(static_cast<uint32_t>(ctx.r3));
        EXPECT_EQ(static_cast<uint32_t>(ctx.lr), su::sites::kOwnedPtrFree);
    });
    image_.Write<uint32_t>(kSlot, 0);
    Run(&sub_82108860, kSlot);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(fakes_.CallCount(0x8258E410u) + fakes_.CallCount(0x8258E498u), 0u);

    // A loaded package: its blocks go back to the engine's memory, the
    // holder to the title's free, the slot to 0.
    Construct();
    LoadTextures();
    CompleteLoad();
    const uint32_t holder = Word(kObject + co::kPackage);
    Run(&sub_82108860, kObject + co::kPackage);
    EXPECT_EQ(freed, std::vector<uint32_t>{holder});
    EXPECT_EQ(Word(kObject + co::kPackage), 0u);
    EXPECT_EQ(fakes_.CallCount(0x8258E410u) + fakes_.CallCount(0x8258E498u), 2u);
    EXPECT_NE(Word(kObject + co::kTextureTable), 0u) << "the table is ReleaseTextures' to free";
}

INSTANTIATE_TEST_SUITE_P(Sets, Textures, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

// The setters: {function, the value's first word, slots, the stride}.
struct SetterCase {
    const char* name;
    PPCFunc* function;
    uint32_t offset;
    uint32_t slots;
};

class Setters : public testing::TestWithParam<SetterCase> {};

TEST_P(Setters, StoreTheirSlotsAndNothingElse) {
    const SetterCase& c = GetParam();
    test_support::GuestImage image;
    for (const uint32_t object : {test_support::kScratch + 0x100, 0xFFFFFF80u}) {
        SCOPED_TRACE(object);
        for (uint32_t at = 0; at < 0x100; at += 4) image.Write<uint32_t>(object + at, 0xEEEEEEEEu);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object;
        ctx.r4 = 0xFFFFFFF8u;  // the slots' addresses wrap past 2^32
        c.function(ctx, image.base());
        for (uint32_t at = 0; at < 0x100; at += 4) {
            const bool slot = at >= c.offset && at < c.offset + 4 * c.slots;
            EXPECT_EQ(image.Read<uint32_t>(object + at), slot ? 0xFFFFFFF8u + (at - c.offset) : 0xEEEEEEEEu)
                << "word +" << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, Setters,
                         testing::Values(SetterCase{"Overlay_SetTextures104", &sub_8212C0E0, 104, 1},
                                         SetterCase{"Overlay_SetTextures108", &sub_8212D6D8, 108, 1},
                                         SetterCase{"Marker_SetTextures", &sub_8212CC10, 104, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace car_overlays_setup_test
