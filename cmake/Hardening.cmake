# Debian's hardening flags (dpkg-buildflags with hardening=+all): stack protector,
# fortified libc calls where the optimiser runs, format checks, full RELRO with immediate
# binding, and position-independent executables. Sanitizer and fuzz builds go without:
# their runtimes bring checks of their own and do not mix with the fortified calls.
if(VENDOLUX_SANITIZE OR VENDOLUX_FUZZ OR VENDOLUX_TSAN)
  set(VENDOLUX_HARDENED OFF)
  return()
endif()
set(VENDOLUX_HARDENED ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
