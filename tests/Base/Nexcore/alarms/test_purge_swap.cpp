// The purge against a folder swapped for a link between the look at it and its opening: the
// test stands between the code and the C library's opendir and openat and makes the swap at
// the moment the folder is opened, every run.
#include "CStorageSpaceManage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdarg>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kHeadroom = 314572800LL;

// Armed with the folder to swap and where the link points; disarmed once it has fired.
std::string g_swapFolder;
std::string g_swapTarget;

bool EndsWithName(const char* path, const std::string& name)
{
    const std::string p = path ? path : "";
    return p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
           (p.size() == name.size() || p[p.size() - name.size() - 1] == '/');
}

void SwapIfArmed(const char* path)
{
    if (g_swapFolder.empty())
        return;
    const std::string name = g_swapFolder.substr(g_swapFolder.find_last_of('/') + 1);
    if (!EndsWithName(path, name))
        return;
    const std::string folder = g_swapFolder;
    g_swapFolder.clear();
    ASSERT_EQ(::rename(folder.c_str(), (folder + ".moved").c_str()), 0);
    ASSERT_EQ(::symlink(g_swapTarget.c_str(), folder.c_str()), 0);
}

}  // namespace

extern "C" DIR* opendir(const char* name)
{
    using Fn = DIR* (*)(const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "opendir"));
    SwapIfArmed(name);
    return real(name);
}

extern "C" int openat(int dirfd, const char* path, int flags, ...)
{
    using Fn = int (*)(int, const char*, int, ...);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "openat"));
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    SwapIfArmed(path);
    return real(dirfd, path, flags, mode);
}

namespace {

void WriteFile(const QString& path, int bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'v'));
}

TEST(PurgeSwap, AFolderSwappedForALinkWhileBeingRemovedNeverLeadsOutOfTheRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString video = dir.path() + "/video";
    const QString pictures = dir.path() + "/pictures";
    WriteFile(dir.path() + "/precious/file.txt", 100);
    WriteFile(video + "/20260101/a_1/000/10.dav", 100);
    ASSERT_TRUE(QDir().mkpath(pictures));

    CStorageSpaceManage manager(false);
    manager.InitSpaceSize(0, video.toUtf8().constData(), pictures.toUtf8().constData(), 10 + kHeadroom,
                          1LL << 40);
    g_swapFolder = (video + "/20260101/a_1/000").toStdString();
    g_swapTarget = (dir.path() + "/precious").toStdString();
    manager.WorkStep();
    const bool fired = g_swapFolder.empty();
    g_swapFolder.clear();
    ASSERT_TRUE(fired) << "the folder was opened and swapped";
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/precious/file.txt")) << "nothing outside the root is removed";
}

}  // namespace
