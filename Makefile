# Front door of the project. `make demo` and `make test` do all set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)

.PHONY: all deps build build-asan test demo bench format clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKINFOLIO_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)

test: build-asan
	cd build-asan && ctest --output-on-failure -j $(JOBS)

demo: build
	bash scripts/demo.sh

bench: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS) --target kinfolio-search_bench
	./build/kinfolio-search_bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan
