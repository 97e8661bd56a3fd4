#pragma once

#include <stdexcept>
#include <string>

namespace talvo {

// The operating system's error numbers that the logic tells apart.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorAccessDenied = 5;
// A read of the disc failed ("data error", a CRC error): the installer says "CD nicht lesbar".
constexpr int kErrorUnreadable = 23;
constexpr int kErrorSharingViolation = 32;
constexpr int kErrorLockViolation = 33;
constexpr int kErrorDirectoryNotEmpty = 145;
constexpr int kErrorDirectoryName = 267;
constexpr int kErrorAlreadyExists = 183;
// A file that would be changed through a link, or in a way that reaches its other names: the
// system's number for a reparse point met where none may be followed, which this program gives to
// a file of several names too.
constexpr int kErrorIsLink = 4395;

// The platform's input/output error: the operating system's error number and the text shown for it.
class InOutError : public std::runtime_error {
public:
    explicit InOutError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The platform's registry error, e.g. "Konnte Daten für '' nicht setzen".
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string InOutErrorText(int code);

}  // namespace talvo
