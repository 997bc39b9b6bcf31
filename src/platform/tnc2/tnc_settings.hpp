#pragma once
// What a TNC-2 has been told, as its commands set it. The simulated TNC and the KISS link keep one
// each; both change it only through the command interpreter.

#include <map>
#include <string>
#include <vector>

namespace loxe::platform::tnc2 {

struct TncSettings {
  std::string mycall = "NOCALL";
  std::string myalias;                      // empty: none
  std::string unproto_destination = "CQ";
  std::vector<std::string> unproto_path;    // digipeaters, in order
  bool echo = true;
  bool monitor = true;
  bool bkondel = true;                      // a deletion echoes BS blank BS (off: "\")
  int paclen = 128;                         // 0 means 256
  int beacon_tens = 0;                      // BEACON EVERY n: n x 10 s, 0 none
  bool beacon_after = false;                // given as AFTER (beacons the same way)
  std::string btext;
  std::map<std::string, std::string> parameters;  // the other settings by full command name
};

// A remembered ON/OFF setting by its full command name (DIGIPEAT, MRPT ...), or its value on a
// fresh TNC when it was never given.
bool tnc_flag(const TncSettings& settings, const char* name);

}  // namespace loxe::platform::tnc2
