// Opens the settings window the way a user does, with Ctrl+comma in the main window, and moves
// the driver into it once its screen shows.
import { display, type LaunchedApp } from '../support/launch-app';
import { pressInMainWindow } from './accelerator';
import { waitForTestId } from './page';

export async function openSettingsWindow(app: LaunchedApp): Promise<void> {
  const { driver } = app;
  pressInMainWindow(app.process.pid!, display(), 'ctrl+comma');
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
  await driver.switchTo().window('settings');
  await waitForTestId(driver, 'settings-screen');
}
