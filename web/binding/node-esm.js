// Node runs the loader as an ES module, where __dirname is not defined; the
// loader names the .wasm's folder with it at start. dyeloom-api.mjs hands
// node the .wasm's bytes itself, so the folder is never used.
var __dirname = '';
