// The data section: export, import with the check of its file, its confirmation and progress,
// rebuild of the visit and patient states from the activity log, and the factory reset.
import { Stack } from '@mantine/core';
import { useTranslation } from '../i18n';
import { DownloadIcon, RefreshIcon, UploadIcon, WarningIcon } from '../widgets/icons';
import { DataBlock } from './data/DataBlock';
import {
  cancelFileCheck,
  cancelImport,
  chooseImportFile,
  confirmFactoryReset,
  confirmImport,
  dismissImport,
  exportData,
  rebuildFromActivityLog,
} from './dataActions';
import { FileCheckProgress } from './data/FileCheckProgress';
import { ImportConfirmDialog } from './data/ImportConfirmDialog';
import { ImportProgressDialog } from './data/ImportProgressDialog';
import { ResetDialog } from './data/ResetDialog';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settingsState';

export function DataSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  const block = (id: string, key: string, busyKey: string, tooltip: string) => ({
    id,
    label: t(`settings.data.${key}Label`),
    hint: t(`settings.data.${key}Hint`),
    button: t(`settings.data.${key}Button`),
    busyLabel: t(`settings.data.${busyKey}`),
    tooltip: t(`settings.data.dataTooltips.${tooltip}`),
  });
  return (
    <SectionFrame titleKey="settings.sections.data">
      <Stack gap={0}>
        <DataBlock
          {...block('export', 'export', 'exporting', 'export')}
          first
          icon={<DownloadIcon size={18} />}
          busy={state.exporting}
          onClick={() => exportData(setState)}
        />
        <DataBlock
          {...block('import', 'import', 'importing', 'import')}
          icon={<UploadIcon size={18} />}
          busy={state.importing || state.checkingFile !== null}
          onClick={() => chooseImportFile(setState)}
        >
          {state.checkingFile && <FileCheckProgress reading={state.checkingFile} onCancel={() => cancelFileCheck(state)} />}
        </DataBlock>
        <DataBlock
          {...block('rebuild', 'rebuild', 'rebuilding', 'rebuild')}
          icon={<RefreshIcon size={18} />}
          busy={state.rebuilding}
          onClick={() => rebuildFromActivityLog(setState)}
        />
        <DataBlock
          {...block('reset', 'clear', 'clearing', 'clear')}
          danger
          icon={<WarningIcon size={18} />}
          busy={state.resetting}
          onClick={() => setState({ resetDialogOpen: true })}
        />
      </Stack>
      <ImportConfirmDialog
        opened={state.importDialogOpen}
        summary={state.pendingBackup?.summary ?? null}
        version={state.pendingVersion}
        onDismiss={() => dismissImport(state, setState)}
        onConfirm={() => confirmImport(state, setState)}
      />
      <ImportProgressDialog opened={state.importing} progress={state.importProgress} onCancel={() => cancelImport(state)} />
      <ResetDialog
        opened={state.resetDialogOpen}
        onClose={() => setState({ resetDialogOpen: false })}
        onConfirm={() => confirmFactoryReset(setState)}
      />
    </SectionFrame>
  );
}
