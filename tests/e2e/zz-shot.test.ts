import { writeFileSync } from 'node:fs';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, storeSettings, reload, waitForTestId } from './shell/page';

it('shots', async () => {
  const app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' }, language: 'en', tz: 'Europe/Tirane' });
  const driver = app.driver;
  await runSql(driver, `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, allergies, blood_type, email)
    VALUES (1, 'John', 'Smith', 'P-1', '2024-05-03', 'male', '044 000', 'Tirana', 'patient-1', 'Penicillin', 'A+', 'john@example.al')`);
  await runSql(driver, `INSERT INTO sessions (patient_id, patient_sync_id, sync_id, status, started_at, ended_at) VALUES (1, 'patient-1', 's1', 'active', '2026-03-04T23:00:00.000Z', '2026-03-04T23:30:00.000Z')`);
  await runSql(driver, `INSERT INTO sessions (patient_id, patient_sync_id, sync_id, status, scheduled_at, scheduled_duration_minutes) VALUES (1, 'patient-1', 's2', 'scheduled', '2027-01-10T10:00', 30)`);
  await runSql(driver, `INSERT INTO patient_guardians (patient_id, name, relationship, phone, is_primary) VALUES (1, 'Mira Smith', 'mother', '069 111', 1)`);
  for (let i = 1; i <= 9; i += 1) await runSql(driver, `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id) VALUES ('patient', 'patient-1', 'patient.demographics_updated', $1, '{}', 'e2e', $2)`, [`2026-03-0${i} 10:00:00`, `a${i}`]);
  for (const lang of ['en', 'sq']) {
    await storeSettings(driver, { language: lang });
    await reload(driver);
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'patient-name');
    await waitForTestId(driver, 'activity-row');
    await new Promise((r) => setTimeout(r, 800));
    writeFileSync(`/tmp/shot-${lang}.png`, Buffer.from(await driver.takeScreenshot(), 'base64'));
    await driver.executeScript('document.querySelector(\'[data-testid="personal-info"]\').scrollIntoView()');
    await new Promise((r) => setTimeout(r, 300));
    writeFileSync(`/tmp/shot-${lang}-2.png`, Buffer.from(await driver.takeScreenshot(), 'base64'));
    await clickTestId(driver, 'patient-edit');
    await new Promise((r) => setTimeout(r, 500));
    writeFileSync(`/tmp/shot-${lang}-edit.png`, Buffer.from(await driver.takeScreenshot(), 'base64'));
  }
  await app.stop();
}, 120000);
