# The two commands of the README: `make play` and `make test`. Everything else is a helper.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: setup configure build play test bench fuzz soak clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/vantrel $(ARGS)

# Every test, then the short soak and a short fuzz run of each reader under ASan and UBSan (a
# clang tree in build/asan; skipped with a message where clang or its fuzzer runtime is missing).
test: build
	@scripts/run-tests $(BUILD)
	@JOBS=$(JOBS) scripts/soak short
	@JOBS=$(JOBS) scripts/fuzz $(or $(FUZZ_SECONDS),5) $(or $(FUZZ_PARALLEL),4)

# Longer runs: `make fuzz FUZZ_SECONDS=3600` (each target, four at once), `make soak`.
fuzz: setup
	@JOBS=$(JOBS) scripts/fuzz $(or $(FUZZ_SECONDS),600) $(or $(FUZZ_PARALLEL),4)

soak: setup
	@JOBS=$(JOBS) scripts/soak long

bench: build
	$(BUILD)/bench/vantrel_bench $(ARGS)

clean:
	rm -rf build
