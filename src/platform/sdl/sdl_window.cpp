// The SDL2 window, keyboard and speaker.
#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/platform.hpp"

namespace loxe::platform {

namespace {

constexpr double kLongestWaitSeconds = 0.02;  // keys and redraws wait at most this long
constexpr double kTicksPerSecond = 18.2;
constexpr double kSilentFromHz = 20000;       // the program's "rest" tones
constexpr double kLowestToneHz = 20;
constexpr double kMostQueuedSeconds = 30;     // beyond this a flood of tones is dropped
constexpr int kSampleRate = 22050;
constexpr std::int16_t kToneLevel = 3000;     // a square wave is loud: about a tenth of full scale
constexpr double kBellHz = 800;
constexpr double kBellTicks = 4.5;            // a quarter of a second

std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

// PC scan codes of the letter keys a-z, for Alt-letter.
constexpr std::array<int, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The cursor block: plain, with Ctrl, and what Shift makes of it (the keypad digit, or 0 for the
// plain code). `keypad` is the keypad key that acts as it when Num Lock is off.
struct CursorKey {
  SDL_Keycode key;
  SDL_Keycode keypad;
  int plain;
  int with_ctrl;
  char with_shift;
};
constexpr CursorKey kCursorKeys[] = {
    {SDLK_HOME, SDLK_KP_7, 0x47, 0x77, 0},     {SDLK_UP, SDLK_KP_8, 0x48, 0x8D, '8'},
    {SDLK_PAGEUP, SDLK_KP_9, 0x49, 0x84, 0},   {SDLK_LEFT, SDLK_KP_4, 0x4B, 0x73, '4'},
    {SDLK_RIGHT, SDLK_KP_6, 0x4D, 0x74, '6'},  {SDLK_END, SDLK_KP_1, 0x4F, 0x75, 0},
    {SDLK_DOWN, SDLK_KP_2, 0x50, 0x91, '2'},   {SDLK_PAGEDOWN, SDLK_KP_3, 0x51, 0x76, 0},
    {SDLK_INSERT, SDLK_KP_0, 0x52, 0x92, 0},   {SDLK_DELETE, SDLK_KP_PERIOD, 0x53, 0x93, 0},
};

// The character a keypad key types with Num Lock on (keypad 1-9 and 0 follow each other).
char keypad_character(SDL_Keycode k) {
  if (k == SDLK_KP_PERIOD) return '.';
  if (k == SDLK_KP_0) return '0';
  return static_cast<char>('1' + (k - SDLK_KP_1));
}

// What a key press means before any typed text: a key for the program, `consumed` when the press
// must not also arrive as text (a combination with Ctrl or Alt, or a key without text).
struct Translation {
  std::optional<std::string> key;
  bool consumed = false;
};

Translation translate(const SDL_Keysym& keysym) {
  const SDL_Keycode k = keysym.sym;
  const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const bool num_lock = (keysym.mod & KMOD_NUM) != 0;
  Translation t;
  t.consumed = ctrl || alt;

  if (k >= SDLK_F1 && k <= SDLK_F10) {
    const int i = static_cast<int>(k - SDLK_F1);
    t.key = extended((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + i);
    t.consumed = true;
    return t;
  }
  if (k == SDLK_F11) {
    t.key = extended(alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85);
    t.consumed = true;
    return t;
  }
  for (const CursorKey& c : kCursorKeys) {
    // Shift with a keypad arrow is the fast move whatever Num Lock says: with Num Lock on, the
    // layout turns the key back into an arrow, which would otherwise arrive as nothing at all.
    const bool shifted_keypad_arrow = k == c.keypad && shift && c.with_shift != 0;
    const bool keypad_as_cursor = k == c.keypad && (!num_lock || shifted_keypad_arrow);
    if (k != c.key && !keypad_as_cursor) continue;
    t.consumed = true;
    if (alt) return t;  // Alt with the cursor block: nothing the program knows
    if (ctrl) {
      t.key = extended(c.with_ctrl);
    } else if (shift && (c.with_shift != 0 || keypad_as_cursor)) {
      // Shift gives the keypad's digits: for the arrows always, for the keypad keys all of them.
      t.key = std::string(1, keypad_as_cursor ? keypad_character(k) : c.with_shift);
    } else {
      t.key = extended(c.plain);
    }
    return t;
  }
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      t.key = std::string(1, ctrl ? '\n' : '\r');
      t.consumed = true;
      return t;
    case SDLK_ESCAPE:
      t.key = std::string(1, '\x1b');
      t.consumed = true;
      return t;
    case SDLK_TAB:
      if (alt) return t;  // left to the window system (switching windows)
      t.key = shift ? extended(0x0F) : std::string(1, '\t');
      t.consumed = true;
      return t;
    case SDLK_BACKSPACE:
      t.key = std::string(1, ctrl ? '\x7f' : '\b');
      t.consumed = true;
      return t;
    default:
      break;
  }
  if (k >= SDLK_a && k <= SDLK_z) {
    const int letter = static_cast<int>(k - SDLK_a);
    if (alt) {
      t.key = extended(kLetterScanCodes[static_cast<std::size_t>(letter)]);
    } else if (ctrl) {
      t.key = std::string(1, static_cast<char>(letter + 1));
    }
    return t;
  }
  if (alt && k >= SDLK_0 && k <= SDLK_9) {
    t.key = extended(k == SDLK_0 ? 0x81 : 0x78 + static_cast<int>(k - SDLK_1));
    return t;
  }
  if (ctrl && !alt) {
    if (k == SDLK_LEFTBRACKET) t.key = std::string(1, '\x1b');
    if (k == SDLK_BACKSLASH) t.key = std::string(1, '\x1c');
    if (k == SDLK_RIGHTBRACKET) t.key = std::string(1, '\x1d');
  }
  return t;
}

bool is_modifier(SDL_Keycode k) {
  switch (k) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// Typed characters outside ASCII, back to code page 437 ("°" is 248).
std::map<std::string, char> typed_characters() {
  std::map<std::string, char> table;
  for (int c = 128; c < 256; ++c) table.emplace(cp437_to_utf8(static_cast<unsigned char>(c)), static_cast<char>(c));
  return table;
}

std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The sound drivers worth trying, in SDL's order: not the ones that write files or play nothing, and
// not ALSA (nor sndio, which goes through it) on a machine without sound cards, where they can only
// fail and say so at length on the terminal.
std::string sound_drivers() {
  std::error_code ignored;
  const bool sound_cards = std::filesystem::exists("/dev/snd", ignored);
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "disk" || name == "dummy" || ((name == "alsa" || name == "sndio") && !sound_cards)) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

}  // namespace

struct SdlWindow::State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_height = 0;
  bool shown_any = false;
  std::uint64_t shown_generation = 0;
  bool needs_redraw = false;

  SDL_AudioDeviceID audio = 0;
  int audio_rate = kSampleRate;
  double phase = 0;  // of the square wave, in cycles, so tones that follow each other join up

  // The text cursor as the page last showed it, and whether its blink is in the lit half.
  struct Caret {
    bool shown = false;
    int row = 0, column = 0, row_height = 14, page_height = 350;
    std::uint32_t colour = 0xFFFFFFFFU;
    bool lit = false;
    bool operator==(const Caret&) const = default;
  } caret;

  std::deque<std::string> keys;
  bool swallow_text = false;
  bool keyboard_in_use = true;
  std::function<void()> screenshot;
  std::map<std::string, char> from_utf8 = typed_characters();
};

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& reason) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
    reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Ctrl-C in the terminal should still stop the program, not arrive as a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A station console is no game: leave the desktop's compositor and screen blanking alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Closing the window is one close event, not a close and then a quit as well.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  // When no window system answers, SDL falls back to drivers that draw into memory: a window nobody
  // can see or type into. The run goes headless instead, where the traffic log can be followed.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (driver.empty() || driver == "offscreen" || driver == "dummy" || driver == "evdev") {
    reason = "no window system answers" + (driver.empty() ? std::string() : " (only SDL's \"" + driver + "\" driver)");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto state = std::make_unique<State>();

  // The largest whole multiple of 640 x 480 that fits the desktop comfortably.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
  }
  state->window = SDL_CreateWindow("LOXE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                   SDL_WINDOW_RESIZABLE);
  if (state->window != nullptr) state->renderer = SDL_CreateRenderer(state->window, -1, 0);
  if (state->renderer == nullptr) {
    reason = SDL_GetError();
    if (state->window != nullptr) SDL_DestroyWindow(state->window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(state->window, 320, 240);
  SDL_StartTextInput();

  const std::string drivers = sound_drivers();
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  if (!drivers.empty() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    state->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (state->audio != 0) SDL_PauseAudioDevice(state->audio, 0);
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(state)));
}

SdlWindow::SdlWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

// SDL itself stays up until the process ends: SDL_Quit unloads the window system's libraries, and
// what they still hold then shows up as leaks that no one can name in sanitizer builds (the window
// goes at the end of the run anyway, and a later window in the same process simply reuses SDL).
SdlWindow::~SdlWindow() {
  if (state_->audio != 0) {
    SDL_ClearQueuedAudio(state_->audio);
    SDL_CloseAudioDevice(state_->audio);
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_StopTextInput();
  if (state_->texture != nullptr) SDL_DestroyTexture(state_->texture);
  SDL_DestroyRenderer(state_->renderer);
  SDL_DestroyWindow(state_->window);
}

void SdlWindow::set_screenshot_writer(std::function<void()> writer) { state_->screenshot = std::move(writer); }

void SdlWindow::set_keyboard_in_use(bool in_use) { state_->keyboard_in_use = in_use; }

double SdlWindow::pump(double timeout_seconds) {
  State& s = *state_;
  bool closed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED) {
          s.needs_redraw = true;
        }
        break;
      case SDL_KEYDOWN: {
        // A modifier on its own neither types nor ends the text of the key pressed before it.
        if (is_modifier(event.key.keysym.sym)) break;
        s.swallow_text = false;
        if (event.key.keysym.sym == SDLK_F12) {
          s.swallow_text = true;
          if (event.key.repeat == 0 && s.screenshot) s.screenshot();
          break;
        }
        Translation t = translate(event.key.keysym);
        s.swallow_text = t.consumed;
        if (t.key) s.keys.push_back(std::move(*t.key));
        break;
      }
      case SDL_TEXTINPUT: {
        if (s.swallow_text) {
          s.swallow_text = false;
          break;
        }
        const std::string text = event.text.text;
        for (std::size_t at = 0; at < text.size();) {
          const std::size_t length = std::min(utf8_length(static_cast<unsigned char>(text[at])), text.size() - at);
          const std::string one = text.substr(at, length);
          at += length;
          if (length == 1) {
            if (one[0] >= ' ' && one[0] < 0x7F) s.keys.push_back(one);
          } else if (const auto it = s.from_utf8.find(one); it != s.from_utf8.end()) {
            s.keys.push_back(std::string(1, it->second));
          }
        }
        break;
      }
      default:
        break;
    }
  }
  // The caret blinks about twice a second; each change of its half redraws the window.
  constexpr std::uint32_t kCaretHalfPeriodMs = 265;
  const bool lit = s.caret.shown && (SDL_GetTicks() / kCaretHalfPeriodMs) % 2 == 0;
  if (lit != s.caret.lit) {
    s.caret.lit = lit;
    s.needs_redraw = true;
  }
  if (closed) {
    if (!s.keyboard_in_use) throw ExitRequest{0};
    s.keys.emplace_back(kWindowClose);
  }
  if (s.needs_redraw && s.texture != nullptr) {
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    // The page fills the largest 4:3 picture the window holds, centred.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    SDL_Rect target{0, 0, w, h};
    if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
      target.w = h * 4 / 3;
    } else {
      target.h = w * 3 / 4;
    }
    target.x = (w - target.w) / 2;
    target.y = (h - target.h) / 2;
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
    if (s.caret.lit) {
      // Two pixel rows at the bottom of the cursor's cell, in the text colour.
      const State::Caret& c = s.caret;
      const auto x_of = [&](int x) { return target.x + x * target.w / kScreenWidth; };
      const auto y_of = [&](int y) { return target.y + y * target.h / std::max(1, c.page_height); };
      const int top = c.row * c.row_height - 2;
      const SDL_Rect bar{x_of((c.column - 1) * 8), y_of(top), std::max(1, x_of(c.column * 8) - x_of((c.column - 1) * 8)),
                         std::max(1, y_of(top + 2) - y_of(top))};
      SDL_SetRenderDrawColor(s.renderer, (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF, c.colour & 0xFF, 255);
      SDL_RenderFillRect(s.renderer, &bar);
    }
    SDL_RenderPresent(s.renderer);
    s.needs_redraw = false;
  }
  return std::min(timeout_seconds, kLongestWaitSeconds);
}

void SdlWindow::present(const Display& display) {
  State& s = *state_;
  if (!s.shown_any || display.generation() != s.shown_generation || display.height() != s.texture_height) {
    if (s.texture == nullptr || display.height() != s.texture_height) {
      if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
      s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, display.width(),
                                    display.height());
      if (s.texture == nullptr) return;
      SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
      s.texture_height = display.height();
    }
    std::array<std::uint32_t, 16> shown{};
    for (int i = 0; i < 16; ++i) {
      shown[static_cast<std::size_t>(i)] = 0xFF000000U | kStandardPalette[static_cast<std::size_t>(display.shown_colour(i))];
    }
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s.texture, nullptr, &memory, &pitch) == 0) {
      const std::vector<std::uint8_t>& pixels = display.pixels();
      for (int y = 0; y < display.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory) + static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* from = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(display.width());
        for (int x = 0; x < display.width(); ++x) row[x] = shown[from[x] & 15];
      }
      SDL_UnlockTexture(s.texture);
    }
    s.shown_any = true;
    s.shown_generation = display.generation();
    s.needs_redraw = true;
  }
  State::Caret caret = s.caret;
  caret.shown = display.caret_shown();
  caret.row = display.cursor_row();
  caret.column = display.cursor_column();
  caret.row_height = display.row_height();
  caret.page_height = display.height();
  caret.colour = kStandardPalette[static_cast<std::size_t>(display.shown_colour(display.text_foreground() & 15))];
  if (!caret.shown) caret.lit = false;
  if (!(caret == s.caret)) {
    s.caret = caret;
    s.needs_redraw = true;
  }
  pump(0);
}

std::string SdlWindow::read_key() {
  pump(0);
  if (state_->keys.empty()) return {};
  std::string key = std::move(state_->keys.front());
  state_->keys.pop_front();
  return key;
}

void SdlWindow::tone(double frequency_hz, double ticks) {
  State& s = *state_;
  if (s.audio == 0 || !(ticks > 0) || !std::isfinite(ticks) || !std::isfinite(frequency_hz)) return;
  const double queued_seconds = SDL_GetQueuedAudioSize(s.audio) / (2.0 * s.audio_rate);
  const double seconds = std::min(ticks / kTicksPerSecond, kMostQueuedSeconds - queued_seconds);
  if (!(seconds > 0)) return;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::lround(seconds * s.audio_rate)), 0);
  if (frequency_hz >= kLowestToneHz && frequency_hz < kSilentFromHz) {
    const double cycles_per_sample = frequency_hz / s.audio_rate;
    for (std::int16_t& sample : samples) {
      sample = s.phase < 0.5 ? kToneLevel : static_cast<std::int16_t>(-kToneLevel);
      s.phase += cycles_per_sample;
      s.phase -= std::floor(s.phase);
    }
  }
  SDL_QueueAudio(s.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void SdlWindow::bell() { tone(kBellHz, kBellTicks); }

}  // namespace loxe::platform

// For leak-checking builds: the D-Bus connection that SDL opens (for the screen saver and input
// methods) is meant to live as long as the process, and D-Bus keeps it so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
