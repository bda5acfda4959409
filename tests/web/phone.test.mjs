// A phone held sideways: the page loads sharp, and a new player gets by touch alone from the
// title into the first battle, fights it with two fingers at once, and after a reload goes on
// from the saved hub. Screenshots of the title, the hub and the battle go to build/web-shots/.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as web from './support.mjs';

let site;
let browser;
let page;
let inBattle = false;

describe('a phone held sideways', () => {
  before(async () => {
    site = await web.openSite();
    browser = await web.openBrowser();
    page = await web.openPage(browser, web.PHONE);
  });

  after(async () => {
    await browser?.closeAll();
    await site?.stop();
  });

  // Taps the middle of the screen, a page at a time, while stillThere(tree).
  async function tapThrough(what, stillThere) {
    await web.waitForScene(page, `the end of ${what}`, async (t) => {
      if (!stillThere(t)) return true;
      await web.tapUntil(page, { x: 568, y: 400 }, `the next page of ${what}`, web.changedFrom(t));
      return false;
    });
  }

  test('the page loads sharp, with all of its content', { timeout: web.ROAD }, async (t) => {
    const start = Date.now();
    await page.goto(site.url);
    await web.waitStarted(page);
    const started = Date.now() - start;
    await web.waitForScene(page, 'the title\'s buttons', web.shows({ resource: 'menu_new1.png' }));
    const title = Date.now() - start;
    t.diagnostic(`page load to abyss.started: ${started} ms; to the title's buttons: ${title} ms`);

    const report = await page.evaluate(() => window.abyss.report());
    assert.match(report, /missing pictures=0 frames=0 glyphs=0 sounds=0/);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: box.width, cssHeight: box.height };
    });
    const sizes = `backing ${canvas.width}x${canvas.height}, CSS ${canvas.cssWidth}x${canvas.cssHeight}`;
    // Drawn at the phone's own pixels: three to a CSS pixel, give or take the rounding.
    assert.ok(Math.abs(canvas.width - canvas.cssWidth * 3) <= 1.5, sizes);
    assert.ok(Math.abs(canvas.height - canvas.cssHeight * 3) <= 1.5, sizes);
    assert.ok(canvas.cssWidth > 800 && canvas.cssHeight > 300, `the canvas fills the page: ${sizes}`);
  });

  test('by touch alone from a new game into the first battle', { timeout: web.ROAD }, async () => {
    await web.clearDailyPanels(page);
    await page.screenshot({ path: web.shotPath('phone-title.png') });

    await web.tapPictureUntil(page, 'menu_new1.png', 'the intro', web.onTop('StoryView'));
    await tapThrough('the intro', web.onTop('StoryView'));
    await web.waitForScene(page, 'the hub', web.shows({ type: 'GameMap' }));
    // The hub's welcome: a tap closes each of its pages.
    await tapThrough('the hub\'s welcome', web.onTop('TeachView'));
    await page.screenshot({ path: web.shotPath('phone-hub.png') });

    await web.tapPictureUntil(page, 'map_start.png', 'level 1\'s panel', web.onTop('LevelView'));
    await web.tapPictureUntil(page, 'level_start1.png', 'the battle\'s loading',
      (tree) => !['GameMap', 'LevelView'].includes(web.screen(tree)));
    await web.waitForScene(page, 'the battle', web.onTop('GameEngine'));
    // The teaching picture, then the dialogue before the fight.
    await tapThrough('the teaching picture', web.shows({ resource: 'bg/fristgame.jpg' }));
    await tapThrough('the dialogue', web.shows({ type: 'JuqingView' }));
    await web.waitForScene(page, 'the fight', web.battle);
    inBattle = true;
  });

  test('in the battle two fingers at once: the stick walks the hero, attack hurts an enemy',
    { timeout: web.ROAD }, async (t) => {
    if (!inBattle) return t.skip('the battle was not reached');
    const tree = await web.dump(page);
    const stick = web.centre(web.find(tree, { resource: 'ui_rocker.png' }));
    const attack = web.centre(web.find(tree, { resource: 'ui_art.png' }));
    const from = web.battle(tree).heroX;
    assert.ok(!web.battle(tree).enemyHurt, 'no enemy is hurt before the fight');

    const fingers = new web.Fingers(page);
    await fingers.down(1, stick);
    await web.nextFrames(page, 2);
    await fingers.move(1, { x: stick.x + 70, y: stick.y });
    await fingers.down(2, attack);
    let walked = false;
    let hurt = false;
    try {
      await web.waitForScene(page, 'the hero walking right and an enemy hurt', (now) => {
        const b = web.battle(now);
        if (!b) return false;
        walked ||= b.heroX > from + 40;
        hurt ||= b.enemyHurt;
        return walked && hurt;
      });
    } finally {
      await fingers.up(2);
      await fingers.up(1);
    }
    const report = await page.evaluate(() => window.abyss.report());
    assert.match(report, /missing pictures=0 frames=0 glyphs=0 sounds=0/);
  });

  test('a busy battle: frame time and memory (figures only)', { timeout: web.ROAD }, async (t) => {
    if (!inBattle) return t.skip('the battle was not reached');
    const attack = web.centre(web.find(await web.dump(page), { resource: 'ui_art.png' }));
    const fingers = new web.Fingers(page);
    await fingers.down(2, attack);
    const figures = await web.frameTimes(page, 10_000);
    await page.screenshot({ path: web.shotPath('phone-battle.png') });
    await fingers.up(2);
    t.diagnostic(`busy battle on the phone: ${web.describeFrames(figures)}`);
    t.diagnostic(`memory in the battle: ${JSON.stringify(await web.memory(page))}`);
    assert.ok(figures.frames > 0, 'the battle runs');
  });

  test('a reload goes on from the saved hub', { timeout: web.ROAD }, async (t) => {
    if (!inBattle) return t.skip('the battle was not reached');
    // The hub's save has reached the browser's storage before the page goes.
    await page.waitForFunction(() => window.abyss.saves > 0, { timeout: web.LONG });
    await page.reload();
    await web.waitStarted(page);
    // The save's day was checked today: the title comes up without the daily panel.
    const title = await web.waitForScene(page, 'the title',
      (tree) => web.find(tree, { resource: 'menu_continue1.png' }) && tree);
    assert.equal(web.screen(title), 'GameMenu');
    assert.ok(web.find(title, { resource: 'menu_settings.png' }), 'the settings are offered');
    assert.ok(!web.find(title, { resource: 'menu_quit.png' }),
      'a page has no quit button: the browser closes its tab');
    await web.tapPictureUntil(page, 'menu_continue1.png', 'the way to the hub',
      (tree) => web.screen(tree) !== 'GameMenu');
    const hub = await web.waitForScene(page, 'the hub',
      (tree) => web.find(tree, { type: 'GameMap' }) && tree);
    // Without a save the same button starts the intro. The tutorial goes on where the save left
    // it: the welcome was seen and the battle's teaching picture dismissed, so next is the shop.
    assert.ok(!web.find(hub, { type: 'StoryView' }), 'no intro again');
    assert.ok(!web.find(hub, { resource: 'teach/teach_txt.png' }), 'no welcome again');
    assert.ok(web.find(hub, { resource: 'teach/teach_txt0.png' }), 'the tutorial goes on: the shop');
    assert.ok(web.find(hub, { resource: 'map_start.png' }), 'the map shows where to fight');
  });
});
