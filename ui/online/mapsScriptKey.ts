// The key of the map script API, fixed when the interface is built. It is empty in this release,
// which keeps the map picker in its not-configured state and fetches nothing.
export const MAPS_SCRIPT_API_KEY: string = '';
