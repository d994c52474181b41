// Many short texts kept for a long time, packed a thousand to a string, so that the page's
// collector sees a thousandth of the strings. Kept one by one, the sync ids of a million small
// patients (one for every record, to the end of the import) went with the settings window's
// process growing to some 4× the file in most runs, its page doing no full collection through the
// whole import; packed, it stayed within about 1.5× in ten runs out of eleven.

/** How many texts one string holds. */
const PER_STRING = 1000;

export class PackedTexts {
  private readonly packed: string[] = [];
  /** For each packed string, where each of its texts ends in it. */
  private readonly ends: Uint32Array[] = [];
  private open: string[] = [];

  /** Keeps `text`; answers the number by which `at` gives it back. */
  add(text: string): number {
    this.open.push(text);
    const at = this.packed.length * PER_STRING + this.open.length - 1;
    if (this.open.length === PER_STRING) this.pack();
    return at;
  }

  /** The text that `add` answered `at` for. */
  at(at: number): string {
    const which = Math.floor(at / PER_STRING);
    const k = at % PER_STRING;
    if (which === this.packed.length) return this.open[k];
    const ends = this.ends[which];
    return this.packed[which].slice(k === 0 ? 0 : ends[k - 1], ends[k]);
  }

  /** The open texts become one string of their own, which shares nothing with them. */
  private pack(): void {
    const ends = new Uint32Array(this.open.length);
    let end = 0;
    this.open.forEach((text, k) => {
      end += text.length;
      ends[k] = end;
    });
    this.packed.push(this.open.join(''));
    this.ends.push(ends);
    this.open = [];
  }
}
