// The airfoil section display.
#include "text/section_report.h"

#include <string_view>

#include "numeric/units.h"

namespace dravik {

// The first record opens with an empty record, a rule and another empty record. The last record
// ends with an empty record, the closing rule and a trailing empty record.
void writeSectionParams(RecordWriter &out, const SectionParams &p) {
  // Only the zero-lift angle goes through degrees; every other value prints as stored.
  out.write("(/1X,72('=')//' Zero-lift alpha (deg):',F7.2,8X,'Minimum Cd           :',F7.4)",
            {degrees(p.alphaZeroLift), p.cdMin});
  out.write("(' d(Cl)/d(alpha)       :',F7.3,8X,'Cl at minimum Cd     :',F6.3)",
            {p.liftSlope, p.clAtCdMin});
  out.write("(' Maximum Cl           :',F6.2,9X,'d(Cd)/d(Cl**2)       :',F7.4)",
            {p.clMax, p.dCdDCl2});
  out.write("(' Minimum Cl           :',F6.2,9X,'Reference Re number  :',F9.0)",
            {p.clMin, p.reynoldsRef});
  out.write("(' Cm                   :',F7.3,8X,'Re scaling exponent  :',F7.4//1X,72('=')/)",
            {p.cmConst, p.reynoldsExp});
}

void writeSectionLine(RecordWriter &out, const SectionModel &m, int k) {
  const SpanSection &sec = m.span.list(k);
  // Only the section whose index equals span.edited gets the marker. For every other section the
  // empty string fills the A field with nothing.
  const char *edited = k == m.span.edited ? "   (edited)" : "";
  // A polar section adds its table's row count and Reynolds number; a parametric one prints only
  // its kind.
  if (sec.polar)
    out.write(
        "(' Section',I3,' of',I3,'   r/R =',F7.4,'   polar table,',I4,' rows at Re =',F9.0,A)",
        {int32_t{k}, m.span.count, sec.radius, sec.table.rows, sec.table.reynolds, edited});
  else
    out.write("(' Section',I3,' of',I3,'   r/R =',F7.4,'   parametric',A)",
              {int32_t{k}, m.span.count, sec.radius, edited});
}

void writeSectionDisplay(RecordWriter &out, const SectionModel &m) {
  // A uniform span shows a single parameter set with no section headings.
  if (spanUniform(m)) {
    writeSectionParams(out, paramsOf(m));
    return;
  }
  for (int k = 1; k <= m.span.count; ++k) {
    // An empty string edited through (A) writes a blank record that separates one section from the
    // next.
    out.write("(A)", {std::string_view{}});
    writeSectionLine(out, m, k);
    // The note appears only for polar sections, before the parameters that spanParams derives from
    // the table.
    if (m.span.list(k).polar)
      out.write(
          "(' (the parameters below describe the table: its lift limits, its zero-lift'/"
          "'  angle and slope there, its least drag and the lift at it)')");
    writeSectionParams(out, spanParams(m, k));
  }
}

}  // namespace dravik
