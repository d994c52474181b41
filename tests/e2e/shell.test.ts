// The interface shell in the real program: the window roots, the main window's start-up and its
// gates, the secondary windows, the navigation, the home screen, the desktop-shortcut prompt, and,
// on the loopback build (update manifest and analytics collector on 127.0.0.1, test update key),
// analytics and the update dialog.
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, renameSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { Builder, type WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { pressInMainWindow } from './shell/accelerator';
import { startCollector, startUpdateHost, type Collector, type UpdateHost } from './shell/loopback-servers';
import {
  ONBOARDED,
  clickTestId,
  hasTestId,
  navigationState,
  readSetting,
  reload,
  runSql,
  sleep,
  start,
  storeSettings,
  textOf,
  waitForTestId,
} from './shell/page';
import { launcherPackage, signPackage } from './shell/release-package';
import { display, loopbackProgramPath, type LaunchedApp } from './support/launch-app';

// The loopback program runs from a copy, which an installed update may replace; the update's
// launcher runs a second copy that nothing replaces.
const haveLoopbackBuild = existsSync(loopbackProgramPath);
if (!haveLoopbackBuild) console.warn(`shell e2e: no loopback build at ${loopbackProgramPath}; its tests are skipped`);
const programDir = mkdtempSync(path.join(tmpdir(), 'sanvelora-program-'));
const programCopy = path.join(programDir, 'sanvelora');
const realProgram = path.join(programDir, 'sanvelora-real');

function installLoopbackCopy(file: string): void {
  copyFileSync(loopbackProgramPath, `${file}.next`);
  chmodSync(`${file}.next`, 0o755);
  // Renamed into place, so that a copy still running is not written to.
  renameSync(`${file}.next`, file);
}

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});
afterAll(() => {
  rmSync(programDir, { recursive: true, force: true });
});

async function launch(settings?: Record<string, string>, program?: string): Promise<WebDriver> {
  app = await start({ settings, program });
  return app.driver;
}

async function waitForShell(driver: WebDriver): Promise<void> {
  await waitForTestId(driver, 'nav-sidebar-home');
}

async function switchToWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
  await driver.switchTo().window(label);
}

describe('the window roots and the main window', () => {
  it('shows the onboarding wizard alone on a first start', async () => {
    const driver = await launch();
    expect(await driver.getTitle()).toBe('Sanvelora');
    expect(await hasTestId(driver, 'nav-sidebar-home')).toBe(false);
    // The toolkit puts its style sheets first.
    const rootChildren = 'return [...document.querySelectorAll("#root > :not(style)")].map((child) => child.dataset.testid)';
    expect(await driver.executeScript(rootChildren)).toEqual(['onboarding-wizard']);
  });

  it('shows the shell once onboarding is done, its first frame already in the stored language', async () => {
    const driver = await launch();
    await storeSettings(driver, { ...ONBOARDED, language: 'en' });
    await reload(driver);
    // Record the label of the first navigation drawn after the reload.
    await driver.executeScript(`
      window.__firstHomeLabel = document.querySelector('[data-testid="nav-sidebar-home"]')?.textContent ?? null;
      if (window.__firstHomeLabel === null) {
        new MutationObserver((_, observer) => {
          const home = document.querySelector('[data-testid="nav-sidebar-home"]');
          if (home) { window.__firstHomeLabel = home.textContent; observer.disconnect(); }
        }).observe(document.body, { childList: true, subtree: true });
      }`);
    await waitForShell(driver);
    expect(await driver.executeScript('return window.__firstHomeLabel')).toBe('Home');
    expect(await hasTestId(driver, 'onboarding-wizard')).toBe(false);
  });

  it('opens the settings window on Ctrl+comma, and brings the same window forward on the next press', async () => {
    const driver = await launch({ ...ONBOARDED, language: 'en' });
    await waitForShell(driver);
    pressInMainWindow(app!.process.pid!, display(), 'ctrl+comma');
    await switchToWindow(driver, 'settings');
    await driver.wait(async () => (await driver.getTitle()) === 'Settings', 10_000, 'the settings window title');
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=settings');
    const rect = await driver.manage().window().getRect();
    expect([rect.width, rect.height]).toEqual([960, 700]);
    await waitForTestId(driver, 'settings-screen');

    await driver.switchTo().window('main');
    pressInMainWindow(app!.process.pid!, display(), 'ctrl+comma');
    await driver.wait(
      async () => (await driver.executeScript(`return document.hasFocus()`)) === false,
      10_000,
      'the settings window did not take the focus',
    );
    expect((await driver.getAllWindowHandles()).sort()).toEqual(['main', 'settings']);
  });

  it('opens one growth-chart window per patient, in Albanian whatever the stored language', async () => {
    const driver = await launch();
    await storeSettings(driver, { ...ONBOARDED, language: 'en', module_pediatrics: 'true' });
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES (7, 'Arta', 'Hoxha', 'P-7', '2024-01-02', 'female', '044 000 007', 'Prishtinë')`,
    );
    await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at) VALUES (7, 'scheduled', $1)`, [
      `${localDate()}T09:30`,
    ]);
    await reload(driver);
    await clickTestId(driver, 'session-row');
    await clickTestId(driver, 'growth-chart-open');
    await switchToWindow(driver, 'growth-chart-7');
    await driver.switchTo().window('main');
    await clickTestId(driver, 'growth-chart-open');
    await sleep(1000);
    expect((await driver.getAllWindowHandles()).sort()).toEqual(['growth-chart-7', 'main']);

    await driver.switchTo().window('growth-chart-7');
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=growth-chart&patientId=7');
    await driver.wait(async () => (await driver.getTitle()) === 'Grafikët e Rritjes — Arta Hoxha', 10_000, 'chart title');
    const rect = await driver.manage().window().getRect();
    expect([rect.width, rect.height]).toEqual([720, 780]);
    // The panel has read the patient's measurements: she has none.
    await waitForTestId(driver, 'growth-chart-empty');
  });
});

describe('the side navigation', () => {
  it('shows the seven items in Albanian, one marked current, and each page its header', async () => {
    const driver = await launch(ONBOARDED);
    await waitForShell(driver);
    expect(await navigationState(driver)).toEqual({
      items: [
        ['nav-sidebar-home', 'Ballina'],
        ['nav-sidebar-patients', 'Pacientët'],
        ['nav-sidebar-schedule', 'Terminet'],
        ['nav-sidebar-past-visits', 'Vizitat'],
        ['nav-sidebar-reports', 'Raportet'],
        ['nav-sidebar-settings', 'Konfigurimet'],
        ['nav-sidebar-about', 'Informacion'],
      ],
      current: ['nav-sidebar-home'],
    });
    for (const [item, title] of [
      ['patients', 'Lista e Pacientëve'],
      ['schedule', 'Terminet'],
      ['past-visits', 'Vizitat'],
      ['reports', 'Raportet'],
      ['about', 'Informacion'],
    ]) {
      await clickTestId(driver, `nav-sidebar-${item}`);
      await driver.wait(
        async () => (await textOf(driver, 'page-header-title')) === title,
        5_000,
        `the page header of ${item}`,
      );
      expect((await navigationState(driver)).current).toEqual([`nav-sidebar-${item}`]);
    }
    await clickTestId(driver, 'nav-sidebar-home');
    await waitForTestId(driver, 'home-screen');
    expect(await hasTestId(driver, 'page-header')).toBe(false);
  });
});

function localDate(offsetDays = 0): string {
  const day = new Date();
  day.setDate(day.getDate() + offsetDays);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${day.getFullYear()}-${two(day.getMonth() + 1)}-${two(day.getDate())}`;
}

describe('the home screen', () => {
  it("lists today's visits with their status texts in both languages", async () => {
    const driver = await launch();
    await storeSettings(driver, ONBOARDED);
    const today = localDate();
    const patients = [
      [1, 'Arta', 'Hoxha'],
      [2, 'Besa', 'Krasniqi'],
      [3, 'Dren', 'Gashi'],
      [4, 'Era', 'Berisha'],
    ];
    for (const [id, first, last] of patients) {
      await runSql(
        driver,
        `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
         VALUES ($1, $2, $3, $4, '1990-05-06', 'female', '044 000 000', 'Prishtinë')`,
        [id, first, last, `P-${id}`],
      );
    }
    const endedAt = new Date();
    endedAt.setHours(8, 40, 0, 0);
    const visits: Array<[number, string, string | null, string | null]> = [
      [1, 'scheduled', `${today}T11:00`, null],
      [2, 'active', `${today}T10:00`, null],
      [3, 'active', `${today}T08:15`, endedAt.toISOString()],
      [4, 'cancelled', `${today}T09:00`, null],
    ];
    for (const [patient, status, scheduledAt, ended] of visits) {
      await runSql(driver, 'INSERT INTO sessions (patient_id, status, scheduled_at, ended_at) VALUES ($1, $2, $3, $4)', [
        patient,
        status,
        scheduledAt,
        ended,
      ]);
    }
    await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at) VALUES (4, 'scheduled', $1)`, [
      `${localDate(1)}T09:00`,
    ]);

    const rows = async () => {
      await waitForTestId(driver, 'session-row');
      return driver.executeScript<string[]>(
        `return [...document.querySelectorAll('[data-testid="session-row"]')].map((row) => row.textContent)`,
      );
    };
    await reload(driver);
    expect(await rows()).toEqual([
      '11:00 · Arta HoxhaE planifikuar',
      '10:00 · Besa KrasniqiNë klinikë',
      '08:15 · Dren Gashi · Përfundoi në 08:40E përfunduar',
    ]);

    await storeSettings(driver, { language: 'en' });
    await reload(driver);
    expect(await rows()).toEqual([
      '11:00 · Arta HoxhaScheduled',
      '10:00 · Besa KrasniqiIn clinic',
      '08:15 · Dren Gashi · Ended 08:40Finished',
    ]);

    await clickTestId(driver, 'session-row');
    await waitForTestId(driver, 'patient-detail');
    expect((await navigationState(driver)).current).toEqual(['nav-sidebar-patients']);
  });
});

describe('the desktop-shortcut prompt', () => {
  it('appears once after onboarding and consent, and writes the shortcut when accepted', async () => {
    const driver = await launch({ onboarding_completed: 'true', data_sharing_consent: 'rejected' });
    await waitForShell(driver);
    await clickTestId(driver, 'shortcut-create');
    await driver.wait(async () => !(await hasTestId(driver, 'shortcut-prompt')), 10_000, 'the prompt stayed open');

    const link = path.join(app!.home, 'Desktop', 'Sanvelora.lnk');
    await driver.wait(async () => existsSync(link), 5_000, 'no shortcut on the Desktop');
    const info = execFileSync('lnkinfo', [link]).toString();
    expect(info).toMatch(/sanvelora/);
    expect(await readSetting(driver, 'desktop_shortcut_prompted')).toBe('true');

    await reload(driver);
    await waitForShell(driver);
    await sleep(1500);
    expect(await hasTestId(driver, 'shortcut-prompt')).toBe(false);
  });
});

describe.skipIf(!haveLoopbackBuild)('with the loopback collector and update host', () => {
  let collector: Collector;
  let updates: UpdateHost;

  beforeAll(async () => {
    installLoopbackCopy(programCopy);
    installLoopbackCopy(realProgram);
    collector = await startCollector();
    updates = await startUpdateHost();
  });
  afterAll(async () => {
    await collector?.stop();
    await updates?.stop();
  });
  afterEach(() => {
    collector.events.length = 0;
    updates.offer = null;
    updates.manifestRequests = 0;
    updates.packageRequests = 0;
  });

  it('receives screen_view, then app_started with the stored device id, and nothing from the settings window', async () => {
    const driver = await launch(ONBOARDED, programCopy);
    await waitForShell(driver);
    const deviceId = await readSetting(driver, 'device_id');
    expect(deviceId).toMatch(/^[0-9a-f-]{36}$/);
    pressInMainWindow(app!.process.pid!, display(), 'ctrl+comma');
    await switchToWindow(driver, 'settings');
    await waitForTestId(driver, 'settings-screen');

    // The first start (the wizard) and the restarted main window each send their pair; the
    // collector gets them with the next batch, at most one flush interval (10 s) later.
    await driver.wait(async () => collector.events.length >= 4, 30_000, 'the collector got too few events');
    await sleep(11_000);
    expect(collector.events).toEqual([
      { name: 'screen_view', props: { name: 'home' } },
      { name: 'app_started', props: { deviceId } },
      { name: 'screen_view', props: { name: 'home' } },
      { name: 'app_started', props: { deviceId } },
    ]);
  });

  it('offers no update when the published version is the running one', async () => {
    updates.offer = { version: '1.13.0', packageBytes: null, signature: '' };
    const driver = await launch(ONBOARDED, programCopy);
    await waitForShell(driver);
    // Both starts of the main window asked; give the last answer time to arrive.
    await driver.wait(async () => updates.manifestRequests >= 2, 10_000, 'the program never checked for an update');
    await sleep(1500);
    expect(await hasTestId(driver, 'update-dialog')).toBe(false);
  });

  it('offers retry and, for a mandatory update, Later when the download fails', async () => {
    updates.offer = { version: '2.0.0', packageBytes: null, signature: signPackage(Buffer.from('unused')) };
    const driver = await launch(ONBOARDED, programCopy);
    await waitForTestId(driver, 'update-dialog');
    expect(await hasTestId(driver, 'update-later')).toBe(false);
    await clickTestId(driver, 'update-install');
    await driver.wait(
      async () => (await textOf(driver, 'update-install')) === 'Provo përsëri',
      15_000,
      'no retry offered',
    );
    expect(await textOf(driver, 'update-dialog')).toContain(
      'Përditësimi nuk u instalua. Ju lutemi provoni përsëri.',
    );
    await clickTestId(driver, 'update-install');
    await driver.wait(async () => updates.packageRequests >= 2, 15_000, 'the retry did not download again');
    await clickTestId(driver, 'update-later');
    await driver.wait(async () => !(await hasTestId(driver, 'update-dialog')), 5_000, 'Later left the dialog open');
    await waitForShell(driver);
  });

  it('downloads a newer signed version with progress and restarts into it', async () => {
    const marker = path.join(programDir, 'started-versions');
    const bytes = Buffer.concat([launcherPackage(realProgram, marker, '1.14.0'), Buffer.from(`#${'.'.repeat(400_000)}\n`)]);
    updates.offer = { version: '1.14.0', packageBytes: bytes, signature: signPackage(bytes), parts: 8, withdrawAfterDownload: true };
    try {
      const driver = await launch(ONBOARDED, programCopy);
      await waitForTestId(driver, 'update-dialog');
      expect(await textOf(driver, 'update-dialog')).toContain('Një version i ri (1.14.0) është i disponueshëm.');
      await clickTestId(driver, 'update-install');
      const progressTexts = new Set<string>();
      await driver.wait(async () => {
        const text = await driver.executeScript<string | null>(
          `return document.querySelector('[data-testid="update-progress"]')?.textContent ?? null`,
        );
        if (text) progressTexts.add(text);
        return [...progressTexts].some((seen) => /\d+%$/.test(seen));
      }, 15_000, 'no download progress was shown');
      for (const seen of progressTexts) expect(seen).toMatch(/^Duke shkarkuar përditësimin…( \d+%)?$/);

      // The restart replaces the process image: the launcher notes its start and runs the program.
      await driver.wait(() => existsSync(marker), 30_000, 'the installed package never started');
      expect(readFileSync(marker, 'utf8')).toBe('1.14.0\n');
      expect(readFileSync(programCopy).equals(bytes)).toBe(true);
      await app!.waitUntilReady();
      const restarted = await new Builder()
        .usingServer(`http://127.0.0.1:${app!.port}`)
        .withCapabilities({ browserName: 'sanvelora' })
        .build();
      try {
        await waitForShell(restarted);
        expect(await hasTestId(restarted, 'update-dialog')).toBe(false);
      } finally {
        await restarted.quit();
      }
    } finally {
      installLoopbackCopy(programCopy);
      rmSync(marker, { force: true });
    }
  });
});
