// The Python module: numpy arrays in and out, keyword arguments, SI units.
// The GIL is released while the core computes, so rotors solved in
// different Python threads run in parallel. The bindings are spread over
// bind_*.cpp so that they compile in parallel.
#include <cmath>

#include "bindings.h"
#include "console_program.h"
#include "sections.h"
#include "sensitivity.h"

namespace dravik::python {

py::array_t<float> toArray(const std::vector<float> &v) {
  py::array_t<float> out(static_cast<py::ssize_t>(v.size()));
  auto w = out.mutable_unchecked<1>();
  for (size_t k = 0; k < v.size(); ++k) w(static_cast<py::ssize_t>(k)) = plainZero(v[k]);
  return out;
}

std::vector<float> fromArray(const FloatArray &a, const char *what) {
  if (a.ndim() != 1) throw std::invalid_argument(std::string(what) + " must be one-dimensional");
  return std::vector<float>(a.data(), a.data() + a.size());
}

py::module_ requireModule(const char *name, const char *package) {
  try {
    return py::module_::import(name);
  } catch (const py::error_already_set &e) {
    if (!e.matches(PyExc_ImportError)) throw;
    throw py::import_error(std::string("this conversion needs ") + name + ": install Debian's " +
                           package + " (apt-get install " + package + ")");
  }
}

py::object dataFrame(const py::dict &columns) {
  return requireModule("pandas", "python3-pandas").attr("DataFrame")(columns);
}

}  // namespace dravik::python

namespace py = pybind11;
using dravik::python::Rotor;

PYBIND11_MODULE(dravik, m) {
  m.doc() =
      "Lifting-line analysis and design of propellers and windmills: the DRAVIK core as a "
      "Python module.";
  // A stop of the program that no call caught is no reason to end Python.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const dravik::ProgramStop &) {
      PyErr_SetString(PyExc_RuntimeError, "the core stopped");
    }
  });
  dravik::python::bindResults(m);
  py::class_<Rotor> rotor(m, "Rotor",
                          "One rotor with its own run state: geometry, fluid, section model, "
                          "options and the present solution");
  dravik::python::bindRotor(m, rotor);
  dravik::python::bindSections(rotor);
  dravik::python::bindProgram(m, rotor);
  dravik::python::bindBlade(rotor);
  m.def("run_console", &dravik::python::runConsoleProgram, py::arg("script"),
        py::call_guard<py::gil_scoped_release>(),
        "run the console program in-process on the typed lines; returns what it printed");
  dravik::python::bindSensitivities(m);
}
