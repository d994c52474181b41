import { Button, Group, Loader, Stack, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { MultiLineInput } from '../widgets/MultiLineInput';
import { useTranslation } from '../i18n';
import { AboutCard } from './AboutCard';
import { BRAND_COLOR } from './brandColor';
import { ChatIcon } from './ChatIcon';
import { isLacking } from './supportForm';
import { SupportMessageList } from './SupportMessageList';
import { useSupportThread } from './useSupportThread';

/** The support card of the About screen: the thread with the maker and the form to write to it. */
export function SupportThread() {
  const { t } = useTranslation();
  const { loading, unloaded, thread, inputs, setInput, sending, sendable, send } = useSupportThread();

  return (
    <AboutCard icon={<ChatIcon size={24} color={BRAND_COLOR} />} title={t('about.support.title')} testId="support-card">
      <Text fz="sm" c="dimmed">
        {t('about.support.description')}
      </Text>
      {loading ? (
        <Group gap="xs" data-testid="support-loading">
          <Loader size="xs" />
          <Text fz="sm">{t('about.support.loading')}</Text>
        </Group>
      ) : (
        <>
          <SupportMessageList messages={thread.messages} unloaded={unloaded} />
          <Stack gap="sm" mt="md">
            {isLacking(thread.contactName) && (
              <OneLineInput
                label={t('about.support.nameLabel')}
                placeholder={t('about.support.namePlaceholder')}
                required
                value={inputs.name}
                onChange={(e) => setInput('name', e.currentTarget.value)}
                data-testid="support-name"
              />
            )}
            {isLacking(thread.phone) && (
              <OneLineInput
                type="tel"
                label={t('about.support.phoneLabel')}
                placeholder={t('about.support.phonePlaceholder')}
                required
                value={inputs.phone}
                onChange={(e) => setInput('phone', e.currentTarget.value)}
                data-testid="support-phone"
              />
            )}
            <MultiLineInput
              label={t('about.support.composeLabel')}
              placeholder={t('about.support.composePlaceholder')}
              value={inputs.message}
              onChange={(e) => setInput('message', e.currentTarget.value)}
              resize="vertical"
              minRows={3}
              autosize={false}
              data-testid="support-message-input"
            />
            <Group justify="flex-end">
              <Button disabled={sending || !sendable} onClick={() => void send()} data-testid="support-send">
                {sending ? t('about.support.sending') : t('about.support.send')}
              </Button>
            </Group>
          </Stack>
        </>
      )}
    </AboutCard>
  );
}
