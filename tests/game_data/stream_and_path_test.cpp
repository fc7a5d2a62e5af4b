// The stream base's open, the path builder and the movie-player wrapper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/allocator_fakes.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Tests three groups of guest functions, each on objects laid out by hand in scratch memory: a
// file stream, a path builder and a wrapper around a movie player. The shared fixture loads
// arguments into registers and calls the guest function, while the file, allocator, lock and
// player functions behind it are fakes that record their registers at entry. Tests then compare
// the returned r3, the raw object fields and the recorded calls. Each derived fixture runs its
// object's constructor or prepares the memory it needs in SetUp, except that wrapper tests
// construct the wrapper themselves, after choosing the allocator's answer.
constexpr uint32_t kObject = kScratch + 0x100;
constexpr uint32_t kName = kScratch + 0x400;
constexpr uint32_t kFlag = kScratch + 0x800;
constexpr uint32_t kOpenFile = 0x82295508, kFileSize = 0x822965E0;

class GuestTest : public testing::Test {
protected:
    // Arguments fill r3 upward in list order, as the PowerPC convention passes its first eight
    // integers, so {kObject, kName, kFlag} lands in r3, r4 and r5. Registers past the list keep
    // whatever an earlier call left there. The result is the low half of r3.
    uint32_t Call(PPCFunc* function, std::vector<uint64_t> args) {
        unsigned reg = 3;
        for (uint64_t value : args) ctx_.gpr(reg++) = value;
        function(ctx_, image_.base());
        return static_cast<uint32_t>(ctx_.r3);
    }
    // The fakes are built from the image, so the image has to be declared first.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

class StreamBaseTest : public GuestTest {
protected:
    void SetUp() override {
        // The constructor runs before each test, so the handle word at +4 starts as 0xFFFFFFFF,
        // which marks the stream as closed.
        Call(&sub_82593AC0, {kObject});
        image_.WriteText(kName, "game:\\x.bin");
        fakes_.Bind(kOpenFile, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = open_answer_; });
        fakes_.Bind(kFileSize, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 4321; });
    }
    // The handler reads this at call time, so a test can still change the answer after SetUp.
    uint32_t open_answer_ = 0x47440007;
};

TEST_F(StreamBaseTest, ConstructorBuildsAClosedFile) {
    EXPECT_EQ(image_.Read<uint32_t>(kObject), 0x8206CC0Cu);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 4), 0xFFFFFFFFu);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 8), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 12), 0u);
}

// The flag reaches the open function by address, and its byte selects the disposition handed on in
// r7.
struct DispositionCase {
    const char* name;
    uint8_t flag;
    uint32_t disposition;
};

class OpenDispositionTest : public StreamBaseTest, public testing::WithParamInterface<DispositionCase> {};

TEST_P(OpenDispositionTest, OpensWithTheFlagsDisposition) {
    image_.Write<uint8_t>(kFlag, GetParam().flag);
    EXPECT_EQ(Call(&sub_82593B10, {kObject, kName, kFlag}), 1u);
    const auto calls = fakes_.CallsTo(kOpenFile);
    ASSERT_EQ(calls.size(), 1u);
    // The registers are those at entry; the handler has since replaced r3 with its answer.
    PPCContext at = calls[0].at_entry;
    EXPECT_EQ(at.r3, kName);
    EXPECT_EQ(at.r4, 0x80000000u);
    EXPECT_EQ(at.r5, 1u);
    EXPECT_EQ(at.r6, 0u);
    EXPECT_EQ(at.r7, GetParam().disposition);
    EXPECT_EQ(at.r8, 0x68000001u);
    EXPECT_EQ(at.r9, 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 4), 0x47440007u);
    // The size is fetched right after the open, with the new handle as its argument, and kept at
    // +12.
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 12), 4321u);
    ASSERT_EQ(fakes_.CallsTo(kFileSize).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kFileSize)[0].at_entry.r3, 0x47440007u);
    EXPECT_EQ(fakes_.CallsTo(kFileSize)[0].at_entry.r4, 0u);
}

// The 0x80 case shows that the flag is tested for being nonzero, not for being equal to 1.
INSTANTIATE_TEST_SUITE_P(Flags, OpenDispositionTest,
                         testing::Values(DispositionCase{"ZeroOpensAlways", 0, 4},
                                         DispositionCase{"OneOpensExisting", 1, 3},
                                         DispositionCase{"AnyOtherOpensExisting", 0x80, 3}),
                         [](const auto& info) { return info.param.name; });

TEST_F(StreamBaseTest, OpenOfAnOpenStreamTouchesNothing) {
    // Any handle other than 0xFFFFFFFF counts as open, so the call returns 0 before it reaches the
    // file functions; the old handle and size must survive.
    image_.Write<uint32_t>(kObject + 4, 0x1234);
    image_.Write<uint32_t>(kObject + 12, 99);
    EXPECT_EQ(Call(&sub_82593B10, {kObject, kName, kFlag}), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 4), 0x1234u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 12), 99u);
    EXPECT_TRUE(fakes_.CallsTo(kOpenFile).empty());
}

TEST_F(StreamBaseTest, FailedOpenLeavesItClosed) {
    // The failure answer equals the closed marker, so the handle word reads as closed and no size
    // is asked for.
    open_answer_ = 0xFFFFFFFF;
    EXPECT_EQ(Call(&sub_82593B10, {kObject, kName, kFlag}), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 4), 0xFFFFFFFFu);
    EXPECT_TRUE(fakes_.CallsTo(kFileSize).empty());
}

TEST_F(StreamBaseTest, DetachHandsTheHandleOver) {
    image_.Write<uint32_t>(kObject + 4, 0x47440003);
    // The caller receives the handle and the stream goes back to the closed marker, so the two do
    // not both hold it.
    EXPECT_EQ(Call(&sub_82593BB0, {kObject}), 0x47440003u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + 4), 0xFFFFFFFFu);
}

TEST_F(StreamBaseTest, DestructorsEndOnTheBaseTable) {
    Call(&sub_82593B00, {kObject});
    // The table word has changed from the 0x8206CC0C that the constructor stored.
    EXPECT_EQ(image_.Read<uint32_t>(kObject), 0x8206BFF8u);
    test_support::BindTitleAllocator(fakes_, 0x825A70E8);
    // The second argument decides about the memory: with 0 the object is destroyed but kept, with
    // 1 it is also passed to the title's delete function. Both forms return the object's address.
    EXPECT_EQ(Call(&sub_82593BC8, {kObject, 0}), kObject);
    EXPECT_TRUE(fakes_.CallsTo(0x825A70E8).empty());
    EXPECT_EQ(Call(&sub_82593BC8, {kObject, 1}), kObject);
    ASSERT_EQ(fakes_.CallsTo(0x825A70E8).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(0x825A70E8)[0].at_entry.r3, kObject);
}

constexpr uint32_t kPath = kScratch + 0x1000;
// The room counts the terminating zero, so the longest text has 511 characters.
constexpr uint32_t kRoom = 512;

class PathStringTest : public GuestTest {
protected:
    // The builder takes its formats and two folder names from fixed guest addresses, so they must
    // be in place before a path is built. The doubled percent sign in the second format prints as
    // one.
    void SetUp() override {
        image_.WriteText(0x8206CC48, "dev0:\\%s");
        image_.WriteText(0x8206CC54, "dev1:%%\\%s");
        image_.WriteText(0x8206CC60, "%s\\%s\\%s");
        // Two global strings: one inline, one on the heap (capacity 16 or more).
        image_.WriteText(0x8265EE7C + 4, "root");
        // The word at +24 is the capacity and decides how +4 is read: with 15 the characters sit
        // there inline, with 31 it holds a pointer to them. Setting up one string of each form
        // exercises both branches.
        image_.Write<uint32_t>(0x8265EE7C + 24, 15);
        image_.Write<uint32_t>(0x8265EE98 + 4, kScratch + 0x3000);
        image_.WriteText(kScratch + 0x3000, "a longer folder name");
        image_.Write<uint32_t>(0x8265EE98 + 24, 31);
        Call(&sub_82593C28, {kPath});
    }
    // Reads from +4 up to the first zero byte, so it depends on the builder having terminated the
    // text.
    std::string Text() const {
        std::string text;
        for (uint32_t at = kPath + 4; image_.Read<uint8_t>(at) != 0; ++at) text.push_back(static_cast<char>(image_.Read<uint8_t>(at)));
        return text;
    }
};

// The kind picks the format: 0 and 1 put a device before the name, and 2 joins the two global
// strings and the name with backslashes. The return value points at the text inside the object.
TEST_F(PathStringTest, BuildsEachKind) {
    image_.WriteText(kName, "movie.wmv");
    EXPECT_EQ(Call(&sub_82593CA0, {kPath, 0, kName}), kPath + 4);
    EXPECT_EQ(Text(), "dev0:\\movie.wmv");
    Call(&sub_82593CA0, {kPath, 1, kName});
    EXPECT_EQ(Text(), "dev1:%\\movie.wmv");
    Call(&sub_82593CA0, {kPath, 2, kName});
    EXPECT_EQ(Text(), "root\\a longer folder name\\movie.wmv");
    EXPECT_EQ(Call(&sub_82593C40, {kPath}), kPath + 4);
}

TEST_F(PathStringTest, OtherKindsAndNullNamesLeaveTheText) {
    image_.WriteText(kName, "x");
    // A known text goes in first, so that a call that should leave it alone can be told from one
    // that clears it.
    Call(&sub_82593CA0, {kPath, 0, kName});
    EXPECT_EQ(Call(&sub_82593CA0, {kPath, 3, kName}), kPath + 4);
    EXPECT_EQ(Text(), "dev0:\\x");
    // A null name is answered with 0, unlike an unknown kind, which still returns the address of
    // the old text.
    EXPECT_EQ(Call(&sub_82593CA0, {kPath, 0, 0}), 0u);
    EXPECT_EQ(Text(), "dev0:\\x");
}

TEST_F(PathStringTest, LongNamesStayInTheRoom) {
    // The name ends at kScratch + 0xBD0, short of the path object at +0x1000, so the input cannot
    // overlap the output.
    image_.WriteText(kName, std::string(2000, 'n'));
    // This marker sits on the first byte past the room, where an overrun by a single byte would
    // replace it.
    image_.Write<uint8_t>(kPath + 4 + kRoom, 0xEE);
    Call(&sub_82593CA0, {kPath, 0, kName});
    const std::string text = Text();
    // The prefix takes 6 characters, which leaves space for 505 of the 2000 letters before the
    // terminator.
    EXPECT_EQ(text.size(), kRoom - 1);
    EXPECT_EQ(text.substr(0, 7), "dev0:\\n");
    EXPECT_EQ(image_.Read<uint8_t>(kPath + 4 + kRoom), 0xEE);
}

constexpr uint32_t kWrapper = kScratch + 0x2000;
constexpr uint32_t kHolder = kScratch + 0x2100;
constexpr uint32_t kPlayer = kScratch + 0x2200;
constexpr uint32_t kPlayerTable = kScratch + 0x2300;
constexpr uint32_t kRelease = 0x82F00008, kSetCallback = 0x82F00038;
constexpr uint32_t kNew = 0x825A6880, kDelete = 0x825A70E8, kInit = 0x8258E548, kEnter = 0x8258E580,
                   kLeave = 0x8258E5B8, kCreate = 0x82482730;

class MovieWrapperTest : public GuestTest {
protected:
    void SetUp() override {
        // The player is just a pointer to a table of functions. The wrapper finds release at byte
        // 8 and the callback setter at byte 56, so the fakes are bound to the addresses stored
        // there.
        image_.Write<uint32_t>(kPlayer, kPlayerTable);
        image_.Write<uint32_t>(kPlayerTable + 8, kRelease);
        image_.Write<uint32_t>(kPlayerTable + 56, kSetCallback);
        // The player word lies at +28 in the holder, so a write through a null holder would land
        // on guest address 28 and change this pattern.
        image_.Write<uint32_t>(28, 0xA5A5A5A5);
        test_support::BindTitleAllocator(fakes_, kNew, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = allocation_; });
        fakes_.Bind(kInit);
        fakes_.Bind(kEnter);
        fakes_.Bind(kLeave);
        fakes_.Bind(kRelease, [this](PPCContext&, uint8_t*) { order_.push_back(kRelease); });
        test_support::BindTitleAllocator(fakes_, kDelete, [this](PPCContext&, uint8_t*) { order_.push_back(kDelete); });
        fakes_.Bind(kCreate, [this](PPCContext& ctx, uint8_t* base) {
            // The player is stored through the pointer in r5 only on success; a failed creation
            // leaves that word as it was.
            if (create_answer_ == 0) guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r5), kPlayer);
            ctx.r3 = create_answer_;
        });
        fakes_.Bind(kSetCallback, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x55; });
    }
    uint32_t PlayerWord() const { return image_.Read<uint32_t>(kHolder + 28); }

    uint32_t allocation_ = kHolder;
    uint32_t create_answer_ = 0;
    // Records releases and deletes in the order they happen, which separate call lists per
    // function could not show.
    std::vector<uint32_t> order_;
};

TEST_F(MovieWrapperTest, CreateMakesAHolderWithoutAPlayer) {
    // The stale value makes sure that the zero checked below was written by the constructor and
    // was not there already.
    image_.Write<uint32_t>(kHolder + 28, 0x1234);
    Call(&sub_82593DC0, {kWrapper});
    EXPECT_EQ(image_.Read<uint32_t>(kWrapper), 0x8206CC90u);
    EXPECT_EQ(image_.Read<uint32_t>(kWrapper + 4), kHolder);
    EXPECT_EQ(PlayerWord(), 0u);
    // The holder takes 32 bytes, with the player word as its last four.
    EXPECT_EQ(fakes_.CallsTo(kNew).at(0).at_entry.r3, 32u);
    EXPECT_EQ(fakes_.CallsTo(kInit).at(0).at_entry.r3, kHolder);
}

TEST_F(MovieWrapperTest, FailedAllocationWritesNothingThroughTheNullHolder) {
    allocation_ = 0;
    Call(&sub_82593DC0, {kWrapper});
    EXPECT_EQ(image_.Read<uint32_t>(kWrapper + 4), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(28), 0xA5A5A5A5u);
    EXPECT_TRUE(fakes_.CallsTo(kInit).empty());
    // With no holder there is neither a player to release nor memory to free, so both handlers
    // stay unused.
    Call(&sub_82593EF0, {kWrapper});  // destroying it touches nothing either
    EXPECT_TRUE(order_.empty());
}

TEST_F(MovieWrapperTest, OpenPlayerCreatesAndSetsTheEmptyCallbackUnderTheLock) {
    Call(&sub_82593DC0, {kWrapper});
    // On success the answer is that of the callback setter, 0x55, and not the 0 that creation
    // returned.
    EXPECT_EQ(Call(&sub_82593E78, {kWrapper, 0x11, 0x22}), 0x55u);
    EXPECT_EQ(PlayerWord(), kPlayer);
    const auto create = fakes_.CallsTo(kCreate).at(0).at_entry;
    EXPECT_EQ(create.r3, 0x11u);
    EXPECT_EQ(create.r4, 0x22u);
    const auto callback = fakes_.CallsTo(kSetCallback).at(0).at_entry;
    EXPECT_EQ(callback.r3, kPlayer);
    EXPECT_EQ(callback.r4, 1u);
    EXPECT_EQ(callback.r5, 0x82106540u);
    // The wrapper itself travels along as the last argument of the callback setter.
    EXPECT_EQ(callback.r6, kWrapper);
    ASSERT_EQ(fakes_.CallsTo(kEnter).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kEnter)[0].at_entry.r4, kHolder);
    EXPECT_EQ(fakes_.CallsTo(kLeave).size(), 1u);
    EXPECT_EQ(Call(&sub_82593D78, {kWrapper}), kPlayer);
}

TEST_F(MovieWrapperTest, FailedCreationReturnsItsAnswerWithoutACallback) {
    Call(&sub_82593DC0, {kWrapper});
    create_answer_ = 0x80004005;
    EXPECT_EQ(Call(&sub_82593E78, {kWrapper, 0x11, 0x22}), 0x80004005u);
    EXPECT_TRUE(fakes_.CallsTo(kSetCallback).empty());
    // The error path must leave the section as well, or the next caller to enter it would wait
    // forever.
    EXPECT_EQ(fakes_.CallsTo(kLeave).size(), 1u);
}

TEST_F(MovieWrapperTest, ReleaseWithoutAPlayerDoesNothing) {
    Call(&sub_82593DC0, {kWrapper});
    Call(&sub_82593E30, {kWrapper});
    EXPECT_TRUE(fakes_.CallsTo(kRelease).empty());
}

TEST_F(MovieWrapperTest, DestroyingReleasesThePlayerBeforeTheHolderIsFreed) {
    Call(&sub_82593DC0, {kWrapper});
    Call(&sub_82593E78, {kWrapper, 0x11, 0x22});
    Call(&sub_82593F60, {kWrapper, 1});
    // The player goes first because its pointer is stored in the holder, then the holder, whose
    // pointer is stored in the wrapper, and the wrapper last. The two deletes look alike in this
    // list, so the checks on r3 below tell them apart.
    EXPECT_EQ(order_, (std::vector<uint32_t>{kRelease, kDelete, kDelete}));
    EXPECT_EQ(fakes_.CallsTo(kRelease).at(0).at_entry.r3, kPlayer);
    EXPECT_EQ(fakes_.CallsTo(kDelete).at(0).at_entry.r3, kHolder);
    EXPECT_EQ(fakes_.CallsTo(kDelete).at(1).at_entry.r3, kWrapper);
    // The word can still be read here because the fake delete leaves the holder's memory in place.
    EXPECT_EQ(PlayerWord(), 0u);
}

TEST_F(MovieWrapperTest, SyncEntersAndLeavesTheHoldersSection) {
    Call(&sub_82593DC0, {kWrapper});
    Call(&sub_82593D88, {kWrapper});
    ASSERT_EQ(fakes_.CallsTo(kEnter).size(), 1u);
    // The section belongs to the holder, not to the wrapper, which is why the holder's address is
    // passed in r4.
    EXPECT_EQ(fakes_.CallsTo(kEnter)[0].at_entry.r4, kHolder);
    EXPECT_EQ(fakes_.CallsTo(kLeave).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
