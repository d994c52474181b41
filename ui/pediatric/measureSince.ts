// Keeps the time since `started` in the page's performance timeline under a name, where the
// benchmarks read it. A page without that timeline (the tests' jsdom) simply keeps none: a
// timing must never fail the work it times.
export function measureSince(name: string, started: number): void {
  try {
    performance.measure(name, { start: started });
  } catch {
    // No timeline.
  }
}
