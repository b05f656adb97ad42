# The environment every WebAssembly build step runs in. Sourced by
# scripts/web-libs.sh and scripts/web.sh.

# Emscripten's own JavaScript tools take their modules (acorn) from Debian's
# folder, which a node installed from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Its system libraries come prebuilt; a frozen cache makes one it would have
# to build (or fetch) an error instead.
export EM_FROZEN_CACHE=1

# How a WebAssembly program runs on this machine, for CMake's checks and the
# tests. The loader would fetch its .wasm by path when node offers fetch:
# node is told to read it from disk instead.
DYELOOM_WASM_NODE="$(command -v node);--no-experimental-fetch"
export DYELOOM_WASM_NODE
