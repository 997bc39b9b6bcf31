#pragma once
// SETUP S: the save of the configuration as the operator sees it — the own station put under the
// cursor, the question for the file name extension, and the notes on rows 23-25.

namespace loxe::core {
struct Station;
}

namespace loxe::ui {

// Asks for the file name extension, then writes every setting, the own record and the saved views.
// The previous file stays as it was unless the new one is written completely.
void save_configuration(core::Station& station);

// The dialogue of the save that may change the configuration file's extension. Answers false (and
// leaves the file name as it was) when the answer cannot be part of a file name.
bool choose_alternate_extension(core::Station& station);

}  // namespace loxe::ui
