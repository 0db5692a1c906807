#pragma once

#include <QString>

// Opens the page at the address in the system browser. Where no browser can be started, a message box gives
// the person the address to open themselves, since the system's own complaint goes only to the terminal.
void ShowPageInBrowser(const QString& url);
