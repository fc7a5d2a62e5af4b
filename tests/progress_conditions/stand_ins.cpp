// The built functions the suite fakes where a test binds them: the condition
// dispatcher, the object's full operations behind the "if created" entries,
// and the course route's Normalize and ToMainRoad and the AI path's branch
// masks.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82142820)  // ProgressConditions::Evaluate
QEL_TEST_STAND_IN(821430A0)  // ProgressConditions::ScanSaveRecords
QEL_TEST_STAND_IN(82143210)  // ProgressConditions::EvaluateRecord
QEL_TEST_STAND_IN(82143740)  // ProgressConditions::PlaceRivalsAround
QEL_TEST_STAND_IN(82143DC8)  // ProgressConditions::SortAvailable
QEL_TEST_STAND_IN(82143F90)  // ProgressConditions::PromoteUnlocked
QEL_TEST_STAND_IN(82144300)  // ProgressConditions::Refresh
QEL_TEST_STAND_IN(82144798)  // ProgressConditions::PlaceRecordsForMode
QEL_TEST_STAND_IN(820F9FE8)  // TrackRoute::Normalize
QEL_TEST_STAND_IN(820FA728)  // TrackRoute::ToMainRoad
QEL_TEST_STAND_IN(8213D378)  // AiPath::BranchMasksFor
