// Console service for the command-line tools.
#pragma once

namespace platform {

// Writes the bytes of a text to standard output as they are (code page 932).
void write_standard_output(const char* text);

}  // namespace platform
