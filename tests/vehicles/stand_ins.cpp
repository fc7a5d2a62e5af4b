// Built callees of the vehicle functions that the tests replace with
// recording fakes: operator new and delete, the vehicle's and the car data's
// constructors, the array destructor iterator, the matrix from rows and the
// rigid body's point velocity and setters, the steering correction and the
// quaternion's x axis.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820AEF80)
QEL_TEST_STAND_IN(820900C0)
QEL_TEST_STAND_IN(820B68C0)
QEL_TEST_STAND_IN(820BFBB8)
QEL_TEST_STAND_IN(820B71E8)
QEL_TEST_STAND_IN(820B7238)
QEL_TEST_STAND_IN(820B6710)
QEL_TEST_STAND_IN(820B7500)
QEL_TEST_STAND_IN(820B9448)
QEL_TEST_STAND_IN(820B42C8)
QEL_TEST_STAND_IN(820BFD30)
QEL_TEST_STAND_IN(82293DF0)
// The car data's axle fill, unit conversion and chassis set-up, and the
// set-up values, which the set-up from the car entry calls.
QEL_TEST_STAND_IN(820AEE98)
QEL_TEST_STAND_IN(820AF018)
QEL_TEST_STAND_IN(820AF1C0)
QEL_TEST_STAND_IN(820C05C8)
// The collision object's placement at its body.
QEL_TEST_STAND_IN(820B7998)
// The vehicle's state from its body.
QEL_TEST_STAND_IN(820B13C8)
// The part upgrades, which the set-up from the car entry calls; the
// set-up from the car entry, the route response and the collision
// shape's current shape, which the vehicle build calls.
QEL_TEST_STAND_IN(820C0D28)
QEL_TEST_STAND_IN(820C27E8)
QEL_TEST_STAND_IN(820BFC48)
QEL_TEST_STAND_IN(820BAE38)
// The vehicle step, which the per-tick update calls.
QEL_TEST_STAND_IN(820B6498)
// The body's removal, which the records' destructor calls.
QEL_TEST_STAND_IN(820B0E70)
// The engine's torque curve, which the route-heading update asks.
QEL_TEST_STAND_IN(820B00C8)
// The traction control's level, which the vehicle build hands the car
// entry's byte +76.
QEL_TEST_STAND_IN(820B3C20)
// The route's slice point, which the placement on the route and the
// route-heading update ask.
QEL_TEST_STAND_IN(820F9768)
// The route's lane point, where the placement puts a car on its lane.
QEL_TEST_STAND_IN(820F8668)
// The route's walk to a distance back from its last index, where the
// placement puts a car behind the start.
QEL_TEST_STAND_IN(820FA8F8)
// The track position's update and placement, which the per-tick update and
// the placement on the route call.
QEL_TEST_STAND_IN(820F8470)
QEL_TEST_STAND_IN(820F8578)
// The race object's vehicle of a racer and the racer's position normalising,
// faked by the queries' and the update's tests.
QEL_TEST_STAND_IN(82170578)
QEL_TEST_STAND_IN(82170F90)
