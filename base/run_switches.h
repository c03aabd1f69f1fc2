// The switches a run is started with, beside the package file's path:
// /quiet, /log:FILE, /overwrite:yes|no, /keepfiles and /uninstall, in any
// letter case, written with "/" or "-", before or after the path.
#pragma once

#include "base/cp932_text.h"

namespace setup {

// How a quiet run answers the overwrite question: by its rule (the
// package's own unchanged file is replaced, every other kept), or as the
// switch says.
enum class OverwriteSwitch : unsigned char { rule, yes, no };

struct RunSwitches {
    bool quiet = false;
    bool keep_files = false;  // the quiet uninstall leaves the files
    bool uninstall = false;   // a run of the installed version takes it out
    OverwriteSwitch overwrite = OverwriteSwitch::rule;
    // A switch not known, a value that does not fit, or a path cut in two by
    // a switch: the package is refused as one not found.
    bool refused = false;
    char log_path[kPathBuffer] = {};
    char path_text[kPathBuffer] = {};  // the path without the switches
};

// Reads the switches of the parameter text; the path text the run goes on
// with: the parameter text itself when it holds no switch (quotes and
// trailing blanks stay part of it), otherwise what is left between them.
// A switch starts a word ("/" or "-" after a blank or at the start) and
// ends at the next blank outside double quotes; a value's quotes are
// dropped.
const char* read_run_switches(const char* parameter_text, RunSwitches& out);

}  // namespace setup
