// The toolkit's fixed grey colour scheme, addressed with the Win32 COLOR_ index numbers so that
// painting code reads like system-colour code; the toolkit never paints with the system's colours.
#pragma once

#include <windows.h>

// RGB(200, 200, 128): pushed face of a checked push-look check box, fill of a checked box,
// text of enabled edit fields.
enum { WG_COLOR_CHECKED = 0x80C8C8 };

// The entry's colour; 0 for an index not in the scheme.
COLORREF wgGetSysColor(int index);
// The entry's shared brush (never delete it); the stock hollow brush for an index not in the scheme.
HBRUSH wgGetSysColorBrush(int index);
// The RGB(200, 200, 128) brush.
HBRUSH wgGetCheckedBrush();
// Creates the brushes once (later calls keep the first set); answers the last brush created.
HBRUSH wgSchemeCreateBrushes();
