# The Windows backend: platform/win32 (GDI, hot keys, Win32 files) and the
# Windows version of the durable file writer.
tamrow_sources(TAMROW_PLATFORM_SOURCES platform/win32)
set(TAMROW_PLATFORM_LIBRARIES user32 gdi32 shell32 dwmapi)
# The Chinese font the Windows folder carries (fonts/ beside the program).
set(TAMROW_SHIPPED_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "The font put in the fonts folder beside the Windows program")


# A windowed program (no console) whose resources hold the program icon and
# the manifest that makes it per-monitor DPI aware, so that snapshots and
# window rectangles are in physical pixels.
function(tamrow_platform_executable target)
  set(TAMROW_ICON ${CMAKE_SOURCE_DIR}/assets/tamrow.ico)
  set(TAMROW_MANIFEST ${CMAKE_SOURCE_DIR}/platform/win32/resources/tamrow.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/platform/win32/resources/tamrow.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
endfunction()

# The host's rcc compresses with zstd, which this Windows Qt cannot read back.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
