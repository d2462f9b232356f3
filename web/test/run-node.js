// Runs a browser-build program (the game or a test) under node, with a host directory mounted
// at /host so that its outputs (state dumps) land outside the program's own memory filesystem.
//   [GATECRASH_SOURCE_DIR=<tree>] node run-node.js <program.js> <host-dir> [args...]
'use strict';
const path = require('path');
const [programArg, hostArg, ...args] = process.argv.slice(2);
const program = path.resolve(programArg), hostDir = path.resolve(hostArg);
// The packed assets are found next to the program.
process.chdir(path.dirname(program));
globalThis.Module = {
  arguments: args,
  locateFile: (file) => path.join(path.dirname(path.resolve(program)), file),
  preRun: [() => {
    const {FS, ENV} = globalThis.Module;
    // The program sees only the environment it is given (the tests pick SDL's dummy audio).
    if (ENV && process.env.SDL_AUDIODRIVER) ENV.SDL_AUDIODRIVER = process.env.SDL_AUDIODRIVER;
    FS.mkdir('/host');
    FS.mount(FS.filesystems.NODEFS, {root: hostDir}, '/host');
    // Tests read fixtures from the source tree by its own path.
    const source = process.env.GATECRASH_SOURCE_DIR;
    if (source) {
      FS.mkdirTree(source);
      FS.mount(FS.filesystems.NODEFS, {root: source}, source);
    }
  }],
  onExit: (code) => { process.exitCode = code; },
};
// Run in the global scope, where the program's `var Module` is the object above.
globalThis.require = require;
globalThis.__filename = program;
globalThis.__dirname = path.dirname(program);
require('vm').runInThisContext(require('fs').readFileSync(program, 'utf8'), {filename: program});
