// Stand-ins for the built functions the energy suite fakes.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82163C50)  // RaceRules::UpdateRacerDistance
QEL_TEST_STAND_IN(82162E08)  // RaceRules::CountRacerTime
QEL_TEST_STAND_IN(82164090)  // RaceRules::CheckSplit
QEL_TEST_STAND_IN(82164F08)  // RaceRules::CountHits
QEL_TEST_STAND_IN(82164E18)  // RaceRules::CheckGoal
QEL_TEST_STAND_IN(82164228)  // RaceRules::CheckContacts
QEL_TEST_STAND_IN(821650A0)  // RaceRules::DrainTrailers
QEL_TEST_STAND_IN(821653E8)  // RaceRules::CheckRivalEnergy
QEL_TEST_STAND_IN(82162D80)  // RaceRules::RankRacers
QEL_TEST_STAND_IN(8213A140)  // AiDrivers::ClearAll
QEL_TEST_STAND_IN(820FFF50)  // RaceSetups::Lookup
QEL_TEST_STAND_IN(82162330)  // RaceRules::SetUpCourse
QEL_TEST_STAND_IN(821635D0)  // RaceRules::SetUpProgress
QEL_TEST_STAND_IN(82104D40)  // the racers' start snapshot
QEL_TEST_STAND_IN(820FA9D0)  // TrackRoute::PathDistance
QEL_TEST_STAND_IN(82162F78)  // RaceRules::SectionsLinked
