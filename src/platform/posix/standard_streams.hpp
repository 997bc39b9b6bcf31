#pragma once
// What the program's standard output is attached to, so a headless run's traffic can be flushed
// line by line to an operator who is reading it, and in larger pieces to a file or a pipe.

namespace loxe::platform {

bool standard_output_is_terminal();

}  // namespace loxe::platform
