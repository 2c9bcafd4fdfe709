// Drawing for the radphys page: sections of the model's bodies by a plane,
// the dose map with contours, log-axis curves and the decay chain. Plain
// canvas 2-D; the 3-D view is in app.js (three.js).
"use strict";

const COLOURS = { source: "#f08c3c", shield: "#7f93ab", detector: "#1ba34a" };
const AXIS = { x: 0, y: 1, z: 2 };

// The plane of a section: the two axes drawn (h across, v up) and the one cut.
const PLANES = { xy: { h: 0, v: 1, n: 2 }, xz: { h: 0, v: 2, n: 1 }, yz: { h: 1, v: 2, n: 0 } };

// The section of one body by the plane n = cut, as shapes in (h, v):
// {rect: [h0, v0, h1, v1]} or {circle: [h, v, r]}, with holes for shells;
// {band: ...} for slabs, which are endless; {seg}/{dot} for thin sources.
function section(body, plane, cut) {
  const c = body.center || [0, 0, 0];
  const { h, v, n } = plane;
  const d = cut - c[n];
  const out = [];
  const shape = body.shape;
  if (shape === "box") {
    const w = body.dimensions;
    if (Math.abs(d) <= w[n] / 2) out.push({ rect: [c[h] - w[h] / 2, c[v] - w[v] / 2, c[h] + w[h] / 2, c[v] + w[v] / 2] });
  } else if (shape === "slab") {
    const a = AXIS[body.axis];
    if (a === n) { if (cut >= body.from && cut <= body.to) out.push({ all: true }); }
    else out.push({ band: { axis: a === h ? "h" : "v", from: body.from, to: body.to } });
  } else if (shape === "sphere" || shape === "sphere-shell") {
    const ro = shape === "sphere" ? body.radius : body.outerRadius;
    const ri = shape === "sphere" ? 0 : body.innerRadius;
    if (Math.abs(d) <= ro) {
      const s = { circle: [c[h], c[v], Math.sqrt(ro * ro - d * d)] };
      if (Math.abs(d) < ri) s.hole = { circle: [c[h], c[v], Math.sqrt(ri * ri - d * d)] };
      out.push(s);
    }
  } else if (shape === "cylinder" || shape === "cylinder-shell" || shape === "disk") {
    const a = AXIS[body.axis];
    const ro = shape === "cylinder-shell" ? body.outerRadius : body.radius;
    const ri = shape === "cylinder-shell" ? body.innerRadius : 0;
    const half = shape === "disk" ? 0 : (body.length > 0 ? body.length / 2 : Infinity);
    if (a === n) {  // across the axis: a circle (a ring for a shell)
      if (Math.abs(d) <= half || (shape === "disk" && Math.abs(d) < 1e-9)) {
        const s = { circle: [c[h], c[v], ro] };
        if (ri > 0) s.hole = { circle: [c[h], c[v], ri] };
        out.push(s);
      }
    } else if (Math.abs(d) <= ro) {  // along the axis: a rectangle (two for a shell)
      const other = a === h ? v : h;
      const w = Math.sqrt(ro * ro - d * d);
      const wi = Math.abs(d) < ri ? Math.sqrt(ri * ri - d * d) : 0;
      const along = [c[a] - half, c[a] + half];
      const across = wi > 0 ? [[c[other] - w, c[other] - wi], [c[other] + wi, c[other] + w]] : [[c[other] - w, c[other] + w]];
      for (const [lo, hi] of across) {
        if (shape === "disk") out.push({ seg: a === h ? [c[a], lo, c[a], hi] : [lo, c[a], hi, c[a]] });
        else out.push({ rect: a === h ? [along[0], lo, along[1], hi] : [lo, along[0], hi, along[1]] });
      }
    }
  } else if (shape === "line") {
    const a = AXIS[body.axis];
    if (a === n) { if (Math.abs(d) <= body.length / 2) out.push({ dot: [c[h], c[v]] }); }
    else if (Math.abs(d) < 1e-9) {
      out.push({ seg: a === h ? [c[h] - body.length / 2, c[v], c[h] + body.length / 2, c[v]]
                              : [c[h], c[v] - body.length / 2, c[h], c[v] + body.length / 2] });
    }
  } else if (shape === "point") {
    out.push({ dot: [c[h], c[v]], off: Math.abs(d) > 1e-9 });
  }
  return out;
}

// The extent of the model (cm) on each axis, for the views: every finite
// body, the detectors and the grid, with a margin.
function extent(geo) {
  const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
  const add = (p) => { for (let k = 0; k < 3; k++) { lo[k] = Math.min(lo[k], p[k]); hi[k] = Math.max(hi[k], p[k]); } };
  const addBox = (c, r) => { add([c[0] - r[0], c[1] - r[1], c[2] - r[2]]); add([c[0] + r[0], c[1] + r[1], c[2] + r[2]]); };
  for (const b of [...geo.sources, ...geo.shields]) {
    const c = b.center || [0, 0, 0];
    const r = b.radius || b.outerRadius || 0;
    if (b.shape === "box") addBox(c, b.dimensions.map((w) => w / 2));
    else if (b.shape === "sphere" || b.shape === "sphere-shell") addBox(c, [r, r, r]);
    else if (b.shape === "slab") { const p = [...c]; const a = AXIS[b.axis]; p[a] = b.from; add(p); p[a] = b.to; add(p); }
    else if (b.shape === "point") add(c);
    else {
      const a = AXIS[b.axis]; const half = (b.length > 0 ? b.length : 0) / 2;
      const e = [r, r, r]; e[a] = half; addBox(c, e);
    }
  }
  for (const p of geo.detectors) add(p);
  if (geo.grid) {
    add([Math.min(...geo.grid.x), Math.min(...geo.grid.y), Math.min(...geo.grid.z)]);
    add([Math.max(...geo.grid.x), Math.max(...geo.grid.y), Math.max(...geo.grid.z)]);
  }
  for (let k = 0; k < 3; k++) {
    if (!isFinite(lo[k])) { lo[k] = -100; hi[k] = 100; }
    const m = Math.max((hi[k] - lo[k]) * 0.08, 10);
    lo[k] -= m; hi[k] += m;
  }
  return { lo, hi };
}

// A view of the rectangle [h0, h1] x [v0, v1] (cm) on a canvas, same scale on both axes.
function viewport(canvas, h0, h1, v0, v1, pad) {
  pad = pad || { l: 44, r: 10, t: 10, b: 30 };
  const W = canvas.width - pad.l - pad.r, H = canvas.height - pad.t - pad.b;
  const s = Math.min(W / (h1 - h0), H / (v1 - v0));
  const ox = pad.l + (W - s * (h1 - h0)) / 2, oy = pad.t + (H - s * (v1 - v0)) / 2;
  return {
    s, h0, h1, v0, v1,
    x: (h) => ox + (h - h0) * s,
    y: (v) => oy + (v1 - v) * s,
    h: (x) => h0 + (x - ox) / s,
    v: (y) => v1 - (y - oy) / s,
    box: [ox, oy, s * (h1 - h0), s * (v1 - v0)],
  };
}

function niceStep(span, count) {
  const raw = span / count, p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 5, 10]) if (m * p >= raw) return m * p;
  return 10 * p;
}

function axes(ctx, vp, names) {
  ctx.save();
  ctx.strokeStyle = "#888"; ctx.fillStyle = "#444"; ctx.font = "11px sans-serif"; ctx.lineWidth = 1;
  const [bx, by, bw, bh] = vp.box;
  ctx.strokeRect(bx, by, bw, bh);
  const sh = niceStep(vp.h1 - vp.h0, 6), sv = niceStep(vp.v1 - vp.v0, 5);
  ctx.textAlign = "center"; ctx.textBaseline = "top";
  for (let t = Math.ceil(vp.h0 / sh) * sh; t <= vp.h1; t += sh) {
    ctx.beginPath(); ctx.moveTo(vp.x(t), by + bh); ctx.lineTo(vp.x(t), by + bh + 4); ctx.stroke();
    ctx.fillText(+t.toPrecision(6), vp.x(t), by + bh + 5);
  }
  ctx.textAlign = "right"; ctx.textBaseline = "middle";
  for (let t = Math.ceil(vp.v0 / sv) * sv; t <= vp.v1; t += sv) {
    ctx.beginPath(); ctx.moveTo(bx - 4, vp.y(t)); ctx.lineTo(bx, vp.y(t)); ctx.stroke();
    ctx.fillText(+t.toPrecision(6), bx - 6, vp.y(t));
  }
  ctx.textAlign = "right"; ctx.textBaseline = "bottom";
  ctx.fillText(names[0] + " (cm)", bx + bw, by + bh - 2);
  ctx.textAlign = "left"; ctx.textBaseline = "top";
  ctx.fillText(names[1] + " (cm)", bx + 3, by + 2);
  ctx.restore();
}

// The path of one section shape (holes by the even-odd rule).
function tracePath(ctx, vp, s) {
  ctx.beginPath();
  const add = (q) => {
    if (q.rect) { const [a, b, c, d] = q.rect; ctx.rect(vp.x(a), vp.y(d), vp.x(c) - vp.x(a), vp.y(b) - vp.y(d)); }
    if (q.circle) { const [a, b, r] = q.circle; ctx.moveTo(vp.x(a) + r * vp.s, vp.y(b)); ctx.arc(vp.x(a), vp.y(b), r * vp.s, 0, 2 * Math.PI); }
  };
  if (s.all) ctx.rect(...vp.box);
  else if (s.band) {
    const [bx, by, bw, bh] = vp.box;
    if (s.band.axis === "h") ctx.rect(vp.x(s.band.from), by, vp.x(s.band.to) - vp.x(s.band.from), bh);
    else ctx.rect(bx, vp.y(s.band.to), bw, vp.y(s.band.from) - vp.y(s.band.to));
  } else add(s);
  if (s.hole) add(s.hole);
}

// Draws the bodies cut by the plane; with `outlineOnly` only their edges
// (over a dose map: dark lines with a light halo, visible on any colour).
function drawBodies(ctx, vp, geo, planeName, cut, outlineOnly) {
  const plane = PLANES[planeName];
  const labels = [];
  ctx.save();
  ctx.beginPath(); ctx.rect(...vp.box); ctx.clip();
  for (const b of [...geo.shields, ...geo.sources]) {
    for (const s of section(b, plane, cut)) {
      if (s.dot || s.seg) {
        ctx.strokeStyle = COLOURS.source; ctx.fillStyle = COLOURS.source; ctx.lineWidth = 3;
        if (s.seg) { ctx.beginPath(); ctx.moveTo(vp.x(s.seg[0]), vp.y(s.seg[1])); ctx.lineTo(vp.x(s.seg[2]), vp.y(s.seg[3])); ctx.stroke(); }
        else { ctx.beginPath(); ctx.arc(vp.x(s.dot[0]), vp.y(s.dot[1]), 5, 0, 2 * Math.PI); s.off ? ctx.stroke() : ctx.fill(); }
        continue;
      }
      tracePath(ctx, vp, s);
      if (outlineOnly) {
        // No rate exists inside a body: its section is grey like the points
        // left out, whatever colour the neighbouring grid cells spread there.
        ctx.fillStyle = "rgb(200,200,200)"; ctx.fill("evenodd");
        ctx.lineWidth = 3.5; ctx.strokeStyle = "rgba(255,255,255,0.85)"; ctx.stroke();
        ctx.lineWidth = 1.5; ctx.strokeStyle = "#111"; ctx.stroke();
      } else {
        ctx.globalAlpha = b.role === "source" ? 0.75 : 0.55;
        ctx.fillStyle = COLOURS[b.role]; ctx.fill("evenodd");
        ctx.globalAlpha = 1; ctx.lineWidth = 1; ctx.strokeStyle = "#333"; ctx.stroke();
      }
      const at = s.rect ? [(s.rect[0] + s.rect[2]) / 2, (s.rect[1] + s.rect[3]) / 2] : s.circle ? [s.circle[0], s.circle[1]]
        : s.band ? null : null;
      if (b.material && !outlineOnly) labels.push({ text: b.material, at, band: s.band, all: s.all });
    }
  }
  ctx.restore();
  if (!outlineOnly) {
    ctx.save();
    ctx.font = "11px sans-serif"; ctx.fillStyle = "#111"; ctx.textAlign = "center"; ctx.textBaseline = "middle";
    const [bx, by, bw, bh] = vp.box;
    for (const l of labels) {
      let x, y;
      if (l.at) { x = vp.x(l.at[0]); y = vp.y(l.at[1]); }
      else if (l.band) {
        if (l.band.axis === "h") { x = (vp.x(l.band.from) + vp.x(l.band.to)) / 2; y = by + 12; }
        else { x = bx + bw / 2; y = (vp.y(l.band.from) + vp.y(l.band.to)) / 2; }
      } else { x = bx + bw / 2; y = by + 12; }
      if (x >= bx && x <= bx + bw && y >= by && y <= by + bh) ctx.fillText(l.text, x, y);
    }
    ctx.restore();
  }
}

function drawDetectors(ctx, vp, geo, planeName, cut) {
  const { h, v, n } = PLANES[planeName];
  ctx.save();
  ctx.beginPath(); ctx.rect(...vp.box); ctx.clip();
  ctx.strokeStyle = COLOURS.detector; ctx.fillStyle = COLOURS.detector; ctx.lineWidth = 2;
  for (const p of geo.detectors) {
    const x = vp.x(p[h]), y = vp.y(p[v]);
    ctx.beginPath(); ctx.moveTo(x - 6, y); ctx.lineTo(x + 6, y); ctx.moveTo(x, y - 6); ctx.lineTo(x, y + 6); ctx.stroke();
    if (Math.abs(p[n] - cut) < 1e-9) { ctx.beginPath(); ctx.arc(x, y, 3, 0, 2 * Math.PI); ctx.fill(); }
  }
  if (geo.grid) {
    const g = [geo.grid.x, geo.grid.y, geo.grid.z];
    ctx.setLineDash([5, 4]);
    const a0 = Math.min(...g[h]), a1 = Math.max(...g[h]), b0 = Math.min(...g[v]), b1 = Math.max(...g[v]);
    ctx.strokeRect(vp.x(a0), vp.y(b1), Math.max(vp.x(a1) - vp.x(a0), 1), Math.max(vp.y(b0) - vp.y(b1), 1));
  }
  ctx.restore();
}

function drawSection(canvas, geo, planeName, cut) {
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  const { h, v } = PLANES[planeName];
  const e = extent(geo);
  const vp = viewport(canvas, e.lo[h], e.hi[h], e.lo[v], e.hi[v]);
  drawBodies(ctx, vp, geo, planeName, cut, false);
  drawDetectors(ctx, vp, geo, planeName, cut);
  axes(ctx, vp, ["xyz"[h], "xyz"[v]]);
  canvas.dataset.drawn = String(geo.sources.length + geo.shields.length);
  return vp;
}

// A colour scale from dark blue through green to yellow (perceptually
// ordered), t in [0, 1].
function colour(t) {
  const stops = [[68, 1, 84], [59, 82, 139], [33, 145, 140], [94, 201, 98], [253, 231, 37]];
  t = Math.min(1, Math.max(0, t)) * (stops.length - 1);
  const k = Math.min(stops.length - 2, Math.floor(t)), f = t - k;
  return stops[k].map((c, i) => Math.round(c + f * (stops[k + 1][i] - c)));
}

// Segments of the contour at `level` of a grid of values (marching squares),
// in grid coordinates; cells with a missing corner are skipped.
function contour(values, nx, ny, level) {
  const segs = [];
  const at = (i, j) => values[j * nx + i];
  for (let j = 0; j + 1 < ny; j++) {
    for (let i = 0; i + 1 < nx; i++) {
      const c = [at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)];
      if (c.some((x) => !isFinite(x))) continue;
      const pts = [];
      const corners = [[i, j], [i + 1, j], [i + 1, j + 1], [i, j + 1]];
      for (let k = 0; k < 4; k++) {
        const a = c[k], b = c[(k + 1) % 4];
        if ((a < level) !== (b < level)) {
          const f = (level - a) / (b - a);
          const p = corners[k], q = corners[(k + 1) % 4];
          pts.push([p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1])]);
        }
      }
      if (pts.length === 2) segs.push(pts);
      else if (pts.length === 4) { segs.push([pts[0], pts[1]]); segs.push([pts[2], pts[3]]); }
    }
  }
  return segs;
}

// The dose map: the grid's two varying axes, log colours, contours at each
// decade (and 2, 5 between), the bodies outlined on top; NaN points (inside
// a body) left grey. `scale` converts the rate into the unit shown.
function drawMap(canvas, geo, result, scale, unitText) {
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  const g = result.grid;
  const axesG = [g.x, g.y, g.z];
  const varying = [0, 1, 2].filter((k) => axesG[k].length > 1);
  if (varying.length !== 2) {
    ctx.fillStyle = "#900"; ctx.font = "14px sans-serif";
    ctx.fillText("a map needs a grid that varies along two axes", 20, 30);
    return null;
  }
  const [h, v] = varying, n = 3 - h - v;
  const planeName = { "0,1": "xy", "0,2": "xz", "1,2": "yz" }[h + "," + v];
  const xs = axesG[h], ys = axesG[v], nx = xs.length, ny = ys.length;
  const index = (a, vals) => { const m = new Map(); vals.forEach((x, i) => m.set(x, i)); return m; };
  const ih = index(h, xs), iv = index(v, ys);
  const values = new Float64Array(nx * ny).fill(NaN);
  const key = "xyz";
  for (const d of result.detectors) {
    const i = ih.get(d[key[h]]), j = iv.get(d[key[v]]);
    if (i !== undefined && j !== undefined && d.total > 0) values[j * nx + i] = Math.log10(d.total * scale);
  }
  const finite = Array.from(values).filter(isFinite);
  const lo = finite.length ? Math.min(...finite) : 0, hi = finite.length ? Math.max(...finite) : 1;
  const dx = nx > 1 ? (xs[nx - 1] - xs[0]) / (nx - 1) : 1, dy = ny > 1 ? (ys[ny - 1] - ys[0]) / (ny - 1) : 1;
  const vp = viewport(canvas, xs[0] - dx / 2, xs[nx - 1] + dx / 2, ys[0] - dy / 2, ys[ny - 1] + dy / 2,
                      { l: 50, r: 110, t: 10, b: 30 });
  for (let j = 0; j < ny; j++) {
    for (let i = 0; i < nx; i++) {
      const val = values[j * nx + i];
      const [r, gg, b] = isFinite(val) ? colour(hi > lo ? (val - lo) / (hi - lo) : 0.5) : [200, 200, 200];
      ctx.fillStyle = `rgb(${r},${gg},${b})`;
      const x0 = vp.x(xs[i] - dx / 2), y0 = vp.y(ys[j] + dy / 2);
      ctx.fillRect(Math.floor(x0), Math.floor(y0), Math.ceil(dx * vp.s) + 1, Math.ceil(dy * vp.s) + 1);
    }
  }
  // Contours: at 1, 2 and 5 times each power of ten within the range.
  ctx.save();
  ctx.beginPath(); ctx.rect(...vp.box); ctx.clip();
  ctx.strokeStyle = "rgba(255,255,255,0.9)"; ctx.lineWidth = 1;
  ctx.font = "10px sans-serif"; ctx.fillStyle = "#fff";
  const levels = [];
  for (let p = Math.floor(lo); p <= Math.ceil(hi); p++)
    for (const m of [1, 2, 5]) { const L = p + Math.log10(m); if (L > lo && L < hi) levels.push(L); }
  const thin = levels.length > 12 ? levels.filter((L) => Math.abs(L - Math.round(L)) < 1e-9) : levels;
  for (const L of thin) {
    const segs = contour(values, nx, ny, L);
    ctx.beginPath();
    for (const [[a, b], [c, d]] of segs) {
      ctx.moveTo(vp.x(xs[0] + a * dx), vp.y(ys[0] + b * dy));
      ctx.lineTo(vp.x(xs[0] + c * dx), vp.y(ys[0] + d * dy));
    }
    ctx.stroke();
    if (segs.length) {
      const [[a, b]] = segs[Math.floor(segs.length / 2)];
      ctx.fillText(formatNumber(Math.pow(10, L), 2), vp.x(xs[0] + a * dx) + 2, vp.y(ys[0] + b * dy) - 2);
    }
  }
  ctx.restore();
  drawBodies(ctx, vp, geo, planeName, axesG[n][0], true);
  axes(ctx, vp, [key[h], key[v]]);
  // Colour bar.
  const [bx, by, bw, bh] = vp.box;
  const cx = bx + bw + 20;
  for (let k = 0; k < bh; k++) {
    const [r, gg, b] = colour(1 - k / bh);
    ctx.fillStyle = `rgb(${r},${gg},${b})`; ctx.fillRect(cx, by + k, 16, 1);
  }
  ctx.fillStyle = "#222"; ctx.font = "11px sans-serif"; ctx.textAlign = "left"; ctx.textBaseline = "middle";
  ctx.fillText(formatNumber(Math.pow(10, hi), 3), cx + 20, by + 5);
  ctx.fillText(formatNumber(Math.pow(10, lo), 3), cx + 20, by + bh - 5);
  ctx.fillText(unitText, cx + 20, by + bh / 2);
  ctx.fillStyle = "rgb(200,200,200)"; ctx.fillRect(cx, by + bh + 8, 16, 10);
  ctx.fillStyle = "#222"; ctx.fillText("in a body", cx + 20, by + bh + 13);
  canvas.dataset.drawn = String(finite.length);
  return { vp, xs, ys, values, nx, ny, h, v };
}

function formatNumber(x, digits) {
  if (x === 0 || !isFinite(x)) return String(x);
  const a = Math.abs(x);
  return a >= 1e-3 && a < 1e6 ? String(+x.toPrecision(digits)) : x.toExponential(digits - 1);
}

// Curves on log-y axes (x linear, or log when every time is above 0).
function drawCurves(canvas, times, series, xLabel, yLabel) {
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  const pad = { l: 64, r: 120, t: 14, b: 40 };
  const W = canvas.width - pad.l - pad.r, H = canvas.height - pad.t - pad.b;
  const pos = [];
  for (const s of series) for (const v of s.values) if (v > 0 && isFinite(v)) pos.push(v);
  if (!pos.length) { ctx.fillStyle = "#900"; ctx.fillText("nothing above 0 to draw", 20, 30); return; }
  let y1 = Math.ceil(Math.log10(Math.max(...pos))), y0 = Math.floor(Math.log10(Math.min(...pos)));
  y0 = Math.max(y0, y1 - 12);
  if (y1 === y0) y1 = y0 + 1;
  const logX = times.length > 1 && times[0] > 0;
  const tx = (t) => logX ? Math.log10(t) : t;
  const x0 = tx(times[0]), x1 = tx(times[times.length - 1]) || 1;
  const X = (t) => pad.l + (tx(t) - x0) / ((x1 - x0) || 1) * W;
  const Y = (v) => pad.t + (y1 - Math.log10(v)) / (y1 - y0) * H;
  ctx.strokeStyle = "#888"; ctx.strokeRect(pad.l, pad.t, W, H);
  ctx.font = "11px sans-serif"; ctx.fillStyle = "#444"; ctx.textAlign = "right"; ctx.textBaseline = "middle";
  for (let p = y0; p <= y1; p++) {
    ctx.strokeStyle = "#eee"; ctx.beginPath(); ctx.moveTo(pad.l, Y(Math.pow(10, p))); ctx.lineTo(pad.l + W, Y(Math.pow(10, p))); ctx.stroke();
    ctx.fillText("1e" + p, pad.l - 4, Y(Math.pow(10, p)));
  }
  ctx.textAlign = "center"; ctx.textBaseline = "top";
  if (logX) {
    for (let p = Math.ceil(x0); p <= x1; p++) ctx.fillText("1e" + p, X(Math.pow(10, p)), pad.t + H + 4);
  } else {
    const st = niceStep(x1 - x0, 6);
    for (let t = Math.ceil(x0 / st) * st; t <= x1 + 1e-9; t += st) ctx.fillText(+t.toPrecision(6), X(t), pad.t + H + 4);
  }
  ctx.fillText(xLabel, pad.l + W / 2, pad.t + H + 20);
  ctx.save(); ctx.translate(14, pad.t + H / 2); ctx.rotate(-Math.PI / 2); ctx.fillText(yLabel, 0, 0); ctx.restore();
  const palette = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"];
  ctx.save(); ctx.beginPath(); ctx.rect(pad.l, pad.t, W, H); ctx.clip();
  series.forEach((s, k) => {
    ctx.strokeStyle = s.total ? "#000" : palette[k % palette.length]; ctx.lineWidth = s.total ? 2.5 : 1.5;
    ctx.beginPath(); let on = false;
    s.values.forEach((v, i) => {
      if (!(v > 0) || (logX && !(times[i] > 0))) { on = false; return; }
      if (on) ctx.lineTo(X(times[i]), Y(v)); else ctx.moveTo(X(times[i]), Y(v));
      on = true;
    });
    ctx.stroke();
  });
  ctx.restore();
  ctx.textAlign = "left"; ctx.textBaseline = "middle";
  series.slice(0, 16).forEach((s, k) => {
    ctx.fillStyle = s.total ? "#000" : palette[k % palette.length];
    ctx.fillRect(pad.l + W + 8, pad.t + 8 + k * 16, 12, 3);
    ctx.fillStyle = "#222"; ctx.fillText(s.name, pad.l + W + 24, pad.t + 9 + k * 16);
  });
  canvas.dataset.drawn = String(series.length);
}

// The chain: one row per generation, boxes with the name and half-life,
// arrows labelled with the mode and branching.
function drawChain(canvas, graphs) {
  const nodes = [], edges = [], seen = new Map();
  for (const g of graphs) {
    const local = g.nodes.map((n) => {
      if (!seen.has(n.name)) { seen.set(n.name, nodes.length); nodes.push({ ...n }); }
      const k = seen.get(n.name);
      nodes[k].generation = Math.max(nodes[k].generation, n.generation);
      return k;
    });
    for (const e of g.edges) edges.push({ from: local[e.from], to: local[e.to], mode: e.mode, percent: e.percent });
  }
  // Generations: longest path from a root, so arrows always point down.
  for (let pass = 0; pass < nodes.length; pass++)
    for (const e of edges) nodes[e.to].generation = Math.max(nodes[e.to].generation, nodes[e.from].generation + 1);
  const rows = [];
  nodes.forEach((n, k) => { (rows[n.generation] = rows[n.generation] || []).push(k); });
  const bw = 96, bh = 34, gapY = 30;
  const width = Math.max(560, ...rows.map((r) => (r ? r.length : 0) * (bw + 16) + 40));
  canvas.width = Math.min(width, 2400);
  canvas.height = Math.max(200, rows.length * (bh + gapY) + 30);
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  const pos = [];
  rows.forEach((r, g) => (r || []).forEach((k, i) => {
    const total = r.length * (bw + 16) - 16;
    pos[k] = [(canvas.width - total) / 2 + i * (bw + 16), 15 + g * (bh + gapY)];
  }));
  ctx.font = "10px sans-serif"; ctx.textAlign = "center"; ctx.textBaseline = "middle";
  for (const e of edges) {
    const [ax, ay] = pos[e.from], [bx, by] = pos[e.to];
    const x0 = ax + bw / 2, y0 = ay + bh, x1 = bx + bw / 2, y1 = by;
    ctx.strokeStyle = "#555"; ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(x0, y0); ctx.lineTo(x1, y1); ctx.stroke();
    const ang = Math.atan2(y1 - y0, x1 - x0);
    ctx.beginPath(); ctx.moveTo(x1, y1);
    ctx.lineTo(x1 - 7 * Math.cos(ang - 0.4), y1 - 7 * Math.sin(ang - 0.4));
    ctx.lineTo(x1 - 7 * Math.cos(ang + 0.4), y1 - 7 * Math.sin(ang + 0.4)); ctx.fillStyle = "#555"; ctx.fill();
    ctx.fillStyle = "#333";
    ctx.fillText(e.mode + (e.percent < 100 ? " " + formatNumber(e.percent, 3) + "%" : ""), (x0 + x1) / 2 + 4, (y0 + y1) / 2);
  }
  ctx.font = "12px sans-serif";
  nodes.forEach((n, k) => {
    const [x, y] = pos[k];
    ctx.fillStyle = n.halfLife === 0 ? "#dde8dd" : "#fdf1dc"; ctx.strokeStyle = "#666";
    ctx.fillRect(x, y, bw, bh); ctx.strokeRect(x, y, bw, bh);
    ctx.fillStyle = "#111"; ctx.fillText(n.name, x + bw / 2, y + 11);
    ctx.font = "10px sans-serif"; ctx.fillText(n.life, x + bw / 2, y + 25); ctx.font = "12px sans-serif";
  });
  canvas.dataset.drawn = String(nodes.length);
}

// The photon spectrum: a stem per line at its energy (keV, linear axis), its
// yield per decay on a log axis reaching the weakest line, at most ten
// decades below the strongest (a weaker line is a grey tick on the axis,
// without the dot that would give it a yield). Returns what the hover needs.
function drawSpectrum(canvas, spectrum) {
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  const pad = { l: 64, r: 16, t: 22, b: 40 };
  const W = canvas.width - pad.l - pad.r, H = canvas.height - pad.t - pad.b;
  const lines = spectrum.lines.filter((l) => l.yield > 0 && isFinite(l.yield));
  ctx.font = "11px sans-serif"; ctx.fillStyle = "#444"; ctx.textAlign = "left"; ctx.textBaseline = "top";
  ctx.fillText("after " + spectrum.timeText + ": " + formatNumber(spectrum.activity, 4) + " Bq in all, " +
               spectrum.lines.length + " lines", pad.l, 4);
  if (!lines.length) { ctx.fillStyle = "#900"; ctx.fillText("no photon lines", pad.l + 10, pad.t + 20); canvas.dataset.drawn = "0"; return null; }
  const top = Math.max(...lines.map((l) => l.yield));
  const y1 = Math.ceil(Math.log10(top));
  const y0 = Math.min(y1 - 1, Math.max(y1 - 10, Math.floor(Math.log10(Math.min(...lines.map((l) => l.yield))))));
  const eMax = Math.max(...lines.map((l) => l.energy));
  const st = niceStep(eMax, 8), x1 = Math.ceil(eMax * 1.04 / st) * st;
  const X = (e) => pad.l + e / x1 * W;
  const Y = (v) => pad.t + (y1 - Math.max(y0, Math.log10(v))) / (y1 - y0) * H;
  ctx.strokeStyle = "#888"; ctx.strokeRect(pad.l, pad.t, W, H);
  ctx.textAlign = "right"; ctx.textBaseline = "middle";
  for (let p = y0; p <= y1; p++) {
    ctx.strokeStyle = "#eee"; ctx.beginPath(); ctx.moveTo(pad.l, Y(Math.pow(10, p))); ctx.lineTo(pad.l + W, Y(Math.pow(10, p))); ctx.stroke();
    ctx.fillText("1e" + p, pad.l - 4, Y(Math.pow(10, p)));
  }
  ctx.textAlign = "center"; ctx.textBaseline = "top";
  for (let e = 0; e <= x1 + 1e-9; e += st) ctx.fillText(+e.toPrecision(6), X(e), pad.t + H + 4);
  ctx.fillText("energy (keV)", pad.l + W / 2, pad.t + H + 20);
  ctx.save(); ctx.translate(14, pad.t + H / 2); ctx.rotate(-Math.PI / 2); ctx.fillText("photons per decay", 0, 0); ctx.restore();
  ctx.strokeStyle = "#1f5fa8"; ctx.fillStyle = "#1f5fa8"; ctx.lineWidth = 1.5;
  for (const l of lines) {
    const x = X(l.energy);
    if (Math.log10(l.yield) < y0) {
      ctx.strokeStyle = "#aaa"; ctx.beginPath(); ctx.moveTo(x, pad.t + H); ctx.lineTo(x, pad.t + H - 5); ctx.stroke();
      ctx.strokeStyle = "#1f5fa8";
      continue;
    }
    const y = Y(l.yield);
    ctx.beginPath(); ctx.moveTo(x, pad.t + H); ctx.lineTo(x, y); ctx.stroke();
    ctx.beginPath(); ctx.arc(x, y, 2.2, 0, 2 * Math.PI); ctx.fill();
  }
  canvas.dataset.drawn = String(lines.length);
  return { lines, X, Y, padTop: pad.t, height: H };
}

// A table as a picture (the PNG of the detector table): its header and rows
// drawn cell by cell on a canvas sized to fit.
function tableToCanvas(table, title) {
  const rows = Array.from(table.rows).map((tr) => Array.from(tr.cells).map((c) => c.textContent));
  const canvas = document.createElement("canvas");
  const probe = canvas.getContext("2d");
  probe.font = "13px sans-serif";
  const widths = rows[0].map((_, k) => Math.max(...rows.map((r) => probe.measureText(r[k] || "").width)) + 16);
  const rowH = 22, titleH = title ? 26 : 0;
  canvas.width = Math.ceil(Math.max(widths.reduce((a, b) => a + b, 0) + 2, title ? probe.measureText(title).width + 10 : 0));
  canvas.height = titleH + rows.length * rowH + 2;
  const ctx = canvas.getContext("2d");
  ctx.fillStyle = "#fff"; ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.font = "13px sans-serif"; ctx.textBaseline = "middle";
  if (title) { ctx.fillStyle = "#222"; ctx.textAlign = "left"; ctx.fillText(title, 4, titleH / 2); }
  rows.forEach((r, j) => {
    let x = 1;
    const y = titleH + j * rowH + 1;
    r.forEach((text, k) => {
      ctx.fillStyle = j === 0 ? "#eef" : "#fff"; ctx.fillRect(x, y, widths[k], rowH);
      ctx.strokeStyle = "#ccc"; ctx.strokeRect(x + 0.5, y + 0.5, widths[k], rowH);
      ctx.fillStyle = "#222"; ctx.textAlign = "right"; ctx.fillText(text, x + widths[k] - 8, y + rowH / 2);
      x += widths[k];
    });
  });
  return canvas;
}
