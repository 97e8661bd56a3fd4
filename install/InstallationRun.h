#pragma once

#include <cstdint>
#include <string>

#include "platform/OsServices.h"
#include "platform/WindowOperations.h"

namespace talvo {

enum class ScriptSection { Header, Updates, AddOns, Delete };

// Lets a caller follow the run through the script, e.g. to tell which line an action belongs to.
// The run behaves the same with or without one.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A script line has been read (numbered from 1) for the section the run is carrying out.
    virtual void lineRead(std::int64_t number, ScriptSection section) = 0;
    // The line read last has been recognised as the header or marker that begins `section`.
    virtual void sectionBegins(ScriptSection section) = 0;
};

// Carries out the script "data.txt" of the working directory against the installation folder.
// `InstallPath` is read afresh at every use: a folder choice made during one of the run's pumps
// counts for the steps after it. Failures to open or read the script raise InOutError.
void RunInstallation(OsServices& os, WindowOperations& window, const std::string& InstallPath,
                     RunObserver* observer = nullptr);

}  // namespace talvo
