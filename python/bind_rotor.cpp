// Python bindings of the rotor: definition, fluid, section, options,
// solves, design and map, and many rotors solved at once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

#include "bindings.h"
#include "format/utf8.h"

namespace dravik::python {

namespace {

// Packs the Python keyword arguments into a SolveRequest without checking them. solve and
// solve_rotors pass everything, while solve_many passes nullopt for the five targets and sweeps
// one of them instead.
SolveRequest solveRequest(std::optional<float> advanceRatio, std::optional<float> rpm,
                          std::optional<float> thrust, std::optional<float> torque,
                          std::optional<float> power, std::string fix, std::optional<float> speed,
                          std::optional<std::string> formulation, std::optional<std::string> wake) {
  SolveRequest r;
  r.advanceRatio = advanceRatio;
  r.rpm = rpm;
  r.thrust = thrust;
  r.torque = torque;
  r.power = power;
  r.fix = std::move(fix);
  r.speed = speed;
  r.formulation = std::move(formulation);
  r.wake = std::move(wake);
  return r;
}

// Most threads solve_rotors starts: far more than any machine has cores;
// a larger count is a mistake, and so many threads could not be started.
constexpr int kMaxThreads = 1024;

// Many rotors at one condition, the loop in C++ (on `threads` threads, at
// most one per rotor). The rotors are held for the whole call: the GIL is
// released while they are solved, and another Python thread may meanwhile
// drop the last reference the caller's list held.
Batch solveRotors(const py::sequence &items, const SolveRequest &req, int threads) {
  // The thread count is checked before any rotor is looked at or solved.
  if (threads < 1) throw std::invalid_argument("threads must be at least 1");
  if (threads > kMaxThreads)
    throw std::invalid_argument("threads must be at most " + std::to_string(kMaxThreads));
  // held keeps a reference to each item so the raw pointers in rotors stay valid while the GIL is
  // released.
  std::vector<py::object> held;
  std::vector<Rotor *> rotors;
  for (const py::handle item : items) {
    // A wrong item raises TypeError before any solve starts, naming its index and type. For
    // example, a str at index 2 gives "rotors[2] is str, not a dravik.Rotor".
    if (!py::isinstance<Rotor>(item))
      throw py::type_error("rotors[" + std::to_string(rotors.size()) + "] is " +
                           std::string(py::str(py::type::handle_of(item).attr("__name__"))) +
                           ", not a dravik.Rotor");
    held.push_back(py::reinterpret_borrow<py::object>(item));
    rotors.push_back(item.cast<Rotor *>());
  }
  Batch b;
  // The vector is sized in advance, so each worker writes only its own slot k and the vector is
  // never resized while threads run.
  b.results.resize(rotors.size());
  // One slot per rotor, filled only by the thread that solved that rotor, so errors are recorded
  // without a lock.
  std::vector<std::exception_ptr> errors(rotors.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // next++ hands each index to exactly one thread. A thread stops once its claimed index is past
    // the end. With 3 rotors and 2 threads, indices 0, 1 and 2 are shared out and both threads
    // then draw 3 or more and leave.
    for (size_t k = next++; k < rotors.size(); k = next++) {
      try {
        b.results[k] = rotors[k]->solve(req);
      } catch (...) {
        errors[k] = std::current_exception();
      }
    }
  };
  // The calling thread counts as one worker. For example, threads = 8 with 3 rotors gives n = 3:
  // two started threads plus the caller. With no rotors n is 0, and work() returns at once.
  const size_t n = std::min(static_cast<size_t>(threads), rotors.size());
  {
    // Python is not touched from here to the end of this block. The rotors are reached only
    // through pointers kept alive by held.
    py::gil_scoped_release release;
    std::vector<std::thread> pool;
    // Each thread takes the next rotor left: a thread the system refuses to
    // start only leaves more for the others.
    for (size_t t = 1; t < n; ++t) {
      try {
        pool.emplace_back(work);
      } catch (const std::system_error &) {
        break;
      }
    }
    work();
    // Every started thread is joined before the pool is destroyed, since destroying a joinable
    // std::thread terminates the program.
    for (auto &th : pool) th.join();
  }
  // Errors are checked in rotor order after every solve has finished, so the lowest failing index
  // is the one raised and the whole batch is discarded. An invalid_argument gains a "rotor k: "
  // prefix, while any other exception leaves the inner try unchanged.
  for (size_t k = 0; k < rotors.size(); ++k)
    if (errors[k]) {
      try {
        std::rethrow_exception(errors[k]);
      } catch (const std::invalid_argument &e) {
        throw std::invalid_argument("rotor " + std::to_string(k) + ": " + e.what());
      }
    }
  return b;
}

// Collects the rotor's state into a plain dict. Radii are converted to metres using the tip
// radius, and blade angles are converted to degrees.
py::dict geometryOf(const Rotor &r) {
  const RotorState &s = r.state();
  py::dict d;
  d["blades"] = s.geometry.bladeCount;
  d["tip_radius"] = s.geometry.tipRadius;
  d["hub_radius"] = s.geometry.hubRadiusRatio * s.geometry.tipRadius;
  d["body_radius"] = s.external.wakeBodyRadius * s.geometry.tipRadius;
  d["speed"] = s.op.flightSpeed;
  d["advance_ratio"] = s.op.advanceRatio;
  // With a tip radius of 0 or less the station arrays are left empty rather than read from the
  // geometry.
  const int n = s.geometry.tipRadius > 0.0f ? s.geometry.stationCount : 0;
  std::vector<float> x, c, b;
  // Stations are numbered from 1 to stationCount.
  for (int i = 1; i <= n; ++i) {
    x.push_back(s.geometry.stationRadius(i));
    c.push_back(s.geometry.chord(i));
    b.push_back(degrees(s.geometry.bladeAngle(i)));
  }
  d["r_over_R"] = toArray(x);
  d["c_over_R"] = toArray(c);
  d["beta_deg"] = toArray(b);
  return d;
}

}  // namespace

// Adds the constructor, the factories and the methods to the Rotor class created by the caller,
// then defines solve_rotors on the module.
void bindRotor(py::module_ &m, py::class_<Rotor> &rotor) {
  rotor
      .def(py::init<const std::optional<std::string> &>(), py::kw_only(),
           py::arg("startup_file") = py::none(),
           "a run with the built-in start-up values, or those of a start-up file")
      .def(
          "copy", [](const Rotor &r) { return std::make_unique<Rotor>(r); },
          "an independent copy of the rotor: its state, options and present solution")
      .def("reset", &Rotor::reset, py::arg("startup_file") = py::none(),
           "every value back to the start-up values (RESE): the built-in ones, or those of a "
           "start-up file (fluid at sea level, section, options, station count); the case "
           "list, nacelle, slipstream profiles and structural properties dropped and the "
           "solution cleared. The blade stays, carried onto the new station grid when the "
           "station count changes. Returns the messages; a file that cannot be used raises "
           "ValueError and leaves the rotor as it was")
      .def_static(
          "from_stations",
          [](int32_t blades, float tipRadius, float hubRadius, const FloatArray &r,
             const FloatArray &c, const FloatArray &b, float speed) {
            // setStations runs on a new default Rotor. Its messages are dropped here, while
            // set_stations returns them.
            auto rotor = std::make_unique<Rotor>();
            rotor->setStations(blades, tipRadius, hubRadius, fromArray(r, "r_over_R"),
                               fromArray(c, "c_over_R"), fromArray(b, "beta_deg"), speed);
            return rotor;
          },
          py::kw_only(), py::arg("blades"), py::arg("tip_radius"), py::arg("hub_radius"),
          py::arg("r_over_R"), py::arg("c_over_R"), py::arg("beta_deg"), py::arg("speed"),
          "a rotor from a table of stations, splined onto the blade stations as ARBI does")
      .def_static(
          "from_restart",
          [](const std::string &path) {
            auto rotor = std::make_unique<Rotor>();
            // The Result that load returns is dropped, and the GIL stays held, unlike the load
            // method, which releases it.
            rotor->load(path);
            return rotor;
          },
          py::arg("path"), "a rotor from a restart file, its operating point solved")
      .def(
          "set_stations",
          [](Rotor &rotor, int32_t blades, float tipRadius, float hubRadius, const FloatArray &r,
             const FloatArray &c, const FloatArray &b, float speed) {
            return rotor.setStations(blades, tipRadius, hubRadius, fromArray(r, "r_over_R"),
                                     fromArray(c, "c_over_R"), fromArray(b, "beta_deg"), speed);
          },
          py::kw_only(), py::arg("blades"), py::arg("tip_radius"), py::arg("hub_radius"),
          py::arg("r_over_R"), py::arg("c_over_R"), py::arg("beta_deg"), py::arg("speed"),
          "redefine the rotor from a table of stations, as from_stations does; returns the "
          "messages")
      .def("load", &Rotor::load, py::arg("path"), py::call_guard<py::gil_scoped_release>(),
           "read a restart file (LOAD) and solve its operating point; returns the Result")
      .def("save", &Rotor::save, py::arg("path"),
           "write the rotor and its solved operating point to a restart file (SAVE); returns the "
           "messages")
      .def(
          "set_fluid",
          [](Rotor &r, std::optional<float> altitude, std::optional<float> density,
             std::optional<float> viscosity, std::optional<float> speedOfSound) {
            // An altitude and explicit fluid properties together are refused before the rotor is
            // changed.
            if (altitude && (density || viscosity || speedOfSound))
              throw std::invalid_argument("give altitude_km or fluid properties, not both");
            if (altitude)
              r.setAltitude(*altitude);
            else
              r.setFluid(density, viscosity, speedOfSound);
          },
          py::kw_only(), py::arg("altitude_km") = py::none(), py::arg("density") = py::none(),
          py::arg("viscosity") = py::none(), py::arg("speed_of_sound") = py::none(),
          "the fluid from the standard atmosphere (km), or density (kg/m^3), viscosity "
          "(kg/m-s) and speed of sound (m/s)")
      .def_property_readonly(
          "fluid",
          [](const Rotor &r) {
            const auto &s = r.state();
            py::dict d;
            d["density"] = s.fluid.density;
            d["viscosity"] = s.fluid.viscosity;
            d["speed_of_sound"] = s.fluid.speedOfSound;
            // altitude_km is present only when the fluid came from the standard atmosphere.
            if (s.fluid.altitudeKnown) d["altitude_km"] = s.fluid.altitudeKm;
            return d;
          },
          "the fluid: density (kg/m^3), viscosity (kg/m-s), speed of sound (m/s), and altitude_km "
          "when it came from the standard atmosphere")
      .def(
          "set_options",
          [](Rotor &r, std::optional<std::string> formulation, std::optional<std::string> wake,
             py::object duct) {
            // Refusals first: nothing changes unless every option is good.
            std::optional<float> ratio;
            // duct may be None, a bool or a number. bool is checked on its own because a Python
            // bool would otherwise be cast to 1.0 or 0.0. A non-numeric value makes the cast raise
            // before anything changes.
            if (!duct.is_none() && !py::isinstance<py::bool_>(duct)) ratio = duct.cast<float>();
            if (py::isinstance<py::bool_>(duct) && duct.cast<bool>())
              throw std::invalid_argument("duct=True needs a ratio: give Vdisk/Vslipstream");
            // The negated test also rejects NaN, because every comparison with NaN is false.
            if (ratio && !(*ratio > 0.0f && std::isfinite(*ratio)))
              throw std::invalid_argument("Vdisk/Vslipstream must be positive");
            if (ratio && !ductRatioInRange(*ratio))
              throw std::invalid_argument("Vdisk/Vslipstream must lie between 0.1 and 10");
            r.setOptions(formulation, wake);
            // duct=None leaves the duct as it was. duct=False reaches setDuct with an empty ratio.
            if (!duct.is_none()) r.setDuct(ratio);
          },
          py::kw_only(), py::arg("formulation") = py::none(), py::arg("wake") = py::none(),
          py::arg("duct") = py::none(),
          "formulation: 'potential' or 'graded_momentum'; wake: 'free' or 'rigid'; duct: a "
          "Vdisk/Vslipstream ratio for a ducted rotor, False for a free tip")
      .def_property_readonly(
          "options",
          [](const Rotor &r) {
            py::dict d;
            d["formulation"] = r.state().op.gradedMomentum ? "graded_momentum" : "potential";
            d["wake"] = r.state().op.freeWake ? "free" : "rigid";
            // The duct entry is either a float ratio or False, matching what set_options accepts.
            if (r.state().op.ductOn)
              d["duct"] = r.state().op.ductVelRatio;
            else
              d["duct"] = false;
            return d;
          },
          "the options: formulation, wake and duct (a Vdisk/Vslipstream ratio, or False)")
      .def_property(
          "case_name",
          [](const Rotor &r) { return validUtf8(r.state().report.caseName.trimmed()); },
          &Rotor::setCaseName, "the case name (32 characters at most, one line)")
      .def_property_readonly("geometry", &geometryOf,
                             "blades, radii (m), speed (m/s), advance ratio and the station arrays "
                             "r_over_R, c_over_R and beta_deg (degrees)")
      .def(
          "solve",
          [](Rotor &r, std::optional<float> advanceRatio, std::optional<float> rpm,
             std::optional<float> thrust, std::optional<float> torque, std::optional<float> power,
             std::string fix, std::optional<float> speed, std::optional<std::string> formulation,
             std::optional<std::string> wake) {
            // The request is built while the GIL is still held. The release object ends with the
            // lambda, so the Result is converted for Python with the GIL held again.
            const SolveRequest req = solveRequest(advanceRatio, rpm, thrust, torque, power, fix,
                                                  speed, formulation, wake);
            py::gil_scoped_release release;
            return r.solve(req);
          },
          py::kw_only(), py::arg("advance_ratio") = py::none(), py::arg("rpm") = py::none(),
          py::arg("thrust") = py::none(), py::arg("torque") = py::none(),
          py::arg("power") = py::none(), py::arg("fix") = "rpm", py::arg("speed") = py::none(),
          py::arg("formulation") = py::none(), py::arg("wake") = py::none(),
          "one operating point: an advance ratio V/(Omega R), an rpm, or a thrust (N), torque "
          "(N-m) or power (W) met at the current rpm (fix='rpm'), at a given rpm, or at fixed "
          "pitch (fix='pitch')")
      .def(
          "solve_many",
          [](Rotor &r, std::optional<FloatArray> advanceRatio, std::optional<FloatArray> rpm,
             std::optional<FloatArray> thrust, std::optional<FloatArray> torque,
             std::optional<FloatArray> power, std::string fix, std::optional<float> speed,
             std::optional<std::string> formulation, std::optional<std::string> wake) {
            // The five optional arrays are listed in a fixed order. Exactly one of them must be
            // given.
            const std::pair<const char *, const std::optional<FloatArray> *> all[] = {
                {"advance_ratio", &advanceRatio},
                {"rpm", &rpm},
                {"thrust", &thrust},
                {"torque", &torque},
                {"power", &power}};
            const char *swept = nullptr;
            std::vector<float> values;
            for (const auto &[name, a] : all)
              if (a->has_value()) {
                // Giving a second array, for example both rpm and thrust, raises ValueError.
                if (swept) throw std::invalid_argument("sweep one quantity at a time");
                swept = name;
                // The name is passed to fromArray so that its conversion errors can say which
                // argument was wrong.
                values = fromArray(**a, name);
              }
            if (!swept) throw std::invalid_argument("give the values of one swept quantity");
            // The five targets are left empty because solveMany receives the swept quantity by
            // name, with its values.
            SolveRequest req = solveRequest(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, fix, speed, formulation, wake);
            Batch b;
            // The GIL is released only after every Python argument has been read into C++ values.
            py::gil_scoped_release release;
            b.results = r.solveMany(req, swept, values);
            return b;
          },
          py::kw_only(), py::arg("advance_ratio") = py::none(), py::arg("rpm") = py::none(),
          py::arg("thrust") = py::none(), py::arg("torque") = py::none(),
          py::arg("power") = py::none(), py::arg("fix") = "rpm", py::arg("speed") = py::none(),
          py::arg("formulation") = py::none(), py::arg("wake") = py::none(),
          "solve at every value of one array, in one C++ loop")
      .def(
          "design",
          [](Rotor &r, int32_t blades, float tipRadius, float hubRadius, float speed, float tipCl,
             float hubCl, std::optional<float> advanceRatio, std::optional<float> rpm,
             std::optional<float> thrust, std::optional<float> power,
             std::optional<float> bodyRadius, bool allowBeyondBetz,
             std::optional<std::string> formulation, std::optional<std::string> wake) {
            // Every argument is copied into the DesignRequest before the GIL is released for the
            // design.
            DesignRequest q;
            q.blades = blades;
            q.tipRadius = tipRadius;
            q.hubRadius = hubRadius;
            q.speed = speed;
            q.tipCl = tipCl;
            q.hubCl = hubCl;
            q.advanceRatio = advanceRatio;
            q.rpm = rpm;
            q.thrust = thrust;
            q.power = power;
            q.bodyRadius = bodyRadius;
            q.allowBeyondBetz = allowBeyondBetz;
            q.formulation = formulation;
            q.wake = wake;
            py::gil_scoped_release release;
            return r.design(q);
          },
          py::kw_only(), py::arg("blades"), py::arg("tip_radius"), py::arg("hub_radius"),
          py::arg("speed"), py::arg("tip_cl"), py::arg("hub_cl"),
          py::arg("advance_ratio") = py::none(), py::arg("rpm") = py::none(),
          py::arg("thrust") = py::none(), py::arg("power") = py::none(),
          py::arg("body_radius") = py::none(), py::arg("allow_beyond_betz") = false,
          py::arg("formulation") = py::none(), py::arg("wake") = py::none(),
          "minimum-induced-loss design (DESI) for a thrust (N) or power (W); the rotor becomes "
          "the designed one")
      .def("optimize_twist", &Rotor::optimizeTwist, py::kw_only(), py::arg("hold") = py::none(),
           py::arg("underrelax") = py::none(), py::call_guard<py::gil_scoped_release>(),
           "re-twist the present planform for its thrust or power (OPTI); hold='thrust' or "
           "'power' (default: what the last design prescribed)")
      .def(
          "map",
          [](Rotor &r, std::array<float, 3> j, std::array<float, 3> cp,
             std::optional<std::string> dump, int threads) {
            // The J and Cp triples arrive as fixed-size C++ arrays, so the GIL can be released for
            // the whole map.
            py::gil_scoped_release release;
            return r.map(j, cp, dump, threads);
          },
          py::kw_only(), py::arg("J"), py::arg("Cp"), py::arg("dump") = py::none(),
          py::arg("threads") = 1,
          "the operating map (JMAP) over J = (smallest, largest, increment) and Cp = (smallest, "
          "largest, increment) at the present tip speed; dump names a dump file to write; "
          "threads > 1 computes the J rows on that many threads, each row starting from the "
          "state the map began with")
      .def("result", &Rotor::current, "the present solution (DISP)")
      .def("_time_core_solves", &Rotor::timeCoreSolves, py::arg("advance_ratios"),
           py::arg("repeats"), py::call_guard<py::gil_scoped_release>(),
           "seconds per solve straight through the core (OPDRIVE at each advance ratio)");

  // threads is taken as a Python int of any size and reduced to an int that solveRotors will
  // check.
  m.def(
      "solve_rotors",
      [](const py::sequence &rotors, std::optional<float> advanceRatio, std::optional<float> rpm,
         std::optional<float> thrust, std::optional<float> torque, std::optional<float> power,
         std::string fix, std::optional<float> speed, std::optional<std::string> formulation,
         std::optional<std::string> wake, const py::int_ &threads) {
        // Any Python int: one past a C long long is as absurd as one just
        // past kMaxThreads, and is refused by solveRotors the same way.
        int overflow = 0;
        long long count = PyLong_AsLongLongAndOverflow(threads.ptr(), &overflow);
        // On overflow CPython sets overflow to +1 or -1. These map to 1025 or 0, which solveRotors
        // then refuses.
        if (overflow != 0) count = overflow > 0 ? kMaxThreads + 1LL : 0LL;
        // The clamp keeps the value inside int before the cast. For example, threads = -5 becomes
        // 0 and is refused as below 1, and 10**30 becomes 1025 and is refused as above 1024.
        count = std::clamp(count, 0LL, kMaxThreads + 1LL);
        return solveRotors(
            rotors,
            solveRequest(advanceRatio, rpm, thrust, torque, power, fix, speed, formulation, wake),
            static_cast<int>(count));
      },
      py::arg("rotors"), py::kw_only(), py::arg("advance_ratio") = py::none(),
      py::arg("rpm") = py::none(), py::arg("thrust") = py::none(), py::arg("torque") = py::none(),
      py::arg("power") = py::none(), py::arg("fix") = "rpm", py::arg("speed") = py::none(),
      py::arg("formulation") = py::none(), py::arg("wake") = py::none(), py::arg("threads") = 1,
      "solve many rotors at one condition, looping in C++ (on `threads` threads, 1 to 1024, "
      "at most one per rotor)");
}

}  // namespace dravik::python
