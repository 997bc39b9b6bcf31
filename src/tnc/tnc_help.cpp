// The AEA and unproto-path help screens.
#include "tnc/tnc_help.hpp"

#include <cmath>
#include <iterator>
#include <vector>

#include "core/station.hpp"

namespace loxe::tnc {

namespace {

// Writes the lines from row 1 down and frames them in yellow.
void show_framed_page(core::Station& station, const std::vector<const char*>& lines) {
  platform::Display& display = station.display();
  display.clear();
  // Each line is followed by a line end, so entry n of the list lands on row n and the cursor
  // finishes on the row below the text. The row count taken from the list size holds only while no
  // entry is wide enough to wrap.
  for (const char* line : lines) {
    display.print(line);
    display.new_line();
  }
  const int rows = static_cast<int>(lines.size());
  // Text rows are 14 pixels high in the 350-line layout, and 2 more pixels keep the lower edge
  // clear of the last row. The 22 lines of the AEA page give 22 * 14 + 2 = 310, which is then
  // scaled to the real screen height and rounded to the nearest pixel.
  const int bottom = static_cast<int>(std::lround((rows * 14 + 2) * station.run.vertical_scale));
  // The frame comes after the text so that no later print can cover it.
  display.rectangle(0, 0, 639, bottom, 14);
}

}  // namespace

// The middle column of the table mirrors what aea_first_group and common_group send, partly in
// shorter spellings such as ACRD for ACRDISP. A change to those command lists has to be repeated
// here. This page leaves current_screen as it was.
void show_aea_help(core::Station& station) {
  show_framed_page(
      station,
      {
          " AEA TNCs are not TAPR-2 compatible, so LOXE sends them commands of their own.",
          " LOXE sets the TNC up for the simple display of monitored packets: one line",
          " per packet with the source, \">\", the destination, the digipeaters (a \"*\"",
          " after the last one used), \":\" and the text.  That is why it turns off the",
          " extra line feeds, the time stamps and the special header lines.",
          "",
          "    TAPR COMMAND   AEA PK-232 CMD  Function",
          "    ------------   --------------  ------------------------------- ",
          "    MON ON         MON 1           Sets up MONITOR function",
          "    SCR 0          ACRDISP 0       Turns off screen length limiter ",
          "    LFADD off      ALFP off        Turns off outgoing Linefeeds",
          "    AUTOLF off     ALFD off        Turns off incomming LineFeeds",
          "    MST off        MST off         Turns Time Stamp off",
          "    HEA off        HEA off         Turns Header line off",
          "",
          " A PK-232 without its battery forgets everything when switched off: first give",
          " it its autobaud characters through the COMM terminal (O key, then C), then",
          " initialise it from the SETUP menu (alt-S, then I).",
          " AEA dual-port TNCs switch between HF and VHF by themselves, so LOXE does not",
          " change their bands.",
          "",
          " Make your TNC work with any dumb-terminal program, and it will work with LOXE!",
      });
}

void show_digi_help(core::Station& station) {
  // Set here and not in show_framed_page, because only this page is recorded as a screen of its
  // own.
  station.ui.current_screen = "VIA";
  static constexpr const char* kGeneral[] = {
      " UNPROTO DIGIPEATER CONSIDERATIONS:",
      "",
      " LOXE sets your alias to RELAY and your unproto path to VIA RELAY, so that new",
      " users report through their neighbours before they know the local network.",
      " This should be temporary: find out which digipeater serves you best and then",
      " use its exact call in your path.",
      " Mature networks install permanent wide-area digipeaters with the alias WIDE,",
      " so that mobiles can use VIA WIDE anywhere they go.",
      " You can tailor your coverage with exact calls and the generic RELAY and WIDE.",
      " But avoid generic calls where you can: a station between two of them hears",
      " both digipeat the same packet at once, and the two copies collide.",
      " For the same reason WIDE digipeaters should be widely separated.",
      " The C key (CONTROLS) shows your current path on the status line.",
      "",
  };
  static constexpr const char* kHf[] = {
      " ON HF - On HF, LOXE sets all aliases to ECHO, so that users with RELAY still",
      "         in their Unproto paths do not QRM the whole country!",
      "       - To fill in your skip zone, go VIA a strong DX station CALL.",
      "",
      " CRISIS- Go via ECHO.  But ONLY for emergency or ABSOLUTE necessity!",
  };
  static constexpr const char* kVhf[] = {
      " NEW NETS   - Set VIA path to CALL,RELAY to get broader coverage beyond CALL.",
      "            - Set to RELAY,CALL to cover your neighborhood and toward CALL.",
      " LOXE DIGI  - Use DIGI (or use WIDE if you are midway between two WIDEs)",
      "            - Never use WIDE,RELAY or maximum QRM results and no one decodes it!",
      " Mobiles    - Mobiles can go via WIDE or WIDE,WIDE for maximum range",
  };
  // Only the pointers are copied. The texts are string literals, which live as long as the
  // program, so the list can be handed on without owning anything.
  std::vector<const char*> lines(std::begin(kGeneral), std::end(kGeneral));
  // The band comes from the setting, and the TNC is not asked. Either block adds five lines to the
  // 14 general ones, so the frame ends at 19 * 14 + 2 = 268 before scaling on both bands.
  if (station.settings.hf) {
    lines.insert(lines.end(), std::begin(kHf), std::end(kHf));
  } else {
    lines.insert(lines.end(), std::begin(kVhf), std::end(kVhf));
  }
  show_framed_page(station, lines);
}

}  // namespace loxe::tnc
