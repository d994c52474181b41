// Soak benchmark (a script, not a test): a working day through the screens of the real program on
// a four-year practice (12,000 patients, 48,000 visits), and the memory it keeps. The day is a
// round of actions done again and again: the patient list, a search and its pages; a patient's
// record found by a search, a visit started with a consultation whose notes are typed, finalised,
// invoiced (the invoice's window closed again) and finished, and a past visit opened; the
// schedule's week steps; the past visits' pages and a search; the reports' periods; the settings
// window opened, a section chosen and closed; a child's record and its growth-chart window opened
// and closed; a child's checkup printed with its growth charts (the print's window closed again).
// Every SOAK_SAMPLE_EVERY actions, after a second of quiet, the memory of the main window's web
// process and of the program's own process is read: the proportional set size (PSS), and the
// pages the process alone has written (its private dirty pages: its heaps, which other programs
// mapping the same libraries do not move). At the end, the same again after SOAK_IDLE_SECONDS of
// rest. Prints each sample, and the trend of each figure (MiB per 100 actions: the slope of the
// least-squares line through the samples, and the median of the slopes between every two samples)
// beside the aim: at most 5 MiB per 100 actions.
//
// Switches: SOAK_MINUTES (default 30; 3 or so while working on it), SOAK_ACTIONS (the kinds of
// action in the round, comma-separated, of: patients, visit, schedule, past-visits, reports,
// settings, growth, print; default all), SOAK_SAMPLE_EVERY (default 40), SOAK_IDLE_SECONDS
// (default 120), SOAK_PATIENTS and SOAK_VISITS (default 12,000 and 48,000), SOAK_BASELINE (the path
// of an earlier build of the program: its day runs at the same time, in a home of its own, and its
// trend is printed beside this build's).
// Run:  SOAK_MINUTES=30 SOAK_BASELINE=/path/to/old/sanvelora \
//         npx vitest run --config tools/bench/vitest.config.ts tools/bench/soak.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { fillPractice } from '../../ui/data/bench/largePractice';
import { ONBOARDED, clickTestId, hasTestId, runSql, sleep, start, waitForTestId } from '../../tests/e2e/shell/page';
import { pickFromCatalogue } from '../../tests/e2e/support/pick-from-catalogue';
import { setInput } from '../../tests/e2e/support/set-input';
import { mib, privateDirtyOf, pssOf, webProcesses } from '../../tests/e2e/support/process-memory';
import { CHARTS_DRAWN, CHECKUPS } from './growthCheckups';
import { closeWindow, timeWindow } from './windowOpening';

const MINUTES = Number(process.env.SOAK_MINUTES ?? 30);
const SAMPLE_EVERY = Number(process.env.SOAK_SAMPLE_EVERY ?? 40);
const IDLE_SECONDS = Number(process.env.SOAK_IDLE_SECONDS ?? 120);
/** The quiet before each sample. */
const SETTLE_MS = 1000;
const PATIENTS = Number(process.env.SOAK_PATIENTS ?? 12_000);
const VISITS = Number(process.env.SOAK_VISITS ?? 48_000);
const YEARS = 4;
const AIM_MIB_PER_100 = 5;
/** Another build of the program whose day runs beside this one's, as the baseline. */
const BASELINE_PROGRAM = process.env.SOAK_BASELINE;

const KINDS = ['patients', 'visit', 'schedule', 'past-visits', 'reports', 'settings', 'growth', 'print'] as const;
type Kind = (typeof KINDS)[number];
const chosen = (process.env.SOAK_ACTIONS?.split(',').map((kind) => kind.trim()) ?? [...KINDS]) as Kind[];
for (const kind of chosen) if (!KINDS.includes(kind)) throw new Error(`SOAK_ACTIONS: no kind of action ${kind}`);

/** The children with growth charts, after the practice's patients: [months old, checkups]. */
const CHILDREN = 4;

async function fillDay(driver: WebDriver): Promise<void> {
  const execute = async (query: string, values: unknown[] = []) => {
    await runSql(driver, query, values);
    return { rowsAffected: 0, lastInsertId: 0 };
  };
  await fillPractice({ execute }, 'bench-device', { patients: PATIENTS, visits: VISITS, days: YEARS * 365 });
  for (let child = 1; child <= CHILDREN; child += 1) {
    const id = PATIENTS + child;
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ($1, 'Fëmija', $2, $3, date('now', '-14 months', '-' || $4 || ' days'), $5, '044 000 000', 'Prishtinë')`,
      [id, `Rritja ${child}`, `C${String(child).padStart(8, '0')}`, child, child % 2 === 0 ? 'male' : 'female'],
    );
    for (const [months, weight, length, head] of CHECKUPS) {
      await runSql(
        driver,
        `INSERT INTO sessions (patient_id, status, started_at, ended_at)
         SELECT $1, 'active', strftime('%Y-%m-%dT12:00:00.000Z', date_of_birth, '+' || $2 || ' months'),
                strftime('%Y-%m-%dT12:20:00.000Z', date_of_birth, '+' || $2 || ' months') FROM patients WHERE id = $1`,
        [id, months],
      );
      await runSql(
        driver,
        `INSERT INTO session_services (session_id, name, kind, status) SELECT MAX(id), 'Kontroll', 'pediatric', 'final' FROM sessions`,
      );
      await runSql(
        driver,
        `INSERT INTO pediatric_consultation_service (session_service_id, session_id, weight_kg, length_cm, head_circumference_cm)
         SELECT id, session_id, $1, $2, $3 FROM session_services WHERE id = (SELECT MAX(id) FROM session_services)`,
        [String(weight), String(length), String(head)],
      );
    }
  }
  await runSql(driver, 'PRAGMA wal_checkpoint(TRUNCATE)');
}

const gone = (driver: WebDriver, id: string) =>
  driver.wait(async () => !(await hasTestId(driver, id)), 15_000, `${id} is still shown`);

/** Clicks the enabled element once it is there. */
const press = (driver: WebDriver, id: string) => clickTestId(driver, id);

/** Types a text into a text area a word at a time, as the field's input events would come. */
async function typeInto(driver: WebDriver, id: string, text: string): Promise<void> {
  await waitForTestId(driver, id);
  const words = text.split(' ');
  for (let n = 1; n <= words.length; n += 1) {
    await driver.executeScript(
      `const field = document.querySelector('[data-testid="' + arguments[0] + '"]');
       const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set;
       setter.call(field, arguments[1]);
       field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));`,
      id,
      words.slice(0, n).join(' '),
    );
  }
}

/** Waits for the rows of a list whose first row's attribute changes from what it was. */
async function waitForNewFirstRow(driver: WebDriver, row: string, attribute: string, before: string | null): Promise<void> {
  await driver.wait(
    async () =>
      (await driver.executeScript<string | null>(
        `return document.querySelector('[data-testid="${row}"]')?.getAttribute('${attribute}') ?? null`,
      )) !== before && (await hasTestId(driver, row)),
    20_000,
    `the first ${row} did not change`,
  );
}

const firstRow = (driver: WebDriver, row: string, attribute: string) =>
  driver.executeScript<string | null>(`return document.querySelector('[data-testid="${row}"]')?.getAttribute('${attribute}') ?? null`);

/** The patient list, searched for one personal number, and that patient's record opened. */
async function openRecordOf(driver: WebDriver, personalNumber: string): Promise<void> {
  await press(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-search');
  await setInput(driver, 'patient-search', personalNumber);
  await driver.wait(
    async () =>
      (await driver.executeScript<number>(`return document.querySelectorAll('[data-testid="patient-row"]').length`)) === 1 &&
      (await driver.executeScript<boolean>(
        `return document.querySelector('[data-testid="patient-row"]').innerText.includes(arguments[0])`,
        personalNumber,
      )),
    20_000,
    `no row of ${personalNumber}`,
  );
  await press(driver, 'patient-name');
  await waitForTestId(driver, 'patient-detail');
  await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 20_000, 'the record is still loading');
}

/** Closes the window from its own page, as its close button would, and waits until it is gone. */
async function closeSecondary(driver: WebDriver, label: string): Promise<void> {
  await driver.switchTo().window(label);
  await closeWindow(driver, label);
}

/** Does what opens a document's window from the main window, waits for that window and closes it
 *  again from its own page. */
async function withNewWindow(driver: WebDriver, open: () => Promise<void>): Promise<void> {
  const before = await driver.getAllWindowHandles();
  await open();
  let opened: string | undefined;
  await driver.wait(
    async () => (opened = (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))) !== undefined,
    30_000,
    'no new window',
  );
  await closeSecondary(driver, opened!);
}

/** One kind of the day's actions: each step is one action. */
type Steps = Array<() => Promise<void>>;

function roundOf(driver: WebDriver, round: number): Record<Kind, Steps> {
  const patient = 1 + ((round * 7919) % PATIENTS);
  const personalNumber = `J${String(patient).padStart(8, '0')}`;
  const child = 1 + (round % CHILDREN);
  return {
    patients: [
      async () => {
        await press(driver, 'nav-sidebar-patients');
        await waitForTestId(driver, 'patient-row', 30_000);
      },
      async () => {
        const before = await firstRow(driver, 'patient-row', 'data-patient-id');
        await setInput(driver, 'patient-search', `Mbiemri ${round % 500}`);
        await waitForNewFirstRow(driver, 'patient-row', 'data-patient-id', before);
      },
      async () => {
        const before = await firstRow(driver, 'patient-row', 'data-patient-id');
        await press(driver, 'patient-page-next');
        await waitForNewFirstRow(driver, 'patient-row', 'data-patient-id', before);
      },
      async () => {
        const before = await firstRow(driver, 'patient-row', 'data-patient-id');
        await setInput(driver, 'patient-search', '');
        await waitForNewFirstRow(driver, 'patient-row', 'data-patient-id', before);
      },
    ],
    visit: [
      () => openRecordOf(driver, personalNumber),
      async () => {
        await press(driver, 'current-visit-add-service');
        await pickFromCatalogue(driver, 'Konsultë');
        await waitForTestId(driver, 'session-service-form');
        await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 20_000, 'the form is still loading');
      },
      () => typeInto(driver, 'suggest-consultation.subjective', `Kollë dhe temperaturë prej ${1 + (round % 9)} ditësh, pa dhimbje koke`),
      () => typeInto(driver, 'suggest-consultation.assessment', 'Infeksion i rrugëve të sipërme të frymëmarrjes'),
      () => typeInto(driver, 'suggest-consultation.plan', 'Pushim, lëngje të shumta, kontroll pas një jave'),
      async () => {
        await press(driver, 'service-form-finalize');
        await waitForTestId(driver, 'patient-detail');
        await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 20_000, 'the record is still loading');
      },
      () => withNewWindow(driver, () => press(driver, 'current-visit-invoice')),
      async () => {
        await press(driver, 'current-visit-finish');
        await waitForTestId(driver, 'checkout-dialog');
        await driver.wait(async () => !(await hasTestId(driver, 'checkout-blocked')) && (await hasTestId(driver, 'checkout-item')), 20_000);
        await press(driver, 'checkout-finish');
        await gone(driver, 'checkout-dialog');
      },
      async () => {
        await press(driver, 'past-visit-row');
        await waitForTestId(driver, 'session-detail');
        await driver.wait(async () => !(await hasTestId(driver, 'session-detail-loading')), 20_000, 'the visit is still loading');
      },
      async () => {
        await press(driver, 'visit-back');
        await waitForTestId(driver, 'patient-detail');
      },
    ],
    schedule: [
      async () => {
        await press(driver, 'nav-sidebar-schedule');
        await waitForTestId(driver, 'schedule-calendar');
      },
      ...['calendar-previous', 'calendar-previous', 'calendar-next', 'calendar-today'].map((button) => async () => {
        const before = await driver.executeScript<string | null>(`return document.querySelector('[data-testid="calendar-range"]')?.innerText ?? null`);
        await press(driver, button);
        await driver.wait(
          async () =>
            (await driver.executeScript<string | null>(`return document.querySelector('[data-testid="calendar-range"]')?.innerText ?? null`)) !==
            before,
          20_000,
          'the week did not change',
        );
      }),
    ],
    'past-visits': [
      async () => {
        await press(driver, 'nav-sidebar-past-visits');
        await waitForTestId(driver, 'past-visit-row', 30_000);
      },
      ...['past-visits-next', 'past-visits-next'].map((button) => async () => {
        const before = await firstRow(driver, 'past-visit-row', 'data-session-id');
        await press(driver, button);
        await waitForNewFirstRow(driver, 'past-visit-row', 'data-session-id', before);
      }),
      async () => {
        const before = await firstRow(driver, 'past-visit-row', 'data-session-id');
        await setInput(driver, 'past-visits-search', `Emri ${1 + ((round * 31) % PATIENTS)}`);
        await waitForNewFirstRow(driver, 'past-visit-row', 'data-session-id', before);
      },
    ],
    reports: [
      async () => {
        await press(driver, 'nav-sidebar-reports');
        await waitForTestId(driver, 'reports-screen');
      },
      ...['reports-prev', 'reports-prev', 'reports-today'].map((button) => async () => {
        const before = await driver.executeScript<string | null>(`return document.querySelector('[data-testid="reports-period-label"]')?.innerText ?? null`);
        await press(driver, button);
        await driver.wait(
          async () =>
            (await driver.executeScript<string | null>(`return document.querySelector('[data-testid="reports-period-label"]')?.innerText ?? null`)) !==
            before,
          20_000,
          'the period did not change',
        );
      }),
    ],
    settings: [
      async () => {
        await timeWindow(driver, 'settings', { click: 'nav-sidebar-settings' }, { page: 'view=settings', ready: `document.querySelector('[data-testid="settings-screen"]') !== null` });
        await press(driver, 'settings-nav-manage');
        await waitForTestId(driver, 'service-row', 20_000);
      },
      () => closeSecondary(driver, 'settings'),
    ],
    growth: [
      () => openRecordOf(driver, `C${String(child).padStart(8, '0')}`),
      () =>
        timeWindow(driver, `growth-chart-${PATIENTS + child}`, { click: 'growth-chart-open' }, { page: 'view=growth-chart', ready: CHARTS_DRAWN }).then(
          () => undefined,
        ),
      () => closeSecondary(driver, `growth-chart-${PATIENTS + child}`),
    ],
    print: [
      () => openRecordOf(driver, `C${String(child).padStart(8, '0')}`),
      async () => {
        await press(driver, 'past-visit-row');
        await waitForTestId(driver, 'session-detail');
        await driver.wait(async () => !(await hasTestId(driver, 'session-detail-loading')), 20_000, 'the visit is still loading');
      },
      async () => {
        await press(driver, 'pediatric-print-button');
        await waitForTestId(driver, 'pediatric-print-dialog');
        await driver.executeScript(
          `const toggle = document.querySelector('[data-testid="pediatric-print-include-charts"]'); if (!toggle.checked) toggle.click();`,
        );
      },
      () =>
        withNewWindow(driver, async () => {
          await press(driver, 'pediatric-print-confirm');
          await gone(driver, 'pediatric-print-dialog');
        }),
    ],
  };
}

/** What is read of a process: its proportional set size and the pages it alone maps, in MiB. */
interface Memory {
  pss: number;
  private: number;
}

const memoryOf = (pid: number): Memory => ({ pss: mib(pssOf(pid)), private: mib(privateDirtyOf(pid)) });

interface Sample {
  actions: number;
  seconds: number;
  web: Memory;
  host: Memory;
  /** The PSS of the web processes other than the main window's (of windows still open or not yet
   *  ended). */
  others: number;
  page: PageCounts;
}

interface PageCounts {
  nodes: number;
  listeners: number;
  blobUrls: number;
}

// Installed once in the main window's page: counts of what a page can keep without showing it,
// the listeners on the window and the document and the blob addresses not revoked.
const COUNT_KEPT = `
  if (window.__soak) return;
  const soak = (window.__soak = { listeners: 0, blobUrls: new Set() });
  for (const target of [window, document]) {
    const add = target.addEventListener.bind(target);
    const remove = target.removeEventListener.bind(target);
    const seen = new Set();
    const key = (type, fn, options) => type + '|' + (typeof options === 'boolean' ? options : !!options?.capture) + '|' + (fn && (fn.__soakId ??= Math.random()));
    target.addEventListener = (type, fn, options) => { const k = key(type, fn, options); if (fn && !seen.has(k)) { seen.add(k); soak.listeners += 1; } return add(type, fn, options); };
    target.removeEventListener = (type, fn, options) => { const k = key(type, fn, options); if (seen.delete(k)) soak.listeners -= 1; return remove(type, fn, options); };
  }
  const create = URL.createObjectURL.bind(URL);
  const revoke = URL.revokeObjectURL.bind(URL);
  URL.createObjectURL = (blob) => { const url = create(blob); soak.blobUrls.add(url); return url; };
  URL.revokeObjectURL = (url) => { soak.blobUrls.delete(url); return revoke(url); };`;

// Before a sample: a moment of quiet, then what the main page holds that it does not show.
const COUNT = `
  const [settle, done] = arguments;
  setTimeout(() => done({ nodes: document.getElementsByTagName('*').length, listeners: window.__soak.listeners, blobUrls: window.__soak.blobUrls.size }), settle);`;

/** The slope of the least-squares line through the points, per unit of x. */
function slope(points: Array<[number, number]>): number {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx === 0 ? 0 : sxy / sxx;
}

/** The median of the slopes between every two points (Theil–Sen): unlike the least-squares line,
 *  not tilted by a passing hump, such as the web process's caches filling and then being
 *  let go under memory pressure. */
function medianSlope(points: Array<[number, number]>): number {
  const slopes: number[] = [];
  for (let i = 0; i < points.length; i += 1)
    for (let j = i + 1; j < points.length; j += 1)
      if (points[j][0] !== points[i][0]) slopes.push((points[j][1] - points[i][1]) / (points[j][0] - points[i][0]));
  slopes.sort((a, b) => a - b);
  return slopes.length === 0 ? 0 : slopes[Math.floor(slopes.length / 2)];
}

interface Day {
  name: string;
  actions: number;
  rounds: number;
  samples: Sample[];
  /** The same figures after the rest at the end of the day. */
  idle: { web: Memory; host: Memory };
}

/** The day on one program: the practice put in, a first round, then rounds until the time is up,
 *  and the rest. `name` marks its printed lines. */
async function runDay(program: string | undefined, name: string): Promise<Day> {
  const app = await start({ program, settings: { ...ONBOARDED, module_pediatrics: 'true' }, language: 'en' });
  const { driver } = app;
  const pid = app.process.pid!;
  const log = (text: string) => console.log(`${name.padEnd(8)} ${text}`);
  try {
    await waitForTestId(driver, 'nav-sidebar-patients');
    const filling = Date.now();
    await fillDay(driver);
    log(`practice of ${PATIENTS} patients and ${VISITS} visits over ${YEARS} years put in the file in ${((Date.now() - filling) / 1000).toFixed(0)} s`);
    const [main] = webProcesses(pid);
    if (!main) throw new Error('no web process');

    const samples: Sample[] = [];
    let actions = 0;
    const began = Date.now();
    const sample = async () => {
      const at = await driver.getWindowHandle();
      await driver.switchTo().window('main');
      const page = await driver.executeAsyncScript<PageCounts>(COUNT, SETTLE_MS);
      await driver.switchTo().window(at);
      const others = webProcesses(pid).filter((p) => p.pid !== main.pid);
      const taken: Sample = {
        actions,
        seconds: (Date.now() - began) / 1000,
        web: memoryOf(main.pid),
        host: memoryOf(pid),
        others: others.reduce((sum, p) => sum + mib(pssOf(p.pid)), 0),
        page,
      };
      samples.push(taken);
      const shown = (m: Memory) => `${m.pss.toFixed(1).padStart(6)} (${m.private.toFixed(1).padStart(6)})`;
      log(
        `${String(taken.actions).padStart(5)} actions ${taken.seconds.toFixed(0).padStart(5)} s   web ${shown(taken.web)}   host ${shown(taken.host)}   ` +
          `other web processes ${taken.others.toFixed(1)}   elements ${page.nodes}   listeners ${page.listeners}   blob URLs ${page.blobUrls}`,
      );
    };

    // A first round, not counted, loads every screen's code once; then the day.
    const runRound = async (round: number) => {
      const kinds = roundOf(driver, round);
      for (const kind of chosen) {
        for (const step of kinds[kind]) {
          await step();
          if (round === 0) continue;
          actions += 1;
          if (actions % SAMPLE_EVERY === 0) await sample();
        }
      }
    };
    await driver.executeScript(COUNT_KEPT);
    await runRound(0);
    log('MiB: PSS (pages of the process alone)');
    await sample();
    const deadline = began + MINUTES * 60_000;
    let round = 1;
    while (Date.now() < deadline) await runRound(round++);
    if (actions % SAMPLE_EVERY !== 0) await sample();
    await driver.switchTo().window('main');
    await sleep(IDLE_SECONDS * 1000);
    return { name, actions, rounds: round - 1, samples, idle: { web: memoryOf(main.pid), host: memoryOf(pid) } };
  } finally {
    await app.stop();
  }
}

const trendOf = (day: Day, pick: (s: Sample) => number, fit = slope) => 100 * fit(day.samples.map((s) => [s.actions, pick(s)]));

function report(day: Day, baseline: Day | undefined): string {
  const first = day.samples[0];
  const end = day.samples[day.samples.length - 1];
  const line = (label: string, value: string) => `  ${label.padEnd(50)}${value}`;
  const figures = (name: string, pick: (s: { web: Memory; host: Memory }) => Memory) =>
    (['pss', 'private'] as const).flatMap((kind) => {
      const label = kind === 'pss' ? 'PSS' : 'pages of its own';
      const grown = pick(end)[kind] - pick(first)[kind];
      const back = pick(end)[kind] - pick(day.idle)[kind];
      const trends = (fit: typeof slope) => {
        const beside = baseline ? `, beside ${trendOf(baseline, (s) => pick(s)[kind], fit).toFixed(2)} on ${baseline.name}` : '';
        return `${trendOf(day, (s) => pick(s)[kind], fit).toFixed(2)} MiB per 100 actions${beside}   (aim: at most ${AIM_MIB_PER_100})`;
      };
      return [
        line(
          `${name}, ${label}`,
          `${pick(first)[kind].toFixed(1)} → ${pick(end)[kind].toFixed(1)} MiB; after ${IDLE_SECONDS} s idle ${pick(day.idle)[kind].toFixed(1)} MiB (${back.toFixed(1)} of the ${grown.toFixed(1)} MiB grown given back)`,
        ),
        line('  trend (least squares)', trends(slope)),
        line('  trend (median of the slopes between samples)', trends(medianSlope)),
      ];
    });
  return [
    `\n${day.name}: a working day through the screens: ${day.actions} actions in ${(end.seconds / 60).toFixed(1)} minutes (${day.rounds} rounds of ${chosen.join(', ')}), ${day.samples.length} samples, each after ${SETTLE_MS} ms of quiet`,
    ...figures('main web process', (s) => s.web),
    ...figures('program process', (s) => s.host),
    line('main page: elements, listeners, blob URLs', `${first.page.nodes}, ${first.page.listeners}, ${first.page.blobUrls} → ${end.page.nodes}, ${end.page.listeners}, ${end.page.blobUrls}`),
  ].join('\n');
}

it('prints the memory trend of a working day through the screens', async () => {
  // The baseline's day runs at the same time as this program's, so that both see the same load.
  const [day, baseline] = await Promise.all([
    runDay(undefined, 'program'),
    BASELINE_PROGRAM ? runDay(BASELINE_PROGRAM, 'baseline') : Promise.resolve(undefined),
  ]);
  console.log(report(day, baseline));
  if (baseline) console.log(report(baseline, undefined));
}, (MINUTES + 30) * 60_000 + IDLE_SECONDS * 1000);
