#pragma once

#include <cstdint>
#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

// The record's file in the installation folder, and the name it is given when it has grown past
// kRecordLimit at the start of a run, or past twice that during one, replacing an older one.
extern const char* const kRecordName;
extern const char* const kOlderRecordName;
constexpr std::uint64_t kRecordLimit = 1024 * 1024;
// The beginning of the line that names a copy's temporary file before the copy creates it.
extern const char* const kCopyBegunLine;

// The record that every run past its folder test keeps in the installation folder: what a player
// can send when asking for help, and what shows afterwards what a CD changed. Every line begins
// with the local time. A header names the date, the program's version, the Windows version, the CD
// and the folder; then come every line the run logs, each change it makes that the log does not
// show, and each box it shows with the button pressed; an end line gives the run's duration. Each
// line is the system's before the run does anything further, so a run that is killed leaves its
// record up to its last action. A record that cannot be written is given up with one line in the
// window, and the run goes on without it: the record never changes what the run does.
class RunRecord {
public:
    // `window` is where a record that cannot be written says so.
    RunRecord(OsServices& os, WindowOperations& window) : os_(os), window_(window) {}

    // Starts the run's part of the record in `installFolder`, after a record grown too large has
    // been given its older name.
    void begin(const std::string& installFolder, const std::string& sourceFolder);
    // Appends a line, with its paths whole and each byte below 0x20 as "?"; nothing before begin or
    // once the record has been given up.
    void add(const std::string& line);
    // A box as the player sees it: its caption, then each of its lines.
    void addBox(const std::string& text, const std::string& caption);
    // The button that closed the box recorded last.
    void addChoice(const std::string& button);
    // The run's last line, with the time it took since begin.
    void end();
    // The record has been begun and every line so far is in it.
    bool kept() const { return begun_ && !givenUp_; }
    const std::string& path() const { return path_; }

private:
    // Gives the record its older name, or where that cannot be done starts it anew; false when
    // the record has been given up instead.
    bool rotate();
    // The line in the window is the run's only one about the record.
    void giveUp(int error);

    OsServices& os_;
    WindowOperations& window_;
    std::string path_;
    std::string olderPath_;
    std::uint64_t size_ = 0;  // of the record's file, as far as this run knows it
    std::uint64_t beganAt_ = 0;
    bool begun_ = false;
    bool givenUp_ = false;
};

// Appends one line to the record at `path`, made as RunRecord makes its lines: the local time first.
FileResult AppendToRecord(OsServices& os, const std::string& path, const std::string& line);

}  // namespace talvo
