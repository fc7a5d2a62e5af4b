// The built functions the suite's tests record (CMakeLists.txt).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8211E1C0)  // UiMovie::UiMovie
QEL_TEST_STAND_IN(8211A9E8)  // UiMovie::InitAnimationLists
QEL_TEST_STAND_IN(8211E798)  // UiMovie::LoadFile
QEL_TEST_STAND_IN(8211E160)  // UiMovie::~UiMovie
QEL_TEST_STAND_IN(825A6880)  // operator new
QEL_TEST_STAND_IN(825A9B58)  // free
QEL_TEST_STAND_IN(82295330)  // VirtualFree
QEL_TEST_STAND_IN(8209DB20)  // Archive::Cancel
QEL_TEST_STAND_IN(8259D798)  // UiMovie::SetRenderer
QEL_TEST_STAND_IN(8211ABA8)  // UiMovie::ResetPose
QEL_TEST_STAND_IN(8211E1B8)  // UiMovie::Update
QEL_TEST_STAND_IN(8211DF20)  // UiMovie::StopNamed
QEL_TEST_STAND_IN(820A08A0)  // ShaderLibrary::LoadAll
QEL_TEST_STAND_IN(8210ADF8)  // Text::Load
QEL_TEST_STAND_IN(8210AE38)  // Text::Shutdown
QEL_TEST_STAND_IN(82116DB0)  // DataTables::Create
QEL_TEST_STAND_IN(82117240)  // DataTables::RequestLoads
QEL_TEST_STAND_IN(82116FB0)  // DataTables::Destroy
QEL_TEST_STAND_IN(820C9960)  // Params::Init
QEL_TEST_STAND_IN(820CC2A8)  // Params::RequestTables
QEL_TEST_STAND_IN(820C9D90)  // Params::Free
QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
