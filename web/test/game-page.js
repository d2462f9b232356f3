// Helpers the browser checks share: the game's state through the page, and the page's server
// and a collector, each started on a port the system picks.
const {spawn} = require('child_process');
const path = require('path');

const CEILING = Number(process.env.WEB_TEST_CEILING_MS) || 180000;

const state = (page, q) => page.evaluate((q) => gatecrash.state(q), q);

// Waits for a condition on the state, checked once per game frame.
async function until(page, q, test, what) {
  const fn = `(() => { const s = gatecrash.state(${JSON.stringify(q)}); return (${test})(s); })()`;
  try {
    await page.waitForFunction(fn, {timeout: CEILING, polling: 'raf'});
  } catch (e) {
    throw new Error(`waiting for ${what}: ${e.message}; last state ${JSON.stringify(await state(page, q))}`);
  }
  return state(page, q);
}

// A finger's press at page point `at`, held for two of the game's frames counted from when the
// touch has landed (a loaded machine may run many frames between a state read and the touch), or
// until the game's clock starts over, as a new daily try's does.
async function press(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  const down = (await state(page, {})).frame;
  await until(page, {}, `((f) => (s) => s.frame >= f + 2 || s.frame < f)(${down})`, 'two frames');
  await page.touchscreen.touchEnd();
}

// Starts the collector with `args` (listening on 127.0.0.1:0) and gives the process and the
// port it printed.
function startCollector(binary, args) {
  const process = spawn(binary, [...args, '--listen', '127.0.0.1:0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const port = new Promise((resolve, reject) => {
    let out = '';
    process.stdout.on('data', (c) => {
      out += c;
      const m = out.match(/collector: http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    process.on('exit', () => reject(new Error('the collector did not start')));
  });
  return {process, port};
}

// Serves the browser build in `root` as `make web-play` does (precompressed files, cache headers)
// and gives the process and the port it printed once it listens.
function serveBuild(root) {
  const server = spawn(path.join(__dirname, '..', '..', 'scripts', 'web', 'serve'), [root, '--port', '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (c) => {
      out += c;
      const m = out.match(/serving http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({server, port: Number(m[1])});
    });
    server.on('error', reject);
    server.on('exit', () => reject(new Error('the server of the page did not start')));
  });
}

module.exports = {CEILING, state, until, press, startCollector, serveBuild};
