# Pavlom: `make run` starts the program, `make test` builds and checks everything,
# `make install PREFIX=...` installs it, `make deb` makes a Debian package.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local
# what the program, its start directory and the installed files need, without the tests
PRODUCT    := pavlom run_dir install_files

.PHONY: all deps build configure run install deb deb-check motif-picture test test-asan \
        bench fuzz fuzz-short format format-check layer-check clean

all: build

deps:
	@tools/ensure-deps.sh test

configure:
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@tools/ensure-deps.sh run
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PRODUCT)
	cd $(BUILD)/run && ./pavlom

# DESTDIR=... stages the files under another root, as packagers do.
install:
	@tools/ensure-deps.sh run
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PRODUCT)
	cmake --install $(BUILD) --prefix $(PREFIX)

deb:
	@tools/ensure-deps.sh package
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/package/pavlom_*.deb

# the package's files and dependencies, and its program started once from a scratch root
deb-check: deb
	tools/check-deb.sh $(BUILD)/package/pavlom_*.deb

# the picture of the motif library in the README, made by the program headless
motif-picture: build
	tools/motif-picture.sh $(BUILD) docs/motifs.png

# the quick suite first, then the fuzz pass, then the suite again under ASan/UBSan
test: format-check layer-check build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-short
	@$(MAKE) --no-print-directory test-asan

test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPAVLOM_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD_ASAN) --output-on-failure -j $(JOBS) -LE no-sanitize

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

fuzz-build: deps
	@cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPAVLOM_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS)

# about 30 s per target
fuzz-short: fuzz-build
	@tools/run-fuzz.sh $(BUILD_FUZZ) 30

fuzz: fuzz-build
	@tools/run-fuzz.sh $(BUILD_FUZZ) 600

format:
	@find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# fails on the first file that clang-format would lay out otherwise
format-check: deps
	@find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

# every include follows src/layers.txt; no extern outside a header
layer-check:
	@tools/check-layers.sh

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
