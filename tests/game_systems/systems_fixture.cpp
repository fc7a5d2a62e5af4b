/*
 * Defines the functions the game systems call into and the helpers that give them logging bodies
 * and inspect their calls. A fixture binds a body with Service before it runs game code; when that
 * code reaches the address, the body adds its name to the shared log and then runs its optional
 * behaviour. R3Of and R4Of read the separate call records instead. ClearLog leaves those records
 * alone, so a call index still counts calls made before the log was cleared.
 */
#include "systems_fixture.h"

#include "support/stand_in.h"

// Functions of other areas that the game systems call and these tests stand
// in for (see CMakeLists.txt).
QEL_TEST_STAND_IN(8209E210)
QEL_TEST_STAND_IN(8209D730)
QEL_TEST_STAND_IN(8209D3B0)
QEL_TEST_STAND_IN(82110258)  // Sounds::Init
QEL_TEST_STAND_IN(82110388)  // Sounds::Shutdown
QEL_TEST_STAND_IN(821057C8)
QEL_TEST_STAND_IN(82116DB0)
QEL_TEST_STAND_IN(82117240)
QEL_TEST_STAND_IN(82116FB0)
QEL_TEST_STAND_IN(821077A8)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(8214E268)
QEL_TEST_STAND_IN(8209F430)
QEL_TEST_STAND_IN(8210B018)
QEL_TEST_STAND_IN(8209F5E0)
QEL_TEST_STAND_IN(8209EEC8)
QEL_TEST_STAND_IN(8209E7E8)
QEL_TEST_STAND_IN(8209F318)
QEL_TEST_STAND_IN(8209F138)
QEL_TEST_STAND_IN(8209B378)  // ResolveTargets::Create
QEL_TEST_STAND_IN(8209BCB8)  // ResolveTargets::Destroy
QEL_TEST_STAND_IN(8209CDE8)  // OverlayQuads::Init
QEL_TEST_STAND_IN(8209D130)  // OverlayQuads::Update
QEL_TEST_STAND_IN(8210ADD0)  // Text::Init
QEL_TEST_STAND_IN(8210ADF8)  // Text::Load
QEL_TEST_STAND_IN(8210AE38)  // Text::Shutdown
QEL_TEST_STAND_IN(820A08A0)  // ShaderLibrary::LoadAll
QEL_TEST_STAND_IN(8209BE88)  // LightBillboards::Init
QEL_TEST_STAND_IN(8209BD18)  // LightBillboards::FlipRing
QEL_TEST_STAND_IN(8209C158)  // LightBillboards::ReleaseShaders
QEL_TEST_STAND_IN(8209FBC8)  // CameraPasses::ReleaseAll
QEL_TEST_STAND_IN(8209F9B8)  // CameraPasses::Init
QEL_TEST_STAND_IN(820FFD88)  // Stages::Copy
QEL_TEST_STAND_IN(820C9960)  // Params::Init
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables
QEL_TEST_STAND_IN(820C9D90)  // Params::Free
QEL_TEST_STAND_IN(820CCDC0)  // PartSets::Build
QEL_TEST_STAND_IN(821021A8)  // RaceData::ResetCurrent
QEL_TEST_STAND_IN(82102208)  // RaceData::Create
QEL_TEST_STAND_IN(820FF908)  // RaceData::Free
QEL_TEST_STAND_IN(82105508)  // InputRecording::Create
QEL_TEST_STAND_IN(82105560)  // SaveImage::Create
QEL_TEST_STAND_IN(82104F00)  // InputRecording::Release
QEL_TEST_STAND_IN(82104F20)  // SaveImage::Release
QEL_TEST_STAND_IN(821055D8)  // SaveData::Release
QEL_TEST_STAND_IN(8209FFB8)  // SaveManager::Init
QEL_TEST_STAND_IN(820A0008)  // SaveManager::Instance
QEL_TEST_STAND_IN(82247B98)  // Transition::SetUp
QEL_TEST_STAND_IN(82247B28)  // Transition::DestroyAll
QEL_TEST_STAND_IN(82291328)  // SystemPrompt::Init
QEL_TEST_STAND_IN(82291408)  // SystemPrompt::Destroy

namespace game_systems_test {

void SystemsTest::Service(uint32_t address, std::string name, Behaviour behaviour) {
    // The name and the behaviour are captured by value because the body runs long after this call
    // has returned. An empty name logs nothing, for bodies that write their own entry or none.
    fakes_.BindBody(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
        if (!name.empty()) log_.push_back(name);
        if (behaviour) behaviour(ctx, base);
    });
}

// The index counts from 0. A missing call fails the test but does not stop it, so the function
// must still return something: the marker 0xDEADDEAD, not a read past the end.
uint32_t SystemsTest::R3Of(uint32_t address, size_t n) const {
    const auto calls = fakes_.CallsTo(address);
    EXPECT_LT(n, calls.size()) << std::hex << address;
    // The register is taken as it was at entry, so a body that puts its answer in r3 does not hide
    // the argument.
    return n < calls.size() ? static_cast<uint32_t>(calls[n].at_entry.r3) : 0xDEADDEADu;
}

uint32_t SystemsTest::R4Of(uint32_t address, size_t n) const {
    const auto calls = fakes_.CallsTo(address);
    EXPECT_LT(n, calls.size()) << std::hex << address;
    return n < calls.size() ? static_cast<uint32_t>(calls[n].at_entry.r4) : 0xDEADDEADu;
}

}  // namespace game_systems_test
