// Plot commands: the one-time plot set-up, the drawing helpers that every
// plot uses (axes, polylines, round axis scales) and the section-polar plot
// of the AERO menu. Plots draw one page each through the primitives of
// libplot.h and compute all their data even though nothing is drawn.
#pragma once

#include "menus/context.h"

namespace dravik {

// ---- Set-up ----

// Sets the plot state on the first call of a run (plotOpen, character size,
// frame height ratio, device, page scale); later calls do nothing.
void PLOTSET(Context &ctx);

// ---- Drawing helpers ----

// Horizontal axis from (x0, y0) of length |length| with a tick every `tick`
// (plot units) labelled first, first + step, ... with numbers of character
// height `height` and `decimals` decimals (-1: integers). A negative length
// leaves the value zero unlabelled.
void PLXAXIS(Context &ctx, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals);

// Vertical axis; as PLXAXIS with x and y exchanged.
void PLYAXIS(Context &ctx, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals);

// Polyline through the n points ((x[i] - xoff) xscale, (y[i] - yoff) yscale),
// i = 0..n-1. `dash` > 0 draws it dashed, with dashes and gaps of that
// length (plot units); 0 draws it solid.
void PLCURVE(Context &ctx, int n, const float *x, const float *y, float xoff, float xscale,
             float yoff, float yscale, float dash = 0.0f);

// Round scale for an axis: with D the largest |data[i] - ref| over the n
// values, the smallest 1, 2 or 5 times a power of ten strictly greater than
// D; returns its reciprocal in `scale` and its leading digit in `digit`.
// D = 0 gives scale 1 and digit 1.
void PLRANGE(int n, const float *data, float ref, float &scale, float &digit);

// ---- AERO plot ----

// Section lift curve and drag polar at a Mach number asked for, evaluated
// at the reference Reynolds number: CL against CD in one frame and CL
// against angle of attack (degrees) in a second. No state changes.
void PLOTPOLR(Context &ctx);

// HARD: switches hardcopy plot output on or off and says which.
void toggleHardcopy(Context &ctx);

}  // namespace dravik
