// What the page's tests share: Debian's chromium started headless with a profile of its own, the
// site served on 127.0.0.1, the scene read from the page's hook, and fingers, taps and clicks at
// game coordinates (the 1136x800 frame, y up) through the canvas's letterbox.
import { mkdtempSync, rmSync, accessSync, constants, mkdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The built site: scripts/web-test.sh passes its argument here.
export const SITE = path.resolve(process.env.AB_WEB_SITE || path.join(ROOT, 'build/web'));
export const SHOTS = path.join(ROOT, 'build/web-shots');
export const FRAME = { width: 1136, height: 800 };
export const PHONE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
export const DESKTOP = { width: 1280, height: 720 };
// Software WebGL on a small CI machine is slow: waits are long, but they end as soon as the
// scene shows what they wait for.
export const LONG = 90_000;
// A whole road through several screens (a test's own limit, so that a hang ends).
export const ROAD = 6 * 60_000;

// chromium from $CHROMIUM or PATH; nothing here ever downloads a browser.
export function findChromium() {
  const names = process.env.CHROMIUM ? [process.env.CHROMIUM] : ['chromium', 'chromium-browser'];
  for (const name of names) {
    const candidates = name.includes('/') ? [name]
      : (process.env.PATH || '').split(':').filter(Boolean).map((dir) => path.join(dir, name));
    for (const file of candidates) {
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('chromium not found on PATH (set CHROMIUM; scripts/web-deps.sh installs it)');
}

// A browser with a fresh profile, removed again by close().
export async function openBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'abyssblade-chromium-'));
  const args = ['--disable-gpu', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    // A page left behind another must keep its frames going.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    defaultViewport: null, protocolTimeout: 180_000,
  });
  browser.closeAll = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The site served on a free port; stop() closes it and the connections it holds.
export async function openSite(root = SITE) {
  const server = await serve(root, 0);
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((resolve) => {
      for (const s of sockets) s.destroy();
      server.close(() => resolve());
    }),
  };
}

// A tab at the viewport given, its console kept in page.lines (the game's log goes there).
export async function openPage(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  return page;
}

// Until the game's runtime is up; a page that gives up first says why.
export async function waitStarted(page, timeout = LONG) {
  await page.waitForFunction(() => window.abyss && (window.abyss.started
    || document.getElementById('message').classList.contains('fatal')), { timeout, polling: 100 });
  if (!(await page.evaluate(() => window.abyss.started))) {
    throw new Error('the page gave up: ' + await page.$eval('#message', (m) => m.textContent));
  }
}

// The game's last log lines, for a failure's message.
const lastLines = (page) => (page.lines || []).slice(-10).map((l) => '\n  | ' + l).join('');

// --- the scene ------------------------------------------------------------------------------

export function dump(page) {
  return page.evaluate(() => window.abyss.dump());
}

// Every node of a dump, each with `shown` (it and all its parents visible).
export function nodes(tree) {
  const out = [];
  (function walk(n, shown) {
    if (!n) return;
    n.shown = shown && n.visible;
    out.push(n);
    for (const c of n.children || []) walk(c, n.shown);
  })(tree, true);
  return out;
}

// The first shown node that is of the type or shows the picture given.
export function find(tree, { type, resource }) {
  return nodes(tree).find((n) => n.shown && (!type || n.type === type)
    && (!resource || n.resource === resource));
}

// Checks for waitForScene: the node is shown; the screen on top is that one.
export const shows = (query) => (tree) => find(tree, query);
export const onTop = (type) => (tree) => screen(tree) === type;

export function centre(node) {
  return { x: node.box.x + node.box.w / 2, y: node.box.y + node.box.h / 2 };
}

// Polls the scene until check(tree) gives something; returns that. A game that stopped (the
// page says so) fails at once.
export async function waitForScene(page, what, check, timeout = LONG) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    const stopped = await page.evaluate(() => window.abyss.error);
    if (stopped) {
      throw new Error(`the game stopped (${stopped}) while waiting for ${what}${lastLines(page)}`);
    }
    last = await dump(page);
    const got = last && await check(last);
    if (got) return got;
    if (Date.now() > end) {
      const top = nodes(last).filter((n) => n.shown && !['Sprite', 'Node'].includes(n.type))
        .map((n) => n.type);
      throw new Error(`waited ${timeout / 1000} s for ${what}; the scene shows ${[...new Set(top)]}`
        + lastLines(page));
    }
    await pause(150);
  }
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's frame counter (the headless report's first figure).
export async function frames(page) {
  const line = await page.evaluate(() => window.abyss.report());
  return Number(/frames=(\d+)/.exec(line)[1]);
}

// For the figures: over `ms` of play, the game's frames, the browser's animation frames and
// the main thread's time in scripts (the game's step) and in all its tasks.
export async function frameTimes(page, ms) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const before = await metric();
  const out = await page.evaluate((span) => new Promise((resolve) => {
    const count = () => Number(/frames=(\d+)/.exec(window.abyss.report())[1]);
    const times = [];
    const start = performance.now();
    const frames0 = count();
    let last = start;
    (function tick(now) {
      times.push(now - last);
      last = now;
      if (now - start < span) return requestAnimationFrame(tick);
      const frames = count() - frames0;
      times.sort((a, b) => a - b);
      resolve({ frames, seconds: (now - start) / 1000, callbacks: times.length,
        median: times[times.length >> 1], p95: times[Math.floor(times.length * 0.95)] });
    })(start);
  }), ms);
  const after = await metric();
  await cdp.detach();
  out.scriptMsPerFrame = ((after.ScriptDuration - before.ScriptDuration) * 1000) / out.frames;
  out.taskMsPerFrame = ((after.TaskDuration - before.TaskDuration) * 1000) / out.frames;
  return out;
}

export function describeFrames(f) {
  const ms = (n) => n.toFixed(1) + ' ms';
  const rate = (f.frames / f.seconds).toFixed(1);
  return `${f.frames} game frames in ${f.seconds.toFixed(1)} s (${rate} a second);`
    + ` ${f.callbacks} animation frames, median ${ms(f.median)}, 95th percentile ${ms(f.p95)};`
    + ` main thread a game frame: scripts ${ms(f.scriptMsPerFrame)}, all tasks ${ms(f.taskMsPerFrame)}`;
}

// The page's memory: the JS heap (CDP) and the game's own memory (the wasm heap).
export async function memory(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  await cdp.detach();
  const mb = (n) => (n / 1048576).toFixed(1) + ' MB';
  const out = Object.fromEntries(metrics.filter((m) => m.name.startsWith('JSHeap'))
    .map((m) => [m.name, mb(m.value)]));
  out.wasmMemory = mb(await page.evaluate(() => window.Module.HEAP8.length));
  return out;
}

// Lets the game see at least n of its frames (it steps once per animation frame or more).
export function nextFrames(page, n = 2) {
  return page.evaluate((count) => new Promise((resolve) => {
    (function tick(left) {
      if (left <= 0) resolve();
      else requestAnimationFrame(() => tick(left - 1));
    })(count);
  }), n);
}

// --- fingers, mouse and keys --------------------------------------------------------------

// A frame point (y up) on the page, through the canvas's box and the letterbox bars.
export async function toPage(page, p) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const s = Math.min(r.width / FRAME.width, r.height / FRAME.height);
  const barX = (r.width - FRAME.width * s) / 2;
  const barY = (r.height - FRAME.height * s) / 2;
  return { x: r.left + barX + p.x * s, y: r.top + barY + (FRAME.height - p.y) * s };
}

// Fingers on the touch screen, as many at once as wanted: every event carries all that are down.
export class Fingers {
  constructor(page) {
    this.page = page;
    this.down_ = new Map();
  }
  async session() {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    return this.cdp;
  }
  async send(type) {
    const touchPoints = [...this.down_].map(([id, p]) => ({ id, x: p.x, y: p.y }));
    await (await this.session()).send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  async down(id, point) {
    this.down_.set(id, await toPage(this.page, point));
    await this.send('touchStart');
  }
  async move(id, point) {
    this.down_.set(id, await toPage(this.page, point));
    await this.send('touchMove');
  }
  async up(id) {
    this.down_.delete(id);
    // The fingers left down stay; a finger missing from the list is lifted.
    await this.send(this.down_.size ? 'touchMove' : 'touchEnd');
  }
}

// One finger down and up again a few frames later, as a player's tap.
export async function tap(page, point) {
  const f = new Fingers(page);
  await f.down(1, point);
  await nextFrames(page, 3);
  await f.up(1);
  await nextFrames(page, 3);
}

// Taps again every few seconds (a tap can land while a panel still flies in) until done(tree).
export async function tapUntil(page, point, what, done, timeout = LONG) {
  const end = Date.now() + timeout;
  for (;;) {
    await tap(page, point);
    try {
      return await waitForScene(page, what, done, Math.max(1, Math.min(RETAP, end - Date.now())));
    } catch (err) {
      if (Date.now() >= end || /the game stopped/.test(err.message)) throw err;
    }
  }
}
const RETAP = 4000;

// Taps the centre of the shown node with that picture, once it is there, until done(tree).
export async function tapPictureUntil(page, resource, what, done, timeout = LONG) {
  const node = await waitForScene(page, resource, (t) => find(t, { resource }), timeout);
  return tapUntil(page, centre(node), what, done, timeout);
}

// What the top screen shows: its pictures and their sizes (a line of dialogue changes the size
// of its label); done when that differs from the tree given.
function look(tree) {
  const top = nodes(tree).filter((n) => n.shown && SCREENS.has(n.type)).pop() || tree;
  const shown = nodes(top).filter((n) => n.shown && (n.resource || n.type === 'LabelBMFont'));
  return screen(tree) + ' '
    + shown.map((n) => `${n.resource}:${Math.round(n.box.w)}x${Math.round(n.box.h)}`).sort().join(' ');
}
export function changedFrom(tree) {
  const before = look(tree);
  return (now) => look(now) !== before;
}

export async function click(page, point) {
  const p = await toPage(page, point);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await nextFrames(page, 3);
  await page.mouse.up();
  await nextFrames(page, 3);
}

export async function press(page, key) {
  await page.keyboard.down(key);
  await nextFrames(page, 3);
  await page.keyboard.up(key);
  await nextFrames(page, 3);
}

// Presses the key again every few seconds until done(tree).
export async function pressUntil(page, key, what, done, timeout = LONG) {
  const end = Date.now() + timeout;
  for (;;) {
    await press(page, key);
    try {
      return await waitForScene(page, what, done, Math.max(1, Math.min(RETAP, end - Date.now())));
    } catch (err) {
      if (Date.now() >= end || /the game stopped/.test(err.message)) throw err;
    }
  }
}

// The box the keyboard's focus ring draws round the focused button (its four sides).
export function focusBox(tree) {
  const ring = nodes(tree).find((n) => n.shown && n.type === 'FocusRing');
  const sides = ring ? ring.children.filter((c) => c.visible) : [];
  if (!sides.length) return null;
  const x0 = Math.min(...sides.map((c) => c.box.x));
  const y0 = Math.min(...sides.map((c) => c.box.y));
  const x1 = Math.max(...sides.map((c) => c.box.x + c.box.w));
  const y1 = Math.max(...sides.map((c) => c.box.y + c.box.h));
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
}

// Moves the focus with the arrow keys to the button showing that picture, as a player would:
// towards it, a key at a time.
export async function focusOn(page, resource, timeout = LONG) {
  const end = Date.now() + timeout;
  for (;;) {
    const tree = await dump(page);
    const target = find(tree, { resource });
    const ring = focusBox(tree);
    if (target && ring) {
      const c = centre(target);
      if (c.x >= ring.x && c.x <= ring.x + ring.w && c.y >= ring.y && c.y <= ring.y + ring.h) return;
    }
    if (Date.now() > end) throw new Error(`the focus did not reach ${resource}`);
    if (!target) {
      await pause(150);
      continue;
    }
    const from = ring ? centre({ box: ring }) : { x: FRAME.width / 2, y: FRAME.height / 2 };
    const to = centre(target);
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    await press(page, Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
      : (dy > 0 ? 'ArrowUp' : 'ArrowDown'));
  }
}

export function shotPath(name) {
  mkdirSync(SHOTS, { recursive: true });
  return path.join(SHOTS, name);
}

// --- what the screens show -----------------------------------------------------------------

// The screen on top: the last overlay of the scene's layer, else that layer (a type name).
export function screen(tree) {
  return nodes(tree).filter((n) => n.shown && SCREENS.has(n.type)).map((n) => n.type).pop();
}
const SCREENS = new Set(['GameMenu', 'DayView', 'LifeView', 'EveryView', 'MyDialog', 'StoryView',
  'Loading', 'GameMap', 'TeachView', 'LevelView', 'GameEngine', 'JuqingView', 'StopView',
  'GameOver', 'BuffView']);

// The title with its buttons and nothing over them.
export const titleReady = (t) => screen(t) === 'GameMenu' && find(t, { resource: 'menu_new1.png' });

// The battle, running: its field with the hero, no teaching picture or dialogue over it.
export function battle(tree) {
  if (screen(tree) !== 'GameEngine' || find(tree, { resource: 'bg/fristgame.jpg' })) return null;
  // The hero is the fighter drawn by an armature.
  const hero = nodes(tree).find((n) => n.shown && n.children.some((c) => c.type === 'Armature'));
  if (!hero) return null;
  const field = nodes(tree).find((n) => n.children.includes(hero));
  // The field scrolls under the camera: the hero's place on it is counted from its first
  // background picture.
  const ground = nodes(tree).find((n) => n.resource === 'bg/bg01.jpg');
  return {
    heroX: hero.box.x - (ground ? ground.box.x : 0),
    // Blood an enemy loses shows over it as a yellow number (the hero's own loss is red).
    enemyHurt: field.children.some((n) => n.shown && n.type === 'MKNumber'
      && nodes(n).some((d) => d.resource === 'Util/number_huang.png')),
  };
}

// The daily panels of a first start of the day each have one button that moves on (a claim, an
// OK, a close); pressed in turn they leave the title free.
export const PANEL_BUTTONS = {
  DayView: 'day_btn0.png', MyDialog: 'dialog_ok1.png', LifeView: 'every_btn00.png',
  EveryView: 'every_btn20.png',
};

// By touch: taps each panel's button until the title is free.
export async function clearDailyPanels(page) {
  await waitForScene(page, 'the title free of its daily panels', async (t) => {
    if (titleReady(t)) return true;
    const button = PANEL_BUTTONS[screen(t)];
    const node = button && find(t, { resource: button });
    if (node) await tapUntil(page, centre(node), `${screen(t)} closed`, changedFrom(t));
    return false;
  });
}
