// The browser build in Debian's Chromium, headless (SwiftShader WebGL2), as a phone with touch:
//   node browser.js <build/web> [screenshot-dir]
// Waits are counted in game frames; the wall-clock limits are only there to end a broken run.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {state, until, press, serveBuild} = require('./game-page');

const root = path.resolve(process.argv[2] || 'build/web');
const shots = path.resolve(process.argv[3] || path.join(root, '..', 'web-test'));
const CEILING = Number(process.env.WEB_TEST_CEILING_MS) || 180000;  // per wait, a broken run only
const PHONE = {width: 180, height: 320, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
// Real phone shapes: a 20:9 phone (bars above and below the 9:16 picture) and a small 9:16 one.
// Drawn at a pixel ratio of 0.5 (?dpr=0.5): CSS sizes are what is measured, and SwiftShader's
// frames stay cheap.
const PHONES = [
  {name: '412x915', viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true}},
  {name: '360x640', viewport: {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
];
const UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36';
fs.mkdirSync(shots, {recursive: true});

async function open(browser, url, errors, page, viewport) {
  page = page || await browser.newPage();
  await page.emulate({viewport: viewport || PHONE, userAgent: UA});
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
  return page;
}

// Page pixels (CSS, origin top-left) of a point in picture pixels (origin bottom-left): the
// canvas fills the page, the picture lies in it where "picture" says.
async function toPage(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const [px, py] = gatecrash.state({}).picture;
    return {x: r.left + (px + x) * r.width / c.width, y: r.top + (c.height - (py + y)) * r.height / c.height};
  }, x, y);
}
// CSS pixels per canvas pixel.
const cssPerPixel = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  return c.getBoundingClientRect().width / c.width;
});
// Waits n game frames.
async function frames(page, n) {
  const f = (await state(page, {})).frame;
  return until(page, {}, `((f) => (s) => s.frame >= f)(${f + n})`, `${n} frames`);
}

// Waits until every change the game reported is in a completed save.
const saved = (page) => page.waitForFunction(() => {
  const s = gatecrash.store();
  return s.changes > 0 && s.saved === s.changes;
}, {timeout: CEILING, polling: 'raf'});
// Kills the tab's renderer: no pagehide, no unload, nothing of the page runs again.
async function crash(page) {
  const gone = new Promise((resolve) => page.once('error', resolve));
  const cdp = await page.createCDPSession();
  cdp.send('Page.crash').catch(() => {});
  await gone;
  await page.close().catch(() => {});
}
// On the start screen: taps the power upgrade and waits until it has been paid for.
async function buyPower(page) {
  const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI'], stored: ['Coin'], locate: ['Canvas/increments/Power']};
  const shown = await until(page, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'],
    'the start screen');
  // The shop slides in (half a second).
  const s = await until(page, q, `((f) => (s) => s.frame >= f)(${shown.frame + 60})`, 'the shop in place');
  const [x, y] = s.locate['Canvas/increments/Power'];
  await press(page, await toPage(page, x, y));  // held for two frames, as a finger does
  const after = await until(page, q, `((c) => (s) => s.stored.Coin < c)(${s.stored.Coin})`, 'the purchase');
  return [s.stored.Coin, after.stored.Coin];
}

// Taps the UI element at `path` once it is shown, held for two frames as a finger does.
async function tapUi(page, path, what) {
  const q = {active: [path], locate: [path]};
  const s = await until(page, q, `((p) => (s) => s.active[p])(${JSON.stringify(path)})`, what);
  const [x, y] = s.locate[path];
  await press(page, await toPage(page, x, y));
}

// A settings file as a WAL-mode build leaves it while running: the rows only in its -wal.
function walSave(values) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gatecrash-wal-'));
  const py = `
import os, sqlite3, sys, json
con = sqlite3.connect(sys.argv[1] + '/settings.sqlite', isolation_level=None)
con.execute('PRAGMA journal_mode=WAL')
con.execute('PRAGMA wal_autocheckpoint=0')
con.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN ('int','float','string')), value)")
for k, v in json.loads(sys.argv[2]).items():
    con.execute("INSERT INTO settings VALUES(?, 'int', ?)", (k, v))
os._exit(0)  # no close: a close would fold the WAL into the file
`;
  require('child_process').execFileSync('python3', ['-c', py, dir, JSON.stringify(values)]);
  const files = {};
  for (const name of fs.readdirSync(dir)) files[name] = Array.from(fs.readFileSync(path.join(dir, name)));
  fs.rmSync(dir, {recursive: true, force: true});
  assert.ok(files['settings.sqlite-wal'], 'no WAL was left');
  return files;
}

const results = [];
async function check(name, body) {
  const t0 = Date.now();
  try {
    await body();
    results.push([name, 'ok', Date.now() - t0]);
  } catch (e) {
    results.push([name, 'FAILED: ' + (e.stack || e), Date.now() - t0]);
  }
}

(async () => {
  let {server, port} = await serveBuild(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gatecrash-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio']});
  const base = `http://127.0.0.1:${port}/`;
  const errors = [];
  let page;
  const figures = {};
  try {
    await check('loads with no console error and draws the start screen after the intro', async () => {
      const t0 = Date.now();
      page = await open(browser, base + '?seed=3', errors);
      figures.firstFrameMs = Math.round(await page.evaluate(() => gatecrash.firstFrameMs()));
      figures.loadToFirstFrameWallMs = Date.now() - t0;
      // The start-up scene plays the intro, then loads the game scene, whose level-1 loading
      // overlay goes before the start screen takes a tap.
      const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI']};
      await until(page, q, (s) => s.scene === 1 && s.active['Canvas/loadingUI'], 'the level-1 loading overlay');
      const s = await until(page, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'],
        'the start screen');
      assert.ok(s.frame > 0);
      await until(page, {}, `((f) => (s) => s.frame >= f)(${s.frame + 20})`, 'twenty more frames');
      const colours = await page.evaluate(() => gatecrash.colours());
      await page.screenshot({path: path.join(shots, 'start-screen.png')});
      assert.ok(colours > 20, `the start screen has only ${colours} colours`);
      assert.deepStrictEqual(errors, []);
    });

    await check('a tap starts the level and a held touch fires', async () => {
      const tap = (await state(page, {locate: ['Canvas/gameReady/TapArea']})).locate['Canvas/gameReady/TapArea'];
      assert.ok(tap, 'no tap area on the start screen');
      const at = await toPage(page, tap[0], tap[1]);
      await page.touchscreen.tap(at.x, at.y);  // down and up within one frame
      const q = {fields: [['Player', 'PlayerManager', 'isStart']], count: ['Bullet(Clone)']};
      let s = await until(page, q, (s) => s.fields['Player.PlayerManager.isStart'] === true, 'the level to start');
      const before = s.count['Bullet(Clone)'];  // the starting tap may fire one shot
      const q2 = {count: ['Bullet(Clone)']};
      const hold = await toPage(page, s.width * 0.5, s.height * 0.2);
      await page.touchscreen.touchStart(hold.x, hold.y);
      // Within two seconds of game time (fire rate 0.5 s) the held touch fires a new shot.
      s = await until(page, q2, `((f, n) => (s) => s.count['Bullet(Clone)'] > n || s.frame > f)(${s.frame + 120}, ${before})`,
        'a shot while holding');
      await page.screenshot({path: path.join(shots, 'playing.png')});
      await page.touchscreen.touchEnd();
      assert.ok(s.count['Bullet(Clone)'] > before, 'holding the touch fired nothing');
    });

    await check('a hidden tab advances nothing; back mid-level, the pause screen shows', async () => {
      const hide = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await hide(true);
      const before = (await state(page, {})).frame;
      // Thirty of the browser's animation frames pass with no game frame.
      await page.evaluate(() => new Promise((done) => {
        let n = 0;
        const tick = () => (++n >= 30 ? done() : requestAnimationFrame(tick));
        requestAnimationFrame(tick);
      }));
      assert.strictEqual((await state(page, {})).frame, before);
      await hide(false);
      const s = await until(page, {active: ['Canvas/levelPaused']}, `((f) => (s) => s.frame > f)(${before + 5})`,
        'frames after showing the tab');
      assert.strictEqual(s.active['Canvas/levelPaused'], true, 'no pause screen after coming back');
      assert.strictEqual(s.timeScale, 0);
    });

    await check('a reload keeps the coins and level stored before it', async () => {
      await page.close();
      page = await open(browser, base + '?set=Coin=int:37&set=levelCount=int:3', errors);
      assert.ok(await page.evaluate(() => gatecrash.persistent()), 'IndexedDB was not used');
      await saved(page);
      await page.goto(base, {waitUntil: 'load'});
      await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      const s = await until(page, {stored: ['Coin', 'levelCount']}, (s) => s.frame > 2, 'the reloaded game');
      assert.strictEqual(s.stored.Coin, 37);
      assert.strictEqual(s.stored.levelCount, 3);
    });

    await check('settings changed on the settings screen are kept across a reload', async () => {
      await page.close();
      page = await open(browser, base + '?scene=1&set=levelCount=int:2', errors);
      await until(page, {active: ['Canvas/gameReady']}, (s) => s.active['Canvas/gameReady'], 'the start screen');
      await tapUi(page, 'Canvas/gameReady/Settings', 'the settings button');
      const rows = 'Canvas/Menus/settingsPanel/Card/';
      await tapUi(page, rows + 'musicRow/Switch', 'the music switch');
      await tapUi(page, rows + 'motionRow/Switch', 'the reduce motion switch');
      const keys = {stored: ['app.music', 'app.reduceMotion']};
      await until(page, keys, (s) => s.stored['app.music'] === 0 && s.stored['app.reduceMotion'] === 1, 'the switches stored');
      await saved(page);
      await page.goto(base + '?scene=1', {waitUntil: 'load'});
      await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      const s = await until(page, keys, (s) => s.frame > 2, 'the reloaded game');
      assert.strictEqual(s.stored['app.music'], 0);
      assert.strictEqual(s.stored['app.reduceMotion'], 1);
    });

    await check('a purchase is saved as it commits and kept when the tab is killed right after', async () => {
      await page.close();
      page = await open(browser, base + '?scene=1&set=Coin=int:5000&set=levelCount=int:2', errors);
      await saved(page);
      const before = await page.evaluate(() => gatecrash.store());
      const [, coins] = await buyPower(page);
      // Started with the commit, not on a timer: by the time the change shows, its save is under
      // way or done.
      const now = await page.evaluate(() => gatecrash.store());
      assert.ok(now.changes > before.changes, 'the purchase reported no change');
      assert.ok(now.saving || now.saved === now.changes, `no save under way: ${JSON.stringify(now)}`);
      await saved(page);
      await crash(page);
      page = await open(browser, base + '?scene=1', errors);
      const s = await until(page, {stored: ['Coin']}, (s) => s.frame > 2, 'the game after the crash');
      assert.strictEqual(s.stored.Coin, coins);
    });

    await check('a save cut off midway leaves the previous save whole', async () => {
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      // The next save fails at the settings file, when it has cleared the stored files and
      // written others: nothing of it may land.
      await page.evaluate(() => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (value, key) {
          if (!String(key).endsWith('/settings.sqlite')) return put.call(this, value, key);
          IDBObjectStore.prototype.put = put;
          throw new DOMException('the disk is full', 'QuotaExceededError');
        };
      });
      const [coins, spent] = await buyPower(page);
      assert.ok(spent < coins);
      await page.waitForFunction(() => !gatecrash.store().saving, {timeout: CEILING, polling: 'raf'});
      const st = await page.evaluate(() => gatecrash.store());
      assert.ok(st.saved < st.changes, `the cut save counts as saved: ${JSON.stringify(st)}`);
      assert.ok(lines.some((l) => l.startsWith('storage: cannot save progress')), lines.join('\n'));
      await crash(page);
      const reopened = [];
      page = await browser.newPage();
      page.on('console', (m) => reopened.push(m.text()));
      page = await open(browser, base + '?scene=1', errors, page);
      const s = await until(page, {stored: ['Coin']}, (s) => s.frame > 2, 'the game after the crash');
      assert.strictEqual(s.stored.Coin, coins);
      // Whole files: none was found damaged and moved aside.
      assert.deepStrictEqual(reopened.filter((l) => l.startsWith('store:')), []);
    });

    await check('after a failed save the page opens IndexedDB again and saves the next change', async () => {
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      // The next save is refused and the connection closed, as Chromium does when the disk is full.
      await page.evaluate(() => {
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function () {
          IDBDatabase.prototype.transaction = transaction;
          this.close();
          throw new DOMException('the disk is full', 'QuotaExceededError');
        };
      });
      await buyPower(page);
      await page.waitForFunction(() => !gatecrash.store().saving, {timeout: CEILING, polling: 'raf'});
      const st = await page.evaluate(() => gatecrash.store());
      assert.ok(st.saved < st.changes, `the refused save counts as saved: ${JSON.stringify(st)}`);
      const [, coins] = await buyPower(page);
      await saved(page);
      assert.ok(lines.includes('storage: progress saved to IndexedDB again'), lines.join('\n'));
      await crash(page);
      page = await open(browser, base + '?scene=1', errors);
      const s = await until(page, {stored: ['Coin']}, (s) => s.frame > 2, 'the game after the crash');
      assert.strictEqual(s.stored.Coin, coins);
    });

    await check('a second tab offers to take over; the tab taken over saves nothing more', async () => {
      // `page` plays; a second tab of the site waits with the offer and runs no game meanwhile.
      const second = await browser.newPage();
      await second.emulate({viewport: PHONE});
      second.on('pageerror', (e) => errors.push(e.message));
      await second.goto(base + '?scene=1', {waitUntil: 'load'});
      await second.waitForSelector('#play-here', {visible: true, timeout: CEILING});
      assert.strictEqual(await second.evaluate(() => gatecrash.firstFrameMs()), 0, 'the second tab started a game');
      await second.screenshot({path: path.join(shots, 'second-tab.png')});
      await page.bringToFront();
      const [, coins] = await buyPower(page);
      await saved(page);
      await second.bringToFront();
      await second.click('#play-here');
      await second.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      let s = await until(second, {stored: ['Coin']}, (s) => s.frame > 2, 'the game in the second tab');
      assert.strictEqual(s.stored.Coin, coins, 'the second tab has not the first one\'s purchase');
      await page.waitForFunction(() => document.getElementById('message').textContent.includes('another tab now'),
        {timeout: CEILING});
      assert.strictEqual(await page.evaluate(() => gatecrash.persistent()), false);
      await page.screenshot({path: path.join(shots, 'taken-over.png')});
      const [, after] = await buyPower(second);
      await saved(second);
      await page.close();  // the first tab's leaving saves nothing over it
      await crash(second);
      page = await open(browser, base + '?scene=1', errors);
      s = await until(page, {stored: ['Coin']}, (s) => s.frame > 2, 'the game after both tabs');
      assert.strictEqual(s.stored.Coin, after);
    });

    await check('a save left by an earlier build, its commits still in the WAL, loads and stays', async () => {
      const files = walSave({Coin: 77, levelCount: 4});
      const ctx = await browser.createBrowserContext();  // storage of its own
      try {
        let p = await ctx.newPage();
        // Same origin, no game: the save as IDBFS stored it (a key per path).
        await p.goto(base + 'manifest.webmanifest');
        await p.evaluate((files) => new Promise((resolve, reject) => {
          const req = indexedDB.open('/data', 21);
          req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
          req.onerror = () => reject(req.error);
          req.onsuccess = () => {
            const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
            const store = tx.objectStore('FILE_DATA');
            store.put({timestamp: new Date(), mode: 0o40777}, '/data/gatecrash');
            for (const [name, bytes] of Object.entries(files)) {
              store.put({timestamp: new Date(), mode: 0o100666, contents: Uint8Array.from(bytes)}, '/data/gatecrash/' + name);
            }
            tx.oncomplete = () => { req.result.close(); resolve(); };
            tx.onerror = () => reject(tx.error);
          };
        }), files);
        const lines = [];
        p.on('console', (m) => lines.push(m.text()));
        p = await open(ctx, base + '?scene=1', errors, p);
        let s = await until(p, {stored: ['Coin', 'levelCount']}, (s) => s.frame > 2, 'the game on the old save');
        assert.deepStrictEqual(s.stored, {Coin: 77, levelCount: 4});
        await saved(p);
        await crash(p);
        p = await open(ctx, base + '?scene=1', errors);
        s = await until(p, {stored: ['Coin', 'levelCount']}, (s) => s.frame > 2, 'the game after the crash');
        assert.deepStrictEqual(s.stored, {Coin: 77, levelCount: 4});
        assert.deepStrictEqual(lines.filter((l) => l.startsWith('store:')), []);
      } finally {
        await ctx.close();
      }
    });

    await check('without IndexedDB the game plays on, its progress kept in memory', async () => {
      const lines = [];
      const p = await browser.newPage();
      await p.emulate({viewport: PHONE});
      await p.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', {value: undefined}); });
      p.on('console', (m) => lines.push(m.text()));
      p.on('pageerror', (e) => errors.push(e.message));
      await p.goto(base + '?scene=1&set=Coin=int:5', {waitUntil: 'load'});
      await p.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      const s = await until(p, {stored: ['Coin']}, (s) => s.frame > 30, 'frames without IndexedDB');
      assert.strictEqual(s.stored.Coin, 5);
      assert.strictEqual(await p.evaluate(() => gatecrash.persistent()), false);
      assert.strictEqual(lines.filter((l) => l.startsWith('storage:')).length, 1, lines.join('\n'));
      await p.close();
    });

    await check('the daily card plays today\'s challenge; SHARE records the try again and saves the clip', async () => {
      const ctx = await browser.createBrowserContext();  // its own storage: the game tab plays on
      const p = await ctx.newPage();
      try {
      await p.emulate({viewport: PHONE, userAgent: UA});
      p.on('pageerror', (e) => errors.push(e.message));
      const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'gatecrash-clip-'));
      const cdp = await browser.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, browserContextId: ctx.id});
      await p.goto(base + '?scene=1&level=3&dpr=0.5', {waitUntil: 'load'});
      await p.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      await tapUi(p, 'Canvas/gameReady/DailyOpen', 'the DAILY button');
      // The try runs on a clock of its own, started when PLAY is let go: its start screen is the one
      // shown once the clock has gone back (the main game's, behind the card, has a tap area too).
      await p.evaluate(() => {
        window.clockRestarts = 0;
        let last = -1;
        const watch = () => {
          const f = gatecrash.state({}).frame;
          if (f < last) ++window.clockRestarts;
          last = f;
          requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
      });
      await tapUi(p, 'Canvas/daily/Panel/Card/Play', 'the card\'s PLAY');
      await until(p, {active: ['Canvas/gameReady/TapArea']},
        `(s) => window.clockRestarts > 0 && s.active['Canvas/gameReady/TapArea']`, 'the daily try');
      await tapUi(p, 'Canvas/gameReady/TapArea', 'the daily try\'s start screen');
      await tapUi(p, 'Canvas/failPanel/Share', 'SHARE on the fail panel (a try that never fires is lost)');
      // The try is shown again while the canvas is recorded; then the page offers the clip.
      await p.waitForFunction(() => getComputedStyle(document.getElementById('clip')).display === 'block',
                              {timeout: CEILING, polling: 'raf'});
      const label = await p.evaluate(() => document.getElementById('clip').textContent);
      assert.ok(label === 'SAVE CLIP' || label === 'SHARE CLIP', label);
      if (label === 'SAVE CLIP') {
        await p.click('#clip');
        await p.waitForFunction(() => true);
        const t0 = Date.now();
        let files = [];
        while (Date.now() - t0 < CEILING && !(files = fs.readdirSync(downloads)).some((f) => /^gatecrash-daily-.*\.(webm|mp4)$/.test(f)))
          await new Promise((r) => setTimeout(r, 100));
        const clip = files.find((f) => /^gatecrash-daily-/.test(f));
        assert.ok(clip, 'no clip saved: ' + files.join(', '));
        assert.ok(fs.statSync(path.join(downloads, clip)).size > 1000, 'the clip is empty');
      }
      fs.rmSync(downloads, {recursive: true, force: true});
      } finally {
        await ctx.close();
      }
    });

    await check('?bench=1 times each frame call of its run and gives the memory', async () => {
      const ctx = await browser.createBrowserContext();  // its own storage: the game tab plays on
      const p = await open(ctx, base + '?bench=1&frames=90&scene=1&mute=1', errors);
      await p.waitForFunction(() => gatecrash.bench() !== null, {timeout: CEILING, polling: 'raf'});
      const b = await p.evaluate(() => gatecrash.bench());
      assert.strictEqual(b.frames, 90);
      for (const k of ['callMs', 'engineMs', 'drawMs']) {
        const f = b[k];
        assert.ok(f.mean > 0 && f.p99 <= f.worst && f.mean <= f.worst && f.worstLate <= f.worst, `${k} ${JSON.stringify(f)}`);
      }
      // Each figure is a part of the one before it.
      assert.ok(b.drawMs.mean <= b.engineMs.mean && b.engineMs.mean <= b.callMs.mean, JSON.stringify(b));
      assert.ok(b.heapMb > 0 && b.heapMb <= b.heapPeakMb && b.heapPeakMb < b.wasmMb, JSON.stringify(b));
      await ctx.close();
    });

    for (const phone of PHONES) {
      await check(`on a ${phone.name} phone every button is thumb-sized, a tap low down starts the level, a drag from a bar steers`, async () => {
        // A storage of its own: in the game's storage a second tab would only offer to take over.
        const ctx = await browser.createBrowserContext();
        const p = await open(ctx, base + '?scene=1&dpr=0.5&set=levelCount=int:2&set=Coin=int:0', errors, null, phone.viewport);
        try {
          const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI'], buttons: true};
          const shown = await until(p, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen');
          await until(p, {}, `((f) => (s) => s.frame >= f)(${shown.frame + 60})`, 'the shop in place');
          const k = await cssPerPixel(p);
          const small = [];
          const measure = async () => {
            const s = await state(p, {buttons: true});
            const [, , pw, ph] = s.picture;
            let n = 0;
            for (const [name, [x, y, w, h]] of Object.entries(s.buttons)) {
              if (x + w <= 0 || y + h <= 0 || x >= pw || y >= ph) continue;  // slid out of view
              n++;
              if (Math.min(w, h) * k < 44) small.push(`${name}: ${(w * k).toFixed(1)} x ${(h * k).toFixed(1)} CSS px`);
            }
            return n;
          };
          assert.ok(await measure() >= 6, 'the HUD, the shop and READY are on screen');
          const fs = await p.evaluate(() => {
            const b = document.getElementById('fullscreen').getBoundingClientRect();
            return b.width && [b.width, b.height];
          });
          if (fs && Math.min(...fs) < 44) small.push(`fullscreen: ${fs.join(' x ')} CSS px`);

          // A tap 6 px above the screen's bottom edge (on the bar below the picture when there is one).
          const vh = phone.viewport.height;
          await p.touchscreen.tap(phone.viewport.width * 0.5, vh - 6);
          await until(p, {fields: [['Player', 'PlayerManager', 'isStart']]},
            (s) => s.fields['Player.PlayerManager.isStart'] === true, 'the level to start from a tap low down');

          // A drag that starts on the bottom bar (or the bottom edge) steers.
          const x0 = (await state(p, {positions: ['Player']})).positions.Player;
          await p.touchscreen.touchStart(phone.viewport.width * 0.6, vh - 4);
          await frames(p, 2);
          for (let i = 1; i <= 10; i++) {
            await p.touchscreen.touchMove(phone.viewport.width * (0.6 - 0.03 * i), vh - 4);
            await frames(p, 1);
          }
          await p.touchscreen.touchEnd();
          const x1 = (await state(p, {positions: ['Player']})).positions.Player;
          assert.ok(x1[0] < x0[0] - 0.5, `the drag from the bottom edge did not steer: ${x0} -> ${x1}`);

          // The pause screen's button too.
          const pause = (await state(p, {locate: ['Canvas/inGame/TopBar/Pause']})).locate['Canvas/inGame/TopBar/Pause'];
          const at = await toPage(p, pause[0], pause[1]);
          await p.touchscreen.tap(at.x, at.y);
          await until(p, {active: ['Canvas/levelPaused']}, (s) => s.active['Canvas/levelPaused'], 'the pause screen');
          await measure();
          await p.screenshot({path: path.join(shots, `phone-${phone.name}-paused.png`)});
          assert.deepStrictEqual(small, [], 'buttons under 44 CSS px');
        } finally {
          await ctx.close();
        }
      });
    }

    await check('a first-time player sees the hints until steering and firing, and never after a reload', async () => {
      const ctx = await browser.createBrowserContext();  // a first visit: storage of its own
      try {
        const v = PHONES[0].viewport;
        let p = await open(ctx, base + '?scene=1&dpr=0.5', errors, null, v);
        const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI', 'Canvas/inGame/Hints']};
        await until(p, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen');
        await p.touchscreen.tap(v.width * 0.5, v.height * 0.7);
        await until(p, q, (s) => s.active['Canvas/inGame/Hints'], 'the hints');
        await p.screenshot({path: path.join(shots, 'hints.png')});
        await p.touchscreen.touchStart(v.width * 0.5, v.height * 0.75);
        for (let i = 1; i <= 12; i++) {
          await p.touchscreen.touchMove(v.width * (0.5 - 0.025 * i), v.height * 0.75);
          await frames(p, 1);
        }
        await p.touchscreen.touchEnd();
        await until(p, q, (s) => !s.active['Canvas/inGame/Hints'], 'the hints gone after steering and firing');
        await saved(p);
        await p.goto(base + '?scene=1&dpr=0.5', {waitUntil: 'load'});
        await p.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
        await until(p, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen again');
        await p.touchscreen.tap(v.width * 0.5, v.height * 0.7);
        const s = await until(p, {fields: [['Player', 'PlayerManager', 'isStart']], active: ['Canvas/inGame/Hints']},
          (s) => s.fields['Player.PlayerManager.isStart'] === true, 'the level after the reload');
        await frames(p, 10);
        assert.strictEqual((await state(p, {active: ['Canvas/inGame/Hints']})).active['Canvas/inGame/Hints'], false,
          'the hints came back after a reload');
        assert.ok(s.frame > 0);
      } finally {
        await ctx.close();
      }
    });

    await check('a phone turned sideways shows the turn card over the paused game', async () => {
      const ctx = await browser.createBrowserContext();  // a storage of its own, as above
      const p = await open(ctx, base + '?scene=1&dpr=0.5&set=levelCount=int:2', errors, null, PHONES[0].viewport);
      try {
        const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI', 'Canvas/levelPaused']};
        await until(p, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen');
        await frames(p, 60);  // the shop slides in
        const ready = (await state(p, {locate: ['Canvas/increments/Ready']})).locate['Canvas/increments/Ready'];
        const at = await toPage(p, ready[0], ready[1]);
        await p.touchscreen.tap(at.x, at.y);
        await until(p, {fields: [['Player', 'PlayerManager', 'isStart']]}, (s) => s.fields['Player.PlayerManager.isStart'], 'the level');
        const v = PHONES[0].viewport;
        await p.setViewport({...v, width: v.height, height: v.width, isLandscape: true});
        await p.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none', {timeout: CEILING});
        const before = (await state(p, {})).frame;
        await p.evaluate(() => new Promise((done) => {
          let n = 0;
          const tick = () => (++n >= 20 ? done() : requestAnimationFrame(tick));
          requestAnimationFrame(tick);
        }));
        assert.strictEqual((await state(p, {})).frame, before, 'the game ran on behind the card');
        await p.screenshot({path: path.join(shots, 'phone-landscape.png')});
        await p.setViewport(v);
        await p.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none', {timeout: CEILING});
        const s = await until(p, q, `((f) => (s) => s.frame > f)(${before + 5})`, 'frames after turning back');
        assert.ok(s.active['Canvas/levelPaused'], 'turned back mid-level, the pause screen shows');
      } finally {
        await ctx.close();
      }
    });

    await check('with the server gone after a first visit, a reload still starts the game', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: CEILING});
      server.kill();
      await new Promise((r) => server.on('exit', r));
      server = null;
      await page.setOfflineMode(true);
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      await until(page, {}, (s) => s.frame > 30, 'frames while offline');
    });
  } finally {
    await browser.close();
    if (server) server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  for (const [name, result, ms] of results) console.log(`${result === 'ok' ? 'ok  ' : 'FAIL'} ${name} (${ms} ms)${result === 'ok' ? '' : '\n     ' + result}`);
  if (errors.length) console.log('console errors:\n  ' + errors.join('\n  '));
  console.log(`first drawn frame ${figures.firstFrameMs} ms after navigation (wall ${figures.loadToFirstFrameWallMs} ms)`);
  fs.writeFileSync(path.join(shots, 'figures.json'), JSON.stringify(figures) + '\n');
  process.exitCode = results.every((r) => r[1] === 'ok') ? 0 : 1;
})().catch((e) => { console.error(e); process.exitCode = 1; });
