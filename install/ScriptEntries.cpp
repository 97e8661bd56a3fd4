#include "install/ScriptEntries.h"

namespace talvo {

namespace {
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

UpdateEntryKind ClassifyUpdateEntry(const std::string& line)
{
    if (line.size() <= 3) {
        return UpdateEntryKind::None;
    }
    std::string tail = line.substr(line.size() - 3);
    for (char& c : tail) {
        c = AsciiUpper(c);
    }
    if (tail == "EXE") {
        return UpdateEntryKind::Program;
    }
    if (tail == "UPD") {
        return UpdateEntryKind::UpdatePackage;
    }
    return UpdateEntryKind::File;
}

std::string FileNamePart(const std::string& path)
{
    const auto last = path.find_last_of("\\:");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FolderPart(const std::string& path)
{
    const auto last = path.find_last_of("\\:");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

bool NamesADevice(const std::string& component)
{
    std::string name = component.substr(0, component.find('.'));
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    for (char& c : name) {
        c = AsciiUpper(c);
    }
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" || name == "CONOUT$") {
        return true;
    }
    // Windows also takes the superscript digits of its code page for port numbers.
    const auto isPortDigit = [](char c) { return (c >= '1' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3'; };
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           isPortDigit(name[3]);
}

namespace {
// Calls `visit` with every component of the path, split at "\\" and "/", until it returns true.
template <typename Visit>
bool AnyComponent(const std::string& path, Visit visit)
{
    std::string::size_type start = 0;
    for (;;) {
        const auto stop = path.find_first_of("\\/", start);
        const auto length = (stop == std::string::npos ? path.size() : stop) - start;
        if (visit(path.substr(start, length))) {
            return true;
        }
        if (stop == std::string::npos) {
            return false;
        }
        start = stop + 1;
    }
}
}  // namespace

bool HasDeviceComponent(const std::string& path)
{
    return AnyComponent(path, NamesADevice);
}

bool IsUnsafeEntry(const std::string& entry)
{
    if (entry.find(':') != std::string::npos) {
        return true;
    }
    if (!entry.empty() && (entry.front() == '\\' || entry.front() == '/')) {
        return true;
    }
    return AnyComponent(entry, [](const std::string& component) { return component == ".." || NamesADevice(component); });
}

}  // namespace talvo
