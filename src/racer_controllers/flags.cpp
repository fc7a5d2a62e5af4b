// Flags of the racer controllers. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Defines the boolean switch, on by default, between the native and the translated racer
// controllers, with its help text. It does not decide everything beneath them: the trampolines in
// calls.cpp consult native_ai_drivers, the call-back record carries native_action_mappers, and
// some adapters read native_collision_world. Even with natives in use, the OnSetUp and OnEnd
// adapters fall back to translated code when their native declines, for example when the native
// heap is not active during set-up.
QEL_BOOL_FLAG(native_racer_controllers, true,
    "Run the racer controllers (docs/functions/racer-controllers.md: RaceFlow::OnSetUp "
    "sub_8215F728, RaceFlow::OnEnd sub_8215F5E8, InputRecording::Append sub_821029A8, "
    "InputRecording::HasRoom sub_82102968, RacerControl::DriveByAi sub_8215F968, "
    "RaceFlow::HoldAll sub_8215FA10, RaceFlow::OnHold sub_8215FC28, RaceFlow::OnState16 "
    "sub_8215FB90, AiDriver::Setup sub_82170FF8, PlayerInput::Read sub_82102350, "
    "PlayerInput::Control sub_82102488, Pad::IsConnected sub_8209F340, Pad::IsWheel "
    "sub_8209F3B8, PlayerControl::ReadPad sub_8215FCA8, PlayerControl::Update sub_821604C8, "
    "RacerControl::DriveByAiWithPad sub_8215F7E8, RaceFlow::AllByAi sub_8215FA68, "
    "RaceFlow::PlayersAndHeldAi sub_821606D0, RaceFlow::PlayersAndAi sub_821607A0, "
    "RaceFlow::OnState7 sub_82160940, RaceFlow::OnState22 sub_82160948, RaceFlow::OnState23 "
    "sub_821609E0, RaceFlow::OnState34 sub_8215FC38) natively instead of through the "
    "translated code (the same words; checked by --run_harnesses=racer_controllers). Those "
    "reached only from native callers have no adapters, and the flag switches their callers: "
    "sub_82102258, sub_82102300, sub_8215F5F0, sub_8215FA10, sub_82102350, sub_82102A28, "
    "sub_82102488, sub_8209F340, sub_8209F3B8, sub_821029A8, sub_82160880, sub_8215F968, "
    "sub_8215F7E8, sub_8215FA68, sub_821606D0, sub_821607A0, sub_821604C8, sub_8215FCA8; "
    "merged into their callers: sub_821024D0, sub_82591C08")
