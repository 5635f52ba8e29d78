// Whether a restart file written from a rotor would load and solve again.
#include "io/restart_check.h"

#include <memory>
#include <string>
#include <vector>

#include "io/restart.h"
#include "model/oper/driver.h"
#include "model/oper/rebuild.h"
#include "model/oper/slipstream.h"
#include "model/run.h"

namespace dravik {

namespace {

// The lines of a restart file kept in memory.
class ImageWriter : public RecordWriter {
 public:
  std::vector<std::string> lines;

 protected:
  void emit(const Records &r) override {
    // Every emitted line is appended in order, giving the exact text a restart file would hold.
    for (const std::string &l : r.lines) lines.push_back(l);
  }
};

class ImageReader : public LineSource {
 public:
  explicit ImageReader(const std::vector<std::string> &lines) : lines_(lines) {}
  bool nextLine(std::string &line) override {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  // Held by reference: the vector must outlive the reader, as image.lines does within
  // reloadSolves.
  const std::vector<std::string> &lines_;
  size_t next_ = 0;
};

}  // namespace

bool reloadSolves(const RotorState &s) {
  ImageWriter image;
  writeRestart(image, s);
  NullSink quiet;
  // The test runs on a separate ModelRun whose output goes to a NullSink, so the caller's rotor
  // and console stay unchanged.
  const auto run = std::make_unique<ModelRun>(quiet);
  // Starting from a copy of s, fields the restart file does not carry keep the rotor's own values.
  run->s = s;
  ImageReader src(image.lines);
  const RestartRead read = readRestart(src, run->s);
  if (read.status != RestartStatus::Ok) return false;
  // A profile is stored only with two points or more and increasing radii; one without increasing
  // radii is passed over, while a failed store fails the check.
  if (read.slip.n >= 2 && radiiIncrease(read.slip) &&
      storeSlipstream(run->s.external, read.slip) != SplineStatus::Ok)
    return false;
  run->s.fluid.altitudeKnown = false;
  if (rebuildRotor(*run) != GridStatus::Ok) return false;
  // The reloaded rotor is solved at its advance ratio with blade angles held, and the answer is
  // whether that converged.
  OPDRIVE(*run, Prescribed::AdvanceRatio, Held::BladeAngle);
  return run->s.op.converged;
}

}  // namespace dravik
