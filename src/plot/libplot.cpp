// Null plot primitives, with the optional call record.
#include "plot/libplot.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace dravik {

namespace {

std::string real(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  return buf;
}

std::string integer(int v) { return std::to_string(v); }

}  // namespace

void PLBEGIN(Context &ctx, int ident, int hardcopy, int device) {
  if (ctx.plot.device) ctx.plot.device->begin(ident, hardcopy, device);
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLBEGIN " + integer(ident) + " " + integer(hardcopy) + " " +
                           integer(device));
}

void PLSCALE(Context &ctx, float factor) {
  if (ctx.plot.device) ctx.plot.device->scale(factor);
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLSCALE " + real(factor));
}

void PLMOVE(Context &ctx, float x, float y, int code) {
  if (ctx.plot.device) ctx.plot.device->move(x, y, code);
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLMOVE " + real(x) + " " + real(y) + " " + integer(code));
}

void PLPEN(Context &ctx, int pen) {
  if (ctx.plot.device) ctx.plot.device->pen(pen);
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLPEN " + integer(pen));
}

void PLTEXT(Context &ctx, float x, float y, float height, std::string_view text, float angle,
            int count) {
  if (ctx.plot.device) {
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    ctx.plot.device->text(x, y, height, text.substr(0, std::min(n, text.size())), angle);
  }
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLTEXT " + real(x) + " " + real(y) + " " + real(height) + " \"" +
                           std::string(text) + "\" " + real(angle) + " " + integer(count));
}

void PLNUMBER(Context &ctx, float x, float y, float height, float value, float angle,
              int decimals) {
  if (ctx.plot.device) ctx.plot.device->number(x, y, height, value, angle, decimals);
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLNUMBER " + real(x) + " " + real(y) + " " + real(height) + " " +
                           real(value) + " " + real(angle) + " " + integer(decimals));
}

void legendItem(Context &ctx, float x, float y, float height, std::string_view text, float value,
                int decimals) {
  const int count = static_cast<int>(text.size());
  PLTEXT(ctx, x, y, height, text, 0.0f, count);
  PLNUMBER(ctx, x + static_cast<float>(count) * height, y, height, value, 0.0f, decimals);
}

void PLBREAK(Context &ctx) {
  if (ctx.plot.device) ctx.plot.device->frameDone();
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLBREAK");
}

void PLDONE(Context &ctx) {
  if (!ctx.plot.record) return;
  ctx.plot.calls.push_back("PLDONE");
}

void plotPageName(Context &ctx, std::string_view name) {
  if (ctx.plot.device) ctx.plot.device->pageName(name);
}

bool plotDrawing(const Context &ctx) { return ctx.plot.device != nullptr; }

}  // namespace dravik
