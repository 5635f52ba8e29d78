// The message sink of the model, written to a console or text file through the
// format engine.
#pragma once

#include "model/messages.h"
#include "text/console.h"

namespace dravik {

class WriterSink : public MessageSink {
 public:
  explicit WriterSink(RecordWriter &out) : out_(out) {}
  void message(std::string_view format, std::initializer_list<MessageValue> values = {}) override {
    out_.write(format, toFmt(values));
  }
  void list(std::initializer_list<MessageValue> values) override { out_.list(toFmt(values)); }

 private:
  static FmtList toFmt(std::initializer_list<MessageValue> values) {
    FmtList list;
    list.reserve(values.size());
    for (const MessageValue &v : values) {
      switch (v.kind) {
        case MessageValue::Kind::Int:
          list.emplace_back(v.i);
          break;
        case MessageValue::Kind::Real:
          list.emplace_back(v.r);
          break;
        case MessageValue::Kind::Text:
          list.emplace_back(v.t);
          break;
      }
    }
    return list;
  }
  RecordWriter &out_;
};

}  // namespace dravik
