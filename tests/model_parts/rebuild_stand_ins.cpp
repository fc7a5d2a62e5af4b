// The built functions the rebuild's tests record (listed in CMakeLists.txt):
// the model part's construction, reset, names and binds, the mesh-entry
// value and the matrix copy the sets call, the skeleton's posing calls that
// the bone binds make, and the rebuild's own steps; and the set initialisers
// and binders, recorded where a test fakes them.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820D0270)  // ModelPart::ModelPart
QEL_TEST_STAND_IN(820CEA08)  // ModelPart::Reset
QEL_TEST_STAND_IN(820CE900)  // ModelPart::SetName
QEL_TEST_STAND_IN(820CE8D8)  // ModelPart::SetName2
QEL_TEST_STAND_IN(820CEB30)  // ModelPart::BindToNode
QEL_TEST_STAND_IN(820D02D0)  // ModelPart::BindToNodeWithMatrix
QEL_TEST_STAND_IN(820D1A68)  // ModelDraw::SetEntryValueAndWord
QEL_TEST_STAND_IN(820A0AC0)  // Matrix::Copy
QEL_TEST_STAND_IN(82599AF0)  // Skeleton::BuildNodeMatrices
QEL_TEST_STAND_IN(82599C58)  // Skeleton::PoseBones
QEL_TEST_STAND_IN(825998A0)  // Skeleton::UpdateMatrices
QEL_TEST_STAND_IN(820E00F0)  // ModelParts::InitParts
QEL_TEST_STAND_IN(820E0258)  // ModelParts::BindParts
QEL_TEST_STAND_IN(820DF250)  // ModelParts::LinkSlotModels
QEL_TEST_STAND_IN(820DF740)  // ModelParts::InitSlot10Set
QEL_TEST_STAND_IN(820DF7F0)  // ModelParts::BindSlot10Set
QEL_TEST_STAND_IN(820E0080)  // ModelParts::BindSlot15Set

QEL_TEST_STAND_IN(820DE0E0)  // ModelParts::InitSlot0Set
QEL_TEST_STAND_IN(820DE2C8)  // ModelParts::InitSlot2Set
QEL_TEST_STAND_IN(820DE498)  // ModelParts::InitSlot4Set
QEL_TEST_STAND_IN(820DE548)  // ModelParts::InitSlot5Set
QEL_TEST_STAND_IN(820DE600)  // ModelParts::InitSlot6Set
QEL_TEST_STAND_IN(820DE7E8)  // ModelParts::InitSlot7Set
QEL_TEST_STAND_IN(820DE9D0)  // ModelParts::InitRaceSlot6Set
QEL_TEST_STAND_IN(820DEBF0)  // ModelParts::InitSlot11Set
QEL_TEST_STAND_IN(820DECD0)  // ModelParts::InitSlot12Set
QEL_TEST_STAND_IN(820DEE88)  // ModelParts::InitSlot13Set
QEL_TEST_STAND_IN(820DF020)  // ModelParts::InitSlot14Set
QEL_TEST_STAND_IN(820DF0C0)  // ModelParts::InitSlot15Set
QEL_TEST_STAND_IN(820DF128)  // ModelParts::InitSlot16Set
QEL_TEST_STAND_IN(820DE140)  // ModelParts::BindSlot0Set
QEL_TEST_STAND_IN(820DE328)  // ModelParts::BindSlot2Set
QEL_TEST_STAND_IN(820DE4E8)  // ModelParts::BindSlot4Set
QEL_TEST_STAND_IN(820DE5B0)  // ModelParts::BindSlot5Set
QEL_TEST_STAND_IN(820DE668)  // ModelParts::BindSlot6Set
QEL_TEST_STAND_IN(820DE878)  // ModelParts::BindSlot7Set
QEL_TEST_STAND_IN(820DEA20)  // ModelParts::BindRaceSlot6Set
QEL_TEST_STAND_IN(820DEC58)  // ModelParts::BindSlot11Set
QEL_TEST_STAND_IN(820DED20)  // ModelParts::BindSlot12Set
QEL_TEST_STAND_IN(820DEED8)  // ModelParts::BindSlot13Set
