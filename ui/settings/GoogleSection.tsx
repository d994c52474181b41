// The Google section: connect or disconnect the practice's account and, while one is connected,
// switch calendar events and the Drive backup, with its frequency and a backup at once. A switched
// feature whose permission is missing shows the row that asks for it again. A switch or frequency
// that could not be stored is told, and shows the stored value again.
import { Box, Button, Group, Input, Stack, Switch, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { googleModule } from '../online/googleModule';
import { useOneClickAction } from '../widgets/useOneClickAction';
import {
  backupNow,
  connectGoogle,
  disconnectGoogle,
  grantGoogleAccess,
  selectBackupFrequency,
  toggleCalendarSync,
  toggleDriveBackup,
} from './googleActions';
import { ScopeWarning } from './ScopeWarning';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settingsState';

const FREQUENCIES = [
  { days: 1, key: 'frequencyDaily', id: 'daily' },
  { days: 7, key: 'frequencyWeekly', id: 'weekly' },
] as const;

const blockStyle = { borderTop: '1px solid var(--mantine-color-default-border)' };

function NotConnected({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  return (
    <Box data-testid="google-not-connected">
      <Text fw={600} mb="xs">
        {t('settings.google.notConnectedTitle')}
      </Text>
      <Text size="sm" c="dimmed" mb="sm">
        {t('settings.google.notConnectedHint')}
      </Text>
      <Button data-testid="google-connect" disabled={state.connecting} onClick={() => void connectGoogle(setState)}>
        {state.connecting ? t('settings.google.connecting') : t('settings.google.connectButton')}
      </Button>
    </Box>
  );
}

function Connected({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  const account = state.account!;
  const calendarScope = googleModule.hasCalendarScope(account);
  const driveScope = googleModule.hasDriveScope(account);
  const grant = () => void grantGoogleAccess(setState);
  // One upload at a time, also for a second click that comes before the button is drawn busy.
  const uploading = useOneClickAction({ reusable: true });
  const backingUp = state.backingUp || uploading.busy;
  return (
    <Stack gap="lg" data-testid="google-connected">
      <Group justify="space-between" align="center">
        <Text data-testid="google-connected-as">{t('settings.google.connectedAs', { email: account.email })}</Text>
        <Button variant="outline" data-testid="google-disconnect" disabled={state.disconnecting} onClick={() => void disconnectGoogle(setState)}>
          {state.disconnecting ? t('settings.google.disconnecting') : t('settings.google.disconnectButton')}
        </Button>
      </Group>

      <Box pt="md" style={blockStyle}>
        <Switch
          data-testid="google-calendar-switch"
          label={t('settings.google.calendarSyncLabel')}
          checked={state.calendarSync}
          onChange={(event) => void toggleCalendarSync(event.currentTarget.checked, state.calendarSync, setState)}
        />
        <Text size="sm" c="dimmed" mt="xs">
          {t('settings.google.calendarSyncHint')}
        </Text>
        {state.calendarSync && !calendarScope && (
          <Box mt="sm">
            <ScopeWarning feature="calendar" granting={state.granting} onGrant={grant} />
          </Box>
        )}
      </Box>

      <Box pt="md" style={blockStyle}>
        <Switch
          data-testid="google-drive-switch"
          label={t('settings.google.driveBackupLabel')}
          checked={state.driveBackup}
          onChange={(event) => void toggleDriveBackup(event.currentTarget.checked, state.driveBackup, setState)}
        />
        <Text size="sm" c="dimmed" mt="xs" mb="sm">
          {t('settings.google.driveBackupHint')}
        </Text>
        {state.driveBackup && !driveScope && (
          <Box mb="sm">
            <ScopeWarning feature="drive" granting={state.granting} onGrant={grant} />
          </Box>
        )}
        {state.driveBackup && (
          <>
            <Input.Wrapper label={t('settings.google.frequencyLabel')} maw={300}>
              <Group gap="xs" mt={4}>
                {FREQUENCIES.map(({ days, key, id }) => (
                  <Button
                    key={id}
                    data-testid={`google-frequency-${id}`}
                    variant={state.backupFrequencyDays === days ? 'filled' : 'outline'}
                    onClick={() => void selectBackupFrequency(days, state.backupFrequencyDays, setState)}
                  >
                    {t(`settings.google.${key}`)}
                  </Button>
                ))}
              </Group>
            </Input.Wrapper>
            <Text size="sm" c="dimmed" mt="md" mb="sm" data-testid="google-last-backup">
              {state.lastBackupAt
                ? t('settings.google.lastBackup', { date: new Date(state.lastBackupAt).toLocaleString() })
                : t('settings.google.lastBackupNever')}
            </Text>
            <Button
              variant="outline"
              data-testid="google-backup-now"
              disabled={backingUp || !driveScope}
              onClick={() => {
                if (!state.backingUp) void uploading.run(() => backupNow(setState));
              }}
            >
              {backingUp ? t('settings.google.backingUp') : t('settings.google.backupNowButton')}
            </Button>
          </>
        )}
      </Box>
    </Stack>
  );
}

export function GoogleSection(props: SettingsSectionProps) {
  return <SectionFrame titleKey="settings.sections.google">{props.state.account ? <Connected {...props} /> : <NotConnected {...props} />}</SectionFrame>;
}
