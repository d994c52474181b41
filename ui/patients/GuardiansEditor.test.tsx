// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { EMPTY_GUARDIAN, type GuardianDraft } from './guardianDrafts';
import { GuardiansEditor } from './GuardiansEditor';

type Draft = GuardianDraft & { id?: number };
let latest: Draft[] = [];

function Owner({ start }: { start: Draft[] }) {
  const [list, setList] = useState(start);
  return (
    <GuardiansEditor
      value={list}
      onChange={(next) => {
        latest = next;
        setList(next);
      }}
    />
  );
}

beforeEach(async () => {
  latest = [];
  await i18n.changeLanguage('en');
});
afterEach(cleanup);

const primaryBox = (index: number) => screen.getByTestId(`guardian-${index}-primary`) as HTMLInputElement;

describe('the guardians editor', () => {
  it('says when the list is empty, and offers the relationships in their order', () => {
    renderInTheme(<Owner start={[]} />);
    expect(screen.getByText('No guardians or contacts added yet.')).toBeTruthy();
    fireEvent.click(screen.getByTestId('guardian-add'));
    expect(screen.queryByText('No guardians or contacts added yet.')).toBeNull();
    fireEvent.click(screen.getByTestId('guardian-0-relationship'));
    expect(screen.getAllByRole('option').map((o) => o.textContent)).toEqual(['Mother', 'Father', 'Guardian', 'Grandparent', 'Other']);
    fireEvent.click(screen.getByRole('option', { name: 'Father' }));
    expect(latest[0].relationship).toBe('father');
  });

  it('keeps a checked primary box checked when clicked, and moves the mark with another box', () => {
    renderInTheme(
      <Owner
        start={[
          { ...EMPTY_GUARDIAN, name: 'Mira', id: 4, isPrimary: true },
          { ...EMPTY_GUARDIAN, name: 'Ilir', id: 5 },
        ]}
      />,
    );
    fireEvent.click(primaryBox(0));
    expect([primaryBox(0).checked, primaryBox(1).checked]).toEqual([true, false]);
    fireEvent.click(primaryBox(1));
    expect([primaryBox(0).checked, primaryBox(1).checked]).toEqual([false, true]);
    fireEvent.click(screen.getAllByRole('button', { name: 'Remove' })[1]);
    expect(latest).toEqual([{ ...EMPTY_GUARDIAN, name: 'Mira', id: 4, isPrimary: true }]);
  });
});
