// The page around the game: sizing the canvas, the loading screen, options from the URL,
// stored progress on IndexedDB, hidden-tab pause, the landscape card, full screen, the
// offline cache, and where level statistics go.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.querySelector('#bar div');
  const loaded = document.getElementById('loaded');
  const message = document.getElementById('message');
  const fullscreen = document.getElementById('fullscreen');
  const turn = document.getElementById('turn');
  const query = new URLSearchParams(location.search);
  const DATA = '/data';

  function show(text) {
    loading.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    show('Gatecrash needs WebGL2, which this browser does not offer. ' +
         'Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.');
    return;
  }

  // The canvas fills the screen; the game draws its 9:16 picture inside it, clear of the
  // safe-area insets (a notch, rounded corners), and fills the bars from the picture's edges.
  // Pixels at the device's pixel ratio, capped (2 by default, ?dpr= to change) so a 3x phone
  // screen does not draw nine times the pixels.
  const dprCap = Math.max(0.25, Number(query.get('dpr')) || 2);
  const insetProbe = document.getElementById('insets');
  function layout() {
    const ratio = Math.min(window.devicePixelRatio || 1, dprCap);
    const vw = window.innerWidth, vh = window.innerHeight;
    const cs = getComputedStyle(insetProbe);
    const px = (v) => parseFloat(v) || 0;
    const ix = Math.max(px(cs.paddingLeft), px(cs.paddingRight));
    const iy = Math.max(px(cs.paddingTop), px(cs.paddingBottom));
    return [Math.max(2, Math.round(vw * ratio)), Math.max(2, Math.round(vh * ratio)),
      Math.round(ix * ratio), Math.round(iy * ratio)];
  }
  let size = layout();

  // Options from the query string, as on the command line: ?seed=7&scene=1&level=3&mute=1&autoplay=1.
  const args = ['--width', String(size[0]), '--height', String(size[1]), '--data-dir', DATA + '/gatecrash'];
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('scene')) args.push('--scene', query.get('scene'));
  if (query.has('level')) args.push('--level', query.get('level'));
  if (query.get('mute') === '1') args.push('--mute');
  if (query.get('autoplay') === '1') args.push('--autoplay');
  // The console shows the game's warnings and errors; ?verbose=1 shows every line it logs.
  if (query.get('verbose') === '1') args.push('--verbose');
  // Stored values as a previous run would have left them: ?set=Coin=int:25 (as --set). Never the
  // analytics keys: only the player answers for sharing, and a link must not answer for them.
  for (const v of query.getAll('set')) if (!/^app\.analytics/.test(v)) args.push('--set', v);

  // Level statistics go to the collector that serves this page (its files carry
  // X-Gatecrash-Collector), or to the one named by ?analytics=URL; the game asks the player
  // before anything is sent. The answer comes before the game starts (a run dependency); a page
  // served by anything else, or offline, has no collector, and nothing is asked then. A HEAD of a
  // file the page has: no server answers it with an error, and the offline cache leaves it alone.
  // An address the game would refuse is left out rather than stopping the game.
  function collectorAddress(text) {
    try {
      const u = new URL(text);
      return u.protocol === 'http:' || u.protocol === 'https:' ? u.origin + u.pathname.replace(/\/+$/, '') : '';
    } catch (e) { return ''; }
  }
  const collector = query.has('analytics') ? Promise.resolve(collectorAddress(query.get('analytics')))
    : !navigator.onLine ? Promise.resolve('')
    : fetch('manifest.webmanifest', {method: 'HEAD', cache: 'no-store'})
      .then((r) => (r.ok && r.headers.get('X-Gatecrash-Collector') === '1' ? location.origin : ''), () => '');
  let collectorKnown = false;
  collector.then((url) => {
    collectorKnown = true;
    if (url) args.push('--analytics-url', url);
  });
  function waitForCollector() {
    if (collectorKnown) return;
    Module.addRunDependency('collector');
    collector.then(() => Module.removeRunDependency('collector'));
  }
  // ?bench=1: the bot plays ?frames= frames (600), each frame call into the game timed;
  // gatecrash.bench() has the figures once the run has ended.
  const bench = query.get('bench') === '1' ? {frames: Math.max(1, Number(query.get('frames')) || 600),
    call: [], engine: [], draw: [], memory: null, heapPeakMb: 0, result: null} : null;
  if (bench) {
    if (!args.includes('--autoplay')) args.push('--autoplay');
    args.push('--frames', String(bench.frames));
  }
  function benchFrame(frame, t) {
    bench.call.push(t.callMs);
    bench.engine.push(t.engineMs);
    bench.draw.push(t.drawMs);
    if (frame % 60 === 0 || frame === bench.frames) {
      bench.memory = window.gatecrash.state({memory: true}).memory;
      bench.heapPeakMb = Math.max(bench.heapPeakMb, bench.memory.heapMb);
    }
  }
  // Mean, 99th percentile (the least time that many frames stay within), worst, and worst after
  // the first second (60 frames), as the desktop's --bench gives them.
  function figures(ms) {
    const sorted = ms.slice().sort((a, b) => a - b), n = ms.length;
    const sum = ms.reduce((a, b) => a + b, 0);
    return {mean: n ? sum / n : 0, p99: n ? sorted[Math.min(n - 1, Math.ceil(n * 0.99) - 1)] : 0,
      worst: n ? sorted[n - 1] : 0, worstLate: Math.max(0, ...ms.slice(60))};
  }
  function benchEnded() {
    bench.result = {frames: bench.call.length, callMs: figures(bench.call), engineMs: figures(bench.engine),
      drawMs: figures(bench.draw), heapMb: bench.memory && bench.memory.heapMb, heapPeakMb: bench.heapPeakMb,
      wasmMb: bench.memory && bench.memory.wasmMb};
    console.log('bench ' + JSON.stringify(bench.result));
  }

  // Stored progress: the data folder is loaded from IndexedDB before the first frame and saved
  // back whole after each change the game reports (Module.gcStoreChanged: a store file committed,
  // was made or moved aside), as soon as that call into the game returns. One save is one
  // IndexedDB transaction that replaces every stored file, so a tab killed at any moment leaves
  // the last completed save or the new one, each whole (the game's files use a rollback journal
  // here: a file is complete after each commit). The saves keep the layout Emscripten's IDBFS
  // loads (a key per path). Without IndexedDB the game plays on with a store in memory.
  const store = {persistent: false, db: null, changes: 0, savedChanges: 0, saving: false, again: false,
    queued: false, failing: false, reopening: false};
  // Every folder and file under the mount at this moment, as IDBFS keeps them.
  function storeEntries() {
    const FS = Module.FS, entries = [];
    (function walk(dir) {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const p = dir + '/' + name, st = FS.stat(p);
        if (FS.isDir(st.mode)) {
          entries.push([p, {timestamp: st.mtime, mode: st.mode}]);
          walk(p);
        } else if (FS.isFile(st.mode)) {
          entries.push([p, {timestamp: st.mtime, mode: st.mode, contents: FS.readFile(p)}]);
        }
      }
    })(DATA);
    return entries;
  }
  function saveFailed(why) {
    // The changes stay unsaved: the next change or hiding the page tries again, on a connection
    // opened anew (after a failed write, a full disk, Chromium closes the one it had).
    if (!store.failing) console.warn('storage: cannot save progress to IndexedDB (' + why + ')');
    store.failing = true;
    dropConnection();
  }
  function dropConnection() {
    if (!store.db) return;
    try { store.db.close(); } catch (ignored) { /* closed already */ }
    store.db = null;
    delete Module.FS.filesystems.IDBFS.dbs[DATA];
  }
  function useConnection(db) {
    store.db = db;
    // The browser may close it by itself (the disk, the user clearing the site's data).
    db.onclose = () => { if (store.db === db) dropConnection(); };
  }
  function reopenThenSave() {
    if (store.reopening) return;
    store.reopening = true;
    Module.FS.filesystems.IDBFS.getDB(DATA, (e, db) => {
      store.reopening = false;
      if (e) { saveFailed(e); return; }
      useConnection(db);
      saveStore();
    });
  }
  function saveStore() {
    store.queued = false;
    if (!store.persistent) return;
    // IndexedDB runs one save after the other anyway: changes made meanwhile (coins picked up in
    // quick succession) go together in the next save, started as this one ends.
    if (store.saving) { store.again = true; return; }
    if (!store.db) { reopenThenSave(); return; }
    const upTo = store.changes;
    let tx;
    try {
      const entries = storeEntries();
      const IDBFS = Module.FS.filesystems.IDBFS;
      // Strict: the save is on disk, not only in the browser's memory, when it reports done.
      tx = store.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', {durability: 'strict'});
      const files = tx.objectStore(IDBFS.DB_STORE_NAME);
      files.clear();
      for (const [key, entry] of entries) files.put(entry, key);
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) { /* already over */ }
      saveFailed(e);
      return;
    }
    store.saving = true;
    const ended = () => {
      store.saving = false;
      if (store.again) { store.again = false; saveStore(); }
    };
    tx.oncomplete = () => {
      store.savedChanges = upTo;
      if (store.failing && store.savedChanges === store.changes) {
        store.failing = false;
        console.log('storage: progress saved to IndexedDB again');
      }
      ended();
    };
    tx.onabort = () => { saveFailed(tx.error || 'aborted'); ended(); };
  }
  function storeChanged() {
    store.changes++;
    if (!store.queued) { store.queued = true; queueMicrotask(saveStore); }
  }
  function saveIfBehind() {
    if (store.savedChanges < store.changes && !store.queued) saveStore();
  }
  function mountStore() {
    const FS = Module.FS;
    FS.mkdir(DATA);
    function inMemory(why) {
      try { FS.unmount(DATA); } catch (e) { /* was never mounted */ }
      console.warn('storage: ' + why + '; progress is kept for this visit only');
    }
    if (typeof indexedDB === 'undefined') { inMemory('no IndexedDB'); return; }
    try {
      FS.mount(FS.filesystems.IDBFS, {}, DATA);
    } catch (e) { inMemory('IndexedDB unavailable (' + e + ')'); return; }
    Module.addRunDependency('store');
    FS.syncfs(true, (err) => {
      if (!err) {
        // The connection the load opened, kept by IDBFS.
        FS.filesystems.IDBFS.getDB(DATA, (e, db) => { err = e; if (db) useConnection(db); });
      }
      if (err) inMemory('IndexedDB unavailable (' + err + ')');
      else store.persistent = true;
      Module.removeRunDependency('store');
    });
  }

  let hidden = false;
  let takenOver = false;  // another tab plays now: this one stays stopped
  function setHidden(on) {
    if (takenOver) on = true;
    if (on === hidden) return;
    hidden = on;
    if (Module._gc_web_set_hidden) Module._gc_web_set_hidden(on ? 1 : 0);
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio) (on ? audio.suspend() : audio.resume()).catch(() => {});
    if (on) saveIfBehind();
  }
  document.addEventListener('visibilitychange', () => setHidden(turned || document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => {
    saveIfBehind();
    // What the collector has not acknowledged goes with a beacon, which outlives the page (the
    // tab that took over sends what this one had saved).
    if (Module._gc_web_page_leaving && !takenOver) Module._gc_web_page_leaving();
  });

  // A phone held sideways shows a card over the paused game until it is turned back (a
  // desktop window of any shape just plays, letterboxed).
  const coarse = window.matchMedia('(pointer: coarse)');
  let turned = false;
  function checkTurn() {
    const on = coarse.matches && window.innerWidth > window.innerHeight;
    if (on === turned) return;
    turned = on;
    turn.classList.toggle('shown', on);
    setHidden(on || document.visibilityState === 'hidden');
  }

  function resized() {
    const next = layout();
    checkTurn();
    if (next.every((v, i) => v === size[i])) return;
    size = next;
    if (Module._gc_web_resize) Module._gc_web_resize(size[0], size[1], size[2], size[3]);
  }
  window.addEventListener('resize', resized);
  window.addEventListener('orientationchange', resized);

  fullscreen.addEventListener('click', () => {
    const root = document.documentElement;
    const go = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!go) return;
    Promise.resolve(go.call(root)).then(() => screen.orientation && screen.orientation.lock &&
      screen.orientation.lock('portrait').catch(() => {})).catch(() => {});
  });

  let firstFrameMs = 0;
  const pendingColours = [];
  function countColours() {
    const c = document.createElement('canvas');
    c.width = canvas.width;
    c.height = canvas.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3);
    return seen.size;
  }
  window.Module = {
    canvas,
    arguments: args,
    preRun: [mountStore, waitForCollector],
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    // The downloads were counted here (fetchCounted); the runtime takes them as they are.
    getPreloadedPackage: () => downloads.data,
    gcFrameDone: (frame, times) => {
      if (bench) benchFrame(frame, times);
      if (frame === 1) {
        firstFrameMs = performance.now();
        loading.style.display = 'none';
        if (document.fullscreenEnabled || document.webkitFullscreenEnabled) fullscreen.style.display = 'block';
        canvas.focus();
      }
      if (pendingColours.length) {
        const n = countColours();
        pendingColours.splice(0).forEach((r) => r(n));
      }
    },
    gcStoreChanged: storeChanged,
    gcClipStart: clipStart,
    gcClipStop: clipStop,
    gcEnded: (code) => {
      saveIfBehind();
      if (bench) benchEnded();
      if (code) show('The game stopped (code ' + code + ').');
    },
    onAbort: (what) => show('The game stopped: ' + what),
  };
  // SHARE after a daily try: the canvas is recorded while the game shows the try again; then a
  // tap on the page's button hands the clip to the Web Share API where the browser shares files
  // (the share needs the tap), else saves it as a download.
  const clipButton = document.getElementById('clip');
  let recorder = null, clipChunks = [], clipName = '', clipFile = null;
  function clipStart(name) {
    if (recorder || typeof MediaRecorder === 'undefined' || !canvas.captureStream) return false;
    const type = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4']
      .find((t) => MediaRecorder.isTypeSupported(t));
    if (!type) return false;
    try {
      recorder = new MediaRecorder(canvas.captureStream(30), {mimeType: type});
    } catch (e) {
      recorder = null;
      return false;
    }
    clipChunks = [];
    clipName = type.startsWith('video/mp4') ? name.replace(/\.webm$/, '.mp4') : name;
    clipButton.style.display = 'none';
    recorder.ondataavailable = (e) => { if (e.data.size) clipChunks.push(e.data); };
    recorder.onstop = () => {
      clipFile = new File(clipChunks, clipName, {type: recorder.mimeType.split(';')[0]});
      recorder = null;
      const files = {files: [clipFile]};
      clipButton.textContent = navigator.canShare && navigator.canShare(files) ? 'SHARE CLIP' : 'SAVE CLIP';
      clipButton.style.display = 'block';
    };
    recorder.start(1000);
    return true;
  }
  function clipStop() {
    if (recorder && recorder.state !== 'inactive') recorder.stop();
  }
  function saveClip() {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(clipFile);
    a.download = clipFile.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }
  clipButton.addEventListener('click', () => {
    if (!clipFile) return;
    const files = {files: [clipFile], title: 'Gatecrash daily challenge'};
    clipButton.style.display = 'none';
    if (navigator.canShare && navigator.canShare(files)) {
      navigator.share(files).catch((e) => { if (e.name !== 'AbortError') saveClip(); });
    } else {
      saveClip();
    }
  });

  // For tests and the curious: the engine's state by name, and the start figures.
  window.gatecrash = {
    state: (q) => JSON.parse(Module.ccall('gc_web_state', 'string', ['string'], [JSON.stringify(q || {})])),
    firstFrameMs: () => firstFrameMs,
    persistent: () => store.persistent,
    // Changes the game reported, how many of them the completed saves hold, whether one is under way.
    store: () => ({changes: store.changes, saved: store.savedChanges, saving: store.saving}),
    // Counts the distinct colours of the next drawn frame (read right after it is drawn, while
    // the canvas still holds it); resolves to that count.
    colours: () => new Promise((resolve) => { pendingColours.push(resolve); }),
    // ?bench=1: the run's figures once it has ended, else null.
    bench: () => bench && bench.result,
  };

  // The whole first download counted on the loading screen: the script, the wasm and the data
  // file are fetched here, byte by byte, and handed to the runtime (Module.wasmBinary,
  // getPreloadedPackage), so the bar follows all of it, not the data file alone.
  const SIZES = {}; // @SIZES@
  const got = {};
  const downloads = {};
  const MB = (n) => (n / 1e6).toFixed(1);
  function progress() {
    const names = Object.keys(SIZES);
    const total = names.reduce((t, k) => t + SIZES[k], 0);
    const done = names.reduce((t, k) => t + Math.min(got[k] || 0, SIZES[k]), 0);
    if (!total) return;
    const pct = Math.min(100, 100 * done / total);
    bar.style.width = pct.toFixed(1) + '%';
    loading.setAttribute('aria-valuenow', String(Math.round(pct)));
    loaded.textContent = done < total ? MB(done) + ' of ' + MB(total) + ' MB' : 'starting…';
  }
  async function fetchCounted(name) {
    const r = await fetch(name);
    if (!r.ok) throw new Error(name + ': ' + r.status);
    if (!r.body) {
      const b = await r.arrayBuffer();
      got[name] = b.byteLength;
      progress();
      return b;
    }
    const reader = r.body.getReader();
    const chunks = [];
    let n = 0;
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      chunks.push(value);
      n += value.length;
      got[name] = n;
      progress();
    }
    const all = new Uint8Array(n);
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    return all.buffer;
  }

  function start() {
    progress();
    Promise.all(['gatecrash.js', 'gatecrash.wasm', 'gatecrash.data'].map(fetchCounted)).then(([js, wasm, data]) => {
      Module.wasmBinary = wasm;
      downloads.data = data;
      const script = document.createElement('script');
      script.textContent = new TextDecoder().decode(js) + '\n//# sourceURL=gatecrash.js';
      document.body.appendChild(script);
    }).catch((e) => {
      console.warn('download failed: ' + e);
      show('Gatecrash could not be loaded. Check the connection and reload.');
    });
  }

  // One tab plays. Each save replaces the stored folder whole, so a second tab playing on its own
  // copy would roll back what the first one saved. The tab holding the lock plays; one opened
  // beside it says so and offers to take over, and the tab taken over stops, saves nothing more
  // and says so. Without IndexedDB there is nothing to guard; without Web Locks, nothing to guard with.
  const LOCK = 'gatecrash-progress';
  function holdLock(options, granted) {
    let held = false;
    navigator.locks.request(LOCK, options, (lock) => {
      if (!lock) { granted(false); return undefined; }
      held = true;
      granted(true);
      return new Promise(() => {});  // held while the page lives
    }).catch(() => {
      if (held) taken();  // another tab took it over
      else granted(true);  // no locks here (a file: page): play unguarded
    });
  }
  function taken() {
    store.persistent = false;
    // Stopped as a hidden tab is (no frame runs, no sound plays), for good.
    takenOver = true;
    setHidden(true);
    canvas.style.visibility = 'hidden';
    fullscreen.style.display = 'none';
    show('Gatecrash is playing in another tab now. Reload this page to play here.');
  }
  function offerTakeOver() {
    show('Gatecrash is already open in another tab. ');
    const here = document.createElement('button');
    here.id = 'play-here';
    here.textContent = 'Play here';
    here.style.cssText = 'font: inherit; margin-top: 12px; padding: 8px 20px; border: 0; border-radius: 8px; ' +
      'background: #ffc531; color: #1b2440; cursor: pointer;';
    here.addEventListener('click', () => holdLock({steal: true}, () => {
      message.style.display = 'none';
      loading.style.display = '';
      start();
    }));
    message.appendChild(document.createElement('br'));
    message.appendChild(here);
  }
  if (typeof indexedDB !== 'undefined' && navigator.locks) {
    holdLock({ifAvailable: true}, (mine) => { if (mine) start(); else offerTakeOver(); });
  } else {
    start();
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline cache unavailable: ' + e));
  }
})();
