# Front door of the project. `make demo` and `make test` do all set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors (CI does).
WERROR ?= OFF
# clang-format 16 is the first that puts braces around one-line bodies (InsertBraces).
CLANG_FORMAT ?= clang-format-16
# make install: where the programs and manual pages go (DESTDIR, when set, is put in front).
PREFIX ?= /usr/local
# The build directory of the test build, configured by make build-asan and make tidy.
ASAN_CONFIGURE = cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKINFOLIO_SANITIZE=ON -DKINFOLIO_WERROR=$(WERROR) >/dev/null

.PHONY: all deps deps-test build build-asan test demo install package bench fuzz format format-check tidy \
	clean windows test-windows windows-package

all: build

# The packages of a set (scripts/install-deps.sh): building and running the program and its
# tools only (make build, make demo), or that and the test bench (every other target).
deps:
	@bash scripts/install-deps.sh build

deps-test:
	@bash scripts/install-deps.sh test

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKINFOLIO_WERROR=$(WERROR) >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps-test
	$(ASAN_CONFIGURE)
	cmake --build build-asan -j $(JOBS) --target all kinfolio_tests

test: build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The Windows programs, cross-built with mingw-w64: build-windows/kinfolio.exe and the tools.
windows: deps-test
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DKINFOLIO_WERROR=$(WERROR) >/dev/null
	cmake --build build-windows -j $(JOBS)

# The Windows installer and a zip of the same files (scripts/windows-package.sh):
# build-windows/package/kinfolio-VERSION-windows-x64.msi and .zip.
windows-package: windows
	bash scripts/windows-package.sh build-windows

# The test binary of the Windows build, run under wine by CTest, and the Linux build's tests
# of kinfolio.exe under wine in tmux (scripts/windows-tests.sh).
test-windows: windows build-asan
	cmake --build build-windows -j $(JOBS) --target kinfolio_tests
	bash scripts/windows-tests.sh build-windows $(JOBS) build-asan

demo: build
	bash scripts/demo.sh

# The programs and their manual pages under PREFIX (bin/, share/man/man1/), below DESTDIR.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package build/kinfolio_VERSION_ARCH.deb (installs into /usr), checked by lintian.
package: deps-test build
	cd build && cpack -G DEB >/dev/null
	lintian --fail-on error build/kinfolio_*.deb

bench: deps-test
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS) --target kinfolio-search_bench kinfolio-soundex_bench \
	  kinfolio-worksheets_bench kinfolio-print_bench kinfolio-export_bench kinfolio-site_bench \
	  kinfolio-import_bench
	./build/kinfolio-search_bench
	./build/kinfolio-soundex_bench
	./build/kinfolio-worksheets_bench
	./build/kinfolio-print_bench
	./build/kinfolio-export_bench
	./build/kinfolio-site_bench
	./build/kinfolio-import_bench

# Every fuzz target for 10 minutes (FUZZ_JOBS side by side, 4 unless set), in build-fuzz/.
fuzz: deps-test
	bash scripts/fuzz.sh 600

format: deps-test
	$(CLANG_FORMAT) -i $$(git ls-files '*.cpp' '*.h')

format-check: deps-test
	$(CLANG_FORMAT) --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

# clang-tidy 16 holds the naming rule and the anonymous namespaces (.clang-tidy) over the
# project's sources, read with the compile commands of build-asan (configured, not built).
tidy: deps-test
	$(ASAN_CONFIGURE)
	bash scripts/tidy.sh build-asan $(JOBS)

clean:
	rm -rf build build-asan build-windows build-fuzz
