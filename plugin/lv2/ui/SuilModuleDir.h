#pragma once

namespace vantorel::lv2ui
{

// Hosts embed an X11 UI in their toolkit's window through a wrapper module of suil's, which suil
// looks for in SUIL_MODULE_DIR. Audacity 3.2 sets that variable to its own build's folder, empty
// in Debian's package, so suil finds no wrapper there and the host shows no face. suil reads it
// only after it has loaded the UI and asked for its descriptor: when the folder it names holds no
// X11 wrapper and the system's suil has its own beside it, this points the variable there.
// Returns whether it did.
bool mendSuilModuleDir();

} // namespace vantorel::lv2ui
