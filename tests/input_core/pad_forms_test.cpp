// The title's own pad updates, LogicalPad::Update and PhysicalPad::Read, in
// their translated forms against the native update's steps: both run on
// copies of one image from one context and must leave every byte, r3, the
// flush bits and the kept registers alike, with the same rumble sent. The
// translated read reaches the platform's pad calls (the runtime's imports)
// and the native read the pads directly; both are answered by one script.
// Each form also shows it reads its factors and bounds from the title's words.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "guest/fp_mode.h"
#include "input/pad_arithmetic.h"
#include "input/pads.h"
#include "input_hooks/input_update.h"
#include "kivo/xam_input.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
namespace pw = test_support::physics::pad_read_words;

// The read takes its user number through a pointer: r4 holds this address and the number is stored
// here.
constexpr uint32_t kUserWord = test_support::kScratch + 0x400;
constexpr uint32_t kPad = test_support::kScratch + 0x1000;
// Unsigned wrap-around puts the pad's last byte at 0xFFFFFFFF, so an end address computed in 32
// bits would come out as 0.
constexpr uint32_t kTopPad = 0u - input::kPhysicalPadSize;  // ends at 2^32
// With the flush bits set, denormal inputs and results become zero. Entering in this mode shows
// whether a form clears the bits before its scalar arithmetic.
constexpr uint32_t kVectorMode = test_support::kDefaultFpControl | guest::kFlushBits;

// Builds NaNs with a chosen payload and exact denormals, which the cases then compare bit for bit.
float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The title's words, with the title's own values where the shared sets'
// plausible value is another area's meaning.
void WriteTitleWords(const GuestImage& image, ConstantSet set) {
    // The shared set goes in first because the two writes below replace words of it. The scrambled
    // set is left whole, since its tests compute what they expect from TitleK with that same set.
    test_support::physics::WriteTitleConstants(image, set);
    if (set == ConstantSet::kPlausible) {
        image.Write<float>(pw::kThumbScale, pw::kTitleThumbScale);
        image.Write<float>(pw::kLowerBound, pw::kTitleLowerBound);
    }
}

// What the script's users are: connected or not, and the state a read finds.
struct User {
    bool connected = false;
    input::XInputState state;
};

// Each form appends to a list of its own, so one run of each can be compared call by call even
// though both are answered by the same users.
struct Script {
    std::array<User, 4> users;
    std::vector<std::pair<uint16_t, uint16_t>> native_rumbles, title_rumbles;
};
// The pad callbacks are plain function pointers without a context argument, so they reach the
// script through this one instance, built on first use.
Script& TheScript() {
    static Script script;
    return script;
}

// Only the low byte is tested, so 0x1FF maps to user 0 just as 0xFF does; other numbers pass
// through unchanged.
uint32_t Mapped(uint32_t user) { return (user & 0xFF) == 0xFF ? 0 : user; }
// The range test must come first: for user 4 it stops the evaluation before the four-entry array
// is indexed.
bool Connected(uint32_t user) { return Mapped(user) <= 3 && TheScript().users[Mapped(user)].connected; }

// The native read's source.
uint32_t NativeState(uint32_t user, input::XInputState* state) {
    if (!Connected(user)) return input::kXInputNotConnected;
    *state = TheScript().users[Mapped(user)].state;
    return input::kXInputSuccess;
}
bool NativeHasSlot(uint32_t user) { return Connected(user); }
void NativeRumble(uint32_t, uint16_t low, uint16_t high) { TheScript().native_rumbles.emplace_back(low, high); }
constexpr input::PadSource kNativeSource{&NativeState, &NativeHasSlot, &NativeRumble};

// The runtime's pads for the translated read's platform calls.
uint32_t TitleState(uint32_t user, kivo::xam_input::PadState* out) {
    if (!Connected(user)) return kivo::xam_input::kNotConnected;
    const input::XInputState& s = TheScript().users[Mapped(user)].state;
    // The output pointer may be null; the caller then learns only whether the pad is connected.
    if (out)
        *out = {s.packet_number,
                {s.buttons, s.left_trigger, s.right_trigger, s.thumb_lx, s.thumb_ly, s.thumb_rx, s.thumb_ry}};
    return kivo::xam_input::kSuccess;
}
uint32_t TitleCapabilities(uint32_t user, uint32_t flags, kivo::xam_input::PadCapabilities* caps) {
    // Flags other than 1 get the same answer as an absent pad, so a translated read that passed a
    // different value would fail to store its capabilities.
    if (flags != 1 || !Connected(user)) return kivo::xam_input::kNotConnected;
    *caps = {1, 1, 0, {0xF3FF, 0xFF, 0xFF, -1, -1, -1, -1}, 0xFFFF, 0xFFFF};
    return kivo::xam_input::kSuccess;
}
uint32_t TitleSetState(uint32_t user, uint16_t left, uint16_t right) {
    if (!Connected(user)) return kivo::xam_input::kNotConnected;
    // Recorded only for a connected user, so a title that sends rumble to an absent pad adds no
    // entry here.
    TheScript().title_rumbles.emplace_back(left, right);
    return kivo::xam_input::kSuccess;
}
constexpr kivo::xam_input::Pads kTitlePads{&TitleState, &TitleCapabilities, &TitleSetState};

// A guest image whose lookup table holds the platform's three pad calls and
// the two pads' values operations, with the runtime answering from the script.
class PadImage {
public:
    PadImage() {
        // The script outlives each image, so it is cleared here; otherwise rumble recorded by an
        // earlier test would be compared in this one.
        TheScript() = Script{};
        kivo::xam_input::SetPads(&kTitlePads);
        // The translated read reaches the platform through these guest addresses, so each is
        // paired with the host function that carries out the call.
        image.PlaceInLookupTable(0x825DBE04, &__imp__XamInputGetCapabilities);
        image.PlaceInLookupTable(0x825DBE14, &__imp__XamInputGetState);
        image.PlaceInLookupTable(0x825DBE24, &__imp__XamInputSetState);
        image.PlaceInLookupTable(input::kLogicalPadValuesFunction, &sub_82591B30);
        image.PlaceInLookupTable(input::kPhysicalPadValuesFunction, &sub_820988B8);
        // Offset 4 is slot 1 of a pad's table, where an update finds the operation that returns
        // the address of the pad's 40 values. Without these words the sources could not be read
        // through their tables.
        image.Write<uint32_t>(input::kLogicalPadTable + 4, input::kLogicalPadValuesFunction);
        image.Write<uint32_t>(input::kPhysicalPadTable + 4, input::kPhysicalPadValuesFunction);
    }
    // Unhooks the script from the runtime, so pad calls made after this image is gone are not
    // answered by it.
    ~PadImage() { kivo::xam_input::SetPads(nullptr); }

    GuestImage image;
    // Members are built in declaration order, so the image must stay above the fakes that are
    // constructed from it.
    test_support::FakeCallees fakes{image};
};

// The 4 KiB directly below the entry stack pointer hold the translated form's frames and saved
// registers. The native form need not write them, so this range is passed as scratch and does not
// count as a difference.
test_support::ScratchMask StackFrames(const PPCContext& ctx) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    return test_support::ScratchMask{{{r1 - 0x1000, 0x1000}}};
}

// Both forms from one context on copies of the image; each difference fails.
test_support::DifferentialOutcome ExpectSameWords(const GuestImage& image, const PPCContext& ctx, PPCFunc* translated,
                                                 const std::function<void(PPCContext&, uint8_t*)>& native) {
    // The forms run on copies, so the caller's image still holds its laid-out input afterwards.
    // ADD_FAILURE does not stop the test, so every difference is listed and the caller's own
    // checks still run.
    auto outcome = test_support::RunTwoForms(image, ctx, translated, native, StackFrames(ctx));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    return outcome;
}

// ---- PhysicalPad::Read ----

struct Channel {
    // In guest memory a channel is 12 bytes: level at 0, hold at 4, frames at 8. A nonzero hold
    // freezes both level and count; otherwise a positive count drops by one per read and the level
    // becomes the title's zero word when it reaches 0. A negative count is left alone.
    float level = 0.0f;
    uint32_t hold = 0;
    int32_t frames = 0;
};

struct ReadCase {
    const char* name;
    uint32_t pad = kPad;
    uint32_t user = 0;
    uint32_t flags = 0;
    bool connected = true;
    input::XInputState state;
    Channel channels[2];
    uint32_t fp_control = test_support::kDefaultFpControl;
    // What the read must give.
    uint32_t want_flags;
    uint64_t want_r3;
    // A case that omits this expects no rumble call at all, which differs from {{0, 0}}, one call
    // with both motors at zero.
    std::vector<std::pair<uint16_t, uint16_t>> want_rumbles;
};
// GoogleTest finds this by overload and prints the case's name; without it a failure would show
// the struct as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

input::XInputState State(uint16_t buttons, uint8_t lt, uint8_t rt, int16_t lx, int16_t ly, int16_t rx, int16_t ry) {
    input::XInputState s;
    s.packet_number = 7;
    s.buttons = buttons;
    s.left_trigger = lt;
    s.right_trigger = rt;
    s.thumb_lx = lx;
    s.thumb_ly = ly;
    s.thumb_rx = rx;
    s.thumb_ry = ry;
    return s;
}

// Lays out the pad, the user word and the script for one read and returns the entry context: r3 is
// the pad, r4 the address of the user number. It can be called again on the same image to restore
// the input before another run.
PPCContext LayRead(PadImage& pads, const ReadCase& c) {
    const GuestImage& image = pads.image;
    image.Write<uint32_t>(c.pad, input::kPhysicalPadTable);
    image.Write<uint32_t>(c.pad + input::kPhysicalPadFlags, c.flags);
    // Last read's values and a capability record the connecting read must replace.
    for (uint32_t i = 0; i < 40; ++i) image.Write<float>(c.pad + 8 + 4 * i, 0.25f * (i + 1));
    for (uint32_t i = 0; i < 20; ++i) image.Write<uint8_t>(c.pad + 192 + i, static_cast<uint8_t>(0x40 + i));
    for (int k = 0; k < 2; ++k) {
        const uint32_t channel = c.pad + input::kPhysicalPadRumble + 12 * k;
        image.Write<float>(channel, c.channels[k].level);
        image.Write<uint32_t>(channel + 4, c.channels[k].hold);
        image.Write<int32_t>(channel + 8, c.channels[k].frames);
    }
    image.Write<uint32_t>(kUserWord, c.user);
    // Only the users are reset; the rumble lists keep growing over repeated calls within one test.
    TheScript().users = {};
    // A user number above 3 has no entry to fill, so such a case reads as disconnected even though
    // its connected field defaults to true.
    if (Mapped(c.user) <= 3) TheScript().users[Mapped(c.user)] = {c.connected, c.state};
    PPCContext ctx = MakeContext();
    ctx.r3 = c.pad;
    ctx.r4 = kUserWord;
    ctx.lr = 0x82099150;
    ctx.fp_control = c.fp_control;
    return ctx;
}

class ReadForms : public testing::TestWithParam<ReadCase> {
protected:
    PadImage pads_;
};

TEST_P(ReadForms, BothFormsWriteTheSameWordsAndSendTheSameRumble) {
    const ReadCase& c = GetParam();
    WriteTitleWords(pads_.image, ConstantSet::kPlausible);
    const PPCContext ctx = LayRead(pads_, c);
    // The lambda supplies the native pad source as a third argument, because the comparison calls
    // each native form with only a context and a memory base.
    const auto outcome = ExpectSameWords(pads_.image, ctx, &__imp__sub_82591C18, [](PPCContext& context, uint8_t* base) {
        input_hooks::PhysicalPadRead_Run(context, base, kNativeSource);
    });
    // The rumble checks have to come before the extra translated run below, which appends a second
    // entry to the title's list.
    EXPECT_EQ(TheScript().title_rumbles, TheScript().native_rumbles);
    // A speed is the level times 65535, truncated, keeping the low halfword: 0.75 gives 49151.25
    // and sends 49151, while -0.25 gives -16383.75, truncates to -16383 and sends 0xC001.
    EXPECT_EQ(TheScript().title_rumbles, c.want_rumbles);
    EXPECT_EQ(outcome.translated.r3, c.want_r3);
    EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, 0u) << "scalar code";

    // The words themselves, on one more translated run.
    PPCContext again = LayRead(pads_, c);
    __imp__sub_82591C18(again, pads_.image.base());
    // The comparison above proves only that the forms agree, so the flags are also held against a
    // fixed expectation that a mistake shared by both forms would miss.
    EXPECT_EQ(pads_.image.Read<uint32_t>(c.pad + input::kPhysicalPadFlags), c.want_flags);
    if (!Connected(c.user)) {
        // Read as words rather than floats, so a negative zero, 0x80000000, would fail where a
        // float comparison would accept it.
        for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(pads_.image.Read<uint32_t>(c.pad + 8 + 4 * i), 0u) << i;
    }
}

constexpr uint16_t kAllButtons = 0xFFFF;  // the table's bits and the two no pad sets

// In the low flag bits, 0 means connected, 1 newly connected and 2 newly gone. Connecting only
// adds bits: 0x104 becomes 0x107, with bit 2 still set. The next read gives 1 from 3. Losing the
// pad turns 3 into 6, and a second failure turns 6 into 2. Bit 8 (0x100) is carried through
// untouched. r3 is 1 just for the cases whose read connects the pad.
const ReadCase kReadCases[] = {
    {.name = "APadNeverConnectedReadsNothingAndKeepsItsRumble",
     .flags = 0x100,
     .connected = false,
     .channels = {{1.0f, 0, 2}, {0.5f, 0, 1}},
     .want_flags = 0x100,
     .want_r3 = 0},
    {.name = "TheConnectingReadSetsBitsZeroAndOneAndStoresTheCapabilities",
     .flags = 0x104,
     .state = State(0x1000, 0, 0, 0, -1, 0, -1),
     .want_flags = 0x107,
     .want_r3 = 1,
     .want_rumbles = {{0, 0}}},
    {.name = "TheNextReadClearsBitOneAndStoresNoCapabilities",
     .flags = 0x3,
     .state = State(0x0010, 0, 0, 100, 200, -300, -400),
     .want_flags = 0x1,
     .want_r3 = 0,
     .want_rumbles = {{0, 0}}},
    {.name = "TheFirstFailedReadMarksThePadGone",
     .flags = 0x3,
     .connected = false,
     .want_flags = 0x6,
     .want_r3 = 0},
    {.name = "ASecondFailedReadClearsBitTwoAndKeepsBitOne",
     .flags = 0x6,
     .connected = false,
     .want_flags = 0x2,
     .want_r3 = 0},
    {.name = "ThumbsAtTheirEndsAndFullTriggers",
     .flags = 1,
     .state = State(0, 255, 255, 32767, -32768, -32768, 32767),
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{0, 0}}},
    {.name = "EveryButtonBitAndSmallTriggers",
     .flags = 1,
     .state = State(kAllButtons, 1, 128, -1, 1, 0, 0),
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{0, 0}}},
    {.name = "RumbleCountsDownThenFallsToTheZeroWord",
     .flags = 1,
     .channels = {{1.0f, 0, 2}, {0.5f, 0, 1}},
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{65535, 0}}},
    {.name = "AHeldChannelKeepsItsLevelAndCountAndANegativeCountStays",
     .flags = 1,
     .channels = {{0.75f, 1, 5}, {0.25f, 0, -3}},
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{49151, 16383}}},
    {.name = "LevelsOutsideZeroToOneKeepTheLowHalfwordOfTheTruncation",
     .flags = 1,
     .channels = {{2.0f, 1, 0}, {-0.25f, 1, 0}},
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{0xFFFE, 0xC001}}},
    {.name = "ANaNLevelSendsSpeedZero",
     .flags = 1,
     .channels = {{FromBits(0x7FC01234), 1, 0}, {std::numeric_limits<float>::infinity(), 1, 0}},
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{0, 0xFFFF}}},
    {.name = "TheAnyUserValueReadsUserZero",
     .user = 0xFF,
     .state = State(0x2000, 9, 0, 5, 5, 5, 5),
     .want_flags = 3,
     .want_r3 = 1,
     .want_rumbles = {{0, 0}}},
    {.name = "AUserAboveThreeIsNeverConnected",
     .user = 4,
     .flags = 1,
     .want_flags = 4,
     .want_r3 = 0},
    {.name = "APadEndingAtTheTopOfTheWindow",
     .pad = kTopPad,
     .user = 2,
     .state = State(0x8001, 200, 3, -12345, 23456, 32767, -32768),
     .channels = {{0.5f, 0, 3}, {1.0f, 0, 1}},
     .want_flags = 3,
     .want_r3 = 1,
     .want_rumbles = {{32767, 0}}},
    {.name = "AVectorModeLeftOnEntryIsClearedAndSmallValuesKept",
     .flags = 1,
     .state = State(0x0003, 1, 0, 1, -1, 1, -1),
     .channels = {{FromBits(0x00000001), 1, 0}, {}},
     .fp_control = kVectorMode,
     .want_flags = 1,
     .want_r3 = 0,
     .want_rumbles = {{0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadForms, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The connecting case is picked by its position, index 1, so a case inserted ahead of it in the
// table would change what is tested here.
TEST(PadReadWords, TheConnectingReadStoresTheCapabilitiesBigEndian) {
    PadImage pads;
    WriteTitleWords(pads.image, ConstantSet::kPlausible);
    PPCContext ctx = LayRead(pads, kReadCases[1]);
    __imp__sub_82591C18(ctx, pads.image.base());
    std::vector<uint32_t> bytes;
    // Reading single bytes exposes the stored order. The buttons halfword is the one that tells:
    // 0xF3 must precede 0xFF, while the other halfwords look the same in either order.
    for (uint32_t i = 0; i < 20; ++i) bytes.push_back(pads.image.Read<uint8_t>(kPad + 192 + i));
    EXPECT_EQ(bytes, (std::vector<uint32_t>{0x01, 0x01, 0x00, 0x00, 0xF3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// On the scrambled words the translated read's values are its words' products,
// the rumble speed is the motor word's, and a finished channel takes the zero word.
TEST(PadReadWords, TheTranslatedReadTakesEveryFactorFromTheTitlesWords) {
    PadImage pads;
    WriteTitleWords(pads.image, ConstantSet::kScrambled);
    const ConstantSet s = ConstantSet::kScrambled;
    // Channel 0 is on its last frame, so its level must become the zero word; channel 1 is held,
    // so its 0.5 survives and its speed reveals the motor factor.
    ReadCase c{.name = "scrambled", .flags = 1, .state = State(0x1000, 100, 0, 1000, -2000, 0, 0),
               .channels = {{0.5f, 0, 1}, {0.5f, 1, 0}}};
    PPCContext ctx = LayRead(pads, c);
    __imp__sub_82591C18(ctx, pads.image.base());
    const auto value = [&](int i) { return pads.image.Read<float>(kPad + 8 + 4 * i); };
    EXPECT_EQ(value(0), 1000.0f * TitleK(pw::kThumbScale, s));
    // The negated entry has a factor word of its own. On scrambled words it need not be minus
    // entry 0, so code that merely flipped the sign would be caught.
    EXPECT_EQ(value(35), 1000.0f * TitleK(pw::kNegatedThumbScale, s));
    EXPECT_EQ(value(32), -2000.0f * TitleK(pw::kThumbScale, s));
    EXPECT_EQ(value(2), 100.0f * TitleK(pw::kTriggerScale, s));
    EXPECT_EQ(value(12), TitleK(test_support::physics::kOneWord, s)) << "a pressed button is the one word";
    EXPECT_EQ(pads.image.Read<float>(kPad + 168), TitleK(test_support::physics::kZeroWord, s))
        << "the finished channel's level";
    // The cast goes through int64_t because converting an out-of-range float straight to uint16_t
    // is undefined; narrowing the integer afterwards keeps the low 16 bits. The second motor is
    // checked because channel 1 feeds it.
    const float speed = 0.5f * TitleK(pw::kMotorScale, s);
    ASSERT_EQ(TheScript().title_rumbles.size(), 1u);
    EXPECT_EQ(TheScript().title_rumbles[0].second, static_cast<uint16_t>(static_cast<int64_t>(speed)));
}

// ---- LogicalPad::Update ----

constexpr uint32_t kLogical = test_support::kScratch + 0x2000;
constexpr uint32_t kTopLogical = 0u - input::kLogicalPadSize;
constexpr uint32_t kSourceA = test_support::kScratch + 0x3000;  // physical pads
constexpr uint32_t kSourceB = test_support::kScratch + 0x3100;
constexpr uint32_t kSourceC = test_support::kScratch + 0x3200;  // a logical pad
constexpr uint32_t kSourceD = test_support::kScratch + 0x3400;  // a values operation of its own
constexpr uint32_t kOwnTable = test_support::kScratch + 0x3600;
// A guest address that the fixture binds to a fake; the update can reach it only by following
// source D's table.
constexpr uint32_t kOwnValues = 0x82FF0500;

// In the pad each binding takes 8 bytes from offset 4 on: the enabled byte first, the source's
// address 4 bytes later. Four of them end at offset 35 and the 40 values start at 36.
struct Binding {
    uint8_t enabled;
    uint32_t source;
};
struct LogicalCase {
    const char* name;
    uint32_t pad = kLogical;
    std::array<Binding, 4> bindings;
    // Pairs of entry index and value, for sources A to D in that order. A source contributes only
    // if a binding both names and enables it.
    std::vector<std::pair<int, float>> a, b, c, d;  // each source's values; the rest are 0
    uint32_t fp_control = test_support::kDefaultFpControl;
    std::vector<std::pair<int, float>> want;        // entries of the result (the rest are 0)
};
void PrintTo(const LogicalCase& c, std::ostream* out) { *out << c.name; }

PPCContext LayLogical(PadImage& pads, const LogicalCase& c) {
    const GuestImage& image = pads.image;
    image.Write<uint32_t>(c.pad, input::kLogicalPadTable);
    for (uint32_t j = 0; j < 4; ++j) {
        image.Write<uint8_t>(c.pad + 4 + 8 * j, c.bindings[j].enabled);
        image.Write<uint32_t>(c.pad + 8 + 8 * j, c.bindings[j].source);
    }
    // The old result runs from -0.5 to -20.0, so an update that added to it instead of starting
    // from zero would give wrong sums.
    for (uint32_t i = 0; i < 40; ++i) image.Write<float>(c.pad + 36 + 4 * i, -0.5f * (i + 1));  // last update's
    image.Write<uint32_t>(kSourceA, input::kPhysicalPadTable);
    image.Write<uint32_t>(kSourceB, input::kPhysicalPadTable);
    image.Write<uint32_t>(kSourceC, input::kLogicalPadTable);
    image.Write<uint32_t>(kSourceD, kOwnTable);
    image.Write<uint32_t>(kOwnTable + 4, kOwnValues);
    // Every source block is zeroed before its listed entries are set, so an entry the case leaves
    // out adds nothing to the sum.
    const auto fill = [&](uint32_t block, const std::vector<std::pair<int, float>>& values) {
        for (uint32_t i = 0; i < 40; ++i) image.Write<float>(block + 4 * i, 0.0f);
        for (const auto& [i, v] : values) image.Write<float>(block + 4 * i, v);
    };
    // The values start at a different offset in each kind of source: 8 in a physical pad, 36 in a
    // logical pad, 16 in source D. An update that assumed one layout instead of calling the
    // table's operation would read the wrong floats.
    fill(kSourceA + 8, c.a);
    fill(kSourceB + 8, c.b);
    fill(kSourceC + 36, c.c);
    fill(kSourceD + 16, c.d);
    PPCContext ctx = MakeContext();
    ctx.r3 = c.pad;
    ctx.lr = 0x82099140;
    ctx.fp_control = c.fp_control;
    return ctx;
}

class LogicalForms : public testing::TestWithParam<LogicalCase> {
protected:
    LogicalForms() {
        // A values operation in vector code: it leaves the flush bits set.
        pads_.fakes.Bind(kOwnValues, [](PPCContext& ctx, uint8_t*) {
            // The mode is left on after the return, so the update has to clear it again before
            // adding; otherwise the denormal case, 3 + 5 = 8 in raw bits, would come out as zero.
            guest::SetFlushMode(ctx);
            // Adds the 16 bytes that precede the values in source D, matching where the fixture's
            // layout puts them.
            ctx.r3 = static_cast<uint32_t>(ctx.r3) + 16;
        });
    }
    PadImage pads_;
};

TEST_P(LogicalForms, BothFormsWriteTheSameWords) {
    const LogicalCase& c = GetParam();
    WriteTitleWords(pads_.image, ConstantSet::kPlausible);
    const PPCContext ctx = LayLogical(pads_, c);
    const auto outcome = ExpectSameWords(pads_.image, ctx, &__imp__sub_82591918, &input_hooks::LogicalPadUpdate_Run);
    EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, 0u) << "scalar code";

    PPCContext again = LayLogical(pads_, c);
    __imp__sub_82591918(again, pads_.image.base());
    std::array<uint32_t, 40> want{};
    // Expected values are compared as bit patterns, so NaN payloads count, and opposite thumbs, 1
    // + -1, must give positive zero.
    for (const auto& [i, v] : c.want) want[i] = std::bit_cast<uint32_t>(v);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(pads_.image.Read<uint32_t>(c.pad + 36 + 4 * i), want[i]) << "entry " << i;
}

// The cases bound the lower limit from both sides: entry 7 is raised from -4 to -1, while entries
// 20 and 33 keep -4 and -2. A source bound twice counts twice: 0.75 in entry 39 sums to 1.5 and is
// cut to 1. A NaN passes the clamp unchanged, and when two sources hold one, the later payload is
// kept.
const LogicalCase kLogicalCases[] = {
    {.name = "TwoPadsPressingOneButtonGiveOneAndOppositeThumbsCancel",
     .bindings = {{{1, kSourceA}, {1, kSourceB}, {0, 0}, {0, 0}}},
     .a = {{12, 1.0f}, {0, 1.0f}, {33, -1.0f}, {1, -0.75f}},
     .b = {{12, 1.0f}, {0, -1.0f}, {33, -1.0f}, {1, -0.75f}},
     .want = {{12, 1.0f}, {0, 0.0f}, {33, -2.0f}, {1, -1.0f}}},
    {.name = "AnEnabledSlotWithoutASourceAndADisabledSourceAddNothing",
     .bindings = {{{1, 0}, {0, kSourceA}, {1, kSourceB}, {0, 0}}},
     .a = {{8, 1.0f}},
     .b = {{9, 0.5f}},
     .want = {{9, 0.5f}}},
    {.name = "ALogicalPadAndAnOwnValuesOperationAreReadThroughTheirTables",
     .bindings = {{{1, kSourceC}, {0, 0}, {0, 0}, {1, kSourceD}}},
     .c = {{4, 0.25f}, {39, 3.0f}},
     .d = {{4, 0.5f}, {7, -4.0f}, {20, -4.0f}},
     .want = {{4, 0.75f}, {39, 1.0f}, {7, -1.0f}, {20, -4.0f}}},
    {.name = "NaNsPassTheClampAndTheLaterSourcesPayloadWins",
     .bindings = {{{1, kSourceA}, {1, kSourceB}, {0, 0}, {0, 0}}},
     .a = {{0, FromBits(0x7FC00011)}, {10, FromBits(0xFFC00022)}},
     .b = {{0, FromBits(0x7FC00033)}},
     .want = {{0, FromBits(0x7FC00033)}, {10, FromBits(0xFFC00022)}}},
    {.name = "APadEndingAtTheTopOfTheWindow",
     .pad = kTopLogical,
     .bindings = {{{1, kSourceA}, {1, kSourceA}, {1, kSourceB}, {1, kSourceC}}},
     .a = {{39, 0.75f}, {2, 0.5f}},
     .b = {{5, -0.125f}},
     .c = {{5, -1.0f}},
     .want = {{39, 1.0f}, {2, 1.0f}, {5, -1.0f}}},
    {.name = "DenormalSumsSurviveAVectorModeOnEntryAndAfterAVectorCallee",
     .bindings = {{{1, kSourceA}, {1, kSourceD}, {0, 0}, {0, 0}}},
     .a = {{3, FromBits(0x00000003)}},
     .d = {{3, FromBits(0x00000005)}},
     .fp_control = kVectorMode,
     .want = {{3, FromBits(0x00000008)}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LogicalForms, testing::ValuesIn(kLogicalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On the scrambled words the clamp's bounds are the one word and the lower bound word.
TEST(LogicalPadWords, TheTranslatedUpdateTakesItsBoundsFromTheTitlesWords) {
    PadImage pads;
    WriteTitleWords(pads.image, ConstantSet::kScrambled);
    const ConstantSet s = ConstantSet::kScrambled;
    // Entries 0 and 1 are sticks, 8 and 9 buttons, each pair driven past one limit upwards and
    // downwards, so the four results show which bound word was applied to which group.
    LogicalCase c{.name = "scrambled",
                  .bindings = {{{1, kSourceA}, {0, 0}, {0, 0}, {0, 0}}},
                  .a = {{0, 5.0f}, {1, -5.0f}, {8, 5.0f}, {9, -5.0f}}};
    PPCContext ctx = LayLogical(pads, c);
    __imp__sub_82591918(ctx, pads.image.base());
    EXPECT_EQ(pads.image.Read<float>(kLogical + 36), TitleK(test_support::physics::kOneWord, s));
    EXPECT_EQ(pads.image.Read<float>(kLogical + 40), TitleK(pw::kLowerBound, s));
    // Offset 36 + 32 is entry 8 and 36 + 36 is entry 9, at four bytes per entry.
    EXPECT_EQ(pads.image.Read<float>(kLogical + 36 + 32), TitleK(test_support::physics::kOneWord, s));
    EXPECT_EQ(pads.image.Read<float>(kLogical + 36 + 36), -5.0f) << "buttons have no lower bound";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test
