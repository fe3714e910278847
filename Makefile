# Top-level entry points. `make test` is what CI runs.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build lint test test-asan demo run install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Every tracked C++ file as .clang-format formats it; shellcheck over the
# shell scripts of scripts/ and bench/.
lint: deps
	@scripts/lint

test: lint build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

# The pixel-format table under AddressSanitizer: a build folder that compiles
# only ovelin-platform, ovelin-core and tests/sanitized (no editor, no
# benchmarks, no other tests), at -O1 with line tables only.
ASAN_DIR ?= build-asan
test-asan: deps
	@if [ ! -f $(ASAN_DIR)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_BUILD_TYPE=None \
	    -DCMAKE_CXX_FLAGS="-O1 -g1" -DOVELIN_SANITIZED_TESTS=ON -DOVELIN_BUILD_TESTS=OFF \
	    -DOVELIN_BUILD_BENCHMARKS=OFF; \
	fi
	cmake --build $(ASAN_DIR) -j $(JOBS) --target ovelin-sanitized-tests
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The sample photos through ovelin-batch with a layout that shows what it does.
DEMO_OUT ?= $(BUILD_DIR)/demo
demo: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target ovelin-batch
	@rm -rf $(DEMO_OUT)
	$(BUILD_DIR)/cli/ovelin-batch --out $(DEMO_OUT) --resize fit:2000x2000 --name "{name}-watermarked" \
	  --text "© 2025 Ovelin Samples" --font "Nimbus Sans:Bold" --stroke 30 --anchor bottom-right --height 4 --opacity 90 \
	  --text "{MODEL} · {FOCAL} mm · f/{FNUMBER} · {EXPOSURE} s · ISO {ISO} · {DATE}" \
	    --anchor bottom-right --offset 3,8 --height 2.5 --shadow 10,5 --opacity 90 \
	  --image resources/logo.png --anchor top-right --height 9 --opacity 85 \
	  resources/samples
	@echo "The watermarked photos are in $(abspath $(DEMO_OUT))"

# The editor on the sample photos with a built-in profile. Without a display
# it says so before building anything.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: there is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so the editor cannot open."; \
	  echo "make demo watermarks the sample photos headless and writes them to $(BUILD_DIR)/demo."; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory build
	$(BUILD_DIR)/app/ovelin --profile "Text & Image/Copyright Seal" resources/samples

# The installed layout under PREFIX (bin/, share/ovelin/, share/applications/, …).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package of the installed layout: $(BUILD_DIR)/ovelin_VERSION_ARCH.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB
	@echo "The package is $$(ls $(abspath $(BUILD_DIR))/ovelin_*.deb)"

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
