// A control of the settings window that writes its setting the moment it changes: the new value
// is shown at once and stored, and when the store fails the user is told and the control goes
// back to the value last stored, so that the screen and the database agree again. Only a control's
// latest change goes back: while a later change of the same control is on its way, a failure of
// an earlier one leaves it to the later one, whose own outcome decides what is shown. The writes
// of a window's connection are carried out in the order given, so the last change stored is what
// the database holds.
import { tellWriteFailed, type BackgroundWrite } from '../widgets/tellUser';

export const NOT_SAVED = 'patientDetail.messages.saveError';

export interface ImmediateControl<T> {
  /** Tells the control apart (changes under one name are changes of one control) and names it on
   *  the console: "barcode switch", "module pediatrics". */
  name: string;
  /** Shows a value: the screen's record, and for the language the whole window. */
  show(value: T): void | Promise<void>;
  store(value: T): Promise<void>;
  /** Tells a control's run of failed writes once (a slider writes every step it passes); without
   *  it every failure is told. */
  told?: BackgroundWrite;
}

interface Changes {
  latest: number;
  pending: number;
  /** What the database holds: the value shown before the first change still on its way, then
   *  each change that was stored. */
  stored: unknown;
}

/** The controls with changes on their way; a control leaves once all of them have ended. */
const onTheirWay = new Map<string, Changes>();

/** Shows `value`, where the control showed `before`, and stores it. */
export async function showThenStore<T>(control: ImmediateControl<T>, value: T, before: T): Promise<void> {
  const changes = onTheirWay.get(control.name) ?? { latest: 0, pending: 0, stored: before };
  onTheirWay.set(control.name, changes);
  const change = ++changes.latest;
  changes.pending += 1;
  try {
    await control.show(value);
    await control.store(value);
    changes.stored = value;
    control.told?.succeeded();
  } catch (error) {
    if (control.told) control.told.failed(error);
    else tellWriteFailed(`settings: ${control.name}`, NOT_SAVED, error);
    if (change === changes.latest) await control.show(changes.stored as T);
  } finally {
    changes.pending -= 1;
    if (changes.pending === 0) onTheirWay.delete(control.name);
  }
}
