// The movie texts' tests' guest image: the title words of one set, the
// string table's bank 0 of host strings, a movie record whose working scene
// comes from the shared movie builder (a root scene with three text nodes, a
// picture and a sub-scene with one text), records and pages from bump
// areas, and a run of a translated function that checks the frame and the
// saved registers are given back. With it, the host model of a text record,
// a page's copy and a scrolling text's x, written from the title's rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "movie_scenes.h"
#include "records/ui_movie_texts.h"
#include "strings_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace ui_movie_texts_test {

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace mf = test_support::ui_movie;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
inline constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                        test_support::kScratch + 0x30000};
inline constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
inline constexpr uint32_t kStrings = test_support::kScratch + 0x200000;
inline constexpr uint32_t kBank = test_support::kScratch + 0x210000;
inline constexpr uint32_t kRecords = test_support::kScratch + 0x300000;  // operator new's bump area
inline constexpr uint32_t kPages = 0x60000000u;                          // VirtualAlloc's
inline constexpr uint32_t kBytes = test_support::kScratch + 0x400000;    // byte strings, argument lists
inline constexpr uint32_t kNone = 0xFFFFFFFFu;                           // item -1

// The root scene's fields: texts 0, 1 and 2, a picture at 3, the sub-scene
// at 4 (item 4) whose field 0 is a text.
inline constexpr uint32_t kPictureField = 3, kSubItem = 4;

// The strings of bank 0 (string id = index).
namespace id {
inline constexpr uint32_t kPages = 3;     // three pages
inline constexpr uint32_t kLines = 4;     // two lines, then a page of one
inline constexpr uint32_t kShort = 5;
inline constexpr uint32_t kLong = 6;
inline constexpr uint32_t kTwoArgs = 7;   // two integers
inline constexpr uint32_t kZero = tx::kZeroString;
inline constexpr uint32_t kValue = tx::kValueString;
}  // namespace id

// A text record's words as the model holds them.
struct Record {
    uint32_t page = 0, scrolls = 0, ticks = 0, delay = 0, speed = 0, page_index = 0, first_line = 0;
    bool operator==(const Record&) const = default;
};

class TextsTest : public testing::TestWithParam<ConstantSet> {
protected:
    TextsTest();

    // Runs a function with r3, r4, ... from `args` and f1; r3 afterwards,
    // f1 in last_f1_.
    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, GetParam()); }

    // The text nodes: field f of the root scene, or of the sub-scene.
    uint32_t TextNode(uint32_t field) const { return m_.Node(0, 0, field); }
    uint32_t SubText() const { return m_.Node(0, 1, 0); }
    uint32_t IdOf(uint32_t node) const { return Word(node + tx::node::kTextId); }
    uint32_t Count() const { return Word(kMovie + ui_movies::movie::kTextCount); }
    // The record of an id through the table (0 without one) and its words.
    uint32_t RecordAt(uint32_t id) const;
    Record Read(uint32_t record) const;
    std::u16string Units(uint32_t address, uint32_t most = 2100) const;

    // The model's text of string `id` formatted over `slots` (FormatV when
    // `v`, else Format).
    std::u16string Formatted(uint32_t id, const std::vector<uint64_t>& slots, bool v = true) const {
        return strings_font_test::model::Format(image_, banks_, id, slots, v);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    ui_movie_animations_test::LoadedMovie m_;
    strings_font_test::model::Banks banks_;
    uint32_t next_record_ = kRecords;
    uint32_t next_page_ = kPages;
    std::vector<uint32_t> made_;  // operator new's answers
    double last_f1_ = 0.0;
};

// The page shown of a text: after `page` page breaks, up to the next break
// or the end, without its first `skip` lines (a 0 unit ends both).
std::u16string ModelPage(const std::u16string& text, int32_t page, int32_t skip);

// A scrolling text's x from the style's x, pivot x, scale x, box width, the
// text's width w and the record's ticks, delay and speed; K the double.
float ModelScrollX(int32_t x, int32_t pivot, float scale, double k, int32_t box, float w, int32_t ticks,
                   int32_t delay, float speed);

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_texts_test
