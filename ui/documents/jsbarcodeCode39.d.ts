// The one part of the barcode library the documents use: its Code 39 encoder, which gives the
// symbol as a string of modules ("1" bar, "0" space), start and stop included.
declare module 'jsbarcode/bin/barcodes/CODE39/index.js' {
  export class CODE39 {
    constructor(data: string, options: { mod43?: boolean; text?: string });
    encode(): { data: string; text: string };
  }
}
