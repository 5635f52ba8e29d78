// The airfoil sections of a rotor in the Python module: the parameters of a
// section, sections along the span at their radii, and measured polar
// tables; with the bindings of this group.
#include "sections.h"

#include <pybind11/stl.h>

#include <cmath>

#include "format/records.h"
#include "io/polar_file.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "rotor.h"

namespace dravik::python {

namespace py = pybind11;

namespace {

// Each entry pairs a Python-facing parameter name with a pointer to the float member of
// SectionModel it stands for, so one table serves both reading the parameters and setting them.
struct SectionField {
  const char *name;
  float SectionModel::*field;
};
// zero_lift_deg is not in the table because the model keeps that angle in radians; it is converted
// by hand wherever the table is used. A new row here makes a float parameter both readable and
// settable.
constexpr SectionField kSectionFields[] = {
    {"lift_slope", &SectionModel::liftSlope}, {"cl_max", &SectionModel::clMax},
    {"cl_min", &SectionModel::clMin},         {"cm", &SectionModel::cmConst},
    {"cd_min", &SectionModel::cdMin},         {"cl_at_cd_min", &SectionModel::clAtCdMin},
    {"dcd_dcl2", &SectionModel::dCdDCl2},     {"re_ref", &SectionModel::reynoldsRef},
    {"re_exp", &SectionModel::reynoldsExp},
};

// Builds the list of accepted names for the refusal message: zero_lift_deg first, then the table's
// names in table order, as in "zero_lift_deg, lift_slope, cl_max, ...".
std::string sectionNames() {
  std::string s = "zero_lift_deg";
  for (const auto &f : kSectionFields) s += std::string(", ") + f.name;
  return s;
}

// The parameters of a section by name.
std::map<std::string, float> namedParams(const SectionParams &p) {
  // The stored parameters are unpacked into a scratch model so that the same member pointers can
  // read them back.
  SectionModel m;
  storeParams(p, m);
  std::map<std::string, float> d;
  d["zero_lift_deg"] = degrees(m.alphaZeroLift);
  for (const auto &f : kSectionFields) d[f.name] = m.*f.field;
  return d;
}

// Makes the section at r/R `at` the edited one of `m`: the section that
// lies there, the one section of a rotor that never placed it (placed there
// now), or else a new copy of the edited section.
void editAt(SectionModel &m, std::optional<float> at) {
  // Without `at`, the edit goes to the edited section, but only while the rotor has a single
  // section. With two or more sections the caller must say which one.
  if (!at) {
    if (m.span.count > 1)
      refuse("the rotor has " + std::to_string(m.span.count) +
             " sections: say which with at=r_over_R");
    return;
  }
  const float r = *at;
  // Written as a negated test so that NaN, which fails both comparisons, is refused too.
  if (!(r >= 0.0f && r <= 1.0f)) refuse("at: r/R of a section must lie between 0 and 1");
  // A lone section that has never been given a radius is placed at r instead of a second section
  // being added.
  if (!m.span.placed && m.span.count == 1) {
    m.span.placed = true;
    m.span.list(1).radius = r;
    return;
  }
  // Radii are matched by exact float equality: 0.5 finds a section placed at 0.5, while 0.50001
  // adds a new one.
  for (int k = 1; k <= m.span.count; ++k)
    if (m.span.list(k).radius == r) {
      chooseSection(m, k);
      return;
    }
  // The radius is checked first, so a refused radius never reaches addSection.
  if (const char *fault = addSectionFault(m, r)) refuse(fault);
  addSection(m, r, 0.0f);
}

}  // namespace

void Rotor::setSection(const std::map<std::string, float> &values, std::optional<float> at) {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  // Edits go to a copy, and every refusal below comes before it is stored, so a bad name or value
  // leaves the rotor's section as it was.
  SectionModel m = s.section;
  editAt(m, at);
  for (const auto &[name, v] : values) {
    if (!std::isfinite(v)) refuse(name + " must be a finite number");
    if (name == "zero_lift_deg") {
      m.alphaZeroLift = radians(v);
      continue;
    }
    bool known = false;
    for (const auto &f : kSectionFields)
      if (name == f.name) {
        m.*f.field = v;
        known = true;
      }
    if (!known) refuse("unknown section parameter '" + name + "' (known: " + sectionNames() + ")");
  }
  // The stall angles divide by the slope; the drag scales with a power of
  // Re over the reference Re.
  if (!(m.liftSlope > 0.0f)) refuse("d(Cl)/d(alpha) must be positive");
  if (!(m.reynoldsRef > 0.0f)) refuse("Reference Re number must be positive");
  // Parameters set replace a polar table: the section is parametric.
  if (!values.empty()) dropPolar(m);
  s.section = m;
  // The degree value is kept as the console would keep it between commands.
  if (values.count("zero_lift_deg")) ctx_->kept.zeroLiftDeg = values.at("zero_lift_deg");
  // Once the section is stored, the dependent values are refreshed from it. The operating point is
  // then marked not converged, since it was solved with the old section.
  SETSTALL(s.section);
  copyCmToStations(s.geometry, s.section);
  s.op.converged = false;
}

std::map<std::string, float> Rotor::section() const {
  return namedParams(paramsOf(ctx_->s.section));
}

void Rotor::reflectSection() {
  std::lock_guard<std::mutex> lock(mutex_);
  dravik::reflectSection(ctx_->s.geometry, ctx_->s.section, ctx_->s.op);
}

void Rotor::loadPolar(const std::string &path, float reynolds, std::optional<float> at) {
  // A NUL inside the string would end the name there for the file system, so such a path is
  // refused before anything is locked or opened.
  if (path.find('\0') != std::string::npos) refuse("File name with a NUL character not accepted");
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  SectionModel m = s.section;
  // The section is chosen before the file is read, so a refused `at` comes before any file error.
  editAt(m, at);
  InFile f;
  if (!f.open(path)) refuse("File " + path + " not found");
  PolarTable table;
  const PolarFileRead r = readPolarFile(f, reynolds, table);
  f.close();
  // On a failed read the copy is dropped and the rotor keeps its old section.
  if (!r.ok) refuse(r.why);
  setPolar(m, table);
  s.section = m;
  copyCmToStations(s.geometry, s.section);
  s.op.converged = false;
}

std::vector<Rotor::SectionInfo> Rotor::sections() const {
  const SectionModel &m = ctx_->s.section;
  std::vector<SectionInfo> v;
  for (int k = 1; k <= m.span.count; ++k) {
    const SpanSection &sec = m.span.list(k);
    SectionInfo i;
    // Only a single section that was never placed has no radius; once there are several sections,
    // each has one.
    if (m.span.placed || m.span.count > 1) i.rOverR = sec.radius;
    i.polar = sec.polar;
    i.edited = k == m.span.edited;
    i.params = namedParams(spanParams(m, k));
    // These are zero for parametric sections, and the binding leaves both keys out for them.
    i.rows = sec.polar ? sec.table.rows : 0;
    i.reynolds = sec.polar ? sec.table.reynolds : 0.0f;
    v.push_back(i);
  }
  return v;
}

void Rotor::clearSections() {
  std::lock_guard<std::mutex> lock(mutex_);
  RotorState &s = ctx_->s;
  dravik::clearSections(s.section);
  copyCmToStations(s.geometry, s.section);
  s.op.converged = false;
}

void bindSections(py::class_<Rotor> &rotor) {
  rotor
      .def(
          "set_section",
          [](Rotor &r, py::kwargs kw) {
            std::map<std::string, float> values;
            std::optional<float> at;
            // Every keyword other than `at` is passed on as a parameter, so an unknown name
            // reaches setSection's refusal; at=None means the edited section.
            for (auto item : kw) {
              const std::string name = item.first.cast<std::string>();
              if (name == "at") {
                if (!item.second.is_none()) at = item.second.cast<float>();
                continue;
              }
              values[name] = item.second.cast<float>();
            }
            r.setSection(values, at);
          },
          "section parameters: zero_lift_deg, lift_slope (per rad), cl_max, cl_min, cm, "
          "cd_min, cl_at_cd_min, dcd_dcl2, re_ref, re_exp; with at=r_over_R those of the "
          "section at that radius (added, a copy of the edited one, when there is none)")
      .def_property_readonly("section", &Rotor::section, "the parameters of the edited section")
      .def("reflect_section", &Rotor::reflectSection,
           "mirror the section characteristics for a windmill (AERO REFL)")
      .def("load_polar", &Rotor::loadPolar, py::arg("path"), py::kw_only(), py::arg("reynolds"),
           py::arg("at") = py::none(),
           "a polar table (alpha in degrees, CL, CD and optionally CM per line, '#' comments) "
           "measured at Reynolds number `reynolds`, for the one section or the section at "
           "r/R `at`")
      .def_property_readonly(
          "sections",
          [](const Rotor &r) {
            py::list out;
            for (const Rotor::SectionInfo &i : r.sections()) {
              py::dict d;
              // The named parameters go into the same dict as r_over_R, kind and edited, one key
              // each.
              d["r_over_R"] = i.rOverR ? py::cast(*i.rOverR) : py::none();
              d["kind"] = i.polar ? "polar" : "parametric";
              d["edited"] = i.edited;
              for (const auto &[name, v] : i.params) d[py::str(name)] = v;
              if (i.polar) {
                d["rows"] = i.rows;
                d["reynolds"] = i.reynolds;
              }
              out.append(d);
            }
            return out;
          },
          "the sections along the blade in order of radius (r_over_R None for a rotor's one "
          "section that was never placed)")
      .def("clear_sections", &Rotor::clearSections,
           "back to one section, the edited one, along the whole blade");
}

}  // namespace dravik::python
