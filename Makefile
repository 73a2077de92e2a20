# Orvanel: `make run` builds and starts the hymnal, `make test` builds it, type-checks and lints the
# TypeScript, and runs every test suite.
# Each goal first installs what a fresh Debian 12 machine lacks for it (scripts/setup.sh): `make
# build` and `make run` what building and running need, `make package`, `make bench` and `make test`
# what those need besides.
#
# `make test-loaded` runs the same suites while stress-ng keeps every core but one busy
# (scripts/test-loaded.sh), to show that no test reads something before it has happened.
#
# `make reliability` runs RELIABILITY_TRIALS (20) trials of each case of the no-change-lost and
# two-launches suites and prints a table of the trials that kept their data.
#
# `make soak` uses the app for SOAK_MINUTES (30) in one run and prints what grew (bench/soak);
# SOAK_ACTIVITY=present (search, open, drag, collapse, settings, window, idle) runs one kind of use
# alone, and SOAK_IDLE_SECONDS=N reads memory through N seconds of idle after the last round.
#
# `make fuzz` runs the fuzz targets of the host's message parser and request paths (tests/fuzz) for
# FUZZ_SECONDS (60) each; `make test` runs them for a few seconds.
#
# CORPUS=/path/to/hymns.json compiles another hymn collection in place of data/hymns.json; CORPUS may
# also name a folder or a file of OpenLyrics, ChordPro or plain-text songs (see tools/import).

SHELL := /bin/bash
.DEFAULT_GOAL := build
# Reaches the document's build through the environment, never through a command line, so that any
# path (spaces, quotes) arrives as it was written.
CORPUS ?=
export CORPUS
RELIABILITY_TRIALS ?= 20
SOAK_MINUTES ?= 30
SOAK_ACTIVITY ?= all
SOAK_IDLE_SECONDS ?= 0
FUZZ_SECONDS ?= 60

.PHONY: setup build run test test-loaded bench package clean

# The task scripts/setup.sh prepares for: a goal's value holds for the build it depends on.
SETUP_TASK := build
package: SETUP_TASK := package
bench soak: SETUP_TASK := bench
test test-loaded reliability fuzz: SETUP_TASK := test

setup:
	@scripts/setup.sh $(SETUP_TASK)

# The window's document first: its build empties dist/, where the phone's documents go after it.
build: setup
	npx vite build
	npx vite build -c vite.remote.config.ts
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j$$(nproc)

# The check comes after the build so that `make run` without a display still leaves a fresh build.
run: build
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then echo "orvanel: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it under Xvfb instead: xvfb-run -a make run" >&2; exit 1; fi
	exec build/orvanel

test: build
	@scripts/test.sh

test-loaded: build
	@scripts/test-loaded.sh

# One table of every performance figure: launch and memory beside an empty WebKitGTK page and
# Chromium, keystroke and slide-step frames in the real web view, document sizes. Needs a display
# server only in the form of Xvfb, which it starts itself. RUNS=9 for more launches per subject.
bench: build
	node bench/harness/run.mjs

# build/orvanel_0.1.0_amd64.deb: the files `cmake --install` puts under /usr.
package: build
	cd build && cpack

clean:
	rm -rf build dist

.PHONY: reliability soak

reliability: build
	@results=$$(mktemp); status=0; \
	RELIABILITY_TRIALS=$(RELIABILITY_TRIALS) RELIABILITY_RESULTS=$$results \
	  npx vitest run --project window tests/window/reliability-durability.test.ts || status=$$?; \
	node tests/window/support/trial-table.mjs $$results; rm -f $$results; exit $$status

soak: build
	SOAK_MINUTES=$(SOAK_MINUTES) SOAK_ACTIVITY=$(SOAK_ACTIVITY) SOAK_IDLE_SECONDS=$(SOAK_IDLE_SECONDS) node bench/soak/run.mjs

.PHONY: fuzz

# Needs clang and the node that writes the seeds, not the product's build: the targets have a
# build directory of their own.
fuzz: setup
	tests/fuzz/fuzz.sh build build/fuzz
	tests/fuzz/fuzz.sh run build/fuzz $(FUZZ_SECONDS) host_message request_path
