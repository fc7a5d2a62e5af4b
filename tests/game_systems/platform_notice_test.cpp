// The game-mode platform notice: the pad mode notices each mode id gives
// player 0's pad, in order, and the thread's last error the platform's calls
// leave at 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/pad_notice.h"
#include "records/platform_notice.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pn = platform_notice;
using kivo::pad_notice::Notice;

std::vector<Notice>& Seen() {
    static std::vector<Notice> seen;
    return seen;
}
void Record(const Notice& notice) { Seen().push_back(notice); }

// A notice as text: "clear pad value" or "set pad setting value".
std::string Text(const Notice& n) {
    return n.clear ? "clear " + std::to_string(n.pad) + " " + std::to_string(n.value)
                   : "set " + std::to_string(n.pad) + " " + std::to_string(n.setting) + " " + std::to_string(n.value);
}
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Notice& n : Seen()) texts.push_back(Text(n));
    return texts;
}

constexpr uint32_t kPad = 2;
// The thread's control block ends at 2^32; its thread block lies below it.
constexpr uint32_t kControlBlock = 0xFFFFFC00u, kThreadBlock = 0xFFFFF800u;
constexpr uint32_t kLastErrorLocked = 336, kThreadBlockWord = 256, kLastError = 352;
constexpr uint32_t kEarlierError = 0x57;

class PlatformNotice : public SystemsTest {
protected:
    PlatformNotice() {
        Seen().clear();
        kivo::pad_notice::SetObserver(&Record);
        Write<uint32_t>(pn::kPlayerPad, kPad);
        ctx_.r13 = kControlBlock;
        Write<uint32_t>(kControlBlock + kThreadBlockWord, kThreadBlock);
        Write<uint32_t>(kThreadBlock + kLastError, kEarlierError);
    }
    ~PlatformNotice() override { kivo::pad_notice::SetObserver(nullptr); }

    uint32_t LastError() const { return Read<uint32_t>(kThreadBlock + kLastError); }

    // The notice for a mode id; the caller's r1 and r31 come back.
    void Notify(uint32_t id) {
        PPCContext ctx = ctx_;
        ctx.r3 = id;
        ctx.r31 = 0x0123456789ABCDEFull;
        sub_822934B8(ctx, base());
        EXPECT_EQ(ctx.r1, ctx_.r1);
        EXPECT_EQ(ctx.r31, 0x0123456789ABCDEFull);
    }
};

struct ModeCase {
    uint32_t id;
    std::vector<std::string> notices;
};

const std::vector<std::string> kNone{}, kOn{"set 2 32769 1"}, kClearThenOn{"clear 2 0", "set 2 32769 1"},
    kOff{"set 2 32769 0"};

const ModeCase kModes[] = {
    {1, kNone},         {2, kOn},          {3, kOn},          {5, kOn},          {9, kOn},
    {6, kClearThenOn},  {7, kClearThenOn}, {8, kClearThenOn}, {12, kClearThenOn},
    {4, kOff},          {10, kOff},        {11, kOff},        {0, kOff},         {13, kOff},
    {0xFFFFFFFFu, kOff}, {0x80000001u, kOff},
};

class PlatformNoticeByMode : public PlatformNotice, public testing::WithParamInterface<ModeCase> {};

TEST_P(PlatformNoticeByMode, GivesPlayerZerosPadTheModesNoticesInOrder) {
    const ModeCase& c = GetParam();
    Notify(c.id);
    EXPECT_EQ(Texts(), c.notices);
    EXPECT_EQ(LastError(), c.notices.empty() ? kEarlierError : 0u) << "the platform's calls succeed";
}

INSTANTIATE_TEST_SUITE_P(Ids, PlatformNoticeByMode, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& info) { return "Id" + std::to_string(info.param.id); });

TEST_F(PlatformNotice, ThePadIsPlayerZerosAtTheCall) {
    Write<uint32_t>(pn::kPlayerPad, 3);
    Notify(6);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"clear 3 0", "set 3 32769 1"}));
}

// A thread whose control block holds the last error locked keeps it.
TEST_F(PlatformNotice, ALockedLastErrorIsLeft) {
    Write<uint32_t>(kControlBlock + kLastErrorLocked, 1);
    Notify(4);
    EXPECT_EQ(Texts(), kOff);
    EXPECT_EQ(LastError(), kEarlierError);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
