// Runs the axe-core accessibility engine (the npm package, unchanged) in the page of the driver's
// current window and answers its critical and serious findings, one line for each rule and
// element.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { WebDriver } from 'selenium-webdriver';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The impacts that fail a screen; moderate and minor findings are advice. */
const FAILING = ['critical', 'serious'];

interface Finding {
  rule: string;
  impact: string;
  target: string;
  summary: string;
}

/** Whether nothing moves (a dialog fading in would be measured half transparent; a spinner turns
 *  for ever and counts as still) and no loading mark is left. */
const still = (driver: WebDriver) =>
  driver.executeScript<boolean>(
    `return document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getTiming().iterations === Infinity)
       && document.querySelector('[data-testid$="-loading"]') === null`,
  );

/** Waits until the page has settled: still at two looks a moment apart, since a dialog's fade
 *  begins a frame or two after it is put in. */
export async function waitUntilSettled(driver: WebDriver): Promise<void> {
  await driver.wait(
    async () => {
      if (!(await still(driver))) return false;
      await new Promise((resolve) => setTimeout(resolve, 250));
      return still(driver);
    },
    15_000,
    'the page does not settle',
  );
}

/** The findings of axe on the whole document, every rule run, as "rule (impact) element: what
 *  fails". */
export async function seriousFindings(driver: WebDriver): Promise<string[]> {
  await driver.executeScript(`if (!window.axe) { ${axeSource}\n}`);
  const found = await driver.executeAsyncScript<Finding[] | { error: string }>(
    `const [failing, done] = arguments;
     window.axe.run(document, { resultTypes: ['violations'] }).then(
       (result) => done(result.violations
         .filter((violation) => failing.includes(violation.impact))
         .flatMap((violation) => violation.nodes.map((node) => ({
           rule: violation.id,
           impact: violation.impact,
           target: node.target.join(' '),
           summary: (node.failureSummary ?? '').split('\\n').slice(1).join(' ').trim(),
         })))),
       (error) => done({ error: String(error) }));`,
    FAILING,
  );
  if (!Array.isArray(found)) throw new Error(`axe did not run: ${found.error}`);
  return found.map((f) => `${f.rule} (${f.impact}) ${f.target}: ${f.summary}`);
}
