#pragma once
#include <cstdint>

// The two entries of the print-form library, imported by name. Texts are
// null-terminated UTF-16; Mode is 1 to print and 0 to preview.
extern "C" {
using TDllPrintForm = bool (*)(const char16_t* DatabaseName, const char16_t* LayoutFile, const char16_t* UserCode,
                               const char16_t* DocumentNo, int32_t Mode, int32_t Flag);
using TDllDesignForm = bool (*)(const char16_t* DatabaseName, const char16_t* LayoutFile);
}
