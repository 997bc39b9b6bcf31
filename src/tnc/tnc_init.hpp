#pragma once
// Setting the TNC up for the station: the command list for its family (TAPR-2 compatible, AEA or KAM)
// and band, the digipeater alias (RELAY, ECHO or WIDE by hand), the band changes that call for a new
// list, the date-based report form, and handing the TNC back to the operator's own settings at quit.

#include <memory>
#include <string>

namespace loxe::core {
struct Station;
}

namespace loxe::platform {
class InputFile;
}

namespace loxe::tnc {

// Sends the whole command list (no answer is read), sets the own alias (RELAY on VHF, ECHO on HF)
// and the new-format flag, turns an own comment that begins "WIDE" into "...." and redraws the
// status line. Does nothing when no TNC is attached.
void tnc_initialise(core::Station& station);

// When the TNC's channel has come back after a failure (an adapter replugged, a terminal server
// reconnected), the TNC behind it may have started afresh: the failure notice goes and the TNC is
// initialised again. Answers whether it was.
bool reinitialise_returned_tnc(core::Station& station);

// The new report forms are used from August to December, and in years ending in 5 to 9.
// `date_text` is the PC date as "mm-dd-yyyy".
bool new_format_from_date(const std::string& date_text);

// CONTROLS key H: the station goes to HF. A path that begins "RELAY" becomes "NONE" and the TNC is
// initialised; otherwise only a KAM (which needs its HF port selected) is initialised.
void select_hf_band(core::Station& station);
// CONTROLS key V: the station goes to VHF. A path that begins "NONE" becomes "RELAY" and the TNC is
// initialised; otherwise only a KAM is initialised.
void select_vhf_band(core::Station& station);

// SETUP key W: explains the WIDE alias and, when the operator answers Y, sets it in the TNC.
void set_wide_alias(core::Station& station);

// Opens RESTORE.TNC for the quit dialogue; when it is missing, says so at row 21 and answers nullptr.
std::unique_ptr<platform::InputFile> open_restore_file(core::Station& station);
// The last TNC traffic of a run: asks for the beacon period and sets it, takes GATE out of the
// unproto path, then sends the lines of RESTORE.TNC after its heading line and turns the TNC's
// automatic line feeds back on. `restore_file` is the opened RESTORE.TNC, or nullptr when it is
// missing (then nothing is sent from it).
void tnc_restore_at_quit(core::Station& station, platform::InputFile* restore_file);

}  // namespace loxe::tnc
