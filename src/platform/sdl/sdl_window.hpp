#pragma once
// The station's window: it shows the page scaled to a 4:3 picture, turns key presses into the PC's
// key codes, and plays the speaker's tones on the sound device. SDL2 stays inside this backend; the
// rest of the program sees a Presenter, a Keyboard and a Speaker.

#include <functional>
#include <memory>
#include <string>

#include "platform/devices.hpp"
#include "platform/display.hpp"

namespace loxe::platform {

class SdlWindow final : public Presenter, public Keyboard, public Speaker {
 public:
  // Opens the window, and the sound device when there is one (tones are dropped without it).
  // Answers nullptr, with the reason, when there is no display to open a window on or it fails.
  static std::unique_ptr<SdlWindow> open(std::string& reason);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Redraws when the page changed since the last time (or the window needs it).
  void present(const Display& display) override;

  // Ordinary characters (typed text in code page 437, Ctrl-letters 1-26, Enter 13, Esc 27, Tab 9,
  // Backspace 8) or code 0 and the PC scan code for the extended keys. Closing the window answers
  // kWindowClose, the request to quit.
  std::string read_key() override;
  bool can_type() const override { return true; }

  // Square waves queued behind each other; 20000 Hz and above keep their time in silence.
  void tone(double frequency_hz, double ticks) override;
  void bell() override;

  // Handles the window's events; answers how long the caller may sleep before looking again, at
  // most `timeout_seconds` and short enough that keys and redraws are not held up. Meant for
  // PollWaiter::set_pump.
  double pump(double timeout_seconds);

  // F12 is the operator's screenshot key: it calls this instead of reaching the program.
  void set_screenshot_writer(std::function<void()> writer);
  // False when something else (a key script) is the program's keyboard: then closing the window
  // ends the run at once, as there is nobody to answer the quit command.
  void set_keyboard_in_use(bool in_use);

 private:
  struct State;
  explicit SdlWindow(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace loxe::platform
