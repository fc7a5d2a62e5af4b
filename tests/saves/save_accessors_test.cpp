// The save-game object's accessors over four slots of distinct words: each
// answers its own slot's word, the setters set only their own, and a slot of
// 4 or more is refused with 0, nothing written and one line.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace save_accessors_test {

namespace sl = save_game::slot;
using test_support::GuestImage;

// Guest addresses set far enough apart that the object, the contents and the statuses don't
// overlap. Slot i's two arrays start 0x10000 * i past their base, so slot 2's contents are at
// 0x40120000.
constexpr uint32_t kObject = 0x40000000u;
constexpr uint32_t kContents = 0x40100000u, kStatuses = 0x40200000u;
// The slot array ending at 2^32.
constexpr uint32_t kSlots = static_cast<uint32_t>(0x100000000ull - 4 * sl::kSize);

// A word of slot i that no other slot or word shares.
constexpr uint32_t Mark(uint32_t i, uint32_t word) { return 0x10000000u * (i + 1) + word; }

// A fresh guest image for each check. The constructor first fills every slot word with its mark,
// then writes the array pointers and the request words over those marks, so the order of the
// writes matters.
struct World {
    World() {
        image.Write<uint32_t>(kObject + save_game::object::kSlots, kSlots);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = kSlots + sl::kSize * i;
            for (uint32_t w = 0; w < sl::kSize; w += 4) image.Write<uint32_t>(s + w, Mark(i, w));
            image.Write<uint32_t>(s + sl::kContents, kContents + 0x10000 * i);
            image.Write<uint32_t>(s + sl::kContentStatus, kStatuses + 0x10000 * i);
            // Eight status words per slot, each with its own value: index 5 of slot 1 holds
            // 0x20000805, so a wrong slot or a wrong index shows in the answer.
            for (uint32_t k = 0; k < 8; ++k) image.Write<uint32_t>(kStatuses + 0x10000 * i + 4 * k, Mark(i, 0x800 + k));
            // The request words hold i + w instead of a mark, because the request query is checked
            // by their sum, which this makes depend on the slot.
            for (uint32_t w = sl::kRequestSelect; w <= sl::kRequestAcknowledge; w += 4) image.Write<uint32_t>(s + w, i + w);
        }
    }
    // The whole 64-bit r3 is returned: the free space query answers with two words, and for the
    // other accessors the comparison also requires the upper half to be 0. The index goes into r5
    // for every function, whether or not it takes one.
    uint64_t Call(PPCFunc* f, uint32_t slot, uint32_t index = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = slot;
        ctx.r5 = index;
        f(ctx, image.base());
        return ctx.r3;
    }
    // Only the four slots' words, in address order, so the word at byte offset b is element b / 4.
    // The object and the arrays outside the slots are not covered.
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < 4 * sl::kSize; w += 4) words.push_back(image.Read<uint32_t>(kSlots + w));
        return words;
    }
    GuestImage image;
};

TEST(SaveAccessors, EachAnswersItsOwnSlotsWord) {
    World w;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t s = kSlots + sl::kSize * i;
        EXPECT_EQ(w.Call(&sub_820A5768, i), Mark(i, sl::kDevice));
        // Two neighbouring words read as one big-endian 64-bit value, the lower address in the
        // upper half.
        EXPECT_EQ(w.Call(&sub_820A5780, i),
                  (uint64_t{Mark(i, sl::kFreeBytes)} << 32) | Mark(i, sl::kFreeBytes + 4));
        EXPECT_EQ(w.Call(&sub_820A5798, i), Mark(i, sl::kFound));
        EXPECT_EQ(w.Call(&sub_820A57F0, i), Mark(i, sl::kState));
        EXPECT_EQ(w.Call(&sub_820A5848, i), Mark(i, sl::kResult));
        // An address, not a loaded word: entries are 308 bytes apart, so entry 3 of slot 1 is
        // 0x40110000 + 924 = 0x4011039C.
        EXPECT_EQ(w.Call(&sub_820A57B0, i, 3), kContents + 0x10000 * i + 3 * 308);
        // Here the array's word itself comes back, not its address.
        EXPECT_EQ(w.Call(&sub_820A57D0, i, 5), Mark(i, 0x800 + 5));
        uint32_t sum = 0;
        for (uint32_t r = sl::kRequestSelect; r <= sl::kRequestAcknowledge; r += 4) sum += i + r;
        EXPECT_EQ(w.Call(&sub_820A5808, i), sum);
        (void)s;
    }
}

TEST(SaveAccessors, TheSettersSetOnlyTheirWordOfTheirSlot) {
    struct Case {
        PPCFunc* f;
        uint32_t word;
    };
    for (const Case& c : {Case{&sub_820A5750, sl::kRequestSelect}, Case{&sub_820A5860, sl::kRequestAcknowledge}}) {
        for (uint32_t i = 0; i < 4; ++i) {
            // Built anew for each slot, so a word set by an earlier pass can't hide a missing
            // write or look like a stray one.
            World w;
            std::vector<uint32_t> expected = w.Snapshot();
            // The setter's one change, as an element index: the byte offset from the first slot,
            // divided by 4. Comparing the whole snapshot then catches a write to any other slot
            // word.
            expected[(sl::kSize * i + c.word) / 4] = 1;
            w.Call(c.f, i);
            EXPECT_EQ(w.Snapshot(), expected) << "slot " << i << " +" << c.word;
        }
    }
}

TEST(SaveAccessors, ASlotOfFourOrMoreIsRefusedWithZeroAndOneLine) {
    struct Case {
        const char* name;
        PPCFunc* f;
        const char* operation;
    };
    const Case cases[] = {
        {"RequestDeviceSelect", &sub_820A5750, "the device selection"},
        {"DeviceOf", &sub_820A5768, "the device query"},
        {"FreeBytesOf", &sub_820A5780, "the free space query"},
        {"ContentCount", &sub_820A5798, "the content count"},
        {"Content", &sub_820A57B0, "the content query"},
        {"ContentStatus", &sub_820A57D0, "the content status"},
        {"StateOf", &sub_820A57F0, "the state query"},
        {"PendingRequests", &sub_820A5808, "the request query"},
        {"ResultOf", &sub_820A5848, "the result query"},
        {"AcknowledgeResult", &sub_820A5860, "the acknowledgement"},
    };
    for (const Case& c : cases) {
        // 4 is the first slot past the end. The last two are negative as signed numbers, so a
        // signed comparison against 4 would let them through.
        for (uint32_t slot : {4u, 5u, 0x80000000u, 0xFFFFFFFFu}) {
            World w;
            const std::vector<uint32_t> before = w.Snapshot();
            test_support::LogFileCapture log;
            EXPECT_EQ(w.Call(c.f, slot, 1), 0u) << c.name << " " << slot;
            EXPECT_EQ(w.Snapshot(), before) << c.name << " " << slot;
            // The slot is printed as unsigned decimal: 0xFFFFFFFF must appear as 4294967295, not
            // -1.
            const std::string line = std::string("saves: ") + c.operation + " refused for slot " +
                                     std::to_string(slot) + " (the object has 4)";
            const std::string text = log.Text();
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << c.name << "\n" << text;
            // Looks for the same line again from one character past the first match. If there was
            // no match, at + 1 wraps to 0 and this search finds nothing either, so only the check
            // above fails.
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << c.name << ": more than one line";
        }
    }
}

}  // namespace save_accessors_test
