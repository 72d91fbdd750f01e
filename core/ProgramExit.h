#pragma once

// Ends the program from deep inside start-up with an exit status; the program
// block catches it.
struct ProgramExit {
    int code;
};
