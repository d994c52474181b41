import { describe, expect, it, vi } from 'vitest';
import { checkBackupText } from './check-backup-text';

const file = (fields: Record<string, unknown>) => JSON.stringify({ app: 'sanvelora-v2', exportedAt: '2024-05-01T10:00:00.000Z', data: { patients: [] }, ...fields });

describe('checking a chosen backup file', () => {
  it.each([
    ['text that is not JSON', '{"app": "sanvelora-v2", "data": {', 'settings.data.parseError'],
    ['JSON that is a list', '[1, 2]', 'settings.data.invalidFile'],
    ['JSON that is null', 'null', 'settings.data.invalidFile'],
    ['JSON that is a number', '5', 'settings.data.invalidFile'],
    ['a foreign app tag', file({ app: 'other-app', version: '5.0' }), 'settings.data.invalidFile'],
    ['the tag in another case', file({ app: 'Sanvelora-v2', version: '5.0' }), 'settings.data.invalidFile'],
    ['no data', JSON.stringify({ app: 'sanvelora-v2', version: '5.0' }), 'settings.data.invalidFile'],
    ['data that is no object', file({ version: '5.0', data: 'rows' }), 'settings.data.invalidFile'],
    ['no version (read as 1.0)', file({}), 'settings.data.invalidFile'],
    ['version 1.0', file({ version: '1.0' }), 'settings.data.invalidFile'],
    ['version 2.0', file({ version: '2.0' }), 'settings.data.invalidFile'],
    ['version 4.5, without a step', file({ version: '4.5' }), 'settings.data.invalidFile'],
    ['a version that is no number', file({ version: 'abc' }), 'settings.data.invalidFile'],
    ['version 5.1, from a later release', file({ version: '5.1' }), 'settings.data.fileTooNew'],
    ['version 6.0, from a later release', file({ version: '6.0' }), 'settings.data.fileTooNew'],
    ['an upgrade step refusing its data', file({ version: '3.0', data: { sessions: [] } }), 'settings.data.parseError'],
    ['an upgrade step refusing a row', file({ version: '3.0', data: { patients: [], sessions: ['not a row'] } }), 'settings.data.parseError'],
  ])('refuses %s', (_, text, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(checkBackupText(text)).toEqual({ ok: false, message });
  });

  it('upgrades a 3.0 file through every step and keeps the version it had', () => {
    const check = checkBackupText(
      file({ version: '3.0', data: { patients: [{ id: 1, first_name: 'Era', parent_name: 'Drita' }], sessions: [{ id: 1, status: 'checked_out' }] } }),
    );
    expect(check.ok && check.version).toBe('3.0');
    if (!check.ok) return;
    expect(check.backup.version).toBe('5.0');
    expect(check.backup.data.sessions?.[0]).toMatchObject({ id: 1, status: 'active' });
    expect(check.backup.data.patient_guardians).toHaveLength(1);
  });

  it('hands a current file on unchanged', () => {
    const text = file({ version: '5.0', data: { patients: [{ id: 1 }], sessions: [] } });
    expect(checkBackupText(text)).toEqual({ ok: true, backup: JSON.parse(text), version: '5.0' });
  });
});
