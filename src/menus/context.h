// One run of the program: the rotor state, the console and the values that
// prompts keep between commands. Every routine takes it by reference first;
// a test may create as many independent runs as it likes.
#pragma once

#include <iosfwd>
#include <string_view>

#include "model/geometry/stations.h"
#include "model/map/opmap.h"
#include "model/run.h"
#include "model/state.h"
#include "numeric/spline.h"
#include "plot/plotlog.h"
#include "plot/settings.h"
#include "text/console.h"
#include "text/console_sink.h"

namespace dravik {

// The console of a run and the sink that shows model messages on it. A base
// of Context so that both exist before the model part is bound to the sink.
struct ConsoleRun {
  ConsoleRun(std::istream &in, std::ostream &out) : con(in, out), consoleSink(con) {}
  Console con;
  WriterSink consoleSink;  // model messages, shown on the console
};

// What the console keeps between commands: the output unit and file names
// of the last prompts, the answer of the last yes/no question, and the
// report and output switches.
struct ConsoleSession {
  int32_t fileUnit = 0;
  bool answerYes = false;
  bool saveToDisk = false;
  bool terseOutput = false;
  // File names as typed, whole: the names are never cut (a longer one is
  // refused where it is typed).
  FText<FNAMEX> outputFileName;
  FText<FNAMEX> inputFileName;
};

// The model part (ctx.s, ctx.sink) comes from ModelRun, so a command hands
// its context to any model routine as it is.
struct Context : ConsoleRun, ModelRun {
  Context(std::istream &in, std::ostream &out) : ConsoleRun(in, out), ModelRun(consoleSink) {}
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;

  KeptValues kept;
  ConsoleSession session;
  PlotSettings plotSettings;
  PlotLog plot;         // record of plot-primitive calls, off unless a test turns it on
  MapRanges mapRanges;  // JMAP: the J and Cp ranges last typed
  MapField map;         // JMAP: the last operating map computed
  int mapThreads = 1;   // JMAP: threads sharing the J rows (1: one row after another)
};

// Fatal stop: prints `message` as the last console line and ends the
// program with a non-zero exit status.
[[noreturn]] void fatalStop(Context &ctx, std::string_view message);

// A spline fit that failed stops the program with the fit's message.
void stopOnSplineFailure(Context &ctx, SplineStatus status);

// A station grid that could not be built stops the program with its message.
void stopOnGridFailure(Context &ctx, GridStatus status);

}  // namespace dravik
