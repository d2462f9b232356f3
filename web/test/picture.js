// A picture of the page as a phone shows it (360x760 CSS pixels, pixel ratio 1) in headless
// Chromium, taken when the game reaches a frame:
//   node picture.js <build/web> <query> <frame> <out.png>
// e.g. node web/test/picture.js build/web '?scene=1&level=5&seed=2&autoplay=1' 500 docs/browser.png
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn} = require('child_process');
const puppeteer = require('puppeteer-core');

const [root, query, frame, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node picture.js <build/web> <query> <frame> <out.png>');
  process.exit(2);
}

(async () => {
  const port = 18000 + Math.floor(Math.random() * 2000);
  const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'],
                       {cwd: path.resolve(root), stdio: 'ignore'});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gatecrash-picture-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio']});
  try {
    const page = await browser.newPage();
    await page.emulate({viewport: {width: 360, height: 760, deviceScaleFactor: 1, isMobile: true, hasTouch: true},
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});
    for (let tries = 0; ; ++tries) {  // until the server answers
      try {
        await page.goto(`http://127.0.0.1:${port}/${query}`, {waitUntil: 'load'});
        break;
      } catch (e) {
        if (tries > 50) throw e;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    // Asked once a second: software WebGL at this size draws a few frames a second.
    const t0 = Date.now();
    let at = 0;
    while (at < Number(frame)) {
      await new Promise((r) => setTimeout(r, 1000));
      at = await page.evaluate(() => (window.gatecrash && gatecrash.firstFrameMs() > 0 ? gatecrash.state({}).frame : 0));
    }
    console.log(`frame ${at} after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    await page.screenshot({path: out});
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch((e) => { console.error(e); process.exitCode = 1; });
