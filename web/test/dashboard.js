// The collector's dashboard in headless Chromium: a known set of events in, the funnel drawn.
//   node dashboard.js <gatecrash-collector> [screenshot-dir]
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const puppeteer = require('puppeteer-core');
const {CEILING, startCollector} = require('./game-page');

const binary = path.resolve(process.argv[2] || 'build/release/gatecrash-collector');
const shots = path.resolve(process.argv[3] || 'build/web-test');
const TOKEN = 'f'.repeat(64);
fs.mkdirSync(shots, {recursive: true});

function request(port, method, url, body, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({host: '127.0.0.1', port, method, path: url,
                              headers: {'Content-Type': 'application/json', ...headers}}, (res) => {
      let data = '';
      res.on('data', (c) => { data += c; });
      res.on('end', () => resolve({status: res.statusCode, body: data}));
    });
    req.on('error', reject);
    if (body) req.write(body);
    req.end();
  });
}

// Installs and their tries: a level string per install, each try 'c' (complete) or 'f' (fail).
// Levels 1..6; 5 is a boss that most fail. As in the game, level 1 reports no start.
const PLAYERS = [
  ['c', 'c', 'c', 'c', 'fffc', 'c'],
  ['c', 'c', 'fc', 'c', 'ff'],
  ['c', 'fc', 'c', 'c', 'fffff'],
  ['c', 'c'],
  ['fc'],
  ['f'],
];

function batches() {
  return PLAYERS.map((levels, i) => {
    const events = [];
    let seq = 0;
    levels.forEach((tries, li) => {
      for (const t of tries) {
        if (li > 0) events.push({seq: ++seq, utc: '2027-01-03T10:00:00.000Z', status: 'start', name: String(li + 1)});
        events.push({seq: ++seq, utc: '2027-01-03T10:01:00.000Z', status: t === 'c' ? 'complete' : 'fail', name: String(li + 1)});
      }
    });
    return {install: (i + 1).toString(16).padStart(32, '0'), build: '0.1.0', platform: 'web', events};
  });
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'gc-dashboard-'));
  const {process: collector, port: started} = startCollector(binary, ['--db', `sqlite:${tmp}/c.sqlite`, '--read-token', TOKEN]);
  let browser;
  let profile;
  try {
    const port = await started;
    for (const b of batches()) {
      const r = await request(port, 'POST', '/v1/events', JSON.stringify(b));
      assert.strictEqual(r.status, 200, r.body);
    }
    // One event outside the range asked for below.
    const late = {install: 'a'.repeat(32), build: '0.1.0', platform: 'web',
                  events: [{seq: 1, utc: '2027-01-04T09:00:00.000Z', status: 'fail', name: '1'}]};
    assert.strictEqual((await request(port, 'POST', '/v1/events', JSON.stringify(late))).status, 200);

    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gc-dashboard-chromium-'));
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
      args: ['--no-sandbox']});
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 1100});
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
    const base = `http://127.0.0.1:${port}`;

    // Without the token: no dashboard, no data.
    const refused = await page.goto(`${base}/dashboard`);
    assert.strictEqual(refused.status(), 401);
    errors.length = 0;

    await page.goto(`${base}/dashboard?token=${TOKEN}`, {waitUntil: 'load'});
    assert.strictEqual(new URL(page.url()).search, '', 'the token left the address');
    await page.waitForFunction(() => window.dashboard && dashboard.ready, {timeout: CEILING});
    const drawn = () => page.evaluate(() => ({
      labels: dashboard.reach.data.labels,
      reached: dashboard.reach.data.datasets[0].data,
      completed: dashboard.reach.data.datasets[1].data,
      colours: dashboard.reach.data.datasets[0].backgroundColor,
      failRate: dashboard.difficulty.data.datasets[0].data,
      tries: dashboard.difficulty.data.datasets[1].data,
      rows: [...document.querySelectorAll('#levels tbody tr')].map((tr) => [...tr.cells].map((c) => c.textContent)),
      status: document.getElementById('status').textContent,
      tokenVisible: document.cookie.includes('gc_read'),
    }));
    let d = await drawn();
    assert.deepStrictEqual(d.labels, ['1', '2', '3', '4', '5 boss', '6']);
    assert.deepStrictEqual(d.reached, [7, 4, 3, 3, 3, 1]);
    assert.deepStrictEqual(d.completed, [5, 4, 3, 3, 1, 1]);
    assert.strictEqual(d.colours[4], '#ff6b6b');
    assert.notStrictEqual(d.colours[3], '#ff6b6b');
    // Level 5: 11 starts, 10 fails, 1 completion.
    assert.strictEqual(d.failRate[4], 100 * 10 / 11);
    assert.strictEqual(d.tries[4], 11);
    assert.deepStrictEqual(d.rows[4], ['5 boss', '3', '1', '3', '11.00', '90.9 %', '66.7 %']);
    assert.deepStrictEqual(d.rows[0].slice(-1), ['42.9 %']);  // 7 reached level 1, 4 level 2
    assert.strictEqual(d.tokenVisible, false, 'the page\'s scripts cannot read the token');
    const reach = await page.$('#reach');
    await page.screenshot({path: path.join(shots, 'dashboard.png'), fullPage: true});
    // The chart painted: the canvas holds more than its background.
    const inked = await page.evaluate(() => {
      const c = document.getElementById('reach');
      const px = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 3; i < px.length; i += 4) if (px[i] > 0) n++;
      return n / (c.width * c.height);
    });
    assert.ok(inked > 0.02, `the funnel chart is nearly empty (${inked})`);
    assert.ok(reach);

    // A date range: the day of the late event alone.
    await page.evaluate(() => { document.getElementById('from').value = '2027-01-04'; document.getElementById('to').value = '2027-01-04'; });
    await page.click('#range button[type=submit]');
    await page.waitForFunction(() => dashboard.ready && dashboard.funnel.from === '2027-01-04', {timeout: CEILING});
    d = await drawn();
    assert.deepStrictEqual(d.labels, ['1']);
    assert.deepStrictEqual(d.reached, [1]);
    assert.match(d.status, /2027-01-04 to 2027-01-04/);
    assert.deepStrictEqual(errors, []);
    console.log('ok   dashboard: the funnel of a known data set drawn, range and token hold; dashboard.png');
  } finally {
    if (browser) await browser.close();
    collector.kill('SIGTERM');
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
    fs.rmSync(tmp, {recursive: true, force: true});
  }
}

main().catch((e) => { console.error('FAIL dashboard:', e.message); process.exit(1); });
