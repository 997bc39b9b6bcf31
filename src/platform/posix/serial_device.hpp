#pragma once
// Real serial channels: a device (POSIX termios: /dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal) or a
// TNC reached over TCP ("tcp:HOST:PORT", a serial terminal server). Reads never block; characters are
// drained into a receive buffer of the record size whenever the program waits; a device that fails
// or vanishes reports error 57 and is reopened when it comes back.

#include <memory>
#include <string>

#include "platform/devices.hpp"
#include "platform/errors.hpp"
#include "platform/posix/poll_waiter.hpp"

namespace loxe::platform {

// `options` is the station's option text after the port name, e.g. "9600,N,8,1,CS0,DS0,CD0".
// `waiter` (may be null) is told about the descriptor so that arriving characters end a wait; it must
// outlive the port. Answers nullptr (and explains in `error`, e.g. "/dev/ttyS0: No such file or
// directory") when the device cannot be opened.
std::unique_ptr<SerialPort> open_serial_device(const std::string& path, const std::string& options, int record_size,
                                               ErrorChannel& errors, PollWaiter* waiter, std::string& error);
// A TNC behind a serial terminal server. The modem bits live in memory. Start-up waits a few seconds
// at most for the connection; a dropped one is made again in the background. `greeting` is sent
// first on every connection, the first and each one made again.
std::unique_ptr<SerialPort> open_tcp_port(const std::string& host, const std::string& port, int record_size,
                                          ErrorChannel& errors, PollWaiter* waiter, std::string& error,
                                          const std::string& greeting = "");
// The same, but it never waits: the connection is made in the background from the first call on,
// and made again whenever it drops (connected() tells which). Only a host that cannot be looked up
// answers nullptr.
std::unique_ptr<SerialPort> open_tcp_port_in_background(const std::string& host, const std::string& port,
                                                        int record_size, ErrorChannel& errors, PollWaiter* waiter,
                                                        std::string& error, const std::string& greeting = "");

}  // namespace loxe::platform
