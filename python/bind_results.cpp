// Python bindings of the results: one operating point, a batch of them and
// the operating map.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "bindings.h"
#include "format/utf8.h"

namespace dravik::python {

namespace {

using Figure = float ReportSummary::*;

// Builds a float array with one entry per result, in batch order, reading the summary member that
// f points to and passing it through plainZero. A result that holds no figures gets NaN. For
// example, three results where the second failed give [a, NaN, c]. Each Batch figure property and
// Batch.to_dataframe get their figure columns here.
py::array_t<float> figureOf(const Batch &b, Figure f) {
  // The length is the number of results, so an empty batch gives a zero-length array.
  py::array_t<float> out(static_cast<py::ssize_t>(b.results.size()));
  // The unchecked view skips bounds checks. The loop below keeps k below the size the array was
  // created with.
  auto w = out.mutable_unchecked<1>();
  for (size_t k = 0; k < b.results.size(); ++k)
    w(static_cast<py::ssize_t>(k)) =
        b.results[k].holdsFigures() ? plainZero(b.results[k].summary.*f) : NAN;
  return out;
}

// A figure of a result, or None when the result has none (it failed).
py::object figure(const Result &r, float value) {
  // Python gets None rather than NaN here, so a single failed point can be told apart from a
  // figure that is itself not a number.
  if (!r.holdsFigures()) return py::none();
  return py::float_(plainZero(value));
}

// One row per summary figure. The same table drives the Result properties, the Batch array
// properties and the Batch DataFrame columns. A null frame keeps the figure out of the DataFrame.
struct SummaryField {
  const char *name;
  Figure field;
  const char *doc;
  const char *frame;  // the column name in a DataFrame, with its unit
};
// "ct" and "CT" both read ReportSummary::ct, and "cp" and "CP" both read ReportSummary::cp. Only
// the upper-case entries carry a frame name, so each coefficient appears once in a DataFrame. Of
// the 14 entries, 12 have frame names.
constexpr SummaryField kSummaryFields[] = {
    {"thrust", &ReportSummary::thrust, "thrust (N)", "thrust_N"},
    {"torque", &ReportSummary::torque, "torque (N-m)", "torque_Nm"},
    {"power", &ReportSummary::power, "power (W)", "power_W"},
    {"efficiency", &ReportSummary::efficiency, "propulsive efficiency", "efficiency"},
    {"rpm", &ReportSummary::rpm, "rotational speed (rpm)", "rpm"},
    {"thrust_nacelle", &ReportSummary::thrustNacelle, "nacelle thrust (N)", "thrust_nacelle_N"},
    {"thrust_coef", &ReportSummary::thrustCoef, "Tcoef = T / (rho V^2 pi R^2 / 2)", "thrust_coef"},
    {"efficiency_induced", &ReportSummary::effInduced, "induced efficiency", "efficiency_induced"},
    {"efficiency_ideal", &ReportSummary::effIdeal, "ideal (actuator-disk) efficiency",
     "efficiency_ideal"},
    {"ct", &ReportSummary::ct, "Ct = T / (rho n^2 D^4)", nullptr},
    {"cp", &ReportSummary::cp, "Cp = P / (rho n^3 D^5)", nullptr},
    {"J", &ReportSummary::j, "advance ratio V / (n D)", "J"},
    {"CT", &ReportSummary::ct, "Ct = T / (rho n^2 D^4), n in rev/s", "CT"},
    {"CP", &ReportSummary::cp, "Cp = P / (rho n^3 D^5), n in rev/s", "CP"},
};

// One row per per-station column. frame defaults to null, and Result.to_dataframe then uses name
// as the column heading.
struct ColumnField {
  const char *name;
  StationColumn column;
  const char *doc;
  const char *frame = nullptr;  // the DataFrame column, where the name lacks the unit
};
// Each entry becomes both a Result property (None without figures) and a column of
// Result.to_dataframe, in this order.
constexpr ColumnField kColumns[] = {
    {"r_over_R", StationColumn::Radius, "station radius r/R"},
    {"c_over_R", StationColumn::Chord, "chord c/R"},
    {"beta_deg", StationColumn::AngleDeg, "blade angle (degrees)"},
    {"cl", StationColumn::Cl, "section lift coefficient"},
    {"cd", StationColumn::Cd, "section drag coefficient"},
    {"reynolds", StationColumn::Reynolds, "section Reynolds number"},
    {"mach", StationColumn::Mach, "section Mach number"},
    {"local_efficiency_induced", StationColumn::EffInduced,
     "induced efficiency of the station's stream tube (effi)"},
    {"local_efficiency_profile", StationColumn::EffProfile,
     "profile efficiency of the section (effp)"},
    {"nacelle_velocity", StationColumn::NacelleVel, "nacelle axial velocity / V",
     "nacelle_velocity_over_V"},
    {"circulation", StationColumn::Circulation, "bound circulation Gamma / (V R)",
     "circulation_over_VR"},
    {"alpha_deg", StationColumn::AlphaDeg, "angle of attack (degrees)"},
    {"phi_deg", StationColumn::PhiDeg, "inflow angle of the resultant velocity (degrees)"},
    {"relative_speed", StationColumn::RelSpeed, "resultant velocity at the section W (m/s)",
     "relative_speed_m_s"},
    {"induced_axial", StationColumn::InducedAxial, "axial induced velocity at the blade (m/s)",
     "induced_axial_m_s"},
    {"induced_tangential", StationColumn::InducedTangential,
     "tangential induced velocity at the blade (m/s)", "induced_tangential_m_s"},
    {"dT_dr", StationColumn::ThrustPerSpan, "thrust of all blades per unit span (N/m)",
     "dT_dr_N_per_m"},
    {"dQ_dr", StationColumn::TorquePerSpan, "torque of all blades per unit span (N m / m = N)",
     "dQ_dr_N"},
    {"circulation_dim", StationColumn::CirculationDim, "bound circulation Gamma (m^2/s)",
     "circulation_m2_s"},
};

// Converts through the OperatingMap class that bindResults registers on the module before read_map
// is defined.
py::object mapObject(const OperatingMap &m) { return py::cast(m); }

}  // namespace

// Registers Result, Batch and OperatingMap and the read_map function on m. Fixed properties are
// declared first, then the loops over kSummaryFields and kColumns add the table-driven ones.
void bindResults(py::module_ &m) {
  // The class handle is kept in a variable so that the loops below can attach more properties to
  // the same class. Properties built from parts() multiply stored ratios by the tip radius. For
  // example, a hub ratio of 0.15 and a tip radius of 1.2 m give hub_radius 0.18 m.
  auto result = py::class_<Result>(m, "Result",
                                   "One operating point (or designed rotor): every figure of the "
                                   "console report, per-station arrays, converged and messages. "
                                   "A result that did not converge has no figures: they are None.");
  result
      .def_readonly("converged", &Result::converged,
                    "True when the solver converged to a point with figures to show")
      .def_readonly("messages", &Result::messages, "lines the core printed during the call")
      .def("report", &Result::report, py::kw_only(), py::arg("every_station") = false,
           "the report text, as on the console or (every_station) as in a report file")
      .def_property_readonly(
          "stalled",
          [](const Result &r) -> py::object {
            // Without figures there is no stall flag per station, so None is returned instead of
            // an empty list.
            if (!r.holdsFigures()) return py::none();
            return py::cast(r.stalled());
          },
          "per station: True where the section is stalled; None without figures")
      .def_property_readonly(
          "case_name", [](const Result &r) { return validUtf8(r.parts().caseName.trimmed()); },
          "the case name of the rotor")
      .def_property_readonly(
          "formulation",
          [](const Result &r) {
            // Any influence kind other than GradedMomentum is reported as "potential".
            return r.parts().influenceKind == Influence::GradedMomentum ? "graded_momentum"
                                                                        : "potential";
          },
          "'potential' or 'graded_momentum': the formulation of the last pass")
      .def_property_readonly(
          "ducted", [](const Result &r) { return r.parts().ductOn; }, "True for a ducted rotor")
      .def_property_readonly(
          "blades", [](const Result &r) { return r.parts().bladeCount; }, "number of blades")
      .def_property_readonly(
          "tip_radius", [](const Result &r) { return r.parts().tipRadius; }, "tip radius R (m)")
      .def_property_readonly(
          "hub_radius",
          [](const Result &r) { return r.parts().hubRadiusRatio * r.parts().tipRadius; },
          "hub radius (m)")
      .def_property_readonly(
          "body_radius",
          [](const Result &r) { return r.parts().wakeBodyRadius * r.parts().tipRadius; },
          "far-wake displacement body radius (m)")
      .def_property_readonly(
          "advance_ratio", [](const Result &r) { return figure(r, r.parts().advanceRatio); },
          "advance ratio lambda = V / (Omega R); None without figures")
      .def_property_readonly(
          "wake_advance_ratio",
          [](const Result &r) { return figure(r, r.parts().wakeAdvanceRatio); },
          "advance ratio of the far wake; None without figures")
      .def_property_readonly(
          "speed", [](const Result &r) { return r.parts().flightSpeed; }, "flight speed V (m/s)")
      .def_property_readonly(
          "density", [](const Result &r) { return r.parts().density; }, "fluid density (kg/m^3)")
      .def_property_readonly(
          "speed_of_sound", [](const Result &r) { return r.parts().speedOfSound; },
          "speed of sound (m/s)")
      .def_property_readonly(
          "viscosity", [](const Result &r) { return r.parts().viscosity; },
          "dynamic viscosity (kg/m-s)")
      .def_property_readonly(
          "duct_velocity_ratio", [](const Result &r) { return r.parts().ductVelRatio; },
          "Vdisk/Vslipstream of the duct (1 for a free tip)")
      .def_property_readonly(
          "reverse_flow",
          [](const Result &r) -> py::object {
            // The warning has no meaning without a solved point, so None is returned.
            if (!r.holdsFigures()) return py::none();
            const auto &p = r.parts();
            // The test is half the advance ratio times the duct ratio against the far-wake advance
            // ratio. For example, 0.4 × 1 × 0.5 = 0.2 is greater than a wake value of 0.15, so the
            // result is True.
            return py::bool_(0.5f * p.advanceRatio * p.ductVelRatio > p.wakeAdvanceRatio);
          },
          "the report's 'Reverse far-slipstream velocity implied' warning")
      .def("__repr__", [](const Result &r) {
        // A result without figures gets a fixed text and no numbers, because its summary figures
        // are not to be shown.
        if (!r.holdsFigures()) return std::string("<dravik.Result converged=False: no solution>");
        const auto &s = r.summary;
        // std::to_string prints six decimals, so a thrust of 12.5 shows as 12.500000.
        return "<dravik.Result converged=" + std::string(r.converged ? "True" : "False") +
               " thrust=" + std::to_string(s.thrust) + " N power=" + std::to_string(s.power) +
               " W efficiency=" + std::to_string(s.efficiency) + ">";
      });
  for (const auto &f : kSummaryFields) {
    // The member pointer is captured by value, so each generated property reads its own summary
    // member.
    const Figure field = f.field;
    result.def_property_readonly(
        f.name, [field](const Result &r) { return figure(r, r.summary.*field); }, f.doc);
  }
  // The coefficients of wind-turbine practice, on the disk area and the
  // flight (wind) speed; their signs follow the report's thrust and power.
  result
      .def_property_readonly(
          "power_coefficient",
          [](const Result &r) {
            // P divided by (rho V^3 pi R^2 / 2). For example, P = 1000 W, rho = 1.225, V = 10 m/s
            // and R = 1 m give a denominator of about 1924 and a coefficient of about 0.52.
            // figure() still returns None when the result has no figures. tip_speed_ratio below is
            // simply the reciprocal of the stored advance ratio.
            const auto &p = r.parts();
            const float v = p.flightSpeed, rr = p.tipRadius;
            return figure(r, r.summary.power / (0.5f * p.density * (v * v * v) * kPi * (rr * rr)));
          },
          "P / (rho V^3 pi R^2 / 2)")
      .def_property_readonly(
          "thrust_coefficient",
          [](const Result &r) {
            const auto &p = r.parts();
            const float v = p.flightSpeed, rr = p.tipRadius;
            // T divided by (rho V^2 pi R^2 / 2). For example, T = 100 N at rho = 1.225, V = 10 m/s
            // and R = 1 m gives about 192 in the denominator and about 0.52 as the coefficient.
            return figure(r, r.summary.thrust / (0.5f * p.density * (v * v) * kPi * (rr * rr)));
          },
          "T / (rho V^2 pi R^2 / 2)")
      .def_property_readonly(
          "tip_speed_ratio",
          [](const Result &r) { return figure(r, 1.0f / r.parts().advanceRatio); },
          "Omega R / V = 1 / advance_ratio");
  for (const auto &c : kColumns) {
    // The column id is copied into the capture so each property fetches its own column from the
    // result.
    const StationColumn col = c.column;
    result.def_property_readonly(
        c.name,
        [col](const Result &r) -> py::object {
          // None without figures, as for the summary figures. Otherwise one value per station.
          if (!r.holdsFigures()) return py::none();
          return toArray(r.column(col));
        },
        c.doc);
  }

  result.def(
      "to_dataframe",
      [](const Result &r) {
        // pybind11 turns std::invalid_argument into ValueError, so calling this on a failed point
        // raises ValueError in Python.
        if (!r.holdsFigures()) throw std::invalid_argument("No operating point calculated yet");
        py::dict d;
        // Columns use the frame name when there is one, so a unit can be added to the heading.
        // Otherwise the property name is used.
        for (const auto &c : kColumns) d[c.frame ? c.frame : c.name] = toArray(r.column(c.column));
        const std::vector<bool> st = r.stalled();
        // std::vector<bool> is bit-packed and has no contiguous bool buffer to hand to numpy. The
        // flags are therefore written one by one into a new bool array.
        py::array_t<bool> stalled(static_cast<py::ssize_t>(st.size()));
        for (size_t k = 0; k < st.size(); ++k)
          stalled.mutable_at(static_cast<py::ssize_t>(k)) = st[k];
        // stalled is added after the kColumns loop, so it is the last column.
        d["stalled"] = stalled;
        py::object frame = dataFrame(d);
        // The index holds 1-based station numbers named "station". For example, 20 stations give
        // RangeIndex(1, 21), which labels the rows 1 to 20.
        frame.attr("index") = py::module_::import("pandas").attr("RangeIndex")(
            1, r.stationCount() + 1, py::arg("name") = "station");
        return frame;
      },
      "one row per blade station, units in the column names (needs python3-pandas)");

  // Batch keeps its results in a vector. Every array property below has one entry per result, in
  // the same order.
  auto batch =
      py::class_<Batch>(m, "Batch",
                        "Results of many solves, with each figure as an array (NaN where a "
                        "solve failed: converged is the mask)");
  batch.def("__len__", [](const Batch &b) { return b.results.size(); })
      .def("__getitem__",
           [](const Batch &b, py::ssize_t k) {
             // Negative indices count from the end, as in Python. For n = 5, k = -1 maps to 4,
             // while k = -6 maps to -1 and raises IndexError.
             const auto n = static_cast<py::ssize_t>(b.results.size());
             if (k < 0) k += n;
             if (k < 0 || k >= n) throw py::index_error("batch index out of range");
             // The lambda's return type is deduced as Result, so each indexing returns a Result
             // value rather than a reference into the batch.
             return b.results[static_cast<size_t>(k)];
           })
      .def_property_readonly(
          "results", [](const Batch &b) { return b.results; }, "the Result of each point")
      .def_property_readonly(
          "converged",
          [](const Batch &b) {
            // The mask is taken from converged, one bool per result.
            py::array_t<bool> out(static_cast<py::ssize_t>(b.results.size()));
            auto w = out.mutable_unchecked<1>();
            for (size_t k = 0; k < b.results.size(); ++k)
              w(static_cast<py::ssize_t>(k)) = b.results[k].converged;
            return out;
          },
          "True where the solve converged (the mask of the figure arrays)")
      .def_property_readonly(
          "advance_ratio",
          [](const Batch &b) {
            std::vector<float> v;
            for (const auto &r : b.results)
              v.push_back(r.holdsFigures() ? r.parts().advanceRatio : NAN);
            return toArray(v);
          },
          "advance ratio V / (Omega R) of each point (NaN where it failed)");
  // The same table as for Result, so each figure name is available on a single result and, as an
  // array, on the batch.
  for (const auto &f : kSummaryFields) {
    const Figure field = f.field;
    batch.def_property_readonly(
        f.name, [field](const Batch &b) { return figureOf(b, field); }, f.doc);
  }

  batch.def(
      "to_dataframe",
      [](const Batch &b) {
        // Columns come in this order: converged, advance_ratio, then the summary figures that have
        // frame names. Failed points stay as rows with NaN, and an empty batch gives empty
        // columns.
        py::dict d;
        py::array_t<bool> conv(static_cast<py::ssize_t>(b.results.size()));
        for (size_t k = 0; k < b.results.size(); ++k)
          conv.mutable_at(static_cast<py::ssize_t>(k)) = b.results[k].converged;
        d["converged"] = conv;
        std::vector<float> lam;
        for (const auto &r : b.results)
          lam.push_back(r.holdsFigures() ? r.parts().advanceRatio : NAN);
        d["advance_ratio"] = toArray(lam);
        for (const auto &f : kSummaryFields)
          if (f.frame) d[f.frame] = figureOf(b, f.field);
        return dataFrame(d);
      },
      "one row per point (NaN where a solve failed, converged says which), units in the "
      "column names (needs python3-pandas)");

  // Grid-shaped fields are stored flat and exposed as jCount by cpCount arrays. Rows follow J and
  // columns follow Cp.
  py::class_<OperatingMap>(m, "OperatingMap",
                           "An operating map: efficiency and 3/4-radius blade angle over J "
                           "(rows) and Cp (columns)")
      .def_readonly("case_name", &OperatingMap::caseName, "the case name of the map")
      .def_property_readonly(
          "J", [](const OperatingMap &o) { return toArray(o.j); },
          "the advance ratios J = V / (n D) of the map (rows)")
      .def_property_readonly(
          "Cp", [](const OperatingMap &o) { return toArray(o.cp); },
          "the power coefficients of the map, P / (rho n^3 D^5) (columns)")
      .def_property_readonly(
          "first_index",
          [](const OperatingMap &o) {
            return py::array_t<int32_t>(static_cast<py::ssize_t>(o.firstIndex.size()),
                                        o.firstIndex.data());
          },
          "per J: the first Cp index (1-based) of a converged point of positive efficiency; 0 for "
          "none")
      .def_property_readonly(
          "last_index",
          [](const OperatingMap &o) {
            return py::array_t<int32_t>(static_cast<py::ssize_t>(o.lastIndex.size()),
                                        o.lastIndex.data());
          },
          "per J: the last Cp index (1-based) recorded; 0 for none")
      .def_property_readonly(
          "efficiency",
          [](const OperatingMap &o) {
            // The array has shape (jCount, cpCount) with default row-major strides, so element (i,
            // k) is efficiency[i * cpCount + k]. For example, with 4 columns, (1, 2) reads flat
            // index 6.
            return py::array_t<float>(std::vector<py::ssize_t>{o.jCount, o.cpCount},
                                      o.efficiency.data());
          },
          "propulsive efficiency, J rows by Cp columns (0 where no point was recorded)")
      .def_property_readonly(
          "beta75_deg",
          [](const OperatingMap &o) {
            return py::array_t<float>(std::vector<py::ssize_t>{o.jCount, o.cpCount},
                                      o.beta75Deg.data());
          },
          "blade angle at r/R = 0.75 (degrees), J rows by Cp columns")
      .def_property_readonly(
          "reynolds_tip_millions",
          [](const OperatingMap &o) -> py::object {
            // Without tipKnown the tip Reynolds number cannot be given, and None is returned
            // rather than a number.
            if (!o.tipKnown) return py::none();
            return py::float_(o.reynoldsTip);
          },
          "tip Reynolds number rho R (Omega R) / mu in millions; None for a map read from a "
          "dump file without its entry advance ratio (the file holds it per J)")
      .def_property_readonly(
          "mach_tip",
          [](const OperatingMap &o) -> py::object {
            if (!o.tipKnown) return py::none();
            return py::float_(o.machTip);
          },
          "tip Mach number Omega R / a; None as reynolds_tip_millions")
      .def_readonly("reynolds_per_J", &OperatingMap::reynoldsPerJ,
                    "tip Reynolds number in millions over the entry J, as the dump file holds it")
      .def_readonly("mach_per_J", &OperatingMap::machPerJ,
                    "tip Mach number over the entry J, as the dump file holds it")
      .def_readonly("messages", &OperatingMap::messages,
                    "the lines the map printed: one per point, and notes")
      .def(
          "to_xarray",
          [](const OperatingMap &o) {
            // xarray is loaded only when this method is called. requireModule is also given the
            // package name.
            py::module_ xr = requireModule("xarray", "python3-xarray");
            const std::vector<py::ssize_t> shape{o.jCount, o.cpCount};
            py::array_t<bool> mask(shape);
            for (py::ssize_t i = 0; i < o.jCount; ++i)
              for (py::ssize_t k = 0; k < o.cpCount; ++k) {
                const int32_t f = o.firstIndex[static_cast<size_t>(i)];
                const int32_t l = o.lastIndex[static_cast<size_t>(i)];
                // A cell is marked computed when its 1-based column lies between the row's first
                // and last index, inclusive. A row whose first index is 0 is all False. For
                // example, first 2 and last 4 over 5 columns give [F, T, T, T, F].
                mask.mutable_at(i, k) = f > 0 && k + 1 >= f && k + 1 <= l;
              }
            // Each data variable is given as xarray's (dims, data, attrs) tuple over the same two
            // dimension names.
            const py::tuple dims = py::make_tuple("J", "Cp");
            py::dict vars;
            vars["efficiency"] =
                py::make_tuple(dims, py::array_t<float>(shape, o.efficiency.data()),
                               py::dict(py::arg("long_name") = "propulsive efficiency"));
            vars["beta75_deg"] =
                py::make_tuple(dims, py::array_t<float>(shape, o.beta75Deg.data()),
                               py::dict(py::arg("long_name") = "blade angle at r/R = 0.75",
                                        py::arg("units") = "deg"));
            vars["computed"] = py::make_tuple(
                dims, mask,
                py::dict(py::arg("long_name") = "a converged point of positive efficiency"));
            // The J and Cp coordinates label the rows and columns in the same order as the arrays.
            py::dict coords;
            coords["J"] = toArray(o.j);
            coords["Cp"] = toArray(o.cp);
            py::dict attrs;
            attrs["case_name"] = o.caseName;
            // The tip attributes are left out, not set to None, when they are not known.
            if (o.tipKnown) {
              attrs["reynolds_tip_millions"] = o.reynoldsTip;
              attrs["mach_tip"] = o.machTip;
            }
            return xr.attr("Dataset")(vars, py::arg("coords") = coords, py::arg("attrs") = attrs);
          },
          "the map as an xarray Dataset over (J, Cp): efficiency, beta75_deg and the mask "
          "`computed` of converged points of positive efficiency (needs python3-xarray)");
  // Module-level function. The optional entry advance ratio goes straight to readMap, and the
  // OperatingMap it returns is wrapped for Python.
  m.def(
      "read_map",
      [](const std::string &path, std::optional<float> entryAdvanceRatio) {
        return mapObject(readMap(path, entryAdvanceRatio));
      },
      py::arg("path"), py::kw_only(), py::arg("entry_advance_ratio") = py::none(),
      "read a JMAP dump file; the file holds the tip Reynolds and Mach numbers divided by the "
      "entry J = pi lambda0, so they come back (reynolds_tip_millions, mach_tip) when the "
      "entry advance ratio lambda0 = V / (Omega R) is given, and None otherwise");
}

}  // namespace dravik::python
