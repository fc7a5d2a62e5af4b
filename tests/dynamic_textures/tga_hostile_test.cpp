// Hostile TGA files through DynamicTexture::BuildEntry, each checked the same
// way (entry_run.h): decoded as the host decoder decodes it, or refused with
// one error line and no pixels; nothing written outside the entry and the
// run's own heap blocks. From small valid files of both types: every header
// byte and half set in turn to edge values, the size word at and around
// its edges, and a seeded run of random mutations.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "entry_run.h"
#include "records/tga_image.h"
#include "tga_files.h"

namespace dynamic_textures_test {
namespace {
namespace QEL_TEST_UNIT {

struct Seed {
    const char* name;
    std::vector<uint8_t> file;
};

std::vector<Seed> Seeds() {
    const TgaPlan raw = TrueColour(4, 3, 32, 7);
    TgaPlan rle;
    rle.type = tga_header::kTypeRunLength;
    rle.width = 4;
    rle.height = 3;
    rle.depth = 24;
    AppendRun(rle.body, 5, {1, 2, 3});
    AppendRaw(rle.body, DistinctPixels(4, 1, 3, 8), 3);
    AppendRun(rle.body, 3, {9, 8, 7});
    return {{"Raw32", TgaBytes(raw)}, {"Rle24", TgaBytes(rle)}};
}

// Each header byte in turn set to each edge value, and each little-endian
// half to each edge half.
TEST(TgaHostile, EveryHeaderByteAndHalfAtItsEdges) {
    EntryWorld w;
    for (const Seed& seed : Seeds()) {
        for (uint32_t at = 0; at < tga_file_bytes::kPixels; ++at)
            for (uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                std::vector<uint8_t> file = seed.file;
                file[at] = v;
                EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size())), "")
                    << seed.name << " byte " << at << " = " << int{v};
            }
        for (uint32_t at : {tga_file_bytes::kMapFirst, tga_file_bytes::kMapLength, tga_file_bytes::kOriginX,
                            tga_file_bytes::kOriginY, tga_file_bytes::kWidth, tga_file_bytes::kHeight})
            for (uint32_t v : {0x0u, 0x1u, 0x7Fu, 0x80u, 0xFFu, 0x7FFFu, 0xFFFFu}) {
                std::vector<uint8_t> file = seed.file;
                file[at] = static_cast<uint8_t>(v);
                file[at + 1] = static_cast<uint8_t>(v >> 8);
                EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size())), "")
                    << seed.name << " half " << at << " = " << v;
            }
    }
}

// The size word: none given, shorter than the header, the header alone, one
// byte short of the file, and both dimensions at their largest with the
// true size (a pixel count whose bytes pass 4 GiB).
TEST(TgaHostile, SizeWordsAroundTheirEdges) {
    EntryWorld w;
    for (const Seed& seed : Seeds()) {
        const uint32_t size = static_cast<uint32_t>(seed.file.size());
        for (uint32_t s : {0u, 1u, 17u, 18u, 19u, size - 1, size})
            EXPECT_EQ(w.Check(seed.file, s), "") << seed.name << " size " << s;
        std::vector<uint8_t> huge = seed.file;
        for (uint32_t at : {tga_file_bytes::kWidth, tga_file_bytes::kHeight}) huge[at] = huge[at + 1] = 0xFF;
        EXPECT_EQ(w.Check(huge, size), "") << seed.name;
        EXPECT_EQ(w.Check(huge, 0), "") << seed.name << " without a size";
    }
}

// Run-length streams made of edge packets only, ending early or passing the
// image's pixels.
TEST(TgaHostile, StreamsOfEdgePackets) {
    EntryWorld w;
    struct Case {
        uint16_t width, height;
        std::vector<uint8_t> body;
    };
    const std::vector<uint8_t> px = {0x10, 0x20, 0x30, 0x40};
    std::vector<Case> cases;
    for (uint8_t b : {uint8_t{0x80}, uint8_t{0xFF}, uint8_t{0x7F}}) {
        Case c{9, 9, {}};
        for (int k = 0; k < 3; ++k) {
            c.body.push_back(b);
            const uint32_t n = b & 0x80 ? 1 : (b & 0x7F) + 1;
            for (uint32_t i = 0; i < n; ++i) c.body.insert(c.body.end(), px.begin(), px.end());
        }
        cases.push_back(c);                                     // ends early: 81 pixels asked
        cases.push_back({3, 3, c.body});                        // the first packet already passes 9
        cases.push_back({9, 9, {c.body.begin(), c.body.begin() + 3}});  // a packet cut inside its pixel
        cases.push_back({9, 9, {b}});                           // a packet byte and nothing after
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        TgaPlan s;
        s.type = tga_header::kTypeRunLength;
        s.width = cases[i].width;
        s.height = cases[i].height;
        s.depth = 32;
        s.body = cases[i].body;
        const std::vector<uint8_t> file = TgaBytes(s);
        EXPECT_EQ(w.Check(file, static_cast<uint32_t>(file.size())), "") << "case " << i;
    }
}

// A seeded run of mutations over the valid files: one to four random bytes
// replaced (the header's twice as likely), the file cut or the size word
// changed now and then. Each file is decoded as the host decodes it or
// refused, and writes nothing outside.
TEST(TgaHostile, SeededMutations) {
    EntryWorld w;
    std::mt19937 random(20270101u);
    const std::vector<Seed> seeds = Seeds();
    for (int n = 0; n < 2000; ++n) {
        std::vector<uint8_t> file = seeds[n % seeds.size()].file;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            const uint32_t limit = random() % 3 == 0 ? static_cast<uint32_t>(file.size()) : tga_file_bytes::kPixels;
            file[random() % limit] = static_cast<uint8_t>(random());
        }
        uint32_t size = static_cast<uint32_t>(file.size());
        switch (random() % 8) {
            case 0: file.resize(random() % file.size()); size = static_cast<uint32_t>(file.size()); break;
            case 1: size = 1 + static_cast<uint32_t>(random() % file.size()); break;
            default: break;
        }
        const std::string outcome = w.Check(file, size);
        ASSERT_EQ(outcome, "") << "mutation " << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace dynamic_textures_test
