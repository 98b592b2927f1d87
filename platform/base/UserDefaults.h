#pragma once
// The user-defaults store: one XML property-list file per game,
// <data directory>/<game name>/UserDefaults.xml, where the data directory is
// $XDG_DATA_HOME, else ~/.local/share. Values are kept as texts in C-locale
// forms, in the order they were first set, and reach the file only on flush,
// which replaces it atomically. A file that cannot be read or parsed reads as
// empty and is moved aside to "<file>.corrupt" so that the next flush does not
// destroy what may still be recovered by hand. Main thread only.
#include <string>

namespace engine {

class Dictionary;
class String;

class UserDefaults {
public:
    static UserDefaults& sharedUserDefaults();

    UserDefaults();
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Re-pointing the store drops the values in memory (flush first to keep
    // them); the next access reads the file at the new place.
    void setStoreName(const std::string& gameName);
    // An empty directory restores $XDG_DATA_HOME or ~/.local/share.
    void setDataDirectory(const std::string& directory);
    std::string getFilePath() const;

    // Absent keys, and values that are not texts, read as the default.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);

    void setStringForKey(const std::string& key, const std::string& value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setBoolForKey(const std::string& key, bool value);

    // Writes every value to the file, making its folder when missing. False
    // (and a log line) when it could not be written; the old file then stays.
    bool flush();

private:
    Dictionary& values();
    const String* lookup(const std::string& key);
    void drop();

    std::string storeName;
    std::string dataDirectory;
    Dictionary* loaded = nullptr;
};

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string userDataDirectory();

}  // namespace engine
