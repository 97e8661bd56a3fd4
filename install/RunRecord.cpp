#include "install/RunRecord.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "install/EntryPaths.h"
#include "install/FailureReasons.h"
#include "platform/LogText.h"
#include "platform/ProtectionLifted.h"
#include "platform/WindowsPath.h"

namespace talvo {

const char* const kRecordName = "TalvoInstall.log";
const char* const kOlderRecordName = "TalvoInstall.alt.log";
const char* const kCopyBegunLine = "Kopie begonnen: ";

namespace {

// UTF-8 with its byte-order mark and CR LF line ends: Notepad of every Windows version shows such a
// file as it is, while one without the mark it reads in the code page.
const char* const kByteOrderMark = "\xEF\xBB\xBF";

// "YYYY-MM-DD HH:MM:SS", figure by figure: the formatting functions of the C++ library would add
// more to the program than the whole record does. Written into the caller's room, as every line
// of the record begins with its time.
using TimeText = std::array<char, 20>;
TimeText Written(const LocalTime& time)
{
    TimeText text{"0000-00-00 00:00:00"};
    const int fields[] = {time.year, time.month, time.day, time.hour, time.minute, time.second};
    const int ends[] = {4, 7, 10, 13, 16, 19};
    for (int i = 0; i < 6; ++i) {
        int value = fields[i];
        for (int at = ends[i] - 1; at >= (i == 0 ? 0 : ends[i] - 2); --at, value /= 10) {
            text[static_cast<std::size_t>(at)] = static_cast<char>('0' + value % 10);
        }
    }
    return text;
}

std::string Shown(const LocalTime& time)
{
    return Written(time).data();
}

// "HH:MM:SS" of Shown's text.
constexpr std::size_t kTimeOfDayStart = 11;
std::string TimeOfDay(const LocalTime& time)
{
    return Written(time).data() + kTimeOfDayStart;
}

// The size of RecordLine's bytes, found without making them: every time of day is as wide.
std::size_t RecordLineSize(const std::string& line)
{
    return std::strlen("HH:MM:SS ") + line.size() + std::strlen("\r\n");
}

// A line break or a NUL inside a line would split it or end it for the reader.
std::string RecordLine(const LocalTime& time, const std::string& line)
{
    std::string bytes;
    bytes.reserve(RecordLineSize(line));
    bytes += Written(time).data() + kTimeOfDayStart;
    bytes += ' ';
    bytes += line;
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    bytes += "\r\n";
    return bytes;
}

std::string Duration(std::uint64_t milliseconds)
{
    const std::uint64_t seconds = milliseconds / 1000;
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

}  // namespace

FileResult AppendToRecord(OsServices& os, const std::string& path, const std::string& line)
{
    return os.appendToFile(path, kByteOrderMark, RecordLine(os.localTime(), line));
}

void RunRecord::begin(const std::string& installFolder, const std::string& sourceFolder)
{
    path_ = JoinPath(installFolder, kRecordName);
    begun_ = true;
    beganAt_ = os_.tickCount();
    // Like every path of the run, one longer than Windows allows never reaches the system.
    if (TooLongForWindows(path_)) {
        giveUp(kNameTooLong);
        return;
    }
    olderPath_ = JoinPath(installFolder, kOlderRecordName);
    size_ = os_.fileSize(path_).value_or(0);
    if (size_ > kRecordLimit && !rotate()) {
        return;
    }
    // The line end that a record cut short in its last line is given.
    size_ += size_ != 0 ? 2 : 0;
    std::string header = "==== ";
    header += Shown(os_.localTime());
    header += ", TalvoInstall ";
    header += os_.programVersion();
    if (const std::string windows = os_.windowsVersion(); !windows.empty()) {
        header += ", Windows " + windows;
    }
    header += ", CD: ";
    header += sourceFolder;
    if (const std::optional<std::string> label = os_.volumeLabel(sourceFolder)) {
        header += " (" + *label + ")";
    }
    header += ", Ordner: ";
    header += installFolder;
    header += " ====";
    add(header);
}

void RunRecord::add(const std::string& line)
{
    if (!kept()) {
        return;
    }
    const std::uint64_t added = RecordLineSize(line) + (size_ == 0 ? std::strlen(kByteOrderMark) : 0);
    if (size_ + added > 2 * kRecordLimit && !rotate()) {
        return;
    }
    const FileResult result = AppendToRecord(os_, path_, line);
    if (!result.ok()) {
        giveUp(result.error);
        return;
    }
    size_ += added;
}

// A record kept for years would grow without end; the runs before stay in the older file, which
// loses its protection as a file that a copy replaces does. Where that name cannot be given (too
// long for the folder, or refused), the record starts anew rather than grow past its limit, and
// the window says so.
bool RunRecord::rotate()
{
    ProtectionLifted protection(os_, olderPath_);
    FileResult renamed{kNameTooLong};
    if (!TooLongForWindows(olderPath_)) {
        renamed = protection.reasonFor(os_.renameFile(path_, olderPath_));
    }
    if (renamed.ok()) {
        protection.changeSucceeded();
        size_ = 0;
        return true;
    }
    const FileResult removed = DeleteLiftingProtection(os_, path_);
    if (!removed.ok()) {
        giveUp(removed.error);
        return false;
    }
    size_ = 0;
    window_.logLine("Protokoll neu begonnen, das ältere ließ sich nicht umbenennen (" + FailureReason(renamed.error) +
                    "): " + ShownInLog(path_));
    return true;
}

// The box's empty lines only part its paragraphs on the screen; its own lines stand indented under
// the caption, so that they are not taken for the window's.
void RunRecord::addBox(const std::string& text, const std::string& caption)
{
    add("Meldung „" + caption + "“:");
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            add("  " + text.substr(start, end - start));
        }
        start = end + 1;
    }
}

void RunRecord::addChoice(const std::string& button)
{
    add("Gewählt: " + button);
}

void RunRecord::end()
{
    add("==== Ende " + TimeOfDay(os_.localTime()) + ", Dauer " + Duration(os_.tickCount() - beganAt_) + " ====");
}

// The reason in the words of the run's failure lines, and no count among the run's failures, as
// nothing of the CD failed.
void RunRecord::giveUp(int error)
{
    givenUp_ = true;
    window_.logLine("Protokoll konnte nicht geschrieben werden (" + FailureReason(error) + "): " + ShownInLog(path_));
}

}  // namespace talvo
