#pragma once
// A speaker that writes down every tone as it would sound, and passes it on to the speaker of the run
// (the window's, or the silent one of a headless run). Tones queue one after another as on the PC
// speaker, so each line carries the moment the tone starts: a headless run's record of what the
// operator would have heard.

#include <memory>
#include <ostream>
#include <string>

#include "platform/clock.hpp"
#include "platform/devices.hpp"
#include "platform/errors.hpp"

namespace loxe::platform {

class ToneLog final : public Speaker {
 public:
  // A record that cannot be written (a full disk) is named once on `errors` with the reason, and the
  // tones go on to the speaker without it.
  ToneLog(Clock& clock, std::unique_ptr<std::ostream> out, Speaker& inner, ErrorChannel& errors, std::string name);
  // One line per tone: "SECONDS tone HZ TICKS" (seconds since the clock was made), or "SECONDS bell".
  void tone(double frequency_hz, double ticks) override;
  void bell() override;

 private:
  double start_of_next(double ticks);
  void write(const std::string& line);
  Clock& clock_;
  std::unique_ptr<std::ostream> out_;
  Speaker& inner_;
  ErrorChannel& errors_;
  std::string name_;
  double sounding_until_ = 0;  // when the tones queued so far have been played
};

}  // namespace loxe::platform
