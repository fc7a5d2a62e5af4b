/*
 * Builds the guest memory and the fake callees on which the car overlays object is constructed,
 * loaded, set up and released, and logs the calls of interest in the order they happen. The
 * constructor wires everything before a test body runs: page allocator, children, render context,
 * archive and package memory. A test then drives the object through Construct, LoadTextures,
 * CompleteLoad, Init and Destroy. The fakes append to one event list and keep the archive's last
 * request, which CompleteLoad needs, so LoadTextures has to come before it. Tests clear the event
 * list themselves between stages.
 */
#include "setup_fixture.h"

#include <fmt/format.h>

#include <thread>

#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

// Three of the bodies bound in the constructor still go on to the real function, through
// __real_sub_82295398, __real_sub_82295330 and __real_sub_825A6880, so blocks are really taken and
// given back while being recorded.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(821253F0)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(8258DFF0)
QEL_TEST_STAND_IN(8258E138)
QEL_TEST_STAND_IN(8258E410)
QEL_TEST_STAND_IN(8258E498)
QEL_TEST_STAND_IN(825A1318)
QEL_TEST_STAND_IN(8212A140)
QEL_TEST_STAND_IN(8212D620)
QEL_TEST_STAND_IN(8212B2E8)
QEL_TEST_STAND_IN(8212E9A0)

namespace car_overlays_setup_test {

namespace oi = test_support::overlay_image;
namespace ov = overlay_views;

namespace {

// Registers are 64 bits wide and guest addresses 32. The upper half is dropped so that leftover
// high bits cannot make equal values compare unequal.
uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Indexed by the numeric value of Kind, so the names must stay in the enum's order, and a new kind
// needs its name at the same position or Describe reads past the end.
constexpr const char* kKindNames[] = {"alloc", "free", "construct", "slot", "reset", "bind model", "set textures"};

}  // namespace

// Any set other than kPlausible is named Scrambled. GoogleTest requires the names within one suite
// to differ, so a third set needs a name of its own here.
std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

// Prints every field that Event's equality compares, so two events that differ also read
// differently in a failure message.
std::string Describe(const Event& e) {
    std::string text = fmt::format("{} r3=0x{:08X} family={} slot={} r4=0x{:08X} r5=0x{:08X} lr=0x{:08X} result=0x{:08X}",
                                   kKindNames[static_cast<int>(e.kind)], e.object, e.family, e.slot, e.r4, e.r5, e.lr,
                                   e.result);
    for (uint32_t w : e.description) text += fmt::format(" d:0x{:08X}", w);
    return text;
}

// GoogleTest finds this overload through Event's namespace and uses it when a comparison of events
// or of event vectors fails.
void PrintTo(const Event& e, std::ostream* out) { *out << Describe(e); }

std::string Describe(const std::vector<Event>& events) {
    std::string text;
    for (const Event& e : events) text += Describe(e) + "\n";
    return text;
}

// set_ is declared before image_, and members are initialised in that order, so the image can be
// built from the set already chosen.
SetupTest::SetupTest() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})) {
    heap_.Over(image_);
    oi::BindOverlayFakes(fakes_);

    // The page allocator: recorded, then the native heap's (a child's block
    // refused when asked).
    fakes_.BindBody(su::fn::kVirtualAlloc, [this](PPCContext& ctx, uint8_t* base) {
        // The fields sit one register lower than the arguments: object holds the size from r4,
        // e.r4 the allocation type from r5 and e.r5 the protection from r6.
        Event e{Kind::kAlloc, Low(ctx.r4)};
        e.r4 = Low(ctx.r5);
        e.r5 = Low(ctx.r6);
        e.lr = Low(ctx.lr);
        // The texture table is asked for with the same allocation type as the children, so only
        // its size tells it apart. A child of exactly kTableBytes would not be refused.
        const bool child = Low(ctx.r5) == co::kChildAllocType && Low(ctx.r4) != co::textures::kTableBytes;
        if (refuse_children_ && child) {
            ctx.r3 = 0;
        } else {
            __real_sub_82295398(ctx, base);
        }
        // Read after the call, when r3 holds the block or 0. The arguments and lr were copied
        // before it because the real function works on the same context.
        e.result = Low(ctx.r3);
        events_.push_back(e);
    });
    fakes_.BindBody(su::fn::kVirtualFree, [this](PPCContext& ctx, uint8_t* base) {
        Event e{Kind::kFree, Low(ctx.r3)};
        e.r4 = Low(ctx.r4);
        e.r5 = Low(ctx.r5);
        // Logged before the real free runs, while the registers still hold what the caller passed.
        e.lr = Low(ctx.lr);
        events_.push_back(e);
        __real_sub_82295330(ctx, base);
    });
    fakes_.BindBody(su::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
        if (refuse_holder_) {
            ctx.r3 = 0;
            return;
        }
        __real_sub_825A6880(ctx, base);
    });

    // The children: the constructors not built yet store their class table;
    // slots 0, 3 and 6 of every family's table are recorded.
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        const co::FamilyInfo& info = co::kFamilyInfo[f];
        // A built constructor runs as it is and leaves no kConstruct event, so that kind appears
        // only for the families faked here.
        if (!BuiltConstructor(info.constructor)) {
            fakes_.BindBody(info.constructor, [this, f, table = info.class_table](PPCContext& ctx, uint8_t* base) {
                events_.push_back({Kind::kConstruct, Low(ctx.r3), f, 0, 0, 0, Low(ctx.lr)});
                guest::store_be<uint32_t>(base, Low(ctx.r3), table);
            });
        }
        // Each slot gets an address that names its family and number: family 2, slot 6 is
        // 0x82F90000 + 0x200 + 0x18 = 0x82F90218. All eight are written, though only three get a
        // recording body below.
        for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(info.class_table + 4 * slot, SlotFake(f, slot));
        for (const uint32_t slot : {co::kSlotDestructor, co::kSlotReset, co::kSlotInit}) {
            fakes_.Bind(SlotFake(f, slot), [this, f, slot](PPCContext& ctx, uint8_t* base) {
                // Slot 0 takes (object, flags), slot 3 the object alone.
                Event e{Kind::kSlot, Low(ctx.r3), f, slot, slot == co::kSlotReset ? 0u : Low(ctx.r4),
                        slot == co::kSlotInit ? Low(ctx.r5) : 0u, Low(ctx.lr)};
                if (slot == co::kSlotInit) {
                    // The words are copied during the call, since the caller may reuse that memory
                    // afterwards. A family marked two_words gets two, so whatever lies in the
                    // third place never enters a comparison.
                    const uint32_t words = co::kFamilyInfo[f].two_words ? 2 : 3;
                    for (uint32_t k = 0; k < words; ++k) e.description.push_back(guest::load_be<uint32_t>(base, Low(ctx.r4) + 4 * k));
                }
                events_.push_back(e);
            });
        }
    }

    // The object's own table as the title holds it, its Reset and BindModel
    // recorded.
    image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotDestructor, co::fn::kDestruct);
    image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotReset, co::fn::kReset);
    image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotUpdate, co::fn::kTick);
    image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotRecordSprites, co::fn::kRecordSprites);
    image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotInit, co::fn::kInit);
    fakes_.Bind(co::fn::kReset, [this](PPCContext& ctx, uint8_t*) {
        events_.push_back({Kind::kReset, Low(ctx.r3), 0, 0, 0, 0, Low(ctx.lr)});
    });
    fakes_.BindBody(co::fn::kBindModel, [this](PPCContext& ctx, uint8_t*) {
        events_.push_back({Kind::kBindModel, Low(ctx.r3), 0, 0, 0, 0, Low(ctx.lr)});
    });

    // The render context's frame with its list and queue.
    image_.Write<uint32_t>(su::kRenderContextWord, kRenderContext);
    image_.Write<uint32_t>(kRenderContext, kRenderContextTable);
    image_.Write<uint32_t>(kRenderContextTable + 4 * su::kSlotFrame, kFrameFake);
    image_.Write<uint32_t>(kFrame, kFrameTable);
    image_.Write<uint32_t>(kFrameTable + 4 * su::kSlotFrameList, kListFake);
    image_.Write<uint32_t>(kFrameTable + 4 * su::kSlotFrameQueue, kQueueFake);
    fakes_.Bind(kFrameFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFrame; });
    fakes_.Bind(kListFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kList; });
    fakes_.Bind(kQueueFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kQueue; });

    // The archive: resource 71 is the package file.
    fakes_.BindBody(su::fn::kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        // Every other resource number answers 0, which is how a test obtains an unknown resource.
        ctx.r3 = Low(ctx.r3) == co::textures::kResource ? PackageFileBytes() : 0;
    });
    fakes_.BindBody(su::fn::kResourceById, [this](PPCContext& ctx, uint8_t* base) {
        requested_buffer_ = Low(ctx.r4);
        requested_callback_ = Low(ctx.r5);
        requested_context_ = Low(ctx.r6);
        // The file's bytes arrive at once, but the completion is not called. The test decides when
        // that happens through CompleteLoad, so it can look at the state in between.
        std::memmove(base + requested_buffer_, base + kPackageFile, PackageFileBytes());
    });

    // The package's engine memory: two arenas, a request larger than its
    // arena refused; the frees and the print recorded only.
    fakes_.BindBody(0x8258DFF0u, [this](PPCContext& ctx, uint8_t*) {
        // A request of exactly 0x23000 bytes is granted and one of 0x23001 gets 0. Every granted
        // request receives the arena's start, so a second load overwrites the first one's header
        // block.
        const bool given = Low(ctx.r3) <= kHeaderArenaBytes;
        header_given_ = given ? Low(ctx.r3) : 0;
        ctx.r3 = given ? kHeaderArena : 0;
    });
    fakes_.BindBody(0x8258E138u, [this](PPCContext& ctx, uint8_t*) {
        const bool given = Low(ctx.r3) <= kDataArenaBytes;
        data_given_ = given ? Low(ctx.r3) : 0;
        ctx.r3 = given ? kDataArena : 0;
    });
    fakes_.BindBody(0x8258E410u);
    fakes_.BindBody(0x8258E498u);
    fakes_.BindBody(0x825A1318u);

    // Has to be done before any load, because the size the archive answers is worked out from
    // package_.
    WritePackage(co::textures::kEntries);
    for (uint32_t k = 0; k < co::description::kWords; ++k)
        image_.Write<uint32_t>(kDescription + 4 * k, kDescriptionWords[k]);
}

// The stack pointer must come back unchanged, and r31 and r28 carry marker values because the
// calling convention has the callee preserve them. The context is returned so that the caller can
// read the result in r3.
PPCContext SetupTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r31 = 0x31313131u;
    ctx.r28 = 0x28282828u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u) << "a kept register came back changed";
    EXPECT_EQ(ctx.r28, 0x28282828u) << "a kept register came back changed";
    return ctx;
}

void SetupTest::Construct(uint32_t object) {
    // The record starts out filled with address-based words and not zeros, so a word the
    // constructor fails to set does not pass for a cleared one.
    for (uint32_t at = 0; at < co::kSize; at += 4)
        image_.Write<uint32_t>(object + at, oi::PatternWord(static_cast<uint32_t>(object + at)));
    Run(&sub_82123350, object);
    // Written after the constructor has run, so the views stand whatever it stores in that table.
    for (uint32_t i = 0; i < oi::kCars; ++i) image_.Write<uint32_t>(object + ov::view_table::Word(i), oi::View(i));
}

void SetupTest::LoadTextures(uint32_t object) { Run(&sub_82125888, object, co::textures::kResource); }

// The completion runs where the archive runs it: on a thread of its own.
void SetupTest::CompleteLoad() {
    // Fails when no request was made, as the callback is then still 0. The assertion leaves only
    // this function, so the calling test carries on.
    ASSERT_EQ(requested_callback_, co::fn::kOnTexturesLoaded);
    std::thread streaming([this] {
        // The thread has its own guest stack, and r3 and r5 hold junk so that a completion relying
        // on either would show. Only the buffer in r4 and the context in r6 are real.
        PPCContext ctx = test_support::MakeContext(kStreamingStack - 0x100);
        ctx.r3 = 0x0BADBAD3u;
        ctx.r4 = requested_buffer_;
        ctx.r5 = 0x0BADBAD5u;
        ctx.r6 = requested_context_;
        sub_82125610(ctx, image_.base());
    });
    // The completion's fakes append to events_ without a lock. Joining here makes those writes
    // visible, and finished, before the test reads the log or guest memory.
    streaming.join();
}

void SetupTest::Init(uint32_t object) { Run(&sub_821256B8, object, kDescription, 0x5A5A5A5Au); }

void SetupTest::Destroy(uint32_t object, uint32_t flags) { Run(&sub_821261C0, object, flags); }

// Replaces package_, so PackageFileBytes follows the new file; call it before LoadTextures. Each
// entry's descriptor is built from a different value, 0x1000 for entry 0 up to 0x2A000 for entry
// 41.
test_support::PackageFile SetupTest::WritePackage(uint32_t entries) {
    std::vector<test_support::PackageEntry> list;
    for (uint32_t i = 0; i < entries; ++i)
        list.push_back({"TX2D", fmt::format("overlay{}", i), test_support::TextureDescriptor(0x1000 * (i + 1), 1, 0)});
    package_ = test_support::WritePackageFile(image_, kPackageFile, list, 0x80);
    return package_;
}

// The page is asked for with the children's allocation type, so this must run before
// refuse_children_ is set, or the request is refused and the check on the page fails. Both calls
// are logged, which is why the events are cleared before returning.
Ranges SetupTest::WarmHeap() {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0;
    ctx.r4 = 0x1000;
    ctx.r5 = co::kChildAllocType;
    ctx.r6 = co::kProtection;
    sub_82295398(ctx, image_.base());
    const uint32_t page = static_cast<uint32_t>(ctx.r3);
    EXPECT_NE(page, 0u);
    ctx.r3 = page;
    ctx.r4 = 0;
    ctx.r5 = co::kFreeType;
    sub_82295330(ctx, image_.base());
    events_.clear();
    return memory::testing::FreeRanges();
}

std::vector<Event> SetupTest::EventsOf(Kind kind) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// Lists the words in visit order and not by address, so index n pairs with kVisitOrder[n]. A child
// not held appears as 0 and is not skipped.
std::vector<uint32_t> SetupTest::ChildWords(uint32_t object) const {
    std::vector<uint32_t> words;
    for (const uint32_t word : co::kVisitOrder) words.push_back(Word(object + word));
    return words;
}

// Looks the title's constant up under the set this test runs with, since a literal would hold for
// one set only.
uint32_t SetupTest::K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

}  // namespace car_overlays_setup_test
