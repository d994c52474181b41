// @vitest-environment jsdom
import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { SessionService } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { CheckoutDialog, type CheckoutDialogProps } from './CheckoutDialog';
import { sessionServiceFixture } from '../data/testing/sessionServiceFixture';

const BLOCKED = 'A service is still in progress. Finish or remove it before finishing the visit.';

function item(id: number, extra: Partial<SessionService> = {}): SessionService {
  return sessionServiceFixture(id, extra);
}

let calls: string[];
function show(props: Partial<CheckoutDialogProps>) {
  renderInTheme(
    <CheckoutDialog
      step="summary"
      items={[]}
      charges={0}
      invoicing={false}
      printing={null}
      finishing={false}
      onClose={() => calls.push('close')}
      onFinish={() => calls.push('finish')}
      onInvoice={() => calls.push('invoice')}
      onPrintConsultation={(printed) => calls.push(`print ${printed.id}`)}
      {...props}
    />,
  );
}
const button = (id: string) => screen.getByTestId(id) as HTMLButtonElement;

beforeEach(async () => {
  calls = [];
  await i18n.changeLanguage('en');
});
afterEach(cleanup);

describe('the checkout dialog', () => {
  const consultation = (id: number, status: string) =>
    item(id, { kind: 'consultation', status, formData: JSON.stringify({ assessment: `Finding ${id}` }) });

  it.each([
    ['no items', {}, false, { invoice: false, cancel: true, finish: true }, 'Finalize the visit and mark it as complete'],
    [
      'one draft of three',
      { items: [item(1), item(2, { status: 'draft' }), item(3)] },
      true,
      { invoice: true, cancel: true, finish: false },
      'Finish or remove the in-progress service before finishing the visit',
    ],
    ['all final', { items: [item(1), item(2)] }, false, { invoice: true, cancel: true, finish: true }, 'Finalize the visit and mark it as complete'],
    [
      'one item printing',
      { items: [consultation(1, 'final'), item(2)], printing: 1 },
      false,
      { invoice: true, cancel: true, finish: true },
      'Finalize the visit and mark it as complete',
    ],
    ['an invoice running', { items: [item(1)], invoicing: true }, false, { invoice: false, cancel: true, finish: true }, 'Finalize the visit and mark it as complete'],
    ['finishing', { items: [item(1)], finishing: true }, false, { invoice: true, cancel: false, finish: false }, 'Finalize the visit and mark it as complete'],
  ])('with %s', (_case, props, warned, enabled, hint) => {
    show(props);
    expect(screen.queryByText(BLOCKED) !== null).toBe(warned);
    expect({
      invoice: !button('checkout-invoice').disabled,
      cancel: !button('checkout-cancel').disabled,
      finish: !button('checkout-finish').disabled,
    }).toEqual(enabled);
    expect(button('checkout-finish').getAttribute('aria-description')).toBe(hint);
  });

  it('shows the total it is given, never a sum of its own, and hides a price of 0', () => {
    show({ items: [item(1, { price: 10.1 }), item(2, { price: 0 }), item(3, { price: 20.2 })], charges: 10.1 + 20.2 });
    expect(screen.getByTestId('checkout-total').textContent).toBe('Total: €30.3');
    expect(screen.getAllByTestId('checkout-item-price').map((price) => price.textContent)).toEqual(['€10.1', '€20.2']);
    cleanup();
    show({ items: [item(1, { price: 99 })], charges: 12.5 });
    expect(screen.getByTestId('checkout-total').textContent).toBe('Total: €12.5');
  });

  it('lists the items with their badges and summaries, and prints only final consultations', () => {
    show({
      items: [
        consultation(1, 'draft'),
        consultation(2, 'final'),
        item(3, { kind: 'pediatric', formData: JSON.stringify({ notes: '', milestones: 'Sits alone' }) }),
        item(4, { notes: 'Dressing changed' }),
      ],
      printing: 2,
    });
    const rows = screen.getAllByTestId('checkout-item');
    const badges = rows.map((row) => [...row.querySelectorAll('.mantine-Badge-root')].map((badge) => badge.textContent));
    expect(badges).toEqual([['Draft', 'Consultation'], ['Consultation'], [], []]);
    expect(rows.map((row) => within(row).queryByTestId('service-item-summary')?.textContent ?? null)).toEqual([
      'Finding 1',
      'Finding 2',
      'Sits alone',
      'Dressing changed',
    ]);
    expect(rows.map((row) => within(row).queryByTestId('checkout-item-print') !== null)).toEqual([false, true, false, false]);
    expect(button('checkout-item-print').disabled).toBe(true);
  });

  it('disables only the print button of the consultation printing', () => {
    show({ items: [consultation(1, 'final'), consultation(2, 'final')], printing: 1 });
    const prints = screen.getAllByTestId('checkout-item-print') as HTMLButtonElement[];
    expect(prints.map((print) => print.disabled)).toEqual([true, false]);
    fireEvent.click(prints[1]);
    expect(calls).toEqual(['print 2']);
  });

  it('calls its owner for each action', () => {
    show({ items: [item(1)] });
    fireEvent.click(button('checkout-invoice'));
    fireEvent.click(button('checkout-finish'));
    fireEvent.click(button('checkout-cancel'));
    expect(calls).toEqual(['invoice', 'finish', 'close']);
  });

  it('closes on Escape, except while finishing', () => {
    show({ items: [item(1)], finishing: true });
    fireEvent.keyDown(screen.getByTestId('checkout-dialog'), { key: 'Escape' });
    expect(calls).toEqual([]);
    cleanup();
    show({ items: [item(1)] });
    fireEvent.keyDown(screen.getByTestId('checkout-dialog'), { key: 'Escape' });
    expect(calls).toEqual(['close']);
  });

  it('is closed while its step is null', () => {
    show({ step: null, items: [item(1)] });
    expect(screen.queryByTestId('checkout-dialog')).toBeNull();
  });
});
