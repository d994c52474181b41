// @vitest-environment jsdom
import { Button } from '@mantine/core';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { computeAccessibleDescription, computeAccessibleName } from 'dom-accessibility-api';
import { afterEach, describe, expect, it } from 'vitest';
import { HoverTooltip } from './HoverTooltip';
import { renderInTheme } from '../shell/testing/render';

afterEach(cleanup);

function pointerOnto(element: HTMLElement, pointerType: string) {
  // jsdom has no PointerEvent: a mouse event carries the pointer's type as React reads it.
  const event = new MouseEvent('pointerover', { bubbles: true });
  Object.defineProperty(event, 'pointerType', { value: pointerType });
  act(() => {
    element.dispatchEvent(event);
  });
}

describe('HoverTooltip', () => {
  it('mounts no tooltip with the control, and opens it when a mouse first comes onto the control', async () => {
    let entered = 0;
    renderInTheme(
      <HoverTooltip label="Back to the list">
        <Button onPointerEnter={() => (entered += 1)} data-testid="control">
          Back
        </Button>
      </HoverTooltip>,
    );
    const control = screen.getByTestId('control');
    expect(screen.queryByRole('tooltip', { hidden: true })).toBeNull();

    pointerOnto(control, 'mouse');
    expect(screen.getByRole('tooltip', { hidden: true }).textContent).toBe('Back to the list');
    // The control is the one drawn before, and its own handler still runs.
    expect(screen.getByTestId('control')).toBe(control);
    expect(entered).toBe(1);

    // It closes and opens again as the pointer leaves and comes back.
    fireEvent.mouseLeave(control);
    await waitFor(() => expect(screen.queryByRole('tooltip', { hidden: true })).toBeNull());
    fireEvent.mouseEnter(control);
    expect((await screen.findByRole('tooltip', { hidden: true })).textContent).toBe('Back to the list');
  });

  it('leaves the control named by its visible text and describes it by the tooltip, before any pointer came', () => {
    renderInTheme(
      <HoverTooltip label="Back to the list">
        <Button data-testid="control">Back</Button>
      </HoverTooltip>,
    );
    const control = screen.getByTestId('control');
    expect(computeAccessibleName(control)).toBe('Back');
    expect(computeAccessibleDescription(control)).toBe('Back to the list');
  });

  it("gives no description to a control that the tooltip's words already name", () => {
    renderInTheme(
      <HoverTooltip label="Next month">
        <Button aria-label="Next month" data-testid="control">
          ›
        </Button>
      </HoverTooltip>,
    );
    const control = screen.getByTestId('control');
    expect(computeAccessibleName(control)).toBe('Next month');
    expect(control.hasAttribute('aria-describedby')).toBe(false);
  });

  it('does not open for a touch', () => {
    renderInTheme(
      <HoverTooltip label="Back to the list">
        <Button data-testid="control">Back</Button>
      </HoverTooltip>,
    );
    pointerOnto(screen.getByTestId('control'), 'touch');
    expect(screen.queryByRole('tooltip', { hidden: true })).toBeNull();
  });
});
