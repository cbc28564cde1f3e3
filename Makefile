# The two commands of the README: `make play` and `make test`. Everything else is a helper.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: setup configure build play test bench clean

setup:
	@scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/vantrel $(ARGS)

test: build
	@scripts/run-tests $(BUILD)

bench: build
	$(BUILD)/bench/vantrel_bench $(ARGS)

clean:
	rm -rf build
