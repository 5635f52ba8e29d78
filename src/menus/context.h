// One run of the program: the rotor state, the console and the values that
// prompts keep between commands. Every routine takes it by reference first;
// a test may create as many independent runs as it likes.
#pragma once

#include <iosfwd>
#include <string_view>

#include "model/map/opmap.h"
#include "model/state.h"
#include "numeric/spline.h"
#include "plot/plotlog.h"
#include "text/console.h"
#include "text/console_sink.h"

namespace dravik {

struct Context {
  Context(std::istream &in, std::ostream &out) : con(in, out), sink(con) {}
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;

  RotorState s;
  Console con;
  WriterSink sink;  // model messages, shown on the console
  KeptValues kept;
  PlotLog plot;         // record of plot-primitive calls, off unless a test turns it on
  MapRanges mapRanges;  // JMAP: the J and Cp ranges last typed
  MapField map;         // JMAP: the last operating map computed
};

// Fatal stop: prints `message` as the last console line and ends the
// program with a non-zero exit status.
[[noreturn]] void fatalStop(Context &ctx, std::string_view message);

// A spline fit that failed stops the program with the fit's message.
void stopOnSplineFailure(Context &ctx, SplineStatus status);

}  // namespace dravik
