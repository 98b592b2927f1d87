#pragma once
// File access relative to the resource root, the directory that holds the
// executable (tests may point it elsewhere).
#include <optional>
#include <string>

namespace engine {

class FileUtils {
public:
    static FileUtils& sharedFileUtils();

    const std::string& getResourceRoot() const { return resourceRoot; }
    // An empty root restores the executable's directory.
    void setResourceRoot(const std::string& root);

    // Absolute paths are returned unchanged; others are joined to the root.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;
    std::optional<std::string> getFileData(const std::string& path) const;

private:
    FileUtils();
    std::string resourceRoot;
};

std::string executableDirectory();

}  // namespace engine
