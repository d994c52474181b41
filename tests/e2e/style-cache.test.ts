// The web process keeps a style for every element that has been shown with custom properties in its
// style attribute (the toolkit writes `--stack-gap` and the like there), until the page's fonts or
// style sheets change. The page lets it go once enough such elements have left (see
// ui/styles/styleCacheRelease.ts); without that, each screen opened and left adds its share for good.
import { afterEach, expect, it } from 'vitest';
import { ONBOARDED, sleep, start, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { mib, privateDirtyOf, webProcesses } from './support/process-memory';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

// Shows a box of elements styled as the toolkit styles them, then takes it away: about 1 MiB kept
// a round when nothing releases it.
const SHOW_AND_LEAVE = `
  const done = arguments[0];
  const box = document.createElement('div');
  for (let i = 0; i < 300; i++) {
    const row = document.createElement('div');
    row.setAttribute('style', '--stack-gap: 12px; gap: var(--stack-gap)');
    row.textContent = 'row ' + i;
    box.appendChild(row);
  }
  document.querySelector('main').appendChild(box);
  requestAnimationFrame(() => requestAnimationFrame(() => { box.remove(); done(); }));`;

// Bursts of screens left with pauses between, as a day goes: 160 rounds in all.
const BURSTS = 8;
const ROUNDS_A_BURST = 20;

it('gives back what elements styled with custom properties left behind when they went', async () => {
  app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  await waitForTestId(driver, 'nav-sidebar-patients');
  const [web] = webProcesses(app.process.pid!);
  // A few rounds first, so that what any first showing allocates for good is in the baseline.
  for (let i = 0; i < 10; i++) await driver.executeAsyncScript(SHOW_AND_LEAVE);
  await sleep(2500);
  const before = mib(privateDirtyOf(web.pid));

  for (let burst = 0; burst < BURSTS; burst++) {
    for (let i = 0; i < ROUNDS_A_BURST; i++) await driver.executeAsyncScript(SHOW_AND_LEAVE);
    // The release waits for a second without elements leaving.
    await sleep(1600);
  }
  const grown = mib(privateDirtyOf(web.pid)) - before;

  // Kept, the 48,000 elements' styles come to about 180 MiB; released, what is left is at most a
  // burst's worth that the allocator has not yet handed back (measured up to 30 MiB).
  expect(grown, `the web process grew by ${grown.toFixed(1)} MiB`).toBeLessThan(60);
}, 120_000);
