// The block of a restart file that holds the sections along the span. It
// follows the last record of the file, opens with a line "SECTIONS" and
// closes with "END SECTIONS"; a rotor with one parametric section writes no
// block, so its file keeps the layout of a single-section rotor.
//
//   SECTIONS count edited placed
//   SECTION k r/R polar              one per section, in order of radius:
//   alphaZeroLift liftSlope clMax clMin
//   cdMin clAtCdMin dCdDCl2
//   reynoldsRef reynoldsExp cmConst clStallDelta
//   POLAR rows reynolds hasCm        a polar section only, then its rows:
//   alpha(deg) CL CD CM
//   END SECTIONS
#pragma once

#include <string>

#include "format/format.h"
#include "format/records.h"
#include "model/state.h"

namespace dravik {

// The first word of the block's opening line.
inline constexpr std::string_view kSectionBlockMark = "SECTIONS";

// True when `line` opens a section block.
bool opensSectionBlock(const std::string &line);

// Writes the block of the span of `section` (nothing for a uniform span).
void writeSectionBlock(RecordWriter &out, const SectionModel &section);

// Reads the block that `opening` opened from `in` into `section` (the
// edited section's parameters into its own fields). Empty when read, else
// why the block is refused; `section` is then unchanged.
std::string readSectionBlock(const std::string &opening, LineSource &in, SectionModel &section);

// Why the span of `section` cannot be written (a value that would not read
// back), or empty.
std::string sectionBlockRefusal(const SectionModel &section);

}  // namespace dravik
