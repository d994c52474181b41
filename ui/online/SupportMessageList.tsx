import { Box, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { BRAND_COLOR } from './brandColor';
import { formatMessageTime } from './messageTime';
import type { SupportMessage } from './supportMessages';

/** The thread box: at most 360 px high, scrolling inside itself; it opens at its top and never
 *  scrolls by itself. While no thread could be loaded (`unloaded`) it says so instead of showing
 *  an empty thread. */
export function SupportMessageList({ messages, unloaded }: { messages: SupportMessage[]; unloaded: boolean }) {
  const { t } = useTranslation();
  return (
    <Stack gap={0} mah={360} style={{ overflowY: 'auto' }} data-testid="support-thread-box">
      {unloaded ? (
        <Text c="dimmed" py="md" data-testid="support-thread-load-failed">
          {t('about.support.loadFailed')}
        </Text>
      ) : messages.length === 0 ? (
        <Text c="dimmed" py="md" data-testid="support-thread-empty">
          {t('about.support.empty')}
        </Text>
      ) : (
        messages.map((message, index) => {
          const fromMaker = message.sender === 'tolmark';
          return (
            <Box
              key={index}
              py="md"
              style={index > 0 ? { borderTop: '1px solid var(--mantine-color-gray-3)' } : undefined}
              data-testid="support-message"
            >
              <Group gap="sm" mb="xs">
                <Text fz={13} fw={600} c={fromMaker ? BRAND_COLOR : undefined} data-testid="support-message-sender">
                  {fromMaker ? t('about.support.senderTolmark') : t('about.support.senderYou')}
                </Text>
                <Text fz={12} c="dimmed" data-testid="support-message-time">
                  {formatMessageTime(message.created_at)}
                </Text>
              </Group>
              <Text fz={14} style={{ whiteSpace: 'pre-wrap' }} data-testid="support-message-body">
                {message.body}
              </Text>
            </Box>
          );
        })
      )}
    </Stack>
  );
}
