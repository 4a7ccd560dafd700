#pragma once
// The operating system's reason for an error number in German (UTF-8), in C for the
// self-extractor; C++ code uses SystemReason (file_result.h).
#ifdef __cplusplus
extern "C" {
#endif

// The words of the common errors, strerror for the rest; "" for 0.
const char* vlx_system_reason(int error);

#ifdef __cplusplus
}
#endif
