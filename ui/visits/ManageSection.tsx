// The settings' services section: the practice's catalogue, which the booking and add-service
// dialogs offer. Every change is written at once and the whole list read again, so a renamed
// entry moves to its place in name order. A write that fails is told, and its dialog stays open.
import { Button, Card, Group, ScrollArea, Stack, Text, Title } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { addService, deleteService, getServices, updateService, type Service } from '../data';
import { useTranslation } from '../i18n';
import { PlusIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { DeleteServiceDialog } from './DeleteServiceDialog';
import { ServiceDialog } from './ServiceDialog';
import type { ServiceFormValues } from './serviceForm';
import { ServiceRow } from './ServiceRow';

export function ManageSection() {
  const { t } = useTranslation();
  const [services, setServices] = useState<Service[]>([]);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [editing, setEditing] = useState<Service | null>(null);
  const [deleting, setDeleting] = useState<Service | null>(null);
  const mounted = useRef(true);

  const reload = useCallback(async () => {
    const list = await getServices();
    if (mounted.current) setServices(list);
  }, []);

  useEffect(() => {
    mounted.current = true;
    reload().catch((error: unknown) => console.error('[services] the catalogue could not be read:', error));
    return () => {
      mounted.current = false;
    };
  }, [reload]);

  // Once the write has succeeded, a failing reload only reaches the console: the dialog closes as
  // after success, so a second press cannot store the same service twice.
  const reloadAfterWrite = () =>
    reload().catch((error: unknown) => console.error('[services] the catalogue could not be read again:', error));

  const save = async (values: ServiceFormValues) => {
    const { name, icon, color, price, durationMinutes, captureKind } = values;
    if (editing) await updateService(editing.id, name, icon, color, price, durationMinutes);
    else await addService(name, icon, color, price, durationMinutes, captureKind);
    await reloadAfterWrite();
  };

  const confirmDeletion = async () => {
    if (!deleting) return;
    try {
      await deleteService(deleting.id);
    } catch (error) {
      tellWriteFailed('services', 'sessions.messages.removeServiceError', error);
      return false;
    }
    await reloadAfterWrite();
    setDeleting(null);
  };

  const openDialog = (service: Service | null) => {
    setEditing(service);
    setDialogOpen(true);
  };

  return (
    <ScrollArea h="100%" type="auto" data-testid="manage-section">
      <Stack gap={16}>
        <Card withBorder w="100%" p={16}>
          <Group justify="space-between" align="center">
            <Title order={3} fz={20} fw={600}>
              {t('settings.sections.services')}
            </Title>
            <Button leftSection={<PlusIcon size={16} />} onClick={() => openDialog(null)} data-testid="service-create">
              {t('settings.services.createTitle')}
            </Button>
          </Group>
          <Stack gap={2} mt={12} data-testid="service-list">
            {services.length === 0 ? (
              <Text fz={12} c="dimmed" data-testid="service-list-empty">
                {t('settings.services.empty')}
              </Text>
            ) : (
              services.map((service) => (
                <ServiceRow key={service.id} service={service} onEdit={openDialog} onDelete={setDeleting} />
              ))
            )}
          </Stack>
        </Card>
      </Stack>
      <ServiceDialog open={dialogOpen} onOpenChange={setDialogOpen} service={editing} onSubmit={save} />
      <DeleteServiceDialog name={deleting?.name ?? null} onConfirm={confirmDeletion} onCancel={() => setDeleting(null)} />
    </ScrollArea>
  );
}
