// @vitest-environment jsdom
import { Button, Input, TextInput } from '@mantine/core';
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { useState, type FormEvent } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { renderInTheme } from '../shell/testing/render';
import { useRevealFirstError } from './useRevealFirstError';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** A form of a named box, a field of two boxes and a last box, each refused while empty; the
 *  first box may be disabled. */
function Form({ firstDisabled = false }: { firstDisabled?: boolean }) {
  const [checked, setChecked] = useState(false);
  const [values, setValues] = useState({ name: '', day: '', month: '', city: '' });
  const errors = useRevealFirstError<HTMLFormElement>();
  const error = (empty: boolean) => (checked && empty ? 'Required' : undefined);
  const box = (field: keyof typeof values, label: string, disabled = false) => (
    <TextInput
      label={label}
      disabled={disabled}
      value={values[field]}
      onChange={(event) => setValues({ ...values, [field]: event.currentTarget.value })}
      error={error(values[field] === '')}
      data-testid={field}
    />
  );
  const submit = (event: FormEvent) => {
    event.preventDefault();
    setChecked(true);
    if (Object.values(values).some((value) => value === '')) errors.reveal();
  };
  return (
    <form ref={errors.ref} onSubmit={submit}>
      {box('name', 'Name', firstDisabled)}
      <Input.Wrapper label="Date" labelElement="div" error={error(values.day === '' || values.month === '')} data-testid="date">
        <input aria-label="Day" value={values.day} onChange={(event) => setValues({ ...values, day: event.currentTarget.value })} data-testid="day" />
        <input aria-label="Month" value={values.month} onChange={(event) => setValues({ ...values, month: event.currentTarget.value })} data-testid="month" />
      </Input.Wrapper>
      {box('city', 'City')}
      <Button type="submit" data-testid="save">
        Save
      </Button>
    </form>
  );
}

/** Follows the scrolls asked of the page's elements (jsdom lays nothing out, and has no scroll of
 *  its own to follow). */
const scrolledTo = () => {
  Element.prototype.scrollIntoView ??= () => undefined;
  const scroll = vi.spyOn(Element.prototype, 'scrollIntoView');
  // A box's test id is on the box itself, inside the field's wrapper that is scrolled to.
  return () =>
    scroll.mock.contexts.map((element) => {
      const field = element as HTMLElement;
      return field.dataset.testid ?? field.querySelector<HTMLElement>('[data-testid]')?.dataset.testid;
    });
};

it.each([
  ['the first field in error', {}, [], 'name', 'name'],
  ['the first box of a field of several', {}, ['name'], 'date', 'day'],
  ['the next field once the earlier are filled', {}, ['name', 'day', 'month'], 'city', 'city'],
])('brings %s into view with the focus when Save is refused', (_case, props, filled, field, focused) => {
  const scrolled = scrolledTo();
  renderInTheme(<Form {...props} />);
  for (const id of filled) fireEvent.change(screen.getByTestId(id), { target: { value: 'x' } });
  screen.getByTestId('save').focus();
  fireEvent.click(screen.getByTestId('save'));
  expect(scrolled()).toEqual([field]);
  expect(document.activeElement).toBe(screen.getByTestId(focused));
});

it('only scrolls to a field in error whose box is disabled, and leaves the focus where it was', () => {
  const scrolled = scrolledTo();
  renderInTheme(<Form firstDisabled />);
  screen.getByTestId('save').focus();
  fireEvent.click(screen.getByTestId('save'));
  expect(scrolled()).toEqual(['name']);
  expect(document.activeElement).toBe(screen.getByTestId('save'));
});

it('brings the field into view again at every refused Save', () => {
  const scrolled = scrolledTo();
  renderInTheme(<Form />);
  fireEvent.click(screen.getByTestId('save'));
  screen.getByTestId('save').focus();
  fireEvent.click(screen.getByTestId('save'));
  expect(scrolled()).toEqual(['name', 'name']);
  expect(document.activeElement).toBe(screen.getByTestId('name'));
});
