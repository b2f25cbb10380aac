// Replays every input kept for a fuzz target (corpus/<target>/, the seeds
// and the regress-* inputs that once found a fault) through the target's
// entry point, as libFuzzer would. A broken invariant aborts; the input that
// did it is named on stderr first.
//
//   fuzz_regressions <corpus folder> [target...]
#include "replay.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

char g_current[4096] = "";

void tellCurrent(int signal)
{
    const char head[] = "\nfuzz_regressions: stopped on input ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, g_current, std::strlen(g_current));
    (void)!write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [target...]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path corpus = argv[1];
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(s, tellCurrent);

    int failed = 0;
    for (const replay::Target &t : replay::targets()) {
        if (argc > 2 && std::none_of(argv + 2, argv + argc, [&](const char *a) { return std::strcmp(a, t.name) == 0; }))
            continue;
        const fs::path folder = corpus / t.name;
        std::error_code error;
        std::vector<fs::path> inputs;
        for (const auto &e : fs::directory_iterator(folder, error))
            if (e.is_regular_file())
                inputs.push_back(e.path());
        if (error || inputs.empty()) {
            std::fprintf(stderr, "%s: no inputs in %s\n", t.name, folder.c_str());
            ++failed;
            continue;
        }
        std::sort(inputs.begin(), inputs.end());
        int regressions = 0;
        for (const fs::path &p : inputs) {
            std::ifstream in(p, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && !in.eof()) {
                std::fprintf(stderr, "%s: cannot read %s\n", t.name, p.c_str());
                ++failed;
                continue;
            }
            std::snprintf(g_current, sizeof g_current, "%s", p.c_str());
            // libFuzzer hands the entry a buffer of exactly the input's size.
            std::vector<uint8_t> data(bytes.begin(), bytes.end());
            t.entry(data.data(), data.size());
            if (p.filename().string().rfind("regress-", 0) == 0)
                ++regressions;
        }
        std::printf("%-20s %3zu inputs (%d regressions) passed\n", t.name, inputs.size(), regressions);
    }
    g_current[0] = '\0';
    return failed == 0 ? 0 : 1;
}
