// The yardstick for writing files safely: copies each SOURCE to its TARGET
// the way any program that never loses the old file must write it (a new
// file beside the target, the bytes written, flushed to the disk, renamed
// over the target), with nothing else: no checks, no text, no Qt, and no
// more memory than one buffer. bench/cli_vs_cp.sh and bench/site_vs_cp.sh
// time tessarin-cli against it on the same output bytes.
//
// usage: tessarin-minimalsafewrite [--syncfs] SOURCE TARGET [SOURCE TARGET ...]
//   Each file is flushed on its own (fdatasync), as tessarin-cli's writer
//   does today; with --syncfs, every new file is written first, then the
//   file system of the first target is flushed once (syncfs) and then each
//   file is renamed into place: the batch a run of many files could do.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies source into a new file beside target, 1 MiB at a time (as
// tessarin-cli hands on its output), flushed when flush; the new file's
// name, or an empty one on failure.
std::string WriteBeside(const char *source, const std::string &target, bool flush)
{
    const int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return {};
    const std::string temporary = target + ".tmp";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return {};
    }
    static std::vector<char> buffer(size_t(1) << 20);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer.data() + done, size_t(n - done));
            ok = w > 0;
            done += w;
        }
    }
    close(in);
    ok = ok && (!flush || fdatasync(out) == 0);
    return close(out) == 0 && ok ? temporary : std::string();
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    const bool batch = argc > 1 && std::strcmp(argv[1], "--syncfs") == 0;
    if (batch)
        ++first;
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "usage: %s [--syncfs] SOURCE TARGET [SOURCE TARGET ...]\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> written; // temporary, target
    for (int i = first; i + 1 < argc; i += 2) {
        const std::string temporary = WriteBeside(argv[i], argv[i + 1], !batch);
        if (temporary.empty()) {
            std::perror(argv[i + 1]);
            return 1;
        }
        if (!batch && rename(temporary.c_str(), argv[i + 1]) != 0) {
            std::perror(argv[i + 1]);
            return 1;
        }
        written.emplace_back(temporary, argv[i + 1]);
    }
    if (batch) {
        const int fd = open(written.front().first.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0) {
            std::perror("syncfs");
            return 1;
        }
        close(fd);
        for (const auto &[temporary, target] : written) {
            if (rename(temporary.c_str(), target.c_str()) != 0) {
                std::perror(target.c_str());
                return 1;
            }
        }
    }
    return 0;
}
