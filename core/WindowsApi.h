#pragma once
// <windows.h> without its min and max macros and its rarely used parts, for
// the few files that call the Windows API themselves. Nothing elsewhere.
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
