import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../testing/fakeHost';

// The defaults are module state of the window: each test starts from a fresh module.
async function freshAnalytics() {
  vi.resetModules();
  return import('./analytics');
}

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost({ 'analytics.track_event': () => null });
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('trackEvent', () => {
  it('sends the defaults alone for an event without properties, and only those of the moment', async () => {
    const { setAnalyticsDefaults, trackEvent } = await freshAnalytics();
    await trackEvent('app_started');
    setAnalyticsDefaults({ deviceId: 'dev-1' });
    const pending = trackEvent('app_started');
    setAnalyticsDefaults({ deviceId: 'dev-2' });
    await pending;
    expect(host.callsOf('analytics.track_event')).toEqual([
      { name: 'app_started', props: {} },
      { name: 'app_started', props: { deviceId: 'dev-1' } },
    ]);
  });

  it('overlays the event properties on the defaults', async () => {
    const { setAnalyticsDefaults, trackEvent, trackScreen } = await freshAnalytics();
    setAnalyticsDefaults({ deviceId: 'dev-1' });
    await trackEvent('update_started', { version: '2.0.0', major: 1 });
    await trackScreen('patients');
    expect(host.callsOf('analytics.track_event')).toEqual([
      { name: 'update_started', props: { deviceId: 'dev-1', version: '2.0.0', major: 1 } },
      { name: 'screen_view', props: { deviceId: 'dev-1', name: 'patients' } },
    ]);
  });

  it('never sends a property the event does not declare, nor an event outside the set', async () => {
    const { trackEvent } = await freshAnalytics();
    const send = trackEvent as (name: string, props?: Record<string, unknown>) => Promise<void>;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await send('update_available', { version: '1.14.0', patientName: 'Arta Hoxha', deviceId: 'forged' });
    await send('patient_viewed', { id: 7 });
    expect(host.callsOf('analytics.track_event')).toEqual([{ name: 'update_available', props: { version: '1.14.0' } }]);
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it('absorbs a failed send with one warning per event', async () => {
    const { trackEvent } = await freshAnalytics();
    host.handle('analytics.track_event', () => {
      throw 'collector unreachable';
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await expect(trackEvent('session_scheduled')).resolves.toBeUndefined();
    await expect(trackEvent('patient_registered')).resolves.toBeUndefined();
    expect(warn.mock.calls).toEqual([
      ['[analytics] track failed:', 'session_scheduled', 'collector unreachable'],
      ['[analytics] track failed:', 'patient_registered', 'collector unreachable'],
    ]);
  });
});
