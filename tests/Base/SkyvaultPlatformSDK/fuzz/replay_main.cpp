// Runs a fuzz target over every file of the corpus folders given on the command line, so the
// corpus replays in the normal (gcc, sanitizer) build without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        DIR* d = opendir(argv[i]);
        if (!d) {
            std::fprintf(stderr, "no corpus folder %s\n", argv[i]);
            return 1;
        }
        while (dirent* e = readdir(d)) {
            const std::string path = std::string(argv[i]) + "/" + e->d_name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            std::ifstream f(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++files;
        }
        closedir(d);
    }
    std::printf("replayed %d inputs\n", files);
    return files > 0 ? 0 : 1;
}
