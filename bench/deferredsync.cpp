// For measuring only: what a run of tessarin-cli would cost if its writer
// flushed the file system once at the end and never before (the floor
// bench/site_vs_cp.sh weighs a batch against). Preloaded (LD_PRELOAD), it
// makes fsync, fdatasync and syncfs return at once and flushes the current
// folder's file system when the program exits. The files are then put in
// place before they are on the disk, so this is no safe way to write
// anything: a writer that batches must flush before the renames.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}

extern "C" int syncfs(int)
{
    return 0;
}

namespace {

struct FlushAtExit
{
    ~FlushAtExit()
    {
        const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            syscall(SYS_syncfs, fd); // (not the one above)
            close(fd);
        }
    }
} flushAtExit;

} // namespace
