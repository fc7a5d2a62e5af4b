// The data the front end loads once, its release, and the game data records.
#include <gtest/gtest.h>

#include "records/game_systems.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace gs = game_systems;
namespace svc = system_services;

using Names = std::vector<std::string>;

// Each service address is bound to a name that is logged when the service is called. The tests
// compare the whole log with an expected list, so a missing, extra or moved call fails them.
class LoadedData : public SystemsTest {
protected:
    LoadedData() {
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, const char*>>{
                 {svc::kShaderLibraryLoadAll, "ShaderLibrary::LoadAll"}, {svc::kTextBanksLoad, "text banks load"},
                 {svc::kTransitionSetUp, "transition set-up"}, {svc::kSystemPromptSetUp, "system prompt set-up"},
                 {svc::kParamsInit, "Params::Init"}, {svc::kParamsRequestTables, "Params::RequestTables"},
                 {svc::kSaveDataCreate, "SaveData::Create"}, {svc::kRaceDataCreate, "RaceData::Create"},
                 {svc::kRaceDataResetCurrent, "RaceData::ResetCurrent"}, {svc::kPartSetsBuild, "PartSets::Build"},
                 {svc::kInputRecordingCreate, "InputRecording::Create"}, {svc::kSaveImageCreate, "SaveImage::Create"},
                 {svc::kEventRecords, "event records"}, {svc::kSoundCueRecords, "sound cue records"},
                 {svc::kInputRecordingRelease, "InputRecording::Release"}, {svc::kSaveImageRelease, "SaveImage::Release"},
                 {svc::kRaceDataFree, "RaceData::Free"}, {svc::kSaveDataRelease, "SaveData::Release"},
                 {svc::kEventRecordsRelease, "event records release"}, {svc::kParamsFree, "Params::Free"},
                 {svc::kSystemPromptDestroy, "SystemPrompt::Destroy"},
                 {svc::kTransitionDestroyAll, "Transition::DestroyAll"}, {svc::kTextShutdown, "Text::Shutdown"},
                 {svc::kEmptyDestructor, "EmptyDestructor"}}) {
            Service(address, name);
        }
    }
    // The loader makes these eight calls between the text banks and the transition set-up, and
    // sub_82105868 makes them alone, so one list serves both tests.
    static Names CreateAllOrder() {
        return {"SaveData::Create", "RaceData::Create", "RaceData::ResetCurrent", "PartSets::Build",
                "InputRecording::Create", "SaveImage::Create", "event records", "sound cue records"};
    }
    // This is not the creation order reversed: the input recording goes before the save image in
    // both directions, while race data goes before save data only here.
    static Names ReleaseAllOrder() {
        return {"InputRecording::Release", "SaveImage::Release", "RaceData::Free", "SaveData::Release",
                "event records release"};
    }
};

TEST_F(LoadedData, LoadOnceLoadsInOrderTheFirstTimeOnly) {
    Call(&sub_82106618);
    Names expected = {"ShaderLibrary::LoadAll", "text banks load"};
    for (const auto& n : CreateAllOrder()) expected.push_back(n);
    for (const char* n : {"transition set-up", "system prompt set-up", "Params::Init", "Params::RequestTables"}) {
        expected.push_back(n);
    }
    // The flag is not written before the first call, so this test relies on the fixture's memory
    // starting in a state that lets the load run.
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Read<uint32_t>(gs::kDataLoaded), 1u);
    // r3 carries the first argument in the PowerPC calling convention.
    EXPECT_NE(R3Of(svc::kShaderLibraryLoadAll), 0u) << "a scratch buffer for the shader library";

    ClearLog();
    Call(&sub_82106618);
    EXPECT_TRUE(Log().empty()) << "a second call loads nothing";
}

TEST_F(LoadedData, ReleaseLoadedReleasesInOrderAndKeepsTheFlag) {
    // Setting the flag by hand lets the release run without a load before it, so the log holds
    // release calls alone.
    Write<uint32_t>(gs::kDataLoaded, 1);
    Call(&sub_821066D0);
    Names expected = {"Params::Free", "SystemPrompt::Destroy", "Transition::DestroyAll"};
    for (const auto& n : ReleaseAllOrder()) expected.push_back(n);
    expected.push_back("Text::Shutdown");
    expected.push_back("EmptyDestructor");
    EXPECT_EQ(Log(), expected);
    // The flag staying at 1 is what makes the load below return without calling a service.
    // Clearing it on release would let the data load a second time.
    EXPECT_EQ(Read<uint32_t>(gs::kDataLoaded), 1u);

    ClearLog();
    Call(&sub_82106618);
    EXPECT_TRUE(Log().empty()) << "released data is not loaded again";
}

TEST_F(LoadedData, ReleaseLoadedWithNothingLoadedDoesNothing) {
    Write<uint32_t>(gs::kDataLoaded, 0);
    Call(&sub_821066D0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(LoadedData, TheGameDataRecordsUseSaveSlotZero) {
    // 0xBAD stands in r3 as a leftover of the caller. Reading 0 at SaveData::Create therefore
    // shows that the slot is set by the called code and not passed through from its caller; the
    // release below is checked the same way.
    Call(&sub_82105868, 0xBADu);
    EXPECT_EQ(Log(), CreateAllOrder());
    EXPECT_EQ(R3Of(svc::kSaveDataCreate), 0u);
    ClearLog();
    Call(&sub_82105688, 0xBADu);
    EXPECT_EQ(Log(), ReleaseAllOrder());
    EXPECT_EQ(R3Of(svc::kSaveDataRelease), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
