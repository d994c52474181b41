// Adds a service of the practice's catalogue to a visit as a draft. The catalogue is read at every
// opening (an answer arriving after the dialog closed is dropped); every entry is offered, whatever
// its kind and whether the pediatrics module is on. A pick stores the draft (the data store checks
// the visit in with its first service), closes the dialog and hands the new item's id on; a pick
// that cannot be stored is told in an alert and the dialog stays open for another try. From the
// first pick until the dialog opens again the entries are held, so that a double click, or a
// click while the dialog fades out, adds one service. Focus goes to the first entry once the
// list is there; an Enter or Space on an entry within a moment of that is taken for the key that
// opened the dialog, pressed again, and adds nothing. When the dialog closes, its owner's actions
// give focus back to the button that opened it (useVisitActions). On a short window the list scrolls
// inside the dialog and Close stays in view. The dialog is described by one short sentence over
// the list, not by its whole body (the toolkit's Modal describes a dialog by its body, which would
// have a screen reader read every entry as the description): it is built of the toolkit's parts,
// whose root describes the dialog by the element of id `${id}-body`, and that is the sentence's.
import { Badge, Button, FocusTrap, Group, Loader, Modal, Stack, Text, UnstyledButton } from '@mantine/core';
import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { addSessionService, type Service } from '../data';
import { useTranslation } from '../i18n';
import { DIALOG_OVERLAY, DIALOG_ROOT } from '../styles/theme';
import { FITTING_DIALOG } from '../widgets/fittingDialog';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { useServiceCatalogue } from '../widgets/useServiceCatalogue';
import classes from './AddServiceDialog.module.css';
import { formatAmount } from './formatAmount';
import { ServiceIconTile } from './ServiceIconTile';
import { SERVICE_KIND_TAGS } from './serviceKindTags';

export interface AddServiceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  sessionId: number;
  onPicked: (sessionServiceId: number) => void;
}

/** How long after the first entry takes focus an Enter or Space on it counts as the opening key
 *  pressed again: about a key's repeat delay. */
const REPEAT_HOLD_MS = 500;

export function AddServiceDialog({ open, onOpenChange, sessionId, onPicked }: AddServiceDialogProps) {
  const { t } = useTranslation();
  const dialogId = useId();
  const services = useServiceCatalogue(open, 'visits');
  const adding = useOneClickAction({ opened: open });
  const firstEntry = useRef<HTMLButtonElement>(null);
  const focusedAt = useRef(0);
  const listed = open && services !== null && services.length > 0;
  useEffect(() => {
    if (!listed) return;
    const entry = firstEntry.current;
    const focus = entry?.closest('[role="dialog"]')?.contains(document.activeElement) || document.activeElement === document.body;
    if (entry && focus) {
      entry.focus();
      focusedAt.current = performance.now();
    }
  }, [listed]);
  const heldKey = (event: KeyboardEvent) => {
    if ((event.key === 'Enter' || event.key === ' ') && performance.now() - focusedAt.current < REPEAT_HOLD_MS) event.preventDefault();
  };

  const pick = (service: Service) =>
    void adding.run(
      async () => {
        const id = await addSessionService({
          sessionId,
          serviceId: service.id,
          name: service.name,
          icon: service.icon,
          color: service.color,
          price: service.price,
          kind: service.captureKind,
          status: 'draft',
        });
        onOpenChange(false);
        onPicked(id);
      },
      (error) => tellWriteFailed('visits', 'sessions.messages.addServiceError', error),
    );

  return (
    <Modal.Root opened={open} onClose={() => onOpenChange(false)} size={480} styles={FITTING_DIALOG} {...DIALOG_ROOT} id={dialogId}>
      <Modal.Overlay {...DIALOG_OVERLAY} />
      <Modal.Content>
        <Modal.Header>
          <Modal.Title>{t('sessions.addService')}</Modal.Title>
          <Modal.CloseButton />
        </Modal.Header>
        {/* The body has an id of its own: the dialog's description is the sentence. */}
        <Modal.Body id={`${dialogId}-entries`}>
          {/* Until the list is there, focus waits on the dialog itself: no entry to press yet, and the
              Close buttons are not to take the opening key pressed again. */}
          {services === null && <FocusTrap.InitialFocus />}
          <Stack gap={8} aria-busy={adding.busy} className={classes.body} data-testid="add-service-dialog">
            <Text fz={14} c="dimmed" id={`${dialogId}-body`} data-testid="add-service-description">
              {t('sessions.addServiceDescription')}
            </Text>
            <Stack gap={8} className={classes.list} data-testid="add-service-list">
              {services === null ? (
                <Group justify="center" p={16}>
                  <Loader size="sm" data-testid="add-service-loading" />
                </Group>
              ) : services.length === 0 ? (
                <Text c="dimmed" data-testid="add-service-empty">
                  {t('sessions.noServices')}
                </Text>
              ) : (
                services.map((service, index) => {
                  const tag = SERVICE_KIND_TAGS[service.captureKind];
                  return (
                    <UnstyledButton
                      key={service.id}
                      ref={index === 0 ? firstEntry : undefined}
                      data-autofocus={index === 0 || undefined}
                      onKeyDown={heldKey}
                      onKeyUp={heldKey}
                      className={classes.card}
                      disabled={adding.busy}
                      onClick={() => pick(service)}
                      data-testid="add-service-option"
                      data-service-id={service.id}
                    >
                      <ServiceIconTile icon={service.icon} color={service.color} />
                      <Text fw={600} className={classes.name} data-testid="add-service-name">
                        {service.name}
                      </Text>
                      {tag && (
                        <Badge variant="light" tt="none" color={service.captureKind === 'pediatric' ? 'teal' : 'blue'} data-testid="add-service-tag">
                          {t(tag)}
                        </Badge>
                      )}
                      <Text fz={12} c="dimmed" ta="right" miw={52} data-testid="add-service-duration">
                        {service.durationMinutes} min
                      </Text>
                      <Text fw={600} ta="right" miw={64} data-testid="add-service-price">
                        {formatAmount(service.price)}
                      </Text>
                    </UnstyledButton>
                  );
                })
              )}
            </Stack>
            <Group justify="flex-end" mt={8} className={classes.actions}>
              <Button variant="default" onClick={() => onOpenChange(false)} data-testid="add-service-close">
                {t('scheduleVisit.buttons.close')}
              </Button>
            </Group>
          </Stack>
        </Modal.Body>
      </Modal.Content>
    </Modal.Root>
  );
}
