// The funnel page: reads /v1/funnel (the read token is in an HttpOnly cookie the collector
// set) and draws it with Chart.js. window.dashboard exposes the last funnel and the charts.
'use strict';
(function () {
  const BOSS = '#ff6b6b', STARTED = '#5b8def', COMPLETED = '#ffc531', FAIL = '#ff8f5b', TRIES = '#7ee0b0';
  const $ = (id) => document.getElementById(id);
  const pct = (v) => (v === null ? '–' : (100 * v).toFixed(1) + ' %');
  const num = (v, d) => (v === null ? '–' : v.toFixed(d));
  const state = {funnel: null, reach: null, difficulty: null, ready: false};
  window.dashboard = state;

  if (typeof Chart === 'undefined') {
    $('status').className = 'error';
    $('status').textContent = 'The chart library is missing: scripts/install-deps web installs it.';
    return;
  }
  Chart.defaults.color = '#cfd6ee';
  Chart.defaults.borderColor = '#26304f';
  Chart.defaults.animation = false;

  function levelLabel(l) { return l.boss ? `${l.level} boss` : String(l.level); }

  function draw(funnel) {
    const levels = funnel.levels;
    const labels = levels.map(levelLabel);
    const reachData = {
      labels,
      datasets: [
        {label: 'Reached', data: levels.map((l) => l.reached),
         backgroundColor: levels.map((l) => (l.boss ? BOSS : STARTED))},
        {label: 'Completed', data: levels.map((l) => l.completed), backgroundColor: COMPLETED},
      ],
    };
    const difficultyData = {
      labels,
      datasets: [
        {type: 'bar', label: 'Fail rate (%)', yAxisID: 'rate',
         data: levels.map((l) => (l.failRate === null ? null : 100 * l.failRate)),
         backgroundColor: levels.map((l) => (l.boss ? BOSS : FAIL))},
        {type: 'line', label: 'Tries per completion', yAxisID: 'tries',
         data: levels.map((l) => l.triesPerCompletion), borderColor: TRIES, backgroundColor: TRIES,
         spanGaps: true},
      ],
    };
    const common = {responsive: true, maintainAspectRatio: false, interaction: {mode: 'index', intersect: false}};
    if (state.reach) state.reach.destroy();
    if (state.difficulty) state.difficulty.destroy();
    state.reach = new Chart($('reach'), {type: 'bar', data: reachData,
      options: {...common, scales: {y: {beginAtZero: true, title: {display: true, text: 'installs'}}}}});
    state.difficulty = new Chart($('difficulty'), {type: 'bar', data: difficultyData,
      options: {...common, scales: {
        rate: {position: 'left', beginAtZero: true, max: 100, title: {display: true, text: 'fail rate %'}},
        tries: {position: 'right', beginAtZero: true, grid: {drawOnChartArea: false}, title: {display: true, text: 'tries'}},
      }}});

    const body = $('levels').tBodies[0];
    body.textContent = '';
    for (const l of levels) {
      const tr = body.insertRow();
      if (l.boss) tr.className = 'boss';
      for (const text of [levelLabel(l), l.reached, l.completed, l.failed,
                          num(l.triesPerCompletion, 2), pct(l.failRate), pct(l.dropOff)]) {
        tr.insertCell().textContent = String(text);
      }
    }
    const totals = $('totals');
    totals.textContent = '';
    const first = levels.find((l) => l.level === 1);
    const furthest = levels.filter((l) => l.completed > 0).reduce((m, l) => Math.max(m, l.level), 0);
    // The last level's drop-off is only where players are now: not a wall.
    const last = levels.reduce((m, l) => Math.max(m, l.level), 0);
    const wall = levels.filter((l) => l.dropOff !== null && l.level < last && l.dropOff > 0)
      .reduce((w, l) => (w === null || l.dropOff > w.dropOff ? l : w), null);
    for (const [title, value] of [['installs', first ? first.reached : 0], ['levels seen', levels.length],
                                  ['furthest completed', furthest || '–'],
                                  ['biggest drop-off', wall ? `level ${wall.level} · ${pct(wall.dropOff)}` : '–']]) {
      const div = document.createElement('div');
      const b = document.createElement('b');
      b.textContent = String(value);
      div.append(b, title);
      totals.append(div);
    }
  }

  async function load() {
    const from = $('from').value, to = $('to').value;
    const q = new URLSearchParams();
    if (from) q.set('from', from);
    if (to) q.set('to', to);
    state.ready = false;
    $('status').className = '';
    $('status').textContent = 'Loading…';
    try {
      const res = await fetch('/v1/funnel' + (q.toString() ? '?' + q : ''), {credentials: 'same-origin', cache: 'no-store'});
      const body = await res.json();
      if (!res.ok) throw new Error(body.error || res.statusText);
      state.funnel = body;
      draw(body);
      const range = from || to ? `${from || 'the start'} to ${to || 'today'}` : 'all time';
      $('status').textContent = body.levels.length ? `Events from ${range}.` : `No events from ${range}.`;
    } catch (e) {
      $('status').className = 'error';
      $('status').textContent = 'Could not load the funnel: ' + e.message;
    }
    state.ready = true;
  }

  $('range').addEventListener('submit', (e) => { e.preventDefault(); load(); });
  $('all').addEventListener('click', () => { $('from').value = ''; $('to').value = ''; load(); });
  load();
})();
