// Operating map on several threads.
#include "model/map/map_threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace dravik {
namespace {

// A message kept for later: list-directed or by its format, with copies
// of its texts.
struct KeptValue {
  MessageValue::Kind kind;
  int32_t i;
  float r;
  std::string t;
};
struct KeptMessage {
  bool listDirected;
  std::string format;
  std::vector<KeptValue> values;
};

MessageValue valueOf(const KeptValue &v) {
  switch (v.kind) {
    case MessageValue::Kind::Int:
      return MessageValue(v.i);
    case MessageValue::Kind::Real:
      return MessageValue(v.r);
    case MessageValue::Kind::Text:
      break;
  }
  return MessageValue(std::string_view(v.t));
}

// A message's values are handed on as an initializer list, whose length is
// fixed where it is written: one sender for each length up to this.
constexpr size_t kMaxKeptValues = 16;

template <size_t... I>
void sendKept(MessageSink &to, const KeptMessage &k, std::index_sequence<I...>) {
  if (k.listDirected)
    to.list({valueOf(k.values[I])...});
  else
    to.message(k.format, {valueOf(k.values[I])...});
}
template <size_t N>
void sendKeptN(MessageSink &to, const KeptMessage &k) {
  sendKept(to, k, std::make_index_sequence<N>{});
}
template <size_t... N>
constexpr auto keptSenders(std::index_sequence<N...>) {
  return std::array<void (*)(MessageSink &, const KeptMessage &), sizeof...(N)>{&sendKeptN<N>...};
}

// Keeps the messages of one J row until they can be passed on in the
// serial order.
class RowMessages : public MessageSink {
 public:
  void message(std::string_view format, std::initializer_list<MessageValue> values) override {
    keep(false, format, values);
  }
  void list(std::initializer_list<MessageValue> values) override { keep(true, {}, values); }

  // Passes every kept message on to `to`, in the order they came.
  void replay(MessageSink &to) const {
    constexpr auto senders = keptSenders(std::make_index_sequence<kMaxKeptValues + 1>{});
    for (const KeptMessage &k : kept_) senders[k.values.size()](to, k);
  }

 private:
  void keep(bool listDirected, std::string_view format,
            std::initializer_list<MessageValue> values) {
    if (values.size() > kMaxKeptValues) throw std::length_error("map message with too many values");
    KeptMessage k{listDirected, std::string(format), {}};
    k.values.reserve(values.size());
    for (const MessageValue &v : values) k.values.push_back({v.kind, v.i, v.r, std::string(v.t)});
    kept_.push_back(std::move(k));
  }

  std::vector<KeptMessage> kept_;
};

// Passes a worker's messages on to the record of the row it is on.
class RowSink : public MessageSink {
 public:
  void message(std::string_view format, std::initializer_list<MessageValue> values) override {
    to->message(format, values);
  }
  void list(std::initializer_list<MessageValue> values) override { to->list(values); }
  MessageSink *to = nullptr;
};

// What one J row left behind.
struct RowResult {
  RowMessages messages;
  std::vector<float> highMach;  // radii of the high Mach warning, in point order
  std::exception_ptr error;
};

}  // namespace

DriveSummary solveMapPoint(ModelRun &run, const DriveOptions &options) {
  return OPDRIVE(run, Prescribed::Power, Held::Rpm, options);
}

MapStatus sweepMap(ModelRun &run, const MapRequest &req, MapField &f, int threads,
                   MapPointSolver solvePoint) {
  if (threads <= 1) {
    auto solve = [&run, solvePoint](const DriveOptions &o) { return solvePoint(run, o); };
    return JMAPSWEEP(run.s, req, f, run.sink, solve);
  }

  RotorState &s = run.s;
  MapEntry entry;
  if (!mapPrelude(s, req, f, entry, run.sink)) return MapStatus::NoTipSpeed;
  const int rows = f.jCount;
  const int workers = std::max(1, std::min(threads, rows));

  // The state every row starts from, with the solve's scratch (the
  // Potential set-up keeps its harmonic potentials there from call to
  // call); nobody writes them while the rows run.
  const RotorState &start = s;
  const SolverWorkspace &startWork = run.work;
  std::vector<RowResult> results(static_cast<size_t>(std::max(rows, 0)));
  // The rows are handed out in order; a failure stops the handing out.
  std::atomic<int> nextRow{1};
  std::atomic<bool> failed{false};
  // Per worker: the rotor its present row runs on and the rotor of the last
  // row it solved a point of. The two are reused from row to row: a rotor
  // with its workspace is some 150 KB, and allocating and touching it afresh
  // for every row costs more than a short row's solve where page faults are
  // dear.
  struct Worker {
    RowSink sink;
    std::unique_ptr<ModelRun> present, lastSolved;
    int lastRow = 0;
  };
  std::vector<Worker> crew(static_cast<size_t>(workers));

  const auto work = [&](int w) {
    Worker &me = crew[static_cast<size_t>(w)];
    for (;;) {
      const int ij = nextRow.fetch_add(1);
      if (ij > rows || failed.load()) return;
      RowResult &res = results[static_cast<size_t>(ij - 1)];
      try {
        if (!me.present) me.present = std::make_unique<ModelRun>(me.sink);
        me.sink.to = &res.messages;
        ModelRun &r = *me.present;
        r.s = start;
        r.work = startWork;
        auto solve = [&r, solvePoint](const DriveOptions &o) { return solvePoint(r, o); };
        if (sweepMapRow(r.s, entry, f, ij, res.highMach, res.messages, solve)) {
          std::swap(me.present, me.lastSolved);
          me.lastRow = ij;
        }
      } catch (...) {
        res.error = std::current_exception();
        failed.store(true);
        return;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers - 1));
  // A thread the system refuses to start only leaves more rows to the others.
  for (int w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(work, w);
    } catch (const std::system_error &) {
      break;
    }
  }
  work(0);
  for (std::thread &t : pool) t.join();

  // The rows' messages in row order; a row that failed ends the map there.
  std::vector<float> highMach;
  for (const RowResult &res : results) {
    res.messages.replay(run.sink);
    if (res.error) std::rethrow_exception(res.error);
    highMach.insert(highMach.end(), res.highMach.begin(), res.highMach.end());
  }

  // The rotor as a serial sweep leaves it: the last solved row's solution,
  // the condition of the last J.
  const Worker *latest = nullptr;
  for (const Worker &w : crew)
    if (w.lastSolved && (latest == nullptr || w.lastRow > latest->lastRow)) latest = &w;
  if (latest != nullptr) {
    s = latest->lastSolved->s;
    run.work = latest->lastSolved->work;
  }
  if (rows >= 1) mapRowCondition(s, f, rows);
  mapFinish(s, entry, highMach, run.sink);
  return MapStatus::Done;
}

}  // namespace dravik
