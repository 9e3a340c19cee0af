// Preloaded into a Qt program on X11 (LD_PRELOAD) by bench/startup.sh: the
// first time the program hands a painted image to the X server, the time of
// day in microseconds is written to the file that TESSARIN_FIRST_PAINT_FILE
// names. That is the moment the first frame of the window can appear, which
// no program has to be changed or told about to be timed. With
// TESSARIN_FIRST_PAINT_EXIT set, the program ends right there instead, so that
// valgrind counts the instructions of a start-up up to its first frame.
//
// Qt's X11 back end puts its back buffer on the screen with one of these
// calls, depending on what the server offers.

#include <xcb/xcb.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void NoteFirstPaint()
{
    static bool noted = false;
    if (noted)
        return;
    noted = true;
    if (std::getenv("TESSARIN_FIRST_PAINT_EXIT"))
        _exit(0);
    struct timeval now;
    gettimeofday(&now, nullptr);
    const char *path = std::getenv("TESSARIN_FIRST_PAINT_FILE");
    if (!path)
        return;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lld\n",
                                     (long long)now.tv_sec * 1000000 + now.tv_usec);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!write(fd, text, size_t(length));
        close(fd);
    }
}

// The real function. Qt loads its X11 back end, and the libraries it needs,
// privately (RTLD_LOCAL), so they may be out of RTLD_NEXT's reach: then it
// is taken from the library itself, which is loaded by then.
template <typename Function>
Function Next(const char *name, const char *library)
{
    void *function = dlsym(RTLD_NEXT, name);
    if (!function) {
        if (void *handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD))
            function = dlsym(handle, name);
    }
    if (!function)
        std::abort();
    return reinterpret_cast<Function>(function);
}

} // namespace

extern "C" {

xcb_void_cookie_t xcb_put_image(xcb_connection_t *c, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t x,
                                int16_t y, uint8_t left_pad, uint8_t depth, uint32_t length,
                                const uint8_t *data)
{
    NoteFirstPaint();
    static auto next = Next<decltype(&xcb_put_image)>("xcb_put_image", "libxcb.so.1");
    return next(c, format, drawable, gc, width, height, x, y, left_pad, depth, length, data);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t *c, xcb_drawable_t src, xcb_drawable_t dst,
                                xcb_gcontext_t gc, int16_t src_x, int16_t src_y, int16_t dst_x,
                                int16_t dst_y, uint16_t width, uint16_t height)
{
    NoteFirstPaint();
    static auto next = Next<decltype(&xcb_copy_area)>("xcb_copy_area", "libxcb.so.1");
    return next(c, src, dst, gc, src_x, src_y, dst_x, dst_y, width, height);
}

// xcb/shm.h's call, declared here so that no development package beyond
// libxcb's is needed.
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t *c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                    uint16_t src_y, uint16_t src_width, uint16_t src_height,
                                    int16_t dst_x, int16_t dst_y, uint8_t depth, uint8_t format,
                                    uint8_t send_event, uint32_t shmseg, uint32_t offset)
{
    NoteFirstPaint();
    static auto next = Next<decltype(&xcb_shm_put_image)>("xcb_shm_put_image", "libxcb-shm.so.0");
    return next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height,
                dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

} // extern "C"
