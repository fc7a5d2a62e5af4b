// The font object's constructor: the three objects it draws through, the
// shader compiles between the device lock and unlock, the cleared part words
// and the colour table; also on a font ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "strings_fixture.h"
#include "support/stand_in.h"

// Wires a chain of fake objects in guest memory before each test, each object's first word
// pointing at a table whose slots hold recording fakes. A run of the constructor follows that
// chain, and the fakes append to order_, which is compared with one exact call list.
// ConstructAndCheck fills the font with a garbage pattern first, so a word set to zero can be told
// from one never written. The last test checks the font that sub_82109A00 leaves in the font word
// instead.
QEL_TEST_STAND_IN(8258D8C8)
QEL_TEST_STAND_IN(8258D908)

namespace strings_font_test {
namespace {

namespace fo = strings_font::font;

// Each table has 0x100 bytes before the next object, room for slots 0 to 63; a higher slot would
// write over its neighbour.
constexpr uint32_t kObjects = test_support::kScratch + 0x30000;
constexpr uint32_t kComponent = kObjects, kComponentTable = kObjects + 0x100;
constexpr uint32_t kServices = kObjects + 0x200, kServicesTable = kObjects + 0x300;
constexpr uint32_t kGraphics = kObjects + 0x400, kGraphicsTable = kObjects + 0x500;
constexpr uint32_t kFrame = kObjects + 0x600, kFrameTable = kObjects + 0x700;
// Opaque values: no object is written at these addresses, they are only handed back and compared.
// They differ so that a swapped pair shows.
constexpr uint32_t kVideoOutput = 0x4A000000u, kList = 0x4A001000u, kRenderer = 0x4A002000u;
constexpr uint32_t kServicesFake = 0x825E1100u, kOutputFake = 0x825E1110u;
constexpr uint32_t kFrameFake = 0x825E1120u, kListFake = 0x825E1130u, kRendererFake = 0x825E1140u;

class FontObject : public StringsTest {
protected:
    // The component's slot answers the services, whose slot answers the video output; the
    // graphics' slot answers the frame, whose two slots answer the list and the renderer.
    FontObject() {
        SetWord(fo::kComponentWord, kComponent);
        SetWord(kComponent, kComponentTable);
        SetWord(kComponentTable + 4 * fo::kComponentSlot, kServicesFake);
        SetWord(kServices, kServicesTable);
        SetWord(kServicesTable + 4 * fo::kVideoOutputSlot, kOutputFake);
        SetWord(fo::kGraphicsWord, kGraphics);
        SetWord(kGraphics, kGraphicsTable);
        SetWord(kGraphicsTable + 4 * fo::kGraphicsSlot, kFrameFake);
        SetWord(kFrame, kFrameTable);
        SetWord(kFrameTable + 4 * fo::kListSlot, kListFake);
        SetWord(kFrameTable + 4 * fo::kRendererSlot, kRendererFake);
        Answer(kServicesFake, "services", kServices);
        Answer(kOutputFake, "output", kVideoOutput);
        Answer(kFrameFake, "frame", kFrame);
        Answer(kListFake, "list", kList);
        Answer(kRendererFake, "renderer", kRenderer);
        fakes_.BindBody(sf::fn::kLockDevice, [this](PPCContext& ctx, uint8_t*) {
            order_.push_back("lock " + std::to_string(static_cast<uint32_t>(ctx.r3)));
        });
        fakes_.BindBody(sf::fn::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
            order_.push_back("unlock " + std::to_string(static_cast<uint32_t>(ctx.r3)));
        });
        // Records the font but writes nothing to it, so the shader words keep their garbage.
        fakes_.BindBody(sf::fn::kCompileShaders, [this](PPCContext& ctx, uint8_t*) {
            order_.push_back("compile " + std::to_string(static_cast<uint32_t>(ctx.r3)));
        });
    }

    // The name and answer are captured by value because the fake runs long after this call has
    // returned.
    void Answer(uint32_t fake, const std::string& name, uint32_t answer) {
        fakes_.Bind(fake, [this, name, answer](PPCContext& ctx, uint8_t*) {
            order_.push_back(name);
            ctx.r3 = answer;
        });
    }

    // A font of garbage words, constructed; its words checked.
    void ConstructAndCheck(uint32_t font) {
        for (uint32_t at = 0; at < fo::kBytes; at += 4) SetWord(font + at, 0xA5A5A5A5u);
        order_.clear();
        EXPECT_EQ(Run(&sub_82109228, font), font);
        const std::string f = std::to_string(kVideoOutput);
        // "frame" comes twice: the graphics slot is called once for the list and again for the
        // renderer.
        EXPECT_EQ(order_, (std::vector<std::string>{"services", "output", "frame", "list", "frame", "renderer",
                                                    "lock " + f, "compile " + std::to_string(font),
                                                    "unlock " + f}));
        EXPECT_EQ(Word(font + fo::kVideoOutput), kVideoOutput);
        EXPECT_EQ(Word(font + fo::kCommandList), kList);
        EXPECT_EQ(Word(font + fo::kRenderer), kRenderer);
        EXPECT_EQ(Word(font + fo::kPartBits), 0u);
        for (uint32_t i = 0; i < fo::kPartCount; ++i) {
            EXPECT_EQ(Word(font + fo::kParts + 4 * i), 0u) << i;
            EXPECT_EQ(Word(font + fo::kBuffers + 4 * i), 0u) << i;
        }
        // The last four entries are zeros that must be written, since the fill would otherwise
        // read back as 165.
        const uint8_t colours[10][3] = {{255, 234, 0}, {44, 242, 242}, {82, 240, 105}, {198, 66, 14},
                                        {0, 255, 0},   {127, 127, 127}, {0, 0, 0},     {0, 0, 0},
                                        {0, 0, 0},     {0, 0, 0}};
        // Three bytes an entry, unpadded: entry 3's second byte is at offset 10 and holds 66.
        for (uint32_t e = 0; e < 10; ++e)
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(image_.Read<uint8_t>(font + fo::kColours + 3 * e + c), colours[e][c]) << e << " " << c;
        // Words the constructor leaves: the current part, the pens, the
        // spacings, the shader words (the compile's own) and the two bytes
        // after the colour table.
        EXPECT_EQ(Word(font + fo::kCurrentPart), 0xA5A5A5A5u);
        EXPECT_EQ(Word(font + fo::kPens), 0xA5A5A5A5u);
        EXPECT_EQ(Word(font + fo::kLetterSpacing), 0xA5A5A5A5u);
        // Ten entries take 30 bytes, so these two complete the eighth word.
        EXPECT_EQ(image_.Read<uint16_t>(font + fo::kColours + 30), 0xA5A5u);
        EXPECT_EQ(Word(font + fo::kDeclaration), 0xA5A5A5A5u);
        EXPECT_EQ(Word(font + fo::kBytes - 4), 0xA5A5A5A5u);
    }

    std::vector<std::string> order_;
};

TEST_P(FontObject, ConstructorKeepsItsObjectsAndCompilesUnderTheLock) { ConstructAndCheck(kFont); }

// Unsigned wrap puts the font's last word at 0xFFFFFFFC.
TEST_P(FontObject, TopOfTheWindow) { ConstructAndCheck(0u - fo::kBytes); }

TEST_P(FontObject, CreateConstructsTheNewFont) {
    SetWord(sf::kFontWord, 0);
    // Taken before the run, as the address where the new font is expected.
    const uint32_t font = next_pages_;
    Run(&sub_82109A00, 0);
    EXPECT_EQ(Word(sf::kFontWord), font);
    EXPECT_EQ(Word(font + fo::kRenderer), kRenderer);
    // Entry 5 starts with 127, so a page of zeros could not pass.
    EXPECT_EQ(image_.Read<uint8_t>(font + fo::kColours + 3 * 5), 127u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, FontObject, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace strings_font_test
