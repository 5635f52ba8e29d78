// The rotor library behind the Python module, in plain C++: one Rotor is one
// run of the program (its own state and its own console on string streams),
// so rotors are independent and may be solved in different threads at once.
// Each call captures what the core prints while it works as the call's
// messages; arguments the console would refuse raise std::invalid_argument
// with the console's words (ValueError in Python) and leave the rotor as it
// was; a fatal stop of the core inside a call raises std::runtime_error with
// its message, the rotor put back as well. Results are snapshots: later calls on the rotor do not
// change them.
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/oper/sensitivity.h"
#include "result.h"
#include "run.h"

namespace dravik::python {

// What a solve holds: exactly one of advance ratio, rpm or a load; with a
// load, `fix` says what stays (rpm: the current or the given rpm; pitch: the
// blade angles) and `rpm` may give a different rpm.
struct SolveRequest {
  std::optional<float> advanceRatio, rpm, thrust, torque, power, speed;
  std::string fix = "rpm";
  std::optional<std::string> formulation, wake;
};

struct DesignRequest {
  int32_t blades = 0;
  float tipRadius = 0.0f, hubRadius = 0.0f;
  std::optional<float> bodyRadius;
  float speed = 0.0f;
  std::optional<float> advanceRatio, rpm, thrust, power;
  float tipCl = 0.0f, hubCl = 0.0f;
  bool allowBeyondBetz = false;
  std::optional<std::string> formulation, wake;
};

class Rotor {
 public:
  // A run with the built-in start-up values, or those of a start-up file.
  explicit Rotor(const std::optional<std::string> &startupFile = std::nullopt);
  Rotor(const Rotor &other);
  Rotor &operator=(const Rotor &) = delete;

  // Every value back to the start-up values (RESE): the built-in ones, or
  // those of a start-up file. The blade stays, carried onto the new station
  // grid when the start-up values give another station count. Returns the
  // messages.
  std::vector<std::string> reset(const std::optional<std::string> &startupFile);

  // The rotor of a table of stations (r/R, c/R, blade angle in degrees), as
  // ARBI defines it: splined onto the blade stations.
  std::vector<std::string> setStations(int32_t blades, float tipRadius, float hubRadius,
                                       const std::vector<float> &r, const std::vector<float> &c,
                                       const std::vector<float> &betaDeg, float speed);
  // LOAD and SAVE of a restart file. LOAD solves the saved operating point.
  Result load(const std::string &path);
  std::vector<std::string> save(const std::string &path);

  // The fluid from the standard atmosphere (km), or given directly.
  void setAltitude(float km);
  void setFluid(std::optional<float> density, std::optional<float> viscosity,
                std::optional<float> speedOfSound);
  // Section parameters by name (zero_lift_deg, lift_slope, cl_max, cl_min,
  // cm, cd_min, cl_at_cd_min, dcd_dcl2, re_ref, re_exp), of the one section
  // of the rotor or, with `at`, of the section at that r/R (added, a copy
  // of the edited one, when there is none). A polar section set so becomes
  // parametric. (python/sections.cpp, as the rest of this group.)
  void setSection(const std::map<std::string, float> &values,
                  std::optional<float> at = std::nullopt);
  // The parameters of the edited section.
  std::map<std::string, float> section() const;
  // Mirrors the section characteristics for a windmill (AERO REFL).
  void reflectSection();
  // Reads a polar table measured at `reynolds` into the one section, or the
  // section at r/R `at` (added when there is none).
  void loadPolar(const std::string &path, float reynolds, std::optional<float> at);
  // Every section along the span, in order of radius.
  struct SectionInfo {
    std::optional<float> rOverR;  // none for the one section never placed
    bool polar = false;
    bool edited = false;
    std::map<std::string, float> params;
    int32_t rows = 0;  // polar: rows and Reynolds number of the table
    float reynolds = 0.0f;
  };
  std::vector<SectionInfo> sections() const;
  // Back to one section: the edited one, along the whole blade.
  void clearSections();
  // formulation: "potential" or "graded_momentum"; wake: "free" or "rigid".
  void setOptions(const std::optional<std::string> &formulation,
                  const std::optional<std::string> &wake);
  // The duct: a positive Vdisk/Vslipstream ratio puts it on (DUCT, VRAT),
  // nothing takes it off (free tip, ratio 1).
  void setDuct(std::optional<float> velocityRatio);
  void setCaseName(const std::string &name);

  // A solve, design or re-twist that does not converge returns its result
  // (converged false, no figures) and leaves the rotor as it was.
  Result solve(const SolveRequest &req);
  // The same request at each value of one swept quantity.
  std::vector<Result> solveMany(SolveRequest req, const std::string &swept,
                                const std::vector<float> &values);
  Result design(const DesignRequest &req);
  // Re-twist of the present planform for its thrust or power (OPTI); with
  // an underrelaxation factor the twist change is scaled and the operating
  // point re-solved at fixed pitch.
  Result optimizeTwist(const std::optional<std::string> &hold, std::optional<float> underrelax);
  // The operating map over J and Cp (each smallest, largest, increment) at
  // the tip speed of the present operating point; the rotor is left as it
  // was. With a dump name the map is also written to that file. With
  // `threads` above 1 the J rows are computed on that many threads, each
  // row starting from the state the map began with.
  OperatingMap map(const std::array<float, 3> &j, const std::array<float, 3> &cp,
                   const std::optional<std::string> &dump, int threads = 1);

  // The present solution (DISP); std::invalid_argument when there is none.
  Result current();
  // The derivatives of the present operating point (python/sensitivity.cpp);
  // std::invalid_argument with the core's words when there is no converged
  // operating point of the driver.
  RotorSensitivities sensitivities();
  const RotorState &state() const { return ctx_->s; }

  // One call of another file of this library (structures, acoustics,
  // slipstream, cases): runs `f(run)` with the rotor locked and nothing yet
  // printed; `f` collects what the core printed with `messages()`.
  template <typename F>
  decltype(auto) call(F &&f) {
    std::lock_guard<std::mutex> lock(mutex_);
    begin();
    return f(*ctx_);
  }
  // The lines printed since the call began (inside `call` only).
  std::vector<std::string> messages() { return takeMessages(); }

  // Times `repeats` solves at each advance ratio straight through the core,
  // without the module around it; CPU seconds of the calling thread per
  // solve.
  double timeCoreSolves(const std::vector<float> &advanceRatios, int repeats);

 private:
  // The start-up values of a run: sea-level air, the built-in values, those
  // of the start-up file when one is named, and what every run begins with.
  void startFrom(const std::optional<std::string> &startupFile);
  void begin();
  std::vector<std::string> takeMessages();
  void requireRotor();
  void requireReadyToSolve();
  void applyOptions(const std::optional<std::string> &formulation,
                    const std::optional<std::string> &wake);
  Result solveLocked(const SolveRequest &req);
  void reSolveUnderrelaxed(float omega);

  std::mutex mutex_;  // one call at a time on one rotor
  std::istringstream in_;
  std::ostringstream out_;
  std::unique_ptr<Run> ctx_;
};

}  // namespace dravik::python
