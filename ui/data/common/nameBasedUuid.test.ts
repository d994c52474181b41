import { describe, expect, it } from 'vitest';

import { nameBasedUuid } from './nameBasedUuid';

describe('name-based UUIDs', () => {
  // Expected values computed with another implementation of version-5 UUIDs.
  it.each([
    ['6ba7b810-9dad-11d1-80b4-00c04fd430c8', 'www.example.com', '2ed6657d-e927-568b-95e1-2665a8aea6a2'],
    ['7c4fd002-5ff3-4a2f-8ce8-85df5ec808c6', 'patients\n{"city":"Tiranë"}', '5ca34b67-e933-5b56-be21-3bbf4fde2819'],
  ])('in namespace %s, %j gives %s', async (namespace, name, expected) => {
    expect(await nameBasedUuid(namespace, name)).toBe(expected);
  });
});
