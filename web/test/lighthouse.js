// Lighthouse (mobile) on the browser build, served as `make web-play` serves it, in Debian's
// Chromium: accessibility and best practices held to their bars; the first download's size and
// the time to the first frame of the game on an emulated slow 4G line reported, not held.
//   node lighthouse.js <build/web> [report-dir]
// Timing is reported only: the machine running it decides how fast a frame is drawn.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serveBuild} = require('./game-page');

const root = path.resolve(process.argv[2] || 'build/web');
const out = path.resolve(process.argv[3] || path.join(root, '..', 'web-test'));
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
const BARS = {accessibility: 95, 'best-practices': 100};
// Lighthouse's slow 4G: 150 ms round trips, 1.6 Mbit/s down, 750 kbit/s up.
const SLOW_4G = {offline: false, latency: 150, downloadThroughput: 1.6 * 1024 * 1024 / 8 * 0.9,
  uploadThroughput: 750 * 1024 / 8 * 0.9};

// A first visit (empty cache) on slow 4G: the bytes that came over the wire and when the
// loading screen and the game's first frame showed; then the same for a repeat visit.
async function firstVisit(base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gatecrash-lh-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, userDataDir: profile, args: ARGS});
  try {
    const page = await browser.newPage();
    await page.emulate({viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(base + '?dpr=1', {waitUntil: 'domcontentloaded', timeout: 300000});
    await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: 300000, polling: 200});
    const t = await page.evaluate(() => ({
      firstFrameMs: Math.round(gatecrash.firstFrameMs()),
      nameShownMs: Math.round((performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || 0),
    }));
    const downloadKb = Math.round(bytes / 1000);
    // The repeat visit, on the same slow line: the offline cache serves the build.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
      {timeout: 300000, polling: 200});
    bytes = 0;
    await page.reload({waitUntil: 'domcontentloaded', timeout: 300000});
    await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: 300000, polling: 50});
    const repeatFirstFrameMs = Math.round(await page.evaluate(() => gatecrash.firstFrameMs()));
    return {...t, downloadKb, repeatFirstFrameMs, repeatKb: Math.round(bytes / 1000)};
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

(async () => {
  fs.mkdirSync(out, {recursive: true});
  const {server, port} = await serveBuild(root);
  const base = `http://127.0.0.1:${port}/`;
  let failed = false;
  try {
    const visit = await firstVisit(base);
    console.log(`first visit on slow 4G: ${visit.downloadKb} kB over the wire, the name on screen after ` +
      `${visit.nameShownMs} ms, the game's first frame after ${visit.firstFrameMs} ms; a repeat visit: ` +
      `${visit.repeatKb} kB over the wire, the first frame after ${visit.repeatFirstFrameMs} ms`);

    const {default: lighthouse} = await import('lighthouse');
    const {launch} = await import('chrome-launcher');
    const chrome = await launch({chromePath: CHROMIUM, chromeFlags: ['--headless=new', ...ARGS]});
    try {
      const result = await lighthouse(base, {port: chrome.port, output: 'html', logLevel: 'error',
        onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo']});
      fs.writeFileSync(path.join(out, 'lighthouse.html'), result.report);
      const lhr = result.lhr;
      const scores = Object.fromEntries(Object.entries(lhr.categories).map(([k, c]) => [k, Math.round(c.score * 100)]));
      console.log('lighthouse (mobile, simulated slow 4G): ' + Object.entries(scores).map(([k, v]) => `${k} ${v}`).join(', '));
      for (const [k, bar] of Object.entries(BARS)) {
        if (scores[k] >= bar) continue;
        failed = true;
        const misses = lhr.categories[k].auditRefs.map((r) => lhr.audits[r.id])
          .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual');
        console.log(`FAIL ${k} ${scores[k]} < ${bar}: ` + misses.map((a) => `${a.id} (${a.title})`).join('; '));
      }
      const m = (id) => lhr.audits[id] && lhr.audits[id].displayValue;
      console.log(`   first contentful paint ${m('first-contentful-paint')}, total byte weight ${m('total-byte-weight')}`);
      fs.writeFileSync(path.join(out, 'first-visit.json'), JSON.stringify({...visit, lighthouse: scores}) + '\n');
    } finally {
      await chrome.kill();
    }
  } finally {
    server.kill();
  }
  assert.ok(!failed, 'a Lighthouse category below its bar');
})().catch((e) => { console.error(e.message || e); process.exitCode = 1; });
