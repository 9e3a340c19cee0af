// The yardstick for writing files safely: copies each SOURCE to its TARGET
// the way any program that never loses the old file must write it (a new
// file beside the target, the bytes written, fdatasync, rename over the
// target), with nothing else: no checks, no text, no Qt. bench/cli_vs_cp.sh
// times tessarin-cli against it on the same output bytes.
//
// usage: tessarin-minimalsafewrite SOURCE TARGET [SOURCE TARGET ...]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadAll(const char *path, std::vector<char> &bytes)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return false;
    }
    bytes.resize(size_t(info.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n <= 0)
            break;
        filled += size_t(n);
    }
    close(fd);
    return filled == bytes.size();
}

bool SafeWrite(const std::string &target, const std::vector<char> &bytes)
{
    const std::string temporary = target + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const bool ok = written == bytes.size() && fdatasync(fd) == 0;
    return close(fd) == 0 && ok && rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET [SOURCE TARGET ...]\n", argv[0]);
        return 2;
    }
    std::vector<char> bytes;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!ReadAll(argv[i], bytes) || !SafeWrite(argv[i + 1], bytes)) {
            std::perror(argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
