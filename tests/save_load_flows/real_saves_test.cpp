// The system save and load flows run tick by tick over the real save stack:
// the save status queries, the save manager, the save-game object's tick and
// state handlers and the host save files in a temporary folder, the device
// selection answered by the host's selection poll. Only the dialog's text
// setters, the menu list, the sounds, the save data's address, its play
// time, the clock and the print are faked.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow_world.h"
#include "records/save_load_flows.h"
#include "records/saves.h"
#include "saves/save_files_testing.h"
#include "saves/save_status_world.h"
#include "support/constant_set_name.h"
#include "support/temp_folder.h"

namespace real_saves_test {

using flow_world::World;
using test_support::physics::ConstantSet;
namespace fl = save_load_flows;
namespace pr = save_load_screen::params;
namespace sg = save_game;
namespace sl = save_game::slot;
namespace ss = save_status;
namespace sw = save_status_world;

std::vector<uint8_t> SaveBytes(uint32_t seed) {
    std::vector<uint8_t> data(sg::kSystemSaveSize);
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * seed + k / 251);
    return data;
}

class RealSaves : public testing::TestWithParam<ConstantSet> {
protected:
    RealSaves() {
        static_assert(fl::kSystemSaveBytes == sg::kSystemSaveSize);
        saves::testing::UseFolder(folder_.path() / "saves");
        // The lookup table is built before the screen's fakes go into it.
        sw::MakeTickable(stack);
        flows.Bind();
        flows.fakes.BindBody(ss::kUpdatePlayTime);
        flows.fakes.BindBody(ss::kLocalTime);
        flows.fakes.BindBody(ss::kSwprintf, [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U16(static_cast<uint32_t>(ctx.r3), 0); });
        // No device chosen yet: the flow's selection goes through the host's poll.
        sw::SlotWords none;
        none.state = sg::states::kStateNoDevice;
        none.device = 0;
        stack.Put(0, none);
        // The title words the stack wrote include the game mode's word.
        flows.image.Write<uint32_t>(save_load_screen::kGameModeWord, 2);
    }
    ~RealSaves() override {
        saves::testing::UseWriteCalls(nullptr);
        saves::testing::UseFolder(std::nullopt);
    }
    std::filesystem::path File() const {
        return folder_.path() / "saves" /
               (GetParam() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                                      : test_support::physics::save_words::kScrambledSaveFile);
    }
    void Put(const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<uint8_t> Bytes() const {
        std::ifstream in(File(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void PutSaveData(const std::vector<uint8_t>& data) const { flows.image.WriteBytes(World::kSaveData, data); }
    std::vector<uint8_t> SaveData() const {
        std::vector<uint8_t> data(sg::kSystemSaveSize);
        for (uint32_t k = 0; k < data.size(); ++k) data[k] = flows.image.Read<uint8_t>(World::kSaveData + k);
        return data;
    }
    // The flow and the object ticked together until the screen is idle.
    void Run(uint32_t opening) {
        flows.Open(opening);
        for (uint32_t k = 0; k < 3000 && flows.idle_ticks.empty(); ++k) {
            sw::TickObject(stack);
            flows.Tick();
        }
        ASSERT_FALSE(flows.idle_ticks.empty()) << "the flow never ended";
    }

    // The save flow confirmed at its question (5 over a save, 1 without),
    // its write failing with the message `code`, declined at the retry: never
    // "saved".
    void RunFailedSave(uint32_t question, uint32_t code) {
        PutSaveData(SaveBytes(11));
        flows.Answer(question, 0), flows.Answer(code), flows.Answer(6, 0);
        Run(fl::fn::kSaveOpen);
        EXPECT_EQ(flows.Codes(), (std::vector<uint32_t>{3, 0, question, 8, code, 6}));
        EXPECT_EQ(flows.Messages(), std::vector<uint32_t>{45});
        EXPECT_EQ(flows.Param(pr::kResult), 0u);
    }

    test_support::TempFolder folder_{"qel_real_saves"};
    World flows{World::Top::kNone, false, World::Saves::kReal};
    sw::Stack stack{flows.image, flows.fakes, GetParam()};
};

TEST_P(RealSaves, AFinishedSaveWritesTheFileAndItLoadsBackIntoTheSaveData) {
    const std::vector<uint8_t> data = SaveBytes(7);
    PutSaveData(data);
    flows.Answer(1, 0), flows.Answer(9);
    Run(fl::fn::kSaveOpen);
    EXPECT_EQ(flows.Codes(), (std::vector<uint32_t>{3, 0, 1, 8, 9}));
    EXPECT_EQ(flows.Messages(), std::vector<uint32_t>{44});
    EXPECT_EQ(flows.Param(pr::kResult), 1u);
    EXPECT_EQ(Bytes(), data) << "the system save file is the save data byte for byte";

    // A fresh screen loads it back over other save data.
    flows.idle_ticks.clear();
    PutSaveData(SaveBytes(3));
    const size_t opened = flows.Codes().size();
    flows.Answer(6);
    Run(fl::fn::kLoadOpen);
    const std::vector<uint32_t> codes = flows.Codes();
    EXPECT_EQ(std::vector<uint32_t>(codes.begin() + opened, codes.end()), (std::vector<uint32_t>{0, 4, 6}));
    EXPECT_EQ(SaveData(), data);
    EXPECT_EQ(Bytes(), data);
}

// A write that fails and a device found full by the write: the failure's
// message, never "saved", the old file kept whole.
TEST_P(RealSaves, AFailedWriteShowsItsMessageAndNeverReportsSaved) {
    const std::vector<uint8_t> old = SaveBytes(5);
    Put(old);
    saves::testing::WriteCalls failing = saves::testing::SystemWriteCalls();
    failing.write = [](int, const void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    saves::testing::UseWriteCalls(&failing);
    // Code 10: the failed save's message (text 67), then the retry question.
    RunFailedSave(5, 10);
    EXPECT_EQ(Bytes(), old);
}

TEST_P(RealSaves, AFullDeviceShowsItsMessageAndNeverReportsSaved) {
    flows.fakes.Bind(sg::kStartWrite, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t s = static_cast<uint32_t>(ctx.r4);
        PPC_STORE_U32(s + sl::kFileBlock + sg::block::kStatus, sg::poll::kDiskFull);
        PPC_STORE_U32(s + sl::kFileEvent, 0);
        PPC_STORE_U32(s + sl::kFileHandle, sl::kNoFile);
        ctx.r3 = 1;
    });
    // Code 7: the full device's message, then the retry question.
    RunFailedSave(1, 7);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// A system save file of the wrong size is found damaged: the load ends in
// its message, the file kept byte for byte, the save data untouched. (The
// texts follow the codes in the screen's transitions, not played here.)
TEST_P(RealSaves, ADamagedSaveIsReportedAndKept) {
    const std::vector<uint8_t> damaged(sg::kSystemSaveSize - 1, 0x5A);
    Put(damaged);
    const std::vector<uint8_t> data = SaveBytes(3);
    PutSaveData(data);
    flows.Answer(7);
    Run(fl::fn::kLoadOpen);
    // Code 7: the damaged save's message (text 103); no save is asked.
    EXPECT_EQ(flows.Codes(), (std::vector<uint32_t>{0, 4, 7}));
    EXPECT_EQ(Bytes(), damaged);
    EXPECT_EQ(SaveData(), data);
}

INSTANTIATE_TEST_SUITE_P(BothSets, RealSaves, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace real_saves_test
