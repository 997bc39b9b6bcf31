// The SDL2 window, keyboard and speaker.
#include "platform/sdl/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
constexpr std::uint32_t kFrameMs = 25;        // frames go out at most this often (40 a second)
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
  // The window's own pixels, which the page is scaled into; SDL replaces it when the window changes
  // size, so it is asked for afresh before each painting.
  SDL_Surface* surface = nullptr;
  int surface_width = 0, surface_height = 0;
  SDL_Rect target{};                  // where the page lies in the window (the largest 4:3 picture)
  std::vector<int> source_column;     // the page column each column of the target shows
  std::vector<int> first_window_row;  // the first window row of each page row, and one past the last
  bool repaint_all = true;            // the whole window is painted at the next look

  // The page as the window shows it, the colours of its 16 values then, and their pixel values in the
  // window's format. Only page rows that differ from it are painted again.
  std::vector<std::uint8_t> shown;
  int shown_height = 0;
  std::uint64_t shown_generation = 0;
  bool shown_any = false;
  std::array<std::uint32_t, 16> shown_palette{};
  std::array<std::uint32_t, 16> mapped{};

  // What has been painted since the last frame went out (a few separate areas, so a change at the top
  // and one at the bottom do not send everything between them), and when that was: a frame goes out
  // at most every kFrameMs, so a burst of changes is one frame.
  std::vector<SDL_Rect> dirty;
  std::uint32_t last_frame_ms = 0;
  bool sent_any_frame = false;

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

  void mark(SDL_Rect area) {
    if (area.w <= 0 || area.h <= 0) return;
    // Areas that overlap or touch become one, and so does everything once there are too many.
    constexpr std::size_t kMostAreas = 8;
    for (std::size_t i = 0; i < dirty.size();) {
      const SDL_Rect grown{dirty[i].x - 1, dirty[i].y - 1, dirty[i].w + 2, dirty[i].h + 2};
      if (SDL_HasIntersection(&grown, &area) || dirty.size() >= kMostAreas) {
        SDL_UnionRect(&area, &dirty[i], &area);
        dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
      } else {
        ++i;
      }
    }
    dirty.push_back(area);
  }

  // The window's surface, with the page's place in it worked out again when it changed.
  bool take_surface() {
    SDL_Surface* now = SDL_GetWindowSurface(window);
    if (now == nullptr) {
      surface = nullptr;
      return false;
    }
    if (now != surface || now->w != surface_width || now->h != surface_height) {
      surface = now;
      surface_width = now->w;
      surface_height = now->h;
      repaint_all = true;
    }
    return true;
  }

  void lay_out() {
    target = {0, 0, surface_width, surface_height};
    if (static_cast<long>(surface_width) * 3 > static_cast<long>(surface_height) * 4) {
      target.w = surface_height * 4 / 3;
    } else {
      target.h = surface_width * 3 / 4;
    }
    target.x = (surface_width - target.w) / 2;
    target.y = (surface_height - target.h) / 2;
    source_column.resize(static_cast<std::size_t>(std::max(target.w, 0)));
    for (int x = 0; x < target.w; ++x) {
      source_column[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long>(x) * kScreenWidth / target.w);
    }
    // Window row y of the target shows page row y x height / target height.
    const int h = std::max(shown_height, 1);
    first_window_row.resize(static_cast<std::size_t>(h) + 1);
    for (int y = 0; y <= h; ++y) {
      const long top = (static_cast<long>(y) * target.h + h - 1) / h;
      first_window_row[static_cast<std::size_t>(y)] = target.y + static_cast<int>(std::min<long>(top, target.h));
    }
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = shown_palette[static_cast<std::size_t>(i)];
      mapped[static_cast<std::size_t>(i)] = SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
  }

  // Page rows first..last, from the copy of the page, into the window.
  void paint_rows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, shown_height - 1);
    if (surface == nullptr || first > last || target.w <= 0) return;
    const int bytes = surface->format->BytesPerPixel;
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = first; y <= last; ++y) {
      const int top = first_window_row[static_cast<std::size_t>(y)];
      const int end = first_window_row[static_cast<std::size_t>(y) + 1];
      if (top >= end) continue;  // a window smaller than the page leaves some rows out
      std::uint8_t* out = base + static_cast<std::ptrdiff_t>(top) * surface->pitch + static_cast<std::ptrdiff_t>(target.x) * bytes;
      const std::uint8_t* from = shown.data() + static_cast<std::size_t>(y) * kScreenWidth;
      if (bytes == 4) {
        auto* row = reinterpret_cast<std::uint32_t*>(out);
        for (int x = 0; x < target.w; ++x) row[x] = mapped[from[source_column[static_cast<std::size_t>(x)]] & 15];
      } else {
        for (int x = 0; x < target.w; ++x) {
          const std::uint32_t value = mapped[from[source_column[static_cast<std::size_t>(x)]] & 15];
          std::memcpy(out + static_cast<std::ptrdiff_t>(x) * bytes, &value, static_cast<std::size_t>(bytes));
        }
      }
      const auto length = static_cast<std::size_t>(target.w) * static_cast<std::size_t>(bytes);
      for (int copy = top + 1; copy < end; ++copy) {
        std::memcpy(base + static_cast<std::ptrdiff_t>(copy) * surface->pitch + static_cast<std::ptrdiff_t>(target.x) * bytes, out,
                    length);
      }
    }
    const int top = first_window_row[static_cast<std::size_t>(first)];
    mark({target.x, top, target.w, first_window_row[static_cast<std::size_t>(last) + 1] - top});
  }

  // The caret's bar in window pixels: two pixel rows at the bottom of the cursor's cell.
  SDL_Rect caret_bar() const {
    const auto x_of = [&](int x) { return target.x + x * target.w / kScreenWidth; };
    const auto y_of = [&](int y) { return target.y + y * target.h / std::max(1, caret.page_height); };
    const int top = caret.row * caret.row_height - 2;
    return {x_of((caret.column - 1) * 8), y_of(top), std::max(1, x_of(caret.column * 8) - x_of((caret.column - 1) * 8)),
            std::max(1, y_of(top + 2) - y_of(top))};
  }

  // Paints the page rows under the caret again (taking it away), then the caret when it is lit.
  void paint_caret(const Caret& old) {
    if (surface == nullptr || shown_height == 0) return;
    if (old.lit) {
      const int top = old.row * old.row_height - 2;
      paint_rows(top - 1, top + 2);
    }
    if (caret.lit) {
      const SDL_Rect bar = caret_bar();
      const std::uint32_t c = caret.colour;
      SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      mark(bar);
    }
  }

  // Everything again: the black border, the whole page and the caret.
  void paint_all() {
    repaint_all = false;
    if (surface == nullptr) return;
    lay_out();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    paint_rows(0, shown_height - 1);
    paint_caret(Caret{});
    mark({0, 0, surface_width, surface_height});
  }

  // Sends what was painted to the screen, unless a frame went out less than kFrameMs ago; answers
  // how many milliseconds until the painted part may go out (0: nothing waits).
  std::uint32_t send_frame() {
    if (dirty.empty()) return 0;
    const std::uint32_t now = SDL_GetTicks();
    const std::uint32_t since = now - last_frame_ms;
    if (sent_any_frame && since < kFrameMs) return kFrameMs - since;
    const SDL_Rect whole{0, 0, surface_width, surface_height};
    std::vector<SDL_Rect> areas;
    for (const SDL_Rect& area : dirty) {
      SDL_Rect inside{};
      if (SDL_IntersectRect(&area, &whole, &inside)) areas.push_back(inside);
    }
    dirty.clear();
    if (surface == nullptr || areas.empty()) return 0;
    SDL_UpdateWindowSurfaceRects(window, areas.data(), static_cast<int>(areas.size()));
    last_frame_ms = now;
    sent_any_frame = true;
    return 0;
  }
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
  // The page is scaled into the window's own pixels here, and only the rows that changed go to the
  // screen. On X11 those are put into the window directly (shared memory when the server is local)
  // instead of through a 3D renderer: a display without a graphics card renders that in software, at
  // many times the cost of the copy.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (state->window == nullptr || !state->take_surface()) {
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
          s.repaint_all = true;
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
    const State::Caret old = s.caret;
    s.caret.lit = lit;
    if (s.take_surface() && !s.repaint_all) s.paint_caret(old);
  }
  if (closed) {
    if (!s.keyboard_in_use) throw ExitRequest{0};
    s.keys.emplace_back(kWindowClose);
  }
  if (s.repaint_all && s.shown_any && s.take_surface()) s.paint_all();
  const std::uint32_t frame_due_ms = s.send_frame();
  if (frame_due_ms > 0) timeout_seconds = std::min(timeout_seconds, frame_due_ms / 1000.0);
  return std::min(timeout_seconds, kLongestWaitSeconds);
}

void SdlWindow::present(const Display& display) {
  State& s = *state_;
  std::array<std::uint32_t, 16> palette{};
  for (int i = 0; i < 16; ++i) {
    palette[static_cast<std::size_t>(i)] = kStandardPalette[static_cast<std::size_t>(display.shown_colour(i))];
  }
  const bool surface = s.take_surface();
  if (!s.shown_any || display.generation() != s.shown_generation || display.height() != s.shown_height ||
      palette != s.shown_palette) {
    const std::vector<std::uint8_t>& pixels = display.pixels();
    if (!s.shown_any || display.height() != s.shown_height || palette != s.shown_palette) {
      s.shown.assign(pixels.begin(), pixels.end());
      s.shown_height = display.height();
      s.shown_palette = palette;
      s.repaint_all = true;
    } else {
      // Only the rows that differ from what the window shows are painted again.
      bool painted = false;
      for (int y = 0; y < s.shown_height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
        if (std::memcmp(s.shown.data() + at, pixels.data() + at, kScreenWidth) == 0) continue;
        int last = y;
        while (last + 1 < s.shown_height &&
               std::memcmp(s.shown.data() + at + static_cast<std::size_t>(last + 1 - y) * kScreenWidth,
                           pixels.data() + at + static_cast<std::size_t>(last + 1 - y) * kScreenWidth, kScreenWidth) != 0) {
          ++last;
        }
        const std::size_t end = static_cast<std::size_t>(last + 1) * kScreenWidth;
        std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(at), pixels.begin() + static_cast<std::ptrdiff_t>(end),
                  s.shown.begin() + static_cast<std::ptrdiff_t>(at));
        if (surface && !s.repaint_all) {
          s.paint_rows(y, last);
          painted = true;
        }
        y = last;
      }
      // The caret lies over the page, and painting its rows may have taken it away.
      if (painted && s.caret.lit) s.paint_caret(State::Caret{});
    }
    s.shown_any = true;
    s.shown_generation = display.generation();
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
    const State::Caret old = s.caret;
    s.caret = caret;
    if (surface && !s.repaint_all) s.paint_caret(old);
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
