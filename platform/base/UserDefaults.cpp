/*
 * Keeps a game's settings as strings in a dictionary backed by a property list file. The first
 * access through values() loads the file, or starts an empty dictionary if there is none to read;
 * getters parse the strings and setters change only the dictionary in memory. flush writes it out.
 * Changing the store name or the data directory drops the loaded dictionary, so changes must be
 * flushed before that to be kept.
 */
#include "platform/base/UserDefaults.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/base/Containers.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/PropertyList.h"

namespace engine {
namespace {

const char* const fileName = "UserDefaults.xml";
const char* const defaultStoreName = "player";

// The game name comes from data: it must stay one folder inside the data
// directory, never a path out of it or a hidden folder.
std::string folderNameFor(const std::string& gameName) {
    // For example, "a/b" becomes "a_b" and "../x" becomes "_._x".
    std::string name = gameName;
    for (char& c : name)
        if (c == '/') c = '_';
    if (!name.empty() && name[0] == '.') name[0] = '_';
    return name.empty() ? std::string(defaultStoreName) : name;
}

// Keeps the unreadable file from being overwritten by the next flush. The rename replaces an
// earlier file of that name.
void moveAside(const std::string& path) {
    const std::string aside = path + ".corrupt";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        writeLogLine("[UserDefaults] moved unreadable " + path + " to " + aside);
    else
        writeLogLine("[UserDefaults] cannot move unreadable " + path + " aside: " + std::strerror(errno));
}

// Returns null both for a missing file and for an unreadable one; values() then starts empty.
Dictionary* readStore(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return nullptr;  // first run
    Dictionary* dict = dictionaryWithContentsOfFile(path);
    if (!dict) {
        writeLogLine("[UserDefaults] cannot read " + path + ", starting empty");
        moveAside(path);
    }
    return dict;
}

}  // namespace

std::string userDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over in favour of the home directory.
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME the user database is asked; it may have no entry, and then the path starts
        // at the current directory.
        const passwd* entry = ::getpwuid(::getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    return std::string(home && *home ? home : ".") + "/.local/share";
}

UserDefaults& UserDefaults::sharedUserDefaults() {
    static UserDefaults instance;
    return instance;
}

UserDefaults::UserDefaults() : storeName(defaultStoreName) {}

UserDefaults::~UserDefaults() { drop(); }

// Gives back the reference taken in values() and leaves loaded null, which makes the next access
// read the file at the current path.
void UserDefaults::drop() { assignRetained(loaded, static_cast<Dictionary*>(nullptr)); }

void UserDefaults::setStoreName(const std::string& gameName) {
    storeName = folderNameFor(gameName);
    drop();
}

void UserDefaults::setDataDirectory(const std::string& directory) {
    // Trailing slashes are trimmed, so "/data//" becomes "/data", but a lone "/" stays.
    dataDirectory = directory;
    while (dataDirectory.size() > 1 && dataDirectory.back() == '/') dataDirectory.pop_back();
    drop();
}

std::string UserDefaults::getFilePath() const {
    const std::string root = dataDirectory.empty() ? userDataDirectory() : dataDirectory;
    return root + "/" + storeName + "/" + fileName;
}

Dictionary& UserDefaults::values() {
    if (!loaded) {
        Dictionary* dict = readStore(getFilePath());
        loaded = dict ? dict : Dictionary::create();
        // Holds the dictionary beyond the next drain of the pool, until drop.
        loaded->retain();
    }
    return *loaded;
}

const String* UserDefaults::lookup(const std::string& key) { return values().stringObjectForKey(key); }

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const String* value = lookup(key);
    return value ? value->getString() : defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    const String* value = lookup(key);
    // The default stands in only for a missing key; a stored string goes to the parser whatever it
    // holds.
    return value ? parseInt(value->getString()) : defaultValue;
}

float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) {
    const String* value = lookup(key);
    return value ? parseFloat(value->getString()) : defaultValue;
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    const String* value = lookup(key);
    return value ? parseBool(value->getString()) : defaultValue;
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    values().setString(value, key);
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    values().setString(formatString("%d", value), key);
}

// to_chars ignores the locale and gives the shortest text that reads back as
// the same float.
void UserDefaults::setFloatForKey(const std::string& key, float value) {
    // A NaN is stored as 0, as to_chars would write it as a word instead of a number.
    if (std::isnan(value)) value = 0.0f;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars adds no terminating zero, so the string is cut at result.ptr. The shortest form of
    // a float fits easily into 32 characters.
    values().setString(std::string(buffer, result.ptr), key);
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) { values().setString(value ? "1" : "0", key); }

bool UserDefaults::flush() {
    const std::string path = getFilePath();
    std::error_code error;
    // The result is no sign of failure, since it is also false when the folder already exists;
    // only error tells.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        writeLogLine("[UserDefaults] cannot make the folder of " + path + ": " + error.message());
        return false;
    }
    // values() loads the store if nothing has been read yet, so a flush without earlier access
    // writes back what the file held, or an empty dictionary.
    return writePropertyListToFile(&values(), path);
}

}  // namespace engine
