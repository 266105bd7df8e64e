// The toolkit's window-class registrations, in the order wgInit runs them. Each unit that owns
// window classes adds one line with its registration function (and its header) here.
#pragma once

#include <windows.h>

typedef int (*WGClassRegisterProc)(HINSTANCE instance);

// Unit headers of the registration functions below.
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/window.h"
#include "wg/dock.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/shelf.h"
#include "wg/slider.h"

static const WGClassRegisterProc wgClassRegistrations[] = {
    wgPaletteRegister,      // palette windows (register nothing)
    wgSliderRegister,       // WGSliderClass
    wgScrollBarRegister,    // WGScrollBarClass
    wgDockRegister,         // WGDockWindowClass
    wgDockAreaRegister,     // WGDockChildWindowClass
    wgShelfRegister,        // WGShelfWindowClass
    wgShelfAreaRegister,    // WGShelfChildWindowClass
    wgPopupMenuRegister,    // WGPopupMenuClass
    wgWindowClassRegister,  // WGWindowClass
    wgEditRegister,         // WGEditClass, WGMultiLineEditClass
    wgCheckBoxRegister,     // WGCheckBoxClass
};
