// Python bindings of the adjoint sensitivities: Rotor.sensitivities() and
// the Sensitivities object it returns.
#pragma once

#include <pybind11/pybind11.h>

namespace dravik::python {

// Adds the Sensitivities class to module `m` and the method sensitivities()
// to its Rotor class (which must be bound already).
void bindSensitivities(pybind11::module_ &m);

}  // namespace dravik::python
