// Invokes a host command from the page, through the page's own bridge (`window.__host.invoke`),
// and brings back how it settled: the value, or the rejection and its type.
import type { WebDriver } from 'selenium-webdriver';

export type HostAnswer =
  | { ok: true; value?: unknown; isArrayBuffer?: boolean; bytes?: number[] }
  | { ok: false; error: unknown; errorType: string };

export function invokeHost(driver: WebDriver, name: string, args?: unknown): Promise<HostAnswer> {
  return driver.executeAsyncScript(
    `const [name, args, done] = arguments;
     window.__host.invoke(name, args === null ? undefined : args).then(
       (value) => done(value instanceof ArrayBuffer
         ? { ok: true, isArrayBuffer: true, bytes: Array.from(new Uint8Array(value)) }
         : { ok: true, value }),
       (error) => done({ ok: false, error, errorType: typeof error }));`,
    name,
    args ?? null,
  );
}
