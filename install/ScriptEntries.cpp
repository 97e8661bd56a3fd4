#include "install/ScriptEntries.h"

#include <algorithm>
#include <string_view>

#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"
#include "platform/WindowsPath.h"

namespace talvo {

UpdateEntryKind ClassifyUpdateEntry(const std::string& line)
{
    // Characters, not bytes: "äbc" is three.
    if (CharacterCount(line) <= 3) {
        return UpdateEntryKind::None;
    }
    // The last three bytes are the last three characters whenever they spell an ASCII kind.
    std::string tail = line.substr(line.size() - 3);
    // ASCII only: a file-name comparison would say the same for the letters of Windows-1252, the
    // script's code page, as none of them folds onto E, X, U, P or D.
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
    constexpr std::size_t kLongestDevice = 7;  // CONOUT$, and COM plus a superscript digit in UTF-8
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
    // Windows also takes the superscript digits ¹, ² and ³ for port numbers.
    const std::string_view port = folded.size() > 3 ? folded.substr(3) : std::string_view();
    const bool portNumber =
        (port.size() == 1 && port[0] >= '1' && port[0] <= '9') || port == "¹" || port == "²" || port == "³";
    return (folded.substr(0, 3) == "COM" || folded.substr(0, 3) == "LPT") && portNumber;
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
