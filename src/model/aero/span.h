// Sections along the span: which section each blade station works with, the
// lift, drag and angle of attack of a station, and the edits of the section
// list (add, choose, delete, replace by a polar).
#pragma once

#include <optional>

#include "model/aero/section_set.h"
#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// True when the rotor has one parametric section: every station then uses
// the section model's own fields, exactly as a rotor without a span.
bool spanUniform(const SectionModel &section);

// The parameters of section k of the span (the edited section's are the
// section model's own fields).
SectionParams spanParams(const SectionModel &section, int k);

// The section of a station at radius x (r/R): between two sections its
// parameters are interpolated linearly in r/R; inside the first and beyond
// the last it takes that section's values. `params` holds the parameters of
// every section of the span.
StationSection stationSectionAt(const SectionSpan &span, const SectionParams *params, float x);

// The parameters of the section at radius x (r/R): the section model's own
// fields on a uniform span, the interpolated ones otherwise (for a polar,
// its equivalent description).
SectionParams sectionParamsAt(const SectionModel &section, float x);

// Resolves the section of every station of the grid into the span's station
// table, and gives each station its section's moment. The drivers call it
// once per solve; with a uniform span it only records the grid.
void resolveSpan(const RotorGeometry &geometry, SectionModel &section);

// The section relations of blade station i, for the present grid: the
// section model's own relations on a uniform span, the station's resolved
// section otherwise (taken from the span's table when it belongs to this
// grid, resolved here when it does not).
class StationSections {
 public:
  StationSections(const RotorGeometry &geometry, const SectionModel &section);

  void lift(int i, float flightMach2, float alpha, float w, float &cl, float &clAlpha, float &clW,
            bool &stalled) const;
  void drag(int i, float flightMach2, float alpha, float w, float re, float &cd, float &cdAlpha,
            float &cdW, float &cdRe) const;
  void angle(int i, float flightMach2, float cl, float w, float &alpha,
             std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink) const;
  // The station's parameters (for a polar or a blend: the interpolated
  // equivalent description).
  const SectionParams &params(int i) const;

 private:
  const StationSection &at(int i) const { return (*table_)(i); }
  void liftOf(int k, float flightMach2, float alpha, float w, float &cl, float &clAlpha, float &clW,
              bool &stalled) const;
  void rangeOf(int k, float flightMach2, float w, float &lo, float &hi) const;

  // The parameters of every section; the station table resolved here when
  // the span's own belongs to another grid. Built only for a span that is
  // not uniform, so that the one-section path costs nothing more.
  struct Sections {
    SectionParams params[SECTX];
  };
  const SectionModel &model_;
  bool uniform_;
  SectionParams single_;
  std::optional<Sections> sections_;
  const FArray<StationSection, 1, IX> *table_ = nullptr;
  std::optional<FArray<StationSection, 1, IX>> own_;
};

// Lift and drag of the edited section (its table when it is a polar), with
// the arguments and results of SECTCL and SECTCD.
void editedLift(const SectionModel &section, float flightMach2, float alpha, float w, float &cl,
                float &clAlpha, float &clW, bool &stalled);
void editedDrag(const SectionModel &section, float flightMach2, float alpha, float w, float re,
                float &cd, float &cdAlpha, float &cdW, float &cdRe);

// Gives every station the pitching-moment coefficient of its section.
void spanCmToStations(const RotorGeometry &geometry, SectionModel &section);

// Why a section cannot be added at r/R `radius`, or empty: the radius must
// lie in [0, 1] and differ from every other section's, and the span has room
// for SECTX sections.
const char *addSectionFault(const SectionModel &section, float radius);

// Adds a copy of the edited section at `radius` (keeping the span ordered by
// radius) and makes it the edited one. A rotor whose one section was never
// placed gets it placed at `firstRadius` first.
void addSection(SectionModel &section, float radius, float firstRadius);

// Makes section k the edited one: the section model's fields take its
// parameters, the previous edited section keeps its own.
void chooseSection(SectionModel &section, int k);

// Deletes section k (of two or more); the edited section stays the same one,
// or becomes its neighbour when it is k.
void deleteSection(SectionModel &section, int k);

// Goes back to one parametric section, the edited one, unplaced.
void clearSections(SectionModel &section);

// Makes the edited section the polar `table`: its parameters become the
// table's equivalent description.
void setPolar(SectionModel &section, const PolarTable &table);

// Makes the edited section parametric again (its parameters stay).
void dropPolar(SectionModel &section);

// Mirrors every section of the span other than the edited one, and the
// edited section's table, for a windmill (the edited section's parameters
// are mirrored by reflectSection).
void reflectSpan(SectionModel &section);

}  // namespace dravik
