#include "platform/environment.h"

#include <windows.h>

namespace platform {

unsigned long expand_environment_strings(const char* text, char* out, std::size_t out_size) {
    return ExpandEnvironmentStringsA(text, out, static_cast<DWORD>(out_size));
}

}  // namespace platform
