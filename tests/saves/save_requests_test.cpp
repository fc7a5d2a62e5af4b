// The save-game object's requests reached as the screens reach them, through
// the save manager's wrappers and the object's virtual table: a ready slot
// takes a request with its names (cut to their fields, with one line) and
// buffer words; any other slot, or a slot number of 4 or more, is refused
// with nothing written. The root name and the creator query beside them.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"

namespace save_requests_test {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace sm = save_game::manager;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// Each address is one link of the chain a wrapper follows: the manager's global word holds
// kApplication, its first word holds kApplicationTable, a table entry there holds
// kApplicationSlots, and the function faked at that address answers kObject.
constexpr uint32_t kApplication = 0x40000000u, kApplicationTable = 0x40000100u;
constexpr uint32_t kObject = 0x40001000u, kObjectTable = 0x40001100u;
constexpr uint32_t kApplicationSlots = 0x82F00000u;
// The three strings lie 0x1000 bytes apart, so even the longest one written here, 300 two-byte
// units and the unit behind them (602 bytes), cannot run into the next.
constexpr uint32_t kNames = 0x40008000u;  // the request's strings
constexpr uint32_t kDisplay = kNames, kContentName = kNames + 0x1000, kSavePath = kNames + 0x2000;
// The slot array ending at 2^32.
constexpr uint32_t kSlots = static_cast<uint32_t>(0x100000000ull - 4 * sl::kSize);

// A word of slot i that no other slot or word shares.
constexpr uint32_t Mark(uint32_t i, uint32_t word) { return 0x10000000u * (i + 1) + word; }

// One operation of the object: its index in the virtual table, the guest address stored there, and
// the host function that runs when that address is called.
struct Function {
    uint32_t slot;
    uint32_t address;
    PPCFunc* body;
};
const Function kOperations[] = {
    {sg::vslot::kStateOf, sg::request::kStateOf, &sub_820A57F0},
    {sg::vslot::kSetRootName, sg::request::kSetRootName, &sub_820A5580},
    {sg::vslot::kRequestSave, sg::request::kRequestSave, &sub_820A52E0},
    {sg::vslot::kRequestLoad, sg::request::kRequestLoad, &sub_820A53E8},
    {sg::vslot::kRequestDelete, sg::request::kRequestDelete, &sub_820A54E8},
};

class World {
public:
    // Builds the path from the manager's global word to the object, then four ready slots whose
    // words all differ, so a stray write or a write to the wrong slot shows up in a snapshot.
    World() {
        image.Write<uint32_t>(sm::kApplication, kApplication);
        image.Write<uint32_t>(kApplication, kApplicationTable);
        image.Write<uint32_t>(kApplicationTable + 4 * sm::kSaveGameSlot, kApplicationSlots);
        fakes.Bind(kApplicationSlots, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kObject; });
        image.Write<uint32_t>(kObject, kObjectTable);
        // A virtual call needs both steps: the table word gives the guest address, and the lookup
        // table turns that address into the function to run. With either one absent the wrapper
        // could not reach the operation.
        for (const Function& f : kOperations) {
            image.Write<uint32_t>(kObjectTable + 4 * f.slot, f.address);
            image.PlaceInLookupTable(f.address, f.body);
        }
        image.Write<uint32_t>(kObject + sg::object::kSlots, kSlots);
        for (uint32_t i = 0; i < 4; ++i) {
            // The marks go in first because they cover the whole record, state word included.
            // State 3 is the one in which a slot takes a request, so writing it before the marks
            // would leave every slot refusing.
            for (uint32_t w = 0; w < sl::kSize; w += 4) image.Write<uint32_t>(Slot(i) + w, Mark(i, w));
            image.Write<uint32_t>(Slot(i) + sl::kState, 3);
        }
    }
    static uint32_t Slot(uint32_t i) { return kSlots + sl::kSize * i; }
    // Copies all four slots, so word k of the result is the one at kSlots + 4 * k. Comparing two
    // snapshots therefore also catches changes in the slots a request did not name.
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < 4 * sl::kSize; w += 4) words.push_back(image.Read<uint32_t>(kSlots + w));
        return words;
    }
    // A wrapper called with its arguments from r3 on.
    uint32_t Call(PPCFunc* wrapper, const std::vector<uint32_t>& args) {
        // The save request's eight arguments fill r3 to r10, the last registers that carry
        // arguments, so a ninth would need the stack and cannot be passed this way. r31 and r22
        // get marker values because a callee must restore them; the checks after the call hold the
        // wrapper to that and to a balanced stack pointer.
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        ctx.r31 = 0x3131;
        ctx.r22 = 0x2222;
        wrapper(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        EXPECT_EQ(ctx.r22, 0x2222u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return static_cast<uint32_t>(ctx.r3);
    }
    void WriteUnits(uint32_t at, uint32_t count, bool terminated) const {
        // Each unit has a nonzero high byte, 0x0141 for k = 0 and again for k = 26, so a copy that
        // dropped half of a unit would be noticed. An unterminated string gets 0x4242 where its
        // NUL would be, which makes a reader that goes past the count see more text.
        for (uint32_t k = 0; k < count; ++k) image.Write<uint16_t>(at + 2 * k, static_cast<uint16_t>(0x0100 + 'A' + k % 26));
        image.Write<uint16_t>(at + 2 * count, terminated ? 0 : 0x4242);
    }
    void WriteBytes(uint32_t at, uint32_t count, bool terminated) const {
        for (uint32_t k = 0; k < count; ++k) image.Write<uint8_t>(at + k, static_cast<uint8_t>('a' + k % 26));
        image.Write<uint8_t>(at + count, terminated ? 0 : 'Z');
    }

    // The image must stay declared before the fakes, since members are constructed in declaration
    // order and the fakes take a reference to it.
    GuestImage image;
    FakeCallees fakes{image};
};

enum class Kind { kSave, kLoad, kDelete };
struct Request {
    const char* name;
    Kind kind;
    PPCFunc* wrapper;
    uint32_t request_word;
};
// The order matters: the refusal test pairs these entries by index with its own operation names,
// and the name-cutting test takes entry 0 as the save request.
const Request kRequests[] = {
    {"save", Kind::kSave, &sub_820A0490, sl::kRequestSave},
    {"load", Kind::kLoad, &sub_820A0510, sl::kRequestLoad},
    {"delete", Kind::kDelete, &sub_820A0580, sl::kRequestDelete},
};
// A delete passes three arguments, a load six and a save eight. A load thus hands over no
// thumbnail words, and Expected wants both of them stored as 0 rather than left at their marks.
std::vector<uint32_t> Arguments(Kind kind, uint32_t slot) {
    std::vector<uint32_t> args = {slot, kDisplay, kContentName};
    if (kind == Kind::kDelete) return args;
    args.insert(args.end(), {kSavePath, 0x50001000u, 129400});
    if (kind == Kind::kSave) args.insert(args.end(), {0x50800000u, 0x4000});
    return args;
}

// The words a taken request leaves in slot `i` of `before`: the names'
// bytes over the fields, the buffer words, the request word.
std::vector<uint32_t> Expected(const World& w, const Request& r, uint32_t i) {
    // The prediction starts from the slots as they are now, so this has to run before the request
    // is made. Words not put below are expected to keep their values: the state word stays 3, the
    // other requests' words keep their marks, and a delete leaves the buffer words alone.
    std::vector<uint32_t> words = w.Snapshot();
    const uint32_t s = World::Slot(i) - kSlots;
    // Offsets are in bytes from the slot's start while the vector holds words, hence the division
    // by 4. For slot 2 an offset of 8 lands at index (2 * kSize + 8) / 4.
    auto put = [&](uint32_t offset, uint32_t value) { words[(s + offset) / 4] = value; };
    put(r.request_word, 1);
    if (r.kind != Kind::kDelete) {
        put(sl::kBuffer, 0x50001000u);
        put(sl::kDataSize, 129400);
        put(sl::kThumbnail, r.kind == Kind::kSave ? 0x50800000u : 0);
        put(sl::kThumbnailSize, r.kind == Kind::kSave ? 0x4000 : 0);
    }
    return words;
}

// Runs every request against every slot and checks in two ways: the names by their text, and the
// remaining words of all four slots against the prediction. The second check is what shows that
// neighbouring slots stay untouched.
TEST(SaveRequests, AReadySlotTakesTheRequestThroughTheManager) {
    for (const Request& r : kRequests) {
        for (uint32_t i = 0; i < 4; ++i) {
            World w;
            w.image.WriteText(kContentName, "SystemData.bin");
            w.image.WriteText(kSavePath, "save:\\SaveData01");
            w.WriteUnits(kDisplay, 12, true);
            std::vector<uint32_t> expected = Expected(w, r, i);
            ASSERT_EQ(w.Call(r.wrapper, Arguments(r.kind, i)), 1u) << r.name << " slot " << i;
            // The name fields are compared by their text; every other word by value.
            EXPECT_EQ(test_support::TextAt(w.image, World::Slot(i) + sl::kContentName, sl::kContentNameSize),
                      "SystemData.bin");
            for (uint32_t k = 0; k <= 12; ++k) {
                EXPECT_EQ(w.image.Read<uint16_t>(World::Slot(i) + sl::kDisplayName + 2 * k),
                          k < 12 ? 0x0100 + 'A' + k : 0);
            }
            if (r.kind != Kind::kDelete) {
                EXPECT_EQ(test_support::TextAt(w.image, World::Slot(i) + sl::kSavePath, sl::kSavePathSize),
                          "save:\\SaveData01");
            }
            const std::vector<uint32_t> after = w.Snapshot();
            const uint32_t s = World::Slot(i) - kSlots;
            // Tells whether a word may differ because a name was copied over it. The ranges are
            // rounded out to whole words: 12 units and a NUL take 26 bytes, so 28 are skipped. The
            // path field starts two bytes into a word (504 + 256 + 42 = 802), so its range begins
            // at kSavePath - 2. A delete carries no path, so there the path words must match too.
            auto in_names = [&](uint32_t byte) {
                // For a byte before the slot this subtraction wraps to a large number, which is
                // why the return below tests the byte against s as well.
                const uint32_t o = byte - s;
                return byte >= s && byte < s + sl::kSize &&
                       ((o >= sl::kDisplayName && o < sl::kDisplayName + 28) ||
                        (o >= sl::kContentName && o < sl::kContentName + 16) ||
                        (r.kind != Kind::kDelete && o >= sl::kSavePath - 2 && o < sl::kSavePath + 20));
            };
            for (uint32_t k = 0; k < after.size(); ++k) {
                if (in_names(4 * k)) continue;
                EXPECT_EQ(after[k], expected[k]) << r.name << " slot " << i << " word +" << 4 * k - s;
            }
        }
    }
}

TEST(SaveRequests, ASlotNotReadyIsRefusedAndKeepsEveryWord) {
    for (const Request& r : kRequests) {
        // State 3 is left out because it is the one that accepts. Only slot 2 is made unready; the
        // others stay at 3, so a request that went to a wrong slot would be taken there and change
        // the snapshot.
        for (uint32_t state : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 12u}) {
            World w;
            w.image.WriteText(kContentName, "SystemData.bin");
            w.image.WriteText(kSavePath, "save:\\SaveData01");
            w.WriteUnits(kDisplay, 4, true);
            w.image.Write<uint32_t>(World::Slot(2) + sl::kState, state);
            const std::vector<uint32_t> before = w.Snapshot();
            EXPECT_EQ(w.Call(r.wrapper, Arguments(r.kind, 2)), 0u) << r.name << " state " << state;
            EXPECT_EQ(w.Snapshot(), before) << r.name << " state " << state;
        }
    }
}

TEST(SaveRequests, ASlotOfFourOrMoreIsRefusedWithOneLine) {
    const char* operations[] = {"the save request", "the load request", "the delete request"};
    for (size_t n = 0; n < 3; ++n) {
        const Request& r = kRequests[n];
        // Slot 4 is the first number past the array, and its record would start at 2^32, which
        // wraps to address 0. The last two numbers are negative when read as signed, so a signed
        // comparison with 4 would let them through. The expected line prints them unsigned,
        // 4294967295 for the last.
        for (uint32_t slot : {4u, 5u, 0x80000000u, 0xFFFFFFFFu}) {
            World w;
            w.image.WriteText(kContentName, "SystemData.bin");
            w.image.WriteText(kSavePath, "save:\\SaveData01");
            w.WriteUnits(kDisplay, 4, true);
            const std::vector<uint32_t> before = w.Snapshot();
            test_support::LogFileCapture log;
            EXPECT_EQ(w.Call(r.wrapper, Arguments(r.kind, slot)), 0u) << r.name << " " << slot;
            EXPECT_EQ(w.Snapshot(), before) << r.name << " " << slot;
            const std::string line = std::string("saves: ") + operations[n] + " refused for slot " +
                                     std::to_string(slot) + " (the object has 4)";
            const std::string text = log.Text();
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << r.name << "\n" << text;
            // Searching again from one character past the first match proves that the refusal was
            // logged once, not repeated by both the wrapper and the operation behind it.
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << r.name << ": more than one line";
        }
    }
}

// Each name of a save request at its field's length, one past it, and far
// past it without any NUL: the field keeps its last byte for the NUL and no
// word outside the names changes.
TEST(SaveRequests, NamesAreCutToTheirFieldsWithOneLine) {
    enum class Field { kDisplay, kContent, kPath };
    struct Case {
        const char* name;
        Field field;
        uint32_t length;
        bool terminated;
        bool cut;
    };
    // The limits follow from the field sizes less room for the NUL: 256 bytes hold 127 two-byte
    // units, 42 bytes hold 41 characters and 130 bytes hold 129. The first length past each limit
    // must be cut even though its NUL is the very next unit. The empty name is still accepted and
    // leaves just a NUL.
    const Case cases[] = {
        {"display 127", Field::kDisplay, 127, true, false},
        {"display 128", Field::kDisplay, 128, true, true},
        {"display 300 unterminated", Field::kDisplay, 300, false, true},
        {"content 41", Field::kContent, 41, true, false},
        {"content 42", Field::kContent, 42, true, true},
        {"content 200 unterminated", Field::kContent, 200, false, true},
        {"path 129", Field::kPath, 129, true, false},
        {"path 130", Field::kPath, 130, true, true},
        {"path 400 unterminated", Field::kPath, 400, false, true},
        {"empty content", Field::kContent, 0, true, false},
    };
    for (const Case& c : cases) {
        World w;
        // All three names start out short enough to fit, and the switch then replaces one of them,
        // so a cut can come from no field but the one under test.
        w.image.WriteText(kContentName, "SystemData.bin");
        w.image.WriteText(kSavePath, "save:\\SaveData01");
        w.WriteUnits(kDisplay, 4, true);
        uint32_t field = 0, size = 0, unit = 1;
        const char* what = "";
        switch (c.field) {
            case Field::kDisplay:
                w.WriteUnits(kDisplay, c.length, c.terminated);
                field = sl::kDisplayName, size = 256, unit = 2, what = "display name";
                break;
            case Field::kContent:
                w.WriteBytes(kContentName, c.length, c.terminated);
                field = sl::kContentName, size = sl::kContentNameSize, what = "content file name";
                break;
            case Field::kPath:
                w.WriteBytes(kSavePath, c.length, c.terminated);
                field = sl::kSavePath, size = sl::kSavePathSize, what = "save path";
                break;
        }
        // Slot 3, whose record ends at 2^32: nothing outside the three name
        // fields (+504 to +931) changes but the request's own words.
        const std::vector<uint32_t> expected = Expected(w, kRequests[0], 3);
        const uint32_t s = World::Slot(3);
        test_support::LogFileCapture log;
        ASSERT_EQ(w.Call(&sub_820A0490, Arguments(Kind::kSave, 3)), 1u) << c.name;
        const std::vector<uint32_t> words = w.Snapshot();
        for (uint32_t k = 0; k < words.size(); ++k) {
            const uint32_t o = 4 * k - (s - kSlots);
            // The three name fields together run from the display name up to the buffer word, so
            // one range covers them. The first condition is needed because o wraps for words of
            // slots 0 to 2.
            if (4 * k >= s - kSlots && o >= sl::kDisplayName && o < sl::kBuffer) continue;
            ASSERT_EQ(words[k], expected[k]) << c.name << " word " << 4 * k;
        }
        // With 42 characters for the 42-byte content field, kept is min(42, 41) = 41, so the NUL
        // is expected in the field's last byte. With an empty name kept is 0 and the NUL is
        // expected at the very start.
        const uint32_t kept = std::min(c.length, size / unit - 1);
        for (uint32_t k = 0; k < kept; ++k) {
            const uint32_t got = unit == 2 ? w.image.Read<uint16_t>(s + field + 2 * k) : w.image.Read<uint8_t>(s + field + k);
            const uint32_t want = unit == 2 ? 0x0100 + 'A' + k % 26 : 'a' + k % 26;
            ASSERT_EQ(got, want) << c.name << " unit " << k;
        }
        const uint32_t end = unit == 2 ? w.image.Read<uint16_t>(s + field + 2 * kept) : w.image.Read<uint8_t>(s + field + kept);
        EXPECT_EQ(end, 0u) << c.name;
        const std::string line = std::string("saves: the ") + what + " of a request for slot 3 was cut to " +
                                 std::to_string(size / unit - 1) + (unit == 2 ? " characters" : " bytes");
        const std::string text = log.Text();
        const size_t at = text.find(line);
        // Works in both directions: a cut name must produce the line, and a name that just fits
        // must not.
        EXPECT_EQ(at != std::string::npos, c.cut) << c.name << "\n" << text;
        if (at != std::string::npos) {
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << c.name;
        }
    }
}

class SaveRootName : public testing::TestWithParam<ConstantSet> {};

TEST_P(SaveRootName, TheManagersInitReplacesTheNameUpToItsNul) {
    World w;
    test_support::physics::WriteTitleConstants(w.image, GetParam());
    // The field is filled with nonzero bytes so that the NUL found later must have been written by
    // the init, and so that bytes cleared behind it would show.
    for (uint32_t k = 0; k < sg::object::kRootNameSize; ++k) w.image.Write<uint8_t>(kObject + 16 + k, 0x5A);
    // With the manager's global word cleared, the init can reach the object only through the
    // application passed to it in r3.
    w.image.Write<uint32_t>(sm::kApplication, 0);
    w.Call(&sub_8209FFB8, {kApplication});
    const std::string name = GetParam() == ConstantSet::kPlausible
                                 ? test_support::physics::save_request_words::kPlausibleRootName
                                 : test_support::physics::save_request_words::kScrambledRootName;
    EXPECT_EQ(test_support::TextAt(w.image, kObject + sg::object::kRootName, sg::object::kRootNameSize), name);
    // The bytes behind its NUL keep what they held.
    for (uint32_t k = static_cast<uint32_t>(name.size()) + 1; k < sg::object::kRootNameSize; ++k) {
        EXPECT_EQ(w.image.Read<uint8_t>(kObject + sg::object::kRootName + k), 0x5A) << k;
    }
    EXPECT_EQ(w.image.Read<uint32_t>(kObject + sg::object::kSlots), kSlots);
}

INSTANTIATE_TEST_SUITE_P(BothSets, SaveRootName,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

TEST(SaveCreatorOf, AsksThePlatformWithTheSlotsPadAndAnswersItsCode) {
    for (uint32_t i = 0; i < 4; ++i) {
        World w;
        // The pad number differs from the slot number, 3 for slot 1 for example, so a query that
        // passed the slot number to the platform would fail the r3 check below.
        w.image.Write<uint32_t>(World::Slot(i) + sl::kPad, 2 + i);
        w.fakes.Bind(sg::request::kGetCreator, [](PPCContext& ctx, uint8_t* base) {
            // The answer words are written in the caller's frame and dropped.
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r5), 1);
            PPC_STORE_U64(static_cast<uint32_t>(ctx.r6), 0x0009000000001234ull);
            ctx.r3 = 0x80070490u;
        });
        const std::vector<uint32_t> before = w.Snapshot();
        EXPECT_EQ(w.Call(&sub_820A55A8, {kObject, i, 0x50002000u}), 0x80070490u);
        const auto calls = w.fakes.CallsTo(sg::request::kGetCreator);
        ASSERT_EQ(calls.size(), 1u);
        const PPCContext& at = calls[0].at_entry;
        EXPECT_EQ(at.r3, 2 + i);
        EXPECT_EQ(at.r4, 0x50002000u);
        EXPECT_EQ(at.r7, 0u);  // no operation block
        // Both answer words lie inside the query's own frame, below the caller's stack.
        const uint32_t caller = test_support::kStackTop - 0x100;
        EXPECT_LT(static_cast<uint32_t>(at.r5), caller);
        EXPECT_LT(static_cast<uint32_t>(at.r6), caller);
        // The first answer word must also lie at least 80 bytes above the query's stack pointer,
        // clear of the bottom of the frame, which a callee may use.
        EXPECT_GE(static_cast<uint32_t>(at.r5), static_cast<uint32_t>(at.r1) + 80);
        EXPECT_NE(at.r5, at.r6);
        EXPECT_EQ(w.Snapshot(), before);
    }
    World w;
    test_support::LogFileCapture log;
    EXPECT_EQ(w.Call(&sub_820A55A8, {kObject, 4, 0x50002000u}), 0u);
    // A refusal answers 0, which alone would not show whether the platform was asked, so the
    // recorded calls are checked as well.
    EXPECT_TRUE(w.fakes.CallsTo(sg::request::kGetCreator).empty());
    EXPECT_NE(log.Text().find("saves: the creator query refused for slot 4 (the object has 4)"), std::string::npos);
}

}  // namespace save_requests_test
