// AERO commands of the sections along the span.
#include "menus/aero/sections.h"

#include <string>

#include "io/polar_file.h"
#include "menus/file_prompts.h"
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "text/section_report.h"

namespace dravik {

namespace {

// After any change to the span, the stations take their Cm from the sections again, and the
// operating point solved before no longer holds.
void sectionsChanged(Context &ctx) {
  copyCmToStations(ctx.s.geometry, ctx.s.section);
  ctx.s.op.converged = false;
}

}  // namespace

bool sectionsListed(const Context &ctx) { return !spanUniform(ctx.s.section); }

void listSections(Context &ctx) {
  const SectionModel &m = ctx.s.section;
  // A single unplaced section gets a one-line message instead of a table.
  if (!m.span.placed && m.span.count == 1) {
    ctx.con.list({"One section along the whole blade"});
    return;
  }
  ctx.con.write("(A)", {std::string_view{}});
  for (int k = 1; k <= m.span.count; ++k) writeSectionLine(ctx.con, ctx.s.section, k);
  ctx.con.write("(A)", {std::string_view{}});
}

void addSectionCmd(Context &ctx) {
  SectionModel &s = ctx.s.section;
  if (s.span.count >= SECTX) {
    ctx.con.list({"No room for another section"});
    return;
  }
  float first = 0.0f;
  // While the span is unplaced, the present section has no radius yet. It is asked for once,
  // before the loop, and must lie in 0..1.
  if (!s.span.placed)
    readRealUntil(
        ctx, "r/R of the present section  ^", first, [](float r) { return r >= 0.0f && r <= 1.0f; },
        "r/R of a section must lie between 0 and 1");
  float radius = 1.0f;
  for (;;) {
    READREAL(ctx, "r/R of the new section      ^", radius);
    // The present section is placed only with the new one.
    SectionModel trial = s;
    if (!trial.span.placed) {
      trial.span.placed = true;
      trial.span.list(1).radius = first;
    }
    const char *fault = addSectionFault(trial, radius);
    if (fault == nullptr) break;
    ctx.con.list({fault});
  }
  // The message reads span.edited after the add, which is then the new section's number.
  addSection(s, radius, first);
  sectionsChanged(ctx);
  ctx.con.write("(' Section',I3,' added at r/R =',F7.4,', a copy of the edited one; it is edited')",
                {s.span.edited, radius});
}

void editSection(Context &ctx) {
  SectionModel &s = ctx.s.section;
  int32_t k = s.span.edited;
  READINT(ctx, "Section to edit        ^", k);
  // An out-of-range number changes nothing.
  if (k < 1 || k > s.span.count) {
    ctx.con.write("(' Section number must lie between 1 and',I3)", {s.span.count});
    return;
  }
  chooseSection(s, k);
  // The LIFT prompt's kept degree value is reset to the chosen section's angle, so a slash there
  // keeps that section's value.
  ctx.kept.zeroLiftDeg = degrees(s.alphaZeroLift);
  writeSectionLine(ctx.con, ctx.s.section, k);
  writeSectionParams(ctx.con, paramsOf(s));
}

void deleteSectionCmd(Context &ctx) {
  SectionModel &s = ctx.s.section;
  if (s.span.count < 2) {
    ctx.con.list({"The only section cannot be deleted"});
    return;
  }
  // k starts at 0, so a slash gives a number out of range and nothing is deleted.
  int32_t k = 0;
  READINT(ctx, "Section to delete      ^", k);
  if (k < 1 || k > s.span.count) {
    ctx.con.write("(' Section number must lie between 1 and',I3)", {s.span.count});
    return;
  }
  deleteSection(s, k);
  sectionsChanged(ctx);
  ctx.con.write("(' Section',I3,' deleted;',I3,' left, section',I3,' is edited')",
                {k, s.span.count, s.span.edited});
}

void readPolarCmd(Context &ctx) {
  SectionModel &s = ctx.s.section;
  const auto typed = askFileName(ctx, "Enter polar table filename^", ctx.session.inputFileName,
                                 ctx.session.fileUnit);
  if (!typed) return;
  InFile f;
  if (!f.open(*typed)) {
    ctx.con.write("(' File  ',A,' not found'/)", {shownName(*typed)});
    return;
  }
  // The prompt offers the section's reference Re, and only a positive value is taken.
  float re = s.reynoldsRef;
  readRealUntil(
      ctx, "Reynolds number of the table ^", re, [](float v) { return v > 0.0f; },
      "Reynolds number must be positive");
  PolarTable table;
  const PolarFileRead r = readPolarFile(f, re, table);
  f.close();
  // setPolar runs only after a complete read, so a refused file leaves the section unchanged.
  if (!r.ok) {
    ctx.con.list({r.why});
    ctx.con.list({"Section not changed"});
    return;
  }
  setPolar(s, table);
  sectionsChanged(ctx);
  ctx.con.write("(' Polar table read:',I4,' rows, alpha from',F7.2,' to',F7.2,' deg')",
                {table.rows, table.alphaDeg(1), table.alphaDeg(table.rows)});
}

void noteParametric(Context &ctx) {
  SectionModel &s = ctx.s.section;
  // A parametric edited section is left alone without a message. Dropping a polar changes where
  // the stations' Cm comes from, so it is copied again.
  if (!s.span.list(s.span.edited).polar) return;
  dropPolar(s);
  copyCmToStations(ctx.s.geometry, s);
  ctx.con.write("(' Section',I3,' is parametric now: its polar table is dropped')",
                {s.span.edited});
}

}  // namespace dravik
