// The torque split and the drivetrain, natively, with their overrides. Values
// are held as the guest's floating-point registers hold them and every
// operation is one guest instruction's rounding; the fused steps stay fused
// exactly where the translated forms fuse them.
#include "car_physics/drivetrain.h"

#include <bit>

#include "car_physics/car_data_layout.h"
#include "car_physics/flags.h"
#include "car_physics/guest_singles.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "guest/register_words.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace car_physics {
namespace {

namespace v = vehicle_record;
namespace d = drivetrain;
namespace cd = car_data;
namespace ax = axle_params;
using ppc_ops::Fabs;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmsubs;
using ppc_ops::Fmuls;
using ppc_ops::Fnmsubs;
using ppc_ops::Fsubs;

using vehicle_constants::kOne;
using vehicle_constants::kZero;

using guest_singles::Word;
using guest_singles::Single;
using guest_singles::PutSingle;
using guest_singles::PutWord;

// The share of the front axle, then the rest for the rear one.
void StoreShares(uint8_t* base, uint32_t vehicle, double one, double front) {
    // Both words come from one value, so the shares add up to one within single rounding: front
    // 0.3 leaves 0.7 for the rear.
    PutSingle(base, vehicle + d::kFrontShare, front);
    PutSingle(base, vehicle + d::kRearShare, Fsubs(one, front));
}

// The load sums of the front and the rear wheels; both one when there is no
// load to share.
void LoadSums(uint8_t* base, uint32_t vehicle, double one, double zero, double* front, double* rear) {
    const auto load = [&](uint32_t w) { return Single(base, vehicle + v::Wheel(w) + v::wheel::kLoad); };
    double lf = Fadds(load(0), load(1));
    double lr = Fadds(load(2), load(3));
    // Callers divide by the sum of the two loads, so a zero sum must not leave here. That includes
    // loads that cancel, such as 500 and -500. Returning one and one makes the axles count as
    // equally loaded.
    if ((lf == zero && lr == zero) || Fadds(lr, lf) == zero) lf = lr = one;
    *front = lf;
    *rear = lr;
}

uint32_t WheelAt(uint32_t vehicle, uint32_t w) { return vehicle + v::Wheel(w); }

}  // namespace

bool VehicleUpdateTorqueSplit(uint8_t* base, uint32_t vehicle) {
    const uint32_t car = Word(base, vehicle + v::kCarData);
    // The share is kept as a raw word as well as widened, because the raw word is what gets
    // stored. A car with a fixed split therefore receives the exact bits of its data.
    const uint32_t share_word = Word(base, car + cd::kFrontTorqueShare);
    const double s = ppc_ops::SingleBitsToDouble(share_word);
    const double one = Single(base, kOne);
    const double zero = Single(base, kZero);
    const double rest = Fsubs(one, s);
    // A share of exactly zero or one means one axle takes everything, so neither load nor gear can
    // change the split.
    const bool fixed = s == zero || rest == zero;
    const uint32_t layout = Word(base, vehicle + v::kDriveLayout);
    // Read as signed because reverse is -1. As an unsigned word it would pass the forward-gear
    // test.
    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + d::kGear));
    // The speed-sensitive transfer is the translated form's: decided before
    // any word is written.
    if (!fixed && layout == 2 && gear > 0) return false;

    QEL_LOG_ONCE("sub_820B2100 Vehicle::UpdateTorqueSplit");
    // The car data's own split is written first. Layouts the switch does not handle, such as 0 and
    // 1, keep it; the cases below overwrite it.
    PutWord(base, vehicle + d::kFrontShare, share_word);
    PutSingle(base, vehicle + d::kRearShare, rest);
    if (fixed) return true;
    const double half = Single(base, d::kHalf);
    double lf = 0.0, lr = 0.0;
    switch (layout) {
        case 2:
            // Reached only in neutral or reverse, since a forward gear with this layout has
            // already returned false.
            StoreShares(base, vehicle, one, s);
            break;
        case 3: {
            LoadSums(base, vehicle, one, zero, &lf, &lr);
            // e is the rear pair's part of the total load, used as the front share. Loads of 6000
            // front and 4000 rear give 1 - 0.6 = 0.4. With s = 0.3 the result is 0.4; with s =
            // 0.45 it is 0.45, because s wins whenever it exceeds e. Only e is capped at half,
            // never s.
            const double e = Fsubs(one, Fdivs(lf, Fadds(lr, lf)));
            const double front = s > e ? s : (half < e ? half : e);
            StoreShares(base, vehicle, one, front);
            break;
        }
        case 4:
        case 5: {
            // Outside the forward gears the car data's share stands and the wheel loads are not
            // read.
            double front = s;
            if (gear > 0) {
                LoadSums(base, vehicle, one, zero, &lf, &lr);
                const double fl = Fmuls(Fabs(lf), half);
                const double rl = Fmuls(Fabs(lr), half);
                const double n = Fadds(fl, rl);
                // Sums of 6000 front and 2000 rear give halves of 3000 and 1000, so the front
                // share is 1000 / 4000 = 0.25, then capped at half. The test is also false for a
                // NaN, which therefore ends as an even split instead of reaching the division.
                if (n > zero) {
                    front = Fdivs(rl, n);
                    if (half < front) front = half;
                } else {
                    front = half;
                }
            }
            StoreShares(base, vehicle, one, front);
            break;
        }
        default:
            break;
    }
    return true;
}

// Besides returning the sum, this leaves each wheel's torque in its block, where
// VehicleUpdateDrivenAxle reads it. It must therefore run on a driven axle before that function
// does. The axle argument is the index of the pair's first wheel: 0 for wheels 0 and 1, 2 for
// wheels 2 and 3.
double VehicleAxleReactionTorque(uint8_t* base, uint32_t vehicle, uint32_t axle) {
    QEL_LOG_ONCE("sub_820B3130 Vehicle::AxleReactionTorque");
    double sum = Single(base, kZero);
    // For the two highest values axle + 2 wraps round to 0 or 1. They return zero with no wheel
    // written.
    if (axle > 0xFFFFFFFDu) return sum;
    const double zero = sum;
    const double radius = Single(base, Word(base, vehicle + v::kWheelAxleData + 4 * axle) + ax::kWheelRadius);
    for (uint32_t w = axle; w != axle + 2; ++w) {
        const uint32_t wheel = WheelAt(vehicle, w);
        const double spin = Single(base, wheel + d::kWheelSpeed);
        // The brake acts against the spin, and a wheel at rest gets no brake term here. For a
        // wheel turning backwards with a brake of 500, a longitudinal force of 200 and a radius of
        // 0.3, t is 500 - 200 = 300 and the torque is 90.
        const double direction =
            spin == zero ? zero : (spin > zero ? Single(base, d::kReverseDirection) : Single(base, kOne));
        const double t = Fmsubs(direction, Fabs(Single(base, wheel + d::kBrakeRequest)),
                                Single(base, wheel + d::kLongitudinalForce));
        const double q = Fmuls(radius, t);
        PutSingle(base, wheel + d::kReactionTorque, q);
        sum = Fadds(q, sum);
    }
    return sum;
}

void VehicleUpdateFreeAxle(uint8_t* base, uint32_t vehicle, uint32_t axle) {
    QEL_LOG_ONCE("sub_820B3010 Vehicle::UpdateFreeAxle");
    const uint32_t record = Word(base, vehicle + v::kWheelAxle + 4 * axle);
    // The record holds the inertia of the whole axle; half of it belongs to each wheel.
    const double inertia = Fmuls(Single(base, record + d::kAxleInertia), Single(base, d::kHalf));
    const double inverse = Fdivs(Single(base, kOne), inertia);
    const double radius = Single(base, Word(base, vehicle + v::kWheelAxleData + 4 * axle) + ax::kWheelRadius);
    const double dt = Single(base, vehicle + v::kSubstepTime);
    // The same wrap-around guard as in VehicleAxleReactionTorque. It stands after the reads but
    // before the first write, so such an index changes nothing.
    if (axle > 0xFFFFFFFDu) return;
    const double zero = Single(base, kZero);
    for (uint32_t w = axle; w != axle + 2; ++w) {
        const uint32_t wheel = WheelAt(vehicle, w);
        // The road force slows a wheel it pushes against, hence the negation: angular acceleration
        // is -(force * radius) / inertia.
        const double alpha = Fmuls(ppc_ops::Fneg(Fmuls(Single(base, wheel + d::kLongitudinalForce), radius)), inverse);
        const double spun = Fmadds(alpha, dt, Single(base, wheel + d::kWheelSpeed));
        PutSingle(base, wheel + d::kWheelSpeed, spun);
        const double brake = Fabs(Single(base, wheel + d::kBrakeRequest));
        // The brake brings the wheel to rest but never reverses it.
        const double stop = Fmuls(Fmuls(dt, Fmuls(brake, radius)), inverse);
        // Zero is the default, so a brake strong enough to stop the wheel in this sub-step leaves
        // it at rest. With a stop of 3, a speed of 10 becomes 7, -10 becomes -7, and 2 becomes 0.
        double rolled = zero;
        if (spun > zero) {
            if (spun > stop) rolled = Fsubs(spun, stop);
        } else if (spun < zero) {
            if (ppc_ops::Fneg(stop) > spun) rolled = Fadds(stop, spun);
        }
        PutSingle(base, wheel + d::kWheelSpeed, rolled);
        PutSingle(base, wheel + d::kWheelMomentum, Fmuls(rolled, inertia));
        // The force used comes from the speed the brake really removed, so it can be below the
        // request. With inertia 1, radius 0.3, dt 0.01 and a request of 1000, the brake could
        // remove 3; a wheel at 2 loses only 2, which is about 667 before the share is applied.
        // Without a brake request the word keeps its earlier value.
        if (brake > zero) {
            const double torque = Fdivs(Fmuls(Fdivs(Fsubs(rolled, spun), dt), inertia), radius);
            PutSingle(base, wheel + d::kBrakeForceUsed, Fabs(Fmuls(torque, Single(base, wheel + d::kBrakeShare))));
        }
    }
}

// The demanded acceleration is the sum of the two wheels' accelerations, not their mean. The
// split, the locked case and the slipping case each preserve that sum; only the brake hold may
// change it. The wheels' reaction torques must already be stored by VehicleAxleReactionTorque.
void VehicleUpdateDrivenAxle(uint8_t* base, uint32_t vehicle, uint32_t axle, double acceleration, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B31D0 Vehicle::UpdateDrivenAxle");
    const uint32_t record = Word(base, vehicle + v::kWheelAxle + 4 * axle);
    const uint32_t params = Word(base, vehicle + v::kWheelAxleData + 4 * axle);
    const double half = Single(base, d::kHalf);
    const double zero = Single(base, kZero);
    const double inertia = Fmuls(Single(base, record + d::kAxleInertia), half);
    const uint32_t acc_at = scratch - d::kAccelerationWords;
    const uint32_t wheel_at = scratch - d::kWheelAddressWords;
    const uint32_t lock_at = scratch - d::kLockWords;
    const uint32_t wheels[2] = {WheelAt(vehicle, axle), WheelAt(vehicle, axle + 1)};
    // The stack words mirror the locals for the guest's memory; the arithmetic here never reads
    // them back. These four are written even when the no-drive path returns early, while the
    // acceleration words are not.
    PutWord(base, lock_at, 0);
    PutWord(base, lock_at + 4, 0);
    PutWord(base, wheel_at, wheels[0]);
    PutWord(base, wheel_at + 4, wheels[1]);
    const double radius = Single(base, params + ax::kWheelRadius);
    const uint32_t mean_at = vehicle + v::kDrivenWheelSpeed;

    // Written as a negated "greater than" so that a NaN demand also takes this path.
    if (!(Fabs(acceleration) > Single(base, d::kNoDrive))) {
        // No drive: a braked wheel is held, an unbraked one keeps its spin.
        for (const uint32_t wheel : wheels) {
            if (Single(base, wheel + d::kBrakeRequest) == zero) continue;
            PutSingle(base, wheel + d::kWheelSpeed, zero);
            PutSingle(base, wheel + d::kWheelMomentum, zero);
            // The decay applies once per braked wheel, so two braked wheels apply the factor
            // twice. VehicleUpdateDrivetrain clears the mean beforehand, so it can be non-zero
            // here only after another driven axle has added its speed.
            const double mean = Single(base, mean_at);
            PutSingle(base, mean_at, mean == zero ? zero : Fmuls(mean, Single(base, d::kBrakeDecay)));
        }
        return;
    }

    const double ramp = Single(base, vehicle + v::kThrottle) > zero ? Single(base, params + ax::kLockRampOn)
                                                                    : Single(base, params + ax::kLockRampOff);
    // The torque the differential can carry across: a preload plus a part that grows with the
    // drive torque. Inertia 2, acceleration 100, ramp 0.3 and preload 40 give 200 * 0.3 + 40 =
    // 100.
    const double lock_torque =
        Fmadds(Fabs(Fmuls(inertia, acceleration)), ramp, Single(base, params + ax::kLockPreload));
    const double kl = Fabs(Single(base, wheels[0] + d::kOpenWeight));
    const double kr = Fabs(Single(base, wheels[1] + d::kOpenWeight));
    const double tl = Single(base, wheels[0] + d::kReactionTorque);
    const double tr = Single(base, wheels[1] + d::kReactionTorque);
    double al, ar;
    // With both weights zero the general formula would divide by zero, so the demand is halved
    // instead.
    if (kl == zero && kr == zero) {
        al = ar = Fmuls(acceleration, half);
    } else {
        // Solves for the open split in which dl * kl equals dr * kr while al + ar stays the
        // demand. With no reaction torque, weights 1 and 3, inertia 2 and a demand of 100, t is
        // 600, al is 600 / 2 / 4 = 75 and ar is 25. The drive torques are then 150 and 50, so the
        // wheel with the smaller weight gets more.
        const double t = Fnmsubs(tr, kr, Fmadds(tl, kl, Fmuls(Fmuls(kr, inertia), acceleration)));
        al = Fdivs(Fdivs(t, inertia), Fadds(kr, kl));
        ar = Fsubs(acceleration, al);
    }
    const double dl = Fmsubs(al, inertia, tl);
    const double dr = Fmsubs(ar, inertia, tr);
    const double adl = Fabs(dl), adr = Fabs(dr);
    const double high = adl > adr ? adl : adr;
    const double low = adr < adl ? adr : adl;
    // Compares magnitudes only; the signs of dl and dr play no part. Torques of 150 and 50 leave a
    // gap of 100, and a lock torque of exactly 100 is not enough to lock.
    const double gap = Fsubs(high, low);
    const double dt = Single(base, vehicle + v::kSubstepTime);
    double acc[2];
    if (lock_torque > gap) {
        // Locked: both wheels end the sub-step at the same speed.
        PutWord(base, record + d::kAxleLocked, 1);
        // Setting w0 + (a - x) * dt equal to w1 + x * dt gives x = (a * dt + w0 - w1) / (2 * dt),
        // the form computed here with kSubstepScale as the divisor's factor. Speeds of 10 and 12,
        // a = 600 and dt = 0.01 give x = 200 and 400 for the other wheel; both end at 14.
        const double x = Fdivs(Fsubs(Fmadds(dt, acceleration, Single(base, wheels[0] + d::kWheelSpeed)),
                                     Single(base, wheels[1] + d::kWheelSpeed)),
                               Fmuls(Single(base, d::kSubstepScale), dt));
        acc[1] = x;
        acc[0] = Fsubs(acceleration, x);
    } else {
        const double h = Fmuls(lock_torque, half);
        double dl2, dr2;
        // When both torques have the same sign, half the lock torque moves from the larger to the
        // smaller. Torques of 150 and 50 with a lock torque of 60 become 120 and 80. What one
        // wheel loses the other gains, so the demand is still met.
        if ((adl > adr) == (dl > zero)) {
            dl2 = Fsubs(dl, h);
            dr2 = Fadds(dr, h);
        } else {
            dl2 = Fadds(dl, h);
            dr2 = Fsubs(dr, h);
        }
        const double inverse = Fdivs(Single(base, kOne), inertia);
        acc[0] = Fmuls(Fadds(tl, dl2), inverse);
        acc[1] = Fmuls(Fadds(tr, dr2), inverse);
    }
    PutSingle(base, acc_at + 4, acc[1]);
    PutSingle(base, acc_at, acc[0]);

    // Brake hold, twice: a wheel whose spin would change sign, or a braked
    // wheel at rest that the demand cannot turn, locks at zero and passes
    // its surplus to the other wheel without reversing it.
    bool locked[2] = {false, false};
    // The second pass is needed because locking the right wheel changes the left wheel's
    // acceleration after the left one was tested.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 2; ++i) {
            if (locked[i]) continue;
            const uint32_t wheel = wheels[i];
            const double spin = Single(base, wheel + d::kWheelSpeed);
            double spun = Fmadds(dt, acc[i], spin);
            // The first test needs no brake: any wheel that would cross zero is held there. For a
            // wheel already at rest that product is zero, so the second test decides by comparing
            // the brake's angular acceleration with the demand.
            const bool lock = zero > Fmuls(spun, spin) ||
                              (spin == zero && Fdivs(Fmuls(Fabs(Single(base, wheel + d::kBrakeRequest)), radius),
                                                     inertia) > Fabs(acc[i]));
            if (!lock) continue;
            locked[i] = true;
            PutWord(base, lock_at + 4 * i, 1);
            spun = zero;
            // The part of the acceleration beyond what brings the wheel exactly to rest. A speed
            // of 2, an acceleration of -300 and dt 0.01 need -200 to stop, leaving -100.
            const double excess = Fsubs(acc[i], Fdivs(Fsubs(spun, spin), dt));
            const double q = acc[1 - i];
            // The surplus always reduces the other wheel's acceleration in size, whatever the
            // signs. With an excess of -100, 500 becomes 400 and -500 becomes -400. An
            // acceleration of 50 would turn into -50, so the next test sets it to zero.
            double n = Fmuls(q, excess) > zero ? Fsubs(q, excess) : Fadds(excess, q);
            if (Fmuls(q, n) <= zero) n = zero;
            acc[1 - i] = n;
            PutSingle(base, acc_at + 4 * (1 - i), n);
        }
    }

    for (int i = 0; i < 2; ++i) {
        const uint32_t wheel = wheels[i];
        const double brake = Fmuls(Fabs(Single(base, wheel + d::kBrakeRequest)), radius);
        // The old speed must be read before the store below, because the brake force is worked out
        // from the change. A wheel that entered at rest, or has no brake request, keeps its
        // earlier brake force word.
        const double spin = Single(base, wheel + d::kWheelSpeed);
        const double spun = locked[i] ? zero : Fmadds(acc[i], dt, spin);
        PutSingle(base, wheel + d::kWheelSpeed, spun);
        PutSingle(base, wheel + d::kWheelMomentum, Fmuls(spun, inertia));
        if (brake > zero && !(spin == zero)) {
            const double spent =
                Fmsubs(Fdivs(Fsubs(spun, spin), dt), inertia, Fsubs(Fabs(Fmuls(acc[i], inertia)), brake));
            PutSingle(base, wheel + d::kBrakeForceUsed,
                      Fabs(Fmuls(Fdivs(spent, radius), Single(base, wheel + d::kBrakeShare))));
        }
    }

    const double sum = Fadds(Single(base, wheels[0] + d::kWheelSpeed), Single(base, wheels[1] + d::kWheelSpeed));
    const double mean = Single(base, mean_at);
    // Zero marks a mean that no axle has filled yet. A first axle at 10 and 12 stores 11; a second
    // at 14 and 16 then stores (15 + 11) / 2 = 13.
    PutSingle(base, mean_at, mean == zero ? Fmuls(sum, half) : Fmuls(Fmadds(sum, half, mean), half));
}

double VehicleUpdateDrivetrain(uint8_t* base, uint32_t vehicle, uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B4778 Vehicle::UpdateDrivetrain");
    const uint32_t car = Word(base, vehicle + v::kCarData);
    const double one = Single(base, kOne);
    const double zero = Single(base, kZero);
    PutWord(base, vehicle + v::kDrivetrain2200, Word(base, vehicle + v::kDrivetrain2196));

    const int32_t gear = static_cast<int32_t>(Word(base, vehicle + d::kGear));
    const double ratio = Single(base, vehicle + d::kTotalRatio);
    const double clutch = Single(base, vehicle + d::kClutch);
    double engaged = zero;  // e: the clutch's closed part
    double g = ratio;
    // In neutral or with the clutch fully open, engaged stays zero and the engine and wheels move
    // independently. Otherwise the clutch value is squared: 0.5 gives 0.25 engaged and 0.75 open.
    // Reverse flips the sign of the ratio, which carries through every coupled term below.
    if (gear != 0 && !(clutch == zero)) {
        engaged = Fmuls(clutch, clutch);
        if (gear == -1) g = ppc_ops::Fneg(ratio);
    }
    const double open = Fsubs(one, engaged);
    const double half = Single(base, d::kHalf);
    const uint32_t layout = Word(base, vehicle + v::kDriveLayout);

    double r0 = 0.0, r2 = 0.0, front_inertia = 0.0, rear_inertia = 0.0, reaction = 0.0, inertia = 0.0;
    if (layout >= 2) {
        // The reaction torques come first for every driven axle, since VehicleUpdateDrivenAxle
        // later reads the per-wheel words stored by this call. With two-wheel drive the other axle
        // is finished here by VehicleUpdateFreeAxle.
        r0 = VehicleAxleReactionTorque(base, vehicle, 0);
        r2 = VehicleAxleReactionTorque(base, vehicle, 2);
        front_inertia = Fmuls(Single(base, vehicle + d::kFrontInertia), half);
        PutSingle(base, scratch + d::kFrontInertiaWord, front_inertia);
        rear_inertia = Fmuls(Single(base, vehicle + d::kRearInertia), half);
        PutSingle(base, scratch + d::kRearInertiaWord, rear_inertia);
    } else if (layout == 1) {
        VehicleUpdateFreeAxle(base, vehicle, 0);
        reaction = VehicleAxleReactionTorque(base, vehicle, 2);
        inertia = Fmuls(Single(base, vehicle + d::kRearInertia), half);
    } else {
        reaction = VehicleAxleReactionTorque(base, vehicle, 0);
        VehicleUpdateFreeAxle(base, vehicle, 2);
        inertia = Fmuls(Single(base, vehicle + d::kFrontInertia), half);
    }

    const double ie = Fadds(Single(base, car + cd::kEngineInertia), Single(base, car + cd::kEngineInertia2));
    const double scale = Single(base, d::kSubstepScale);
    // The mean from the previous sub-step has to be read before it is cleared. Without the
    // clearing, the driven axles would average their new speeds with the old one.
    const double mean = Fmuls(Single(base, vehicle + v::kDrivenWheelSpeed), scale);
    PutSingle(base, vehicle + v::kDrivenWheelSpeed, zero);  // the driven axles fill it again
    const double te = Single(base, vehicle + d::kEngineTorque);
    const double we = Single(base, vehicle + d::kEngineAngularSpeed);
    const double dt = Single(base, vehicle + v::kSubstepTime);

    double x;     // the engine side's acceleration
    double last;  // the acceleration the last driven axle received
    if (layout < 2) {
        // The engine acceleration that would close the speed difference between engine and wheels
        // within one sub-step.
        const double slip = Fdivs(Fmsubs(Fmuls(mean, g), half, we), dt);
        const double wheel_side = Fmuls(inertia, scale);
        const double free = Fdivs(reaction, wheel_side);
        const double coupled = Fmadds(Fmuls(ie, g), g, wheel_side);
        // Follows from engine acceleration = ac * g + slip, with the torque left after turning the
        // engine's inertia driving the wheels. With te 200, ie 0.2, g 10, slip 0, reaction -400
        // and wheel_side 20, coupled is 40, ac is (2000 - 400) / 40 = 40 and x is 400.
        const double ac = Fdivs(Fmadds(Fnmsubs(slip, ie, te), g, reaction), coupled);
        x = Fmadds(ac, g, slip);
        // Blends the coupled and the free motion by clutch engagement. At 0.25 engaged, a coupled
        // 40 and a free -20 give 10 - 15 = -5.
        last = Fmadds(free, open, Fmuls(ac, engaged));
        VehicleUpdateDrivenAxle(base, vehicle, layout == 1 ? 2 : 0, last, scratch);
    } else {
        const double sf = Single(base, vehicle + d::kFrontShare);
        const double sr = Single(base, vehicle + d::kRearShare);
        const double inv_f = Fdivs(one, front_inertia);
        const double inv_r = Fdivs(one, rear_inertia);
        // The two axles' accelerations added together, as if the engine's own inertia took no
        // torque; k below accounts for that part.
        const double p = Fmadds(Fmadds(Fmuls(sf, te), g, r0), inv_f, Fmuls(Fmadds(Fmuls(sr, te), g, r2), inv_r));
        const double q = Fmadds(p, dt, Fmuls(mean, scale));
        const double engine_scale = Single(base, d::kEngineScale);
        const double num = Fmsubs(q, g, Fmuls(we, engine_scale));
        const double k = Fmuls(Fmadds(inv_f, sf, Fmuls(inv_r, sr)), ie);
        const double den = Fmuls(Fmadds(Fmuls(k, g), g, engine_scale), dt);
        // x is chosen so that, after the sub-step, engine speed times engine_scale equals g times
        // the scaled wheel speed, with p lowered by k * g * x for the torque the engine's inertia
        // absorbs.
        x = Fdivs(num, den);
        // The torque that reaches the axles once the engine's own acceleration is paid for; the
        // front and rear shares then divide it.
        const double gt = Fmuls(Fnmsubs(x, ie, te), g);
        const double a0 = Fmadds(Fmuls(Fmadds(gt, sf, r0), inv_f), engaged, Fmuls(Fmuls(inv_f, r0), open));
        VehicleUpdateDrivenAxle(base, vehicle, 0, a0, scratch);
        last = Fmadds(Fmuls(Fmadds(gt, sr, r2), inv_r), engaged, Fmuls(Fmuls(inv_r, r2), open));
        // The rear runs after the front because its acceleration is the one returned, and because
        // it averages its speed into the mean the front stored. Both calls use the same stack
        // words, so the rear's remain.
        VehicleUpdateDrivenAxle(base, vehicle, 2, last, scratch);
    }

    const double ae = Fmadds(Fdivs(te, ie), open, Fmuls(x, engaged));
    const double we1 = Fmadds(ae, dt, we);
    // The momentum uses the speed before limiting, while the angular speed stored further down is
    // the limited one.
    PutSingle(base, vehicle + v::kEngineMomentum, Fmuls(ie, we1));

    const double max_speed = Single(base, car + cd::kMaxEngineSpeed);
    const double idle = Single(base, car + cd::kIdleEngineSpeed);
    const double to_angular = Single(base, d::kRpmToAngular);
    // Idle and top speeds are fractions of the maximum engine speed, so idle is multiplied by the
    // maximum before conversion to angular speed.
    const double lo = Fmuls(Fmuls(idle, max_speed), to_angular);
    const double hi = Fmuls(max_speed, to_angular);
    const double held = lo > we1 ? lo : (hi < we1 ? hi : we1);
    double n = Fmuls(Single(base, d::kSpeedFraction), Fdivs(held, max_speed));
    PutSingle(base, vehicle + d::kEngineSpeed, n);
    const double top = Single(base, car + cd::kTopEngineSpeed);
    // A second limit, now on the fraction itself: it also applies the top speed, which the angular
    // limits above do not use.
    if (idle > n) {
        n = idle;
    } else if (top < n) {
        n = top;
    }
    PutSingle(base, vehicle + d::kEngineSpeed, n);
    const double rpm = Fmuls(max_speed, n);
    PutSingle(base, vehicle + d::kEngineRpm, rpm);
    // Rebuilt from the limited rpm, so the next sub-step starts from a speed inside the idle and
    // top limits.
    PutSingle(base, vehicle + d::kEngineAngularSpeed, Fmuls(to_angular, rpm));
    const double smoothing = std::bit_cast<double>(guest::load_be<uint64_t>(base, d::kRpmSmoothing));
    const double blended = Fmadds(rpm, Single(base, d::kEngineScale), Single(base, vehicle + v::kSmoothedEngineRpm));
    // The factor is a double, so the product is formed in double precision and rounded to single
    // once. A single-precision factor could change the last bits.
    PutSingle(base, vehicle + v::kSmoothedEngineRpm, ppc_ops::Frsp(ppc_ops::Fmul(smoothing, blended)));
    return last;
}

namespace {

using guest::Low;

void AdaptUpdateTorqueSplit(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // Falling back works because a false return has written nothing and ctx.r3 is unchanged, so
    // the translated form starts from the original state.
    if (!VehicleUpdateTorqueSplit(base, Low(ctx.r3))) __imp__sub_820B2100(ctx, base);
}

void AdaptUpdateDrivetrain(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // The scratch base is where the translated frame would begin, so the stack words land at the
    // same addresses. With r1 at 0x1000 it is 0xF50, and the driven axle's lock words start at
    // 0xF20.
    ctx.f1 = VehicleUpdateDrivetrain(base, Low(ctx.r3), Low(ctx.r1) - drivetrain::kFrame);
}

}  // namespace
}  // namespace car_physics

// Two entry points are registered here; VehicleUpdateDrivetrain calls the axle functions directly.
QEL_OVERRIDE(sub_820B2100, native_car_physics, (&car_physics::AdaptUpdateTorqueSplit))
QEL_OVERRIDE(sub_820B4778, native_car_physics, (&car_physics::AdaptUpdateDrivetrain))
