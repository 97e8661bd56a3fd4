#include "install/ScriptEntries.h"

#include <algorithm>
#include <string_view>

#include "platform/Cp1252Case.h"
#include "platform/WindowsPath.h"

namespace talvo {

UpdateEntryKind ClassifyUpdateEntry(const std::string& line)
{
    if (line.size() <= 3) {
        return UpdateEntryKind::None;
    }
    std::string tail = line.substr(line.size() - 3);
    // ASCII only; no other letter of the code page folds onto E, X, U, P or D, so a file-name
    // comparison would say the same.
    for (char& c : tail) {
        c = UpperAscii(c);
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

// Every path part of every entry comes here, so it works on views and a small buffer only.
bool NamesADevice(std::string_view component)
{
    const std::string_view name = WithoutTrailingBlanksAndDots(component.substr(0, component.find('.')));
    constexpr std::size_t kLongestDevice = 7;  // CONOUT$
    if (name.size() < 3 || name.size() > kLongestDevice) {
        return false;
    }
    char upper[kLongestDevice] = {};
    for (std::size_t i = 0; i < name.size(); ++i) {
        upper[i] = UpperAscii(name[i]);
    }
    const std::string_view folded(upper, name.size());
    if (folded == "CON" || folded == "PRN" || folded == "AUX" || folded == "NUL" || folded == "CONIN$" ||
        folded == "CONOUT$") {
        return true;
    }
    // Windows also takes the superscript digits of its code page for port numbers.
    const auto isPortDigit = [](char c) { return (c >= '1' && c <= '9') || c == '\xB9' || c == '\xB2' || c == '\xB3'; };
    return folded.size() == 4 && (folded.substr(0, 3) == "COM" || folded.substr(0, 3) == "LPT") &&
           isPortDigit(folded[3]);
}

namespace {
// Calls `visit` with every component of the path, split at "\\" and "/", until it returns true.
template <typename Visit>
bool AnyComponent(std::string_view path, Visit visit)
{
    for (;;) {
        const auto stop = path.find_first_of("\\/");
        if (visit(path.substr(0, stop))) {
            return true;
        }
        if (stop == std::string_view::npos) {
            return false;
        }
        path.remove_prefix(stop + 1);
    }
}
}  // namespace

bool HasDeviceComponent(const std::string& path)
{
    return AnyComponent(path, NamesADevice);
}

EntryFault FaultOf(const std::string& entry)
{
    const auto forbidden = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
               c == '*';
    };
    if (std::any_of(entry.begin(), entry.end(), forbidden)) {
        return EntryFault::ForbiddenByte;
    }
    if (entry.find(':') != std::string::npos || (!entry.empty() && (entry.front() == '\\' || entry.front() == '/')) ||
        AnyComponent(entry, [](std::string_view component) { return component == ".."; })) {
        return EntryFault::LeavesFolder;
    }
    return HasDeviceComponent(entry) ? EntryFault::Device : EntryFault::None;
}

bool IsUnsafeEntry(const std::string& entry)
{
    return FaultOf(entry) != EntryFault::None;
}

}  // namespace talvo
