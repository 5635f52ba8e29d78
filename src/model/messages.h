// Where a model routine reports while it works: iteration histories, warnings
// and notices that belong inside a computation. The model never writes to the
// console itself; the run context connects a sink to the console, and a test
// may connect a recorder or nothing at all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace dravik {

// One value of a message: an integer, a real or a piece of text.
struct MessageValue {
  enum class Kind { Int, Real, Text };
  Kind kind;
  int32_t i = 0;
  float r = 0.0f;
  std::string_view t;
  MessageValue(int32_t v) : kind(Kind::Int), i(v) {}
  MessageValue(float v) : kind(Kind::Real), r(v) {}
  MessageValue(const char *s) : kind(Kind::Text), t(s) {}
  MessageValue(std::string_view s) : kind(Kind::Text), t(s) {}
  MessageValue(double) = delete;  // single precision throughout
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // One message as records: `format` is an edit-descriptor format string and
  // takes `values` in order, exactly as a console write would.
  virtual void message(std::string_view format,
                       std::initializer_list<MessageValue> values = {}) = 0;
  // One list-directed record of `values`.
  virtual void list(std::initializer_list<MessageValue> values) = 0;
};

// A sink that drops every message.
class NullSink : public MessageSink {
 public:
  void message(std::string_view, std::initializer_list<MessageValue> = {}) override {}
  void list(std::initializer_list<MessageValue>) override {}
};

}  // namespace dravik
