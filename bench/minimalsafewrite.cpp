// The yardstick for writing files safely: copies each SOURCE to its TARGET
// the way any program that never loses the old file must write it (a new
// file beside the target, the bytes written, fdatasync, rename over the
// target), with nothing else: no checks, no text, no Qt, and no more memory
// than one buffer. bench/cli_vs_cp.sh times tessarin-cli against it on the
// same output bytes.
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

// Copies source to target through a new file beside it, 1 MiB at a time
// (as tessarin-cli hands on its output), then fdatasync and rename.
bool SafeCopy(const char *source, const std::string &target)
{
    const int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const std::string temporary = target + ".tmp";
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return false;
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
    ok = ok && fdatasync(out) == 0;
    return close(out) == 0 && ok && rename(temporary.c_str(), target.c_str()) == 0;
}

} // namespace
int main(int argc, char *argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET [SOURCE TARGET ...]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!SafeCopy(argv[i], argv[i + 1])) {
            std::perror(argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
