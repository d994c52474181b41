// A child with a checkup of a year ago for the pediatric print: born 26 months before the day of
// the run, measured at 0, 3, 6 and 9 months and at the printed checkup at 14 months; and the
// steps that print that checkup from its visit screen.
import type { WebDriver } from 'selenium-webdriver';
import { clickTestId, hasTestId, runSql, waitForTestId } from '../shell/page';
import { closeCurrentWindow } from './windows';

/** Stores the child Ana Hoxha (id 1) with her mother as primary guardian and five finished
 *  checkups, the last one with a dose of HepB; answers the local day of that checkup. Dates are
 *  worked out in the program's page, in its time zone. */
export async function addCheckupChild(driver: WebDriver): Promise<{ visitDay: string }> {
  const checkups: Array<[number, string, string, string]> = [
    [0, '3.3', '49.5', '[]'],
    [3, '5.8', '59.8', '[]'],
    [6, '7.3', '65.7', '[]'],
    [9, '8.2', '70.1', '[]'],
    [14, '9.40', '76.0', '[{"vaccineName":"Hepatiti B (HepB)","doseNumber":2}]'],
  ];
  // Born on a day of the month the shorter months have too; each checkup at 12:00 local time,
  // stored as the database's UTC stamp.
  const dates = await driver.executeScript<{ born: string; stamps: string[]; visitDay: string }>(
    `const today = new Date();
     const born = new Date(today.getFullYear(), today.getMonth() - 26, Math.min(today.getDate(), 28));
     const pad = (n) => String(n).padStart(2, '0');
     const day = (d) => d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
     const at = (months) => new Date(born.getFullYear(), born.getMonth() + months, born.getDate(), 12);
     return {
       born: day(born),
       stamps: arguments[0].map((months) => at(months).toISOString().slice(0, 19).replace('T', ' ')),
       visitDay: day(at(14)),
     };`,
    checkups.map(([months]) => months),
  );
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'Ana', 'Hoxha', 'K-1', $1, 'female', '044 000 000', 'Prishtinë')`,
    [dates.born],
  );
  await runSql(driver, `INSERT INTO patient_guardians (patient_id, name, relationship, phone, is_primary) VALUES (1, 'Drita Hoxha', 'mother', '044 123 456', 1)`);
  for (const [i, [, weight, length, vaccines]] of checkups.entries()) {
    const id = i + 1;
    const stamp = dates.stamps[i];
    await runSql(driver, `INSERT INTO sessions (id, patient_id, status, started_at, ended_at) VALUES ($1, 1, 'active', $2, $2)`, [id, `${stamp.replace(' ', 'T')}.000Z`]);
    await runSql(driver, `INSERT INTO session_services (id, session_id, name, kind, status, created_at) VALUES ($1, $1, 'Kontroll', 'pediatric', 'final', $2)`, [id, stamp]);
    await runSql(
      driver,
      `INSERT INTO pediatric_consultation_service (session_service_id, session_id, weight_kg, length_cm, temperature, notes, vaccines_given)
       VALUES ($1, $1, $2, $3, '36.6', 'Rritje e mirë', $4)`,
      [id, weight, length, vaccines],
    );
  }
  return { visitDay: dates.visitDay };
}

/** Opens the record and its newest past visit, the checkup of a year ago. */
export async function openCheckup(driver: WebDriver): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-home');
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-name');
  await clickTestId(driver, 'patient-name');
  await waitForTestId(driver, 'patient-detail');
  await waitForTestId(driver, 'past-visit-row');
  await clickTestId(driver, 'past-visit-row');
  await waitForTestId(driver, 'session-detail');
}

/** Opens the print dialog on the visit screen shown, sets the switch and answers the print
 *  button's text. */
export async function openPrintDialog(driver: WebDriver, includeCharts: boolean): Promise<string> {
  await clickTestId(driver, 'pediatric-print-button');
  await waitForTestId(driver, 'pediatric-print-dialog');
  return driver.executeScript<string>(
    `const toggle = document.querySelector('[data-testid="pediatric-print-include-charts"]');
     if (toggle.checked !== arguments[0]) toggle.click();
     return document.querySelector('[data-testid="pediatric-print-confirm"]').textContent;`,
    includeCharts,
  );
}

/** Presses print and waits until the dialog has closed, the print being done; answers the new
 *  window's handle, the main window shown again. */
export async function pressPrint(driver: WebDriver): Promise<string> {
  const before = await driver.getAllWindowHandles();
  await clickTestId(driver, 'pediatric-print-confirm');
  await driver.wait(async () => !(await hasTestId(driver, 'pediatric-print-dialog')), 30_000, 'the print dialog stayed open');
  await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 10_000, 'no new window');
  return (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))!;
}

/** Closes the print's new window as its page would; answers its title. */
export async function closePrintWindow(driver: WebDriver, handle: string): Promise<string> {
  await driver.switchTo().window(handle);
  const title = await driver.getTitle();
  await closeCurrentWindow(driver, handle);
  await driver.switchTo().window('main');
  return title;
}
