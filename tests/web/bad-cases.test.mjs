// The page when things go wrong: storage refused (the game runs on and says progress is not
// kept), the content package missing (a clear message, not a blank canvas), and the game
// stopping unexpectedly (the page says so rather than freezing).
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as web from './support.mjs';

let browser;

describe('the page when things go wrong', () => {
  before(async () => {
    browser = await web.openBrowser();
  });

  after(async () => {
    await browser?.closeAll();
  });

  // Each case on a site of its own (a port of its own: storage and workers apart).
  async function withSite(fn) {
    const site = await web.openSite();
    const page = await web.openPage(browser, web.PHONE);
    try {
      await fn(site, page);
    } finally {
      await page.close().catch(() => {});
      await site.stop();
    }
  }

  const message = (page) => page.evaluate(() => {
    const m = document.getElementById('message');
    const has = (c) => m.classList.contains(c);
    return { text: m.textContent, shown: has('shown'), fatal: has('fatal') };
  });

  test('storage refused: the page says progress is not kept and the game plays on',
    { timeout: web.ROAD }, () => withSite(async (site, page) => {
    // As a browser that blocks storage for the site does it.
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    });
    await page.goto(site.url);
    await web.waitStarted(page);
    await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
      { timeout: web.LONG });
    const shown = await message(page);
    assert.match(shown.text, /progress is not kept/);
    assert.equal(shown.fatal, false);
    assert.equal(await page.evaluate(() => window.abyss.storage), 'open');
    assert.match(await page.$eval('#where', (e) => e.textContent), /Progress is not kept/);

    await page.screenshot({ path: web.shotPath('phone-storage-refused.png') });

    // The warning lies over the daily panel's button: the taps reach the game through it.
    const first = await web.frames(page);
    await web.clearDailyPanels(page);
    assert.ok((await web.frames(page)) > first, 'the game\'s frames go on');
    // It goes after a while; the bar keeps the note.
    await page.waitForFunction(() => !document.getElementById('message').classList.contains('shown'),
      { timeout: web.LONG });
    assert.match(await page.$eval('#where', (e) => e.textContent), /Progress is not kept/);
  }));

  test('the content package missing: a clear message, not a blank canvas',
    { timeout: web.ROAD }, () => withSite(async (site, page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith('/abyssblade.data')) {
        request.respond({ status: 404, contentType: 'text/plain', body: 'not found\n' });
      } else {
        request.continue();
      }
    });
    await page.goto(site.url);
    await page.waitForFunction(() => document.getElementById('message').classList.contains('shown'),
      { timeout: web.LONG });
    const shown = await message(page);
    assert.equal(shown.fatal, true);
    assert.match(shown.text, /content could not be loaded \(HTTP 404/);
    assert.equal(await page.$eval('#loading', (e) => getComputedStyle(e).display), 'none');
    assert.equal(await page.evaluate(() => window.abyss.started), false);
    await page.screenshot({ path: web.shotPath('phone-content-missing.png') });
  }));

  test('the game stopping unexpectedly: the page says so',
    { timeout: web.ROAD }, () => withSite(async (site, page) => {
    await page.goto(site.url);
    await web.waitStarted(page);
    await web.waitForScene(page, 'the title', web.shows({ type: 'GameMenu' }));
    // What the browser does with an exception out of the game's frame.
    await page.evaluate(() => { setTimeout(() => { throw 5318008; }); });
    await page.waitForFunction(() => window.abyss.error !== null, { timeout: web.LONG });
    const shown = await message(page);
    assert.equal(shown.fatal, true);
    assert.match(shown.text, /stopped unexpectedly/);
  }));
});
