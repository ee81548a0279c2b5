# The Linux/X11 backend: platform/x11 (xcb), the POSIX pieces, and the
# portable fallbacks it runs on when the program has no X11 connection.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-keysyms xcb-randr xcb-xfixes)

tamrow_sources(x11_sources platform/x11)
tamrow_sources(posix_sources platform/posix)
tamrow_sources(fallback_sources platform/portable)
list(FILTER fallback_sources EXCLUDE REGEX "/native_platform\\.cpp$")
set(TAMROW_PLATFORM_SOURCES ${x11_sources} ${posix_sources} ${fallback_sources})
set(TAMROW_PLATFORM_LIBRARIES PkgConfig::XCB)

function(tamrow_platform_executable target)
endfunction()
