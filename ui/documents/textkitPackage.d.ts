// The layout engine's own module, which textkit.ts wraps, typed as the package is.
declare module '@react-pdf/textkit/lib/textkit.js' {
  export * from '@react-pdf/textkit';
  export { default } from '@react-pdf/textkit';
}
