#pragma once

#include <string>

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

// The line said on the standard error, in place of the toolkit's own report and
// abort, where the toolkit cannot open the graphical session while the application
// object is made (a display that does not answer, say); the process then ends with
// exit code 1. Must come before the application object; without it the toolkit's
// own report and abort stand.
void SetNoSessionMessage(std::string line);

// Used by the application object while the toolkit makes it: from Begin to End the
// toolkit's messages are held back and a fatal one ends the process as above; End
// hands the held ones on as they came.
void BeginSessionWatch();
void EndSessionWatch();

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
