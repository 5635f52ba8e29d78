// Rotor.sensitivities(): the derivatives of thrust, torque, power and
// efficiency of the present operating point with respect to every station's
// blade angle (per degree) and chord (per metre), the common pitch (per
// degree), the rpm and the flight speed, as numpy arrays and floats.
#include "sensitivity.h"

#include <pybind11/numpy.h>

#include <mutex>
#include <string>

#include "result.h"
#include "rotor.h"

namespace py = pybind11;

namespace dravik::python {

// Holds the rotor's mutex for the whole computation, so no other call can change the state that
// SENSITIV reads. The derivatives go into `d`, and any end other than Computed is refused with the
// summary's own message, for example when there is no converged operating point.
RotorSensitivities Rotor::sensitivities() {
  std::lock_guard<std::mutex> lock(mutex_);
  requireRotor();
  RotorSensitivities d;
  const SensSummary sum = SENSITIV(ctx_->s, d);
  if (sum.end != SensEnd::Computed) refuse(sum.message);
  return d;
}

namespace {

// The derivatives as the module returns them.
struct Sensitivities {
  // Python holds this wrapper by value, so each Sensitivities object keeps its own copy of the
  // derivatives, taken when sensitivities() was called.
  RotorSensitivities d;
};

// Multiplying a per-radian derivative by this constant gives a per-degree one: 2 N per radian
// becomes about 0.035 N per degree.
constexpr float kPerDegree = kRadiansPerDegree;

// Copies entries 1..stationCount of a 1-based station array into a fresh 0-based numpy array,
// multiplying each entry by `scale`. A count of zero gives an empty array, and editing the
// returned array never changes the stored derivatives.
py::array_t<float> stations(const Sensitivities &s, const StationArray &a, float scale) {
  const int n = s.d.stationCount;
  py::array_t<float> out(n);
  auto w = out.mutable_unchecked<1>();
  for (int i = 1; i <= n; ++i) w(i - 1) = a(i) * scale;
  return out;
}

// One output's Python name, a pointer to its block of derivatives inside RotorSensitivities, and
// the unit text used in the generated docstrings.
struct OutputField {
  const char *name;
  OutputDerivatives RotorSensitivities::*field;
  const char *unit;
};
// Drives the loop in bindSensitivities: each entry adds five properties, so the four entries give
// twenty properties.
constexpr OutputField kOutputs[] = {
    {"thrust", &RotorSensitivities::dThrust, "N"},
    {"torque", &RotorSensitivities::dTorque, "N-m"},
    {"power", &RotorSensitivities::dPower, "W"},
    {"efficiency", &RotorSensitivities::dEfficiency, "1"},
};

}  // namespace

void bindSensitivities(py::module_ &m) {
  auto cls = py::class_<Sensitivities>(
      m, "Sensitivities",
      "Derivatives of thrust (N), torque (N-m), power (W) and efficiency at a converged "
      "operating point, holding what its solve held (the advance ratio or the rpm, the pitch "
      "or a prescribed load), from the adjoint of the converged Newton system. Per station: "
      "d_<output>_d_beta_deg (per degree of that station's blade angle) and "
      "d_<output>_d_chord (per metre of its chord); scalars d_<output>_d_pitch_deg, "
      "d_<output>_d_rpm and d_<output>_d_speed (per m/s). A pitch or rpm that the solve found "
      "(pitch_is_input, rpm_is_input false) has zero derivatives; the speed derivatives are "
      "NaN with an external slipstream profile.");
  cls.def_property_readonly(
         "r_over_R", [](const Sensitivities &s) { return stations(s, s.d.radius, 1.0f); },
         "station radius r/R")
      .def_property_readonly(
          "pitch_is_input", [](const Sensitivities &s) { return s.d.pitchIsInput; },
          "true when the solve held the blade angles (their derivatives are then meaningful)")
      .def_property_readonly(
          "rpm_is_input", [](const Sensitivities &s) { return s.d.rpmIsInput; },
          "true when the solve held the rpm")
      .def_property_readonly(
          "thrust", [](const Sensitivities &s) { return s.d.thrust; }, "thrust at the point, N")
      .def_property_readonly(
          "torque", [](const Sensitivities &s) { return s.d.torque; }, "torque at the point, N-m")
      .def_property_readonly(
          "power", [](const Sensitivities &s) { return s.d.power; }, "power at the point, W")
      .def_property_readonly(
          "efficiency", [](const Sensitivities &s) { return s.d.efficiency; },
          "efficiency at the point")
      .def("__repr__", [](const Sensitivities &s) {
        return "<dravik.Sensitivities of " + std::to_string(s.d.stationCount) + " stations>";
      });
  // For "thrust" this defines d_thrust_d_beta_deg, d_thrust_d_chord, d_thrust_d_pitch_deg,
  // d_thrust_d_rpm and d_thrust_d_speed, each reading the same member of a different derivative
  // block.
  for (const OutputField &o : kOutputs) {
    // The lambdas capture the member pointer by value, so they do not depend on the loop variable
    // once the loop has ended.
    const auto field = o.field;
    const std::string d = std::string("d_") + o.name + "_d_";
    const std::string unit = o.unit;
    cls.def_property_readonly(
        (d + "beta_deg").c_str(),
        [field](const Sensitivities &s) { return stations(s, (s.d.*field).beta, kPerDegree); },
        (unit + " per degree of each station's blade angle").c_str());
    cls.def_property_readonly(
        (d + "chord").c_str(),
        [field](const Sensitivities &s) { return stations(s, (s.d.*field).chord, 1.0f); },
        (unit + " per metre of each station's chord").c_str());
    // The pitch derivative is converted to per degree just as the station blade angles are, while
    // rpm and speed are passed through unscaled.
    cls.def_property_readonly(
        (d + "pitch_deg").c_str(),
        [field](const Sensitivities &s) { return (s.d.*field).pitch * kPerDegree; },
        (unit + " per degree of every blade angle together").c_str());
    cls.def_property_readonly((d + "rpm").c_str(),
                              [field](const Sensitivities &s) { return (s.d.*field).rpm; },
                              (unit + " per rpm").c_str());
    cls.def_property_readonly((d + "speed").c_str(),
                              [field](const Sensitivities &s) { return (s.d.*field).speed; },
                              (unit + " per m/s of flight speed").c_str());
  }

  // Borrows the Rotor class that is already registered on `m`. Rotor must be bound before this
  // call, or the attribute lookup fails.
  auto rotor = py::reinterpret_borrow<py::class_<Rotor>>(m.attr("Rotor"));
  rotor.def(
      "sensitivities",
      [](Rotor &r) {
        Sensitivities s;
        {
          // The GIL is released during the solve so that other Python threads can run, while the
          // rotor's own mutex keeps the calls in order. The Python object is only built after the
          // GIL is taken back.
          py::gil_scoped_release release;
          s.d = r.sensitivities();
        }
        return s;
      },
      "the derivatives of the present operating point (a Sensitivities); ValueError when "
      "there is no converged operating point");
}

}  // namespace dravik::python
