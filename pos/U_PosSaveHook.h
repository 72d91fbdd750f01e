#pragma once

// Called inside the save's transaction after each of its writes ("header",
// "line", "slips"), before the commit ("commit") and once the commit returned
// ("committed"; an error there stands for a reply lost at the commit). Empty in
// the program; a test build sets it to slow the transaction down, so that a
// test can kill the process while a bill is half written.
using TPosSaveStepHook = void (*)(const char* Step);
inline TPosSaveStepHook PosSaveStepHook = nullptr;

inline void PosSaveStep(const char* Step)
{
    if (PosSaveStepHook)
        PosSaveStepHook(Step);
}
