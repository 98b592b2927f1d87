#include "platform/base/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace engine {

std::string executableDirectory() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

FileUtils& FileUtils::sharedFileUtils() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : resourceRoot(executableDirectory()) {}

void FileUtils::setResourceRoot(const std::string& root) {
    resourceRoot = root.empty() ? executableDirectory() : root;
    while (resourceRoot.size() > 1 && resourceRoot.back() == '/') resourceRoot.pop_back();
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    if (path.empty() || path[0] == '/') return path;
    return resourceRoot + "/" + path;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat info;
    return stat(fullPathForFilename(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> FileUtils::getFileData(const std::string& path) const {
    std::ifstream in(fullPathForFilename(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return content.str();
}

}  // namespace engine
