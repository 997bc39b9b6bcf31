// The window on a virtual X server: keys typed with xdotool arrive as the PC's key codes, F12 saves
// the operator's screenshots, a close from the window manager types "Q" (or ends a scripted run), and
// the program runs with its window and writes both shot files. Skipped where Xvfb or xdotool is
// missing.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/posix/poll_waiter.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "support/fake_platform.hpp"

// Last, as its macros (True, False, None, Bool...) would get in the way of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace loxe {
namespace {

namespace fs = std::filesystem;

bool have_command(const std::string& name) {
  return std::system(("command -v '" + name + "' > /dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; answers its standard output.
std::string output_of(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

pid_t spawn_shell(const std::string& command) {
  pid_t pid = -1;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  return pid;
}

// Runs `use(symbol, display)` on a connection of its own to the X server, where `symbol` looks up a
// function of libX11 (loaded here, so the tests need no link to it); false when there is none.
template <typename Use>
bool with_x_display(Use use) {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (x11 == nullptr) return false;
  const auto open_display = reinterpret_cast<decltype(&XOpenDisplay)>(::dlsym(x11, "XOpenDisplay"));
  const auto close_display = reinterpret_cast<decltype(&XCloseDisplay)>(::dlsym(x11, "XCloseDisplay"));
  ::Display* display = open_display && close_display ? open_display(nullptr) : nullptr;
  if (display != nullptr) {
    use([x11](const char* name) { return ::dlsym(x11, name); }, display);
    close_display(display);
  }
  ::dlclose(x11);
  return display != nullptr;
}

// Sends what a window manager sends when the operator clicks the close button.
bool send_close(unsigned long window) {
  bool sent = false;
  with_x_display([&](auto symbol, ::Display* display) {
    const auto intern_atom = reinterpret_cast<decltype(&XInternAtom)>(symbol("XInternAtom"));
    const auto send_event = reinterpret_cast<decltype(&XSendEvent)>(symbol("XSendEvent"));
    const auto flush = reinterpret_cast<decltype(&XFlush)>(symbol("XFlush"));
    if (!intern_atom || !send_event || !flush) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    sent = send_event(display, window, False, NoEventMask, &event) != 0;
    flush(display);
  });
  return sent;
}

// The window's pixels as 0xRRGGBB, read back from the X server; empty when they cannot be.
struct WindowPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

WindowPixels grab_window(unsigned long window) {
  WindowPixels grabbed;
  with_x_display([&](auto symbol, ::Display* display) {
    const auto attributes_of = reinterpret_cast<decltype(&XGetWindowAttributes)>(symbol("XGetWindowAttributes"));
    const auto get_image = reinterpret_cast<decltype(&XGetImage)>(symbol("XGetImage"));
    XWindowAttributes attributes{};
    if (!attributes_of || !get_image || attributes_of(display, window, &attributes) == 0 || attributes.depth != 24) return;
    XImage* image = get_image(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), ~0UL, ZPixmap);
    if (image == nullptr) return;
    grabbed.width = attributes.width;
    grabbed.height = attributes.height;
    for (int y = 0; y < grabbed.height; ++y) {
      for (int x = 0; x < grabbed.width; ++x) {
        grabbed.rgb.push_back(static_cast<std::uint32_t>(image->f.get_pixel(image, x, y)) & 0xFFFFFFU);
      }
    }
    image->f.destroy_image(image);
  });
  return grabbed;
}

// The program's window, found by its owner's process id (waits up to ten seconds for it to map).
std::optional<unsigned long> find_window(pid_t pid) {
  std::istringstream ids(output_of("timeout 10 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                   " --name '^LOXE$' 2> /dev/null"));
  unsigned long id = 0;
  if (ids >> id) return id;
  return std::nullopt;
}

// Waits, a little at a time and for a bounded while, until the condition holds.
template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    ::usleep(25'000);
  }
  return condition();
}

std::string shown(const std::string& key) {
  std::ostringstream out;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F) {
      out << c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", u);
      out << hex;
    }
  }
  return out.str();
}

std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

// One virtual X server for the whole test process, started when a test first needs it and stopped
// when the process ends: the window backend keeps its connection to the server for the process's
// life, so the server must not go before it.
class VirtualXServer {
 public:
  static VirtualXServer& instance() {
    static VirtualXServer server;
    return server;
  }
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

  ~VirtualXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  VirtualXServer() {
    // Xvfb picks a free display and writes its number to the pipe once it is ready.
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = spawn_shell("exec Xvfb -displayfd " + std::to_string(ready[1]) +
                       " -nolisten tcp -screen 0 1024x768x24 > /dev/null 2>&1");
    ::close(ready[1]);
    pollfd wait_for{ready[0], POLLIN, 0};
    std::string number;
    if (pid_ > 0 && ::poll(&wait_for, 1, 20'000) == 1) {
      char buffer[32] = {};
      const ssize_t n = ::read(ready[0], buffer, sizeof buffer - 1);
      if (n > 0) number.assign(buffer, static_cast<std::size_t>(n));
    }
    ::close(ready[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (!number.empty()) display_ = ":" + number;
  }

  pid_t pid_ = -1;
  std::string display_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_command("Xvfb") || !have_command("xdotool")) {
      GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/bootstrap installs them)";
    }
    const std::string& display = VirtualXServer::instance().display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    if (const char* old = std::getenv("DISPLAY")) old_display_ = old;
    ::setenv("DISPLAY", display.c_str(), 1);
  }

  void TearDown() override {
    if (old_display_) {
      ::setenv("DISPLAY", old_display_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

  // The window of this process, opened and showing a page.
  std::unique_ptr<platform::SdlWindow> open_window(platform::Display& page, unsigned long& id) {
    std::string reason;
    auto window = platform::SdlWindow::open(reason);
    EXPECT_NE(window, nullptr) << reason;
    if (!window) return window;
    page.print("LOXE");
    window->present(page);
    const auto found = find_window(::getpid());
    EXPECT_TRUE(found.has_value());
    id = found.value_or(0);
    return window;
  }

  // Up to `count` keys, pumping the window meanwhile; gives up after `looks` empty looks.
  static std::vector<std::string> read_keys(platform::SdlWindow& window, std::size_t count, int looks = 500) {
    platform::PollWaiter waiter;
    waiter.set_pump([&window](double seconds) { return window.pump(seconds); });
    std::vector<std::string> keys;
    for (int tries = 0; keys.size() < count && tries < looks; ++tries) {
      std::string key = window.read_key();
      if (key.empty()) {
        waiter.idle(0.02);
      } else {
        keys.push_back(key);
      }
    }
    return keys;
  }

  std::optional<std::string> old_display_;
  platform::ErrorChannel errors_;
};

struct TypedKey {
  const char* typed;  // as xdotool names it
  std::string code;   // what the program reads
};

TEST_F(WindowTest, TypedKeysArriveAsPcKeyCodes) {
  const std::vector<TypedKey> keys = {
      {"a", "a"},
      {"shift+a", "A"},
      {"space", " "},
      {"degree", "\xf8"},  // typed text outside ASCII, back in code page 437
      {"1", "1"},
      {"shift+1", "!"},
      {"ctrl+b", "\x02"},
      {"ctrl+z", "\x1a"},
      {"Return", "\r"},
      {"Escape", "\x1b"},
      {"Tab", "\t"},
      {"BackSpace", "\b"},
      {"F1", extended(0x3B)},
      {"F12", ""},  // the screenshot key never reaches the program
      {"F10", extended(0x44)},
      {"shift+F3", extended(0x56)},
      {"Home", extended(0x47)},
      {"Up", extended(0x48)},
      {"Prior", extended(0x49)},
      {"Left", extended(0x4B)},
      {"Right", extended(0x4D)},
      {"End", extended(0x4F)},
      {"Down", extended(0x50)},
      {"Next", extended(0x51)},
      {"Insert", extended(0x52)},
      {"Delete", extended(0x53)},
      {"ctrl+Prior", extended(0x84)},
      {"ctrl+Next", extended(0x76)},
      {"alt+g", extended(0x22)},
      {"alt+s", extended(0x1F)},
      {"alt+x", extended(0x2D)},
      {"shift+Up", "8"},
      {"shift+Down", "2"},
      {"shift+Left", "4"},
      {"shift+Right", "6"},
      {"KP_Up", extended(0x48)},
      {"shift+KP_Up", "8"},
      {"shift+KP_8", "8"},
      {"shift+KP_4", "4"},
  };
  platform::Display page(errors_);
  unsigned long id = 0;
  auto window = open_window(page, id);
  ASSERT_TRUE(window && id != 0);
  int screenshots = 0;
  window->set_screenshot_writer([&screenshots] { ++screenshots; });

  // A delay between keys gives the window time to read a lent key before xdotool takes it back.
  std::string command = "xdotool windowfocus --sync " + std::to_string(id) + " key --delay 80";
  std::vector<std::string> expected;
  for (const TypedKey& k : keys) {
    command += std::string(" ") + k.typed;
    if (!k.code.empty()) expected.push_back(k.code);
  }
  // Typed while the window reads: xdotool lends keys that the keyboard map lacks (the degree sign)
  // only for the moment it types them.
  const pid_t typist = spawn_shell(command);
  ASSERT_GT(typist, 0);
  std::vector<std::string> got = read_keys(*window, expected.size());
  int status = -1;
  ::waitpid(typist, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  for (std::string& extra : read_keys(*window, 1, 10)) got.push_back(extra);  // nothing more may come
  std::vector<std::string> got_shown, expected_shown;
  for (const auto& k : got) got_shown.push_back(shown(k));
  for (const auto& k : expected) expected_shown.push_back(shown(k));
  EXPECT_EQ(got_shown, expected_shown);
  EXPECT_EQ(screenshots, 1);
}

// The page is drawn in blocks of 40 x 25 pixels, each of one colour, so the middle of every block
// can be told in the window whatever the scale.
void fill_blocks(platform::Display& page, int shift, int first_block_row, int last_block_row) {
  for (int by = first_block_row; by <= last_block_row; ++by) {
    for (int bx = 0; bx < 16; ++bx) page.filled_rectangle(bx * 40, by * 25, bx * 40 + 39, by * 25 + 24, (bx + by + shift) % 16);
  }
}

// Presents the page, lets the window send its frame, and compares the middle of every block with
// the window: the page fills the largest 4:3 picture the window holds, centred, black around it.
void expect_window_shows(platform::Display& page, platform::SdlWindow& window, unsigned long id) {
  window.present(page);
  for (int i = 0; i < 20; ++i) {
    window.pump(0);
    ::usleep(5'000);
  }
  const WindowPixels shown = grab_window(id);
  ASSERT_GT(shown.width, 0) << "the window's pixels cannot be read";
  int w = shown.width, h = shown.height;
  if (w * 3 > h * 4) w = h * 4 / 3; else h = w * 3 / 4;
  const int left = (shown.width - w) / 2, top = (shown.height - h) / 2;
  std::vector<std::string> wrong;
  for (int by = 0; by * 25 + 12 < page.height(); ++by) {
    for (int bx = 0; bx < 16; ++bx) {
      const int px = bx * 40 + 20, py = by * 25 + 12;
      const auto want = platform::kStandardPalette[static_cast<std::size_t>(page.shown_colour(page.pixel(px, py)))];
      const std::uint32_t got = shown.at(left + px * w / 640, top + py * h / page.height());
      if (got != want) wrong.push_back("block " + std::to_string(bx) + "," + std::to_string(by) + " " + std::to_string(got) + " not " + std::to_string(want));
    }
  }
  if (left > 0) {
    EXPECT_EQ(shown.at(left / 2, shown.height / 2), 0u) << "the border";
  }
  if (top > 0) {
    EXPECT_EQ(shown.at(shown.width / 2, top / 2), 0u) << "the border";
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " blocks differ, the first " << wrong.front() << " (window "
                             << shown.width << " x " << shown.height << ")";
}

TEST_F(WindowTest, ShowsThePageAndEachLaterChangeOfIt) {
  platform::Display page(errors_);
  unsigned long id = 0;
  auto window = open_window(page, id);
  ASSERT_TRUE(window && id != 0);
  {
    SCOPED_TRACE("the first page");
    fill_blocks(page, 0, 0, 13);
    expect_window_shows(page, *window, id);
  }
  {
    SCOPED_TRACE("rows near the top and at the bottom changed, none between");
    fill_blocks(page, 5, 1, 2);
    fill_blocks(page, 9, 13, 13);
    expect_window_shows(page, *window, id);
  }
  {
    SCOPED_TRACE("colour 0 shown in the text background colour");
    page.set_text_colour(15, 4);
    page.set_tint(true);
    expect_window_shows(page, *window, id);
  }
  {
    SCOPED_TRACE("a larger window, of another shape");
    ASSERT_EQ(std::system(("xdotool windowsize --sync " + std::to_string(id) + " 800 560").c_str()), 0);
    fill_blocks(page, 3, 6, 6);
    expect_window_shows(page, *window, id);
  }
  {
    SCOPED_TRACE("the 200-line page");
    ASSERT_TRUE(page.set_mode(platform::DisplayMode::cga_640x200x16));
    for (int by = 0; by < 8; ++by) {
      for (int bx = 0; bx < 16; ++bx) page.filled_rectangle(bx * 40, by * 25, bx * 40 + 39, by * 25 + 24, (bx * 3 + by) % 16);
    }
    expect_window_shows(page, *window, id);
  }
}

TEST_F(WindowTest, TheCaretBlinksAtTheBottomOfTheCursorCell) {
  platform::Display page(errors_);
  unsigned long id = 0;
  auto window = open_window(page, id);
  ASSERT_TRUE(window && id != 0);
  fill_blocks(page, 0, 0, 13);
  page.set_text_colour(14, 0);
  page.locate(10, 11);
  page.show_caret(true);
  // The bar lies on pixel rows 138 and 139 of cell columns 80-87, in a block of colour 7.
  const std::uint32_t block = platform::kStandardPalette[7], caret = platform::kStandardPalette[14];
  ASSERT_EQ(page.pixel(84, 139), 7);
  int lit = 0, unlit = 0;
  std::vector<std::string> other;
  // About two and a half blinks.
  for (int i = 0; i < 30; ++i) {
    window->present(page);
    ::usleep(40'000);
    window->pump(0);
    const WindowPixels shown = grab_window(id);
    ASSERT_EQ(shown.width, 640);
    const std::uint32_t bar = shown.at(84, 139 * 480 / 350 + 1);
    const std::uint32_t above = shown.at(84, 136 * 480 / 350);
    if (above != block) other.push_back("above the bar " + std::to_string(above));
    if (bar == caret) {
      ++lit;
    } else if (bar == block) {
      ++unlit;
    } else {
      other.push_back("on the bar " + std::to_string(bar));
    }
  }
  EXPECT_GT(lit, 3);
  EXPECT_GT(unlit, 3);
  EXPECT_TRUE(other.empty()) << other.front();
  page.show_caret(false);
  window->present(page);
  ::usleep(40'000);
  window->pump(0);
  EXPECT_EQ(grab_window(id).at(84, 139 * 480 / 350 + 1), block) << "a caret that is put away";
}

TEST_F(WindowTest, ClosingTheWindowAsksToQuitWithoutTypingAKey) {
  platform::Display page(errors_);
  unsigned long id = 0;
  auto window = open_window(page, id);
  ASSERT_TRUE(window && id != 0);
  ASSERT_TRUE(send_close(id));
  EXPECT_EQ(read_keys(*window, 1), std::vector<std::string>{std::string(platform::kWindowClose)});
}

class WindowProgramTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(dir_.path() / "station");
    fs::copy(fs::path(LOXE_SOURCE_DIR) / "data" / "station", dir_.path() / "station",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  std::string command(const std::string& keys, const std::string& extra) const {
    dir_.write("k.keys", keys);
    return "cd '" + dir_.path().string() + "' && exec '" + LOXE_BINARY + "' --dir station --com1 none --keys k.keys " +
           extra + " > out.txt 2>&1";
  }

  testing::TempDir dir_;
};

TEST_F(WindowProgramTest, ScriptedRunShowsTheWindowAndWritesBothShots) {
  const int raw = std::system(command("wait 10\nshot s\nexit\n", "--virtual-clock '2026-12-23 10:00:00'").c_str());
  const std::string output = dir_.read("out.txt");
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0) << output;
  EXPECT_EQ(output.find("cannot open the window"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(dir_.path() / "s.txt"));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, (dir_.path() / "s.png").c_str()), 0);
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 350u);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u);
  png_image_free(&image);
}

TEST_F(WindowProgramTest, F12SavesNumberedScreenshotsAndACloseEndsAScriptedRun) {
  const pid_t program = spawn_shell(command("wait 600\nshot late\n", ""));
  ASSERT_GT(program, 0);
  const auto id = find_window(program);
  if (!id) {
    ::kill(program, SIGTERM);
    ::waitpid(program, nullptr, 0);
    FAIL() << "no window: " << dir_.read("out.txt");
  }
  const fs::path station = dir_.path() / "station";
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + std::to_string(*id) + " key F12").c_str()), 0);
  EXPECT_TRUE(eventually([&] { return fs::exists(station / "SCREEN01.PNG"); }));
  ASSERT_EQ(std::system(("xdotool key --window " + std::to_string(*id) + " F12").c_str()), 0);
  EXPECT_TRUE(eventually([&] { return fs::exists(station / "SCREEN02.PNG"); }));

  ASSERT_TRUE(send_close(*id));
  int status = -1;
  const bool ended = eventually([&] { return ::waitpid(program, &status, WNOHANG) == program; });
  if (!ended) {
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
  }
  ASSERT_TRUE(ended) << "the program went on after its window was closed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << dir_.read("out.txt");
  EXPECT_FALSE(fs::exists(dir_.path() / "late.txt"));
}

}  // namespace
}  // namespace loxe
