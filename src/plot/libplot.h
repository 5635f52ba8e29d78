// Plot primitives. The plot commands compute their data and call them in
// order. By default they accept their arguments and draw nothing; when a
// drawing back end is attached (out.device, see plot/device.h) every call is
// handed to it. Coordinates are fractions of the frame width; the
// back end multiplies them by the page scale.
//
// When out.record is on, each call appends a description to out.calls:
// the name and the arguments separated by blanks, reals with up to six
// significant digits and text in double quotes, e.g.
// "PLMOVE 0.05 0.3 -3" or "PLTEXT 0.1 0.2 0.014 \"CL\" 0 2".
#pragma once

#include <string_view>

#include "plot/plotlog.h"

namespace dravik {

// Starts a page: ident (always 0), whether a hardcopy is wanted, device. The
// record shows the hardcopy switch as the interface's code: 0 on, -999 off.
void PLBEGIN(PlotLog &out, int ident, bool hardcopy, int device);

// Scale factor of the page.
void PLSCALE(PlotLog &out, float factor);

// Pen movement to (x, y), or the end of a page or of plotting (PenCode).
void PLMOVE(PlotLog &out, float x, float y, PenCode code);

// Selects a pen.
void PLPEN(PlotLog &out, int pen);

// Text of `count` characters at (x, y) with character height `height` and
// direction `angle` (degrees).
void PLTEXT(PlotLog &out, float x, float y, float height, std::string_view text, float angle,
            int count);

// Number with `decimals` digits after the point (-1: as an integer).
void PLNUMBER(PlotLog &out, float x, float y, float height, float value, float angle, int decimals);

// Between the frame of a plot and its data curves.
void PLBREAK(PlotLog &out);

// The plot is complete (before the end-of-page move).
void PLDONE(PlotLog &out);

// Names the plot page being drawn (or the next one): a short lower-case word
// such as "oper-sweep" that a drawing back end puts in the page's file name.
// Not a primitive: nothing is recorded and the null back end ignores it.
void plotPageName(PlotLog &out, std::string_view name);

// True when a drawing back end is attached, so that pages drawn only for
// the eye (the operating-map picture) are worth computing.
bool plotDrawing(const PlotLog &out);

}  // namespace dravik
