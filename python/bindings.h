// What the binding files of the Python module share: numpy conversions and
// the functions that each add their part of the module.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "result.h"
#include "rotor.h"

namespace dravik::python {

namespace py = pybind11;

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

// A float32 array of `v`, with negative zeros made plain zeros (a stalled
// station's drag may round to -0.0, which means nothing).
py::array_t<float> toArray(const std::vector<float> &v);
// One float as Python shows it: a negative zero made a plain zero.
inline float plainZero(float v) { return v == 0.0f ? 0.0f : v; }

std::vector<float> fromArray(const FloatArray &a, const char *what);

// Results of many solves: each one, and each summary figure as an array.
struct Batch {
  std::vector<Result> results;
};

// A pandas DataFrame of named columns (a dict of arrays, in order), with a
// plain message naming the Debian package when pandas is not installed.
py::object dataFrame(const py::dict &columns);
// The module `name`, or ImportError naming the Debian package `package`.
py::module_ requireModule(const char *name, const char *package);

void bindResults(py::module_ &m);
void bindRotor(py::module_ &m, py::class_<Rotor> &rotor);
void bindProgram(py::module_ &m, py::class_<Rotor> &rotor);
// change_blade_angle, scale_chords, add_twist, pitch_axis, outline,
// delete_section and section_report on the Rotor class.
void bindBlade(py::class_<Rotor> &rotor);

}  // namespace dravik::python
