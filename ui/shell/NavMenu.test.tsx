// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { NavMenu } from './NavMenu';
import { PageHeader } from '../widgets/PageHeader';
import { renderInTheme } from './testing/render';
import type { NavItemId, PageId } from './api/pages';

beforeEach(async () => {
  await i18n.changeLanguage('sq');
});
afterEach(cleanup);

const buttons = () => screen.getAllByRole('button');
const current = () => buttons().filter((b) => b.getAttribute('aria-current') === 'page').map((b) => b.dataset.testid);

describe('the side navigation', () => {
  it('shows the seven items in order with Albanian labels, and relabels them on a language switch', async () => {
    renderInTheme(<NavMenu page="home" visitSection="home" onNavigate={() => undefined} />);
    expect(buttons().map((b) => [b.dataset.testid, b.textContent])).toEqual([
      ['nav-sidebar-home', 'Ballina'],
      ['nav-sidebar-patients', 'Pacientët'],
      ['nav-sidebar-schedule', 'Terminet'],
      ['nav-sidebar-past-visits', 'Vizitat'],
      ['nav-sidebar-reports', 'Raportet'],
      ['nav-sidebar-settings', 'Konfigurimet'],
      ['nav-sidebar-about', 'Informacion'],
    ]);
    expect(screen.getByText('Sanvelora')).toBeTruthy();
    await act(() => i18n.changeLanguage('en'));
    expect(buttons().map((b) => b.textContent)).toEqual(['Home', 'Patients', 'Schedule', 'Visits', 'Reports', 'Settings', 'About']);
  });

  it.each<[PageId, NavItemId, string]>([
    ['home', 'home', 'nav-sidebar-home'],
    ['register', 'home', 'nav-sidebar-patients'],
    ['patient-detail', 'home', 'nav-sidebar-patients'],
    ['session-detail', 'home', 'nav-sidebar-home'],
    ['session-detail', 'past-visits', 'nav-sidebar-past-visits'],
    ['session-service-form', 'past-visits', 'nav-sidebar-past-visits'],
    ['about', 'home', 'nav-sidebar-about'],
  ])('on %s with the visit section %s marks %s alone as current', (page, visitSection, marked) => {
    renderInTheme(<NavMenu page={page} visitSection={visitSection} onNavigate={() => undefined} />);
    expect(current()).toEqual([marked]);
  });

  it('reports the clicked item, settings included', () => {
    const onNavigate = vi.fn();
    renderInTheme(<NavMenu page="home" visitSection="home" onNavigate={onNavigate} />);
    fireEvent.click(screen.getByTestId('nav-sidebar-settings'));
    fireEvent.click(screen.getByTestId('nav-sidebar-reports'));
    expect(onNavigate.mock.calls).toEqual([['settings'], ['reports']]);
  });
});

describe('the page header', () => {
  it.each([
    [{ title: 'Patients' }, false, false],
    [{ title: 'Patients', subtitle: '' }, false, false],
    [{ title: 'Patients', subtitle: '12 patients', actions: <button>Add</button> }, true, true],
  ])('with %o shows a divider: %s, actions: %s', (props, divider, actions) => {
    renderInTheme(<PageHeader {...props} />);
    expect(screen.getByTestId('page-header-title').textContent).toBe('Patients');
    expect(screen.queryByTestId('page-header-divider') !== null).toBe(divider);
    expect(screen.queryByTestId('page-header-actions') !== null).toBe(actions);
  });
});
