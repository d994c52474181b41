// Adds a service of the practice's catalogue to a visit as a draft. The catalogue is read at every
// opening (an answer arriving after the dialog closed is dropped); every entry is offered, whatever
// its kind and whether the pediatrics module is on. A pick stores the draft (the data store checks
// the visit in with its first service), closes the dialog and hands the new item's id on; a pick
// that cannot be stored is told in an alert and the dialog stays open for another try. From the
// first pick until the dialog opens again the entries are held, so that a double click, or a
// click while the dialog fades out, adds one service. Focus starts on the dialog rather than on its
// close button or an entry: the Enter that started the visit and opened it, pressed again, neither
// closes it nor adds a service. On a short window the list scrolls inside the dialog and Close
// stays in view.
import { Badge, Button, FocusTrap, Group, Loader, Modal, Stack, Text, UnstyledButton } from '@mantine/core';
import { addSessionService, type Service } from '../data';
import { useTranslation } from '../i18n';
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

export function AddServiceDialog({ open, onOpenChange, sessionId, onPicked }: AddServiceDialogProps) {
  const { t } = useTranslation();
  const services = useServiceCatalogue(open, 'visits');
  const adding = useOneClickAction({ opened: open });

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
    <Modal opened={open} onClose={() => onOpenChange(false)} size={480} title={t('sessions.addService')} styles={FITTING_DIALOG}>
      <FocusTrap.InitialFocus />
      <Stack gap={8} aria-busy={adding.busy} className={classes.body} data-testid="add-service-dialog">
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
            services.map((service) => {
              const tag = SERVICE_KIND_TAGS[service.captureKind];
              return (
                <UnstyledButton
                  key={service.id}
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
    </Modal>
  );
}
