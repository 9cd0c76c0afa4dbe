/*
 * Works out which OpenAL drivers the player has configured, and whether that list leaves room for
 * the sound server's driver. ConfiguredDrivers takes ALSOFT_DRIVERS when it is set and not empty.
 * Otherwise it walks the files from ConfigurationFiles in order, and DriversOfFile overwrites the
 * result for each one that sets drivers. DriversMayUseTheServer then judges whether such a string
 * leaves the server's driver in.
 */
#include "native/audio/openal_drivers.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A blank line gives ""; " alsa \r" gives "alsa".
std::string Trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The `drivers` setting of one file's general part, written before any
// section or under [general] in any case; false when the file sets none.
bool DriversOfFile(const std::string& path, std::string* drivers) {
    std::ifstream file(path);
    std::string line;
    bool general = true;
    bool found = false;
    while (std::getline(file, line)) {
        line = Trimmed(line.substr(0, line.find('#')));
        if (!line.empty() && line.front() == '[') {
            // Any other header ends the general part until a "[general]" header comes again,
            // matched without regard to case.
            general = strcasecmp(line.c_str(), "[general]") == 0;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!general || equals == std::string::npos || Trimmed(line.substr(0, equals)) != "drivers") continue;
        std::string value = Trimmed(line.substr(equals + 1));
        // Quotes come off only when both ends match: "'pulse,'" becomes "pulse,", while "'pulse"
        // keeps its quote.
        bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
        if (quoted) value = value.substr(1, value.size() - 2);
        *drivers = value;
        found = true;
    }
    return found;
}

// The folders of XDG_CONFIG_DIRS, the first of which wins, so it is read last.
void AddConfigFolders(std::vector<std::string>* files) {
    std::string list = Variable("XDG_CONFIG_DIRS");
    if (list.empty()) list = "/etc/xdg";
    std::vector<std::string> folders;
    std::stringstream stream(list);
    for (std::string folder; std::getline(stream, folder, ':');) {
        if (!folder.empty()) folders.push_back(folder);
    }
    // For "/a:/b" this adds /b/alsoft.conf, then /a/alsoft.conf.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) files->push_back(*folder + "/alsoft.conf");
}

std::string ProgramFolder() {
    std::vector<char> path(4096);
    // readlink writes no terminator, so the length it returns bounds the string.
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "";
    std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Each file OpenAL reads, from the first to the one that overrides all.
std::vector<std::string> ConfigurationFiles() {
    std::vector<std::string> files{"/etc/openal/alsoft.conf"};
    AddConfigFolders(&files);
    std::string home = Variable("HOME");
    if (!home.empty()) files.push_back(home + "/.alsoftrc");
    std::string configHome = Variable("XDG_CONFIG_HOME");
    if (!configHome.empty()) {
        files.push_back(configHome + "/alsoft.conf");
    } else if (!home.empty()) {
        files.push_back(home + "/.config/alsoft.conf");
    }
    files.push_back(ProgramFolder() + "/alsoft.conf");
    std::string own = Variable("ALSOFT_CONF");
    if (!own.empty()) files.push_back(own);
    return files;
}

}  // namespace

std::string ConfiguredDrivers() {
    std::string drivers = Variable("ALSOFT_DRIVERS");
    if (!drivers.empty()) return drivers;
    // A file that cannot be opened, or sets no drivers, leaves the value from earlier files in
    // place.
    for (const std::string& file : ConfigurationFiles()) DriversOfFile(file, &drivers);
    return drivers;
}

bool DriversMayUseTheServer(const std::string& drivers) {
    bool named = false;
    std::stringstream stream(drivers);
    for (std::string item; std::getline(stream, item, ',');) {
        item = Trimmed(item);
        // An exclusion wins at once, even after "pulse" was named.
        if (item == "-pulse") return false;
        if (item == "pulse") named = true;
    }
    std::string list = Trimmed(drivers);
    // "alsa," gives true and "alsa" gives false.
    return named || list.empty() || list.back() == ',';
}
