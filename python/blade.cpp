// Edits of the blade and the section display for the Python module.
#include "blade.h"

#include <cmath>
#include <sstream>

#include "format/utf8.h"
#include "model/aero/span.h"
#include "model/bend/twist_transfer.h"
#include "model/geometry/blade_edits.h"
#include "model/geometry/blade_outline.h"
#include "text/console.h"
#include "text/section_report.h"

namespace dravik::python {

namespace {

// The blade edits need a blade: a rotor defined by its stations, a design
// or a restart file.
void requireBlade(const RotorState &s) {
  // The test is negated so that a NaN tip radius also fails it. A rotor with a positive tip radius
  // but no stations is refused as well.
  if (!(s.geometry.tipRadius > 0.0f && s.geometry.stationCount >= 1))
    refuse("Must define rotor geometry first");
}

// The transfer status becomes a refusal with its own message, so a caller only ever receives the
// tip deflection of a finished transfer.
float transferred(const TwistTransferResult &r) {
  if (r.status != TwistTransfer::Done) refuse(twistTransferRefusal(r.status));
  return r.tipDeg;
}

}  // namespace

void changeBladeAngle(Rotor &rotor, float deltaDeg) {
  rotor.call([&](auto &run) {
    requireBlade(run.s);
    // The model routine signals refusal by returning false, and the refusal then carries the
    // shared console wording.
    if (!dravik::changeBladeAngle(run.s.geometry, run.s.op, deltaDeg)) refuse(kAngleChangeRefused);
  });
}

void scaleChords(Rotor &rotor, float a, float b) {
  rotor.call([&](auto &run) {
    requireBlade(run.s);
    // The model routine returns 0 on success. Any other number it returns is quoted in the
    // refusal, ahead of "chords not changed".
    if (const int bad = dravik::scaleChords(run.s.geometry, run.s.op, a, b); bad != 0)
      refuse(std::string(kChordScaleRefused) + " " + std::to_string(bad) + ": chords not changed");
  });
}

void addTwist(Rotor &rotor, float tipDeg) {
  rotor.call([&](auto &run) {
    requireBlade(run.s);
    if (!addLinearTwist(run.s.geometry, run.s.op, tipDeg)) refuse(kTwistRefused);
  });
}

float addElasticTwist(Rotor &rotor) {
  // The lambda's value passes out through Rotor::call, so the deflection reaches Python only after
  // requireBlade and the transfer have both succeeded.
  return rotor.call([](auto &run) {
    requireBlade(run.s);
    return transferred(SETWORK(run.s.structure, run.s.geometry, run.s.op));
  });
}

float applyTwist(Rotor &rotor) {
  return rotor.call([](auto &run) {
    requireBlade(run.s);
    return transferred(SETSTAT(run.s.structure, run.s.geometry, run.s.op));
  });
}

void restoreStaticAngles(Rotor &rotor) {
  rotor.call([](auto &run) {
    requireBlade(run.s);
    dravik::restoreStaticAngles(run.s.geometry, run.s.op);
  });
}

void setPitchAxis(Rotor &rotor, float xOverC) {
  // The check runs before Rotor::call, so a NaN or infinite value never reaches the geometry. Any
  // finite value, even a negative one, is stored as given.
  if (!std::isfinite(xOverC)) refuse("pitch_axis must be a finite number");
  rotor.call([&](auto &run) { run.s.geometry.pitchAxis = xOverC; });
}

Outline outline(const Rotor &rotor, const std::string &view) {
  // Untwisted is only the starting value. Any string other than the three exact names is refused,
  // so "Axial" with a capital fails.
  BladeView v = BladeView::Untwisted;
  if (view == "axial")
    v = BladeView::Axial;
  else if (view == "lateral")
    v = BladeView::Lateral;
  else if (view != "untwisted")
    refuse("view must be 'axial', 'lateral' or 'untwisted', not '" + view + "'");
  // The state is read directly because the outline changes nothing. The view is checked first, so
  // a bad view name is reported even when there is no blade.
  const RotorState &s = rotor.state();
  requireBlade(s);
  Outline o;
  // Stations run from 1 to stationCount, and each of the three vectors gets one value per station,
  // so they always have equal length.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    float le = 0.0f, te = 0.0f;
    bladeEdges(s.geometry, v, i, le, te);
    o.radius.push_back(s.geometry.stationRadius(i));
    o.leadingEdge.push_back(le);
    o.trailingEdge.push_back(te);
  }
  return o;
}

void deleteSection(Rotor &rotor, float at) {
  rotor.call([&](auto &run) {
    SectionModel &m = run.s.section;
    // Deletion is refused with fewer than two sections, so the section list never becomes empty.
    if (m.span.count < 2) refuse("The only section cannot be deleted");
    int k = 0;
    // The match is an exact float comparison, so `at` must equal a stored radius. If two sections
    // share that radius, the later one is deleted.
    for (int j = 1; j <= m.span.count; ++j)
      if (m.span.list(j).radius == at) k = j;
    if (k == 0) {
      std::ostringstream w;
      w << "No section at r/R = " << at << ": the sections lie at";
      // The refusal lists every stored radius, e.g. "No section at r/R = 0.5: the sections lie at
      // 0.25, 0.75", so an exact value can be chosen.
      for (int j = 1; j <= m.span.count; ++j) w << (j > 1 ? ", " : " ") << m.span.list(j).radius;
      refuse(w.str());
    }
    dravik::deleteSection(m, k);
    // The remaining section data is copied back onto the stations. The operating point is then
    // marked unconverged, so no solution from the old sections is reused.
    copyCmToStations(run.s.geometry, m);
    run.s.op.converged = false;
  });
}

std::string sectionReport(Rotor &rotor, const std::optional<std::string> &path) {
  // The path is checked before Rotor::call, so a name with an embedded NUL is refused before any
  // file is touched.
  if (path && path->find('\0') != std::string::npos)
    refuse("File name with a NUL character not accepted");
  return rotor.call([&](auto &run) {
    const SectionModel &m = run.s.section;
    // The file is written first, and a failed open or close refuses before any text is returned.
    if (path) {
      OutFile f;
      if (!f.open(*path)) refuse("File  " + *path + " could not be created");
      writeSectionDisplay(f, m);
      if (!f.close()) refuse("Error writing file " + *path);
    }
    // An empty input stream and a string output stream let the Console render the display without
    // a terminal. The captured text passes through validUtf8 before it is returned.
    std::istringstream none;
    std::ostringstream shown;
    Console con(none, shown);
    writeSectionDisplay(con, m);
    return validUtf8(shown.str());
  });
}

}  // namespace dravik::python
