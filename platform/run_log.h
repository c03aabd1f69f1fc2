// The run's log file: lines appended as UTF-8, the file begun with a
// byte-order mark when new. Its writes are no change the run makes to the
// machine, so they do not go through the change hook; each line is written
// at once, so that a run cut off leaves every line it had written.
#pragma once

namespace platform {

// Opens (or creates) the file for appending; false when it cannot be.
bool open_run_log(const char* path);
bool run_log_open();
// One line of code page 932 text, CR LF added.
void write_run_log_line(const char* text);
// The local date and time, "2027-01-03 12:40:05".
void local_time_text(char (&out)[24]);

}  // namespace platform
