// The functions the boot world once stood in for although the title's own
// forms are built, each now running for real on the boot's path: the
// platform's string comparison beneath the named sounds, the pointer lists'
// node allocation, the program's input in the headless boot and the texture
// layer beneath the font's faces.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot_pad.h"
#include "boot_world.h"
#include "input/input_manager.h"
#include "race_boot_world.h"
#include "records/action_mapper.h"
#include "records/bank_pairs.h"
#include "records/guest_heap.h"
#include "records/race_flow.h"
#include "records/render_buckets.h"
#include "records/resource_package.h"
#include "records/strings_font.h"
#include "support/package_file.h"
#include "support/render_recording.h"
#include "support/text_files.h"
#include "support/title_constants.h"

namespace game_boot_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace tc = test_support::physics;

// The named sounds look their banks up by the texts of the title's names.
// The scrambled set's menu bank name is the text of name 11 (searched at
// position 5) at an address of its own, and name 12, searched just before
// it, begins with that text; the menu music's name is name 0 (the last
// searched, position 17). So the menu sounds' pair is resources 22990 + 5
// and 22972 + 5, the music's 22990 + 17 and 22972 + 17. A comparison that
// answers unequal loads the fall-back pair twice; one that compares the
// addresses, the same; one that stops at the end of either string loads
// name 12's pair (position 4) for the menu sounds.
TEST_F(BootWorld, TheNamedSoundsFindTheirBanksByTheTextsOfTheTitlesNames) {
    ASSERT_EQ(services_set_, tc::ConstantSet::kScrambled);
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    for (const auto& read : sound_archive_.Requests()) reads.emplace_back(read.id, read.callback);
    const uint32_t wave = bank_pairs::fn::kOnWaveBankLoaded, sound = bank_pairs::fn::kOnSoundBankLoaded;
    EXPECT_EQ(reads, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {22995, wave}, {22977, sound}, {23007, wave}, {22989, sound}}));
    // Both pairs loaded into bank slots 0 and 1 by mode 4's tick.
    ASSERT_EQ(sound_at_mode4_.ready.size(), 2u);
    EXPECT_EQ(sound_at_mode4_.ready, (std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {1, 1}}));
}

// The pointer lists' nodes come from the title's own PtrList::AllocateNodes
// (its native declines while the world has no process heap): it calls
// operator new from its return address 0x82099C30 with twelve bytes a
// node. The world's old body called operator new from the caller's own
// return address. Its title heap is the fixture's (FixtureTitleHeap): with
// a process heap the native would take the nodes itself.
class NodeAllocation : private FixtureTitleHeap, public BootWorld {
protected:
    NodeAllocation() {
        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
            const bool from_nodes = static_cast<uint32_t>(ctx.lr) == kAllocateNodesReturn;
            const uint32_t bytes = static_cast<uint32_t>(ctx.r3);
            kivo::runtime::FindBoundFunction(kOperatorNew)(ctx, base);
            if (from_nodes) from_nodes_.push_back({bytes, static_cast<uint32_t>(ctx.r3)});
        });
    }
    static constexpr uint32_t kAllocateNodesReturn = 0x82099C30u;
    struct Request {
        uint32_t bytes = 0, block = 0;
    };
    std::vector<Request> from_nodes_;
};

TEST_F(NodeAllocation, ThePointerListsTakeTheirNodesThroughTheTitlesOwnAllocation) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_FALSE(from_nodes_.empty()) << "no node was allocated from PtrList::AllocateNodes";
    for (size_t n = 0; n < from_nodes_.size(); ++n) {
        const Request& request = from_nodes_[n];
        EXPECT_NE(request.bytes, 0u) << n;
        EXPECT_EQ(request.bytes % 12, 0u) << n << ": twelve bytes a node";
        EXPECT_NE(request.block, 0u) << n;
    }
    // A list's head node is one node.
    EXPECT_EQ(from_nodes_.front().bytes, 12u);
}

// The headless boot's input is the program's own: Input::Create makes the
// input manager, the action mappers bind to its pads, and every pass reads
// the pads through it: a pad plugged into slot 0 shows as connected there,
// the other three not.
class HeadlessInput : public BootWorld {
protected:
    HeadlessInput() {
        on_pass_ = [this] {
            pad_.Pump();
            if (input_manager_ == 0) return;
            Seen now;
            for (uint32_t p = 0; p < ::input::kPhysicalPadCount; ++p) {
                now.connected.push_back(Read<uint32_t>(::input::ManagerPhysicalPad(input_manager_, p) +
                                                       ::input::kPhysicalPadFlags) & 1);
                const uint32_t mapper = Read<uint32_t>(race_flow::pads::kMapperTable + race_flow::pads::kEntrySize * p);
                now.bound.push_back(mapper == 0 ? 0 : Read<uint8_t>(mapper + action_mappers::kBound));
            }
            seen_.push_back(now);
        };
    }
    struct Seen {
        std::vector<uint32_t> connected, bound;
    };
    BootPad pad_;
    std::vector<Seen> seen_;
};

TEST_F(HeadlessInput, TheHeadlessBootReadsItsPadsThroughTheProgramsInputManager) {
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_NE(input_manager_, 0u) << "Input::Create made no manager";
    ASSERT_EQ(seen_.size(), static_cast<size_t>(passes_)) << "every pass is noted in the manager's update";
    ASSERT_GE(seen_.size(), 4u);
    // Each note is taken on the way into a pass's update: the first sees
    // no pad read yet, every later one the pad the update before it read.
    // The mappers are bound by the game systems' start-up, before the first pass.
    for (size_t n = 0; n < seen_.size(); ++n) {
        EXPECT_EQ(seen_[n].connected, (std::vector<uint32_t>{n == 0 ? 0u : 1u, 0, 0, 0})) << "pass " << n;
        EXPECT_EQ(seen_[n].bound, (std::vector<uint32_t>{1, 1, 1, 1})) << "pass " << n;
    }
}

// Each face of the font takes its texture from its own resource package
// through the title's texture layer: ResourcePackage::Load copies the
// package's two parts into blocks of their own and relocates the texture
// header's base to the data block, ResourceAt gives entry 1's header in the
// copied header part, and Texture::LevelDesc reads the face's size from the
// header's fetch constant. The old stand-ins handed out a zeroed record of
// the world's per face, holding no package. The render list component whose
// list and buckets the font keeps is made at the top of the window (its
// buckets end at 2^32).
TEST_F(RaceBoot, TheFontsFacesTakeTheirTexturesFromTheirPackagesThroughTheTitlesTextureLayer) {
    render_list_ = 0u - (test_support::kQueueBuckets + render_buckets::kBucketsSize);
    StartRenderList();
    namespace sf = strings_font;
    namespace rp = resource_package;
    namespace tf = test_support::text_files;
    struct Face {
        uint32_t package = 0, texture = 0, width = 0, height = 0;
        uint32_t header = 0, data = 0, count = 0, entry1 = 0, base_word = 0, size_word = 0;
        std::string name;
        std::vector<uint8_t> texels;  // the data block's first bytes and its last
    };
    std::vector<Face> faces;
    uint32_t font_list = 0, font_renderer = 0;
    race_pass_ = [&] {
        if (!faces.empty()) return;
        const uint32_t font = Read<uint32_t>(sf::kFontWord);
        if (font == 0) return;
        font_list = Read<uint32_t>(font + sf::font::kCommandList);
        font_renderer = Read<uint32_t>(font + sf::font::kRenderer);
        std::vector<Face> now;
        for (uint32_t i = 0; i < ff::kFaces; ++i) {
            const uint32_t part = Read<uint32_t>(font + sf::font::kParts + 4 * i);
            if (part == 0 || Read<uint32_t>(part + sf::part::kLoaded) != 1) return;
            Face f;
            f.package = Read<uint32_t>(part + sf::part::kPackage);
            f.texture = Read<uint32_t>(part + sf::part::kTexture);
            f.width = Read<uint32_t>(part + sf::part::kWidth);
            f.height = Read<uint32_t>(part + sf::part::kHeight);
            f.header = Read<uint32_t>(f.package + rp::kHeaderBlock);
            f.data = Read<uint32_t>(f.package + rp::kDataBlock);
            f.count = Read<uint32_t>(f.package + rp::kCount);
            const uint32_t entry1 = f.header + rp::kPartEntries + rp::kEntrySize;
            f.entry1 = f.header + Read<uint32_t>(entry1 + rp::kEntryDescriptor);
            for (uint32_t at = Read<uint32_t>(entry1 + rp::kEntryName); Read<uint8_t>(at) != 0; ++at)
                f.name.push_back(static_cast<char>(Read<uint8_t>(at)));
            f.base_word = Read<uint32_t>(f.texture + 32);
            f.size_word = Read<uint32_t>(f.texture + 36);
            const uint32_t data_bytes = Read<uint32_t>(f.package + rp::kDataBytes);
            for (const uint32_t at : {0u, 1u, data_bytes - 1}) f.texels.push_back(Read<uint8_t>(f.data + at));
            now.push_back(f);
        }
        faces = now;
    };
    MountCourses();
    ASSERT_EQ(RunStartupWalk(), 0u);
    EXPECT_EQ(RunMain(), 0u);
    ASSERT_EQ(faces.size(), static_cast<size_t>(ff::kFaces)) << "the race never found the font's faces loaded";
    EXPECT_EQ(font_list, render_list_ + test_support::kQueueList);
    EXPECT_EQ(font_renderer, render_list_ + test_support::kQueueBuckets);
    for (uint32_t i = 0; i < ff::kFaces; ++i) {
        const Face& f = faces[i];
        const tf::FaceShape shape = tf::FaceShapeOf(i);
        const uint32_t data_bytes = shape.texture_width * shape.texture_height * tf::kFaceTexelBytes;
        EXPECT_EQ(f.count, 2u) << i;
        EXPECT_NE(f.header, 0u) << i;
        EXPECT_NE(f.data, 0u) << i;
        EXPECT_EQ(f.texture, f.entry1) << i << ": the package's resource 1, in its copied header part";
        EXPECT_EQ(f.name, "face" + std::to_string(i)) << i;
        EXPECT_EQ(f.base_word, f.data + tf::kFaceTextureFormat) << i << ": the base relocated to the data block";
        EXPECT_EQ(f.size_word, (shape.texture_width - 1) | (shape.texture_height - 1) << 13) << i;
        EXPECT_EQ(f.width, shape.texture_width) << i;
        EXPECT_EQ(f.height, shape.texture_height) << i;
        EXPECT_EQ(f.texels, (std::vector<uint8_t>{test_support::DataByte(0), test_support::DataByte(1),
                                                  test_support::DataByte(data_bytes - 1)}))
            << i << ": the data part copied";
    }
    // Each face's blocks are its own.
    for (uint32_t i = 1; i < ff::kFaces; ++i) {
        EXPECT_NE(faces[i].header, faces[i - 1].header) << i;
        EXPECT_NE(faces[i].data, faces[i - 1].data) << i;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_boot_test
