#pragma once

// The Windows API as this backend includes it: wide-character calls, no
// min/max macros, and without the two character-set macros of wingdi.h that
// would rename the enumerators of TFontCharset (components/Form.h).
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef ANSI_CHARSET
#undef DEFAULT_CHARSET
