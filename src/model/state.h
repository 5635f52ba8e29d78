// The rotor state: every quantity that outlives a single command, in one
// plain record, plus the run context that bundles it with the console and the
// values that prompts keep between commands. Fields follow the data
// dictionary of the program: angles in radians, lengths along the blade as
// fractions of the tip radius, velocities as fractions of the flight speed.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "model/advance_or_rpm.h"
#include "model/aero/section_set.h"
#include "numeric/farray.h"
#include "numeric/units.h"

namespace dravik {

// Array limits.
inline constexpr int IX = 40;         // blade stations
inline constexpr int JX = 62;         // last node of the extended radial grid
inline constexpr int NX = 32;         // harmonics of the Potential formulation
inline constexpr int ICASX = 50;      // stored operating cases
inline constexpr int NEWTX = 45;      // rows and columns of the Newton systems
inline constexpr int SLIPX = 40;      // points of an external slipstream profile
inline constexpr int NODEX = IX + 1;  // structural nodes
inline constexpr int FNAMEX = 255;    // longest file name taken from a prompt
static_assert(BLADEX == IX, "the station sections have one entry per blade station");

// Blade counts a rotor may have. The acoustic blade sum and the report's
// three-digit blade column are sized by it.
inline constexpr int32_t kMinBlades = 1;
inline constexpr int32_t kMaxBlades = 100;

// A tip radius whose square and cube (the scales of forces and moments)
// stay finite and do not underflow: inside about 2e-13 to 7e12 m.
inline bool tipRadiusInRange(float r) {
  const float r3 = r * r * r;
  return r3 >= std::numeric_limits<float>::min() && r3 <= std::numeric_limits<float>::max();
}

// A duct velocity ratio Vdisk/Vslipstream a duct can give: the far
// slipstream at most ten times faster or slower than the flow through the
// disk. Far outside it the pitch row of the Newton system degenerates.
inline bool ductRatioInRange(float r) { return r >= 0.1f && r <= 10.0f; }

// A speed of sound whose square stays a normal single-precision number,
// and with which the square of the flight Mach number of `flightSpeed`
// stays finite.
inline bool speedOfSoundInRange(float a, float flightSpeed) {
  const float a2 = a * a;
  const float m = flightSpeed / a;
  return a2 >= std::numeric_limits<float>::min() && a2 <= std::numeric_limits<float>::max() &&
         m * m <= std::numeric_limits<float>::max();
}

// Why a blade count cannot be taken; empty when it can.
inline std::string_view bladeCountFault(int32_t blades) {
  if (blades < kMinBlades) return "Number of blades must be at least 1";
  if (blades > kMaxBlades) return "Number of blades must not exceed 100";
  return {};
}

// Fixed-length, blank-padded text.
template <int N>
struct FText {
  char c[N];
  FText() { fill(' '); }
  void fill(char ch) {
    for (auto &x : c) x = ch;
  }
  // Copies s, cut to N characters or padded on the right with blanks.
  void assign(std::string_view s) {
    for (int i = 0; i < N; ++i)
      c[i] = i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : ' ';
  }
  std::string_view view() const { return std::string_view(c, N); }
  // The text without its trailing blanks.
  std::string_view trimmed() const {
    int n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return std::string_view(c, static_cast<size_t>(n));
  }
  bool blank() const { return trimmed().empty(); }
};

using Real = float;
using StationArray = FArray<float, 1, IX>;
using NodeArray = FArray<float, 1, NODEX>;
using GridArray = FArray<float, 0, JX>;
using StationMatrix = FArray2<float, 1, IX, 1, IX>;

// How the rotor's reports are labelled and laid out: the case name and the
// console's station stride (every station in files).
struct ReportSettings {
  int32_t consoleStationStride = 0;
  FText<32> caseName;
};

// The fluid: density, viscosity, speed of sound and the altitude they came from.
struct Fluid {
  float density = 0.0f;
  float viscosity = 0.0f;
  float speedOfSound = 0.0f;
  float altitudeKm = 0.0f;
  // An altitude is known for the case store: the fluid came from ATMO, or an
  // altitude was typed for it. Cleared when a fluid property is given directly.
  bool altitudeKnown = false;
};

// Rotor geometry: blade count, radii, stations, chord and blade angles.
struct RotorGeometry {
  int32_t bladeCount = 0;
  float bladeCountReal = 0.0f;
  float tipRadius = 0.0f;
  float hubRadiusRatio = 0.0f;
  float tipRadiusRatio = 0.0f;
  float outerRadiusRatio = 0.0f;
  int32_t stationCount = 0;
  int32_t wakeStationCount = 0;
  int32_t nxLimitCount = 0;
  float stationAngleStep = 0.0f;
  StationArray stationAngle;
  GridArray stationRadius;
  StationArray stationWidth;
  StationArray chord;
  StationArray bladeAngle;
  StationArray bladeAngleRef;
  float pitchAxis = 0.0f;
};

// Airfoil section model parameters and the stall angles derived from them.
struct SectionModel {
  float alphaZeroLift = 0.0f;
  float liftSlope = 0.0f;
  float clMax = 0.0f;
  float clMin = 0.0f;
  float clStallDelta = 0.0f;
  float alphaStallWidth = 0.0f;
  float alphaClMinLo = 0.0f;
  float alphaClMinHi = 0.0f;
  float alphaClMaxLo = 0.0f;
  float alphaClMaxHi = 0.0f;
  float cmConst = 0.0f;
  StationArray sectionCm;
  float cdMin = 0.0f;
  float clAtCdMin = 0.0f;
  float dCdDCl2 = 0.0f;
  float reynoldsRef = 0.0f;
  float reynoldsExp = 0.0f;
  bool aeroReflected = false;
  // The sections along the span; with one parametric section the fields
  // above describe every station.
  SectionSpan span;
};

// Which influence matrix inducedTanGam holds: none yet, the Graded Momentum
// one (GMINFL) or the Potential one (POTINFL).
enum class Influence : int32_t { None = 0, GradedMomentum = 1, Potential = 2 };

// The global equation of an operating point (Newton row II+1): a thrust,
// torque or power equal to prescribedValue, or the advance ratio held.
enum class Prescribed : int32_t { Thrust = 1, Torque = 2, Power = 3, AdvanceRatio = 4 };

// What the last equation (row II+3) holds fixed: the advance ratio, that is
// the rpm at the given flight speed (the blade angles move together), or the
// blade angles (the advance ratio moves).
enum class Held : int32_t { Rpm = 1, BladeAngle = 2 };

// The Newton system whose solution the state holds, as the operating-point
// driver's last pass converged it: what it prescribed and held, its
// formulation, and whether the Graded Momentum pass found the wake pitch by
// the free-wake iteration (a Potential pass holds that pitch). Known only
// for a solution of the driver; a design converges a system of its own.
struct PointSystem {
  bool known = false;
  Prescribed kind = Prescribed::AdvanceRatio;
  Held hold = Held::BladeAngle;
  Influence influence = Influence::None;
  bool freeWake = false;
};

// Operating condition and solution options.
struct OperatingPoint {
  float flightSpeed = 0.0f;
  float advanceRatio = 0.0f;
  float wakeAdvanceRatio = 0.0f;
  float wakePitchFactor = 0.0f;
  float bladeAngleChange = 0.0f;
  float prescribedValue = 0.0f;
  bool gradedMomentum = false;
  bool freeWake = false;
  bool ductOn = false;
  float ductVelRatio = 0.0f;
  Influence influenceKind = Influence::None;
  bool converged = false;
  // Digest of the inputs the converged solution was computed from
  // (solveInputsDigest, model/oper/driver.h): a solution is current only
  // while the inputs still give this digest.
  uint64_t solvedInputs = 0;
  // The system of the converged solution (sensitivities linearise it).
  PointSystem pointSystem;
};

// Flow imposed from outside the rotor: slipstream profile and nacelle velocities.
struct ExternalFlow {
  int32_t slipProfileCount = 0;
  FArray<float, 1, SLIPX> slipRadius;
  FArray<float, 1, SLIPX> slipAxialVel;
  FArray<float, 1, SLIPX> slipTanVel;
  FArray<float, 1, SLIPX> slipAxialSlope;
  FArray<float, 1, SLIPX> slipTanSlope;
  StationArray nacelleAxialVel;
  float wakeBodyRadius = 0.0f;
};

// Solution along the blade and in the far wake.
struct BladeSolution {
  StationArray gam;
  StationArray sectionCl;
  StationArray sectionCd;
  StationArray reynolds;
  FArray<bool, 1, IX> stalled;
  StationArray profileEfficiency;
  StationArray inducedTan;
  StationArray wakeRadius;
  StationArray wakeWidth;
  float wakeTipRadius = 0.0f;
  StationArray wakeInducedTan;
};

// Thrust, power and torque coefficients of the current solution.
struct Coefficients {
  float thrustCoef = 0.0f;
  float powerCoef = 0.0f;
  float torqueCoef = 0.0f;
  float thrustInv = 0.0f;
  float powerInv = 0.0f;
  float thrustVis = 0.0f;
  float powerVis = 0.0f;
  float pitchSumDen = 0.0f;
  float pitchSumNum = 0.0f;
};

// Newton systems, steps and sensitivities of the solvers; scratch between iterations.
struct SolverWorkspace {
  FArray2<float, 1, NEWTX, 1, NEWTX> newtonMatrix;
  FArray<float, 1, NEWTX> residual;
  FArray<float, 1, NEWTX> oldResidual;
  StationArray gamStep;
  float advStep = 0.0f;
  float adwStep = 0.0f;
  float bladeAngleStep = 0.0f;
  float pitchFactorStep = 0.0f;
  StationMatrix inducedTanGam;
  StationArray inducedTanAdw;
  StationMatrix wakeInducedTanGam;
  StationArray wakeInducedTanAdw;
  StationArray wakeInducedTanAdv;
  StationMatrix wakeRadiusGam;
  StationArray wakeRadiusAdw;
  StationArray wakeRadiusAdv;
  float pitchSumDenAdv = 0.0f;
  float pitchSumNumAdv = 0.0f;
  float pitchSumDenAdw = 0.0f;
  float pitchSumNumAdw = 0.0f;
  float thrustInvAdv = 0.0f;
  float powerInvAdv = 0.0f;
  float thrustInvAdw = 0.0f;
  float powerInvAdw = 0.0f;
  float thrustVisAdv = 0.0f;
  float powerVisAdv = 0.0f;
  float thrustVisAdw = 0.0f;
  float powerVisAdw = 0.0f;
  float thrustVisBeta = 0.0f;
  float powerVisBeta = 0.0f;
  StationArray pitchSumDenGam;
  StationArray pitchSumNumGam;
  StationArray thrustInvGam;
  StationArray powerInvGam;
  StationArray thrustVisGam;
  StationArray powerVisGam;
  // Potential set-up work area (kept apart from newtonMatrix for clarity).
  FArray2<float, 0, JX, 1, IX> unitResponse;
  GridArray potRhsAdw;
  GridArray potSweepCoef;
  FArray2<float, 1, JX, 1, NX> harmonicPotential;
};

// Design-point inputs and the blade angles saved around a re-twist.
struct DesignInputs {
  float desTipRadius = 0.0f;
  float desSpeed = 0.0f;
  AdvanceOrRpm desAdvanceOrRpm;  // design advance ratio or rpm
  float desHubRadius = 0.0f;
  float desWakeBodyRadius = 0.0f;
  float desThrust = 0.0f;
  float desPower = 0.0f;
  float desThrustCoef = 0.0f;
  float desPowerCoef = 0.0f;
  float desTipCl = 0.0f;
  float desHubCl = 0.0f;
  bool thrustPrescribed = false;
  bool powerPrescribed = false;
  StationArray savedBladeAngle;
  StationArray savedBladeAngleRef;
};

// Stored operating cases.
struct CaseStore {
  int32_t caseCount = 0;
  FArray<float, 1, ICASX> caseAdvRatio;
  FArray<float, 1, ICASX> caseTipAngle;
  FArray<float, 1, ICASX> caseSpeed;
  FArray<float, 1, ICASX> caseAltitude;
};

// Structural properties of the blade, its loads and its deflections.
struct StructuralData {
  bool structLoaded = false;
  // The deflection state is the last iterate of an EVAL that did not
  // converge (its report says so). Cleared by a converged EVAL and by CLR.
  bool deflectionUnconverged = false;
  StationArray eiEdgewise;
  StationArray eiFlapwise;
  StationArray eaAxial;
  StationArray gjTorsion;
  StationArray ekCoupling;
  StationArray massPerLength;
  StationArray twistInertia;
  StationArray massCenterX;
  StationArray elasticAxisX;
  StationArray fibreDistance;
  StationArray loadX, loadY, loadZ;
  StationArray momentLoadX, momentLoadY, momentLoadZ;
  StationArray loadXTz, loadZTx, loadZW;
  StationArray momentLoadZTx, momentLoadZW;
  NodeArray rotX, rotY, rotZ;
  NodeArray deflX, deflY, deflZ;
  NodeArray forceX, forceY, forceZ;
  NodeArray momentX, momentY, momentZ;
};


// The whole rotor state of one run. Each part is a plain record of its own; a
// routine takes the narrowest part (or parts) it needs, const where it only
// reads, and menu commands take the whole state through the run context.
struct RotorState {
  ReportSettings report;
  Fluid fluid;
  RotorGeometry geometry;
  SectionModel section;
  OperatingPoint op;
  ExternalFlow external;
  BladeSolution solution;
  Coefficients coef;
  DesignInputs design;
  CaseStore cases;
  StructuralData structure;
};

// Values that prompts keep from one command to the next. Each group belongs
// to the command module named in its comment; zero at program start.
struct KeptValues {
  // Top level: last far-wake body radius typed at WAKR, m.
  float wakeBodyRadiusM = 0.0f;
  // ARBI: last hub radius typed, m.
  float arbiHubRadius = 0.0f;
  // AERO LIFT: last zero-lift angle typed, degrees.
  float zeroLiftDeg = 0.0f;
  // OPER: current rpm, kept between ADVA, RPM and the prescribed-load commands.
  float rpm = 0.0f;
  // VLOA: weights of the axial and tangential velocities of a loaded profile.
  float slipAxialWeight = 0.0f;
  float slipTanWeight = 0.0f;
  // NOIS: observer position (m, aircraft-fixed) and section area / chord^2.
  float noiseX = 0.0f;
  float noiseY = 0.0f;
  float noiseZ = 0.0f;
  float noiseAreaRatio = 0.0f;
  // DESI: chord scaling factors A and B of SCAL, tip angle change of TWIS
  // (degrees) and the underrelaxation factor of OPTI.
  float chordScaleConst = 0.0f;
  float chordScaleLinear = 0.0f;
  float tipTwistDeg = 0.0f;
  float twistUnderrelax = 0.0f;
};

}  // namespace dravik
