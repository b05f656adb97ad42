// The test programs see the environment node runs in (ctest's ENVIRONMENT,
// GoogleTest's shard variables), as a native program would; emscripten
// otherwise gives a program a made-up one.
Module['preRun'] = [function () { Object.assign(ENV, process.env); }];
