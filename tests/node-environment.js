// Linked before the WebAssembly test program (emcc --pre-js). A module sees an environment of
// its own, not Node's: GoogleTest's variables (the shard that ctest asks a run for) are copied
// into it before main.
Module["preRun"] = [function () {
  if (typeof process != "object") return;
  for (var name in process.env) {
    if (name.startsWith("GTEST_")) ENV[name] = process.env[name];
  }
}];
