#pragma once

// The start-up of the program, in order: Main runs EarlyStartup, which ends with
// NewAppInstance; the framework then calls LateStartup, which runs MakeDefaultView;
// then the event loop runs until a quit.

// Returns when the application has quit. An error in any start-up step skips the
// steps after it, the event loop included, and goes to the unhandled-error report.
void Main();

void EarlyStartup();

// Creates the application object with its version data and icon and installs the
// shared menu bar as the application's menu bar.
void NewAppInstance();

void LateStartup();

// Opens the main window.
void MakeDefaultView();

// Whether windows can be shown at all. On Linux and the other X11/Wayland systems
// that takes DISPLAY, WAYLAND_DISPLAY or an explicit QT_QPA_PLATFORM; elsewhere
// there always is a desktop. Checked before the toolkit starts, which would
// otherwise abort.
bool HasGraphicalSession();
