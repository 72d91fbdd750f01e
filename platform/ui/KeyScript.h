#pragma once
#include <QString>

// A key script replayed into the running program, for the tests that drive the
// whole program as a process on a platform where no keyboard reaches its
// windows (offscreen). Off unless the environment variable KOGPOS_KEY_SCRIPT
// names a script file. One command a line, "#" starts a comment:
//
//   wait MS            let the program run for MS milliseconds
//   focus NAME [MS]    wait (10 s unless MS) until the focused control or one
//                      of its parents has the object name NAME
//   key KEY [N]        press and release KEY N times: F9, Return, Tab, Esc,
//                      Down, Ctrl+P ... (as a key sequence is written)
//   type TEXT          type the rest of the line, one key per character
//   answer RESULT      the next message box is answered Yes, No, OK or Cancel
//                      (unanswered boxes take OK, else No, else Cancel)
//   input TEXT         the next input box gets TEXT
//   print TEXT         write TEXT to standard output
//   where              write "focus: " and the names of the focused control and its parents
//   quit [CODE]        end the program's event loop
//
// Keys go to the focused control, as typing would. Every message box is
// written to standard output as "message: TEXT" and answered at once; modal
// dialogs run for real and take the keys that follow. At the end the player
// writes "KOGPOS_KEY_SCRIPT done"; a script that cannot go on writes
// "KOGPOS_KEY_SCRIPT failed: ..." to standard error and ends the process with 3.
namespace KeyScript {

// Starts the script KOGPOS_KEY_SCRIPT names, once the event loop runs; false
// when the variable is not set. A missing or malformed script fails at once.
bool StartFromEnvironment();

// Starts playing a script text; raises KogError naming a malformed line.
void Start(const QString& script);

} // namespace KeyScript
