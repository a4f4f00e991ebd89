#pragma once
// The one way a windowed program ends. Once decided, the end holds whatever
// windows or modal boxes are open and whether or not the event loop has
// started: a box shown afterwards returns at once, and a loop not yet
// entered is never entered.

namespace vantor::richtext {

// Ends the program with `status`: every running event loop (the main one and
// those of open modal boxes) is left now.
void endProgram(int status = 0);

// Whether the end has been decided and the main loop not yet left.
bool programEnding();

// Runs the main event loop until the program ends; returns at once, with the
// status given, when the end was decided before the loop could start.
int runUntilEnded();

}  // namespace vantor::richtext
