// The toolkit's window-class registrations, in the order wgInit runs them. Each unit that owns
// window classes adds one line with its registration function (and its header) here.
#pragma once

#include <windows.h>

typedef int (*WGClassRegisterProc)(HINSTANCE instance);

// Unit headers of the registration functions below.
#include "wg/button.h"

static const WGClassRegisterProc wgClassRegistrations[] = {
    // palette windows (register nothing)
    // WGSliderClass, WGScrollBarClass
    // WGDockWindowClass, WGDockChildWindowClass
    // WGShelfWindowClass, WGShelfChildWindowClass
    // WGPopupMenuClass
    // WGWindowClass
    // WGEditClass, WGMultiLineEditClass
    wgCheckBoxRegister, // WGCheckBoxClass
};
