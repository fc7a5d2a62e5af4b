// The local-user component: construction and registration, the user table's
// refresh from the platform's answers, the notification poll and the accessors.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/local_users.h"
#include "records/scheduler.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace users = game_core::local_users;
namespace slot = game_core::local_users::user_slot;

// Builds the component through its create function, then replaces the platform calls with fakes
// that answer from a small table and record each query. A refresh asks about the four users in
// turn and fills the slots and the signed-in and online lists, which the accessors then read by
// list position. The poll takes a notification from the fake and may trigger that refresh.
// Registration and shutdown are observed as requests in the scheduler's queue, which the tests
// read without running any handler.
struct PlatformUser {
    // The refresh treats 0 as signed out, 1 as signed in and 2 as signed in and online.
    uint32_t state;
    uint64_t id;
    std::string name;
};

constexpr uint32_t kNoNameText = 0x40A00000u;

class LocalUsersTest : public CoreTest {
protected:
    LocalUsersTest() {
        scheduler_ = NewScheduler();
        // The create function takes the address of a four-word block: scheduler, app interface,
        // tick key and listener key.
        const uint32_t arguments = Words({scheduler_, 0x40B0003Cu, 3, 5});
        object_ = static_cast<uint32_t>(Call(&sub_82099A08, arguments));
        // This word holds the address of the text that the name accessor returns for a position
        // without a user.
        Write<uint32_t>(users::kNoName, kNoNameText);
        fakes_.Bind(users::kGetSigninState, [this](PPCContext& ctx, uint8_t*) {
            queries_.push_back("state " + std::to_string(ctx.r3));
            ctx.r3 = platform_.at(ctx.r3).state;
        });
        // The 64-bit id goes out through the address in r4, while r3 carries the result, with zero
        // for success.
        fakes_.Bind(users::kGetXuid, [this](PPCContext& ctx, uint8_t*) {
            queries_.push_back("id " + std::to_string(ctx.r3));
            Write<uint64_t>(static_cast<uint32_t>(ctx.r4), platform_.at(ctx.r3).id);
            ctx.r3 = 0;
        });
        fakes_.Bind(users::kGetName, [this](PPCContext& ctx, uint8_t*) {
            queries_.push_back("name " + std::to_string(ctx.r3));
            EXPECT_EQ(ctx.r5, slot::kNameSize);
            image_.WriteText(static_cast<uint32_t>(ctx.r4), platform_.at(ctx.r3).name);
            ctx.r3 = 0;
        });
        fakes_.Bind(users::kXNotifyGetNext, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(ctx.r3, users::kListenerHandleValue);
            EXPECT_EQ(ctx.r4, 0u) << "filter";
            ++polls_;
            // At most one notification is delivered per test setup: the flag is cleared on
            // delivery, and later polls get 0 with the output words untouched.
            if (!pending_) {
                ctx.r3 = 0;
                return;
            }
            Write<uint32_t>(static_cast<uint32_t>(ctx.r5), notification_id_);
            Write<uint32_t>(static_cast<uint32_t>(ctx.r6), notification_parameter_);
            pending_ = false;
            ctx.r3 = 1;
        });
    }

    void Refresh() { Call(&sub_82099600, object_); }
    // Read as a signed 64-bit value, so a missing user must come back as -1 across the whole
    // register, not as 0xFFFFFFFF.
    int64_t SignedInUser(uint32_t i) { return static_cast<int64_t>(Call(&sub_820996D8, object_, i)); }
    uint64_t SignedInUserId(uint32_t i) { return Call(&sub_82099710, object_, i); }
    uint64_t SignedInUserName(uint32_t i) { return Call(&sub_82099740, object_, i); }
    uint64_t SignedInUserIsOnline(uint32_t i) { return Call(&sub_82099780, object_, i); }
    int64_t OnlineUser(uint32_t i) { return static_cast<int64_t>(Call(&sub_820997B0, object_, i)); }
    // Turns a guest address into a host pointer; the text there must end with a zero byte.
    std::string Text(uint64_t address) { return reinterpret_cast<const char*>(base() + static_cast<uint32_t>(address)); }

    uint32_t scheduler_ = 0, object_ = 0;
    // User 1 is signed out and user 2 is online, so list positions and user numbers drift apart
    // after the first entry.
    std::vector<PlatformUser> platform_ = {{1, 0x1111222233334444u, "Ann"},
                                           {0, 0, ""},
                                           {2, 0x5555666677778888u, "Bob"},
                                           {1, 0x9999AAAABBBBCCCCu, "Cy"}};
    std::vector<std::string> queries_;
    bool pending_ = false;
    uint32_t notification_id_ = 0, notification_parameter_ = 0;
    int polls_ = 0;
};

TEST_F(LocalUsersTest, ConstructionKeepsTheArgumentsAndRegistersBothHandlers) {
    ASSERT_NE(object_, 0u);
    // The allocation list must hold this address with exactly kSize bytes, which ties the object
    // to its own allocation.
    EXPECT_NE(std::find(allocations_.begin(), allocations_.end(), std::make_pair(object_, users::kSize)),
              allocations_.end());
    EXPECT_EQ(Read<uint32_t>(object_), users::kClassTable);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kAppInterface), 0x40B0003Cu);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kTickKey), 3u);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kListenerKey), 5u);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kListenerHandle), users::kListenerHandleValue);
    for (uint32_t i = 0; i < users::kUserCount; ++i) {
        EXPECT_EQ(Read<uint32_t>(object_ + users::Slot(i) + slot::kState), 0u);
        EXPECT_EQ(Read<uint64_t>(object_ + users::Slot(i) + slot::kId), 0u);
        EXPECT_EQ(Read<uint8_t>(object_ + users::Slot(i) + slot::kOnline), 0u);
        // Online entries are pairs of words 8 bytes apart, a slot address and a second word that
        // starts as all ones. Signed-in entries are single words 4 bytes apart.
        EXPECT_EQ(Read<uint32_t>(object_ + users::kOnlineUsers + 8 * i), 0u);
        EXPECT_EQ(Read<uint32_t>(object_ + users::kOnlineUsers + 8 * i + 4), 0xFFFFFFFFu);
        EXPECT_EQ(Read<uint32_t>(object_ + users::kSignedInUsers + 4 * i), 0u);
    }
    for (uint32_t offset : {users::kSignedInCount, users::kOnlineCount, users::kSignInChanged,
                            users::kNotificationReceived, users::kNotificationParameter}) {
        EXPECT_EQ(Read<uint32_t>(object_ + offset), 0u) << "+" << offset;
    }
    const auto queued = Queued(scheduler_);
    ASSERT_EQ(queued.size(), 2u);
    // Rows hold kind, key and function: the tick handler is queued first, under key 3, then the
    // message handler under key 5.
    const uint32_t expected[2][3] = {{request::kAddFirst, 3, users::kPollNotifications},
                                     {request::kAddSecond, 5, users::kOnMessage}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(queued[i].kind, expected[i][0]);
        EXPECT_EQ(queued[i].key, expected[i][1]);
        EXPECT_EQ(Read<uint32_t>(queued[i].delegate_object + delegate::kTable), delegate::kNarrowClassTable);
        EXPECT_EQ(Read<uint32_t>(queued[i].delegate_object + delegate::kObject), object_);
        EXPECT_EQ(Read<uint32_t>(queued[i].delegate_object + delegate::kFunction), expected[i][2]);
    }
}

// Only the allocation of the component's own size is made to fail, and the result must be zero
// rather than an object address.
TEST_F(LocalUsersTest, CreateAnswersZeroWhenTheAllocationFails) {
    FailAllocationsOf(users::kSize);
    EXPECT_EQ(Call(&sub_82099A08, Words({scheduler_, 0, 0, 0})), 0u);
}

// Each accessor has its own answer for an absent user: -1 for an index, 0 for an id or the online
// flag, and the no-name text for a name.
TEST_F(LocalUsersTest, BeforeAnyRefreshReadersSeeNoUser) {
    EXPECT_EQ(SignedInUser(0), -1);
    EXPECT_EQ(SignedInUserId(0), 0u);
    EXPECT_EQ(SignedInUserName(0), kNoNameText);
    EXPECT_EQ(SignedInUserIsOnline(0), 0u);
    EXPECT_EQ(OnlineUser(0), -1);
    EXPECT_EQ(Call(&sub_82099578, object_), 0u);
}

TEST_F(LocalUsersTest, ARefreshListsTheSignedInAndOnlineUsersInOrder) {
    Refresh();
    // User 1 is asked for its state alone, because a signed-out user has no id or name to fetch.
    EXPECT_EQ(queries_, (std::vector<std::string>{"state 0", "id 0", "name 0", "state 1", "state 2", "id 2", "name 2",
                                                  "state 3", "id 3", "name 3"}));
    EXPECT_EQ(Read<uint32_t>(object_ + users::kSignedInCount), 3u);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kOnlineCount), 1u);
    // The first online entry points at the slot of user 2, inside the component itself.
    EXPECT_EQ(Read<uint32_t>(object_ + users::kOnlineUsers), object_ + users::Slot(2));

    // Position 1 gives user 2, since user 1 is skipped, and position 3 lies past the count of
    // three.
    const int64_t index[] = {0, 2, 3, -1};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(SignedInUser(i), index[i]) << i;
    EXPECT_EQ(SignedInUserId(1), 0x5555666677778888u);
    EXPECT_EQ(SignedInUserId(2), 0x9999AAAABBBBCCCCu);
    EXPECT_EQ(SignedInUserId(3), 0u);
    EXPECT_EQ(Text(SignedInUserName(0)), "Ann");
    EXPECT_EQ(Text(SignedInUserName(1)), "Bob");
    EXPECT_EQ(SignedInUserName(3), kNoNameText);
    EXPECT_EQ(SignedInUserIsOnline(0), 0u);
    EXPECT_EQ(SignedInUserIsOnline(1), 1u);
    EXPECT_EQ(OnlineUser(0), 2);
    EXPECT_EQ(OnlineUser(1), -1);
    EXPECT_EQ(SignedInUser(0xFFFFFFFFu), -1) << "a negative index is out of range";
    EXPECT_EQ(OnlineUser(0xFFFFFFFFu), -1);
}

// A refresh that appended to the old lists would report four signed-in users instead of one. Bob
// was online before, so the online list must shrink to empty as well.
TEST_F(LocalUsersTest, ASecondRefreshRebuildsTheListsFromEmpty) {
    Refresh();
    platform_ = {{0, 0, ""}, {1, 0xABCDu, "Dee"}, {0, 0, ""}, {0, 0, ""}};
    Refresh();
    EXPECT_EQ(Read<uint32_t>(object_ + users::kSignedInCount), 1u);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kOnlineCount), 0u);
    EXPECT_EQ(SignedInUser(0), 1);
    EXPECT_EQ(SignedInUser(1), -1);
    EXPECT_EQ(Text(SignedInUserName(0)), "Dee");
    EXPECT_EQ(OnlineUser(0), -1);
}

struct PollCase {
    const char* name;
    bool handle;
    bool pending;
    uint32_t id;
    // The expected words after the poll: sign-in changed flag, recorded flag and recorded
    // parameter.
    uint32_t changed, received, parameter;
    bool refreshed;
};

class Poll : public LocalUsersTest, public testing::WithParamInterface<PollCase> {};

// Calls the poll once with the handle, the pending notification and its id set by the case. The
// queries show whether a refresh ran, and the signed-in count of 3 shows that it filled the table.
TEST_P(Poll, TakesOneNotification) {
    if (!GetParam().handle) Write<uint32_t>(object_ + users::kListenerHandle, 0);
    pending_ = GetParam().pending;
    notification_id_ = GetParam().id;
    // Supplied in every case, so the cases that expect a zero parameter prove that it is not
    // stored for their notification.
    notification_parameter_ = 0x00C0FFEEu;
    Call(&__imp__sub_82099828, object_);
    EXPECT_EQ(polls_, GetParam().handle ? 1 : 0);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kSignInChanged), GetParam().changed);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kNotificationReceived), GetParam().received);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kNotificationParameter), GetParam().parameter);
    EXPECT_EQ(!queries_.empty(), GetParam().refreshed);
    EXPECT_EQ(Read<uint32_t>(object_ + users::kSignedInCount), GetParam().refreshed ? 3u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, Poll,
    testing::Values(PollCase{"WithoutAHandleNothingIsAsked", false, true, 10, 0, 0, 0, false},
                    PollCase{"NoNotificationChangesNothing", true, false, 10, 0, 0, 0, false},
                    PollCase{"SignInChangedRefreshesTheTable", true, true, 10, 1, 0, 0, true},
                    PollCase{"TheRecordedNotificationKeepsItsParameter", true, true, 0x02000002u, 0, 1, 0x00C0FFEEu,
                             false},
                    PollCase{"OtherNotificationsAreIgnored", true, true, 9, 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The output word starts with a filler value to show that the accessor writes zero even when
// nothing was recorded. Reading does not consume the notification: two reads in a row both answer
// 1 with parameter 3.
TEST_F(LocalUsersTest, TheNotificationAccessorReportsTheRecordedNotificationAndKeepsIt) {
    const uint32_t out = WordHolding(0xDDDDDDDDu);
    EXPECT_EQ(Call(&sub_82099580, object_, out), 0u);
    EXPECT_EQ(Read<uint32_t>(out), 0u);
    pending_ = true;
    notification_id_ = users::kNotificationRecorded;
    notification_parameter_ = 3;
    Call(&__imp__sub_82099828, object_);
    // An empty poll must leave the recorded notification in place.
    Call(&__imp__sub_82099828, object_);  // nothing more arrives
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call(&sub_82099580, object_, out), 1u);
        EXPECT_EQ(Read<uint32_t>(out), 3u);
    }
}

TEST_F(LocalUsersTest, ShutDownRemovesBothHandlersAndOtherMessagesNothing) {
    // Clears the two registrations queued by the constructor, so whatever is queued afterwards
    // comes from the messages.
    ApplyQueued(scheduler_);
    Call(&sub_82099590, object_, scheduler_, WordHolding(scheduler::kMessageRestart));
    EXPECT_TRUE(Queued(scheduler_).empty());
    Call(&sub_82099590, object_, scheduler_, WordHolding(scheduler::kMessageShutDown));
    const auto queued = Queued(scheduler_);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].kind, request::kRemoveFirst);
    EXPECT_EQ(queued[0].key, 3u);
    EXPECT_EQ(queued[1].kind, request::kRemoveSecond);
    EXPECT_EQ(queued[1].key, 5u);
}

// The flag 1 has bit 0 set, so the memory is freed as well as destroyed, and the object's address
// is returned. The table word must end as the base class's.
TEST_F(LocalUsersTest, TheDeletingDestructorClosesTheHandleAndFreesOnBitZero) {
    fakes_.Bind(users::kCloseHandle);
    const size_t freed_before = Freed().size();
    EXPECT_EQ(Call(&sub_820997D8, object_, 1), object_);
    const auto closes = fakes_.CallsTo(users::kCloseHandle);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].at_entry.r3, users::kListenerHandleValue);
    EXPECT_EQ(Read<uint32_t>(object_), users::kBaseTable);
    ASSERT_EQ(Freed().size(), freed_before + 1);
    EXPECT_EQ(Freed().back(), object_);

    // With the handle word zeroed, the plain destructor skips the close call, so the total stays
    // at the one made above.
    Write<uint32_t>(object_ + users::kListenerHandle, 0);
    Call(&sub_82099528, object_);
    EXPECT_EQ(fakes_.CallsTo(users::kCloseHandle).size(), 1u) << "no handle, nothing closed";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
