#include "LibraryLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using AnswerFn = int (*)();
using FolderFn = void (*)(char*, int);

const std::string kProbe = LIBLOADER_PROBE;

std::string FolderOfFile(const std::string& path)
{
    return path.substr(0, path.rfind('/') + 1);
}

// A folder of its own holding a copy of the probe module, removed at the end.
class ProbeCopy {
public:
    ProbeCopy()
    {
        char pattern[] = "/tmp/libloader_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made)
            return;
        folder_ = std::string(made) + "/";
        std::ifstream in(kProbe, std::ios::binary);
        std::ofstream out(Path(), std::ios::binary);
        out << in.rdbuf();
        ok_ = in.good() && out.good();
    }
    ~ProbeCopy()
    {
        ::unlink(Path().c_str());
        ::rmdir(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    const std::string& Folder() const { return folder_; }
    std::string Path() const { return folder_ + "libloader_probe_copy.so"; }

private:
    std::string folder_;
    bool ok_ = false;
};

// The handle of a module already in the process, without loading it.
void* Loaded(const std::string& path)
{
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

// Each copy of the module answers with the folder it was loaded from, both when asked from
// outside with one of its addresses and from its own copy of the loader: a plug-in copied
// elsewhere looks for its vendor library beside the copy.
TEST(LibraryLoader, FolderOfNamesTheFolderOfTheLibraryHoldingTheAddress)
{
    ProbeCopy copy;
    ASSERT_TRUE(copy.Ok());
    struct Case {
        std::string path;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {kProbe, FolderOfFile(kProbe)},
        {copy.Path(), copy.Folder()},
    };
    for (const Case& c : cases) {
        std::string error;
        void* library = orvane::loader::OpenFirst({c.path}, &error);
        ASSERT_NE(nullptr, library) << c.path << ": " << error;
        AnswerFn answer = nullptr;
        FolderFn folderOf = nullptr;
        ASSERT_TRUE(orvane::loader::Resolve(library, "LibloaderProbeAnswer", &answer));
        ASSERT_TRUE(orvane::loader::Resolve(library, "LibloaderProbeFolder", &folderOf));
        EXPECT_EQ(c.folder, orvane::loader::FolderOf(reinterpret_cast<const void*>(answer)))
            << c.path;
        char reported[4096] = {};
        folderOf(reported, sizeof(reported));
        EXPECT_EQ(c.folder, std::string(reported)) << c.path;
    }
    // An address no loaded file holds (the stack) has no folder.
    int local = 0;
    EXPECT_EQ("", orvane::loader::FolderOf(&local));
}

TEST(LibraryLoader, OpenFirstTakesTheFirstFileThatOpensInTheirOrder)
{
    ProbeCopy copy;
    ASSERT_TRUE(copy.Ok());
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"missing first", {copy.Folder() + "missing.so", kProbe, copy.Path()}, kProbe},
        {"copy first", {copy.Path(), kProbe}, copy.Path()},
        {"only the probe", {kProbe}, kProbe},
    };
    for (const Case& c : cases) {
        std::string error;
        void* library = orvane::loader::OpenFirst(c.files, &error);
        ASSERT_NE(nullptr, library) << c.name << ": " << error;
        EXPECT_EQ(Loaded(c.expected), library) << c.name;
    }
    // Opened locally: the module's functions stay out of the process's global scope.
    EXPECT_EQ(nullptr, ::dlsym(RTLD_DEFAULT, "LibloaderProbeAnswer"));
}

TEST(LibraryLoader, OpenFirstGivesTheLoadersReasonForTheLastFailure)
{
    const std::vector<std::string> files = {"/nonexistent/first_missing.so",
                                            "/nonexistent/second_missing.so"};
    std::string error = "stale";
    EXPECT_EQ(nullptr, orvane::loader::OpenFirst(files, &error));
    EXPECT_NE(std::string::npos, error.find("second_missing.so")) << error;
    EXPECT_EQ(std::string::npos, error.find("first_missing.so")) << error;

    // Without a place for the reason it is left for the caller's own dlerror().
    ::dlerror();
    EXPECT_EQ(nullptr, orvane::loader::OpenFirst(files));
    const char* pending = ::dlerror();
    ASSERT_NE(nullptr, pending);
    EXPECT_NE(nullptr, std::strstr(pending, "second_missing.so")) << pending;

    // Nothing to try opens nothing.
    EXPECT_EQ(nullptr, orvane::loader::OpenFirst({}, &error));
}

TEST(LibraryLoader, ResolveTakesAFunctionByNameOrClearsTheSlot)
{
    void* library = orvane::loader::OpenFirst({kProbe});
    ASSERT_NE(nullptr, library);
    AnswerFn answer = nullptr;
    ASSERT_TRUE(orvane::loader::Resolve(library, "LibloaderProbeAnswer", &answer));
    EXPECT_EQ(42, answer());

    AnswerFn missing = answer; // a value left from before must not survive a miss
    EXPECT_FALSE(orvane::loader::Resolve(library, "LibloaderProbeNoSuchFunction", &missing));
    EXPECT_EQ(nullptr, missing);
}

} // namespace
