// Replays the game's draw list on a canvas: the canvas is its CSS size times
// the device pixel ratio, and the 480 x 854 design surface is letterboxed in
// it, black bars around, as on the desktop. Every picture is an SVG drawn once
// into a canvas of its own for each frame, drawn size and tint, and copied
// from there (an SVG drawn straight onto the canvas costs milliseconds a
// frame); text is painted from the lines the core laid out, in the game's own
// font file loaded through FontFace, never measured or wrapped here.

export const surfaceWidth = 480;
export const surfaceHeight = 854;
export const fontFamily = 'TolvaQuicksand';

const cmdSize = 10, lineSize = 6;
const rasterBudget = 40e6;  // pixels of drawn pictures kept before the least used go

export class Painter {
  constructor(canvas, module, pack, onPictureReady) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d', { alpha: false });
    this.m = module;
    this.pack = pack;  // "name/frame" -> SVG text
    this.onPictureReady = onPictureReady;
    this.names = [];
    for (let i = 0, n = module._tolva_web_image_count(); i < n; ++i)
      this.names.push(module.UTF8ToString(module._tolva_web_image_name(i)));
    this.pictures = new Map();  // "image/frame" -> { img, ready, promise }
    this.rasters = new Map();   // key -> { canvas, used, pixels }
    this.rasterPixels = 0;
    this.paints = 0;
    this.colours = new Map();
    this.decoder = new TextDecoder();
    this.font = '';
    this.width = 0;
    this.height = 0;
    this.scale = 1;
    this.left = 0;
    this.top = 0;
  }

  // Fits the canvas to its CSS box; true when its size changed.
  layout() {
    const dpr = window.devicePixelRatio || 1;
    const box = this.canvas.getBoundingClientRect();
    const w = Math.max(1, Math.round(box.width * dpr)), h = Math.max(1, Math.round(box.height * dpr));
    if (w === this.width && h === this.height) return false;
    this.canvas.width = this.width = w;
    this.canvas.height = this.height = h;
    this.scale = Math.min(w / surfaceWidth, h / surfaceHeight);
    this.left = Math.round((w - surfaceWidth * this.scale) / 2);
    this.top = Math.round((h - surfaceHeight * this.scale) / 2);
    this.font = '';
    this.barsDrawn = false;
    this.dropRasters();
    return true;
  }

  // A point of the page (CSS pixels of the viewport) in design units.
  toDesign(clientX, clientY) {
    const box = this.canvas.getBoundingClientRect();
    const kx = this.width / (box.width || 1), ky = this.height / (box.height || 1);
    return [((clientX - box.left) * kx - this.left) / this.scale, ((clientY - box.top) * ky - this.top) / this.scale];
  }

  colour(n) {
    let s = this.colours.get(n);
    if (s === undefined) {
      s = `rgba(${(n >>> 24) & 255},${(n >>> 16) & 255},${(n >>> 8) & 255},${(n & 255) / 255})`;
      this.colours.set(n, s);
    }
    return s;
  }

  // The decoded SVG of a frame, loading it on first use; null until it is ready.
  picture(image, frame) {
    const key = image + '/' + frame;
    let p = this.pictures.get(key);
    if (!p) {
      const svg = this.pack[this.names[image] + '/' + frame];
      p = { img: null, ready: false, failed: !svg, wanted: false, promise: Promise.resolve() };
      this.pictures.set(key, p);
      if (svg) {
        const url = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
        const img = new Image();
        img.src = url;
        p.promise = img.decode().then(() => {
          p.img = img;
          p.ready = true;
        }, () => {
          p.failed = true;
        }).then(() => {
          URL.revokeObjectURL(url);
          // A frame that went without it is painted again; one only warmed is not.
          if (p.wanted && this.onPictureReady) this.onPictureReady();
        });
      }
    }
    return p.ready ? p.img : null;
  }

  // Every picture asked for and not ready yet.
  loading() {
    return Promise.all([...this.pictures.values()].filter((p) => !p.ready && !p.failed).map((p) => p.promise));
  }

  // Decodes the pictures not yet asked for, a few at a time, when the page is idle.
  warm() {
    const todo = [];
    for (let i = 0; i < this.names.length; ++i)
      for (let f = 0; this.pack[this.names[i] + '/' + f] !== undefined; ++f) todo.push([i, f]);
    const idle = window.requestIdleCallback || ((fn) => setTimeout(() => fn({ timeRemaining: () => 8 }), 50));
    const step = (deadline) => {
      while (todo.length && deadline.timeRemaining() > 2) {
        const [i, f] = todo.shift();
        if (!this.pictures.has(i + '/' + f)) this.picture(i, f);
      }
      if (todo.length) idle(step);
    };
    idle(step);
  }

  dropRasters() {
    this.rasters.clear();
    this.rasterPixels = 0;
  }

  raster(image, frame, pw, ph, tint) {
    const key = image + '/' + frame + '/' + pw + '/' + ph + '/' + tint;
    let r = this.rasters.get(key);
    if (r) {
      r.used = this.paints;
      return r.canvas;
    }
    const img = this.picture(image, frame);
    if (!img) {
      this.pictures.get(image + '/' + frame).wanted = true;
      return null;
    }
    if (this.rasterPixels + pw * ph > rasterBudget) this.evict(pw * ph);
    const c = document.createElement('canvas');
    c.width = pw;
    c.height = ph;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0, pw, ph);
    if ((tint >>> 8) !== 0xffffff) {
      // Multiplied by the tint, then cut back to the picture's own shape.
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = this.colour(((tint >>> 8) << 8 | 255) >>> 0);
      g.fillRect(0, 0, pw, ph);
      g.globalCompositeOperation = 'destination-in';
      g.drawImage(img, 0, 0, pw, ph);
    }
    r = { canvas: c, used: this.paints, pixels: pw * ph };
    this.rasters.set(key, r);
    this.rasterPixels += r.pixels;
    return c;
  }

  evict(need) {
    const all = [...this.rasters.entries()].sort((a, b) => a[1].used - b[1].used);
    for (const [key, r] of all) {
      if (this.rasterPixels + need <= rasterBudget * 0.75 || r.used === this.paints) break;
      this.rasters.delete(key);
      this.rasterPixels -= r.pixels;
    }
  }

  // Paints the encoded draw list at `at` (tolva_web_draw); returns how many
  // pictures were not ready yet (they are loading; onPictureReady follows).
  paint(at) {
    ++this.paints;
    const m = this.m, f = m.HEAPF64, bytes = m.HEAPU8;
    const base = at >> 3;
    const cmds = f[base], textAt = f[base + 2], linesAt = base + f[base + 4];
    const ctx = this.ctx, S = this.scale, L = this.left, T = this.top;
    let missing = 0;
    const aw = Math.round(surfaceWidth * S), ah = Math.round(surfaceHeight * S);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    // The bars stay as they are from one frame to the next: painted once a size.
    if (!this.barsDrawn) {
      ctx.fillRect(0, 0, this.width, this.height);
      this.barsDrawn = true;
    }
    // What lies under an opaque fill of the whole surface is never seen (the
    // menu under the splash screen's black): painting starts at the last one,
    // and without one the surface is cleared first.
    const covers = (q) => f[q] === 0 && (f[q + 5] & 255) === 255 && f[q + 1] <= 0 && f[q + 2] <= 0 &&
      f[q + 3] >= surfaceWidth && f[q + 4] >= surfaceHeight;
    let first = -1;
    for (let i = cmds - 1, q = base + 6 + i * cmdSize; i >= 0; --i, q -= cmdSize) {
      if (covers(q)) {
        first = i;
        break;
      }
    }
    if (first < 0) {
      ctx.fillRect(L, T, aw, ah);
      first = 0;
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(L, T, aw, ah);
    ctx.clip();
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    this.font = '';  // restore() at the end of the last paint took it back
    let p = base + 6 + first * cmdSize;
    for (let i = first; i < cmds; ++i, p += cmdSize) {
      const kind = f[p];
      if (kind === 0) {
        ctx.fillStyle = this.colour(f[p + 5]);
        ctx.fillRect(L + f[p + 1] * S, T + f[p + 2] * S, (f[p + 3] - f[p + 1]) * S, (f[p + 4] - f[p + 2]) * S);
      } else if (kind === 1) {
        const alpha = Math.round(Math.min(1, Math.max(0, f[p + 8])) * 255) / 255;
        if (alpha <= 0) continue;
        const pw = Math.max(1, Math.round(Math.abs(f[p + 5]) * S)), ph = Math.max(1, Math.round(Math.abs(f[p + 6]) * S));
        const bmp = this.raster(f[p + 1], f[p + 2], pw, ph, f[p + 7]);
        if (!bmp) {
          ++missing;
          continue;
        }
        ctx.globalAlpha = alpha;
        ctx.drawImage(bmp, L + f[p + 3] * S, T + f[p + 4] * S);
        ctx.globalAlpha = 1;
      } else {
        const px = f[p + 2] * S;
        const font = px.toFixed(2) + 'px ' + fontFamily;
        if (font !== this.font) {
          ctx.font = font;
          this.font = font;
        }
        ctx.fillStyle = this.colour(f[p + 1]);
        const stretch = f[p + 3];
        for (let k = 0, q = linesAt + f[p + 4] * lineSize; k < f[p + 5]; ++k, q += lineSize) {
          const len = f[q + 5];
          if (!len) continue;
          const from = textAt + f[q + 4];
          const text = this.decoder.decode(bytes.subarray(from, from + len));
          const x = L + f[q] * S, y = T + f[q + 2] * S;
          if (stretch === 1) {
            ctx.fillText(text, x, y);
          } else {
            ctx.setTransform(stretch, 0, 0, 1, x, y);
            ctx.fillText(text, 0, 0);
            ctx.setTransform(1, 0, 0, 1, 0, 0);
          }
        }
      }
    }
    ctx.restore();
    return missing;
  }
}
