import { Anchor, Group, Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';
import { APP_VERSION } from '../data';
import { useTranslation } from '../i18n';
import { LinkIcon, MailIcon, PulseIcon } from '../widgets/icons';
import { PageHeader } from '../widgets/PageHeader';
import { AboutCard } from './AboutCard';
import { BRAND_COLOR } from './brandColor';
import { CLOUD_EDITION_SITE, MAKER_EMAIL, MAKER_SITE } from './makerContact';
import { SupportThread } from './SupportThread';

function ContactRow({ icon, children }: { icon: ReactNode; children: ReactNode }) {
  return (
    <Group gap="sm" align="center" wrap="nowrap" mt="sm">
      {icon}
      {children}
    </Group>
  );
}

/** A web address opened in the default browser: the shell hands a followed link with target
 *  "_blank" to the desktop's default program. */
function SiteLink({ href, testId }: { href: string; testId: string }) {
  return (
    <Anchor href={href} target="_blank" rel="noopener noreferrer" fz="sm" data-testid={testId}>
      {new URL(href).host}
    </Anchor>
  );
}

/** The page "about": the product, the maker's offer of custom work, the support thread and the
 *  version. */
export function AboutScreen() {
  const { t } = useTranslation();
  return (
    <Stack maw={860} mx="auto" mih="100%" py="lg" px="xl" gap="lg" data-testid="about-screen">
      <PageHeader title={t('about.title')} subtitle={t('about.subtitle')} />
      <AboutCard icon={<PulseIcon size={24} color={BRAND_COLOR} />} title={t('about.builtFor.title')}>
        <Text fz="sm" c="dimmed">
          {t('about.builtFor.sanvelora')}
        </Text>
      </AboutCard>
      <AboutCard icon={<MailIcon size={24} color={BRAND_COLOR} />} title={t('about.contact.title')}>
        <Text fz="sm" c="dimmed">
          {t('about.contact.siblingPravena')}
        </Text>
        <Text fz="sm" c="dimmed">
          {t('about.contact.description')}
        </Text>
        <ContactRow icon={<MailIcon size={18} color={BRAND_COLOR} />}>
          <Anchor href={`mailto:${MAKER_EMAIL}`} target="_blank" fz="sm" data-testid="about-mail">
            {MAKER_EMAIL}
          </Anchor>
        </ContactRow>
        <ContactRow icon={<LinkIcon size={18} color={BRAND_COLOR} />}>
          <SiteLink href={MAKER_SITE} testId="about-site" />
        </ContactRow>
        <ContactRow icon={<LinkIcon size={18} color={BRAND_COLOR} />}>
          <SiteLink href={CLOUD_EDITION_SITE} testId="about-cloud-site" />
        </ContactRow>
      </AboutCard>
      <SupportThread />
      <Text fz="xs" c="dimmed" ta="center" data-testid="about-version">
        {t('about.version', { version: APP_VERSION })}
      </Text>
    </Stack>
  );
}
