#pragma once
// Where every field of the station-list records lives: 1-based column and width of each field of the
// position, beacon, path, message and mail records. Every other module reads and writes these records
// through the names here, so a column number is written down once.

#include <string>
#include <string_view>

#include "text/basic_text.hpp"

namespace loxe::core {

// One field of a fixed-width record: its first column (1-based) and its width.
struct Column {
  int column;
  int width;
  constexpr int last() const { return column + width - 1; }
};

// The record helpers, by field name.
inline std::string field(std::string_view record, Column at) { return text::field(record, at.column, at.width); }
// The field as a view into the record, cut where the record ends (no blank padding): for reading a
// number or comparing a character where the padding makes no difference.
inline std::string_view field_view(std::string_view record, Column at) { return text::mid_view(record, at.column, at.width); }
inline void set_field(std::string& record, Column at, std::string_view value) {
  text::set_field(record, at.column, at.width, value);
}

// The position record: the P-list, the track memory, the backups and the track histories.
namespace position_record {
inline constexpr int kWidth = 80;
inline constexpr Column kCallsign{1, 9};        // the key of the P-list
inline constexpr Column kCallsignField{1, 10};  // callsign and the blank after it
inline constexpr Column kReceiveTime{11, 6};    // DDHHMM when the record was stored
inline constexpr Column kReportKind{18, 1};     // data-type character of the report
inline constexpr Column kTimeStamp{19, 6};      // DDHHMM of the report, "******" when it has none
inline constexpr Column kStampSeparator{25, 1}; // "/" (a grid locator's 8th character)
inline constexpr Column kLatitude{26, 8};       // DDMM.mm and N or S
inline constexpr Column kLatitudeNumber{26, 7}; // DDMM.mm alone
inline constexpr Column kSymbolTable{34, 1};
inline constexpr Column kLongitude{35, 9};        // DDDMM.mm and E or W
inline constexpr Column kLongitudeNumber{35, 8};  // DDDMM.mm alone
inline constexpr Column kSymbol{44, 1};
inline constexpr Column kCourseSpeed{45, 7};      // CCC/SSS, or the start of the comment
inline constexpr Column kCourseSpeedEnd{52, 1};   // the separator after course and speed
inline constexpr Column kComment{53, 28};
inline constexpr Column kWholeComment{45, 36};    // the comment of a record without course and speed
inline constexpr Column kBearing{53, 3};          // DF reports
inline constexpr Column kQuality{57, 3};          // DF reports
inline constexpr Column kOwnerTag{76, 5};         // "<" + last 3 characters of an object's sender + ">"

// What the add operation writes from the report kind on, before any report has arrived.
inline constexpr Column kAddTail{18, 34};
inline constexpr std::string_view kAddTailText = "@******/0000.00N/00000.00W/000/000";
static_assert(static_cast<int>(kAddTailText.size()) == kAddTail.width);
}  // namespace position_record

// The beacon record: LATEST and ALL.
namespace beacon_record {
inline constexpr int kWidth = 120;
inline constexpr Column kCallsign{1, 9};
inline constexpr Column kReceiveTime{11, 6};
inline constexpr Column kText{18, 103};
// The text of a station added before any text of its own arrived.
inline constexpr std::string_view kNewText = "NEW";
}  // namespace beacon_record

// The path record of DIGIPEATERS USED: the monitor header as the TNC printed it, cut.
namespace path_record {
inline constexpr int kWidth = 50;
}

// A received-message memory entry: sender, then the message text.
namespace received_message {
inline constexpr Column kSender{1, 9};
inline constexpr Column kText{10, 67};
}  // namespace received_message

// A mail line: "sndr>addr" cut or padded to 9, then the message part.
namespace mail_line {
inline constexpr int kWidth = 80;
inline constexpr Column kHeader{1, 9};
inline constexpr Column kText{10, 71};
}  // namespace mail_line

}  // namespace loxe::core
