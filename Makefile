# ZADAzirodo: build, test and run. Everything lands under $(BUILD) and dist/.
BUILD ?= build
JOBS ?= $(shell nproc)
ARCHES := i686 x86_64
SETUP_STAMP := /var/lib/zadazirodo-setup/packages-v3
WINE_TEMPLATE ?= $(abspath $(BUILD))/wine/template
CMAKE_GEN := -G "Unix Makefiles"
MAKEFLAGS += --no-print-directory

.PHONY: package installer-screenshots screenshots all setup dist native windows test test-native test-wine run run-kyrcreg clean $(ARCHES:%=build-%) $(ARCHES:%=test-%) wine-template

all: dist

setup:
	@bash scripts/setup.sh

native: setup
	cmake -S . -B $(BUILD)/native $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/native -j$(JOBS)

# The decoders cross-built from Debian's sources; the script skips what is built already.
$(ARCHES:%=build-%): build-%: setup
	bash scripts/build-deps.sh $* $(BUILD)/deps
	cmake -S . -B $(BUILD)/$* $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/toolchain-$*.cmake) \
	    -DKYRC_DEPS_DIR=$(abspath $(BUILD)/deps/$*) \
	    -DKYRC_WINE_TEMPLATE=$(WINE_TEMPLATE) >/dev/null
	cmake --build $(BUILD)/$* -j$(JOBS)

windows: $(ARCHES:%=build-%)

dist: native windows
	bash scripts/dist.sh $(BUILD)

package: dist
	bash scripts/package.sh $(BUILD)

wine-template: setup
	bash scripts/wine-prefix.sh $(WINE_TEMPLATE)
	bash scripts/wine-prefix.sh $(WINE_TEMPLATE)-win32 win32

test: test-native test-wine

test-native: native
	cd $(BUILD)/native && ctest --output-on-failure -j$(JOBS)

# The Wine tests install the package too.
$(ARCHES:%=test-%): test-%: build-% wine-template package
	cd $(BUILD)/$* && ctest --output-on-failure -j$(JOBS)

test-wine: $(ARCHES:%=test-%)

run: build-i686 wine-template
	bash scripts/run-demo.sh $(BUILD)

run-kyrcreg: build-i686 wine-template
	bash scripts/run-kyrcreg.sh $(BUILD)

screenshots: build-i686 wine-template
	bash scripts/screenshots.sh $(BUILD)

installer-screenshots: package wine-template
	bash scripts/installer-screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) dist
