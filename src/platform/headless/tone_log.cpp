// The tone record of a run.
#include "platform/headless/tone_log.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace loxe::platform {

namespace {

// Writes a line for each tone or bell with the moment it would start, then passes the call on to
// the inner speaker straight away. Tones and bells share one queue end, kept in seconds, so a tone
// asked for while another sounds is stamped later.
constexpr double kTicksPerSecond = 18.2;

std::string moment_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", std::max(0.0, seconds));
  return text;
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

ToneLog::ToneLog(Clock& clock, std::unique_ptr<std::ostream> out, Speaker& inner, ErrorChannel& errors,
                 std::string name)
    : clock_(clock), out_(std::move(out)), inner_(inner), errors_(errors), name_(std::move(name)) {}

void ToneLog::write(const std::string& line) {
  if (!out_) return;
  // Cleared so that an old error is not given as the reason.
  errno = 0;
  *out_ << line;
  out_->flush();
  if (!out_->fail()) return;
  errors_.explain("cannot write the tone record " + name_ + ": " + (errno != 0 ? std::strerror(errno) : "write failed"));
  out_.reset();
}

double ToneLog::start_of_next(double ticks) {
  // An idle speaker starts now, a busy one at the queue's end: after 18.2 ticks begun at 0.00, the
  // next tone reads 1.00. The bell passes 0 ticks and so takes no queue time.
  const double start = std::max(clock_.elapsed_seconds(), sounding_until_);
  if (ticks > 0 && std::isfinite(ticks)) sounding_until_ = start + ticks / kTicksPerSecond;
  return start;
}

void ToneLog::tone(double frequency_hz, double ticks) {
  const double start = start_of_next(ticks);
  write(moment_text(start) + " tone " + number_text(frequency_hz) + ' ' + number_text(ticks) + '\n');
  inner_.tone(frequency_hz, ticks);
}

void ToneLog::bell() {
  write(moment_text(start_of_next(0)) + " bell\n");
  inner_.bell();
}

}  // namespace loxe::platform
