#pragma once

class Quorvane;

// The program's application object for a fuzz target, in a temporary application folder, on the offscreen
// platform. Created once and kept for the whole run.
void StartFuzzApplication(int* argc, char*** argv);

// A main window whose controls were never created: enough for the routines that work on its fields.
Quorvane& FuzzWindow();

// Ends the run with a crash report when a property of the code does not hold.
void Check(bool condition);
