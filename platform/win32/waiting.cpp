#include "platform/waiting.h"

#include <windows.h>

namespace platform {

void sleep_milliseconds(unsigned long milliseconds) { Sleep(milliseconds); }

}  // namespace platform
