// Preloaded into the wlroots screen-cast portal of the test session.
//
// Version 0.7 of that portal accepts a screencopy frame only when the
// compositor also offers it as a DMA-BUF; a compositor with no GPU offers
// shared memory alone, and the portal then answers every Start with an
// error. This library answers each screencopy `buffer` (shared-memory)
// event with a matching `linux_dmabuf` event: the portal finds no usable
// modifiers for it and falls back to the shared-memory buffers, which work.
//
// Build: cc -shared -fPIC -o libscreencopy-shm.so wayland-screencopy-shm.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

struct wl_proxy;
const char* wl_proxy_get_class(struct wl_proxy* proxy);
const void* wl_proxy_get_listener(struct wl_proxy* proxy);

// The events of zwlr_screencopy_frame_v1, version 3, in protocol order.
enum { kBuffer, kFlags, kReady, kFailed, kDamage, kLinuxDmabuf, kBufferDone, kEventCount };

typedef void (*buffer_fn)(void* data, struct wl_proxy* frame, uint32_t format, uint32_t width,
                          uint32_t height, uint32_t stride);
typedef void (*dmabuf_fn)(void* data, struct wl_proxy* frame, uint32_t format, uint32_t width,
                          uint32_t height);

// Our table comes first, so that wl_proxy_get_listener() leads back to the
// portal's own one.
struct wrapped_listener {
    void (*events[kEventCount])(void);
    void (**original)(void);
};

// wl_shm codes 0 and 1 are the only ones that differ from the DRM fourcc.
static uint32_t drm_format(uint32_t shm_format) {
    if (shm_format == 0) return 0x34325241; // AR24
    if (shm_format == 1) return 0x34325258; // XR24
    return shm_format;
}

static void on_buffer(void* data, struct wl_proxy* frame, uint32_t format, uint32_t width, uint32_t height,
                      uint32_t stride) {
    const struct wrapped_listener* wrapped = wl_proxy_get_listener(frame);
    if (wrapped->original[kBuffer])
        ((buffer_fn)wrapped->original[kBuffer])(data, frame, format, width, height, stride);
    if (wrapped->original[kLinuxDmabuf])
        ((dmabuf_fn)wrapped->original[kLinuxDmabuf])(data, frame, drm_format(format), width, height);
}

int wl_proxy_add_listener(struct wl_proxy* proxy, void (**implementation)(void), void* data) {
    static int (*real)(struct wl_proxy*, void (**)(void), void*);
    if (!real) real = (int (*)(struct wl_proxy*, void (**)(void), void*))dlsym(RTLD_NEXT, "wl_proxy_add_listener");
    if (strcmp(wl_proxy_get_class(proxy), "zwlr_screencopy_frame_v1") != 0)
        return real(proxy, implementation, data);
    // The portal makes a frame per captured picture, all with its one
    // static listener: one wrapped table serves them all (made once, kept
    // for the life of the process). The portal dispatches on one thread.
    static struct wrapped_listener* wrapped;
    if (!wrapped || wrapped->original != implementation) {
        struct wrapped_listener* made = calloc(1, sizeof *made);
        if (!made) return real(proxy, implementation, data);
        memcpy(made->events, implementation, sizeof made->events);
        made->events[kBuffer] = (void (*)(void))on_buffer;
        made->original = implementation;
        wrapped = made;
    }
    return real(proxy, wrapped->events, data);
}
