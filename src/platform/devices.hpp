#pragma once
// The station's other services: keyboard, speaker, serial ports, files and the command interpreter.
// Each is a small interface; backends live in their own folders.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loxe::platform {

// What a keyboard answers when the operator closes the window: a request to quit, never a keystroke.
// It is longer than any key, so no code that types, sends or compares keys can take it for one.
inline constexpr std::string_view kWindowClose{"\0close", 6};
inline bool is_window_close(std::string_view key) { return key == kWindowClose; }

// A key is "" (none waiting), one character, or two characters: code 0 followed by the PC scan code,
// or kWindowClose.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual std::string read_key() = 0;
  // False when no key can ever arrive again (a key script that has run out, or no keyboard at all),
  // so that a wait for a particular key can give up instead of waiting for ever.
  virtual bool can_type() const = 0;
};

// Tones play in the background; the program does not wait for them.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // `ticks` are PC clock ticks of 1/18.2 second.
  virtual void tone(double frequency_hz, double ticks) = 0;
  virtual void bell() = 0;
};

// One opened serial channel. Reads never block; the receive buffer holds the record size.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Characters waiting in the receive buffer.
  virtual int waiting() = 0;
  // Up to `count` of the waiting characters (fewer when fewer wait).
  virtual std::string read(int count) = 0;
  // The same, added to the end of `buffer`; a port that can hands them over without a string of
  // their own.
  virtual void read_into(std::string& buffer, int count) { buffer += read(count); }
  // Everything waiting, added to the end of `buffer`; answers how many characters that was. The
  // same as asking waiting() and then read_into(), in one call.
  virtual int read_waiting_into(std::string& buffer) {
    const int count = waiting();
    if (count > 0) read_into(buffer, count);
    return count;
  }
  // Seconds from now during which no line end (CR) can be among the waiting characters and the
  // receive buffer cannot overflow: a reader of whole lines may wait that long before it looks. 0 when
  // a line end may be there already, or the port cannot tell (any on the real clock).
  virtual double no_line_end_for() { return 0; }
  virtual void write(std::string_view text) = 0;
  // The modem-control register: bit 0 DTR, bit 1 RTS.
  virtual int modem_control() = 0;
  virtual void set_modem_control(int value) = 0;
  // False while the channel is down (a device that vanished, a connection being made again).
  virtual bool connected() { return true; }
  // True once after the channel has been opened again following a failure (an adapter replugged, a
  // connection made again): whatever is on the far side may have started afresh.
  virtual bool came_back() { return false; }
  // True once a try to open the channel (again) has failed since it was last up, or since it was
  // opened: a connection made in the background that nothing answered.
  virtual bool connect_failed() { return false; }
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // `device_text` is the port name with its options, for example "COM1:9600,N,8,1,CS0,DS0,CD0".
  // Answers nullptr (after reporting the error) when the device cannot be opened.
  virtual std::unique_ptr<SerialPort> open(std::string_view device_text, int record_size) = 0;
};

// A file opened for reading. Reading past the end reports error 62 and answers false.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // The next line without its line end (CR LF or LF).
  virtual bool read_line(std::string& line) = 0;
  // The next comma-separated item: leading blanks skipped, up to the next comma or line end.
  virtual bool read_item(std::string& item) = 0;
  virtual bool at_end() = 0;
};

// A file opened for writing or appending. A written file replaces the old one only when it is closed
// complete; one that is dropped without close() leaves the old file as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void write(std::string_view text) = 0;
  // The text followed by CR LF.
  void write_line(std::string_view text) {
    write(text);
    write("\r\n");
  }
  virtual bool close() = 0;
};

// The station directory with the program's DOS-style names: "\" separates, a leading "\" or a drive
// letter ("C:") means the station directory itself, and look-up ignores case.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual std::unique_ptr<InputFile> open_read(std::string_view name) = 0;
  virtual std::unique_ptr<OutputFile> open_write(std::string_view name) = 0;
  virtual std::unique_ptr<OutputFile> open_append(std::string_view name) = 0;
  virtual bool exists(std::string_view name) = 0;
  // Names (as stored) of the files that match a DOS pattern such as "BAKS\*.BK".
  virtual std::vector<std::string> list(std::string_view pattern) = 0;
};

// The operating system's command interpreter, run interactively from the FILE menu.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs until the operator leaves it; answers false when no interpreter could be started.
  virtual bool run_interactive() = 0;
  // Why the last run_interactive() could not start one, for the operator.
  virtual std::string failure() const { return "no command interpreter can be started here"; }
};

// The one wait of the program. Returns after `seconds`, or earlier when input arrives.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void idle(double seconds) = 0;
};

}  // namespace loxe::platform
