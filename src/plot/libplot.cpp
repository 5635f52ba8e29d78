// Null plot primitives, with the optional call record.
#include "plot/libplot.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace dravik {

namespace {

// Uses up to six significant digits with trailing zeros dropped, so 0.0140000 is written as
// "0.014".
std::string real(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  return buf;
}

std::string integer(int v) { return std::to_string(v); }

}  // namespace

// Like every primitive here, this passes the call to the device first and only then writes the
// record entry; the hardcopy flag is recorded as 0 when on and -999 when off.
void PLBEGIN(PlotLog &out, int ident, bool hardcopy, int device) {
  if (out.device) out.device->begin(ident, hardcopy, device);
  if (!out.record) return;
  out.calls.push_back("PLBEGIN " + integer(ident) + " " + integer(hardcopy ? 0 : -999) + " " +
                      integer(device));
}

void PLSCALE(PlotLog &out, float factor) {
  if (out.device) out.device->scale(factor);
  if (!out.record) return;
  out.calls.push_back("PLSCALE " + real(factor));
}

void PLMOVE(PlotLog &out, float x, float y, PenCode code) {
  if (out.device) out.device->move(x, y, code);
  if (!out.record) return;
  out.calls.push_back("PLMOVE " + real(x) + " " + real(y) + " " + integer(static_cast<int>(code)));
}

void PLPEN(PlotLog &out, int pen) {
  if (out.device) out.device->pen(pen);
  if (!out.record) return;
  out.calls.push_back("PLPEN " + integer(pen));
}

void PLTEXT(PlotLog &out, float x, float y, float height, std::string_view text, float angle,
            int count) {
  // The device gets only the first count characters: a count of zero or less gives empty text, and
  // a count longer than the text keeps all of it. The record keeps the whole text and the raw
  // count.
  if (out.device) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    out.device->text(x, y, height, text.substr(0, std::min(n, text.size())), angle);
  }
  if (!out.record) return;
  out.calls.push_back("PLTEXT " + real(x) + " " + real(y) + " " + real(height) + " \"" +
                      std::string(text) + "\" " + real(angle) + " " + integer(count));
}

void PLNUMBER(PlotLog &out, float x, float y, float height, float value, float angle,
              int decimals) {
  if (out.device) out.device->number(x, y, height, value, angle, decimals);
  if (!out.record) return;
  out.calls.push_back("PLNUMBER " + real(x) + " " + real(y) + " " + real(height) + " " +
                      real(value) + " " + real(angle) + " " + integer(decimals));
}

void PLBREAK(PlotLog &out) {
  // The frame-to-data break reaches the device as frameDone.
  if (out.device) out.device->frameDone();
  if (!out.record) return;
  out.calls.push_back("PLBREAK");
}

// PLDONE is recorded only and never reaches the device.
void PLDONE(PlotLog &out) {
  if (!out.record) return;
  out.calls.push_back("PLDONE");
}

// Goes only to the device and is never recorded.
void plotPageName(PlotLog &out, std::string_view name) {
  if (out.device) out.device->pageName(name);
}

bool plotDrawing(const PlotLog &out) { return out.device != nullptr; }

}  // namespace dravik
