// Operating map on several threads. Each J row on a thread of its own
// starts from the state the map began with; a row computed so must be the
// one-J map of its J from that state, bit for bit, and the rows' messages
// must come out in row order. Against the serial map, whose rows start from
// the previous row's last point (its far wake, and the harmonic potentials
// the Potential set-up keeps from call to call), the points agree within
// the solver's convergence.
#include "model/map/map_threads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/oper/driver.h"
#include "support/case_names.h"
#include "support/rotor_fixture.h"

namespace dravik {
namespace {

using testing::TestRotor;

// Every message in full: its format and each value, as one line of text.
struct FullRecorder : MessageSink {
  std::vector<std::string> lines;
  void message(std::string_view format, std::initializer_list<MessageValue> values) override {
    lines.push_back(std::string(format) + describe(values));
  }
  void list(std::initializer_list<MessageValue> values) override {
    lines.push_back("*" + describe(values));
  }
  static std::string describe(std::initializer_list<MessageValue> values) {
    std::string d;
    for (const MessageValue &v : values) {
      d += " | ";
      switch (v.kind) {
        case MessageValue::Kind::Int:
          d += std::to_string(v.i);
          break;
        case MessageValue::Kind::Real: {
          uint32_t bits;
          std::memcpy(&bits, &v.r, sizeof bits);
          d += std::to_string(bits);
          break;
        }
        case MessageValue::Kind::Text:
          d += std::string(v.t);
          break;
      }
    }
    return d;
  }
};

// One map of the test rotor from its solved entry condition.
struct MapRun {
  FullRecorder sink;
  std::unique_ptr<ModelRun> run = std::make_unique<ModelRun>(sink);
  MapField field;
  MapStatus status;
  MapRun(const RotorState &entry, const MapRequest &q, int threads) {
    run->s = entry;
    status = sweepMap(*run, q, field, threads);
  }
};

// The test rotor solved at its design advance ratio, with the wake asked for.
RotorState entryState(bool freeWake) {
  TestRotor r;
  r.s.op.freeWake = freeWake;
  OPDRIVE(r.ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  EXPECT_TRUE(r.s.op.converged);
  return r.s;
}

// J 0.3 to 3.9 by 0.4 and Cp 0.02 to 0.32 by 0.05: rows that start in
// stall, points past the last good one, and (at this tip speed, Mach 0.22)
// no skipped J.
MapRequest wideGrid() {
  MapRequest q;
  q.jCount = 10;
  q.jFirst = 0.3f;
  q.jStep = 0.4f;
  q.cpCount = 7;
  q.cpFirst = 0.02f;
  q.cpStep = 0.05f;
  return q;
}

// The point lines of a map (those that name J and Cp), each without its
// leading J index, in order.
std::vector<std::string> pointLines(const std::vector<std::string> &lines) {
  std::vector<std::string> out;
  for (const std::string &l : lines)
    if (l.rfind("(1X,2I4,", 0) == 0) {
      const size_t first = l.find(" | "), second = l.find(" | ", first + 3);
      out.push_back(l.substr(0, first) + l.substr(second));
    }
  return out;
}

struct ThreadCase {
  const char *name;
  int threads;
  bool freeWake;
};
DRAVIK_PRINT_CASE_NAME(ThreadCase)

class ThreadedMapRows : public ::testing::TestWithParam<ThreadCase> {};

// Each row against the map of that one J computed from the entry state by
// the serial sweep: the same field row and the same point lines, bit for
// bit; the rotor left with the last solved row's solution.
TEST_P(ThreadedMapRows, EachRowIsTheMapOfItsJFromTheEntryState) {
  const ThreadCase &c = GetParam();
  const RotorState entry = entryState(c.freeWake);
  const MapRequest q = wideGrid();
  const MapRun threaded(entry, q, c.threads);
  ASSERT_EQ(threaded.status, MapStatus::Done);
  const MapField &f = threaded.field;

  std::vector<std::string> rowLines;
  std::vector<float> lastGam;
  int recorded = 0;
  for (int ij = 1; ij <= q.jCount; ++ij) {
    MapRequest one = q;
    one.jCount = 1;
    one.jFirst = f.jValue(ij);
    const MapRun single(entry, one, 1);
    const MapField &g = single.field;
    EXPECT_EQ(f.firstIndex(ij), g.firstIndex(1)) << ij;
    EXPECT_EQ(f.lastIndex(ij), g.lastIndex(1)) << ij;
    for (int k = 1; k <= q.cpCount; ++k) {
      EXPECT_EQ(std::memcmp(&f.efficiency(ij, k), &g.efficiency(1, k), sizeof(float)), 0)
          << ij << " " << k;
      EXPECT_EQ(std::memcmp(&f.bladeAngle(ij, k), &g.bladeAngle(1, k), sizeof(float)), 0)
          << ij << " " << k;
    }
    recorded += g.lastIndex(1) >= g.firstIndex(1) && g.firstIndex(1) > 0;
    const std::vector<std::string> lines = pointLines(single.sink.lines);
    rowLines.insert(rowLines.end(), lines.begin(), lines.end());
    if (!lines.empty()) {
      lastGam.clear();
      for (int i = 1; i <= entry.geometry.stationCount; ++i)
        lastGam.push_back(single.run->s.solution.gam(i));
    }
  }
  // The grid has good points, failed ones and rows cut after their last.
  EXPECT_GT(recorded, 5);
  EXPECT_EQ(pointLines(threaded.sink.lines), rowLines);
  EXPECT_GT(rowLines.size(), 30u);

  // The rotor: entry blade, the last J's condition, the solution of the
  // last row that solved a point, not converged.
  const RotorState &s = threaded.run->s;
  EXPECT_EQ(s.op.advanceRatio, f.jValue(q.jCount) / dravik::kPi);  // as the sweep sets it
  EXPECT_FALSE(s.op.converged);
  ASSERT_EQ(lastGam.size(), static_cast<size_t>(entry.geometry.stationCount));
  for (int i = 1; i <= entry.geometry.stationCount; ++i) {
    EXPECT_EQ(s.geometry.bladeAngle(i), entry.geometry.bladeAngle(i)) << i;
    EXPECT_EQ(s.geometry.bladeAngleRef(i), entry.geometry.bladeAngleRef(i)) << i;
    EXPECT_EQ(s.solution.gam(i), lastGam[static_cast<size_t>(i - 1)]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadedMapRows,
                         ::testing::Values(ThreadCase{"TwoFreeWake", 2, true},
                                           ThreadCase{"ThreeRigidWake", 3, false},
                                           ThreadCase{"MoreThanRows", 16, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Against the serial map: the same points recorded, the same lines in the
// same order, and the figures within the solver's convergence (README
// gives the differences measured on larger maps).
TEST_P(ThreadedMapRows, AgreesWithTheSerialMapWithinItsConvergence) {
  const ThreadCase &c = GetParam();
  const RotorState entry = entryState(c.freeWake);
  const MapRequest q = wideGrid();
  const MapRun serial(entry, q, 1);
  const MapRun threaded(entry, q, c.threads);
  const MapField &a = serial.field, &b = threaded.field;
  float effDiff = 0.0f, betaDiff = 0.0f;
  int compared = 0;
  for (int i = 1; i <= a.jCount; ++i) {
    EXPECT_EQ(a.firstIndex(i), b.firstIndex(i)) << i;
    EXPECT_EQ(a.lastIndex(i), b.lastIndex(i)) << i;
    for (int k = 1; k <= a.cpCount; ++k) {
      effDiff = std::max(effDiff, std::fabs(a.efficiency(i, k) - b.efficiency(i, k)));
      betaDiff = std::max(betaDiff, std::fabs(a.bladeAngle(i, k) - b.bladeAngle(i, k)));
      compared += a.efficiency(i, k) != 0.0f;
    }
  }
  EXPECT_GT(compared, 20);
  EXPECT_LE(effDiff, 2e-6f);
  EXPECT_LE(betaDiff, 2e-4f);  // degrees
  ASSERT_EQ(threaded.sink.lines.size(), serial.sink.lines.size());
  for (size_t k = 0; k < serial.sink.lines.size(); ++k) {
    const std::string &x = serial.sink.lines[k], &y = threaded.sink.lines[k];
    EXPECT_EQ(x.substr(0, x.find(" | ")), y.substr(0, y.find(" | "))) << k;
  }
}

// A point solver that counts the solves the rotor it is handed has seen
// (in gam(1), zero at entry) and reports that count as the point's
// efficiency: a map then shows where each row's rotor came from.
DriveSummary countingSolve(ModelRun &run, const DriveOptions &) {
  RotorState &s = run.s;
  s.solution.gam(1) += 1.0f;
  s.coef.thrustCoef = s.solution.gam(1);
  s.coef.powerCoef = 1.0f;
  s.op.converged = true;
  return {};
}

// On one thread each row continues on the rotor the previous row left; on
// several, every row starts from the entry rotor, whichever thread runs it
// and whatever that thread ran before.
TEST(ThreadedMap, EachRowStartsFromTheEntryRotor) {
  RotorState entry = entryState(true);
  entry.solution.gam(1) = 0.0f;
  const MapRequest q = wideGrid();
  for (const int threads : {1, 2, 3}) {
    FullRecorder sink;
    const auto run = std::make_unique<ModelRun>(sink);
    run->s = entry;
    MapField f;
    ASSERT_EQ(sweepMap(*run, q, f, threads, countingSolve), MapStatus::Done);
    for (int ij = 1; ij <= q.jCount; ++ij)
      for (int k = 1; k <= q.cpCount; ++k) {
        const int before = threads == 1 ? (ij - 1) * q.cpCount : 0;
        EXPECT_EQ(f.efficiency(ij, k), static_cast<float>(before + k))
            << threads << " threads, J " << ij << ", Cp " << k;
      }
  }
}

// A condition without a tip speed is refused before any thread starts, with
// the serial map's message.
TEST(ThreadedMap, RefusesAConditionWithoutATipSpeed) {
  RotorState entry = entryState(false);
  entry.op.advanceRatio = 0.0f;
  const MapRun serial(entry, wideGrid(), 1);
  const MapRun threaded(entry, wideGrid(), 2);
  EXPECT_EQ(threaded.status, MapStatus::NoTipSpeed);
  EXPECT_EQ(threaded.sink.lines, serial.sink.lines);
  EXPECT_EQ(threaded.sink.lines.size(), 1u);
}

}  // namespace
}  // namespace dravik
