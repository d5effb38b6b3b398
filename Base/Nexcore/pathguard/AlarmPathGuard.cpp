#include "AlarmPathGuard.h"

#include "FixedText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace alarmpath {

namespace {

std::string CutAtCharacter(const std::string& text, std::size_t max)
{
    return text.substr(0, fixedtext::fit(text.data(), text.size(), max));
}

bool IsUnder(const std::string& realRoot, const std::string& realPath)
{
    if (realRoot.empty())
        return false;
    if (realPath == realRoot)
        return true;
    const std::string prefix = realRoot == "/" ? realRoot : realRoot + "/";
    return realPath.compare(0, prefix.size(), prefix) == 0;
}

std::string Real(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::string();
    return resolved;
}

}  // namespace

std::string CleanComponent(const std::string& text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\0')
            break;
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            cleaned.push_back('_');
        else
            cleaned.push_back(c);
    }
    cleaned = CutAtCharacter(cleaned, kMaxComponent);
    if (cleaned.empty() || cleaned == "." || cleaned == "..")
        return "_";
    return cleaned;
}

std::string RealRoot(const std::string& root)
{
    if (root.empty())
        return std::string();
    return Real(root);
}

bool LiesUnder(const std::string& root, const std::string& path)
{
    const std::string realRoot = RealRoot(root);
    if (realRoot.empty() || path.empty())
        return false;
    // Resolve the nearest existing parent; what is left must be plain names.
    std::string existing = path;
    std::string rest;
    while (!existing.empty()) {
        const std::string real = Real(existing);
        if (!real.empty()) {
            std::size_t start = 0;
            while (start < rest.size()) {
                std::size_t end = rest.find('/', start);
                if (end == std::string::npos)
                    end = rest.size();
                const std::string part = rest.substr(start, end - start);
                if (part == "." || part == "..")
                    return false;
                start = end + 1;
            }
            return IsUnder(realRoot, real);
        }
        const std::size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos)
            return false;
        rest = existing.substr(slash + 1) + (rest.empty() ? "" : "/" + rest);
        existing = existing.substr(0, slash);
        if (existing.empty())
            existing = "/";
        if (existing == "/" && rest.empty())
            break;
    }
    return false;
}

std::string MakeFolderUnder(const std::string& root, const std::string* components, std::size_t count)
{
    const std::string realRoot = RealRoot(root);
    if (realRoot.empty())
        return std::string();
    std::string folder = realRoot;
    for (std::size_t i = 0; i < count; ++i) {
        folder += "/" + CleanComponent(components[i]);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return std::string();  // a file or a symbolic link in the way
        } else if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            return std::string();
        }
    }
    if (!IsUnder(realRoot, Real(folder)))
        return std::string();
    return folder;
}

bool WriteNewFile(const std::string& path, const void* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    bool ok = true;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

}  // namespace alarmpath
