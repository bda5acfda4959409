// A desktop browser: keys move the focus and press the buttons from the title into the first
// battle, the mouse picks the level on the map, and D held walks the hero.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import * as web from './support.mjs';

let site;
let browser;
let page;

describe('a desktop browser', () => {
  before(async () => {
    site = await web.openSite();
    browser = await web.openBrowser();
    page = await web.openPage(browser, web.DESKTOP);
  });

  after(async () => {
    await browser?.closeAll();
    await site?.stop();
  });

  async function pressButton(resource, what, done) {
    await web.focusOn(page, resource);
    await web.pressUntil(page, 'Enter', what, done);
  }

  // Enter is the tap that turns a page, while the page is there.
  async function enterThrough(what, stillThere) {
    await web.waitForScene(page, `the end of ${what}`, async (t) => {
      if (!stillThere(t)) return true;
      await web.pressUntil(page, 'Enter', `the next page of ${what}`, web.changedFrom(t));
      return false;
    });
  }

  test('keys and the mouse from a new game into the first battle, and D walks the hero',
    { timeout: web.ROAD }, async (t) => {
    await page.goto(site.url);
    await web.waitStarted(page);
    await web.waitForScene(page, 'the title free of its daily panels', async (tree) => {
      if (web.titleReady(tree)) return true;
      const button = web.PANEL_BUTTONS[web.screen(tree)];
      if (button && web.find(tree, { resource: button })) {
        await pressButton(button, `${web.screen(tree)} closed`, web.changedFrom(tree));
      }
      return false;
    });
    await pressButton('menu_new1.png', 'the intro', web.onTop('StoryView'));
    await enterThrough('the intro', web.onTop('StoryView'));
    await web.waitForScene(page, 'the hub', web.shows({ type: 'GameMap' }));
    await enterThrough('the hub\'s welcome', web.onTop('TeachView'));

    // The level is picked with the mouse, the panel's start with the keys.
    const level = await web.waitForScene(page, 'level 1 on the map',
      web.shows({ resource: 'map_start.png' }));
    await web.click(page, web.centre(level));
    await web.waitForScene(page, 'level 1\'s panel', web.onTop('LevelView'));
    await pressButton('level_start1.png', 'the battle\'s loading',
      (tree) => !['GameMap', 'LevelView'].includes(web.screen(tree)));
    await web.waitForScene(page, 'the battle', web.onTop('GameEngine'));
    await enterThrough('the teaching picture', web.shows({ resource: 'bg/fristgame.jpg' }));
    await enterThrough('the dialogue', web.shows({ type: 'JuqingView' }));
    const fight = await web.waitForScene(page, 'the fight', web.battle);

    await page.keyboard.down('d');
    try {
      await web.waitForScene(page, 'the hero walking right', (tree) => {
        const b = web.battle(tree);
        return b && b.heroX > fight.heroX + 40;
      });
    } finally {
      await page.keyboard.up('d');
    }
    const report = await page.evaluate(() => window.abyss.report());
    assert.match(report, /missing pictures=0 frames=0 glyphs=0 sounds=0/);

    // The same figure as on the phone, at the desktop's one pixel to a CSS pixel.
    const figures = await web.frameTimes(page, 10_000);
    t.diagnostic(`battle on the desktop: ${web.describeFrames(figures)}`);
  });
});
