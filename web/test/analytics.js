// The browser build served by the real collector, in headless Chromium as a phone: the game asks
// before sharing, a finger says yes, the daily board comes by fetch (and stays when offline), the
// bot's levels reach the collector by fetch, what is left unsent when the page goes away arrives
// by the pagehide beacon, and a link that names another collector is asked about again (the bot
// says no) and sends nothing anywhere.
//   node analytics.js <gatecrash-collector> <build/web> [screenshot-dir]
// Waits are counted in game frames or on the collector's store; the wall-clock limits only end
// a broken run.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {CEILING, state, until, press, startCollector} = require('./game-page');

const binary = path.resolve(process.argv[2] || 'build/release/gatecrash-collector');
const root = path.resolve(process.argv[3] || 'build/web');
const shots = path.resolve(process.argv[4] || 'build/web-test');
const PHONE = {width: 180, height: 320, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const TOKEN = 'e'.repeat(64);
fs.mkdirSync(shots, {recursive: true});

async function toPage(page, x, y) {
  return page.evaluate((x, y) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = gatecrash.state({});
    return {x: r.left + x * r.width / s.width, y: r.top + (s.height - y) * r.height / s.height};
  }, x, y);
}
// The collector's rows of one install: seq, status, level, platform (through the sqlite3 tool).
function stored(db, install) {
  const out = execFileSync('sqlite3', ['-readonly', db,
    `SELECT seq, status, level, platform FROM events WHERE install = '${install.replace(/[^0-9a-f]/g, '')}' ORDER BY seq`]);
  return String(out).trim().split('\n').filter(Boolean);
}
async function eventually(test, what) {
  const end = Date.now() + CEILING;
  while (!(await test())) {
    if (Date.now() > end) throw new Error('waiting for ' + what);
    await new Promise((r) => setTimeout(r, 20));  // a poll of another process's store
  }
}

(async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'gc-analytics-'));
  const db = path.join(tmp, 'collector.sqlite');
  const {process: collector, port: started} = startCollector(binary, ['--db', `sqlite:${db}`, '--read-token', TOKEN,
                                                                      '--web', root]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gc-analytics-chromium-'));
  let browser;
  const results = [];
  try {
    const port = await started;
    const base = `http://127.0.0.1:${port}/`;
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio']});
    const page = await browser.newPage();
    await page.emulate({viewport: PHONE,
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    const open = async (query) => {
      await page.goto(base + query, {waitUntil: 'load'});
      await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
    };
    const check = async (name, body) => {
      try {
        await body();
        results.push(['ok  ', name]);
      } catch (e) {
        results.push(['FAIL', name + '\n     ' + (e.stack || e)]);
      }
    };
    let install = '';

    await check('served by the collector, the game asks once and a tap on YES is kept', async () => {
      await open('?scene=1');
      const q = {active: ['Canvas/consentPanel'], stored: ['app.analyticsConsent'], locate: ['Canvas/consentPanel/Card/Yes']};
      let s = await until(page, q, (s) => s.active['Canvas/consentPanel'], 'the question');
      s = await until(page, q, `((f) => (s) => s.frame >= f)(${s.frame + 10})`, 'the card drawn');
      await page.screenshot({path: path.join(shots, 'consent.png')});
      const [x, y] = s.locate['Canvas/consentPanel/Card/Yes'];
      await press(page, await toPage(page, x, y));
      s = await until(page, q, (s) => s.stored['app.analyticsConsent'] === 1 && !s.active['Canvas/consentPanel'], 'the answer');
      // The answer's save to IndexedDB done before the reload (a reload mid-save keeps the last one).
      await page.waitForFunction(() => { const st = gatecrash.store(); return st.saved === st.changes && !st.saving; },
        {timeout: CEILING, polling: 'raf'});
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      s = await until(page, {...q, active: ['Canvas/gameReady', 'Canvas/loadingUI', 'Canvas/consentPanel']},
        (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen again');
      s = await until(page, q, `((f) => (s) => s.frame >= f)(${s.frame + 30})`, 'thirty frames');
      assert.strictEqual(s.active['Canvas/consentPanel'], false, 'asked again');
      assert.deepStrictEqual(errors, []);
    });

    await check('the daily board comes by fetch, and offline the board it last had shows, said to be offline', async () => {
      await open('?scene=1');
      const b = 'Canvas/daily/BoardPanel/Card/';
      const text = (n) => [b + n, 'UiText', 'text'];
      const q = {active: ['Canvas/gameReady', 'Canvas/loadingUI', 'Canvas/daily/BoardPanel'],
                 fields: [text('Status'), text('YouRow/You'), text('Date')]};
      const tap = async (target) => {
        const s = await until(page, {locate: [target], active: [target]}, `(s) => s.active[${JSON.stringify(target)}]`, target);
        const [x, y] = s.locate[target];
        await press(page, await toPage(page, x, y));
      };
      await until(page, q, (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'], 'the start screen');
      await tap('Canvas/gameReady/DailyOpen');
      await tap('Canvas/daily/Panel/Card/Board');
      const status = b + 'Status.UiText.text';
      let s = await until(page, q, `(s) => s.fields[${JSON.stringify(status)}] === '0 PLAYERS'`, 'the board');
      assert.strictEqual(s.fields[b + 'YouRow/You.UiText.text'], 'YOU ARE NOT ON THE BOARD YET');
      assert.match(s.fields[b + 'Date.UiText.text'], /^\d{4}-\d{2}-\d{2}$/);
      // The collector gone (one where nothing listens): after a reload the view shows what came.
      await page.waitForFunction(() => { const st = gatecrash.store(); return st.saved === st.changes && !st.saving; },
        {timeout: CEILING, polling: 'raf'});
      await open('?scene=1&analytics=' + encodeURIComponent('http://127.0.0.1:9'));
      await tap('Canvas/consentPanel/Card/Yes');  // another address is asked about again
      await until(page, {...q, active: [...q.active, 'Canvas/consentPanel']},
        (s) => s.active['Canvas/gameReady'] && !s.active['Canvas/loadingUI'] && !s.active['Canvas/consentPanel'],
        'the start screen again');
      await tap('Canvas/gameReady/DailyOpen');
      await tap('Canvas/daily/Panel/Card/Board');
      s = await until(page, q, `(s) => s.fields[${JSON.stringify(status)}].startsWith('OFFLINE')`, 'the board offline');
      assert.match(s.fields[status], /^OFFLINE {2}- {2}0 PLAYERS AT \d\d:\d\d UTC$/);
      assert.strictEqual(s.fields[b + 'YouRow/You.UiText.text'], 'YOU ARE NOT ON THE BOARD YET');
      await page.screenshot({path: path.join(shots, 'daily-board-offline.png')});
      // The yes back with the collector serving the page, for the checks below.
      await page.waitForFunction(() => { const st = gatecrash.store(); return st.saved === st.changes && !st.saving; },
        {timeout: CEILING, polling: 'raf'});
      await open('?scene=1');
      await tap('Canvas/consentPanel/Card/Yes');
      await until(page, {stored: ['app.analyticsConsent'], active: ['Canvas/consentPanel']},
        (s) => s.stored['app.analyticsConsent'] === 1 && !s.active['Canvas/consentPanel'], 'the yes again');
      await page.waitForFunction(() => { const st = gatecrash.store(); return st.saved === st.changes && !st.saving; },
        {timeout: CEILING, polling: 'raf'});
    });

    await check('the bot\'s levels reach the collector by fetch, each once, as platform web', async () => {
      await open('?scene=1&autoplay=1');
      const s = await until(page, {outbox: true}, (s) => s.outbox && s.outbox.last >= 2 && s.outbox.delivered === s.outbox.last,
        'two events delivered');
      install = s.outbox.install;
      const rows = stored(db, install);
      assert.ok(rows.length >= s.outbox.last, `${rows.length} rows stored`);
      rows.slice(0, s.outbox.last).forEach((r, i) => assert.match(r, new RegExp(`^${i + 1}\\|(start|complete|fail)\\|\\d+\\|web$`)));
    });

    await check('what is unsent when the page goes away arrives by the beacon', async () => {
      // Every fetch fails from now on (as with no network); the beacon alone gets through.
      await page.setRequestInterception(true);
      const kinds = [];
      page.on('request', (r) => {
        if (!r.url().endsWith('/v1/events')) return r.continue();
        // A beacon goes as text/plain; the game's fetch as application/json.
        const beacon = String(r.headers()['content-type']).startsWith('text/plain');
        kinds.push(beacon ? 'beacon' : r.resourceType());
        return beacon ? r.continue() : r.abort('internetdisconnected');
      });
      const s = await until(page, {outbox: true}, `((d) => (s) => s.outbox.last >= d + 1 && s.outbox.delivered <= d)(${
        (await state(page, {outbox: true})).outbox.delivered})`, 'an event unsent');
      const last = (await state(page, {outbox: true})).outbox.last;
      assert.ok(last >= s.outbox.last);
      await page.goto('about:blank');
      await eventually(() => stored(db, install).length >= last, `the collector to hold ${last} events`);
      assert.ok(kinds.includes('beacon'), `no beacon among ${kinds}`);
      const rows = stored(db, install);
      rows.forEach((r, i) => assert.ok(r.startsWith(`${i + 1}|`), `row ${i + 1}: ${r}`));
    });

    await check('a link naming another collector asks again, nothing goes there, and the no holds for all', async () => {
      const tab = await browser.newPage();
      await tab.emulate({viewport: PHONE});
      const sent = [];
      tab.on('request', (r) => { if (r.url().endsWith('/v1/events')) sent.push(r.url()); });
      const before = stored(db, install).length;
      const go = async (query) => {
        await tab.goto(base + query, {waitUntil: 'load'});
        await tab.waitForFunction(() => window.gatecrash && gatecrash.firstFrameMs() > 0, {timeout: CEILING});
      };
      // The link also tries to store a yes for its own address: ?set= leaves the analytics keys alone.
      const other = encodeURIComponent('http://127.0.0.1:9');
      await go(`?scene=1&autoplay=1&analytics=${other}/&set=app.analyticsConsent=int:1&set=app.analyticsConsentUrl=string:${other}`);
      // The bot, shown the question, says no; then it plays on and its events are recorded.
      let s = await until(tab, {stored: ['app.analyticsConsent'], outbox: true},
        (s) => s.stored['app.analyticsConsent'] === 2 && s.outbox && s.outbox.last >= 1, 'the bot\'s no and an event');
      s = await until(tab, {outbox: true}, `((l) => (s) => s.outbox.last >= l + 1)(${s.outbox.last})`, 'another event');
      assert.deepStrictEqual(sent, [], 'sent to another collector');
      // Back on the collector's own page: the no covers it too.
      await go('?scene=1&autoplay=1');
      s = await until(tab, {outbox: true}, (s) => s.outbox && s.outbox.last >= 1, 'the game');
      s = await until(tab, {outbox: true}, `((l) => (s) => s.outbox.last >= l + 2)(${s.outbox.last})`, 'two more events');
      assert.deepStrictEqual(sent, [], 'sent after a no');
      assert.strictEqual(stored(db, install).length, before);
      await tab.close();
    });
  } catch (e) {
    results.push(['FAIL', String(e.stack || e)]);
  } finally {
    if (browser) await browser.close();
    collector.kill('SIGTERM');
    fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(tmp, {recursive: true, force: true});
  }
  for (const [result, name] of results) console.log(`${result} ${name}`);
  process.exitCode = results.length === 5 && results.every((r) => r[0] === 'ok  ') ? 0 : 1;
})().catch((e) => { console.error(e); process.exitCode = 1; });
