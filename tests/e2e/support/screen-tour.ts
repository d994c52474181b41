// The tour of the program's screens and dialogs that the accessibility and larger-text tests walk:
// the first-run wizard and the start-up dialogs, every page of the main window with the dialogs it
// opens (on the practice of addPractice), the settings window's sections and dialogs, and the
// growth-chart window. A new screen is one more row of its table.
import { Key, type WebDriver } from 'selenium-webdriver';
import { byTestId, clickTestId, hasTestId, runSql, waitForTestId } from '../shell/page';
import { openRecord } from './open-record';
import { addCheckupChild } from './pediatric-checkup';
import type { ReadNode } from './screen-reader';
import { headings } from './spoken-faults';
import { pickFromCatalogue } from './pick-from-catalogue';
import { setInput } from './set-input';
import { closeCurrentWindow } from './windows';
import { waitUntilSettled } from './axe';

export type Language = 'sq' | 'en';

/** One screen or dialog: how to bring it up from the one before, how to leave it for the next
 *  (a dialog is closed again), and the window it is in. */
export interface Screen {
  name: string;
  open: () => Promise<void>;
  leave?: () => Promise<void>;
  window?: string;
  /** The language its document must name; the window's chosen one when absent. */
  language?: Language;
  /** What a screen reader must hear on it, beyond what every screen must: one line per fault. */
  heard?: (nodes: ReadNode[], language: Language) => string[];
}

const ADULTS: Array<[string, string]> = [
  ['Arben', 'Krasniqi'],
  ['Blerta', 'Gashi'],
  ['Driton', 'Berisha'],
  ['Elira', 'Shala'],
  ['Gentiana', 'Morina'],
  ['Luan', 'Hoxhaj'],
  ['Teuta', 'Bajrami'],
  ['Besnik', 'Dervishi'],
  ['Mimoza', 'Rexhepi'],
  ['Valon', 'Kelmendi'],
  ['Agron', 'Dauti'],
  ['Fatmira', 'Lika'],
  ['Ilir', 'Meta'],
  ['Jeta', 'Zeka'],
  ['Kushtrim', 'Osmani'],
  ['Lindita', 'Rama'],
  ['Mentor', 'Sylaj'],
  ['Njomza', 'Thaçi'],
  ['Petrit', 'Uka'],
  ['Rina', 'Vata'],
  ['Shpend', 'Xhaka'],
];

/** Local dates the program's page sees: yesterday, today and tomorrow as YYYY-MM-DD. */
function localDays(driver: WebDriver): Promise<{ yesterday: string; today: string; tomorrow: string }> {
  return driver.executeScript(`
    const pad = (n) => String(n).padStart(2, '0');
    const day = (offset) => { const d = new Date(); d.setDate(d.getDate() + offset);
      return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()); };
    return { yesterday: day(-1), today: day(0), tomorrow: day(1) };`);
}

/** The child Ana Hoxha (id 1) with five checkups; 21 adults, one page and a bit of the patient
 *  list; a finished visit for each adult on yesterday, one page and a bit of the past visits,
 *  Blerta Gashi's (id 3) a final consultation; a
 *  visit checked in today for Arben Krasniqi (id 2); and tomorrow a booking for Blerta Gashi
 *  (id 3) at 10:00 and two at 11:00. */
export async function addPractice(driver: WebDriver): Promise<{ today: string; tomorrow: string }> {
  await addCheckupChild(driver);
  const { yesterday, today, tomorrow } = await localDays(driver);
  await runSql(driver, `INSERT INTO services (name, price, duration_minutes, capture_kind) VALUES ('Konsultë', 20, 30, 'consultation'), ('Kontroll', 25, 30, 'pediatric')`);
  for (const [i, [first, last]] of ADULTS.entries()) {
    const id = i + 2;
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
       VALUES ($1, $2, $3, $4, '1980-04-12', 'female', '+383 44 123 456', 'Prishtinë', $5)`,
      [id, first, last, `10000000${id}`, `patient-${id}`],
    );
    const visit = 100 + id;
    await runSql(driver, `INSERT INTO sessions (id, patient_id, patient_sync_id, status, started_at, ended_at) VALUES ($1, $2, $3, 'active', $4, $4)`, [
      visit,
      id,
      `patient-${id}`,
      `${yesterday} 09:00:00`,
    ]);
    await runSql(driver, `INSERT INTO session_services (session_id, name, price, kind, status, created_at) VALUES ($1, 'Konsultë', 20, 'simple', 'final', $2)`, [
      visit,
      `${yesterday} 09:00:00`,
    ]);
  }
  // Blerta Gashi's finished visit was a consultation, finished with its findings.
  await runSql(driver, `UPDATE session_services SET kind = 'consultation' WHERE session_id = 103`);
  await runSql(
    driver,
    `INSERT INTO general_consultation_service (session_service_id, session_id, subjective, assessment, bp, heart_rate, temperature, weight, height)
     SELECT id, session_id, 'Dhimbje koke prej dy ditësh.', 'Tension i lartë.', '150/95', '82', '36.8', '71', '168' FROM session_services WHERE session_id = 103`,
  );
  // The list shows the last changed first: the child, then the adults in the order above.
  await runSql(driver, `UPDATE patients SET updated_at = datetime('2026-01-01', '-' || id || ' minutes')`);
  await runSql(driver, `INSERT INTO sessions (patient_id, patient_sync_id, status, scheduled_at, scheduled_duration_minutes, started_at) VALUES (2, 'patient-2', 'active', $1, 15, $2)`, [
    `${today}T07:00`,
    new Date().toISOString(),
  ]);
  for (const [patient, time] of [
    [3, '10:00'],
    [4, '11:00'],
    [5, '11:00'],
  ] as const) {
    await runSql(driver, `INSERT INTO sessions (patient_id, patient_sync_id, status, scheduled_at, scheduled_duration_minutes) VALUES ($1, $2, 'scheduled', $3, 15)`, [
      patient,
      `patient-${patient}`,
      `${tomorrow}T${time}`,
    ]);
  }
  return { today, tomorrow };
}

const escape = (driver: WebDriver) => driver.switchTo().activeElement().sendKeys(Key.ESCAPE);

async function gone(driver: WebDriver, id: string): Promise<void> {
  await driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);
}

/** Waits until the dialog has closed: a closed dialog may keep its outer element, without its
 *  content. */
async function noDialog(driver: WebDriver, id: string): Promise<void> {
  await driver.wait(
    () =>
      driver.executeScript<boolean>(
        `const dialog = document.querySelector('[data-testid="${id}"]');
         return dialog === null || (!dialog.matches('.mantine-Modal-content') && dialog.querySelector('.mantine-Modal-content') === null)`,
      ),
    10_000,
    `${id} is still open`,
  );
}

/** Closes a dialog with Escape and waits until it is gone. */
const closeWithEscape = (driver: WebDriver, id: string) => async () => {
  await escape(driver);
  await noDialog(driver, id);
};

/** Presses a button that closes a dialog and waits until the dialog is gone. */
const closeWith = (driver: WebDriver, button: string, id: string) => async () => {
  await clickTestId(driver, button);
  await noDialog(driver, id);
};

const wizardStep = (driver: WebDriver, step: string) => async () => {
  await driver.wait(
    async () => (await driver.executeScript(`return document.querySelector('[data-testid="onboarding-wizard"]')?.dataset.step`)) === step,
    10_000,
    `the wizard never reached ${step}`,
  );
};

/** The first start: the wizard's steps, then the data-sharing dialog and the desktop-shortcut
 *  prompt. */
export function firstStart(driver: WebDriver): Screen[] {
  const next = async (step: string) => {
    await clickTestId(driver, 'onboarding-next');
    await wizardStep(driver, step)();
  };
  return [
    { name: 'wizard: welcome', open: wizardStep(driver, 'welcome') },
    {
      name: 'wizard: clinic',
      open: async () => {
        await next('clinic');
        await setInput(driver, 'onboarding-clinic-name', 'Klinika Shëndeti');
      },
    },
    {
      name: 'wizard: doctor',
      open: async () => {
        await next('doctor');
        await setInput(driver, 'onboarding-doctor-name', 'Dr. Drita Hoxha');
      },
    },
    { name: 'wizard: logo', open: () => next('logo') },
    { name: 'wizard: Google', open: () => next('google') },
    { name: 'wizard: done', open: () => next('done') },
    {
      name: 'data-sharing consent',
      open: async () => {
        await clickTestId(driver, 'onboarding-finish');
        await waitForTestId(driver, 'consent-dialog');
      },
      leave: closeWith(driver, 'consent-reject', 'consent-dialog'),
    },
    {
      name: 'desktop-shortcut prompt',
      open: () => waitForTestId(driver, 'shortcut-prompt'),
      leave: closeWith(driver, 'shortcut-skip', 'shortcut-prompt'),
    },
  ];
}

/** A way to make the main window small (about 800 × 600) and to give it its size back. */
export interface SmallWindow {
  enter: () => Promise<void>;
  leave: () => Promise<void>;
}

/** The main window's pages and their dialogs, on the practice of addPractice; with `small`, a
 *  screen that lays out otherwise in a small window is looked at in one too. */
export function mainWindow(driver: WebDriver, days: { today: string; tomorrow: string }, small?: SmallWindow): Screen[] {
  const page = (item: string, id: string) => async () => {
    await clickTestId(driver, `nav-sidebar-${item}`);
    await waitForTestId(driver, id);
  };
  const openVisit = async () => {
    await clickTestId(driver, 'nav-sidebar-schedule');
    await clickTestId(driver, 'calendar-view-3day');
    await clickTestId(driver, `chip-${days.today}-07:00`);
    await clickTestId(driver, 'session-popover-open');
    await waitForTestId(driver, 'session-detail');
  };
  return [
    {
      name: 'home',
      open: page('home', 'home-screen'),
      // Today's row is read as it shows: the booked time, the patient and the status.
      heard: (nodes, language) => {
        const status = language === 'sq' ? 'Në klinikë' : 'In clinic';
        const row = nodes.find((node) => node.role === 'push button' && node.name.includes('Arben Krasniqi'));
        const faults = row && /^07:00 · Arben Krasniqi\s*/.test(row.name) && row.name.endsWith(status) ? [] : [`today's row is read "${row?.name ?? ''}"`];
        // Its title, of the look of a heading, is one, under the page's own.
        const today = language === 'sq' ? '2 Terminet sot' : "2 Today's appointments";
        return headings(nodes).some((heading) => heading.toLowerCase() === today.toLowerCase()) ? faults : [...faults, `the headings are ${JSON.stringify(headings(nodes))}`];
      },
    },
    { name: 'patient list', open: page('patients', 'patient-table') },
    {
      name: 'registration',
      open: async () => {
        await clickTestId(driver, 'patient-add');
        await waitForTestId(driver, 'patient-form');
      },
      // Every field with an asterisk is announced required: the date's three boxes and the
      // gender choice too.
      heard: (nodes, language) => {
        const names = language === 'sq' ? ['Emri', 'Mbiemri', 'Numri Personal', 'Dita', 'Muaji', 'Viti', 'Gjinia', 'Qyteti'] : ['First Name', 'Last Name', 'Personal Number', 'Day', 'Month', 'Year', 'Gender', 'City'];
        return names.filter((name) => !nodes.some((node) => node.name === name && node.states.includes('required'))).map((name) => `"${name}" is not announced required`);
      },
    },
    {
      name: 'registration with its errors',
      open: async () => {
        // Sent as the form's submit, past the browser's own check of the required boxes, which
        // would hold back the form's own messages.
        await driver.executeScript(`document.querySelector('[data-testid="patient-form"]').dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }))`);
        await driver.wait(async () => (await driver.executeScript<number>(`return document.querySelectorAll('.mantine-InputWrapper-error').length`)) > 0, 10_000, 'no errors shown');
      },
    },
    { name: 'record of an adult', open: () => openRecord(driver, 'Blerta Gashi') },
    {
      name: 'record: cancel a booking',
      open: async () => {
        await clickTestId(driver, 'upcoming-visit-cancel');
        await waitForTestId(driver, 'cancel-visit-dialog');
      },
      leave: closeWith(driver, 'cancel-visit-keep', 'cancel-visit-dialog'),
    },
    {
      name: 'record: backdate a visit',
      open: async () => {
        await clickTestId(driver, 'current-visit-backdate');
        await waitForTestId(driver, 'backdate-dialog');
      },
      leave: closeWith(driver, 'backdate-cancel', 'backdate-dialog'),
    },
    {
      name: 'record: editing the personal details',
      open: async () => {
        await clickTestId(driver, 'patient-edit');
        await waitForTestId(driver, 'personal-info-editor');
      },
      leave: async () => {
        await clickTestId(driver, 'patient-edit-cancel');
        await gone(driver, 'personal-info-editor');
      },
    },
    {
      name: 'past visit of an adult',
      open: async () => {
        await clickTestId(driver, 'past-visit-row');
        await waitForTestId(driver, 'session-detail');
      },
    },
    {
      name: 'final consultation',
      open: async () => {
        await clickTestId(driver, 'visit-item-open');
        await waitForTestId(driver, 'consultation-form');
      },
    },
    // Its vital signs scroll sideways there, their boxes locked.
    ...(small ? [{ name: 'final consultation in a small window', open: small.enter, leave: small.leave }] : []),
    {
      name: 'record of a child',
      open: async () => {
        await openRecord(driver, 'Ana Hoxha');
        await waitForTestId(driver, 'pediatric-timeline-view');
      },
    },
    {
      name: 'record: book the follow-up',
      open: async () => {
        await clickTestId(driver, 'follow-up-schedule');
        await waitForTestId(driver, 'follow-up-calendar');
      },
      leave: closeWithEscape(driver, 'follow-up-calendar'),
    },
    {
      name: 'growth charts',
      window: 'growth-chart-1',
      // This window always speaks Albanian.
      language: 'sq',
      // Each chart is a picture read by its title and described by the measurements with their
      // dates and where the latest lies among the percentiles.
      heard: (nodes) => {
        if (!headings(nodes).includes('1 Grafikët e Rritjes')) return [`the headings are ${JSON.stringify(headings(nodes))}`];
        const charts = nodes.filter((node) => node.role === 'image' && /^(Pesha|Gjatësia|Perimetri)/.test(node.name));
        if (charts.length < 2) return [`${charts.length} growth charts read as pictures, not the 2 shown`];
        return charts
          .filter((chart) => !/^Matjet: \d{4}-\d{2}-\d{2}: [\d.]+ (kg|cm)\b.*E fundit është (nën|mbi|midis|në|jashtë) /.test(chart.description))
          .map((chart) => `the chart "${chart.name}" is described as "${chart.description}"`);
      },
      open: async () => {
        await clickTestId(driver, 'growth-chart-open');
        await driver.wait(async () => (await driver.getAllWindowHandles()).includes('growth-chart-1'), 15_000, 'no growth-chart window');
        await driver.switchTo().window('growth-chart-1');
        await waitForTestId(driver, 'growth-chart-panel');
      },
      leave: async () => {
        await closeCurrentWindow(driver, 'growth-chart-1');
        await driver.switchTo().window('main');
      },
    },
    {
      name: 'past visit of the child',
      open: async () => {
        await clickTestId(driver, 'past-visit-row');
        await waitForTestId(driver, 'session-detail');
      },
    },
    {
      name: 'checkup: print',
      open: async () => {
        await clickTestId(driver, 'pediatric-print-button');
        await waitForTestId(driver, 'pediatric-print-dialog');
      },
      leave: closeWith(driver, 'pediatric-print-cancel', 'pediatric-print-dialog'),
    },
    {
      name: 'checkup form',
      open: async () => {
        await clickTestId(driver, 'visit-item-open');
        await waitForTestId(driver, 'pediatric-visit-form');
        await waitForTestId(driver, 'vaccines-given');
      },
    },
    {
      name: 'checkup form: change a finished one',
      open: async () => {
        await clickTestId(driver, 'service-form-edit');
        await waitForTestId(driver, 'edit-finalized-dialog');
      },
      leave: closeWith(driver, 'edit-finalized-cancel', 'edit-finalized-dialog'),
    },
    { name: 'schedule: week', open: page('schedule', 'schedule-calendar') },
    {
      name: 'schedule: three days',
      open: async () => {
        await clickTestId(driver, 'calendar-view-3day');
        await waitForTestId(driver, `slot-${days.tomorrow}-12:00`);
      },
    },
    {
      name: 'schedule: a booked visit',
      open: async () => {
        await clickTestId(driver, `chip-${days.tomorrow}-10:00`);
        await waitForTestId(driver, 'session-popover');
      },
      leave: closeWith(driver, 'session-popover-close', 'session-popover'),
    },
    {
      name: 'schedule: a slot of two visits',
      open: async () => {
        await clickTestId(driver, `chip-${days.tomorrow}-11:00`);
        await waitForTestId(driver, 'slot-visits-dialog');
      },
      leave: closeWith(driver, 'slot-visits-close', 'slot-visits-dialog'),
    },
    {
      name: 'booking',
      open: async () => {
        await clickTestId(driver, `slot-${days.tomorrow}-12:00`);
        await waitForTestId(driver, 'schedule-visit-form');
      },
    },
    {
      name: 'booking: the patient search',
      open: async () => {
        await byTestId(driver, 'schedule-visit-search').sendKeys('Gashi');
        await waitForTestId(driver, 'schedule-visit-results');
      },
    },
    {
      name: 'booking: a linked patient',
      open: async () => {
        await byTestId(driver, 'schedule-visit-search').sendKeys(Key.ARROW_DOWN, Key.ENTER);
        await waitForTestId(driver, 'schedule-visit-linked');
      },
      leave: closeWith(driver, 'schedule-visit-close', 'schedule-visit-form'),
    },
    { name: 'visits', open: page('past-visits', 'past-visits-list') },
    {
      name: 'visit in progress',
      open: openVisit,
      // A button is named by its visible text, and its tooltip's longer wording describes it.
      heard: (nodes, language) => {
        const [name, description] = language === 'sq' ? ['Përfundo vizitën', 'Përfundo dhe mbyll këtë vizitë'] : ['Finish visit', 'Finish and close this visit'];
        const finish = nodes.find((node) => node.role === 'push button' && node.name === name);
        return finish?.description === description ? [] : [`"${name}" is read "${finish?.name ?? ''}", described as "${finish?.description ?? ''}"`];
      },
    },
    {
      name: 'visit: add a service',
      open: async () => {
        await clickTestId(driver, 'visit-add-service');
        await waitForTestId(driver, 'add-service-option');
      },
      // The focus is on the dialog's first entry, and the dialog is described by its one short
      // sentence, not by the list of services below it.
      heard: (nodes, language) => {
        const faults: string[] = [];
        const focused = nodes.find((node) => node.states.includes('focused'));
        if (focused?.role !== 'push button' || !focused.name.startsWith('Konsultë')) faults.push(`the focus is on ${focused?.role ?? 'nothing'} "${focused?.name ?? ''}"`);
        const described = language === 'sq' ? 'Zgjidhni një shërbim për ta shtuar në këtë vizitë.' : 'Choose a service to add to this visit.';
        const dialog = nodes.find((node) => node.role === 'dialog' && node.states.includes('modal'));
        if (dialog?.description !== described) faults.push(`the dialog is described as "${dialog?.description ?? ''}"`);
        return faults;
      },
    },
    {
      name: 'consultation form',
      open: async () => {
        await pickFromCatalogue(driver, 'Konsultë');
        await waitForTestId(driver, 'consultation-form');
      },
    },
    {
      name: 'visit with a draft',
      open: async () => {
        await clickTestId(driver, 'service-form-back');
        await waitForTestId(driver, 'visit-item');
      },
    },
    {
      name: 'visit: remove a service',
      open: async () => {
        await clickTestId(driver, 'visit-item-remove');
        await waitForTestId(driver, 'remove-service-dialog');
      },
      leave: closeWith(driver, 'remove-service-cancel', 'remove-service-dialog'),
    },
    {
      name: 'visit: checkout',
      open: async () => {
        await clickTestId(driver, 'visit-finish');
        await waitForTestId(driver, 'checkout-dialog');
      },
      leave: closeWith(driver, 'checkout-cancel', 'checkout-dialog'),
    },
    { name: 'reports: day', open: page('reports', 'reports-screen') },
    {
      name: 'reports: month',
      open: async () => {
        await clickTestId(driver, 'reports-granularity-month');
        await waitForTestId(driver, 'reports-day-row');
      },
    },
    { name: 'about', open: page('about', 'about-screen') },
  ];
}

/** The settings window's sections and their dialogs. */
export function settingsWindow(driver: WebDriver, open: () => Promise<void>): Screen[] {
  const section = (id: string, ...shown: string[]) => async () => {
    await clickTestId(driver, `settings-nav-${id}`);
    await driver.wait(async () => {
      for (const mark of shown) if (await hasTestId(driver, mark)) return true;
      return false;
    }, 15_000, `the section ${id} does not show`);
  };
  const inSettings = (screens: Screen[]) => screens.map((s) => ({ ...s, window: 'settings' }));
  return inSettings([
    { name: 'settings: clinic', open },
    { name: 'settings: branding', open: section('branding', 'branding-logo-field') },
    { name: 'settings: language', open: section('app', 'settings-language-en') },
    { name: 'settings: modules', open: section('modules', 'modules-tab-general') },
    {
      name: 'settings: vaccine schedule',
      open: async () => {
        await clickTestId(driver, 'modules-tab-pediatrics');
        await waitForTestId(driver, 'schedule-card');
      },
    },
    {
      name: 'settings: add a vaccine',
      open: async () => {
        await clickTestId(driver, 'schedule-add-vaccine');
        await waitForTestId(driver, 'schedule-dialog');
      },
      leave: closeWith(driver, 'schedule-dialog-cancel', 'schedule-dialog'),
    },
    {
      name: 'settings: delete a vaccine',
      open: async () => {
        await clickTestId(driver, 'schedule-delete-vaccine');
        await waitForTestId(driver, 'schedule-delete-confirm');
      },
      leave: closeWithEscape(driver, 'schedule-delete-confirm'),
    },
    { name: 'settings: documents', open: section('pdf', 'pdf-barcode') },
    {
      name: 'settings: services',
      open: section('manage', 'service-row'),
      // Its title is a heading at the level of every other section's.
      heard: (nodes, language) => (headings(nodes).includes(language === 'sq' ? '3 Shërbimet' : '3 Services') ? [] : [`the headings are ${JSON.stringify(headings(nodes))}`]),
    },
    {
      name: 'settings: change a service',
      open: async () => {
        await clickTestId(driver, 'service-row-edit');
        await waitForTestId(driver, 'service-dialog');
      },
      leave: closeWith(driver, 'service-dialog-cancel', 'service-dialog'),
    },
    {
      name: 'settings: delete a service',
      open: async () => {
        await clickTestId(driver, 'service-row-delete');
        await waitForTestId(driver, 'delete-service-dialog');
      },
      leave: closeWithEscape(driver, 'delete-service-dialog'),
    },
    { name: 'settings: Google', open: section('google', 'google-not-connected') },
    { name: 'settings: data', open: section('data', 'data-reset') },
    {
      name: 'settings: clear the data',
      open: async () => {
        await clickTestId(driver, 'data-reset');
        await waitForTestId(driver, 'data-reset-dialog');
      },
      leave: closeWith(driver, 'data-reset-cancel', 'data-reset-dialog'),
    },
  ]);
}

/** Brings up each screen in turn, once it has settled, has `look` judge it, and answers what it
 *  found on all of them, each line named by its screen. */
export async function walk(driver: WebDriver, screens: Screen[], look: (shown: Screen) => Promise<string[]>): Promise<string[]> {
  const findings: string[] = [];
  for (const shown of screens) {
    await shown.open();
    await waitUntilSettled(driver);
    findings.push(...(await look(shown)).map((finding) => `${shown.name}: ${finding}`));
    await shown.leave?.();
  }
  return findings;
}
