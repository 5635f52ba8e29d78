// The model's share of one run: the rotor state and the sink through which
// the model reports while it works. Only the drivers that set or re-evaluate
// nearly the whole state (the operating-point and design Newton drivers)
// take a ModelRun; every other model routine takes the state parts it reads
// and writes. The menu Context is a ModelRun, so a command passes its
// context on unchanged, and a test or the Python module may build a ModelRun
// of its own around any sink.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

struct ModelRun {
  explicit ModelRun(MessageSink &messages) : sink(messages) {}
  ModelRun(const ModelRun &) = delete;
  ModelRun &operator=(const ModelRun &) = delete;

  RotorState s;
  // Newton systems and sensitivities of the solves of this run: scratch of a
  // solve, not part of the rotor, so copying a rotor (LOAD, the case list,
  // the Python module's undo) does not copy it.
  SolverWorkspace work;
  MessageSink &sink;  // iteration notes and warnings of the model
};

}  // namespace dravik
