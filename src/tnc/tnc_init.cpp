// The TNC command lists for each family and band, the alias, the band changes and the restore at quit.
#include "tnc/tnc_init.hpp"

#include <cmath>

#include "text/basic_text.hpp"
#include "core/record_layout.hpp"
#include "core/station.hpp"
#include "platform/devices.hpp"
#include "tnc/serial_link.hpp"
#include "console/prompts.hpp"
#include "console/screen.hpp"
#include "console/status_line.hpp"

namespace loxe::tnc {

namespace {

// Being below 0.1 s, this pause is stretched by tnc_pause at low baud rates: it stays 0.02 s at
// 9600, but becomes 0.08 s at 2400 and 0.16 s at 1200.
constexpr double kCommandPauseSeconds = 0.02;
// An AEA TNC needs this long after its extra breaks; it is a plain wait, never stretched by baud.
constexpr double kAeaBreakWaitSeconds = 1.2;
// The marker takes columns 60 to 80 of row 1. Its texts must be 21 characters long, as the
// initialising notice is, or kBlankMarker would not wipe them completely.
constexpr int kMarkerRow = 1;
constexpr int kMarkerColumn = 60;
constexpr const char* kBlankMarker = "                     ";  // the 21 columns of the marker

// The first four characters of the own comment: "WIDE" there announces the WIDE alias.
constexpr core::Column kCommentStart{core::position_record::kWholeComment.column, 4};

// Converts a pixel row of the 350-line layout to the real screen, rounding to the nearest row.
int scaled(core::Station& station, int row_350) {
  return static_cast<int>(std::lround(row_350 * station.run.vertical_scale));
}

// Drawn again after each print into the marker area, so the frame stays whole both while the
// notice stands and after it is blanked.
void draw_marker_frame(core::Station& station) {
  platform::Display& display = station.display();
  display.rectangle(404, 0, 639, display.row_height(), 14);
}

// One command line followed by the usual short pause.
void command(core::Station& station, const std::string& text) {
  tnc_send_line(station, text);
  // This pause is all that paces the TNC during a command list: no answer is awaited or checked.
  tnc_pause(station, kCommandPauseSeconds);
}

// Writes straight to the port, so the caller must have checked tnc_attached first, as
// tnc_initialise does. These are the AEA counterparts of the SCR, LFadd, AUTOLF and MON commands
// in tapr_first_group.
void aea_first_group(core::Station& station) {
  station.link.tnc->write("\x03\x03");
  pause_seconds(station, kAeaBreakWaitSeconds);
  command(station, "ALFP off");
  command(station, "ACRD 0");
  command(station, "ALFD off");
  command(station, "MON 1");
}

void tapr_first_group(core::Station& station) {
  command(station, "SCR 0");
  command(station, "LFadd off");
  command(station, "AUTOLF off");
  command(station, "MCOM off");
  command(station, "MON ON");
}

// These commands go to both families under the same names. Echo and FLow are also the two that
// tnc_terminal switches on, and B E 0 keeps the TNC's own beacon silent until tnc_restore_at_quit
// gives it a period.
void common_group(core::Station& station) {
  command(station, "Echo off");
  command(station, "FLow off");
  command(station, "PACLen 128");
  command(station, "MSTamp off");
  command(station, "MRPT ON");
  command(station, "HEA off");
  command(station, "DIGi on");
  command(station, "B E 0");
}

// For a KAM the port is picked first, ahead of the commands meant for it. own_alias is set beside
// each MYA so that the setting follows what the TNC was told.
void band_group(core::Station& station) {
  if (station.settings.hf) {
    if (station.settings.kam) command(station, "~a");  // the KAM's HF port
    command(station, "MAX 1");
    command(station, "AX25 off");
    command(station, "TXD 50");
    command(station, "MYA echo");
    station.settings.own_alias = "ECHO";
  } else {
    if (station.settings.kam) command(station, "|a");  // the KAM's VHF port
    command(station, "MYA RELAY");
    station.settings.own_alias = "RELAY";
  }
}

// After an initialisation the TNC is no longer WIDE, so the own comment must not claim it.
void unmark_wide_comment(core::Station& station) {
  // Entry 0 of p_list is the own station's record. The four dots are as wide as the word they
  // replace, so the rest of the comment stays in place. Case is ignored and only four characters
  // are compared, so "Widely heard" becomes "....ly heard".
  std::string& own = station.lists.p_list[0];
  if (text::to_upper(core::field(own, kCommentStart)) == "WIDE") core::set_field(own, kCommentStart, "....");
}

}  // namespace

// Both tests compare text, not numbers. A date text starting with 08 passes the first; one
// starting with 03 and ending in 5 passes the second; one starting with 07 and ending in 4 passes
// neither.
bool new_format_from_date(const std::string& date_text) {
  return text::left(date_text, 2) > "07" || text::right(date_text, 1) > "4";
}

void tnc_initialise(core::Station& station) {
  // Without a TNC nothing below happens, so new_format, the alias setting and the own comment also
  // keep their values.
  if (!tnc_attached(station)) return;
  station.link.new_format = new_format_from_date(station.clock().date_text());
  console::print_at(station, kMarkerRow, kMarkerColumn, " * Initializing TNC *");
  draw_marker_frame(station);

  // The break has to precede the lists: in converse mode the TNC would take the lines as packet
  // text and transmit them.
  send_break(station);
  tnc_pause(station, kCommandPauseSeconds);
  // The AEA flag wins over the KAM flag here; a KAM takes the TAPR-2 commands.
  if (station.settings.aea) {
    aea_first_group(station);
  } else {
    tapr_first_group(station);
  }
  common_group(station);
  // The path is read from the settings here, which is why the band changes alter unproto_path
  // before they call this function.
  command(station, "UN LOXE via " + station.settings.unproto_path);
  tnc_send_line(station, "MYCALL " + text::trim_right(station.run.own_callsign));
  band_group(station);
  // Must stay last, since whatever is sent after it is packet text and no longer a command.
  command(station, "conv");

  console::print_at(station, kMarkerRow, kMarkerColumn, kBlankMarker);
  draw_marker_frame(station);
  unmark_wide_comment(station);
  console::show_status_line(station);
}

// True means a full initialisation was just carried out. The attachment test comes first because
// came_back is called through the port pointer.
bool reinitialise_returned_tnc(core::Station& station) {
  if (!tnc_attached(station) || !station.link.tnc->came_back()) return false;
  // The error trap's notice of the failure, if it still stands there.
  constexpr std::string_view kGlitchNotice = "  I/O-glitch-";
  constexpr int kNoticeColumn = 60;
  // The 13 characters cover columns 60 to 72. Whatever followed them on the row up to column 80 is
  // overwritten by the marker of tnc_initialise.
  const int width = static_cast<int>(kGlitchNotice.size());
  if (text::mid(station.display().text_row(1), kNoticeColumn, width) == kGlitchNotice) {
    console::print_at(station, 1, kNoticeColumn, std::string(kGlitchNotice.size(), ' '));
  }
  tnc_initialise(station);
  return true;
}

void select_hf_band(core::Station& station) {
  // The band is set before any initialisation because band_group reads it to choose the port, the
  // commands and the alias.
  station.settings.hf = true;
  band_factor(station);
  // Only the start is compared, so a longer path such as "RELAY,WIDE" is replaced as a whole.
  if (text::left(station.settings.unproto_path, 5) == "RELAY") {
    // RELAY on HF would have every RELAY station in the country repeat the packet.
    station.settings.unproto_path = "NONE";
    tnc_initialise(station);
  } else if (station.settings.kam) {
    // A KAM has a port for each band, so it is initialised even when the path stays as it is.
    tnc_initialise(station);
  }
}

void select_vhf_band(core::Station& station) {
  station.settings.hf = false;
  band_factor(station);
  // The reverse of select_hf_band: a path that became NONE there returns as plain RELAY, without
  // any further digipeaters it once had.
  if (text::left(station.settings.unproto_path, 4) == "NONE") {
    station.settings.unproto_path = "RELAY";
    tnc_initialise(station);
  } else if (station.settings.kam) {
    tnc_initialise(station);
  }
}

void set_wide_alias(core::Station& station) {
  if (!tnc_attached(station)) return;
  platform::Display& display = station.display();
  display.clear();
  static constexpr const char* kExplanation[] = {
      "",
      "",
      " You may now set your ALIAS to WIDE for this session. As long as you never hit",
      " the CTRL-I (same as TAB key), your alias will remain as  WIDE  after you exit",
      " LOXE.   Your station symbol will be GREEN to show that you have a WIDE alias.",
      "",
      " WIDE is meant only for a few well situated stations, high and in the clear,",
      " that act for a while as wide-area digipeaters for everyone around them.",
      " Too many WIDEs do harm: each one repeats the same packets again, the channel",
      " fills with collisions and fewer reports get through for everybody.",
      " Set WIDE only when your local network coordinators have agreed to it, and",
      " remember that nobody else can easily tell that your station is now WIDE.",
      "",
      " Now that you understand these cautions,  and  you proceed to set your station",
      " as WIDE, then you should use the WIDE command each time you startup LOXE  and",
      " probably just before you QUIT.  Don't forget, hi. Others now depend on you...",
  };
  for (const char* line : kExplanation) {
    display.print(line);
    display.new_line();
  }
  // The frame encloses the explanation, rows 3 to 16.
  const int frame_top = scaled(station, 2 * 14 - 3);
  // The two empty lines at the start push the text to row 3. Before scaling the frame runs from 25
  // to 226, just outside rows 3 to 16, which span 28 to 224.
  const int frame_bottom = scaled(station, 16 * 14 + 2);
  display.rectangle(0, frame_top, 639, frame_bottom, 11);
  console::print_at(station, 18, 2, "PROCEED (Y/N) WITH SETTING THIS STATION TO ALIAS OF WIDE? (N)");
  // Any answer other than "Y" leaves the TNC, the alias and the own comment untouched; only the
  // frame changes colour below.
  if (console::wait_key(station) == "Y") {
    console::print_at(station, 18, 64, "Y");
    console::print_at(station, 20, 2, "YOU ARE NOW WIDE!  To change back from WIDE, please TALK to TNC using Ctrl-T");
    console::print_at(station, 21, 2, "and set MYA RELAY, or hit ctrl-I to re-initialize your TNC.");
    send_break(station);
    tnc_pause(station, kCommandPauseSeconds);
    command(station, "MYA WIDE");
    command(station, "conv");
    console::print_at(station, kMarkerRow, kMarkerColumn, kBlankMarker);
    // The new comment begins with WIDE, the word unmark_wide_comment looks for. Any later
    // tnc_initialise, including one from a band change or a returned TNC, therefore removes the
    // mark as it resets the alias.
    core::set_field(station.lists.p_list[0], core::position_record::kWholeComment,
                    "WIDE area LOXE digi (manually set) ");
    station.settings.own_alias = "WIDE";
  }
  display.rectangle(0, frame_top, 639, frame_bottom, 14);
}

// The caller owns the returned file. A null result is a valid argument for tnc_restore_at_quit.
std::unique_ptr<platform::InputFile> open_restore_file(core::Station& station) {
  station.errors.file_name_in_use = "RESTORE.TNC";
  station.errors.error_number = 0;
  std::unique_ptr<platform::InputFile> file = station.platform.files->open_read("RESTORE.TNC");
  if (!file) console::print_at(station, 21, 2, "File RESTORE.TNC not found!...");
  return file;
}

// The file is only borrowed and may be null, in which case just its commands are skipped. No
// "conv" is sent at the end, unlike in tnc_initialise.
void tnc_restore_at_quit(core::Station& station, platform::InputFile* restore_file) {
  if (!tnc_attached(station)) return;
  platform::Display& display = station.display();
  console::print_at(station, 10, 1, std::string(platform::kTextColumns, ' '));
  // Sent before the operator is asked anything, so that the beacon period and all later lines
  // reach the TNC as commands.
  send_break(station);
  station.platform.speaker->bell();
  display.filled_rectangle(0, scaled(station, 140), 639, scaled(station, 198), 14);

  // The TNC beacons the last own position on its own once the program has gone.
  console::print_at(station, 12, 3, "LOXE has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  console::print_at(station, 13, 3, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  display.locate(13, 74);
  std::string period = console::input_line(station, 6);
  // A plain return accepts the announced 120, which the TNC counts in units of ten seconds: 1200
  // s, or 20 minutes. Typing 0 sends "B E 0" and silences the beacon.
  if (period.empty()) period = "120";
  command(station, "B E " + period);
  // A GATE path left behind would push every beacon onto HF.
  if (text::instr(station.settings.unproto_path, "GATE") > 0) tnc_send_line(station, "UN LOXE VIA RELAY");

  console::print_at(station, 17, 1, " LOXE  has modified the following TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW ");
  console::print_at(station, 18, 1, " HEADERLINE, LFADD, SCRN, and  AUTOLF.   It will restore these to your settings ");
  console::print_at(station, 19, 1, " as set in the  RESTORE.TNC file.   Use an EDITOR  to modify them  as you like. ");
  console::print_at(station, 20, 1, " If you have an AEA TNC,  use the N command to see what AEA commands were used. ");

  // Each line after the heading goes out as one command with its pause, so a file with a heading
  // and three more lines sends three commands.
  if (restore_file != nullptr) {
    std::string line;
    // The first line is the file's heading, not a command.
    if (!restore_file->at_end()) restore_file->read_line(line);
    while (!restore_file->at_end() && restore_file->read_line(line)) command(station, line);
  }
  // Undoes the line-feed setting of the first command group, under the name each family uses.
  // Coming after the file, it holds whatever the file says about it.
  tnc_send_line(station, station.settings.aea ? "ALFD ON" : "AUTOLF ON");
  // Before scaling, the lower edge at 294 is the end of row 21, so the frame takes in the four
  // lines above and the row where open_restore_file reports a missing file.
  display.rectangle(0, scaled(station, 214), 639, scaled(station, 294), 12);
}

}  // namespace loxe::tnc
