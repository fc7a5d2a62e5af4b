// The font's faces and its end, translated: Font::Load asks the archive for
// each wanted face not yet asked for, the completion (delivered at once, or
// later on another thread while the main thread polls Font::IsLoaded) fills
// the face from its resource, a face whose texture row holds no whole cell
// is refused, and Font::Destroy releases each package, record, buffer and
// shader once, under the device lock for the shaders, then the font. The
// expected words are the face rules applied to the test's own resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "qel_pch.h"
#include "records/font_draw.h"
#include "records/font_lifetime.h"
#include "strings_fixture.h"
#include "strings_and_font/flags.h"
#include "support/course_archive.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/packed_table.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(82596E68)
QEL_TEST_STAND_IN(82596F68)
QEL_TEST_STAND_IN(82597118)
QEL_TEST_STAND_IN(82597148)
QEL_TEST_STAND_IN(822A4F60)
QEL_TEST_STAND_IN(822A67B0)

namespace strings_font_test {
namespace {

namespace fo = strings_font::font;
namespace fa = strings_font::part;
namespace sy = strings_font::style;
namespace fl = font_lifetime;
namespace fd = font_draw::state;
namespace ff = test_support::physics::font_face_words;
using test_support::course::CourseArchive;

constexpr uint32_t kNewArea = 0x62000000u;         // operator new's bump area
constexpr uint32_t kTextureBit = 0x0F000000u;   // a package's texture: the package's address xor this
constexpr uint32_t kFaceOutput = 0x4A000000u;
constexpr uint32_t kRecordCanary = 0xC0DEC0DEu;  // the word after each face record

struct FaceShape {
    uint32_t cell_width, cell_height, texture_width, texture_height;
};

class FontFaces : public StringsTest {
protected:
    explicit FontFaces(CourseArchive::Delivery delivery = CourseArchive::Delivery::kAtOnce)
        : archive_(fakes_, image_, delivery) {
        image_.PlaceInLookupTable(fl::fn::kFaceLoaded, &sub_82109528);
        for (uint32_t i = 0; i < 4; ++i) shapes_[i] = {16 + i, 20 + i, 256 + 64 * i, 128 + 32 * i};
        fakes_.BindBody(fl::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r3);
            const uint32_t at = next_heap_.fetch_add((size + 4 + 15) & ~15u);
            for (uint32_t k = 0; k < size; k += 4) SetWord(at + k, 0xA5A5A5A5u);
            SetWord(at + size, kRecordCanary);
            ctx.r3 = at;
        });
        fakes_.BindBody(fl::fn::kFree, [this](PPCContext& ctx, uint8_t*) { Note("free", ctx.r3); });
        fakes_.BindBody(fl::fn::kPackageConstruct, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t k = 0; k < fl::kPackageBytes; k += 4) SetWord(static_cast<uint32_t>(ctx.r3) + k, 0);
        });
        fakes_.BindBody(fl::fn::kPackageLoad);
        fakes_.BindBody(fl::fn::kResourceAt,
                        [](PPCContext& ctx, uint8_t*) { ctx.r3 = static_cast<uint32_t>(ctx.r3) ^ kTextureBit; });
        fakes_.BindBody(fl::fn::kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
            const FaceShape& shape = shapes_[FaceOfTexture(static_cast<uint32_t>(ctx.r3))];
            const uint32_t desc = static_cast<uint32_t>(ctx.r5);
            for (uint32_t k = 0; k < fl::level_desc::kBytes; k += 4) SetWord(desc + k, 0x77777777u);
            SetWord(desc + fl::level_desc::kWidth, shape.texture_width);
            SetWord(desc + fl::level_desc::kHeight, shape.texture_height);
        });
        fakes_.BindBody(fl::fn::kPackageDestroy, [this](PPCContext& ctx, uint8_t*) { Note("package", ctx.r3); });
        fakes_.BindBody(fl::fn::kResourceRelease, [this](PPCContext& ctx, uint8_t*) { Note("release", ctx.r3); });
        fakes_.BindBody(sf::fn::kLockDevice, [this](PPCContext& ctx, uint8_t*) { Note("lock", ctx.r3); });
        fakes_.BindBody(sf::fn::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) { Note("unlock", ctx.r3); });
        fakes_.BindBody(sf::fn::kVirtualFree, [this](PPCContext& ctx, uint8_t*) { Note("pages", ctx.r3); });
        Fresh(kFont);
    }

    // A font as its constructor leaves it, with six shader words of its own.
    void Fresh(uint32_t font) {
        for (uint32_t at = 0; at < fo::kBytes; at += 4) SetWord(font + at, 0);
        SetWord(font + fo::kVideoOutput, kFaceOutput);
        for (uint32_t k = 0; k < fl::kShaderWords; ++k) SetWord(font + fo::kDeclaration + 4 * k, 0x4C000000u + k);
        SetWord(sf::kFontWord, font);
    }

    // Face i's glyph table: the cell size, then a map entry for every code
    // unit, `short_by` entries fewer; units 0, 1 and 'A' have glyphs.
    std::vector<uint8_t> GlyphTable(uint32_t i, uint32_t short_by = 0) const {
        std::vector<uint8_t> bytes(fl::kGlyphTableBytes - 4 * short_by, 0);
        const auto put = [&bytes](uint32_t at, uint32_t word) {
            for (uint32_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(word >> (24 - 8 * k));
        };
        put(0, (shapes_[i].cell_width << 16) | shapes_[i].cell_height);
        put(4, 0x00000004u + i);
        put(8, 0x0001000Du);
        put(4 + 4 * u'A', 0x00020028u);  // cell 2, advance 10
        return bytes;
    }
    // Face i's resource: a packed table of the glyph table, the texture's
    // bytes and a canary after them.
    std::vector<uint8_t> FaceFile(uint32_t i) const {
        test_support::PackedTable table;
        table.Add(GlyphTable(i));
        table.AddWords({0x7E570000u + i, 0x11223344u});
        table.AddWords({kRecordCanary});
        return table.Bytes();
    }
    void AddFaces() {
        for (uint32_t i = 0; i < 4; ++i) archive_.Add(ff::Resource(i, Scrambled()), {FaceFile(i)});
    }

    void Note(const char* what, uint64_t r3) {
        std::lock_guard lock(order_mutex_);
        order_.push_back(std::string(what) + " " + std::to_string(static_cast<uint32_t>(r3)));
    }
    static std::string Line(const char* what, uint32_t value) { return std::string(what) + " " + std::to_string(value); }

    uint32_t FaceOfTexture(uint32_t texture) const {
        for (uint32_t i = 0; i < 4; ++i)
            if (Word(font_ + fo::kParts + 4 * i) != 0 &&
                (Word(Word(font_ + fo::kParts + 4 * i) + fa::kPackage) ^ kTextureBit) == texture)
                return i;
        ADD_FAILURE() << "no face holds texture " << texture;
        return 0;
    }
    uint32_t Face(uint32_t i) const { return Word(font_ + fo::kParts + 4 * i); }
    uint32_t Buffer(uint32_t i) const { return Word(font_ + fo::kBuffers + 4 * i); }
    uint32_t IsLoaded() { return Run(&sub_821081A0, font_); }

    // Face i's words as the completion leaves them for its resource.
    void ExpectFilled(uint32_t i) const {
        const uint32_t face = Face(i), buffer = Buffer(i);
        ASSERT_NE(face, 0u);
        ASSERT_NE(buffer, 0u);
        const std::vector<uint8_t> file = FaceFile(i);
        const uint32_t glyphs = buffer + test_support::LittleWord(file, 4);
        EXPECT_EQ(Word(face + fa::kHeader), glyphs) << i;
        EXPECT_EQ(Word(face + fa::kGlyphs), glyphs + 4) << i;
        const uint32_t package = Word(face + fa::kPackage);
        EXPECT_NE(package, 0u);
        EXPECT_EQ(Word(face + fa::kTexture), package ^ kTextureBit) << i;
        EXPECT_EQ(Word(face + fa::kWidth), shapes_[i].texture_width) << i;
        EXPECT_EQ(Word(face + fa::kHeight), shapes_[i].texture_height) << i;
        EXPECT_EQ(Word(face + fa::kLoaded), 1u) << i;
        EXPECT_EQ(Word(face + fa::kBytes), kRecordCanary) << i;
        // The package is loaded from the texture entry, and the buffer is read only.
        bool loaded_from_texture = false;
        for (const auto& call : fakes_.CallsTo(fl::fn::kPackageLoad))
            if (static_cast<uint32_t>(call.at_entry.r3) == package)
                loaded_from_texture = static_cast<uint32_t>(call.at_entry.r4) == buffer + test_support::LittleWord(file, 8);
        EXPECT_TRUE(loaded_from_texture) << i;
        for (uint32_t k = 0; k < file.size(); ++k)
            ASSERT_EQ(image_.Read<uint8_t>(buffer + k), file[k]) << i << " byte " << k;
    }

    CourseArchive archive_;
    FaceShape shapes_[4];
    uint32_t font_ = kFont;
    std::atomic<uint32_t> next_heap_{kNewArea};
    std::mutex order_mutex_;
    std::vector<std::string> order_;
};

class FontFacesLater : public FontFaces {
protected:
    FontFacesLater() : FontFaces(CourseArchive::Delivery::kOnDemand) {}
};

TEST_P(FontFaces, LoadAsksForEachFaceAndTheCompletionFillsIt) {
    AddFaces();
    EXPECT_EQ(IsLoaded(), 0u);  // no face wanted
    Run(&sub_82109498, font_, fo::kAllParts);
    EXPECT_EQ(Word(font_ + fo::kPartBits), fo::kAllParts);
    const auto requests = archive_.Requests();
    ASSERT_EQ(requests.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].id, ff::Resource(i, Scrambled()));
        EXPECT_EQ(requests[i].buffer, Buffer(i));
        EXPECT_EQ(requests[i].callback, fl::fn::kFaceLoaded);
        EXPECT_EQ(requests[i].argument, Face(i));
        EXPECT_EQ(requests[i].r7, 0u);
        EXPECT_EQ(requests[i].r8, 0u);
        ExpectFilled(i);
    }
    // Buffers of the resource's size: each face's pages follow the last.
    EXPECT_EQ(Buffer(0), kPages);
    EXPECT_EQ(Buffer(1), kPages + ((FaceFile(0).size() + 0xFFF) & ~0xFFFu));
    EXPECT_EQ(IsLoaded(), 1u);
}

TEST_P(FontFaces, OnlyFacesNotYetAskedForAreAsked) {
    AddFaces();
    Run(&sub_82109498, font_, 0);
    EXPECT_TRUE(archive_.Requests().empty());
    EXPECT_EQ(IsLoaded(), 0u);
    Run(&sub_82109498, font_, 0b0101);
    EXPECT_EQ(Word(font_ + fo::kPartBits), 0b0101u);
    EXPECT_EQ(Face(1), 0u);
    EXPECT_EQ(Buffer(3), 0u);
    EXPECT_EQ(IsLoaded(), 1u);
    const uint32_t face0 = Face(0);
    Run(&sub_82109498, font_, fo::kAllParts);
    const auto requests = archive_.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].id, ff::Resource(1, Scrambled()));
    EXPECT_EQ(requests[3].id, ff::Resource(3, Scrambled()));
    EXPECT_EQ(Face(0), face0);
    EXPECT_EQ(IsLoaded(), 1u);
}

TEST_P(FontFaces, UnknownFaceIsNotAskedFor) {
    test_support::LogFileCapture log;
    AddFaces();
    SetWord(sf::data::kFontResources + 4 * 2, 0xDEAD);
    Run(&sub_82109498, font_, fo::kAllParts);
    EXPECT_EQ(archive_.Requests().size(), 3u);
    EXPECT_EQ(Buffer(2), 0u);
    EXPECT_EQ(Word(Face(2) + fa::kLoaded), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    EXPECT_NE(log.Text().find("Font: face 2 (resource 57005) has size 0; it is not requested"), std::string::npos);
}

// A face's row of texels must hold a whole cell: cell width 0, or one wider
// than the texture, is refused; the cell as wide as the texture is the widest
// that loads.
TEST_P(FontFaces, FaceWithoutAWholeCellIsRefused) {
    struct Case {
        uint32_t cell_width, texture_width;
        bool loads;
    };
    const Case cases[] = {{0, 64, false}, {65, 64, false}, {0xFFFF, 0x10000, true}, {64, 64, true},
                          {1, 64, true},  {0, 0, false},   {0xFFFF, 0xFFFE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell_width << " texture " << c.texture_width);
        test_support::LogFileCapture log;
        archive_.Add(ff::Resource(1, Scrambled()), {{}});
        Fresh(font_);
        shapes_[1] = {c.cell_width, 8, c.texture_width, 64};
        AddFaces();
        Run(&sub_82109498, font_, 0b0010);
        const uint32_t face = Face(1);
        EXPECT_EQ(Word(face + fa::kLoaded), c.loads ? 1u : 0u);
        EXPECT_EQ(IsLoaded(), c.loads ? 1u : 0u);
        EXPECT_EQ(Word(face + fa::kWidth), c.texture_width);
        EXPECT_EQ(Word(face + fa::kBytes), kRecordCanary);
        const std::vector<uint8_t> file = FaceFile(1);
        for (uint32_t k = 0; k < file.size(); ++k)
            ASSERT_EQ(image_.Read<uint8_t>(Buffer(1) + k), file[k]) << "byte " << k;
        const std::string text = log.Text();
        size_t lines = 0;
        for (size_t at = text.find("it is not loaded"); at != std::string::npos;
             at = text.find("it is not loaded", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.loads ? 0u : 1u) << text;
    }
}

// Every code unit is looked up in the glyph map unbounded, so the cell size
// and a map entry for each unit must lie in the resource as read: a face
// whose glyph table runs past the resource is refused at its completion, and
// neither form measures or draws anything from it. The glyph table, entry 0,
// lies last in the resource, so that it ends where the resource ends.
TEST_P(FontFaces, GlyphTableOutsideItsResourceIsRefused) {
    constexpr uint32_t kStyle = test_support::kScratch + 0x30000, kText = test_support::kScratch + 0x31000;
    constexpr int64_t kAsBuilt = INT64_MIN;
    struct Case {
        const char* name;
        uint32_t short_by;  // map entries missing at the end
        int64_t offset;     // entry 0's offset: from the end of the resource when negative
        bool loads;
    };
    const Case cases[] = {
        {"the whole map, ending with the resource", 0, kAsBuilt, true},
        {"the last unit's entry past the end", 1, kAsBuilt, false},
        {"half the map", 0x8000, kAsBuilt, false},
        {"the table one byte past the end", 0, 1 - int64_t{fl::kGlyphTableBytes}, false},
        {"the table at the resource's last byte", 0, -1, false},
        {"the table before the buffer", 0, 0xFFFFFFF0, false},
    };
    int passes = 0;
    fakes_.BindBody(sf::fn::kDrawPass, [&passes](PPCContext&, uint8_t*) { ++passes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::LogFileCapture log;
        Fresh(font_);
        AddFaces();
        test_support::PackedTable table;
        table.AddWords({0x7E570001u, 0x11223344u});
        table.Add(GlyphTable(1, c.short_by));
        std::vector<uint8_t> file = table.Bytes();
        std::swap_ranges(file.begin() + 4, file.begin() + 8, file.begin() + 8);  // the glyph table is entry 0
        if (c.offset != kAsBuilt) {
            const uint32_t offset = static_cast<uint32_t>(c.offset < 0 ? int64_t(file.size()) + c.offset : c.offset);
            for (uint32_t k = 0; k < 4; ++k) file[4 + k] = static_cast<uint8_t>(offset >> (8 * k));  // little-endian
        }
        archive_.Add(ff::Resource(1, Scrambled()), {file});
        Run(&sub_82109498, font_, 0b0010);
        const uint32_t face = Face(1);
        EXPECT_EQ(Word(face + fa::kLoaded), c.loads ? 1u : 0u);
        EXPECT_EQ(IsLoaded(), c.loads ? 1u : 0u);
        EXPECT_EQ(Word(face + fa::kBytes), kRecordCanary);
        const std::string text = log.Text();
        EXPECT_EQ(text.find("outside its resource") != std::string::npos, !c.loads) << text;

        // "AA" in face 1, measured and drawn with the switch off and on.
        for (uint32_t at = 0; at < 128; at += 4) SetWord(kStyle + at, 0);
        for (const uint32_t field : {sy::kScaleX, sy::kScaleY, sy::kGlyphScaleX, sy::kGlyphScaleY})
            image_.Write<float>(kStyle + field, 1.0f);
        SetWord(kStyle + sy::kPart, 1);
        SetWord(kStyle + sy::kBoxWidth, 300);
        SetWord(kStyle + sy::kBoxHeight, 100);
        WriteUnits(kText, u"AA");
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = font_;
        ctx.r4 = kStyle;
        ctx.r5 = kText;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - 0x1000u, 0x1000u}}};
        const auto width = test_support::RunBothForms(image_, ctx, &sub_82108B30,
                                                      FLAGS_native_strings_and_font_storage_(), frames);
        for (const std::string& difference : width.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(width.translated.f1 != 0.0, c.loads) << width.translated.f1;
        EXPECT_EQ(width.native.f1 != 0.0, c.loads) << width.native.f1;
        // Drawn: the translated Font::Draw reaches its pass (a fake here) only
        // for a face that loaded; the native one, which records the pass
        // itself, leaves the glyph counts untouched for a refused face.
        {
            test_support::ScopedSwitch off(FLAGS_native_strings_and_font_storage_(), false);
            passes = 0;
            PPCContext call = ctx;
            sub_8210A400(call, image_.base());
            EXPECT_EQ(passes, c.loads ? 1 : 0);
        }
        if (!c.loads) {
            test_support::ScopedSwitch on(FLAGS_native_strings_and_font_storage_(), true);
            for (uint32_t k = 0; k < 4; ++k) SetWord(fd::kCounts + 4 * k, 0x5A5A0000u + k);
            passes = 0;
            PPCContext call = ctx;
            sub_8210A400(call, image_.base());
            EXPECT_EQ(passes, 0);
            for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(fd::kCounts + 4 * k), 0x5A5A0000u + k);
        }
    }
}

TEST_P(FontFacesLater, PolledUntilDelivered) {
    AddFaces();
    Run(&sub_82109498, font_, fo::kAllParts);
    EXPECT_EQ(archive_.Held(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Word(Face(i) + fa::kLoaded), 0u);
    EXPECT_EQ(IsLoaded(), 0u);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(archive_.DeliverNext(image_));
    EXPECT_EQ(IsLoaded(), 0u);  // face 3 pending
    std::atomic<bool> go{false};
    std::thread streaming([&] {
        while (!go.load()) std::this_thread::yield();
        archive_.DeliverNext(image_);
    });
    go = true;
    while (IsLoaded() == 0) {
    }
    // Everything the completion wrote before its loaded word is seen.
    EXPECT_EQ(Word(Face(3) + fa::kWidth), shapes_[3].texture_width);
    EXPECT_EQ(Word(Face(3) + fa::kTexture), Word(Face(3) + fa::kPackage) ^ kTextureBit);
    streaming.join();
    for (uint32_t i = 0; i < 4; ++i) ExpectFilled(i);
}

TEST_P(FontFaces, DestroyReleasesEachObjectOnce) {
    AddFaces();
    Run(&sub_82109498, font_, fo::kAllParts);
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t package = Word(Face(i) + fa::kPackage);
        expected.push_back(Line("package", package));
        expected.push_back(Line("free", package));
        expected.push_back(Line("free", Face(i)));
        expected.push_back(Line("pages", Buffer(i)));
    }
    expected.push_back(Line("lock", kFaceOutput));
    for (uint32_t k = 0; k < fl::kShaderWords; ++k) expected.push_back(Line("release", 0x4C000000u + k));
    expected.push_back(Line("unlock", kFaceOutput));
    expected.push_back(Line("pages", font_));
    order_.clear();
    Run(&sub_82109A40, 0x5A5A5A5Au);
    EXPECT_EQ(order_, expected);
    EXPECT_EQ(Word(sf::kFontWord), 0u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Word(Face(i) + fa::kPackage), 0u) << i;  // the holder's slot
    order_.clear();
    Run(&sub_82109A40, 0);
    EXPECT_TRUE(order_.empty());
    // Text::Free releases the font once more: nothing.
    SetWord(sf::kStringsWord, 0);
    Run(&sub_8210A4D8, 0);
    EXPECT_TRUE(order_.empty());
}

// Faces never asked for, or made without a buffer, hold nothing to free
// but the record.
TEST_P(FontFaces, DestroyFreesOnlyWhatIsHeld) {
    test_support::LogFileCapture log;
    AddFaces();
    SetWord(sf::data::kFontResources + 4 * 1, 0xDEAD);
    Run(&sub_82109498, font_, 0b0011);
    const uint32_t face0 = Face(0), face1 = Face(1), package0 = Word(Face(0) + fa::kPackage);
    ASSERT_EQ(Buffer(1), 0u);
    order_.clear();
    Run(&sub_82109A40, 0);
    EXPECT_EQ(order_, (std::vector<std::string>{Line("package", package0), Line("free", package0),
                                                Line("free", face0), Line("pages", kPages), Line("free", face1),
                                                Line("lock", kFaceOutput), Line("release", 0x4C000000u),
                                                Line("release", 0x4C000001u), Line("release", 0x4C000002u),
                                                Line("release", 0x4C000003u), Line("release", 0x4C000004u),
                                                Line("release", 0x4C000005u), Line("unlock", kFaceOutput),
                                                Line("pages", font_)}));
}

// The font object ending at 2^32: its face, buffer and shader words are the
// last of the window.
TEST_P(FontFaces, TopOfTheWindow) {
    font_ = 0u - fo::kBytes;
    Fresh(font_);
    AddFaces();
    Run(&sub_82109498, font_, fo::kAllParts);
    for (uint32_t i = 0; i < 4; ++i) ExpectFilled(i);
    EXPECT_EQ(IsLoaded(), 1u);
    order_.clear();
    Run(&sub_82109A40, 0);
    ASSERT_FALSE(order_.empty());
    EXPECT_EQ(order_[order_.size() - 2], Line("unlock", kFaceOutput));
    EXPECT_EQ(order_[order_.size() - 3], Line("release", 0x4C000005u));
    EXPECT_EQ(order_.back(), Line("pages", font_));
    EXPECT_EQ(Word(sf::kFontWord), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontFaces, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, FontFacesLater, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
