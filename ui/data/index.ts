// The data store's public surface: screens and the other interface parts read and write the
// practice's records only through what is exported here.
export { initDatabase, getDb } from './db';
export { getDeviceId } from './device';
export { setCurrentActor } from './actor';
export { registerWriteHook } from './writeHook';
export { getSetting, setSetting, deleteSetting, getAllSettings } from './settings';
export { recordActivity, type ActivityEvent, type EntityType, type EventType } from './activities';
export { rebuildProjectionForEntity, rebuildProjections } from './projections';
export { APP_VERSION } from './appVersion';
export type * from './rows';
