// The rest of the program for the Python module: structures, acoustics,
// slipstream profiles, the nacelle and the wake body, the case list and the
// advance-ratio sweep. Each call works on one Rotor through Rotor::call, uses
// the model, io and text layers only, raises std::invalid_argument with the
// console's words for what the console would refuse, and leaves the rotor as
// it was when it refuses or fails.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/bend/structure.h"
#include "rotor.h"

namespace dravik::python {

// A rotor is defined once it has a tip radius and at least one station.
inline bool rotorPresent(const RotorState &s) {
  return s.geometry.tipRadius > 0.0f && s.geometry.stationCount >= 1;
}

// ---- Structures (BEND) ----

// Properties given as arrays: "radius" (m) and the ten columns of a
// properties file by name (propertyKeys, in file order).
using PropertyColumns = std::map<std::string, std::vector<float>>;

// A property column's name and what it holds, with its unit.
struct PropertyKey {
  const char *name;
  const char *meaning;
};
const std::array<PropertyKey, 10> &propertyKeys();

struct BendResult {
  bool converged = false;
  int iterations = 0;
  std::vector<std::string> messages;
  float mass = 0.0f, inertia = 0.0f;  // one blade: kg, kg m^2
  // Per station (r/R at the station's centre; displacements and twist from
  // its inner node, as the report shows them).
  std::vector<float> radius;                    // r/R
  std::vector<float> u, w;                      // axial and tangential displacement, m
  std::vector<float> twist;                     // elastic twist, degrees
  std::vector<float> mz, mx, torsion, tension;  // N m, N m, N m, N
  std::vector<float> ex, ez, ey, emax, shear;   // strains / 1e3
  std::string report;                           // as the console prints it
  std::string fileReport;                       // as BEND WRIT writes it
};

// BEND READ (from a file, or from arrays) and EVAL at the present solution.
BendResult bend(Rotor &rotor, const std::optional<std::string> &path,
                const std::optional<PropertyColumns> &columns);
// BEND READ alone: the properties (from a file or from arrays) placed on
// the blade stations, for the next bend(); the blade's mass (kg) and
// rotational inertia (kg m^2). Needs no operating point.
BladeMass loadStructure(Rotor &rotor, const std::optional<std::string> &path,
                        const std::optional<PropertyColumns> &columns);
// CLR: the deflection state set to zero.
void bendReset(Rotor &rotor);

// ---- Acoustics (NOIS) ----

struct NoiseResult {
  std::vector<std::string> messages;
  float bladePassage = 0.0f;            // s
  std::vector<float> time, pressure;    // s, Pa over one blade passage
  std::vector<int> harmonic;            // 1..16
  std::vector<float> frequency;         // Hz: harmonic x blades x rpm / 60
  std::vector<float> amplitude, phase;  // Pa (peak), rad
  std::vector<float> level;             // dB re 20 uPa of the peak amplitude, as printed
  std::vector<float> levelRms;          // dB re 20 uPa of the rms pressure
  std::vector<bool> silent;             // no level: rounding, not sound
  std::string table;                    // the levels as the console prints them
};

NoiseResult noise(Rotor &rotor, const std::array<float, 3> &observer, float areaRatio);

// ---- Slipstream (VSAV, VLOA, VCLR), nacelle (NACE), wake body (WAKR) ----

struct Profile {
  std::vector<float> radius, axial, tangential;  // m, m/s, m/s
};

// The developed slipstream of the present solution (VSAV), also written to
// `path` when given.
Profile slipstream(Rotor &rotor, const std::optional<std::string> &path);
// The stored external slipstream (empty when there is none).
Profile externalSlipstream(const Rotor &rotor);
// VLOA from arrays or from a profile file, weighted; returns the messages.
std::vector<std::string> setSlipstream(Rotor &rotor, const Profile &p, float axialWeight,
                                       float tangentialWeight);
std::vector<std::string> loadSlipstream(Rotor &rotor, const std::string &path, float axialWeight,
                                        float tangentialWeight);
void clearSlipstream(Rotor &rotor);

struct NacelleOutcome {
  float bodyRadius = 0.0f;      // far-wake displacement body radius, r/R
  std::vector<float> velocity;  // u/U at the blade stations
  std::vector<std::string> messages;
};
NacelleOutcome setNacelleFile(Rotor &rotor, const std::string &path);
NacelleOutcome setNacelle(Rotor &rotor, float diskX, float referenceArea,
                          const std::vector<float> &x, const std::vector<float> &area);
// WAKR: the far-wake displacement body radius in metres.
void setWakeRadius(Rotor &rotor, float radiusM);

// ---- Geometry between the stations (INTE) ----

struct Interpolated {
  std::vector<float> radius;    // r/R as given
  std::vector<float> chordM;    // chord, m
  std::vector<float> angleDeg;  // static blade angle, degrees
  std::vector<std::string> messages;
};
// With a path, the table INTE saves is written there as well.
Interpolated interpolate(Rotor &rotor, const std::vector<float> &radii,
                         const std::optional<std::string> &path);

// ---- Case list (ADDC, CASE, CLRC) and the advance-ratio sweep ----

struct CaseTable {
  std::vector<float> advanceRatio, tipAngleDeg, speed, altitudeKm;
};
CaseTable cases(const Rotor &rotor);
void addCase(Rotor &rotor, std::optional<float> altitudeKm);
void clearCases(Rotor &rotor);
Result recallCase(Rotor &rotor, int k);

struct SweepResult {
  std::vector<std::string> messages;
  std::vector<float> advanceRatio;   // lambda = V / (Omega R)
  std::vector<float> thrust, power;  // 2 CT / pi and 2 CP / pi as the sweep plots them
  std::vector<float> efficiency;
  bool windmill = false;  // signs turned: power out, thrust as drag
};
SweepResult sweep(Rotor &rotor, const std::array<float, 3> &advanceRatio, bool overwriteCases,
                  std::optional<float> altitudeKm);

}  // namespace dravik::python
