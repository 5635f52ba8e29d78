// One run of the program as the Python module holds it: the model's run
// (state and message sink), a console on string streams that collects what
// the core prints, and the values the console would keep between commands.
#pragma once

#include <iosfwd>

#include "model/map/opmap.h"
#include "model/run.h"
#include "model/state.h"
#include "text/console.h"
#include "text/console_sink.h"

namespace dravik::python {

// The console of a run and the sink that writes model messages to it; a
// base of Run so that both exist before the model part is bound to the sink.
struct RunConsole {
  RunConsole(std::istream &in, std::ostream &out) : con(in, out), consoleSink(con) {}
  Console con;
  WriterSink consoleSink;
};

struct Run : RunConsole, ModelRun {
  Run(std::istream &in, std::ostream &out) : RunConsole(in, out), ModelRun(consoleSink) {}
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;

  KeptValues kept;
  MapField map;  // the last operating map computed
};

}  // namespace dravik::python
