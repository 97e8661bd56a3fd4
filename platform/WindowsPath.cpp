#include "platform/WindowsPath.h"

#include <algorithm>

#include "platform/UnicodeCase.h"
#include "platform/Utf8.h"

namespace talvo {

namespace {

// The first separator at or after `from`, or npos. A plain search: find_first_of looks through the
// set of separators again for each character, and every path of a long script comes here.
std::size_t NextSeparator(std::string_view path, std::size_t from = 0)
{
    const auto found = std::find_if(path.begin() + static_cast<std::ptrdiff_t>(from), path.end(), IsPathSeparator);
    return found == path.end() ? std::string_view::npos : static_cast<std::size_t>(found - path.begin());
}

// Calls `visit` with every component of the path until it returns true.
template <typename Visit>
bool AnyComponent(std::string_view path, Visit visit)
{
    for (;;) {
        const auto stop = NextSeparator(path);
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

std::string_view WithoutTrailingBlanksAndDots(std::string_view name)
{
    const std::size_t kept = name.find_last_not_of(". ");
    return name.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
}

std::size_t PathLength(std::string_view path)
{
    return Utf16Length(path);
}

bool TooLongForWindows(const std::string& path)
{
    // No character takes more UTF-16 units than UTF-8 bytes: most paths need no count.
    return path.size() > kMaxFilePath && PathLength(path) > kMaxFilePath;
}

namespace {

// Windows' resolution of a path's components into any list of them: `parts` takes push(start,
// length) for a component of `path`, pop() and count().
template <typename Parts>
void ResolveComponents(const std::string& path, Parts& parts)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = NextSeparator(path, start);
        const bool last = found == std::string::npos;
        const std::size_t stop = last ? path.size() : found;
        std::size_t end = stop;
        const std::size_t length = stop - start;
        const bool dot = length == 1 && path[start] == '.';
        const bool dotDot = length == 2 && path.compare(start, 2, "..") == 0;
        if (last && !dot && !dotDot) {
            end = start + WithoutTrailingBlanksAndDots(std::string_view(path).substr(start, length)).size();
        }
        if (dotDot) {
            if (parts.count() > 1) {
                parts.pop();
            }
        } else if (end > start && !dot) {
            parts.push(start, end - start);
        }
        if (last) {
            return;
        }
        start = stop + 1;
    }
}

}  // namespace

std::vector<std::string> SplitWindowsPath(const std::string& path)
{
    struct List {
        const std::string& path;
        std::vector<std::string> parts;
        void push(std::size_t start, std::size_t length) { parts.emplace_back(path, start, length); }
        void pop() { parts.pop_back(); }
        std::size_t count() const { return parts.size(); }
    } list{path, {}};
    // Room for the parts of most paths at once: every path of a long script comes here.
    constexpr std::size_t kUsualParts = 8;
    list.parts.reserve(kUsualParts);
    ResolveComponents(path, list);
    return std::move(list.parts);
}

std::string JoinedWindowsPath(const std::string& path)
{
    struct Joined {
        const std::string& path;
        std::string text;
        std::size_t parts = 0;
        void push(std::size_t start, std::size_t length)
        {
            text.append(path, start, length);
            text += '\\';
            ++parts;
        }
        // Back to the end of the component before the last one.
        void pop()
        {
            text.resize(text.rfind('\\', text.size() - 2) + 1);
            --parts;
        }
        std::size_t count() const { return parts; }
    } joined{path, {}};
    joined.text.reserve(path.size() + 1);
    ResolveComponents(path, joined);
    return std::move(joined.text);
}

// Every path part of every entry comes here, so it works on views and a small buffer only.
bool NamesADevice(std::string_view component)
{
    // Cutting at the first dot comes before trimming, so "con .txt" is first "con " and then
    // "con", a device once upper-cased.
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
    // Exactly one digit from 1 to 9 makes a port: "COM1" matches, while "COM0" and "COM10" are
    // ordinary names.
    const bool portNumber =
        (port.size() == 1 && port[0] >= '1' && port[0] <= '9') || port == "¹" || port == "²" || port == "³";
    return (folded.substr(0, 3) == "COM" || folded.substr(0, 3) == "LPT") && portNumber;
}

bool HasDeviceComponent(const std::string& path)
{
    return AnyComponent(path, NamesADevice);
}

EntryFault FaultOf(const std::string& relativeName)
{
    const auto forbidden = [](char c) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // would count as below 0x20.
        return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' ||
               c == '*';
    };
    if (std::any_of(relativeName.begin(), relativeName.end(), forbidden)) {
        return EntryFault::ForbiddenByte;
    }
    // Even "a\..\b", which would end inside the folder, is refused. The test for an empty name
    // must come before front(), which needs at least one character.
    if (relativeName.find(':') != std::string::npos ||
        (!relativeName.empty() && IsPathSeparator(relativeName.front())) ||
        AnyComponent(relativeName, [](std::string_view component) { return component == ".."; })) {
        return EntryFault::LeavesFolder;
    }
    // Devices are looked for last, so a name with several faults reports an earlier one: "..\NUL"
    // gives LeavesFolder. An empty name gives None.
    return HasDeviceComponent(relativeName) ? EntryFault::Device : EntryFault::None;
}

}  // namespace talvo
