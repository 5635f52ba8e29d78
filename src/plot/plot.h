// The one-time plot set-up and the drawing helpers of the primitives (axes,
// polylines, round axis scales). Pages draw through these and the helpers
// of plot/axes.h; they take model data and a plot output, never the console.
#pragma once

#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// ---- Set-up ----

// Sets the plot state on the first call of a run (plotOpen, character size,
// frame height ratio, device, page scale); later calls do nothing.
void PLOTSET(PlotSettings &plot);

// ---- Drawing helpers ----

// Horizontal axis from (x0, y0) of length |length| with a tick every `tick`
// (plot units) labelled first, first + step, ... with numbers of character
// height `height` and `decimals` decimals (-1: integers), each centred under
// its tick. A negative length leaves the value zero unlabelled.
void PLXAXIS(PlotLog &out, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals);

// Vertical axis; as PLXAXIS with x and y exchanged, the numbers ending
// left of their ticks.
void PLYAXIS(PlotLog &out, float x0, float y0, float length, float tick, float first, float step,
             float height, int decimals);

// Polyline through the n points ((x[i] - xoff) xscale, (y[i] - yoff) yscale),
// i = 0..n-1. `dash` > 0 draws it dashed, with dashes and gaps of that
// length (plot units); 0 draws it solid.
void PLCURVE(PlotLog &out, int n, const float *x, const float *y, float xoff, float xscale,
             float yoff, float yscale, float dash = 0.0f);

// Round scale for an axis: with D the largest |data[i] - ref| over the n
// values, the smallest 1, 2 or 5 times a power of ten strictly greater than
// D; returns its reciprocal in `scale` and its leading digit in `digit`.
// D = 0 gives scale 1 and digit 1.
void PLRANGE(int n, const float *data, float ref, float &scale, float &digit);

}  // namespace dravik
