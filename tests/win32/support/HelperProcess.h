#pragma once

#include <string>

#include "platform/win32/Win32Handles.h"

namespace talvo::testing {

// The folder that holds the test program and the helper program beside it.
std::string TestProgramFolder();
// The helper program's full path.
std::string HelperProgram();

// The helper running in one of its holding modes ("window <title>", "hold <path>"). The
// constructor returns once the helper has signalled that it is in place; the destructor tells it
// to stop and waits for it to end.
class HelperProcess {
public:
    HelperProcess(const std::string& mode, const std::string& argument);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Tells the helper to stop and waits until it has ended.
    void stop();

private:
    UniqueKernelHandle ready_;
    UniqueKernelHandle stop_;
    UniqueKernelHandle process_;
};

}  // namespace talvo::testing
