// The race mode's and mode 8's members: the module tables, the race cameras
// block's start values and the order of their construction and teardown.
#include <gtest/gtest.h>

#include "modes_fixture.h"
#include "records/game_modes.h"
#include "records/message_tables.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;

// Read as a float this is about 1.005. A constructor that used a literal 1.0 would store
// 0x3F800000 and fail the comparisons.
constexpr uint32_t kOneBits = 0x3F80A5A5u;  // the title's constant F, deliberately not 1.0

class RaceMode : public ModesTest {
protected:
    RaceMode() {
        BindOtherAreas();
        // Must be in guest memory before a test constructs the mode, since construction copies it
        // into the views.
        Write<uint32_t>(race_cameras_record::kOne, kOneBits);
    }
    std::string At(const char* name, uint32_t address) const { return std::string(name) + "@" + std::to_string(address); }
    // Samples the header, the first entry and the last. Entry 199 starts at 199 x 48 = 9552, and
    // its pointer must hold the address 20 bytes into that same entry. On a dirty block, a clear
    // that stopped early would leave 0xCDCDCDCD there.
    void ExpectClearedTable(uint32_t table) const {
        EXPECT_EQ(Read<uint32_t>(table + message_handlers::kCount), 0u) << table;
        EXPECT_EQ(Read<uint32_t>(table + message_handlers::kState), 0u) << table;
        EXPECT_EQ(Read<uint32_t>(table + handler_entry::kDelegate), table_delegate::kEmptyClass) << table;
        EXPECT_EQ(Read<uint32_t>(table + 199 * 48 + handler_entry::kDelegatePointer), table + 199 * 48 + 20) << table;
    }
};

TEST_F(RaceMode, ConstructionBuildsEveryModuleAndTheCamerasTask) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kRace));
    ASSERT_NE(mode, 0u);
    for (uint32_t table : {848u, 87936u, 97548u, 107168u, 116812u, 128664u, 138284u, 147944u, 157652u})
        ExpectClearedTable(mode + table);
    const uint32_t cam = mode + race_mode_layout::kCameras;
    // Compares order and r3 together, so a module built at the wrong offset fails just like one
    // built out of turn.
    EXPECT_EQ(others_, (std::vector<std::string>{
                           At("TracksideCameras::TracksideCameras", cam + 13360),
                           At("ResourcePackage", cam + 56896 + 10780 + 4),
                           At("StageView::StageView", cam + 67760),
                           At("ResourcePackage", mode + 147892),
                           At("RaceOverlays::Clear", mode + 157552),
                       }));
    EXPECT_EQ(Read<uint32_t>(cam), race_cameras_record::kClass);
    ExpectClearedTable(cam + 16);
    // A last of 0 means the view has no trailing constant to check.
    struct View {
        uint32_t offset, view_class, last;
    };
    for (const View& v : {View{9648, 0x82006B34u, 1100}, View{9648 + 1104, 0x82006B34u, 1100},
                          View{11856, 0x82006B2Cu, 1100}, View{12976, 0x82006B24u, 364},
                          View{56896, 0x82006B3Cu, 0}}) {
        const uint32_t view = cam + v.offset;
        EXPECT_EQ(Read<uint32_t>(view), v.view_class) << v.offset;
        EXPECT_EQ(Read<uint32_t>(view + 16) | Read<uint32_t>(view + 20), 0u) << v.offset;
        // The constant sits in 14 words from 44 to 252 and 4 words from 284 to 332. The step
        // between the runs, 268, is left out.
        for (uint32_t at = 44; at <= 252; at += 16) EXPECT_EQ(Read<uint32_t>(view + at), kOneBits) << v.offset << "+" << at;
        for (uint32_t at = 284; at <= 332; at += 16) EXPECT_EQ(Read<uint32_t>(view + at), kOneBits) << v.offset << "+" << at;
        EXPECT_EQ(Read<uint32_t>(view + 48), 0xCDCDCDCDu) << "only every 16 bytes";
        if (v.last) {
            EXPECT_EQ(Read<uint32_t>(view + v.last), kOneBits) << v.offset;
        }
    }
    // The holder lies at cam + 67676, so these six words are cam + 67708 to 67728, the ones the
    // teardown test fills and expects cleared.
    const uint32_t holder = cam + 56896 + 10780;
    for (uint32_t w = 32; w <= 52; w += 4) EXPECT_EQ(Read<uint32_t>(holder + w), 0u);
    // Eight records of 1104 bytes end at 68544 + 8832 = 77376, exactly where the next word checked
    // begins.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Read<uint32_t>(cam + 68544 + 1104 * i + 1084), kOneBits) << i;
    EXPECT_EQ(Read<uint32_t>(cam + 77376), 0xFFFFFFFFu);
    for (uint32_t at : {77380u, 77384u, 77388u}) EXPECT_EQ(Read<uint32_t>(cam + at), 0u);
}

// The second argument's bit 0 asks for the block to be freed after destruction. Construction names
// are dropped first, so others_ holds the teardown alone.
TEST_F(RaceMode, TeardownRunsInReverseAndFreesWithBitZero) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, mode_id::kRace));
    others_.clear();
    const uint32_t cam = mode + race_mode_layout::kCameras;
    // Construction left these words zero, so without a nonzero value here the check after teardown
    // would pass even if nothing cleared them.
    for (uint32_t at = 67708; at <= 67728; at += 4) Write<uint32_t>(cam + at, 0x77u);
    Call(&sub_82107590, mode, 1);
    // The overlays shut down first, then the package at cam + 67680, then four zone slots 28 bytes
    // apart from the highest address down.
    EXPECT_EQ(others_, (std::vector<std::string>{
                           At("RaceOverlays::Shutdown", mode + 157552),
                           At("~ResourcePackage", cam + 67680),
                           At("TracksideZoneSlot::~TracksideZoneSlot", cam + 13360 + 43100),
                           At("TracksideZoneSlot::~TracksideZoneSlot", cam + 13360 + 43072),
                           At("TracksideZoneSlot::~TracksideZoneSlot", cam + 13360 + 43044),
                           At("TracksideZoneSlot::~TracksideZoneSlot", cam + 13360 + 43016),
                       }));
    for (uint32_t at = 67708; at <= 67728; at += 4) EXPECT_EQ(Read<uint32_t>(cam + at), 0u) << at;
    // Destruction ends with the base class's tables in place, both at the start and at offset 32.
    EXPECT_EQ(Read<uint32_t>(mode), game_mode::kBaseClass);
    EXPECT_EQ(Read<uint32_t>(mode + 32), game_mode::kBaseMessagesClass);
    EXPECT_EQ(Freed(), std::vector<uint32_t>{mode});
}

TEST_F(RaceMode, ModeEightBuildsItsBlockInOrderAndTearsItDown) {
    const uint32_t mode = static_cast<uint32_t>(Call(&sub_821077A8, 0, 8));
    ASSERT_NE(mode, 0u);
    const uint32_t block = mode + 848;
    EXPECT_EQ(others_, (std::vector<std::string>{At("Module8A", block), At("Module8B", block + 19544),
                                                 At("Module8C", block + 30912), At("Module8D", block + 42740)}));
    // Each table takes 200 x 48 = 9600 bytes plus ten words, 9640 in all. The last three are
    // therefore back to back: 57992, 67632, 77272, ending at 86912, the byte checked below.
    for (uint32_t reset : {9792u, 57992u, 67632u, 77272u}) {
        ExpectClearedTable(block + reset);
        for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(Read<uint32_t>(block + reset + 9600 + 4 * w), 0u) << reset;
    }
    EXPECT_EQ(Read<uint32_t>(block + 86916), 0u);
    EXPECT_EQ(Read<uint8_t>(block + 86912), 0u);
    // Still the allocator's fill: the flag before it is cleared as a single byte, and a word-sized
    // store would have wiped this one too.
    EXPECT_EQ(Read<uint8_t>(block + 86913), 0xCDu);

    others_.clear();
    // Calls mode 8's destructor with bit 0 clear, so the members are torn down but the block is
    // not freed.
    Call(&sub_82107758, mode, 0);
    // Addresses fall from 42740 to 0 within the block. Some destructors carry another name than
    // the constructor at the same offset: Module8C was built at 30912, where ~ListScreenD now
    // runs, and Module8B at 19544, where ~ListScreenF does.
    EXPECT_EQ(others_, (std::vector<std::string>{At("~Module8D", block + 42740), At("~ListScreenB", block + 41952),
                                                 At("~ListScreenD", block + 30912), At("~ListScreenC", block + 30388),
                                                 At("~ListScreenF", block + 19544), At("~Module8A", block)}));
    EXPECT_EQ(Read<uint32_t>(mode), game_mode::kBaseClass);
    EXPECT_TRUE(Freed().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
