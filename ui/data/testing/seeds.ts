// The starting data the set-up writes, for the tests of other parts of the interface that show it.
export { DEFAULT_VACCINE_SCHEDULE } from '../store/seeds';
