#pragma once
// The position report decoders: each reads the current packet, builds the pending position record
// (left empty when the format did not match), holds the report's comment and, for a record it has
// built, runs the common store.

namespace loxe::core {
struct Station;
}

namespace loxe::reception {

// "!" position reports, at the start of the information field or later in it: the first "!" from
// character 7 of the line (and after the separator) followed by a latitude whose 5th character is
// "." and a "/" symbol table as its 9th.
void decode_plain_position(core::Station& station);
// "@", "z", "/", "#", "*", "-" time-stamped positions, objects and timed reports: a time stamp, then
// "/" at characters 8 and 17 of the information field. An information field of exactly 14
// characters is a raw weather-station record instead and goes to decode_raw_weather.
void decode_timed_position(core::Station& station);
// "[" (or "@") grid-locator reports: "]" at character 6 or 8. The pending record is left empty
// afterwards, so the report's text is also kept as the station's beacon text.
void decode_grid_position(core::Station& station);
// 14-character raw weather-station records, for a station already listed with the weather symbol.
void decode_raw_weather(core::Station& station);
// Finds or adds the station of the pending record, then the immediate store; sets the packet label
// ("Pos:", "Add:", or "Kll:" for the kill of an object that is not listed, which stores nothing).
void common_store(core::Station& station);
// Stores the pending position record at the current index without the position filter, with the
// moved / not moved result its caller set (manual entry).
void store_without_filter(core::Station& station);

}  // namespace loxe::reception
