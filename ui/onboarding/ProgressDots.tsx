// One dot per step before "done": passed ones and the current one (a little larger) in the brand
// colour, later ones neutral.
import { Box, Group } from '@mantine/core';

export function ProgressDots({ count, current }: { count: number; current: number }) {
  return (
    <Group gap={4} justify="center" data-testid="onboarding-dots">
      {Array.from({ length: count }, (_, index) => (
        <Box
          key={index}
          data-state={index < current ? 'passed' : index === current ? 'current' : 'later'}
          w={8}
          h={8}
          style={{
            borderRadius: '50%',
            backgroundColor: index <= current ? 'var(--mantine-primary-color-filled)' : 'var(--mantine-color-gray-4)',
            transform: index === current ? 'scale(1.25)' : 'none',
            transition: 'background-color 0.2s, transform 0.2s',
          }}
        />
      ))}
    </Group>
  );
}
