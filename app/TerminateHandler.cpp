#include <cstdio>
#include <cstdlib>
#include <exception>

// The C++ runtime's default terminate handler names the type of the exception that ended the
// program, and for that alone the static runtime links in its whole name demangler, a sixth of
// the program. This definition takes the place of that handler (the linker finds it before the
// runtime's copy), keeps its behaviour and prints the exception's message without the type name.
// It writes with fputs alone: the formatted output functions would link in a comparable weight.
namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
            std::fputs(exception.what(), stderr);
            std::fputs("\n", stderr);
        } catch (...) {
            std::fputs("terminate called after throwing an exception\n", stderr);
        }
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}

}  // namespace __gnu_cxx
