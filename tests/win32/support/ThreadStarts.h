#pragma once

namespace talvo::testing {

// Whether the threads of this program have started, so that a test program never ends while one
// of them is still starting. Wine (8.0, 32-bit) kills such a process with SIGSEGV after its tests
// have passed: the thread takes the signal that ends it in the middle of its own start-up. A
// thread has started once the loader has called the program's TLS callbacks for it.

// The threads of this process, other than the caller, that exist but have not started yet.
int ThreadsNotYetStarted();

// Waits until no thread of this process is still starting, at most limitMs milliseconds; false
// when one still was.
bool WaitUntilThreadsStarted(unsigned long limitMs);

}  // namespace talvo::testing
