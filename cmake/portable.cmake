# The backend of last resort: the screen through Qt, no hot keys, and the
# POSIX pieces. Chosen where no native backend fits the build.
tamrow_sources(portable_sources platform/portable)
tamrow_sources(posix_sources platform/posix)
set(TAMROW_PLATFORM_SOURCES ${portable_sources} ${posix_sources})
set(TAMROW_PLATFORM_LIBRARIES)

function(tamrow_platform_executable target)
endfunction()
