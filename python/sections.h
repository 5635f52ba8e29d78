// Bindings of the airfoil sections of a rotor (python/sections.cpp).
#pragma once

#include <pybind11/pybind11.h>

#include "rotor.h"

namespace dravik::python {

// set_section, section, reflect_section, load_polar, sections and
// clear_sections on the Rotor class.
void bindSections(pybind11::class_<Rotor> &rotor);

}  // namespace dravik::python
