// Python bindings of the rest of the program: structures, acoustics,
// slipstream profiles, nacelle and wake body, the case list and the sweep.
#include <cmath>

#include "bindings.h"
#include "blade.h"
#include "program.h"

namespace dravik::python {

namespace {

// Used here for the int vectors of harmonics and case numbers. Built from a size and a pointer
// with no base object, the array copies the data, so the vector may be destroyed afterwards.
template <typename T>
py::array_t<T> plainArray(const std::vector<T> &v) {
  return py::array_t<T>(static_cast<py::ssize_t>(v.size()), v.data());
}

// std::vector<bool> packs its bits and has no data(), so each element is written one at a time
// through the unchecked view.
py::array_t<bool> boolArray(const std::vector<bool> &v) {
  py::array_t<bool> out(static_cast<py::ssize_t>(v.size()));
  auto w = out.mutable_unchecked<1>();
  for (size_t k = 0; k < v.size(); ++k) w(static_cast<py::ssize_t>(k)) = v[k];
  return out;
}

using Column = std::pair<const char *, py::object>;

// Python dicts keep insertion order, so the columns appear in the order listed; a repeated name
// would keep its last value.
py::dict columns(std::initializer_list<Column> cols) {
  py::dict d;
  for (const auto &[name, value] : cols) d[name] = value;
  return d;
}

// These keys must match the names listed where columnProperties binds BendResult, since each
// property looks up its column here by name.
py::dict bendColumns(const BendResult &b) {
  return columns({{"r_over_R", toArray(b.radius)},
                  {"u_m", toArray(b.u)},
                  {"w_m", toArray(b.w)},
                  {"twist_deg", toArray(b.twist)},
                  {"Mz_Nm", toArray(b.mz)},
                  {"Mx_Nm", toArray(b.mx)},
                  {"torsion_Nm", toArray(b.torsion)},
                  {"tension_N", toArray(b.tension)},
                  {"Ex_1e3", toArray(b.ex)},
                  {"Ez_1e3", toArray(b.ez)},
                  {"Ey_1e3", toArray(b.ey)},
                  {"Emax_1e3", toArray(b.emax)},
                  {"shear_1e3", toArray(b.shear)}});
}

py::dict noiseColumns(const NoiseResult &r) {
  return columns({{"harmonic", plainArray(r.harmonic)},
                  {"frequency_Hz", toArray(r.frequency)},
                  {"amplitude_Pa", toArray(r.amplitude)},
                  {"phase_rad", toArray(r.phase)},
                  {"level_peak_dB", toArray(r.level)},
                  {"level_rms_dB", toArray(r.levelRms)},
                  {"silent", boolArray(r.silent)}});
}

py::dict profileColumns(const Profile &p) {
  return columns({{"r_m", toArray(p.radius)},
                  {"axial_m_s", toArray(p.axial)},
                  {"tangential_m_s", toArray(p.tangential)}});
}

py::dict caseColumns(const CaseTable &t) {
  std::vector<int> n;
  // Case numbers start at 1, as recall_case counts them: three stored cases give 1, 2 and 3.
  for (size_t k = 1; k <= t.advanceRatio.size(); ++k) n.push_back(static_cast<int>(k));
  return columns({{"case", plainArray(n)},
                  {"advance_ratio", toArray(t.advanceRatio)},
                  {"tip_angle_deg", toArray(t.tipAngleDeg)},
                  {"speed_m_s", toArray(t.speed)},
                  {"altitude_km", toArray(t.altitudeKm)}});
}

py::dict sweepColumns(const SweepResult &r) {
  std::vector<float> j;
  // J is derived from each advance ratio through advanceJ, one value per point, so the two columns
  // have the same length.
  for (float lam : r.advanceRatio) j.push_back(advanceJ(lam));
  return columns({{"advance_ratio", toArray(r.advanceRatio)},
                  {"J", toArray(j)},
                  {"thrust_2CT_over_pi", toArray(r.thrust)},
                  {"power_2CP_over_pi", toArray(r.power)},
                  {"efficiency", toArray(r.efficiency)}});
}

// The properties argument of bend and load_structure: a file name, a dict
// of arrays, or None.
std::pair<std::optional<std::string>, std::optional<PropertyColumns>> propertiesArgument(
    const py::object &properties) {
  // A str becomes a file name, and a dict becomes columns keyed by its names, each value going
  // through FloatArray::ensure and fromArray with errors labelled "property column". None gives
  // two empty optionals, and anything else is a TypeError. Keys are not checked against a known
  // set here.
  if (py::isinstance<py::str>(properties)) return {properties.cast<std::string>(), std::nullopt};
  if (py::isinstance<py::dict>(properties)) {
    PropertyColumns c;
    for (auto item : properties.cast<py::dict>())
      c[item.first.cast<std::string>()] =
          fromArray(FloatArray::ensure(item.second), "property column");
    return {std::nullopt, std::move(c)};
  }
  if (!properties.is_none()) throw py::type_error("properties: a file name or a dict of arrays");
  return {};
}

// Each column of a table as a read-only array property of its class.
template <typename T, typename F>
void columnProperties(py::class_<T> &cls, F &&table, std::initializer_list<const char *> names,
                      const char *units) {
  // The key is copied into each lambda as a std::string, and the table function is copied by
  // value. Every access rebuilds the whole dict and picks one column, so a listed name missing
  // from the table's keys raises a KeyError only when it is read.
  for (const char *name : names) {
    const std::string key = name;
    cls.def_property_readonly(
        name,
        [table, key](const T &v) -> py::object {
          const py::dict d = table(v);
          return d[key.c_str()];
        },
        units);
  }
  // to_dataframe hands the same dict to dataFrame, so its columns match the properties.
  cls.def(
      "to_dataframe", [table](const T &v) { return dataFrame(table(v)); },
      "the table as a pandas DataFrame, units in the column names (needs python3-pandas)");
  cls.def(
      "as_dict", [table](const T &v) { return table(v); }, "the columns as a dict of arrays");
}

}  // namespace

// Each result class is registered on the module before the Rotor methods that return it, so
// pybind11 can convert those results to Python.
void bindProgram(py::module_ &m, py::class_<Rotor> &rotor) {
  // ---- Structures ----
  py::class_<BendResult> bend(m, "BendResult",
                              "Structural loads and deflections of one blade (BEND EVAL): per "
                              "station, displacements in m, elastic twist in degrees, moments in "
                              "N m, tension in N and strains in thousandths; the blade's mass "
                              "(kg) and rotational inertia (kg m^2)");
  bend.def_readonly("converged", &BendResult::converged,
                    "the Newton iteration met its tolerance (otherwise its last iterate)")
      .def_readonly("iterations", &BendResult::iterations, "Newton iterations of the beam solution")
      .def_readonly("messages", &BendResult::messages, "the iteration history and notes")
      .def_readonly("mass", &BendResult::mass, "blade mass, kg")
      .def_readonly("inertia", &BendResult::inertia, "rotational inertia of one blade, kg m^2")
      .def(
          "report",
          [](const BendResult &b, bool everyStation) {
            // Both strings were filled by the bend call; this only picks one of them.
            return everyStation ? b.fileReport : b.report;
          },
          py::kw_only(), py::arg("every_station") = false,
          "the report as the console prints it, or (every_station) as BEND WRIT writes it");
  columnProperties(bend, bendColumns,
                   {"r_over_R", "u_m", "w_m", "twist_deg", "Mz_Nm", "Mx_Nm", "torsion_Nm",
                    "tension_N", "Ex_1e3", "Ez_1e3", "Ey_1e3", "Emax_1e3", "shear_1e3"},
                   "per-station array");
  rotor
      .def(
          "bend",
          [](Rotor &r, py::object properties) {
            // propertiesArgument reads Python objects, so it runs while the GIL is held. The
            // release then covers only the C++ bend and ends with the lambda, before pybind11
            // converts the BendResult.
            const auto [path, cols] = propertiesArgument(properties);
            py::gil_scoped_release release;
            return dravik::python::bend(r, path, cols);
          },
          py::arg("properties") = py::none(),
          "structural loads and deflections at the present solution (BEND READ and EVAL). "
          "properties: a structural properties file, or a dict of arrays 'radius' (m), "
          "'ei_edgewise', 'ei_flapwise' (N m^2), 'ea' (N), 'gj' (N m^2), 'ek' (N m), "
          "'mass_per_length' (kg/m), 'twist_inertia' (kg m), 'mass_center_xc', "
          "'elastic_axis_xc' (x/c), 'fibre_distance' (m); None uses the properties read "
          "before. Returns a BendResult; a failed solve keeps the deflections as they were")
      .def(
          "load_structure",
          [](Rotor &r, py::object properties) {
            const auto [path, cols] = propertiesArgument(properties);
            // Unlike bend, this lambda does not release the GIL, so the whole load runs while
            // holding it.
            const BladeMass m = loadStructure(r, path, cols);
            py::dict d;
            d["mass"] = m.mass;
            d["inertia"] = m.inertia;
            return d;
          },
          py::arg("properties"),
          "structural properties placed on the blade stations for the next bend() (BEND READ "
          "alone; no operating point needed): a file name, or a dict of arrays as bend() takes "
          "them. Returns the blade's 'mass' (kg) and rotational 'inertia' (kg m^2); a refused "
          "file or table (ValueError) keeps the properties held before")
      .def("bend_reset", &bendReset, "zero the structural deflections (BEND CLR)")
      .def("apply_twist", &applyTwist,
           "static blade angles = present angles - elastic twist (BEND SETS); returns the tip "
           "angle deflection in degrees. Refused (ValueError) when the last evaluation did not "
           "converge or its twist is not finite")
      .def("add_elastic_twist", &addElasticTwist,
           "working blade angles = static angles + elastic twist of the last structural "
           "solution (BEND DEFL), so that the next solve sees the blade as it deflects; returns "
           "the tip angle deflection in degrees. Refused (ValueError) when the last evaluation "
           "did not converge or its twist is not finite")
      .def("restore_static_angles", &restoreStaticAngles,
           "working blade angles back to the static ones, the elastic twist taken off (BEND "
           "REST); the solution is cleared");

  // ---- Acoustics ----
  py::class_<NoiseResult> noise(
      m, "NoiseResult",
      "Tonal noise at an observer (NOIS): the pressure history over one blade passage, and "
      "for each multiple of the blade-passing frequency its frequency (Hz), peak amplitude "
      "(Pa), phase (rad), level of the peak amplitude as the console prints it and the rms "
      "sound pressure level (both dB re 20 uPa; -inf where silent)");
  // time and pressure are converted on each access, while the other fields are read straight from
  // the result.
  noise.def_readonly("messages", &NoiseResult::messages, "lines the core printed during the call")
      .def_readonly("blade_passage", &NoiseResult::bladePassage, "blade-passage period, s")
      .def_property_readonly(
          "time", [](const NoiseResult &r) { return toArray(r.time); },
          "observer time over one blade passage, s")
      .def_property_readonly(
          "pressure", [](const NoiseResult &r) { return toArray(r.pressure); },
          "acoustic pressure, mean removed, Pa")
      .def_readonly("table", &NoiseResult::table, "the level table as the console prints it");
  columnProperties(noise, noiseColumns,
                   {"harmonic", "frequency_Hz", "amplitude_Pa", "phase_rad", "level_peak_dB",
                    "level_rms_dB", "silent"},
                   "per-harmonic array");
  rotor.def(
      "noise",
      [](Rotor &r, std::array<float, 3> observer, float areaRatio) {
        py::gil_scoped_release release;
        return dravik::python::noise(r, observer, areaRatio);
      },
      py::arg("observer"), py::kw_only(), py::arg("area_ratio") = 0.0f,
      "the acoustic signature at observer = (x, y, z) in m (x forward along the axis, z up); "
      "area_ratio: section area / chord^2, 0 to 1");

  // ---- Slipstream, nacelle, wake body ----
  py::class_<Profile> profile(m, "SlipstreamProfile",
                              "A slipstream velocity profile: radius (m), axial and tangential "
                              "velocity (m/s)");
  columnProperties(profile, profileColumns, {"r_m", "axial_m_s", "tangential_m_s"},
                   "per-point array");
  // __len__ counts the radii only.
  profile.def("__len__", [](const Profile &p) { return p.radius.size(); });
  rotor
      .def("slipstream", &slipstream, py::arg("path") = py::none(),
           "the fully developed slipstream of the present solution (VSAV), also written to "
           "the profile file `path` when given")
      .def_property_readonly("external_slipstream", &externalSlipstream,
                             "the external slipstream profile imposed on the rotor (VLOA)")
      .def(
          "set_slipstream",
          [](Rotor &r, const FloatArray &radius, const FloatArray &axial,
             const FloatArray &tangential, float wa, float wt) {
            // Each array is labelled for fromArray's messages; this lambda does not compare their
            // lengths before setSlipstream gets them.
            Profile p{fromArray(radius, "r"), fromArray(axial, "axial"),
                      fromArray(tangential, "tangential")};
            return setSlipstream(r, p, wa, wt);
          },
          py::arg("r"), py::arg("axial"), py::arg("tangential"), py::kw_only(),
          py::arg("axial_weight") = 1.0f, py::arg("tangential_weight") = 1.0f,
          "impose an external slipstream: radius (m, increasing), axial and tangential "
          "velocity (m/s), weighted (0..1 and -1..1) as VLOA weights them")
      .def("load_slipstream", &loadSlipstream, py::arg("path"), py::kw_only(),
           py::arg("axial_weight") = 1.0f, py::arg("tangential_weight") = 1.0f,
           "read an external slipstream from a profile file (VLOA)")
      .def("clear_slipstream", &clearSlipstream, "remove the external slipstream (VCLR)")
      .def(
          "set_nacelle",
          [](Rotor &r, std::optional<std::string> path, std::optional<FloatArray> x,
             std::optional<FloatArray> area, std::optional<float> diskX,
             std::optional<float> referenceArea) {
            NacelleOutcome o;
            if (path) {
              // A file given together with any array or number is refused, and pybind11 turns
              // std::invalid_argument into ValueError. Without a file, both x and area are
              // required, and an omitted disk_x or reference_area is passed as 0.
              if (x || area || diskX || referenceArea)
                throw std::invalid_argument("give a nacelle file or the body's arrays, not both");
              o = setNacelleFile(r, *path);
            } else {
              if (!x || !area)
                throw std::invalid_argument("give a nacelle file, or x= and area= arrays");
              o = setNacelle(r, diskX.value_or(0.0f), referenceArea.value_or(0.0f),
                             fromArray(*x, "x"), fromArray(*area, "area"));
            }
            py::dict d;
            d["body_radius"] = o.bodyRadius;
            d["nacelle_velocity"] = toArray(o.velocity);
            d["messages"] = o.messages;
            return d;
          },
          py::arg("path") = py::none(), py::kw_only(), py::arg("x") = py::none(),
          py::arg("area") = py::none(), py::arg("disk_x") = py::none(),
          py::arg("reference_area") = py::none(),
          "the nacelle body (NACE) from an area file, or from axial positions x (m) and "
          "cross-sectional areas (m^2) with the disk position disk_x (m) and the area far "
          "downstream reference_area (m^2). Returns the far-wake displacement body radius "
          "(r/R) and the axial velocity u/U at the blade stations")
      .def("set_wake_radius", &setWakeRadius, py::arg("radius"),
           "the far-wake displacement body radius in m (WAKR)");

  // ---- Geometry between the stations ----
  rotor.def(
      "interpolate",
      [](Rotor &r, const FloatArray &radii, std::optional<std::string> path) {
        // The path, when given, goes along to interpolate, and the three result arrays come back
        // under fixed names.
        const Interpolated g = dravik::python::interpolate(r, fromArray(radii, "r_over_R"), path);
        return columns({{"r_over_R", toArray(g.radius)},
                        {"chord_m", toArray(g.chordM)},
                        {"beta0_deg", toArray(g.angleDeg)}});
      },
      py::arg("r_over_R"), py::arg("path") = py::none(),
      "the chord (m) and static blade angle (degrees) at the radii r/R (increasing, hub to "
      "tip), splined between the blade stations (INTE); a dict of arrays. With a path, the "
      "table INTE saves is written there too");

  // ---- Case list and sweep ----
  py::class_<CaseTable> table(m, "CaseTable",
                              "The case list: advance ratio, tip blade angle (deg), flight "
                              "speed (m/s) and altitude (km) of each stored case");
  columnProperties(table, caseColumns,
                   {"case", "advance_ratio", "tip_angle_deg", "speed_m_s", "altitude_km"},
                   "per-case array");
  // __len__ counts the stored advance ratios.
  table.def("__len__", [](const CaseTable &t) { return t.advanceRatio.size(); });
  rotor.def_property_readonly("cases", &cases, "the case list (a CaseTable)")
      .def("add_case", &addCase, py::kw_only(), py::arg("altitude_km") = py::none(),
           "store the present operating point in the case list (ADDC); altitude_km when the "
           "fluid was set directly")
      .def("clear_cases", &clearCases, "empty the case list (CLRC)")
      .def("recall_case", &recallCase, py::arg("k"), py::call_guard<py::gil_scoped_release>(),
           "put the rotor at stored case k (1-based) and solve it (CASE); returns the Result");
  py::class_<SweepResult> sw(m, "SweepResult",
                             "An advance-ratio sweep at fixed blade angles (OPER PLOT 3): "
                             "thrust and power as 2 CT / pi and 2 CP / pi (CT = T / (rho V^2 "
                             "R^2), CP = P / (rho V^3 R^2)) and the efficiency of each solved "
                             "point; for a windmill the signs turn and efficiency is P / T");
  sw.def_readonly("messages", &SweepResult::messages, "the progress line of each point and notes")
      .def_readonly("windmill", &SweepResult::windmill,
                    "True for a windmill (reflected section): signs turned, efficiency P / T")
      .def("__len__", [](const SweepResult &r) { return r.advanceRatio.size(); });
  columnProperties(sw, sweepColumns,
                   {"advance_ratio", "J", "thrust_2CT_over_pi", "power_2CP_over_pi", "efficiency"},
                   "per-point array");
  rotor.def(
      "sweep",
      [](Rotor &r, std::array<float, 3> advanceRatio, bool overwrite,
         std::optional<float> altitude) {
        // advance_ratio is three floats, so the count n arrives as a float like the two ends.
        py::gil_scoped_release release;
        return dravik::python::sweep(r, advanceRatio, overwrite, altitude);
      },
      py::kw_only(), py::arg("advance_ratio"), py::arg("overwrite_cases") = false,
      py::arg("altitude_km") = py::none(),
      "solve at n evenly spaced advance ratios, advance_ratio = (smallest, largest, n), blade "
      "angles fixed; each solved point is added to the case list and the rotor is left as it "
      "was");
}

}  // namespace dravik::python
