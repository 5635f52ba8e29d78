// Python bindings of the blade edits, the pitch axis and the section
// display (python/blade.cpp).
#include "bindings.h"
#include "blade.h"

namespace dravik::python {

// Chains the blade methods onto the Rotor class it is given. Each def pairs a Python name with a
// function from blade.h, along with its argument names, defaults and the text that help() shows.
void bindBlade(py::class_<Rotor> &rotor) {
  // pitch_axis reads the state directly and writes through setPitchAxis. py::kw_only before "at"
  // makes delete_section take that argument only by name, as in delete_section(at=0.5).
  rotor
      .def("change_blade_angle", &changeBladeAngle, py::arg("delta_deg"),
           "add delta_deg degrees to every blade angle (OPER ANGL), the static angles too; the "
           "solution is cleared. Refused (ValueError, blade unchanged) when an angle would pass "
           "single precision")
      .def("scale_chords", &scaleChords, py::arg("a"), py::arg("b") = 0.0f,
           "chord = (a + b r/R) chord at every station (DESI SCAL; a and b are plain factors); "
           "the solution is cleared. Refused (ValueError, chords unchanged) when a chord would "
           "be negative or pass single precision")
      .def("add_twist", &addTwist, py::arg("tip_deg"),
           "add a twist of tip_deg degrees at the tip, proportional to r/R inboard (DESI TWIS), "
           "to every blade angle and static angle; the solution is cleared. Refused (ValueError, "
           "blade unchanged) when an angle would pass single precision")
      .def_property(
          "pitch_axis", [](const Rotor &r) { return r.state().geometry.pitchAxis; }, &setPitchAxis,
          "the pitch axis (OPER XPAX): the chordwise place, a fraction of the chord behind the "
          "leading edge, about which the blade angle turns the section; it places the leading "
          "and trailing edges of the blade outline (outline()) and changes no solution")
      .def(
          "outline",
          [](const Rotor &r, const std::string &view) {
            // The view string passes to outline unchanged, and the three arrays of the Outline
            // become the dict's values under fixed keys.
            const Outline o = outline(r, view);
            py::dict d;
            d["r_over_R"] = toArray(o.radius);
            d["leading_edge"] = toArray(o.leadingEdge);
            d["trailing_edge"] = toArray(o.trailingEdge);
            return d;
          },
          py::arg("view") = "untwisted",
          "the blade outline the geometry plot draws (OPER PLOT 1): a dict of the stations' "
          "r_over_R and the leading_edge and trailing_edge ordinates over R about the pitch "
          "axis, in the view 'axial' (along the rotor axis: times cos beta), 'lateral' (from "
          "the side: times sin beta) or 'untwisted'")
      .def("delete_section", &deleteSection, py::kw_only(), py::arg("at"),
           "delete the section placed at r/R `at` (AERO DELS); the solution is cleared. Refused "
           "(ValueError) for the only section, or when no section lies at that radius")
      .def("section_report", &sectionReport, py::arg("path") = py::none(),
           "the section characteristics as the console shows them (AERO DISP): the one "
           "section's parameters, or every section along the blade; with a path, the file AERO "
           "WRIT writes is written there too. Returns the text");
}

}  // namespace dravik::python
