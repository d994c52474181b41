// The data store's clock and its readers of instants and local dates: pure functions that the
// tests of other parts of the interface use as they are, also beside a mocked data store.
export * from '../common/localDates';
export * from '../common/time';
