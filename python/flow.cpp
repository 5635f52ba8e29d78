// Slipstream profiles, the nacelle body and the far-wake displacement body
// for the Python module.
#include <cmath>
#include <sstream>

#include "io/nacelle_file.h"
#include "io/slipstream_file.h"
#include "model/geometry/nacelle.h"
#include "model/geometry/stations.h"
#include "model/oper/slipstream.h"
#include "program.h"
#include "text/console.h"

namespace dravik::python {

namespace {

// A path with an embedded NUL is refused before any file is opened. Every function here that takes
// a path checks it with this first.
void requireUsable(const std::string &path) {
  if (path.find('\0') != std::string::npos) refuse("File name with a NUL character not accepted");
}

// Copies the 1-based SlipProfile into three 0-based vectors of length p.n. With n of 0, all three
// are empty.
Profile profileOf(const SlipProfile &p) {
  Profile out;
  for (int k = 1; k <= p.n; ++k) {
    out.radius.push_back(p.radius(k));
    out.axial.push_back(p.axial(k));
    out.tangential.push_back(p.tangential(k));
  }
  return out;
}

// VLOA's checks and store, once the points are read: at least two points,
// increasing radii, weights within their ranges.
std::vector<std::string> storeWeighted(Rotor &rotor, SlipProfile w, float wa, float wt) {
  // Weights are checked before the points. The axial weight lies in 0 to 1, and the tangential
  // weight in -1 to 1, so a negative value reverses the swirl.
  if (!(wa >= 0.0f && wa <= 1.0f)) refuse("Axial velocity weight must lie between 0 and 1");
  if (!(wt >= -1.0f && wt <= 1.0f)) refuse("Tangential velocity weight must lie between -1 and 1");
  if (w.n < 2) refuse("New wake velocities not read: fewer than two points");
  // Finiteness is checked over every point before radiiIncrease, so a NaN radius is reported as
  // non-finite rather than as out of order.
  for (int k = 1; k <= w.n; ++k)
    if (!std::isfinite(w.radius(k)) || !std::isfinite(w.axial(k)) ||
        !std::isfinite(w.tangential(k)))
      refuse("slipstream profile values must be finite numbers");
  if (!radiiIncrease(w)) refuse("Profile radii must increase from line to line");
  // The points are scaled before storage. For example, wa = 0.5 turns an axial velocity of 4 into
  // 2, and wt = -1 flips every tangential value's sign.
  for (int k = 1; k <= w.n; ++k) {
    w.axial(k) = wa * w.axial(k);
    w.tangential(k) = wt * w.tangential(k);
  }
  return rotor.call([&](auto &run) {
    RotorState &s = run.s;
    std::vector<std::string> msgs;
    // The warning appears only when the store already holds a profile of two or more points.
    if (s.external.slipProfileCount >= 2)
      msgs.push_back("*** Current slipstream profiles overwritten");
    // The external flow is copied first, so a spline failure in storeSlipstream puts the old
    // profiles back before refusing.
    const ExternalFlow before = s.external;
    if (const SplineStatus st = storeSlipstream(s.external, w); st != SplineStatus::Ok) {
      s.external = before;
      refuse(std::string(splineFailure(st)));
    }
    // The weights are recorded in run.kept only after the store succeeds.
    run.kept.slipAxialWeight = wa;
    run.kept.slipTanWeight = wt;
    return msgs;
  });
}

NacelleOutcome applyNacelle(Rotor &rotor, const NacelleBody &body) {
  return rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (!rotorPresent(s)) refuse("Must define rotor geometry first");
    StationArray u;
    // Velocities go into the scratch array u and reach the external flow only after the status and
    // far-wake checks pass, so a refused body leaves the stored values untouched.
    const NacelleResult r = nacelleVelocities(body, s.geometry, s.op.ductVelRatio, u);
    switch (r.status) {
      case NacelleStatus::Ok:
        break;
      case NacelleStatus::NegativeReferenceArea:
        refuse("Nacelle reference area must not be negative");
      case NacelleStatus::NotFinite:
        refuse("Nacelle velocity not finite at station " + std::to_string(r.station));
      case NacelleStatus::ReversedFlow:
        refuse("Nacelle velocities reverse the flow at station " + std::to_string(r.station));
    }
    // The candidate velocities and body radius are tested together before anything is stored.
    if (!farWakeFinite(s.geometry, s.op, u, r.bodyRadius, s.op.ductVelRatio))
      refuse("Nacelle reference area out of range: far wake not finite");
    for (int i = 1; i <= s.geometry.stationCount; ++i) s.external.nacelleAxialVel(i) = u(i);
    s.external.wakeBodyRadius = r.bodyRadius;
    // The far wake is recomputed from the new velocities and body radius. The operating point is
    // then marked unconverged because its inflow has changed.
    FARWAKE(s.geometry, s.op, s.external, s.solution, run.work);
    s.op.converged = false;
    NacelleOutcome out;
    // The outcome reads back the stored values, one velocity per station from 1 to stationCount.
    out.bodyRadius = s.external.wakeBodyRadius;
    for (int i = 1; i <= s.geometry.stationCount; ++i)
      out.velocity.push_back(s.external.nacelleAxialVel(i));
    out.messages = rotor.messages();
    return out;
  });
}

}  // namespace

Profile slipstream(Rotor &rotor, const std::optional<std::string> &path) {
  if (path) requireUsable(*path);
  return rotor.call([&](auto &run) {
    const RotorState &s = run.s;
    // The developed slipstream is built from the current solution, so a zero tip radius or an
    // unconverged operating point is refused.
    if (s.geometry.tipRadius == 0.0f || !s.op.converged)
      refuse("Must define operating point first.");
    SlipProfile p;
    developedSlipstream(s.geometry, s.op, s.external, s.solution, p);
    // The file is written only after the profile is computed. A failed open or close refuses, and
    // the profile is then not returned.
    if (path) {
      OutFile f;
      if (!f.open(*path))
        refuse("File  " + *path + " could not be created\nSlipstream profiles not saved");
      writeSlipProfile(f, p);
      if (!f.close())
        refuse("File  " + *path +
               " could not be written completely\nSlipstream profile file is incomplete");
    }
    return profileOf(p);
  });
}

Profile externalSlipstream(const Rotor &rotor) {
  const RotorState &s = rotor.state();
  Profile out;
  // The stored profile is read without Rotor::call. With a count of 0, as after clearSlipstream,
  // all three vectors are empty.
  for (int k = 1; k <= s.external.slipProfileCount; ++k) {
    out.radius.push_back(s.external.slipRadius(k));
    out.axial.push_back(s.external.slipAxialVel(k));
    out.tangential.push_back(s.external.slipTanVel(k));
  }
  return out;
}

std::vector<std::string> setSlipstream(Rotor &rotor, const Profile &p, float axialWeight,
                                       float tangentialWeight) {
  // Lengths are checked against each other and against SLIPX before the copy, so the 1-based
  // indices 1..n never exceed SLIPX.
  if (p.radius.size() != p.axial.size() || p.radius.size() != p.tangential.size())
    refuse("r, axial and tangential must have the same length");
  if (p.radius.size() > static_cast<size_t>(SLIPX))
    refuse("at most " + std::to_string(SLIPX) + " profile points");
  SlipProfile w;
  w.n = static_cast<int>(p.radius.size());
  for (int k = 1; k <= w.n; ++k) {
    // The vectors are 0-based and SlipProfile is 1-based, so point k comes from element k - 1.
    w.radius(k) = p.radius[static_cast<size_t>(k - 1)];
    w.axial(k) = p.axial[static_cast<size_t>(k - 1)];
    w.tangential(k) = p.tangential[static_cast<size_t>(k - 1)];
  }
  return storeWeighted(rotor, w, axialWeight, tangentialWeight);
}

std::vector<std::string> loadSlipstream(Rotor &rotor, const std::string &path, float axialWeight,
                                        float tangentialWeight) {
  requireUsable(path);
  InFile f;
  SlipProfile w;
  const bool opened = f.open(path);
  // A failed read closes the opened file before refusing. Only ReadStatus::Error is treated as a
  // failure here.
  if (!opened || readSlipProfile(f, w) == ReadStatus::Error) {
    if (opened) f.close();
    // The points that are read then pass the same weight, count, finiteness and ordering checks as
    // setSlipstream.
    refuse("File read error\nNew wake velocities not read");
  }
  f.close();
  return storeWeighted(rotor, w, axialWeight, tangentialWeight);
}

void clearSlipstream(Rotor &rotor) {
  // Only the count is cleared. With it below 2, the next store gives no overwrite warning.
  rotor.call([](auto &run) { run.s.external.slipProfileCount = 0; });
}

NacelleOutcome setNacelleFile(Rotor &rotor, const std::string &path) {
  requireUsable(path);
  InFile f;
  // Open and read failures get separate messages. The file is closed before the read status is
  // checked.
  if (!f.open(path)) refuse("Nacelle data file OPEN error");
  NacelleBody body;
  const ReadStatus read = readNacelleFile(f, body);
  f.close();
  // Any status other than Ok is refused here, whereas loadSlipstream refuses only Error.
  if (read != ReadStatus::Ok) refuse("Nacelle data file READ error");
  return applyNacelle(rotor, body);
}

NacelleOutcome setNacelle(Rotor &rotor, float diskX, float referenceArea,
                          const std::vector<float> &x, const std::vector<float> &area) {
  if (x.size() != area.size()) refuse("x and area must have the same length");
  // At most kNacellePairs pairs fit the body arrays. An empty list goes on with a pair count of 0.
  if (x.size() > static_cast<size_t>(kNacellePairs))
    refuse("at most " + std::to_string(kNacellePairs) + " (x, area) pairs");
  NacelleBody body;
  body.diskPosition = diskX;
  body.referenceArea = referenceArea;
  body.pairCount = static_cast<int>(x.size());
  for (int k = 1; k <= body.pairCount; ++k) {
    body.position(k) = x[static_cast<size_t>(k - 1)];
    body.area(k) = area[static_cast<size_t>(k - 1)];
  }
  return applyNacelle(rotor, body);
}

void setWakeRadius(Rotor &rotor, float radiusM) {
  rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (!rotorPresent(s)) refuse("Must define rotor geometry first");
    // The negated test also refuses a NaN radius.
    if (!(radiusM >= 0.0f)) refuse("Displacement body radius must not be negative");
    // The radius becomes a fraction of the tip radius before the far-wake check. For example, 0.3
    // m on a 1.5 m tip gives 0.2.
    if (!farWakeFinite(s.geometry, s.op, s.external.nacelleAxialVel, radiusM / s.geometry.tipRadius,
                       s.op.ductVelRatio))
      refuse("Displacement body radius too large");
    // The metres value is kept in run.kept, while the external flow stores the fraction of the tip
    // radius.
    run.kept.wakeBodyRadiusM = radiusM;
    s.external.wakeBodyRadius = radiusM / s.geometry.tipRadius;
    // The far wake is recomputed from the current nacelle velocities and the new radius.
    FARWAKE(s.geometry, s.op, s.external, s.solution, run.work);
  });
}

}  // namespace dravik::python
