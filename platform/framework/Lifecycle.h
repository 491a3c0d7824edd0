#pragma once

// The application's life cycle: the process arguments, the settings that must come
// before the application object, the late start-up, the event loop and quit, and the
// end that destroys the windows and the application object.
namespace Framework {

// Keeps the process arguments for the application object; argc must outlive it.
void InitialiseRuntime(int& argc, char** argv);
int& ArgumentCount();
char** Arguments();

// Both must come before the application object is created.
void DeclareHiDPISupport(bool supported);
void EnableDarkModeSupport();

// Calls the late start-up once; an error in it goes to the caller.
void Initialise(void (*lateStartup)());

// Runs the event loop until Quit and returns the quit code. A Quit that came before
// the loop started ends it at once.
int RunEventLoop();
void Quit(int exitCode);

// Destroys the windows and the application object; returns the exit value: the code
// of the last quit, or 1 when the event loop never ran (a failed start-up).
int FinaliseRuntime();

}  // namespace Framework
