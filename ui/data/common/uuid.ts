// Random version-4 UUIDs (36 characters, lower-case hexadecimal, dashes after 8, 4, 4 and 4
// digits) for sync ids and the device id.

type UuidSource = () => string;

const randomSource: UuidSource = () => globalThis.crypto.randomUUID();
let source: UuidSource = randomSource;

export function newUuid(): string {
  return source();
}

/** Replaces the generator (tests give fixed ids); `null` goes back to random ids. */
export function setUuidSource(next: UuidSource | null): void {
  source = next ?? randomSource;
}
