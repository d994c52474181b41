// A child's checkups for the benchmarks that open growth charts, and the page's test that the
// charts are drawn.

/** [age in months, weight kg, length cm, head circumference cm] */
export const CHECKUPS: Array<[number, number, number, number]> = [
  [0, 3.4, 50.1, 34.6],
  [3, 6.2, 61, 40.5],
  [6, 7.9, 67.5, 43.3],
  [9, 8.8, 71.8, 45],
  [12, 9.7, 75.9, 46.1],
];

/** True in the page once each chart's canvas holds a chart (Chart.js marks the canvas it draws on
 *  and draws at once, without animation). */
export const CHARTS_DRAWN = ['weight', 'length', 'headCircumference']
  .map((metric) => `document.querySelector('[data-testid="growth-chart-canvas-${metric}"]')?.$chartjs !== undefined`)
  .join(' && ');
