// Offline after a first visit: the service worker keeps the page and the game, and with the
// server gone the game still starts from its copy.
import { describe, test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as web from './support.mjs';

let site;
let browser;

describe('offline', () => {
  after(async () => {
    await browser?.closeAll();
    await site?.stop();
  });

  // The files the service worker keeps, as the built sw.js lists them.
  function keptFiles() {
    const text = readFileSync(path.join(web.SITE, 'sw.js'), 'utf8');
    return JSON.parse(/var FILES = (\[[^\]]*\])/.exec(text)[1].replace(/'/g, '"'));
  }

  test('after a first visit the game starts with the server gone', { timeout: web.ROAD },
    async () => {
    site = await web.openSite();
    browser = await web.openBrowser();
    const page = await web.openPage(browser, web.PHONE);
    await page.goto(site.url);
    await web.waitStarted(page);

    const files = keptFiles().map((f) => new URL(f, site.url).href);
    await page.waitForFunction(async (wanted) => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) return false;
      const name = (await caches.keys()).find((n) => n.startsWith('abyssblade-'));
      if (!name) return false;
      const kept = new Set((await (await caches.open(name)).keys()).map((r) => r.url));
      return wanted.every((u) => kept.has(u));
    }, { timeout: web.LONG, polling: 250 }, files);

    await site.stop();
    site = null;
    await page.reload();
    await web.waitStarted(page);
    await web.waitForScene(page, 'the title\'s buttons', web.shows({ resource: 'menu_new1.png' }));
    const report = await page.evaluate(() => window.abyss.report());
    assert.match(report, /missing pictures=0 frames=0 glyphs=0 sounds=0/);
    // It was the kept copy: what the worker does not keep cannot be reached.
    const reached = await page.evaluate(
      () => fetch('not-kept.txt').then(() => 'reached', () => 'offline'));
    assert.equal(reached, 'offline');
  });
});
