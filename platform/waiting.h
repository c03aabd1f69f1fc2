// Waiting service: the run's one pause, between tries at a file another
// program holds for a moment.
#pragma once

namespace platform {

// Sleep: the calling thread waits that long.
void sleep_milliseconds(unsigned long milliseconds);

}  // namespace platform
