# The two commands of the README, and a few more for developers.
#   make demo   build everything, build the sample package and install it under Wine
#   make test   build everything and run every test (native, and Windows under Wine)
#   make package  the Debian package of the tools

JOBS ?= $(shell nproc)
NATIVE := build/native
WIN32 := build/win32

.PHONY: all demo test native win32 bootstrap fuzz bench clean package

all: native win32

bootstrap:
	@scripts/bootstrap.sh

$(NATIVE)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARBEX_WIN32_BUILD_DIR=$(abspath $(WIN32))

$(WIN32)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake

native: bootstrap $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

win32: bootstrap $(WIN32)/CMakeCache.txt
	cmake --build $(WIN32) -j $(JOBS)

# One CTest run covers both builds: the native project includes the Windows
# build's tests, which run under Wine and Xvfb.
test: win32 native
	ctest --test-dir $(NATIVE) -j $(JOBS) --output-on-failure

demo: win32 native
	scripts/demo.sh

# The Debian package of the tools (harbex-build, harbex-info and the Windows
# programs they pack), in build/: apt install ./build/harbex-tools_*.deb
package: win32 native
	cd $(NATIVE) && cpack -B $(abspath build)

fuzz: bootstrap
	scripts/fuzz.sh

bench: bootstrap
	scripts/bench.sh

# Only the installation benchmark (under Wine, against NSIS and unzip).
.PHONY: bench-install
bench-install: bootstrap
	scripts/bench.sh install

clean:
	rm -rf build
