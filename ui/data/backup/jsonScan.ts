// Reading a backup file's JSON a piece at a time, without ever holding its whole text: the bytes
// are pushed in as they are read, and the scanner reports the members of the top object, the
// members of its `data` object, and the elements of every list in `data` a batch at a time, each
// batch parsed by JSON.parse on its own. Positions are byte offsets in the file, so that one list
// can be read again later from its range alone (`JsonScanner.forList`).
//
// Only the two outer objects are read byte by byte here, and they are checked as JSON.parse would
// check them (keys, colons, commas, the whitespace JSON allows). Every other value is found by its
// brackets and quotes and then given to JSON.parse, which checks it: so a file is accepted exactly
// when JSON.parse would accept its whole text, and the values are the ones it would give (a key
// given twice: the last one counts, which the caller sees as the later report). The bytes are
// decoded as the whole file's text would be: UTF-8, a leading byte-order mark dropped, malformed
// bytes as U+FFFD (a piece always starts and ends at a quote, bracket, comma or space, never
// inside a character).

/** The text is not JSON. */
export class JsonSyntaxError extends Error {
  constructor(reason: string, offset: number) {
    super(`the text is not JSON (${reason} at byte ${offset})`);
    this.name = 'JsonSyntaxError';
  }
}

export interface ScanReports {
  /** A member of the top object, with its value; `data` only when it is not an object. */
  topMember?(key: string, value: unknown): void;
  /** The top object's `data` begins as an object: what an earlier `data` said no longer counts. */
  dataBegins?(): void;
  /** A member of `data` that is not a list, with its value. */
  dataMember?(key: string, value: unknown): void;
  /** A list member of `data` begins just after `from`; answers whether its elements are wanted.
   *  A list not wanted is still checked. */
  listBegins?(key: string, from: number): boolean;
  /** The next elements of the list, in order. */
  rows?(key: string, rows: unknown[]): void;
  /** The list ends at `to`, the offset of its closing bracket. */
  listEnds?(key: string, to: number): void;
  /** The file's value is not an object. */
  rootNotObject?(): void;
}

/** About how many bytes of a list's elements are parsed at once: a batch ends at the first comma
 *  between two elements past this many bytes. */
export const ROW_BATCH_BYTES = 1 << 20;

const enum State {
  Start,
  KeyOrEnd,
  Key,
  Colon,
  Value,
  AfterValue,
  Span,
  List,
  End,
}

const enum Byte {
  Tab = 0x09,
  Newline = 0x0a,
  Return = 0x0d,
  Space = 0x20,
  Quote = 0x22,
  Comma = 0x2c,
  Colon = 0x3a,
  OpenList = 0x5b,
  Backslash = 0x5c,
  CloseList = 0x5d,
  OpenObject = 0x7b,
  CloseObject = 0x7d,
}

const isSpace = (byte: number) => byte === Byte.Space || byte === Byte.Newline || byte === Byte.Return || byte === Byte.Tab;

/** A byte that ends a number or a literal: whitespace, a comma or a closing bracket. */
const endsScalar = (byte: number) => isSpace(byte) || byte === Byte.Comma || byte === Byte.CloseObject || byte === Byte.CloseList;

type SpanFor = 'key' | 'value' | 'root';
type ListFor = 'rows' | 'discard' | 'collect' | 'root';

export class JsonScanner {
  private buf = new Uint8Array(0);
  /** The file offset of buf[0]. */
  private base: number;
  private p = 0;
  private state: State;
  /** 0 in the top object, 1 in `data`. */
  private level = 0;
  private key = '';
  private readonly decoder = new TextDecoder('utf-8', { ignoreBOM: true });

  // A value being found: where it starts and how far it has been read.
  private spanStart = 0;
  private spanFor: SpanFor = 'value';
  private spanKind: 'string' | 'scalar' | 'nested' = 'scalar';
  private depth = 0;
  private inString = false;
  private escapePending = false;

  // A list being read: where its current batch starts, what its elements are for.
  private listFor: ListFor = 'discard';
  private batchStart = 0;
  private cuts = 0;
  private collected: unknown[] = [];
  private readonly onlyList: boolean;
  private readonly batchBytes: number;

  private constructor(
    private readonly reports: ScanReports,
    start: number,
    onlyList: boolean,
    batchBytes: number,
  ) {
    this.base = start;
    this.onlyList = onlyList;
    this.batchBytes = batchBytes;
    this.state = onlyList ? State.List : State.Start;
    if (onlyList) this.beginList('rows', start);
  }

  /** A scanner of a whole file. */
  static forFile(reports: ScanReports, batchBytes = ROW_BATCH_BYTES): JsonScanner {
    return new JsonScanner(reports, 0, false, batchBytes);
  }

  /** A scanner of one list's elements, the bytes from `from` (just after its opening bracket) to
   *  its closing bracket, which is not pushed: the elements go to `reports.rows` under the key "". */
  static forList(reports: ScanReports, from: number, batchBytes = ROW_BATCH_BYTES): JsonScanner {
    return new JsonScanner(reports, from, true, batchBytes);
  }

  /** The file offset up to which the bytes were pushed. */
  get offset(): number {
    return this.base + this.buf.length;
  }

  /** Reads the next bytes of the file. Throws `JsonSyntaxError` once the text cannot be JSON. */
  push(bytes: Uint8Array): void {
    const keep = this.state === State.Span ? this.spanStart : this.state === State.List ? this.batchStart : this.base + this.p;
    const kept = this.buf.subarray(keep - this.base);
    const joined = new Uint8Array(kept.length + bytes.length);
    joined.set(kept);
    joined.set(bytes, kept.length);
    this.p -= keep - this.base;
    this.base = keep;
    this.buf = joined;
    this.run(false);
  }

  /** The file ends: throws `JsonSyntaxError` unless its text is whole. */
  end(): void {
    this.run(true);
    if (this.onlyList) {
      if (this.state !== State.List || this.depth !== 0 || this.inString) this.fail('the list ends inside an element');
      this.flush(this.base + this.buf.length, true);
      return;
    }
    if (this.state !== State.End) this.fail('the text ends early');
  }

  private fail(reason: string): never {
    throw new JsonSyntaxError(reason, this.base + this.p);
  }

  private skipSpaces(): boolean {
    const buf = this.buf;
    let p = this.p;
    while (p < buf.length && isSpace(buf[p])) p++;
    this.p = p;
    return p < buf.length;
  }

  private run(eof: boolean): void {
    const buf = this.buf;
    for (;;) {
      switch (this.state) {
        case State.Start: {
          if (this.base + this.p === 0) {
            if (buf.length < 3 && !eof) return;
            if (buf[0] === 0xef && buf[1] === 0xbb && buf[2] === 0xbf) this.p = 3;
          }
          if (!this.skipSpaces()) return;
          const byte = buf[this.p];
          if (byte === Byte.OpenObject) {
            this.p++;
            this.state = State.KeyOrEnd;
          } else if (byte === Byte.OpenList) {
            this.p++;
            this.beginList('root', this.base + this.p);
          } else {
            this.beginSpan('root');
          }
          break;
        }
        case State.KeyOrEnd:
        case State.Key: {
          if (!this.skipSpaces()) return;
          const byte = buf[this.p];
          if (byte === Byte.Quote) this.beginSpan('key');
          else if (byte === Byte.CloseObject && this.state === State.KeyOrEnd) this.closeObject();
          else this.fail('a key was expected');
          break;
        }
        case State.Colon:
          if (!this.skipSpaces()) return;
          if (buf[this.p] !== Byte.Colon) this.fail('a colon was expected');
          this.p++;
          this.state = State.Value;
          break;
        case State.Value: {
          if (!this.skipSpaces()) return;
          const byte = buf[this.p];
          if (this.level === 0 && this.key === 'data' && byte === Byte.OpenObject) {
            this.p++;
            this.level = 1;
            this.state = State.KeyOrEnd;
            this.reports.dataBegins?.();
          } else if (byte === Byte.OpenList) {
            this.p++;
            const from = this.base + this.p;
            const wanted = this.level === 0 ? 'collect' : this.reports.listBegins?.(this.key, from) ? 'rows' : 'discard';
            this.beginList(wanted, from);
          } else {
            this.beginSpan('value');
          }
          break;
        }
        case State.AfterValue: {
          if (!this.skipSpaces()) return;
          const byte = buf[this.p];
          if (byte === Byte.Comma) {
            this.p++;
            this.state = State.Key;
          } else if (byte === Byte.CloseObject) {
            this.closeObject();
          } else {
            this.fail('a comma or the end of an object was expected');
          }
          break;
        }
        case State.Span:
          if (!this.readSpan(eof)) return;
          break;
        case State.List:
          if (!this.readList()) return;
          break;
        case State.End:
          if (this.skipSpaces()) this.fail('the text goes on after its value');
          return;
      }
    }
  }

  private closeObject(): void {
    this.p++;
    if (this.level === 1) {
      this.level = 0;
      this.state = State.AfterValue;
    } else {
      this.state = State.End;
    }
  }

  private beginSpan(spanFor: SpanFor): void {
    const byte = this.buf[this.p];
    this.spanFor = spanFor;
    this.spanStart = this.base + this.p;
    this.spanKind = byte === Byte.Quote ? 'string' : byte === Byte.OpenObject || byte === Byte.OpenList ? 'nested' : 'scalar';
    this.depth = 0;
    this.inString = false;
    this.escapePending = false;
    if (this.spanKind === 'string') {
      this.p++;
      this.inString = true;
    }
    this.state = State.Span;
  }

  /** Moves past the end of the string being read; false when the bytes end first. */
  private skipString(): boolean {
    const buf = this.buf;
    let p = this.p;
    if (this.escapePending) {
      if (p >= buf.length) return false;
      p++;
      this.escapePending = false;
    }
    for (;;) {
      const quote = buf.indexOf(Byte.Quote, p);
      const until = quote < 0 ? buf.length : quote;
      let backslashes = 0;
      while (until - backslashes - 1 >= p && buf[until - backslashes - 1] === Byte.Backslash) backslashes++;
      if (quote < 0) {
        this.p = buf.length;
        this.escapePending = backslashes % 2 === 1;
        return false;
      }
      p = quote + 1;
      if (backslashes % 2 === 0) {
        this.p = p;
        this.inString = false;
        return true;
      }
    }
  }

  /** Reads on to the end of the value being found; false when the bytes end first. */
  private readSpan(eof: boolean): boolean {
    const buf = this.buf;
    if (this.spanKind === 'string') {
      if (!this.skipString()) return false;
      this.finishSpan(this.base + this.p);
      return true;
    }
    if (this.spanKind === 'scalar') {
      let p = this.p;
      while (p < buf.length && !endsScalar(buf[p])) p++;
      this.p = p;
      if (p === buf.length && !eof) return false;
      if (p === buf.length && this.spanFor !== 'root') this.fail('the text ends early');
      this.finishSpan(this.base + p);
      return true;
    }
    for (;;) {
      if (this.inString && !this.skipString()) return false;
      let p = this.p;
      while (p < buf.length) {
        const byte = buf[p++];
        if (byte === Byte.Quote) {
          this.inString = true;
          break;
        }
        if (byte === Byte.OpenObject || byte === Byte.OpenList) this.depth++;
        else if ((byte === Byte.CloseObject || byte === Byte.CloseList) && --this.depth === 0) {
          this.p = p;
          this.finishSpan(this.base + p);
          return true;
        }
      }
      this.p = p;
      if (!this.inString) return false;
    }
  }

  private parse(from: number, to: number, wrap: boolean): unknown {
    const text = this.decoder.decode(this.buf.subarray(from - this.base, to - this.base));
    try {
      return JSON.parse(wrap ? `[${text}]` : text);
    } catch (error) {
      throw new JsonSyntaxError((error as Error).message, from);
    }
  }

  private finishSpan(to: number): void {
    const value = this.parse(this.spanStart, to, false);
    switch (this.spanFor) {
      case 'key':
        this.key = value as string;
        this.state = State.Colon;
        return;
      case 'root':
        this.reports.rootNotObject?.();
        this.state = State.End;
        return;
      case 'value':
        if (this.level === 0) this.reports.topMember?.(this.key, value);
        else this.reports.dataMember?.(this.key, value);
        this.state = State.AfterValue;
        return;
    }
  }

  private beginList(listFor: ListFor, from: number): void {
    this.listFor = listFor;
    this.batchStart = from;
    this.cuts = 0;
    this.collected = [];
    this.depth = 0;
    this.inString = false;
    this.escapePending = false;
    this.state = State.List;
  }

  /** Reads the list's elements on to its closing bracket; false when the bytes end first. */
  private readList(): boolean {
    const buf = this.buf;
    for (;;) {
      if (this.inString && !this.skipString()) return false;
      let p = this.p;
      while (p < buf.length) {
        const byte = buf[p];
        if (byte === Byte.Quote) {
          this.inString = true;
          p++;
          break;
        }
        if (byte === Byte.OpenObject || byte === Byte.OpenList) {
          this.depth++;
        } else if (byte === Byte.CloseObject || byte === Byte.CloseList) {
          if (this.depth === 0) {
            if (byte === Byte.CloseObject) {
              this.p = p;
              this.fail('a list ends with a brace');
            }
            this.p = p + 1;
            this.endList(this.base + p);
            return true;
          }
          this.depth--;
        } else if (byte === Byte.Comma && this.depth === 0 && this.base + p - this.batchStart >= this.batchBytes) {
          this.p = p;
          this.flush(this.base + p, false);
          this.cuts++;
          this.batchStart = this.base + p + 1;
        }
        p++;
      }
      this.p = p;
      if (!this.inString) return false;
    }
  }

  /** Parses the elements from the batch's start to `to`. A batch cut off at a comma, or one after
   *  such a cut, holds at least one element (`[1,]` and `[,1]` are not JSON). */
  private flush(to: number, last: boolean): void {
    const rows = this.parse(this.batchStart, to, true) as unknown[];
    if (rows.length === 0 && (this.cuts > 0 || !last)) {
      throw new JsonSyntaxError('a list holds an empty element', this.batchStart);
    }
    if (rows.length === 0) return;
    if (this.listFor === 'rows') this.reports.rows?.(this.onlyList ? '' : this.key, rows);
    else if (this.listFor === 'collect') for (const row of rows) this.collected.push(row);
  }

  private endList(to: number): void {
    this.flush(to, true);
    if (this.listFor === 'root') {
      this.reports.rootNotObject?.();
      this.state = State.End;
      return;
    }
    if (this.listFor === 'collect') this.reports.topMember?.(this.key, this.collected);
    else this.reports.listEnds?.(this.key, to);
    this.collected = [];
    this.state = State.AfterValue;
  }
}
