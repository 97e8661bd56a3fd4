#pragma once

#include <windows.h>

namespace talvo {

// The program's message loop and the pump that the run calls between its steps. A quit request
// found by a pump only marks the program as ending; the main loop ends once control is back there.
class MessageLoop {
public:
    // Handles every pending message of the thread, then returns. `dialog` gets keyboard navigation.
    void pump(HWND dialog);
    // Runs until the program is asked to end; returns the exit code.
    int run(HWND dialog);
    // Asks the program to end; a run in progress still goes on to its end.
    void requestEnd() { PostQuitMessage(0); }
    // Takes a request to end that still waits in the queue, so that a box shown before the end is
    // not closed by it at once; the program ends all the same.
    void holdEndRequest();

private:
    void dispatch(HWND dialog, MSG& message);

    bool ending_ = false;
    int exitCode_ = 0;
};

}  // namespace talvo
