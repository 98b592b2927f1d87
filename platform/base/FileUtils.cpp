/*
 * Resolves file names against a root directory and reads whole files into memory. One shared
 * instance holds the root, which starts as the executable's directory, and both the existence
 * check and the reading resolve their names through it.
 */
#include "platform/base/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace engine {

std::string executableDirectory() {
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives the current directory.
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
    // Trailing slashes go because joining adds one: "/data//" becomes "/data", while a lone "/" is
    // kept.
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
    std::FILE* file = std::fopen(fullPathForFilename(path).c_str(), "rb");
    if (!file) return std::nullopt;
    // One read of the whole file when its size is known; pipes and the like
    // are read in pieces.
    std::string content;
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) content.resize(static_cast<size_t>(info.st_size));
    size_t filled = std::fread(content.data(), 1, content.size(), file);
    char chunk[65536];
    // Goes on only if the first read filled the buffer. A file reporting size 0 is thus still read
    // in chunks, while one that came up short skips the loop and is cut to the bytes read below.
    for (size_t n; filled == content.size() && (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) {
        content.append(chunk, n);
        filled += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    content.resize(filled);
    return content;
}

}  // namespace engine
