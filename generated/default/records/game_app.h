// GameApp: the title's application object, 136 bytes of sixteen interface
// tables and the pointers of the components it owns.
#pragma once

#include <array>
#include <cstdint>

namespace game_core::game_app {

inline constexpr uint32_t kInterfaceCount = 16;  // one table word every 4 bytes from +0
inline constexpr uint32_t kScheduler = 64;
inline constexpr uint32_t kJobPoolA = 68;
inline constexpr uint32_t kJobPoolB = 72;
inline constexpr uint32_t kVideoOutput = 76;  // the component's render-handler interface (+20)
inline constexpr uint32_t kInputManager = 80;
inline constexpr uint32_t kHousekeeping = 84;
inline constexpr uint32_t kInput = 88;
inline constexpr uint32_t kGraphicsLoader = 92;
inline constexpr uint32_t kUnsetComponents[] = {96, 100, 104};  // released, never set by the game core
inline constexpr uint32_t kHandlerComponent = 108;
inline constexpr uint32_t kSkinningA = 112;
inline constexpr uint32_t kSkinningB = 116;
inline constexpr uint32_t kGameInterface = 120;  // the game component's address + 20
inline constexpr uint32_t kSaveComponent = 124;
inline constexpr uint32_t kLocalUsers = 128;
inline constexpr uint32_t kUnreadFlag = 132;   // byte
inline constexpr uint32_t kRestartFlag = 133;  // byte, cleared by every tick
inline constexpr uint32_t kQuitFlag = 134;     // byte, set once the game stops
inline constexpr uint32_t kSize = 136;

// Interface offsets handed to the components.
inline constexpr uint32_t kVideoOutputInterface = 4;
inline constexpr uint32_t kInputManagerInterface = 8;
inline constexpr uint32_t kJobPoolInterface = 12;
inline constexpr uint32_t kInputInterface = 16;
inline constexpr uint32_t kGraphicsLoaderInterface = 20;
inline constexpr uint32_t kGameComponentInterface = 36;
inline constexpr uint32_t kHousekeepingInterface = 40;
inline constexpr uint32_t kSkinningAInterface = 44;
inline constexpr uint32_t kSkinningBInterface = 48;
inline constexpr uint32_t kHandlerComponentInterface = 52;
inline constexpr uint32_t kSaveComponentInterface = 56;
inline constexpr uint32_t kLocalUsersInterface = 60;

struct InterfaceTables {
    uint32_t final_table;
    uint32_t base_table;
};
// Indexed by interface (offset / 4).
inline constexpr std::array<InterfaceTables, kInterfaceCount> kTables = {{
    {0x82000B90u, 0x82000A38u},  // +0, primary: its base is stored by the destructor only
    {0x82000B8Cu, 0x82010B5Cu},  // +4
    {0x82000B84u, 0x82000AB4u},  // +8
    {0x82000B80u, 0x82010B5Cu},  // +12
    {0x82000B7Cu, 0x82010B5Cu},  // +16
    {0x82000B70u, 0x82000ABCu},  // +20
    {0x82000B4Cu, 0x82000A50u},  // +24
    {0x82000B38u, 0x82000A74u},  // +28
    {0x82000B28u, 0x82000D48u},  // +32
    {0x82000AFCu, 0x82000A88u},  // +36
    {0x82000AF4u, 0x82000AB4u},  // +40
    {0x82000AECu, 0x82000AB4u},  // +44
    {0x82000AE4u, 0x82000AB4u},  // +48
    {0x82000AD4u, 0x82000D48u},  // +52
    {0x82000ACCu, 0x82000AB4u},  // +56
    {0x82000AC8u, 0x82010B5Cu},  // +60
}};

// Slots of the primary table, r3 = the application.
inline constexpr uint32_t kSlotDeletingDestructor = 0;  // r4 = flags
inline constexpr uint32_t kSlotInit = 1;                // r4 = scheduler; byte result
inline constexpr uint32_t kSlotStart = 2;               // r4 = scheduler
inline constexpr uint32_t kSlotRelease = 3;             // r4 = scheduler
inline constexpr uint32_t kSlotRestartQuery = 4;        // byte result
inline constexpr uint32_t kSlotQuitQuery = 5;           // byte result

// Slots of the interfaces the tick calls.
inline constexpr uint32_t kInputSlotUpdate = 1;          // r4 = address of a word holding 0
inline constexpr uint32_t kGameSlotStart = 9;            // GameInterface::Start, r4 = scheduler
inline constexpr uint32_t kGameSlotIsRunning = 11;       // byte result
inline constexpr uint32_t kTickKey = 7;

// Its functions.
inline constexpr uint32_t kMain = 0x82090108u;
inline constexpr uint32_t kCreate = 0x820909B8u;
inline constexpr uint32_t kInit = 0x82090A08u;
inline constexpr uint32_t kReleaseComponents = 0x82090910u;
inline constexpr uint32_t kTick = 0x820902C8u;
inline constexpr uint32_t kRun = 0x8209ABE8u;

// Globals that publish the two skinning services.
inline constexpr uint32_t kSkinningAGlobal = 0x8296B910u;
inline constexpr uint32_t kSkinningBGlobal = 0x8296B914u;

}  // namespace game_core::game_app
