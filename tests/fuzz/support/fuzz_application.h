#pragma once

// The program's application object for a fuzz target, in a temporary application folder, on the offscreen
// platform. Created once and kept for the whole run.
void StartFuzzApplication(int* argc, char*** argv);
