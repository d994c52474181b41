// Pediatric print benchmark (a script, not a test), in the real program (Xvfb): a child with five
// checkups, her checkup of a year ago printed from the visit screen, alternately with the growth
// charts and without them, 6 times each (the first of each left out: it loads the renderer and
// the fonts). Printed: the time of the whole print as the page measured it (from the press to the
// page handed to the print path), with and without the charts, and the three chart pictures
// alone. Aim: the charts add at most one second.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/pediatricPrint.bench.ts
import { it } from 'vitest';
import { ONBOARDED, start } from '../../tests/e2e/shell/page';
import { addCheckupChild, closePrintWindow, openCheckup, openPrintDialog, pressPrint } from '../../tests/e2e/support/pediatric-checkup';
import { CHART_IMAGES_MEASURE } from '../../ui/pediatric/renderGrowthChartImages';
import { PRINT_MEASURE } from '../../ui/pediatric/printPediatricVisit';
import { summary } from './timings';

const RUNS = 6;

it('pediatric print: with and without the growth charts, and the chart pictures alone', async () => {
  const app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true', clinic_name: 'Klinika Drita' }, language: 'sq' });
  try {
    const { driver } = app;
    await addCheckupChild(driver);
    const lastMeasure = (name: string) =>
      driver.executeScript<number>(`const all = performance.getEntriesByName(arguments[0], 'measure'); return all[all.length - 1].duration;`, name);
    const times = { charts: [] as number[], plain: [] as number[], pictures: [] as number[] };
    await openCheckup(driver);
    for (let run = 0; run < RUNS; run++) {
      for (const includeCharts of [true, false]) {
        await openPrintDialog(driver, includeCharts);
        await closePrintWindow(driver, await pressPrint(driver));
        if (run === 0) continue;
        (includeCharts ? times.charts : times.plain).push(await lastMeasure(PRINT_MEASURE));
        if (includeCharts) times.pictures.push(await lastMeasure(CHART_IMAGES_MEASURE));
      }
    }
    const added = summary(times.charts.map((t, i) => t - times.plain[i]));
    console.log(
      [
        `pediatric print, ${RUNS - 1} runs each (median, 95th percentile; a shared machine: noisy):`,
        `  with the growth charts      ${summary(times.charts)}`,
        `  without them                ${summary(times.plain)}`,
        `  the chart pictures alone    ${summary(times.pictures)}`,
        `  added by the charts         ${added} (aim: at most 1000 ms)`,
      ].join('\n'),
    );
  } finally {
    await app.stop();
  }
});
