// Structural loads and deflections of a blade for the Python module: the
// properties from a file or from arrays, placed on the blade stations, and
// the beam solution at the present operating point.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "format/utf8.h"
#include "io/structural.h"
#include "model/bend/structure.h"
#include "program.h"
#include "text/bend_report.h"

namespace dravik::python {

namespace {

// The order is significant: entry c-1 names property column c of a StructuralTable. The names are
// the dict keys accepted by tableOf, and the texts are their labels.
constexpr std::array<PropertyKey, STRPROPS> kPropertyKeys = {{
    {"ei_edgewise", "EI edgewise, N m^2"},
    {"ei_flapwise", "EI flapwise, N m^2"},
    {"ea", "EA, N"},
    {"gj", "GJ, N m^2"},
    {"ek", "extension-torsion coupling EK, N m"},
    {"mass_per_length", "kg/m"},
    {"twist_inertia", "twisting inertia per length, kg m"},
    {"mass_center_xc", "mass centre x/c"},
    {"elastic_axis_xc", "elastic axis x/c"},
    {"fibre_distance", "outer-fibre distance, m"},
}};

// The table of property arrays given by name, checked as the file reader
// checks a file: at least two stations, radii that do not decrease (a
// repeat starts a segment, not at the ends), every value physical.
StructuralTable tableOf(const PropertyColumns &cols) {
  // Unknown names are checked first, so a misspelt key is reported as unknown rather than as a
  // missing column.
  const auto &keys = propertyKeys();
  for (const auto &[name, values] : cols) {
    bool known = name == "radius";
    for (const auto &k : keys) known = known || name == k.name;
    if (!known) refuse("unknown property column '" + name + "'");
  }
  // Returns a reference into `cols`, so no column is copied, and it refuses when the name is
  // absent.
  const auto column = [&](const std::string &name) -> const std::vector<float> & {
    const auto it = cols.find(name);
    if (it == cols.end()) refuse("property column '" + name + "' missing");
    return it->second;
  };
  const std::vector<float> &r = column("radius");
  // Accepts between 2 and STRFILEX stations.
  if (r.size() < 2) refuse("At least two complete stations are needed.");
  if (r.size() > static_cast<size_t>(STRFILEX))
    refuse("EILOAD: Array overflow.  Too many radial stations.");
  StructuralTable t;
  t.count = static_cast<int>(r.size());
  // The table is 1-based, while the vectors are read at k-1.
  for (int k = 1; k <= t.count; ++k) {
    t.radius(k) = r[static_cast<size_t>(k - 1)];
    if (!std::isfinite(t.radius(k))) refuse("radius must be a finite number");
  }
  // For example, radii 0.2, 0.5, 0.5, 1.0 pass, because the repeat at k=3 starts a new segment.
  // Radii 0.2, 0.2, 0.6 fail at k=2, and any decrease fails wherever it occurs.
  for (int k = 2; k <= t.count; ++k)
    if (t.radius(k) < t.radius(k - 1) ||
        ((k == 2 || k == t.count) && t.radius(k) == t.radius(k - 1)))
      refuse("Radii must increase; a repeated radius may only separate two segments.");
  // Every property must be given with as many values as there are radii, and each value is checked
  // as it is stored. The station number in the message is 1-based.
  for (int c = 1; c <= STRPROPS; ++c) {
    const std::vector<float> &v = column(keys[static_cast<size_t>(c - 1)].name);
    if (v.size() != r.size())
      refuse("property column '" + std::string(keys[static_cast<size_t>(c - 1)].name) +
             "' must have as many values as radius");
    for (int k = 1; k <= t.count; ++k) {
      t.property(k, c) = v[static_cast<size_t>(k - 1)];
      if (!propertyPhysical(c, t.property(k, c)))
        refuse(std::string(propertyName(c)) + " not physical at file station " + std::to_string(k));
    }
  }
  return t;
}

StructuralTable tableFromFile(const std::string &path) {
  // The name is rejected before anything is opened.
  if (path.find('\0') != std::string::npos) refuse("File name with a NUL character not accepted");
  InFile f;
  if (!f.open(path)) refuse("File  " + path + " not found");
  StructuralTable t;
  const StructuralFileResult r = readStructuralFile(f, t);
  // The file is closed before its status is examined, so every refusal below leaves it closed.
  f.close();
  if (r.status == StructuralFileStatus::NotPhysical)
    refuse(std::string(propertyName(r.column)) + " not physical at file station " +
           std::to_string(r.station) + "\nFile  " + path + " has incompatible format");
  if (!r.ok())
    refuse(std::string(structuralFileReason(r.status)) + "\nFile  " + path +
           " has incompatible format");
  return t;
}

// The properties of `table` placed on the blade stations (BEND READ), or a
// refusal in the console's words with the properties left as they were.
BladeMass placeProperties(RotorState &s, const StructuralTable &table) {
  const PropertyFitResult fit = fitStructuralProperties(s.geometry, table, s.structure);
  // Only Ok breaks out of the switch: every other case ends in a refusal, so structLoaded is set
  // only after a successful fit.
  switch (fit.status) {
    case PropertyFit::Ok:
      break;
    case PropertyFit::NotCovered: {
      // snprintf truncates rather than overrunning if the message ever exceeds 120 characters.
      char words[120];
      std::snprintf(words, sizeof words,
                    "File radii must cover the blade stations, r/R from %.4f to %.4f",
                    static_cast<double>(s.geometry.stationRadius(1)),
                    static_cast<double>(s.geometry.stationRadius(s.geometry.stationCount)));
      refuse(words);
    }
    case PropertyFit::SplineFailed:
      refuse(std::string(splineFailure(fit.spline)));
    case PropertyFit::Overflow:
      refuse("The properties overflow at the blade stations.");
    case PropertyFit::NotPhysical:
      refuse("Interpolated properties not physical at blade station " +
             std::to_string(fit.station));
  }
  s.structure.structLoaded = true;
  return fit.mass;
}

std::optional<StructuralTable> propertyTable(const std::optional<std::string> &path,
                                             const std::optional<PropertyColumns> &columns) {
  // When neither is given, nullopt is returned: bend then uses the properties already loaded,
  // while loadStructure refuses.
  if (path && columns) refuse("give properties as a file name or as arrays, not both");
  return path      ? std::optional(tableFromFile(*path))
         : columns ? std::optional(tableOf(*columns))
                   : std::nullopt;
}

}  // namespace

const std::array<PropertyKey, STRPROPS> &propertyKeys() { return kPropertyKeys; }

BendResult bend(Rotor &rotor, const std::optional<std::string> &path,
                const std::optional<PropertyColumns> &columns) {
  // The file or arrays are read and checked before the rotor is entered, so a bad input is refused
  // before any state is touched.
  const std::optional<StructuralTable> table = propertyTable(path, columns);
  return rotor.call([&](auto &run) {
    RotorState &s = run.s;
    if (!(s.geometry.tipRadius > 0.0f && s.geometry.stationCount >= 1))
      refuse("Must define rotor geometry first");
    if (!s.op.converged) refuse("No operating point calculated yet");
    // This snapshot lets every failure path below restore both the properties and the deflections
    // that existed before the call.
    const auto before = std::make_unique<StructuralData>(s.structure);
    const auto putBack = [&] { s.structure = *before; };
    BendResult out;
    if (table) placeProperties(s, *table);
    // With no table given and none loaded earlier, the call is refused, and putBack first undoes
    // anything placeProperties changed.
    if (!s.structure.structLoaded) {
      putBack();
      refuse("Structural properties not available");
    }
    auto sys = std::make_unique<BeamSystem>();
    const StructResult r = STCALC(aeroInputs(s), s.structure, *sys, run.sink);
    out.iterations = r.iterations;
    // A failed or non-finite solution is returned rather than refused, so the iteration history
    // and the reason still reach the caller, and the state is restored first.
    if (!r.solved() || !structReportFinite(s)) {
      // No deflection to show: the rotor keeps the properties and
      // deflections it had before the call.
      auto msgs = rotor.messages();
      if (r.status == StructStatus::SingularBlock)
        msgs.push_back("Singular A block, i = " + std::to_string(r.where));
      msgs.push_back(r.solved() ? "Structural loads out of range: previous deflections kept"
                                : "Structural solution failed: previous deflections kept");
      putBack();
      out.messages = std::move(msgs);
      return out;
    }
    // A solution that is solved but has a status other than Converged keeps its deflections,
    // flagged as unconverged.
    s.structure.deflectionUnconverged = r.status != StructStatus::Converged;
    out.converged = !s.structure.deflectionUnconverged;
    const BladeMass m = bladeMassInertia(s.geometry, s.structure);
    out.mass = m.mass;
    out.inertia = m.inertia;
    for (int i = 1; i <= s.geometry.stationCount; ++i) {
      const StructuralLoadRow a = structuralLoadRow(s, i);
      const StructuralStrainRow b = structuralStrainRow(s.geometry, s.structure, i);
      out.radius.push_back(s.geometry.stationRadius(i));
      // The deflections are scaled by the tip radius: 0.01 with a tip radius of 1.5 gives 0.015.
      out.u.push_back(a.u * s.geometry.tipRadius);
      out.w.push_back(a.w * s.geometry.tipRadius);
      out.twist.push_back(a.twist);
      out.mz.push_back(a.mz);
      out.mx.push_back(a.mx);
      out.torsion.push_back(a.torsion);
      out.tension.push_back(a.tension);
      out.ex.push_back(b.ex);
      out.ez.push_back(b.ez);
      out.ey.push_back(b.ey);
      out.emax.push_back(b.emax);
      out.shear.push_back(b.shear);
    }
    out.messages = rotor.messages();  // the iteration history
    // Two reports are produced: the file text lists every station (stride 1), and the console text
    // uses the configured stride, captured from a console with empty input. Only the console text
    // passes through validUtf8.
    TextImage file;
    STRREPT(s, file, 1);
    std::istringstream none;
    std::ostringstream shown;
    Console con(none, shown);
    STRREPT(s, con, s.report.consoleStationStride);
    const std::string text = shown.str();
    out.report = validUtf8(text);
    out.fileReport = file.text;
    return out;
  });
}

BladeMass loadStructure(Rotor &rotor, const std::optional<std::string> &path,
                        const std::optional<PropertyColumns> &columns) {
  const std::optional<StructuralTable> table = propertyTable(path, columns);
  // Loading needs properties, unlike bend, which can reuse those already placed.
  if (!table) refuse("give the properties: a file name or a dict of arrays");
  return rotor.call([&](auto &run) {
    if (!(run.s.geometry.tipRadius > 0.0f && run.s.geometry.stationCount >= 1))
      refuse("Must define rotor geometry first");
    return placeProperties(run.s, *table);
  });
}

void bendReset(Rotor &rotor) {
  rotor.call([](auto &run) {
    // Clears the structural data for the present station count, and clears the unconverged flag as
    // well.
    STRCLEAR(run.s.structure, run.s.geometry.stationCount);
    run.s.structure.deflectionUnconverged = false;
  });
}

}  // namespace dravik::python
