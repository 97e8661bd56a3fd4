#include "install/RunRecord.h"

#include "install/EntryPaths.h"
#include "install/FailureReasons.h"
#include "platform/LogText.h"

namespace talvo {

const char* const kRecordName = "TalvoInstall.log";
const char* const kOlderRecordName = "TalvoInstall.alt.log";

namespace {

// UTF-8 with its byte-order mark and CR LF line ends: Notepad of every Windows version shows such a
// file as it is, while one without the mark it reads in the code page.
const char* const kByteOrderMark = "\xEF\xBB\xBF";

std::string TwoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string Shown(const LocalTime& time)
{
    return std::to_string(time.year) + "-" + TwoDigits(time.month) + "-" + TwoDigits(time.day) + " " +
           TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

// A line break or a NUL inside a line would split it or end it for the reader.
std::string RecordLine(const std::string& line)
{
    std::string bytes = line;
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    return bytes + "\r\n";
}

}  // namespace

FileResult AppendToRecord(OsServices& os, const std::string& path, const std::string& line)
{
    return os.appendToFile(path, kByteOrderMark, RecordLine(line));
}

void RunRecord::begin(const std::string& installFolder, const std::string& sourceFolder)
{
    path_ = JoinPath(installFolder, kRecordName);
    begun_ = true;
    // A record kept for years would grow without end; the runs before stay in the older file. When
    // that name cannot be given, the record goes on in the large file rather than lose a run.
    const std::optional<std::uint64_t> size = os_.fileSize(path_);
    if (size && *size > kRecordLimit) {
        os_.renameFile(path_, JoinPath(installFolder, kOlderRecordName));
    }
    const std::optional<std::string> label = os_.volumeLabel(sourceFolder);
    add("==== " + Shown(os_.localTime()) + ", TalvoInstall " + os_.programVersion() + ", CD: " + sourceFolder +
        (label ? " (" + *label + ")" : "") + ", Ordner: " + installFolder + " ====");
}

// The line in the window is the run's only one about the record: its reason in the words of the
// run's failure lines, and no count among the run's failures, as nothing of the CD failed.
void RunRecord::add(const std::string& line)
{
    if (!kept()) {
        return;
    }
    const FileResult result = AppendToRecord(os_, path_, line);
    if (!result.ok()) {
        givenUp_ = true;
        window_.logLine("Protokoll konnte nicht geschrieben werden (" + FailureReason(result.error) +
                        "): " + ShownInLog(path_));
    }
}

}  // namespace talvo
