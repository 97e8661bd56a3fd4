#pragma once

#include <deque>
#include <optional>
#include <string>

#include "location/FolderChoice.h"
#include "tests/fake/Trace.h"

namespace talvo::testing {

// Plays a user's answers to the folder dialog, one per Execute: a confirmed folder, a confirmed
// item without a file-system path (the dialog leaves its display name), or a cancel.
class FakeFolderBrowser : public FolderBrowser {
public:
    explicit FakeFolderBrowser(Trace& trace) : trace_(trace) {}

    void pick(std::string folder) { answers_.push_back(Answer{Kind::Folder, std::move(folder)}); }
    void pickNonFileSystemItem(std::string displayName)
    {
        answers_.push_back(Answer{Kind::NoPath, std::move(displayName)});
    }
    void cancel() { answers_.push_back(Answer{Kind::Cancel, {}}); }

    bool Execute() override
    {
        trace_.add("dialog opens at " + (directory_.empty() ? std::string("<nothing>") : directory_));
        if (answers_.empty()) {
            trace_.add("dialog: no answer left, cancelled");
            return false;
        }
        const Answer answer = answers_.front();
        answers_.pop_front();
        if (answer.kind == Kind::Cancel) {
            return false;
        }
        directory_ = answer.text;
        return answer.kind == Kind::Folder;
    }
    const std::string& directory() const override { return directory_; }

private:
    enum class Kind { Folder, NoPath, Cancel };
    struct Answer {
        Kind kind;
        std::string text;
    };
    Trace& trace_;
    std::deque<Answer> answers_;
    std::string directory_;
};

}  // namespace talvo::testing
