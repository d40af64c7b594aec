# The two commands of the README: `make run` and `make test`.
# Both install the Debian packages that are missing first (through sudo when
# not root), then configure and build with CMake.

PACKAGES := cmake g++ make pkg-config python3 \
	libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
	fonts-quicksand libsimpleini-dev libgtest-dev libgmock-dev libbenchmark-dev clang
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test deps build build-test fuzz fuzz-build fuzz-run fuzz-check bench soak screenshots contact-sheet clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	./build/tolva

build-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test: build-test fuzz-build
	ctest --preset asan -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-check

# libFuzzer, under ASan and UBSan: each target for FUZZ_SECONDS from a new random seed, growing the
# corpus in build/fuzz/corpus/.
FUZZ_SECONDS ?= 300
FUZZ_SEED ?= 0
FUZZ_TARGETS := fuzz_ini fuzz_ini_roundtrip fuzz_script
# make test: the same targets for a fixed number of inputs from a fixed seed and the checked-in corpus
# alone, so that it runs the same inputs on every machine (about 12 s each). Comparisons are not traced
# there, nor the corpus reloaded: both bring in addresses and timing, which would change the inputs.
FUZZ_CHECK_RUNS := fuzz_ini:30000 fuzz_ini_roundtrip:15000 fuzz_script:400

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	$(MAKE) --no-print-directory fuzz-run

fuzz-run:
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) \
	    -max_len=4096 -seed=$(FUZZ_SEED) -print_final_stats=1 -artifact_prefix=build/fuzz/$$t- \
	    build/fuzz/corpus/$$t fuzz/corpus/$$t 2>build/fuzz/$$t.log || { tail -40 build/fuzz/$$t.log; exit 1; }; \
	  grep -E "stat::number_of_executed_units|Done" build/fuzz/$$t.log; \
	done

fuzz-check:
	@for tr in $(FUZZ_CHECK_RUNS); do t=$${tr%%:*}; runs=$${tr##*:}; \
	  rm -rf build/fuzz/check/$$t && mkdir -p build/fuzz/check/$$t; \
	  echo "== $$t, $$runs inputs"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/fuzz/fuzz/$$t -runs=$$runs \
	    -use_cmp=0 -reload=0 -max_len=4096 -seed=1 -print_final_stats=1 -artifact_prefix=build/fuzz/$$t- \
	    build/fuzz/check/$$t fuzz/corpus/$$t 2>build/fuzz/$$t.log || { tail -40 build/fuzz/$$t.log; exit 1; }; \
	  grep -E "stat::number_of_executed_units|Done" build/fuzz/$$t.log; \
	done

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/tolva_bench --benchmark_out=build/bench.json --benchmark_out_format=json

# Ten million random events on an optimised build, memory at start and end.
soak: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./build/bench/bench/tolva_soak $(SOAK_EVENTS)

# A screenshot of every page and window, from an empty save folder, into build/screenshots/.
screenshots: build
	rm -rf build/screenshots && mkdir -p build/screenshots
	cd build/screenshots && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ../tolva --headless \
	  --save-dir saves --script ../../tools/screenshots.tolva
	@echo "Screenshots in build/screenshots/"

# Every image and frame, labelled, in build/contact-sheet.png.
contact-sheet: build
	SDL_VIDEODRIVER=dummy ./build/contact_sheet assets build/contact-sheet.png --scale 0.5
	@echo "Contact sheet in build/contact-sheet.png"

clean:
	rm -rf build
