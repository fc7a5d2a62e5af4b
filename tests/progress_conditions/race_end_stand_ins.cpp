// The built functions the race end's test fakes: the condition dispatcher,
// the rules fixture's registration callees, the race end's observed callees and the course
// route's operations.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82142820)  // ProgressConditions::Evaluate
QEL_TEST_STAND_IN(821698B0)  // RaceProgress::Create
QEL_TEST_STAND_IN(821648E0)  // RaceProgress::Reset
QEL_TEST_STAND_IN(82164B50)  // the next step's message
QEL_TEST_STAND_IN(82104F68)  // the save block's store
QEL_TEST_STAND_IN(82115190)  // the career result
QEL_TEST_STAND_IN(82112DB0)  // RaceData::SetUpFromItem
QEL_TEST_STAND_IN(82163440)  // the progress record's placing
QEL_TEST_STAND_IN(82171978)  // the racers' placing for the start
QEL_TEST_STAND_IN(820FF958)  // RaceData::Word8
QEL_TEST_STAND_IN(820F9FE8)  // TrackRoute::Normalize
QEL_TEST_STAND_IN(820FA728)  // TrackRoute::ToMainRoad
QEL_TEST_STAND_IN(8213D378)  // AiPath::BranchMasksFor
