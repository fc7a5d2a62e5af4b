// The title's movie object as translated: its construction and destruction,
// the thunks and the event handler, Play, Open and Release with the owner,
// the job queue, the video output and the wrapper stood in, and RecordFrame
// writing command 28 into a real command list, which the command replay then
// hands to RenderFrame. Movies lie in the middle of the window and at its
// top; Play and Release are also run against their native slots.
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_list/list_record.h"
#include "command_list/render_commands.h"
#include "game_data/root.h"
#include "movies/flags.h"
#include "movies/slots.h"
#include "qel_pch.h"
#include "records/movies.h"
#include "support/allocator_fakes.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

// Calls of these reach the fakes a test binds at their addresses.
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(82593C28)  // PathString::PathString
QEL_TEST_STAND_IN(82593CA0)  // PathString::Build
QEL_TEST_STAND_IN(82593C48)  // PathString::~PathString
QEL_TEST_STAND_IN(8209AC78)  // DirtyDisc::ShowError
QEL_TEST_STAND_IN(82094B10)  // DeferredCall::Run

extern "C" void sub_820AEC10(PPCContext&, uint8_t*);
extern "C" void sub_820AE528(PPCContext&, uint8_t*);
extern "C" void sub_820AE958(PPCContext&, uint8_t*);
extern "C" void sub_8258E630(PPCContext&, uint8_t*);
extern "C" void sub_8258E9B8(PPCContext&, uint8_t*);
// The tests run these __imp__ bodies directly. The plain names above go elsewhere: two slots to
// the comparison of both forms, two functions into the lookup table, and sub_8258E630 is the
// replay call itself.
PPC_FUNC(__imp__sub_820AEA88);
PPC_FUNC(__imp__sub_820AE9F8);
PPC_FUNC(__imp__sub_820AEBC0);
PPC_FUNC(__imp__sub_820AE7F8);
PPC_FUNC(__imp__sub_820AE808);
PPC_FUNC(__imp__sub_820AE818);
PPC_FUNC(__imp__sub_820AE780);
PPC_FUNC(__imp__sub_820AEC10);
PPC_FUNC(__imp__sub_820AE5D0);
PPC_FUNC(__imp__sub_820AE528);
PPC_FUNC(__imp__sub_820AE688);

namespace {
namespace QEL_TEST_UNIT {

namespace gm = movies::guest_movie;
namespace cl = command_list;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

constexpr uint32_t kScratch = test_support::kScratch;
// The second record ends exactly at the top of the 32-bit address space, so movie + gm::kSize
// wraps to 0. Code that touches a byte past the record, or computes a field address wider than 32
// bits, shows up there and not in the first record.
constexpr uint32_t kMovies[] = {kScratch + 0x2000, 0u - gm::kSize};
constexpr uint32_t kHeap = kScratch + 0x10000;  // operator new's blocks
constexpr uint32_t kObjects = kScratch + 0x20000;
// Object() takes these addresses 0x10 apart, one for each table slot, so a recorded call address
// names exactly one slot of one object.
constexpr uint32_t kFakes = 0x82FD0000u;       // free code addresses for slots
constexpr uint32_t kDevice = 0x4D3D0000u;
constexpr uint32_t kCriticalSectionInit = 0x8258E548u;

// Shared ground for the tests: a guest image, recorded fakes for the callees, and small bump
// allocators for blocks, objects and slot addresses. A test notes the length of the call log, runs
// a form, and checks the calls logged from that mark on.
class TitleObjectTest : public ::testing::Test {
protected:
    TitleObjectTest() {
        test_support::BindTitleAllocator(fakes_, gm::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            // The size is logged before the failure check, so a refused request still appears in
            // sizes_.
            sizes_.push_back(static_cast<uint32_t>(ctx.r3));
            if (fail_new_ == static_cast<uint32_t>(ctx.r3)) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next_block_;
            // Blocks lie 0x100 apart whatever size was asked, so next_block_ read before a run
            // predicts the address the next successful request gets.
            next_block_ += 0x100;
        });
        fakes_.Bind(kCriticalSectionInit);
        test_support::BindTitleAllocator(fakes_, gm::kOperatorDelete);
    }
    // Players are kept outside the fixture, so they are dropped here; otherwise a later test using
    // the same movie address could find one.
    ~TitleObjectTest() override { movies::ForgetPlayers(); }

    // A guest object whose table's slots are fakes running the behaviours
    // (none: a plain recording fake); returns the object's address.
    uint32_t Object(const std::vector<test_support::FakeCallees::Behaviour>& slots) {
        const uint32_t object = next_object_;
        // The table sits 0x10 into the object's 0x100 bytes, which leaves room for (0x100 - 0x10)
        // / 4 = 60 slots before the next object begins.
        const uint32_t table = object + 0x10;
        next_object_ += 0x100;
        image_.Write<uint32_t>(object, table);
        for (size_t i = 0; i < slots.size(); ++i) {
            const uint32_t fake = next_fake_;
            next_fake_ += 0x10;
            image_.Write<uint32_t>(table + 4 * static_cast<uint32_t>(i), fake);
            fakes_.Bind(fake, slots[i]);
            // Remembering the address lets SlotFake turn an object and slot index back into the
            // address expected in the call log.
            slot_fakes_[object].push_back(fake);
        }
        return object;
    }
    // The bounds-checked at() throws when a test asks for a slot the object was not given, rather
    // than yielding a stray address.
    uint32_t SlotFake(uint32_t object, uint32_t slot) { return slot_fakes_[object].at(slot); }
    // The value is captured by copy when the object is built, so an object must exist before
    // another one's Answer can hand it out.
    static test_support::FakeCallees::Behaviour Answer(uint32_t value) {
        return [value](PPCContext& ctx, uint8_t*) { ctx.r3 = value; };
    }
    // Runs a form as a caller would; it must keep r1 and the saved registers.
    PPCContext Run(PPCFunc* form, uint32_t r3, uint32_t r4 = 0x4444, uint32_t r5 = 0x5555) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        // Each saved register gets its own value, for example r31 holds 0x281F, so a form that
        // restores them from the wrong places is caught as well as one that forgets to restore.
        for (int r = 28; r <= 31; ++r) ctx.gpr(r) = 0x2800 + r;
        const uint64_t r1 = ctx.r1;
        form(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        for (int r = 28; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0x2800u + r) << "r" << r;
        return ctx;
    }
    // Gives the addresses called since the index `from`, in call order. Take the mark just before
    // the run, because the log keeps growing across the passes of a loop.
    std::vector<uint32_t> CallAddresses(size_t from) const {
        std::vector<uint32_t> addresses;
        const auto calls = fakes_.Calls();
        for (size_t i = from; i < calls.size(); ++i) addresses.push_back(calls[i].address);
        return addresses;
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }

    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> sizes_;
    // Holds the byte size whose request must fail; the default is a size no test expects to be
    // asked for.
    uint32_t fail_new_ = 0xFFFFFFFFu;
    uint32_t next_block_ = kHeap;
    uint32_t next_object_ = kObjects;
    uint32_t next_fake_ = kFakes;
    std::map<uint32_t, std::vector<uint32_t>> slot_fakes_;
};

// --- construction and destruction ---

TEST_F(TitleObjectTest, TheConstructorFillsTheRecordMakesTheWrapperAndRegistersTwoDelegates) {
    // One delegate registration as the event object's slot receives it: r4 points to the id, r5 to
    // a delegate of three words.
    struct Registration {
        uint32_t slot, id, table, target, function;
    };
    std::vector<Registration> registrations;
    auto registering = [&](uint32_t slot) {
        // slot is captured by copy because it is a parameter that is gone once registering
        // returns. The words are read during the call, as the caller may reuse that memory
        // afterwards.
        return [&, slot](PPCContext& ctx, uint8_t*) {
            const uint32_t delegate = static_cast<uint32_t>(ctx.r5);
            registrations.push_back({slot, Word(static_cast<uint32_t>(ctx.r4)), Word(delegate), Word(delegate + 4),
                                     Word(delegate + 8)});
        };
    };
    const uint32_t events = Object({{}, registering(1), registering(2)});
    constexpr uint32_t kOwner = 0x4A0A0000u;
    for (const uint32_t movie : kMovies) {
        for (const bool wrapper_fails : {false, true}) {
            SCOPED_TRACE(::testing::Message() << std::hex << movie << " wrapper fails " << wrapper_fails);
            registrations.clear();
            sizes_.clear();
            // With the failing size set, the 8-byte request for the wrapper returns 0, so the
            // wrapper's own 32-byte request is never made and word 8 must be 0.
            fail_new_ = wrapper_fails ? gm::kWrapperBytes : 0xFFFFFFFFu;
            // The fill pattern separates the words the constructor sets from those it leaves: a
            // word that still reads 0xA5A5A5A5 was not written.
            for (uint32_t i = 0; i < gm::kSize; i += 4) image_.Write<uint32_t>(movie + i, 0xA5A5A5A5u);
            // The constructor takes its arguments through a pointer in r4: the event object first,
            // then the owner.
            const uint32_t arguments = kScratch + 0x100;
            image_.Write<uint32_t>(arguments, events);
            image_.Write<uint32_t>(arguments + 4, kOwner);
            const uint32_t block = next_block_;
            const PPCContext after = Run(&__imp__sub_820AEA88, movie, arguments);
            EXPECT_EQ(static_cast<uint32_t>(after.r3), movie);
            EXPECT_EQ(Word(movie + 0), gm::kClassTable);
            EXPECT_EQ(Word(movie + 4), kOwner);
            if (wrapper_fails) {
                EXPECT_EQ(Word(movie + 8), 0u);
                EXPECT_EQ(sizes_, std::vector<uint32_t>{8});
            } else {
                EXPECT_EQ(Word(movie + 8), block);
                EXPECT_EQ(Word(block), 0x8206CC90u) << "the wrapper was constructed";
                EXPECT_EQ(sizes_, (std::vector<uint32_t>{8, 32}));
            }
            // The job is embedded at movie + 12, and its fields are counted from there elsewhere:
            // job + 12 is the status at movie + 24, and job + 28 is the delegate's target at movie
            // + 40.
            EXPECT_EQ(Word(movie + 12), gm::kJobTableValue);
            EXPECT_EQ(Word(movie + 16), gm::kJobSecondTableValue);
            EXPECT_EQ(Word(movie + 20), 0u);
            EXPECT_EQ(Word(movie + 24), 0u);
            EXPECT_EQ(Byte(movie + 28), 0u);
            EXPECT_EQ(Byte(movie + 29), 1u);
            EXPECT_EQ(Byte(movie + 30), 0u);
            EXPECT_EQ(Word(movie + 32), 0xA5A5A5A5u) << "the deferred call's target is left";
            EXPECT_EQ(Word(movie + 36), gm::kDelegateTableValue);
            EXPECT_EQ(Word(movie + 40), 0u);
            EXPECT_EQ(Word(movie + 44), 0u);
            EXPECT_EQ(Word(movie + 48), 0xA5A5A5A5u) << "the name is left";
            EXPECT_EQ(Word(movie + 308), 0u);
            // ASSERT ends the test here if the count is off, since the next lines index both
            // entries.
            ASSERT_EQ(registrations.size(), 2u);
            // The order is part of the check: slot 2 is called first with the first thunk, then
            // slot 1 with the second.
            EXPECT_EQ(registrations[0].slot, 2u);
            EXPECT_EQ(registrations[0].function, gm::kThunkFirstEvent);
            EXPECT_EQ(registrations[1].slot, 1u);
            EXPECT_EQ(registrations[1].function, gm::kThunkSecondEvent);
            for (const Registration& r : registrations) {
                EXPECT_EQ(r.id, 1u);
                EXPECT_EQ(r.table, gm::kDelegateTableValue);
                EXPECT_EQ(r.target, movie);
            }
        }
    }
}

// Runs the plain and the deleting destructor over the same cases. Both destroy the wrapper and put
// the base tables back; only the deleting form looks at the flags, frees the record and has its r3
// result checked.
TEST_F(TitleObjectTest, TheDestructorsDestroyTheWrapperLeaveTheBaseTablesAndFreeOnBitZero) {
    // Eight slots are needed, because the wrapper is destroyed through slot 7.
    const uint32_t wrapper = Object({{}, {}, {}, {}, {}, {}, {}, {}});
    for (const uint32_t movie : kMovies) {
        for (const uint32_t with_wrapper : {wrapper, 0u}) {
            // Only bit 0 decides the free: 1 and 3 free the record, while 0, 2 and 0xFFFFFFFE,
            // which has every other bit set, do not.
            for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
                for (PPCFunc* form : {&__imp__sub_820AE9F8, &__imp__sub_820AEBC0}) {
                    const bool deleting = form == &__imp__sub_820AEBC0;
                    SCOPED_TRACE(::testing::Message() << std::hex << movie << " wrapper " << with_wrapper
                                                      << " flags " << flags << " deleting " << deleting);
                    // A junk table word shows that the destructor writes the class table itself
                    // and does not merely leave it there.
                    image_.Write<uint32_t>(movie + 0, 0x11111111u);
                    image_.Write<uint32_t>(movie + 8, with_wrapper);
                    image_.Write<uint32_t>(movie + 308, 2);
                    const size_t mark = fakes_.Calls().size();
                    const PPCContext after = Run(form, movie, flags);
                    std::vector<uint32_t> expected;
                    // The wrapper must go before the record is freed, since its address is read
                    // from the record.
                    if (with_wrapper != 0) expected.push_back(SlotFake(wrapper, 7));
                    if (deleting && (flags & 1) != 0) expected.push_back(gm::kOperatorDelete);
                    ASSERT_EQ(CallAddresses(mark), expected);
                    const auto calls = fakes_.Calls();
                    if (with_wrapper != 0) {
                        EXPECT_EQ(static_cast<uint32_t>(calls[mark].at_entry.r3), wrapper);
                        // The wrapper gets 1 in r4 whatever flags the movie's own destructor was
                        // given.
                        EXPECT_EQ(static_cast<uint32_t>(calls[mark].at_entry.r4), 1u);
                    }
                    if (deleting && (flags & 1) != 0) {
                        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), movie) << "the record is freed";
                    }
                    if (deleting) {
                        EXPECT_EQ(static_cast<uint32_t>(after.r3), movie);
                    }
                    // These words are checked after the free too, as the fake delete leaves the
                    // record's memory readable and unchanged.
                    EXPECT_EQ(Word(movie + 0), gm::kClassTable);
                    EXPECT_EQ(Word(movie + 12), gm::kJobBaseTable);
                    EXPECT_EQ(Word(movie + 16), gm::kJobSecondRootTable);
                    EXPECT_EQ(Word(movie + 36), gm::kDelegateBaseTable);
                    EXPECT_EQ(Word(movie + 8), with_wrapper) << "the word is left";
                    EXPECT_EQ(Word(movie + 308), 2u);
                }
            }
        }
    }
}

// --- the thunks and the event handler ---

TEST_F(TitleObjectTest, TheThunksPassTheirCallOnToSlotsEightNineAndTen) {
    // The highest slot called is 10, so the table needs eleven entries.
    std::vector<test_support::FakeCallees::Behaviour> slots(11);
    const uint32_t movie_object = Object(slots);
    struct Case {
        PPCFunc* thunk;
        uint32_t slot;
    };
    const Case cases[] = {{&__imp__sub_820AE7F8, 8}, {&__imp__sub_820AE808, 9}, {&__imp__sub_820AE818, 10}};
    for (const Case& c : cases) {
        const size_t mark = fakes_.Calls().size();
        // The thunk is called without Run because r6 and lr must be set as well. A thunk that made
        // an ordinary call would replace lr with its own return address, and one that opened a
        // stack frame would change r1.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = movie_object;
        ctx.r4 = 0x4040;
        ctx.r5 = 0x5050;
        ctx.r6 = 0x6060;
        ctx.lr = 0x82123456u;
        c.thunk(ctx, image_.base());
        ASSERT_EQ(CallAddresses(mark), std::vector<uint32_t>{SlotFake(movie_object, c.slot)});
        const PPCContext entry = fakes_.Calls()[mark].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(entry.r3), movie_object);
        EXPECT_EQ(entry.r4, 0x4040u);
        EXPECT_EQ(entry.r5, 0x5050u);
        EXPECT_EQ(entry.r6, 0x6060u);
        EXPECT_EQ(entry.lr, 0x82123456u) << "a tail call keeps the caller's return";
        EXPECT_EQ(entry.r1, test_support::MakeContext().r1);
    }
}

// The handler gets the sender in r4 and a pointer to the message in r5. For message 6 it calls the
// sender's slot 6, then slot 5, passing a pointer to a word that holds 1; for the other values
// tried it calls nothing.
TEST_F(TitleObjectTest, TheEventHandlerAnswersMessageSixThroughTheSendersSlotsSixAndFive) {
    std::vector<uint32_t> words;
    auto reading = [&](PPCContext& ctx, uint8_t*) {
        words.push_back(Word(static_cast<uint32_t>(ctx.r4)));
        // Overwriting the word makes the handler store 1 again before its second call. If both
        // calls shared one word that was stored once, the list would read 1, 0x77 and not 1, 1.
        image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r4), 0x77);  // a callee may change it
    };
    const uint32_t sender = Object({{}, {}, {}, {}, {}, reading, reading});
    const uint32_t message = kScratch + 0x180;
    // 5 and 7 are the neighbours of 6, and 0x80000006 shows that the whole word is compared and
    // not just its low bits.
    for (const uint32_t value : {6u, 5u, 7u, 0u, 0x80000006u}) {
        words.clear();
        image_.Write<uint32_t>(message, value);
        const size_t mark = fakes_.Calls().size();
        Run(&__imp__sub_820AE780, kMovies[1], sender, message);
        if (value == 6) {
            EXPECT_EQ(CallAddresses(mark), (std::vector<uint32_t>{SlotFake(sender, 6), SlotFake(sender, 5)}));
            EXPECT_EQ(words, (std::vector<uint32_t>{1, 1}));
            for (size_t i = mark; i < fakes_.Calls().size(); ++i) {
                EXPECT_EQ(static_cast<uint32_t>(fakes_.Calls()[i].at_entry.r3), sender);
            }
        } else {
            EXPECT_TRUE(CallAddresses(mark).empty()) << value;
        }
    }
}

// --- Play, Open, Release ---

// Both forms agree on memory and on the registers a caller keeps; neither
// slot has a result, so r3 (what the translated form's last callee left) is
// not compared.
void ExpectSameWordsOf(const GuestImage& image, const PPCContext& ctx, PPCFunc* slot,
                       const test_support::ScratchMask& mask) {
    // The flag is passed along so that the same slot can be run once in each form from the same
    // image and registers.
    const auto outcome =
        test_support::RunBothForms(image, ctx, slot, FLAGS_play_movies_with_ffmpeg_storage_(), mask);
    for (const std::string& difference : outcome.differences) {
        // Searching backwards from position 0 can match only at the start, so this drops texts
        // that begin with \"r3:\" and still reports one that begins with \"r31:\".
        if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
    }
}

// Adds the objects a load passes through: the owner hands out the queue (slot 2) and the video
// output's holder (slot 4), and the wrapper opens (slot 0) and closes (slot 6) the movie. The
// fakes record what they are given at the time of the call, because later steps overwrite it.
class TitleLoadTest : public TitleObjectTest {
protected:
    TitleLoadTest() {
        // The root is global, so the old one is saved and put back in the destructor, whose body
        // runs before folder_ is destroyed. During a test, files are looked up in the temporary
        // folder.
        old_root_ = game_data::Root();
        game_data::SetRoot(folder_.path());
        queue_ = Object({{}, [this](PPCContext& ctx, uint8_t*) {
                             const uint32_t job = static_cast<uint32_t>(ctx.r4);
                             // The job's fields are copied at submission, because running the job
                             // afterwards changes its status from 0 to 3.
                             submitted_.push_back({job, static_cast<uint32_t>(ctx.r5), Word(job + 8),
                                                   Word(job + 12), Byte(job + 16), Byte(job + 17), Byte(job + 18),
                                                   Word(job + 28), Word(job + 32)});
                         }});
        device_word_at_unlock_ = 0;
        video_ = Object({{}, {}, {}, Answer(kVideoOutput)});
        // queue_ and video_ must be set before this line, since Answer copies their values.
        owner_ = Object({{}, {}, Answer(queue_), {}, Answer(video_)});
        wrapper_ = Object({Answer(0), {}, {}, {}, {}, {}, {}, {}});
        // The job's deferred call runs the load to its end: status 3.
        fakes_.BindBody(gm::kDeferredCallRun, [](PPCContext& ctx, uint8_t* base) {
            // r3 is the job at movie + 12, so adding 12 writes the movie's status word at movie +
            // 24.
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 12, gm::kLoaded);
        });
        fakes_.BindBody(gm::kLockDevice, [](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kVideoOutput);
            ctx.r3 = kDevice;
        });
        fakes_.BindBody(gm::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kVideoOutput);
            // Unlock receives a pointer to the device word, not the device, so the word is read
            // here while the caller's frame still holds it.
            device_word_at_unlock_ = Word(static_cast<uint32_t>(ctx.r4));
        });
        fakes_.BindBody(gm::kPathConstruct, [this](PPCContext& ctx, uint8_t*) {
            // The fake path object is a table word followed by its text at + 4, empty until Build
            // fills it.
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3), 0x8206CC3Cu);
            image_.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + 4, 0);
        });
        fakes_.BindBody(gm::kPathBuild, [this](PPCContext& ctx, uint8_t*) {
            std::string name;
            for (uint32_t at = static_cast<uint32_t>(ctx.r5); Byte(at) != 0; ++at) name.push_back(static_cast<char>(Byte(at)));
            // Build joins the root and the guest string from r5, so \"movies\\intro.wmv\" becomes
            // \"game:\\movies\\intro.wmv\", and returns a pointer to the text inside the object.
            image_.WriteText(static_cast<uint32_t>(ctx.r3) + 4, "game:\\" + name);
            ctx.r3 = static_cast<uint32_t>(ctx.r3) + 4;
        });
        fakes_.BindBody(gm::kPathDestroy);
        fakes_.BindBody(gm::kShowDiscError);
    }
    ~TitleLoadTest() override { game_data::SetRoot(old_root_); }
    void ExpectSameWords(const PPCContext& ctx, PPCFunc* slot, const test_support::ScratchMask& mask) {
        ExpectSameWordsOf(image_, ctx, slot, mask);
    }

    // A movie as the constructor leaves it, with the state and status given.
    void Place(uint32_t movie, uint32_t status, uint32_t state) {
        // Words the constructor would leave untouched become 0 here, so no pass inherits them from
        // the one before.
        for (uint32_t i = 0; i < gm::kSize; i += 4) image_.Write<uint32_t>(movie + i, 0);
        image_.Write<uint32_t>(movie + 0, gm::kClassTable);
        image_.Write<uint32_t>(movie + 4, owner_);
        image_.Write<uint32_t>(movie + 8, wrapper_);
        image_.Write<uint32_t>(movie + 12, gm::kJobTableValue);
        image_.Write<uint32_t>(movie + 16, gm::kJobSecondTableValue);
        image_.Write<uint8_t>(movie + 29, 1);
        image_.Write<uint32_t>(movie + 36, gm::kDelegateTableValue);
        image_.Write<uint32_t>(movie + 24, status);
        image_.Write<uint32_t>(movie + 308, state);
    }

    struct Submitted {
        // The first fields are the two arguments and job + 8 and + 12, then the bytes at job + 16
        // to + 18, then the delegate's words at job + 28 and + 32. In the movie these are + 20, +
        // 24, + 28 to + 30, + 40 and + 44.
        uint32_t job, attach, begin, status;
        uint8_t cancelled, attach_flag, pending;
        uint32_t target, function;
    };
    static constexpr uint32_t kVideoOutput = 0x4B0B0000u;
    test_support::TempFolder folder_;
    std::filesystem::path old_root_;
    uint32_t queue_ = 0, video_ = 0, owner_ = 0, wrapper_ = 0;
    uint32_t device_word_at_unlock_ = 0;
    std::vector<Submitted> submitted_;
};

TEST_F(TitleLoadTest, PlayCopiesTheNameSubmitsTheResetJobAndRunsIt) {
    const uint32_t name = kScratch + 0x400;
    // 300 characters are more than the 260 bytes between the name at + 48 and the state at + 308,
    // so a copy without a limit would run over the state.
    const std::string long_name(300, 'm');
    for (const uint32_t movie : kMovies) {
        for (const std::string& text : {std::string("game:\\movies\\intro.wmv"), std::string(), long_name}) {
            SCOPED_TRACE(::testing::Message() << std::hex << movie << " name of " << std::dec << text.size());
            Place(movie, 3, 2);
            // Filling with 0xEE shows that Play zeroes the rest of the field after a short name,
            // and the whole field for an empty one.
            for (uint32_t i = 0; i < gm::kNameBytes; ++i) image_.Write<uint8_t>(movie + 48 + i, 0xEE);
            // This word and the three bytes get the opposite of their reset values, so the checks
            // on the submitted job pass only if Play resets them before submitting.
            image_.Write<uint32_t>(movie + 20, 9);
            image_.Write<uint8_t>(movie + 28, 1);
            image_.Write<uint8_t>(movie + 29, 0);
            image_.Write<uint8_t>(movie + 30, 1);
            image_.WriteText(name, text);
            submitted_.clear();
            const size_t mark = fakes_.Calls().size();
            Run(&__imp__sub_820AEC10, movie, name);
            // The queue is fetched from the owner, the job submitted, and the deferred call then
            // run by Play itself rather than left to the queue.
            EXPECT_EQ(CallAddresses(mark), (std::vector<uint32_t>{SlotFake(owner_, 2), SlotFake(queue_, 1),
                                                                  gm::kDeferredCallRun}));
            ASSERT_EQ(submitted_.size(), 1u);
            const Submitted& s = submitted_[0];
            EXPECT_EQ(s.job, movie + 12);
            EXPECT_EQ(s.attach, 1u);
            EXPECT_EQ(s.begin, 0u);
            EXPECT_EQ(s.status, 0u);
            EXPECT_EQ(s.cancelled, 0u);
            EXPECT_EQ(s.attach_flag, 1u);
            EXPECT_EQ(s.pending, 0u);
            EXPECT_EQ(s.target, movie);
            EXPECT_EQ(s.function, gm::kThunkLoaded);
            EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(gm::kDeferredCallRun).back().at_entry.r3), movie + 12);
            for (uint32_t i = 0; i < gm::kNameBytes; ++i) {
                // A name at least as long as the field fills it to the last byte, leaving no
                // terminator inside.
                const uint8_t expected = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
                ASSERT_EQ(Byte(movie + 48 + i), expected) << "byte " << i;
            }
            // The 3 comes from the fake deferred call; Play had already cleared the status to 0
            // before submitting.
            EXPECT_EQ(Word(movie + 24), 3u);
            EXPECT_EQ(Word(movie + 308), 1u);
        }
    }
}

// Both forms of Play and Release leave the words the title reads the same:
// the name, the job's status and the state. The native Play never submits
// the job, so the job's delegate words are not compared.
TEST_F(TitleLoadTest, PlayAndReleaseLeaveTheTitlesWordsAsTheNativeSlotsDo) {
    const uint32_t movie = kMovies[1];
    const uint32_t name = kScratch + 0x400;
    image_.WriteText(name, "game:\\movies\\missing.wmv");
    test_support::ScratchMask mask;
    // The two forms use the stack differently, so the whole stack is left out of the comparison.
    mask.ranges.push_back({test_support::kStackTop - test_support::kStackSize, test_support::kStackSize});
    mask.ranges.push_back({movie + gm::kDelegateTarget, 8});
    for (const uint32_t state : {0u, 1u, 2u, 3u}) {
        Place(movie, 3, state);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = movie;
        ctx.r4 = name;
        ExpectSameWords(ctx, &sub_820AEC10, mask);
        // Drops any player the native Play may have made, so that both forms of Release start
        // without one.
        movies::ForgetPlayers();
        // Status 0 takes the path where Release has nothing to close; status 3 is a loaded movie.
        for (const uint32_t status : {0u, 3u}) {
            Place(movie, status, state);
            ExpectSameWords(ctx, &sub_820AE528, mask);
        }
    }
}

TEST_F(TitleLoadTest, OpenBuildsThePathAndOpensTheWrapperUnderTheDeviceLock) {
    for (const uint32_t movie : kMovies) {
        // 1 is positive and 0x80004005 negative as a signed word; both must show the disc error,
        // so any nonzero answer counts as a failure.
        for (const uint32_t answer : {0u, 1u, 0x80004005u}) {
            SCOPED_TRACE(::testing::Message() << std::hex << movie << " answer " << answer);
            Place(movie, 3, 1);
            image_.WriteText(movie + 48, "movies\\intro.wmv");
            std::string path;
            uint32_t device = 0;
            // The wrapper's slot 0 is bound again in each pass because its fake writes to path and
            // device, which live for one pass only.
            fakes_.Bind(SlotFake(wrapper_, 0), [&, answer](PPCContext& ctx, uint8_t*) {
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), wrapper_);
                device = static_cast<uint32_t>(ctx.r4);
                for (uint32_t at = static_cast<uint32_t>(ctx.r5); Byte(at) != 0; ++at) path.push_back(static_cast<char>(Byte(at)));
                ctx.r3 = answer;
            });
            const size_t mark = fakes_.Calls().size();
            Run(&__imp__sub_820AE5D0, movie);
            // The error is shown after the device is unlocked, and the path is destroyed last on
            // both branches. Opening sits between lock and unlock, so moving either call breaks
            // this list.
            std::vector<uint32_t> expected{gm::kPathConstruct,  gm::kPathBuild,      SlotFake(owner_, 4),
                                           SlotFake(video_, 3), gm::kLockDevice,     SlotFake(wrapper_, 0),
                                           gm::kUnlockDevice};
            if (answer != 0) expected.push_back(gm::kShowDiscError);
            expected.push_back(gm::kPathDestroy);
            EXPECT_EQ(CallAddresses(mark), expected);
            const auto calls = fakes_.Calls();
            EXPECT_EQ(static_cast<uint32_t>(calls[mark + 1].at_entry.r4), 0u) << "kind 0";
            EXPECT_EQ(static_cast<uint32_t>(calls[mark + 1].at_entry.r5), movie + 48);
            // Build must work on the very object the constructor was given, so the two r3 values
            // are compared.
            EXPECT_EQ(static_cast<uint32_t>(calls[mark + 1].at_entry.r3), static_cast<uint32_t>(calls[mark].at_entry.r3));
            EXPECT_EQ(static_cast<uint32_t>(calls[mark + 2].at_entry.r3), owner_);
            EXPECT_EQ(path, "game:\\movies\\intro.wmv");
            EXPECT_EQ(device, kDevice);
            EXPECT_EQ(device_word_at_unlock_, kDevice);
            // Open leaves the state alone even when the wrapper reports a failure.
            EXPECT_EQ(Word(movie + 308), 1u);
        }
    }
}

// Release acts only on a loaded movie (status 3) whose state is not 2. It closes through the
// wrapper's slot 6 with 0 in r4, between lock and unlock, and does not change the state.
TEST_F(TitleLoadTest, ReleaseClosesTheWrappersPlayerUnderTheDeviceLockUnlessPlaying) {
    for (const uint32_t movie : kMovies) {
        for (const uint32_t status : {0u, 2u, 3u}) {
            for (const uint32_t state : {0u, 1u, 2u, 3u}) {
                SCOPED_TRACE(::testing::Message() << std::hex << movie << " status " << status << " state " << state);
                Place(movie, status, state);
                // Cleared so that a device word left by an earlier pass cannot satisfy the check
                // below.
                device_word_at_unlock_ = 0;
                const size_t mark = fakes_.Calls().size();
                Run(&__imp__sub_820AE528, movie);
                if (status != 3 || state == 2) {
                    EXPECT_TRUE(CallAddresses(mark).empty());
                    continue;
                }
                ASSERT_EQ(CallAddresses(mark), (std::vector<uint32_t>{SlotFake(owner_, 4), SlotFake(video_, 3),
                                                                      gm::kLockDevice, SlotFake(wrapper_, 6),
                                                                      gm::kUnlockDevice}));
                const PPCContext close = fakes_.Calls()[mark + 3].at_entry;
                EXPECT_EQ(static_cast<uint32_t>(close.r3), wrapper_);
                EXPECT_EQ(static_cast<uint32_t>(close.r4), 0u);
                EXPECT_EQ(device_word_at_unlock_, kDevice);
                EXPECT_EQ(Word(movie + 308), state);
            }
        }
    }
}

// --- RecordFrame and the replay of command 28 ---

class TitleFrameTest : public TitleObjectTest, public ::testing::WithParamInterface<ConstantSet> {
protected:
    // The list record, its storage and the movie table lie in separate parts of the scratch area.
    // With 64 slots of 16 bytes, the two buffers take 0x800 bytes from kStorage on.
    static constexpr uint32_t kList = kScratch + 0x30000;
    static constexpr uint32_t kStorage = kScratch + 0x31000;
    static constexpr uint32_t kPlayer = 0x4E0E0000u;

    TitleFrameTest() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        OpenList(64);
        // Keeps the recorded chunk's header and the depth passed in f1; the header is later what
        // Replay is given.
        draws_ = Object({{}, {}, {}, {}, [this](PPCContext& ctx, uint8_t*) {
                             handed_.push_back(static_cast<uint32_t>(ctx.r4));
                             depths_.push_back(static_cast<float>(ctx.f1));
                         }});
        graphics_ = Object({{}, Answer(kList), Answer(draws_)});
        // RecordFrame reaches both the list and the draws by way of the owner's slot 3, so the
        // objects are built from the innermost outwards.
        owner_ = Object({{}, {}, {}, Answer(graphics_)});
        wrapper_ = Object({{}, {}, {}, {}, {}, Answer(kPlayer)});
        fakes_.Bind(gm::kPlayerSetRectangle);
        fakes_.Bind(gm::kPlayerRender, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kPlayer);
            ctx.r3 = render_status_;
        });
    }
    // A list of `capacity` slots with nothing used.
    void OpenList(uint32_t capacity) {
        for (uint32_t i = 0; i < cl::kRecordSize; i += 4) image_.Write<uint32_t>(kList + i, 0);
        image_.Write<uint32_t>(kList + cl::kVtable, cl::kClassTable);
        image_.Write<uint32_t>(kList + cl::kCapacity, capacity);
        image_.Write<uint32_t>(kList + cl::kStorage, kStorage);
        image_.Write<uint32_t>(kList + cl::kBuffer0Base, kStorage);
        // The second buffer starts right after the first: 64 slots put it at kStorage + 0x400.
        image_.Write<uint32_t>(kList + cl::kBuffer1Base, kStorage + capacity * 16);
        image_.Write<uint32_t>(kList + cl::kWriteBase, kStorage);
        image_.Write<uint32_t>(kList + cl::kWritePointer, kStorage);
        // The open chunk count is a global word outside the list record, so zeroing the record
        // does not reset it.
        image_.Write<uint32_t>(cl::kOpenChunkCount, 0);
    }
    void Place(uint32_t movie, uint32_t state) {
        // The movie gets a table in scratch memory, not the class table, so that Replay can fill
        // in its RenderFrame slot.
        image_.Write<uint32_t>(movie + 0, kMovieTable);
        image_.Write<uint32_t>(movie + 4, owner_);
        image_.Write<uint32_t>(movie + 8, wrapper_);
        image_.Write<uint32_t>(movie + 24, 3);
        image_.Write<uint32_t>(movie + 308, state);
    }
    // Replays the counted node at `header` as the render thread does.
    void Replay(uint32_t header) {
        image_.Write<uint32_t>(gm::kDeviceWord, kDevice);
        // The executor table has one 4-byte entry per command number, so command 28 is found 112
        // bytes in.
        image_.Write<uint32_t>(cl::kSlotFormExecutors + 4 * gm::kRenderCommand, 0x8258E9B8u);
        // Guest code calls through addresses; the lookup table turns such an address into the host
        // function, so both the table word and this entry are needed for the call to arrive.
        image_.PlaceInLookupTable(0x8258E9B8u, &sub_8258E9B8);
        image_.Write<uint32_t>(kMovieTable, gm::kRenderFrame);
        image_.PlaceInLookupTable(gm::kRenderFrame, &sub_820AE958);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kScratch + 0x7000;
        ctx.r4 = header;
        sub_8258E630(ctx, image_.base());
    }

    static constexpr uint32_t kMovieTable = kScratch + 0x38000;
    uint32_t draws_ = 0, graphics_ = 0, owner_ = 0, wrapper_ = 0;
    uint32_t render_status_ = 0;
    std::vector<uint32_t> handed_;
    std::vector<float> depths_;
};

// States 2 and 3 record a chunk, and the others reach no callee at all. 4 and 0xFFFFFFFF are there
// to catch a test written as \"2 or more\" or with a wrong sign.
TEST_P(TitleFrameTest, RecordFrameWritesCommandTwentyEightInStatesTwoAndThree) {
    const float depth = test_support::physics::TitleK(gm::kDepthWord, GetParam());
    for (const uint32_t movie : kMovies) {
        for (const uint32_t state : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(::testing::Message() << std::hex << movie << " state " << state);
            // A fresh list in each pass puts the header at kStorage again and makes the used count
            // start from 0.
            OpenList(64);
            handed_.clear();
            depths_.clear();
            Place(movie, state);
            const size_t mark = fakes_.Calls().size();
            Run(&__imp__sub_820AE688, movie);
            if (state != 2 && state != 3) {
                EXPECT_TRUE(CallAddresses(mark).empty());
                EXPECT_EQ(Word(kList + cl::kUsed), 0u);
                continue;
            }
            ASSERT_EQ(handed_.size(), 1u);
            const uint32_t header = handed_[0];
            EXPECT_EQ(header, kStorage);
            EXPECT_EQ(image_.Read<uint16_t>(header), 0u);
            EXPECT_EQ(image_.Read<uint16_t>(header + 2), 0u);
            EXPECT_EQ(Word(header + 4), 0u);
            EXPECT_EQ(Word(header + 8), 1u) << "one slot after the header";
            EXPECT_EQ(Word(header + 12), 0u);
            // The header fills the first 16-byte slot, so the command begins at + 16 with its
            // number, followed by the movie's address. Header and command together make the used
            // count 2.
            EXPECT_EQ(Word(header + 16), 28u);
            EXPECT_EQ(Word(header + 20), movie);
            EXPECT_EQ(Word(kList + cl::kUsed), 2u);
            EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u) << "the chunk is closed";
            EXPECT_EQ(Word(cl::kOpenChunkCount), 0u);
            // Comparing the bytes demands the same bits, where == would treat 0 and -0 as equal.
            EXPECT_EQ(std::memcmp(&depths_[0], &depth, 4), 0) << depths_[0];
            EXPECT_EQ(Word(movie + 308), state);
        }
    }
}

// qel-fix: a full list gives no slot; nothing is written at address 0.
TEST_P(TitleFrameTest, AFullListRecordsNothingAndWritesNothingAtZero) {
    test_support::LogFileCapture lines;
    for (const uint32_t free_slots : {0u, 1u}) {
        // With 0 free slots the capacity is 1 and even the header is refused; with 1 the capacity
        // is 2, so the header fits and the command is refused.
        OpenList(free_slots + 1);  // the capacity is never reached
        handed_.clear();
        // Markers at 0 and 4 sit where the command number and the movie's address would land if a
        // slot address of 0 were used.
        image_.Write<uint32_t>(0, 0x01020304u);
        image_.Write<uint32_t>(4, 0x05060708u);
        Place(kMovies[0], 2);
        Run(&__imp__sub_820AE688, kMovies[0]);
        EXPECT_EQ(Word(0), 0x01020304u);
        EXPECT_EQ(Word(4), 0x05060708u);
        // The chunk must be closed even though its command was refused.
        EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0u);
        if (free_slots == 0) {
            EXPECT_TRUE(handed_.empty());
        } else {
            ASSERT_EQ(handed_.size(), 1u) << "the header alone: an empty chunk";
            EXPECT_EQ(Word(handed_[0] + 8), 0u);
        }
    }
    EXPECT_NE(lines.Text().find("Movie::RecordFrame: the command list is full"), std::string::npos) << lines.Text();
}

// Records a frame and replays its chunk. With the switch off, the player's status decides: the end
// of the movie sets state 1, and status 0 keeps state 2. With it on, the title's player is not
// rendered.
TEST_P(TitleFrameTest, TheReplayedCommandReachesRenderFrameInBothForms) {
    struct Case {
        bool native;
        uint32_t status;
        uint32_t state_after;
    };
    const Case cases[] = {{false, gm::kEndOfMovie, 1}, {false, 0, 2}, {true, 0, 1}};
    for (const uint32_t movie : kMovies) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << std::hex << movie << " native " << c.native);
            test_support::ScopedSwitch flag{FLAGS_play_movies_with_ffmpeg_storage_(), c.native};
            OpenList(64);
            handed_.clear();
            render_status_ = c.status;
            Place(movie, 2);
            Run(&__imp__sub_820AE688, movie);
            ASSERT_EQ(handed_.size(), 1u);
            // Taken after recording and before the replay, so only calls made by the replay are
            // counted.
            const size_t renders = fakes_.CallsTo(gm::kPlayerRender).size();
            const size_t mark = fakes_.Calls().size();
            Replay(handed_[0]);
            // The native slot has no player for this movie: it ends it.
            EXPECT_EQ(Word(movie + 308), c.state_after);
            if (c.native) {
                EXPECT_EQ(fakes_.CallsTo(gm::kPlayerRender).size(), renders);
                continue;
            }
            // The player is fetched from the wrapper's slot 5, given its rectangle and then
            // rendered, in that order.
            ASSERT_EQ(CallAddresses(mark),
                      (std::vector<uint32_t>{SlotFake(wrapper_, 5), gm::kPlayerSetRectangle, gm::kPlayerRender}));
            EXPECT_EQ(static_cast<uint32_t>(fakes_.Calls()[mark].at_entry.r3), wrapper_);
        }
    }
}

// Each test of this fixture runs once per constant set. With two sets, a depth fixed in code and
// not read from the title's memory could match at most one of them if the sets differ there.
INSTANTIATE_TEST_SUITE_P(Sets, TitleFrameTest, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return info.param == ConstantSet::kPlausible ? std::string("Plausible")
                                                                          : std::string("Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
