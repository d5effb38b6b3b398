// A 100 MB download from pyftpdlib on loopback (active mode) through FTP_Open, FTP_Download
// and FTP_Close, beside libcurl's own transfer of the same file with the same options into a
// plain file. The ratio of the two rates is the cost of the library's handle, temporary file
// and rename.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Ftp.h"
#include "support/peer_process.h"

namespace {

constexpr size_t kSize = 100u << 20;

struct Server {
    std::string folder;
    std::unique_ptr<skyvault_test::peer_process> peer;
    Server()
    {
        char t[] = "/tmp/bench_ftp_XXXXXX";
        folder = mkdtemp(t);
        mkdir((folder + "/home").c_str(), 0755);
        std::ofstream big(folder + "/home/big.bin", std::ios::binary);
        std::mt19937_64 rng(7);
        std::vector<uint64_t> block(1 << 17);
        for (size_t done = 0; done < kSize; done += block.size() * 8) {
            for (auto& w : block) w = rng();
            big.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        big.close();
        peer = std::make_unique<skyvault_test::peer_process>(
            std::vector<std::string>{"ftp_server.py", "--address", "127.0.0.1", "--anon-home", folder + "/home"});
    }
    ~Server()
    {
        peer.reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
};

Server& server()
{
    static Server s;
    return s;
}

void BM_FtpExports(benchmark::State& state)
{
    Server& s = server();
    const std::string local = s.folder + "/through_exports.bin";
    for (auto _ : state) {
        void* h = nullptr;
        if (!FTP_Open(&h, "127.0.0.1", "", "", s.peer->port()) || !FTP_Download(h, "big.bin", local.c_str())) {
            state.SkipWithError("download failed");
            if (h) FTP_Close(h);
            break;
        }
        FTP_Close(h);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_FtpExports)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

size_t to_file(char* data, size_t size, size_t n, void* f) { return std::fwrite(data, size, n, static_cast<FILE*>(f)); }

void BM_LibcurlDirect(benchmark::State& state)
{
    Server& s = server();
    const std::string local = s.folder + "/through_curl.bin";
    const std::string url = "ftp://127.0.0.1:" + std::to_string(s.peer->port()) + "/big.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(local.c_str(), "wb");
        CURL* c = curl_easy_init();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, to_file);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
        const CURLcode rc = curl_easy_perform(c);
        curl_easy_cleanup(c);
        std::fclose(f);
        if (rc != CURLE_OK) {
            state.SkipWithError("download failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_LibcurlDirect)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
