// The radphys page: the model editor, its drawing and its run, and the
// decay tab. Talks to the server's JSON API only (docs/web.md).
"use strict";

const $ = (id) => document.getElementById(id);
const state = { geo: null, result: null, job: null, map: null, decay: null, spectrum: null, spectrumPlot: null, errorLine: null };

async function api(method, path, body) {
  const r = await fetch(path, { method, body, headers: body ? { "Content-Type": "text/plain" } : {} });
  let data = null;
  try { data = await r.json(); } catch (e) { data = { error: { message: "the server answered " + r.status } }; }
  return { ok: r.ok, status: r.status, data };
}

function download(name, type, content) {
  const a = document.createElement("a");
  a.href = typeof content === "string" && content.startsWith("data:") ? content : URL.createObjectURL(new Blob([content], { type }));
  a.download = name;
  document.body.appendChild(a); a.click(); a.remove();
}

// --- the editor ----------------------------------------------------------
let editor = null;
function editorText() { return editor ? editor.getValue() : $("model-text").value; }
function setEditorText(t) { if (editor) editor.setValue(t); else $("model-text").value = t; }

function markError(error) {
  const box = $("model-error");
  if (editor && state.errorLine !== null) {
    editor.removeLineClass(state.errorLine, "background", "cm-error-line");
    state.errorLine = null;
  }
  if (!error) { box.hidden = true; box.textContent = ""; box.dataset.line = ""; return; }
  box.hidden = false;
  box.textContent = error.message;  // "model:5: shield 1: ...", the reader's own words
  box.dataset.line = error.line || "";
  if (editor && error.line) {
    state.errorLine = error.line - 1;
    editor.addLineClass(state.errorLine, "background", "cm-error-line");
  }
}

let geometryTimer = null, geometrySeq = 0;
function geometrySoon() {
  clearTimeout(geometryTimer);
  geometryTimer = setTimeout(updateGeometry, 250);
}

async function updateGeometry() {
  const seq = ++geometrySeq;
  const r = await api("POST", "/api/geometry", editorText());
  if (seq !== geometrySeq) return;  // the user typed on
  if (!r.ok) { markError(r.data.error); return; }
  markError(r.data.problem);
  state.geo = r.data;
  drawSections();
  draw3d();
}

function cuts() { return { x: +$("cut-x").value || 0, y: +$("cut-y").value || 0, z: +$("cut-z").value || 0 }; }

function drawSections() {
  if (!state.geo) return;
  const c = cuts();
  document.querySelectorAll("[data-cut]").forEach((e) => { e.textContent = c[e.dataset.cut]; });
  drawSection($("section-xy"), state.geo, "xy", c.z);
  drawSection($("section-xz"), state.geo, "xz", c.y);
  drawSection($("section-yz"), state.geo, "yz", c.x);
}

// Clicking a section moves the cut point there (the other two sections follow).
function clickToCut(id, plane) {
  $(id).addEventListener("click", (ev) => {
    if (!state.geo) return;
    const { h, v } = PLANES[plane];
    const e = extent(state.geo);
    const canvas = $(id);
    const vp = viewport(canvas, e.lo[h], e.hi[h], e.lo[v], e.hi[v]);
    const rect = canvas.getBoundingClientRect();
    const px = (ev.clientX - rect.left) * canvas.width / rect.width, py = (ev.clientY - rect.top) * canvas.height / rect.height;
    $("cut-" + "xyz"[h]).value = +vp.h(px).toPrecision(4);
    $("cut-" + "xyz"[v]).value = +vp.v(py).toPrecision(4);
    drawSections();
  });
}

// --- the 3-D view (three.js, WebGL) -------------------------------------
const three = { renderer: null, scene: null, camera: null, group: null, turn: [0.6, -0.9], failed: false };
function init3d() {
  const canvas = $("view3d");
  if (typeof THREE === "undefined") { three.failed = "three.js is not installed (libjs-three)"; return; }
  try {
    three.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, preserveDrawingBuffer: true });
  } catch (e) {
    three.failed = "the 3-D view needs WebGL, which this browser does not offer";
    return;
  }
  three.renderer.setClearColor(0xffffff);
  three.scene = new THREE.Scene();
  three.camera = new THREE.PerspectiveCamera(35, canvas.width / canvas.height, 1, 1e6);
  three.camera.up.set(0, 0, 1);
  three.scene.add(new THREE.AmbientLight(0xffffff, 0.55));
  const sun = new THREE.DirectionalLight(0xffffff, 0.6); sun.position.set(1, -2, 3); three.scene.add(sun);
  let drag = null;
  canvas.addEventListener("mousedown", (e) => { drag = [e.clientX, e.clientY]; });
  window.addEventListener("mouseup", () => { drag = null; });
  window.addEventListener("mousemove", (e) => {
    if (!drag) return;
    three.turn[1] += (e.clientX - drag[0]) * 0.01;
    three.turn[0] = Math.max(-1.5, Math.min(1.5, three.turn[0] + (e.clientY - drag[1]) * 0.01));
    drag = [e.clientX, e.clientY];
    render3d();
  });
}

function mesh3d(b, ext) {
  const colour = b.role === "source" ? 0xf08c3c : 0x7f93ab;
  const mat = new THREE.MeshLambertMaterial({ color: colour, transparent: true, opacity: b.role === "source" ? 0.8 : 0.45,
                                              side: THREE.DoubleSide, depthWrite: b.role === "source" });
  const c = b.center || [0, 0, 0];
  let geom = null;
  const orient = (m, axis) => {  // three's cylinders and lathes run along y
    if (axis === "z") m.rotation.x = Math.PI / 2;
    if (axis === "x") m.rotation.z = -Math.PI / 2;
  };
  let m;
  if (b.shape === "box") {
    geom = new THREE.BoxGeometry(...b.dimensions);
  } else if (b.shape === "sphere") {
    geom = new THREE.SphereGeometry(b.radius, 32, 16);
  } else if (b.shape === "sphere-shell") {
    geom = new THREE.SphereGeometry(b.outerRadius, 32, 16);
  } else if (b.shape === "cylinder") {
    geom = new THREE.CylinderGeometry(b.radius, b.radius, b.length, 48);
  } else if (b.shape === "cylinder-shell") {
    const len = b.length > 0 ? b.length : (ext.hi[AXIS[b.axis]] - ext.lo[AXIS[b.axis]]);
    const pts = [[b.innerRadius, -len / 2], [b.outerRadius, -len / 2], [b.outerRadius, len / 2], [b.innerRadius, len / 2], [b.innerRadius, -len / 2]]
      .map(([r, y]) => new THREE.Vector2(r, y));
    geom = new THREE.LatheGeometry(pts, 48);
  } else if (b.shape === "disk") {
    geom = new THREE.CylinderGeometry(b.radius, b.radius, 0.5, 48);
  } else if (b.shape === "line") {
    geom = new THREE.CylinderGeometry(1, 1, b.length, 8);
  } else if (b.shape === "point") {
    geom = new THREE.SphereGeometry(Math.max(2, (ext.hi[0] - ext.lo[0]) / 100), 12, 8);
  } else if (b.shape === "slab") {
    const a = AXIS[b.axis];
    const size = [0, 1, 2].map((k) => k === a ? b.to - b.from : ext.hi[k] - ext.lo[k]);
    geom = new THREE.BoxGeometry(...size);
    const at = [0, 1, 2].map((k) => k === a ? (b.from + b.to) / 2 : (ext.hi[k] + ext.lo[k]) / 2);
    m = new THREE.Mesh(geom, mat); m.position.set(...at);
  }
  if (!m) {
    m = new THREE.Mesh(geom, mat);
    m.position.set(...c);
    if (["cylinder", "cylinder-shell", "disk", "line"].includes(b.shape)) orient(m, b.axis);
  }
  const edges = new THREE.LineSegments(new THREE.EdgesGeometry(geom, 30), new THREE.LineBasicMaterial({ color: 0x333333 }));
  m.add(edges);
  return m;
}

function draw3d() {
  const canvas = $("view3d");
  if (!three.renderer && !three.failed) init3d();
  if (three.failed) {
    const ctx = canvas.getContext("2d");
    if (ctx) { ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height); ctx.fillStyle = "#900"; ctx.fillText(three.failed, 10, 20); }
    canvas.dataset.drawn = "0";
    return;
  }
  if (three.group) three.scene.remove(three.group);
  const g = new THREE.Group();
  const ext = extent(state.geo);
  for (const b of [...state.geo.shields, ...state.geo.sources]) g.add(mesh3d(b, ext));
  const det = new THREE.MeshLambertMaterial({ color: 0x1ba34a });
  const r = Math.max(...[0, 1, 2].map((k) => ext.hi[k] - ext.lo[k])) / 80;
  for (const p of state.geo.detectors) { const s = new THREE.Mesh(new THREE.SphereGeometry(r, 12, 8), det); s.position.set(...p); g.add(s); }
  if (state.geo.grid) {
    const q = state.geo.grid, lo = [Math.min(...q.x), Math.min(...q.y), Math.min(...q.z)], hi = [Math.max(...q.x), Math.max(...q.y), Math.max(...q.z)];
    const box = new THREE.Box3(new THREE.Vector3(...lo), new THREE.Vector3(...hi.map((v, k) => v === lo[k] ? v + 0.01 : v)));
    g.add(new THREE.Box3Helper(box, 0x1ba34a));
  }
  g.add(new THREE.AxesHelper(Math.max(...[0, 1, 2].map((k) => ext.hi[k] - ext.lo[k])) / 4));
  three.group = g;
  three.scene.add(g);
  three.centre = [0, 1, 2].map((k) => (ext.lo[k] + ext.hi[k]) / 2);
  three.radius = Math.max(...[0, 1, 2].map((k) => ext.hi[k] - ext.lo[k]));
  render3d();
  canvas.dataset.drawn = String(g.children.length);
}

function render3d() {
  if (!three.renderer || !three.centre) return;
  const [el, az] = three.turn, d = three.radius * 2.2, c = three.centre;
  three.camera.position.set(c[0] + d * Math.cos(el) * Math.cos(az), c[1] + d * Math.cos(el) * Math.sin(az), c[2] + d * Math.sin(el));
  three.camera.lookAt(...c);
  three.renderer.render(three.scene, three.camera);
}

// --- running a model --------------------------------------------------------
function unitChoices(unit) {
  // The result's own unit and its usual smaller prefixes.
  return [[unit, 1], ["m" + unit, 1e3], ["µ" + unit, 1e6], ["n" + unit, 1e9]];
}

function showResult(result) {
  state.result = result;
  $("export-csv").disabled = false;
  $("export-table-png").disabled = !!result.grid;
  const box = $("results");
  box.innerHTML = "";
  const p = document.createElement("p");
  p.textContent = result.response + " (" + result.unit + "); build-up: " + result.buildupRule + "; tolerance " +
    (100 * result.tolerance).toPrecision(2) + " %";
  box.appendChild(p);
  if (!result.grid) {
    const t = document.createElement("table");
    t.className = "rates"; t.id = "rates";
    t.innerHTML = "<tr><th>x cm</th><th>y cm</th><th>z cm</th><th>total " + result.unit + "</th><th>uncollided " + result.unit +
      "</th><th>tolerance</th><th>build-up</th></tr>";
    for (const d of result.detectors) {
      const tr = document.createElement("tr");
      for (const v of [d.x, d.y, d.z, formatNumber(d.total, 5), formatNumber(d.uncollided, 5),
                       (100 * d.tolerance).toPrecision(2) + " %" + (d.converged ? "" : " (!)"), d.buildup]) {
        const td = document.createElement("td"); td.textContent = v; tr.appendChild(td);
      }
      tr.dataset.total = String(d.total); tr.dataset.uncollided = String(d.uncollided);
      t.appendChild(tr);
    }
    box.appendChild(t);
    $("map-figure").hidden = true;
  } else {
    $("map-figure").hidden = false;
    const sel = $("map-unit");
    sel.innerHTML = "";
    for (const [name, scale] of unitChoices(result.unit)) {
      const o = document.createElement("option"); o.textContent = name; o.value = scale; sel.appendChild(o);
    }
    const top = Math.max(...result.detectors.map((d) => d.total));
    sel.selectedIndex = top >= 0.1 ? 0 : top >= 1e-4 ? 1 : top >= 1e-7 ? 2 : 3;
    redrawMap();
  }
  for (const n of result.notes) {
    const q = document.createElement("p"); q.className = "notes"; q.textContent = n; box.appendChild(q);
  }
}

function redrawMap() {
  if (!state.result || !state.result.grid || !state.geo) return;
  const sel = $("map-unit");
  state.map = drawMap($("map"), state.geo, state.result, +sel.value, sel.options[sel.selectedIndex].text);
}

$("map").addEventListener("mousemove", (ev) => {
  const m = state.map;
  if (!m) return;
  const canvas = $("map"), rect = canvas.getBoundingClientRect();
  const px = (ev.clientX - rect.left) * canvas.width / rect.width, py = (ev.clientY - rect.top) * canvas.height / rect.height;
  const a = m.vp.h(px), b = m.vp.v(py);
  const dx = m.nx > 1 ? (m.xs[m.nx - 1] - m.xs[0]) / (m.nx - 1) : 1, dy = m.ny > 1 ? (m.ys[m.ny - 1] - m.ys[0]) / (m.ny - 1) : 1;
  const i = Math.round((a - m.xs[0]) / dx), j = Math.round((b - m.ys[0]) / dy);
  const out = $("map-hover");
  if (i < 0 || j < 0 || i >= m.nx || j >= m.ny) { out.textContent = ""; return; }
  const v = m.values[j * m.nx + i], sel = $("map-unit");
  out.textContent = "xyz"[m.h] + " " + m.xs[i] + ", " + "xyz"[m.v] + " " + m.ys[j] + " cm: " +
    (isFinite(v) ? formatNumber(Math.pow(10, v), 4) + " " + sel.options[sel.selectedIndex].text : "inside a body");
});
$("map-unit").addEventListener("change", redrawMap);

async function run() {
  const text = editorText();
  $("run").disabled = true;
  $("results").innerHTML = "";
  $("status").textContent = "running…";
  // A list of detectors is answered at once; a grid runs as a job.
  const isGrid = state.geo && state.geo.grid;
  try {
    if (!isGrid) {
      const r = await api("POST", "/api/model", text);
      if (!r.ok) { markError(r.data.error); $("status").textContent = "refused"; return; }
      showResult(r.data);
      $("status").textContent = "done";
      return;
    }
    const r = await api("POST", "/api/jobs", text);
    if (!r.ok) { markError(r.data.error); $("status").textContent = "refused"; return; }
    state.job = r.data.id;
    $("cancel").disabled = false;
    $("progress").hidden = false;
    for (;;) {
      await new Promise((ok) => setTimeout(ok, 300));
      const s = await api("GET", "/api/jobs/" + state.job);
      if (!s.ok) break;
      $("progress-bar").value = s.data.total ? s.data.done / s.data.total : 0;
      $("progress-text").textContent = s.data.done + " / " + s.data.total + " points";
      if (s.data.state === "done") { showResult(s.data.result); $("status").textContent = "done"; break; }
      if (s.data.state === "failed") { markError(s.data.error); $("status").textContent = "failed"; break; }
      if (s.data.state === "cancelled") { $("status").textContent = "cancelled"; break; }
    }
  } finally {
    state.job = null;
    $("cancel").disabled = true;
    $("progress").hidden = true;
    $("run").disabled = false;
  }
}

async function cancel() {
  if (state.job) await api("DELETE", "/api/jobs/" + state.job);
}

function csvOfResult(r) {
  const lines = ["x_cm,y_cm,z_cm,tolerance,uncollided_" + r.unit + ",total_" + r.unit];
  for (const d of r.detectors) lines.push([d.x, d.y, d.z, d.tolerance, d.uncollided, d.total].join(","));
  return lines.join("\n") + "\n";
}

// --- decay -------------------------------------------------------------------
async function runDecay() {
  const err = $("decay-error");
  err.hidden = true;
  const inventory = $("inventory").value;
  const request = (mode) => JSON.stringify({
    inventory, end: $("decay-end").value, points: $("decay-points").value, start: $("decay-start").value,
    mode, equilibrium: $("decay-equilibrium").checked });
  const mode = $("decay-mode").value;
  const [main, heat] = await Promise.all([api("POST", "/api/decay", request(mode)), api("POST", "/api/decay", request("heat"))]);
  if (!main.ok) { err.hidden = false; err.textContent = main.data.error.message; return; }
  state.decay = main.data;
  $("decay-csv").disabled = false;
  const series = (d) => d.columns.map((c) => ({ name: c.heading, values: c.values, total: c.heading === "total" }));
  $("curves-title").textContent = mode + " (" + main.data.unit + ")";
  drawCurves($("curves"), main.data.times, series(main.data), "time (" + main.data.timeUnit + ")", mode + " (" + main.data.unit + ")");
  if (heat.ok) drawCurves($("heat"), heat.data.times, series(heat.data), "time (" + heat.data.timeUnit + ")", "heat (" + heat.data.unit + ")");
  const parents = inventory.split(/\s+/).filter((w) => w).map((w) => w.split("=")[0]);
  const graphs = [];
  for (const p of parents) {
    const g = await api("GET", "/api/chain/" + encodeURIComponent(p));
    if (g.ok) graphs.push(g.data);
  }
  drawChain($("chain"), graphs);
  await runSpectrum();
}

// The photon spectrum of the inventory at the time asked for (the end of the
// decay by default), as `radphys spectrum` lists it.
async function runSpectrum() {
  $("spectrum-hover").textContent = "";
  const end = $("spectrum-time").value.trim() || $("decay-end").value;
  const r = await api("POST", "/api/spectrum", JSON.stringify({
    inventory: $("inventory").value, end, equilibrium: $("decay-equilibrium").checked }));
  const canvas = $("spectrum");
  if (!r.ok) {
    state.spectrum = state.spectrumPlot = null;
    const ctx = canvas.getContext("2d");
    ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = "#900"; ctx.font = "12px sans-serif"; ctx.textAlign = "left"; ctx.textBaseline = "top";
    ctx.fillText("spectrum: " + r.data.error.message, 10, 10, canvas.width - 20);
    canvas.dataset.drawn = "0";
    $("spectrum-csv").disabled = true;
    return;
  }
  state.spectrum = r.data;
  state.spectrumPlot = drawSpectrum(canvas, r.data);
  $("spectrum-csv").disabled = false;
}

$("spectrum").addEventListener("mousemove", (ev) => {
  const p = state.spectrumPlot, out = $("spectrum-hover");
  if (!p) return;
  const canvas = $("spectrum"), rect = canvas.getBoundingClientRect();
  const px = (ev.clientX - rect.left) * canvas.width / rect.width;
  // the line nearest the mouse within a few pixels, the strongest of close ones
  let best = null;
  for (const l of p.lines) {
    const d = Math.abs(p.X(l.energy) - px);
    if (d <= 4 && (!best || l.yield > best.yield)) best = l;
  }
  out.textContent = best ? formatNumber(best.energy, 7) + " keV: " + formatNumber(best.yield, 4) + " per decay, " +
    formatNumber(best.photons, 4) + " photons/s" : "";
});

function csvOfSpectrum(s) {
  const lines = ["energy (keV),yield (per decay),photons/s"];
  for (const l of s.lines) lines.push([l.energy, l.yield, l.photons].join(","));
  return lines.join("\n") + "\n";
}

function csvOfDecay(d) {
  const lines = [["time (" + d.timeUnit + ")", ...d.columns.map((c) => c.heading + " (" + d.unit + ")")].join(",")];
  d.times.forEach((t, i) => lines.push([t, ...d.columns.map((c) => c.values[i])].join(",")));
  return lines.join("\n") + "\n";
}

// --- wiring ------------------------------------------------------------------
async function loadExamples() {
  const r = await fetch("examples/index.txt");
  if (!r.ok) return;
  const sel = $("examples");
  for (const line of (await r.text()).split("\n")) {
    const [file, title] = line.split("\t");
    if (!file) continue;
    const o = document.createElement("option"); o.value = file; o.textContent = title; sel.appendChild(o);
  }
}

async function loadExample(file) {
  const r = await fetch("examples/" + file);
  if (!r.ok) return;
  setEditorText(await r.text());
  $("results").innerHTML = "";
  $("map-figure").hidden = true;
  state.result = null;
  await updateGeometry();
}

function init() {
  if (typeof CodeMirror !== "undefined") {
    editor = CodeMirror.fromTextArea($("model-text"), { mode: "yaml", lineNumbers: true, lineWrapping: true, indentUnit: 2, tabSize: 2,
      extraKeys: { Tab: (cm) => cm.replaceSelection("  ") } });
    editor.on("change", geometrySoon);
  } else {
    $("model-text").addEventListener("input", geometrySoon);
  }
  document.querySelectorAll(".tab").forEach((b) => b.addEventListener("click", () => {
    document.querySelectorAll(".tab").forEach((t) => t.classList.toggle("active", t === b));
    $("page-model").hidden = b.dataset.tab !== "model";
    $("page-decay").hidden = b.dataset.tab !== "decay";
    if (editor) editor.refresh();
  }));
  ["cut-x", "cut-y", "cut-z"].forEach((id) => $(id).addEventListener("input", drawSections));
  clickToCut("section-xy", "xy"); clickToCut("section-xz", "xz"); clickToCut("section-yz", "yz");
  $("examples").addEventListener("change", (e) => { if (e.target.value) loadExample(e.target.value); });
  $("run").addEventListener("click", run);
  $("cancel").addEventListener("click", cancel);
  $("export-model").addEventListener("click", () => download("model.yaml", "text/yaml", editorText()));
  $("export-csv").addEventListener("click", () => state.result && download("rates.csv", "text/csv", csvOfResult(state.result)));
  $("decay-run").addEventListener("click", runDecay);
  $("decay-csv").addEventListener("click", () => state.decay && download("decay.csv", "text/csv", csvOfDecay(state.decay)));
  $("spectrum-csv").addEventListener("click", () => state.spectrum && download("spectrum.csv", "text/csv", csvOfSpectrum(state.spectrum)));
  $("export-table-png").addEventListener("click", () => {
    if (!$("rates")) return;
    const title = $("results").querySelector("p");
    download("rates.png", "image/png", tableToCanvas($("rates"), title ? title.textContent : "").toDataURL("image/png"));
  });
  document.querySelectorAll("button.png").forEach((b) => b.addEventListener("click", () => {
    if (b.dataset.view === "view3d") render3d();
    download(b.dataset.view + ".png", "image/png", $(b.dataset.view).toDataURL("image/png"));
  }));
  loadExamples();
  document.body.dataset.ready = "1";
}

init();
