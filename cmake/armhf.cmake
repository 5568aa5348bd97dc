# Cross build for the station's board (Debian armhf) from an x86-64 Debian machine:
#   ./setup.sh armhf     (installs the cross compiler, qemu-user and the :armhf libraries)
#   cmake -S . -B build-armhf --toolchain cmake/armhf.cmake
# Qt's code generators (moc, uic, rcc) and the station's own build-time tools run on the host;
# ctest runs the armhf test programs under qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# The :armhf packages live beside the host's under /usr (multiarch); search only their folders
# for libraries and headers, and the host's for programs.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_PREFIX_PATH /usr/lib/arm-linux-gnueabihf/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(QT_HOST_PATH /usr CACHE PATH "Qt's host tools (moc, uic, rcc)")

find_program(KLOV_QEMU_ARM NAMES qemu-arm-static qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KLOV_QEMU_ARM})
